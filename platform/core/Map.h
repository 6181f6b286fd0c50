#pragma once

#include "platform/core/CollectionArchive.h"
#include "platform/core/Exception.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <new>
#include <type_traits>
#include <utility>

// The position GetStartPosition hands out: before the first association.
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<INT_PTR>(-1)))

// Hash functions of the framework's maps. Integer keys drop their low 4 bits, so neighbouring
// keys share a bucket in runs of 16; pointers hash as their address does.
template <class KEY>
    requires std::is_integral_v<KEY> || std::is_enum_v<KEY>
inline UINT HashKey(KEY key)
{
    if constexpr (sizeof(KEY) <= sizeof(DWORD))
        return static_cast<UINT>(static_cast<DWORD>(key) >> 4);
    else
        return static_cast<UINT>(static_cast<std::uint64_t>(key) >> 4);
}

template <class T>
inline UINT HashKey(T* key)
{
    return static_cast<UINT>(reinterpret_cast<UINT_PTR>(key) >> 4);
}

// Strings: hash = hash * 33 + ch over the bytes. Deliberate: each byte counts as a signed char,
// as the framework's compiler reads `char`, whatever this platform's `char` is.
inline UINT HashKey(const char* key)
{
    ASSERT(key != nullptr);
    UINT hash = 0;
    for (; *key != '\0'; ++key)
        hash = (hash << 5) + hash + static_cast<UINT>(static_cast<signed char>(*key));
    return hash;
}

inline UINT HashKey(const CString& key)
{
    return HashKey(key.GetString());
}

// The framework's hash map: a table of buckets (17 unless InitHashTable chose another size
// before the first insert; it never grows), each a chain of associations with the newest at
// the head. Iteration walks the buckets in order and each chain from its head, so the order
// is fixed by the keys, the table size and the insertion order, and archives written in that
// order come out the same every time. The named maps (CMapStringToString, ...) are this map
// with a run-time class of their own.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject
{
public:
    using BASE_KEY = KEY;
    using BASE_ARG_KEY = ARG_KEY;
    using BASE_VALUE = VALUE;
    using BASE_ARG_VALUE = ARG_VALUE;

    // The block size is accepted for the framework's signature; associations are allocated
    // one by one.
    explicit CMap(INT_PTR nBlockSize = 10) : m_nBlockSize(nBlockSize) { ASSERT(nBlockSize > 0); }
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    UINT GetHashTableSize() const { return m_nHashTableSize; }

    // Only on an empty map: the bucket of a key is its hash modulo the table size.
    void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE);

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const;
    // Creates the association (value-initialised) when the key is new.
    VALUE& operator[](ARG_KEY key);
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key);
    void RemoveAll();

    // Null for an empty map. GetNextAssoc returns the association at the position and moves
    // the position on (null after the last), so the key just returned may be removed.
    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const;

    // The count, then each key and value in iteration order (SerializeElements). Loading sets
    // each pair read.
    void Serialize(CArchive& ar) override;

protected:
    struct CAssoc
    {
        CAssoc* pNext;
        UINT nHashValue;            // the full hash; the bucket is this modulo the table size
        KEY key;
        VALUE value;
    };

    CAssoc* GetAssocAt(ARG_KEY key, UINT& nHashBucket, UINT& nHashValue) const;

    // Allocation failures surface as the framework's memory exception, as callers expect.
    static CAssoc** NewTable(UINT nHashSize)
    {
        try {
            return new CAssoc*[nHashSize]();
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        }
    }

    CAssoc** m_pHashTable = nullptr;
    UINT m_nHashTableSize = 17;
    INT_PTR m_nCount = 0;
    INT_PTR m_nBlockSize;
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::InitHashTable(UINT nHashSize, BOOL bAllocNow)
{
    ASSERT(m_nCount == 0);
    ASSERT(nHashSize > 0);
    delete[] m_pHashTable;
    m_pHashTable = nullptr;
    if (bAllocNow)
        m_pHashTable = NewTable(nHashSize);
    m_nHashTableSize = nHashSize;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetAssocAt(ARG_KEY key, UINT& nHashBucket,
                                                 UINT& nHashValue) const
{
    nHashValue = HashKey(key);
    nHashBucket = nHashValue % m_nHashTableSize;
    if (m_pHashTable == nullptr)
        return nullptr;
    for (CAssoc* assoc = m_pHashTable[nHashBucket]; assoc != nullptr; assoc = assoc->pNext) {
        if (assoc->nHashValue == nHashValue && assoc->key == key)
            return assoc;
    }
    return nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Lookup(ARG_KEY key, VALUE& rValue) const
{
    UINT bucket = 0;
    UINT hash = 0;
    const CAssoc* assoc = GetAssocAt(key, bucket, hash);
    if (assoc == nullptr)
        return FALSE;
    rValue = assoc->value;
    return TRUE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE& CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator[](ARG_KEY key)
{
    UINT bucket = 0;
    UINT hash = 0;
    CAssoc* assoc = GetAssocAt(key, bucket, hash);
    if (assoc == nullptr) {
        if (m_pHashTable == nullptr)
            InitHashTable(m_nHashTableSize);
        try {
            assoc = new CAssoc{m_pHashTable[bucket], hash, KEY(key), VALUE()};
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        }
        m_pHashTable[bucket] = assoc;
        ++m_nCount;
    }
    return assoc->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveKey(ARG_KEY key)
{
    if (m_pHashTable == nullptr)
        return FALSE;
    const UINT hash = HashKey(key);
    for (CAssoc** link = &m_pHashTable[hash % m_nHashTableSize]; *link != nullptr;
         link = &(*link)->pNext) {
        CAssoc* assoc = *link;
        if (assoc->nHashValue == hash && assoc->key == key) {
            *link = assoc->pNext;
            delete assoc;
            // The last association gone, the table goes too; the next insert makes a new one
            // of the same size.
            if (--m_nCount == 0)
                RemoveAll();
            return TRUE;
        }
    }
    return FALSE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveAll()
{
    if (m_pHashTable != nullptr) {
        for (UINT bucket = 0; bucket < m_nHashTableSize; ++bucket) {
            CAssoc* assoc = m_pHashTable[bucket];
            while (assoc != nullptr) {
                CAssoc* next = assoc->pNext;
                delete assoc;
                assoc = next;
            }
        }
        delete[] m_pHashTable;
        m_pHashTable = nullptr;
    }
    m_nCount = 0;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetNextAssoc(POSITION& rNextPosition, KEY& rKey,
                                                        VALUE& rValue) const
{
    ASSERT(m_pHashTable != nullptr && rNextPosition != nullptr);
    CAssoc* assoc = reinterpret_cast<CAssoc*>(rNextPosition);
    if (rNextPosition == BEFORE_START_POSITION) {
        assoc = nullptr;
        for (UINT bucket = 0; bucket < m_nHashTableSize && assoc == nullptr; ++bucket)
            assoc = m_pHashTable[bucket];
        ASSERT(assoc != nullptr);
    }
    CAssoc* next = assoc->pNext;
    for (UINT bucket = assoc->nHashValue % m_nHashTableSize + 1;
         next == nullptr && bucket < m_nHashTableSize; ++bucket)
        next = m_pHashTable[bucket];
    rNextPosition = reinterpret_cast<POSITION>(next);
    rKey = assoc->key;
    rValue = assoc->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
        if (m_nCount == 0)
            return;
        for (UINT bucket = 0; bucket < m_nHashTableSize; ++bucket) {
            for (CAssoc* assoc = m_pHashTable[bucket]; assoc != nullptr; assoc = assoc->pNext) {
                SerializeElements(ar, &assoc->key, 1);
                SerializeElements(ar, &assoc->value, 1);
            }
        }
        return;
    }
    DWORD_PTR count = ar.ReadCount();
    AfxLoadReserve(ar, count, AfxMinArchivedSize<KEY>() + AfxMinArchivedSize<VALUE>());
    while (count-- > 0) {
        KEY newKey{};
        VALUE newValue{};
        SerializeElements(ar, &newKey, 1);
        SerializeElements(ar, &newValue, 1);
        SetAt(newKey, newValue);
    }
}
