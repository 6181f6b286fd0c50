#pragma once

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/Map.h"
#include "platform/core/Types.h"

#include <memory>
#include <new>
#include <utility>
#include <vector>

// The hash table under the grid engine's maps: a fixed number of buckets, each a chain of
// associations with the newest at its head, associations taken from blocks through a free list.
// The owning map computes the hash of a key; the bucket is that hash modulo the table size.
// Iteration walks the buckets in increasing index and each chain from its head, so the order
// (which enters archives) is fixed by keys, table size and insertion order.
template <class KEY, class VALUE>
class CGXHashMap
{
public:
    struct CAssoc
    {
        CAssoc* pNext;
        UINT nBucket;    // kept so that iteration can continue after this association
        KEY key;
        VALUE value;
    };

    CGXHashMap(UINT nTableSize, INT_PTR nBlockSize)
        : m_nHashTableSize(nTableSize), m_nBlockSize(nBlockSize)
    {
        ASSERT(nTableSize > 0 && nBlockSize > 0);
    }
    ~CGXHashMap() { RemoveAll(); }
    CGXHashMap(const CGXHashMap&) = delete;
    CGXHashMap& operator=(const CGXHashMap&) = delete;

    INT_PTR GetCount() const { return m_nCount; }
    UINT GetHashTableSize() const { return m_nHashTableSize; }
    bool HasTable() const { return m_pHashTable != nullptr; }

    // Frees the old table (with every association) and, with allocNow, makes an empty one.
    void InitHashTable(UINT nTableSize, bool allocNow)
    {
        ASSERT(nTableSize > 0);
        RemoveAll();
        m_nHashTableSize = nTableSize;
        if (allocNow)
            AllocTable();
    }

    CAssoc* Find(const KEY& key, UINT hash) const
    {
        if (m_pHashTable == nullptr)
            return nullptr;
        for (CAssoc* a = m_pHashTable[hash % m_nHashTableSize]; a != nullptr; a = a->pNext) {
            if (a->key == key)
                return a;
        }
        return nullptr;
    }

    // Copies the key's value to rValue; false, with rValue untouched, when the key is absent.
    bool Lookup(const KEY& key, UINT hash, VALUE& rValue) const
    {
        const CAssoc* a = Find(key, hash);
        if (a == nullptr)
            return false;
        rValue = a->value;
        return true;
    }

    // The association of the key, made with a zero value at the head of its bucket when absent.
    CAssoc* FindOrAdd(const KEY& key, UINT hash)
    {
        if (CAssoc* found = Find(key, hash))
            return found;
        if (m_pHashTable == nullptr)
            AllocTable();
        const UINT bucket = hash % m_nHashTableSize;
        CAssoc* a = NewAssoc();
        a->nBucket = bucket;
        a->key = key;
        a->pNext = m_pHashTable[bucket];
        m_pHashTable[bucket] = a;
        return a;
    }

    bool Remove(const KEY& key, UINT hash)
    {
        if (m_pHashTable == nullptr)
            return false;
        for (CAssoc** link = &m_pHashTable[hash % m_nHashTableSize]; *link != nullptr;
             link = &(*link)->pNext) {
            if ((*link)->key == key) {
                CAssoc* a = *link;
                *link = a->pNext;
                FreeAssoc(a);
                return true;
            }
        }
        return false;
    }

    void RemoveAll()
    {
        m_pHashTable.reset();
        m_blocks.clear();
        m_pFreeList = nullptr;
        m_nCount = 0;
    }

    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }

    // The association at the position; the position moves to the next one (NULL after the last).
    CAssoc* GetNext(POSITION& rNextPosition) const
    {
        ASSERT(m_pHashTable != nullptr && rNextPosition != nullptr);
        CAssoc* a = reinterpret_cast<CAssoc*>(rNextPosition);
        if (rNextPosition == BEFORE_START_POSITION)
            a = FirstFrom(0);
        ASSERT(a != nullptr);
        CAssoc* next = a->pNext != nullptr ? a->pNext : FirstFrom(a->nBucket + 1);
        rNextPosition = reinterpret_cast<POSITION>(next);
        return a;
    }

    void GetNext(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        const CAssoc* a = GetNext(rNextPosition);
        rKey = a->key;
        rValue = a->value;
    }

    // Gives every key its place after rows or columns moved: change(key, value) moves the key
    // by reference, or answers false to drop the association (freeing what the value owns is
    // its job). The re-keyed pairs are built in a second table and copied back, so the cost is
    // linear in the count; hash(key) is the owning map's hash.
    template <class Hash, class Change>
    void Rekey(Hash hash, Change change)
    {
        CGXHashMap moved(m_nHashTableSize, m_nBlockSize);
        for (POSITION pos = GetStartPosition(); pos != nullptr;) {
            const CAssoc* a = GetNext(pos);
            KEY key = a->key;
            if (change(key, a->value))
                moved.FindOrAdd(key, hash(key))->value = a->value;
        }
        RemoveAll();
        for (POSITION pos = moved.GetStartPosition(); pos != nullptr;) {
            const CAssoc* a = moved.GetNext(pos);
            FindOrAdd(a->key, hash(a->key))->value = a->value;
        }
    }

private:
    CAssoc* FirstFrom(UINT bucket) const
    {
        for (; bucket < m_nHashTableSize; ++bucket) {
            if (m_pHashTable[bucket] != nullptr)
                return m_pHashTable[bucket];
        }
        return nullptr;
    }

    void AllocTable()
    {
        try {
            m_pHashTable = std::make_unique<CAssoc*[]>(m_nHashTableSize);    // zeroed
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        }
    }

    CAssoc* NewAssoc()
    {
        if (m_pFreeList == nullptr) {
            try {
                m_blocks.push_back(std::make_unique<CAssoc[]>(static_cast<size_t>(m_nBlockSize)));
            } catch (const std::bad_alloc&) {
                AfxThrowMemoryException();
            }
            // Pushed in reverse, so the block's first association is handed out first.
            CAssoc* block = m_blocks.back().get();
            for (INT_PTR i = m_nBlockSize - 1; i >= 0; --i) {
                block[i].pNext = m_pFreeList;
                m_pFreeList = &block[i];
            }
        }
        CAssoc* a = m_pFreeList;
        m_pFreeList = a->pNext;
        a->key = KEY{};
        a->value = VALUE{};
        ++m_nCount;
        return a;
    }

    void FreeAssoc(CAssoc* a)
    {
        a->pNext = m_pFreeList;
        m_pFreeList = a;
        --m_nCount;
    }

    std::unique_ptr<CAssoc*[]> m_pHashTable;
    UINT m_nHashTableSize;
    INT_PTR m_nCount = 0;
    CAssoc* m_pFreeList = nullptr;
    std::vector<std::unique_ptr<CAssoc[]>> m_blocks;
    INT_PTR m_nBlockSize;
};

// The archive form of the grid's maps from DWORD keys: a WORD count, then each key and value in
// iteration order. Map is the owning map; a load adds the pairs through its SetAt.
template <class VALUE, class Map>
void GXSerializeDWordMap(CArchive& ar, Map& map)
{
    if (ar.IsStoring()) {
        // A count past 65,535 would wrap the 16-bit field and write a map that reads back as a
        // different one; refuse instead.
        if (map.GetCount() > 0xFFFF)
            AfxThrowArchiveException(CArchiveException::genericException);
        ar << static_cast<WORD>(map.GetCount());
        for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
            DWORD key = 0;
            VALUE value{};
            map.GetNextAssoc(pos, key, value);
            ar << key << value;
        }
        return;
    }
    WORD count = 0;
    ar >> count;
    for (WORD i = 0; i < count; ++i) {
        DWORD key = 0;
        VALUE value{};
        ar >> key >> value;
        map.SetAt(key, value);
    }
}
