#pragma once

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
