#pragma once

#include "platform/core/AddressChecker.h"
#include "platform/core/CollectionArchive.h"
#include "platform/core/Exception.h"
#include "platform/core/Object.h"
#include "platform/core/Types.h"

#include <cstddef>
#include <new>
#include <utility>

// The framework's doubly linked list of values. A POSITION is an opaque cursor to one element;
// it stays valid until that element is removed, so the usual way to remove while walking is to
// keep the position GetNext was called with and remove it after GetNext has moved on. The named
// lists (CObList, CStringList, CPtrList) are this list with a run-time class of their own.
// Elements live in blocks of nBlockSize: a list of thousands (an undo transaction) allocates a
// few hundred times, not once per element. A removed element's place is poisoned for the
// address checker until it is reused, and the blocks go when the list is empty.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject
{
protected:
    struct CNode
    {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    using BASE_TYPE = TYPE;
    using BASE_ARG_TYPE = ARG_TYPE;

    explicit CList(INT_PTR nBlockSize = 10) : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10)
    {
        ASSERT(nBlockSize > 0);
    }
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    TYPE& GetHead() { ASSERT(m_pNodeHead != nullptr); return m_pNodeHead->data; }
    const TYPE& GetHead() const { ASSERT(m_pNodeHead != nullptr); return m_pNodeHead->data; }
    TYPE& GetTail() { ASSERT(m_pNodeTail != nullptr); return m_pNodeTail->data; }
    const TYPE& GetTail() const { ASSERT(m_pNodeTail != nullptr); return m_pNodeTail->data; }

    TYPE RemoveHead();
    TYPE RemoveTail();
    POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(nullptr, newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(nullptr, newElement); }
    void AddHead(const CList* pNewList);       // keeps pNewList's order, in front of ours
    void AddTail(const CList* pNewList);
    void RemoveAll();

    POSITION GetHeadPosition() const { return ToPosition(m_pNodeHead); }
    POSITION GetTailPosition() const { return ToPosition(m_pNodeTail); }
    TYPE& GetNext(POSITION& rPosition);
    const TYPE& GetNext(POSITION& rPosition) const;
    TYPE& GetPrev(POSITION& rPosition);
    const TYPE& GetPrev(POSITION& rPosition) const;

    TYPE& GetAt(POSITION position) { return ToNode(position)->data; }
    const TYPE& GetAt(POSITION position) const { return ToNode(position)->data; }
    void SetAt(POSITION position, ARG_TYPE newElement) { ToNode(position)->data = newElement; }
    void RemoveAt(POSITION position);

    // A null position inserts at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement);
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement);

    // Searches from the head, or from the element after startAfter; null when not found.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const;
    // Null when nIndex is negative or not below the count.
    POSITION FindIndex(INT_PTR nIndex) const;

    // The count, then the elements from the head (SerializeElements). Loading adds them at the
    // tail.
    void Serialize(CArchive& ar) override;

protected:
    // Allocation failures surface as the framework's memory exception, as callers expect; the
    // list is unchanged then.
    CNode* NewNode(CNode* next, CNode* prev, ARG_TYPE newElement);
    void FreeNode(CNode* node);
    static POSITION ToPosition(CNode* node) { return reinterpret_cast<POSITION>(node); }
    static CNode* ToNode(POSITION position)
    {
        ASSERT(position != nullptr);
        return reinterpret_cast<CNode*>(position);
    }

    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    INT_PTR m_nCount = 0;
    INT_PTR m_nBlockSize;

private:
    // The place of one element. A block is an array of them; its first one links the blocks.
    union CSlot
    {
        CSlot* pNextFree;
        alignas(CNode) unsigned char bytes[sizeof(CNode)];
    };
    void AddBlock();
    void FreeBlocks();

    CSlot* m_pFreeSlots = nullptr;
    CSlot* m_pBlocks = nullptr;
};

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddBlock()
{
    CSlot* block = nullptr;
    try {
        block = new CSlot[static_cast<std::size_t>(m_nBlockSize) + 1];
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    block[0].pNextFree = m_pBlocks;
    m_pBlocks = block;
    // Handed out from the block's start, the elements of a list built in one go lie in order.
    for (INT_PTR i = m_nBlockSize; i >= 1; --i) {
        block[i].pNextFree = m_pFreeSlots;
        m_pFreeSlots = &block[i];
        PoisonUnusedMemory(&block[i], sizeof(CSlot));
    }
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::FreeBlocks()
{
    while (m_pBlocks != nullptr) {
        CSlot* block = m_pBlocks;
        UnpoisonUsedMemory(block, sizeof(CSlot) * (static_cast<std::size_t>(m_nBlockSize) + 1));
        m_pBlocks = block[0].pNextFree;
        delete[] block;
    }
    m_pFreeSlots = nullptr;
}

template <class TYPE, class ARG_TYPE>
typename CList<TYPE, ARG_TYPE>::CNode* CList<TYPE, ARG_TYPE>::NewNode(CNode* next, CNode* prev,
                                                                      ARG_TYPE newElement)
{
    if (m_pFreeSlots == nullptr)
        AddBlock();
    CSlot* slot = m_pFreeSlots;
    UnpoisonUsedMemory(slot, sizeof(CSlot));
    CSlot* const nextFree = slot->pNextFree;
    try {
        CNode* node =
            ::new (static_cast<void*>(slot->bytes)) CNode{next, prev, TYPE(newElement)};
        m_pFreeSlots = nextFree;
        return node;
    } catch (const std::bad_alloc&) {
        slot->pNextFree = nextFree;
        PoisonUnusedMemory(slot, sizeof(CSlot));
        AfxThrowMemoryException();
    } catch (...) {
        slot->pNextFree = nextFree;
        PoisonUnusedMemory(slot, sizeof(CSlot));
        throw;
    }
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::FreeNode(CNode* node)
{
    node->~CNode();
    auto* slot = reinterpret_cast<CSlot*>(node);
    slot->pNextFree = m_pFreeSlots;
    m_pFreeSlots = slot;
    PoisonUnusedMemory(slot, sizeof(CSlot));
}

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveHead()
{
    ASSERT(m_pNodeHead != nullptr);
    TYPE value(std::move(m_pNodeHead->data));
    RemoveAt(ToPosition(m_pNodeHead));
    return value;
}

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveTail()
{
    ASSERT(m_pNodeTail != nullptr);
    TYPE value(std::move(m_pNodeTail->data));
    RemoveAt(ToPosition(m_pNodeTail));
    return value;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddHead(const CList* pNewList)
{
    ASSERT(pNewList != nullptr);
    // Walk a fixed count backwards from the tail: adding a list to itself then stops after
    // the original elements instead of chasing the ones it adds.
    const INT_PTR count = pNewList->m_nCount;
    CNode* node = pNewList->m_pNodeTail;
    for (INT_PTR i = 0; i < count; ++i, node = node->pPrev)
        AddHead(node->data);
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddTail(const CList* pNewList)
{
    ASSERT(pNewList != nullptr);
    const INT_PTR count = pNewList->m_nCount;
    CNode* node = pNewList->m_pNodeHead;
    for (INT_PTR i = 0; i < count; ++i, node = node->pNext)
        AddTail(node->data);
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAll()
{
    CNode* node = m_pNodeHead;
    while (node != nullptr) {
        CNode* next = node->pNext;
        node->~CNode();
        node = next;
    }
    m_pNodeHead = nullptr;
    m_pNodeTail = nullptr;
    m_nCount = 0;
    FreeBlocks();
}

template <class TYPE, class ARG_TYPE>
TYPE& CList<TYPE, ARG_TYPE>::GetNext(POSITION& rPosition)
{
    CNode* node = ToNode(rPosition);
    rPosition = ToPosition(node->pNext);
    return node->data;
}

template <class TYPE, class ARG_TYPE>
const TYPE& CList<TYPE, ARG_TYPE>::GetNext(POSITION& rPosition) const
{
    CNode* node = ToNode(rPosition);
    rPosition = ToPosition(node->pNext);
    return node->data;
}

template <class TYPE, class ARG_TYPE>
TYPE& CList<TYPE, ARG_TYPE>::GetPrev(POSITION& rPosition)
{
    CNode* node = ToNode(rPosition);
    rPosition = ToPosition(node->pPrev);
    return node->data;
}

template <class TYPE, class ARG_TYPE>
const TYPE& CList<TYPE, ARG_TYPE>::GetPrev(POSITION& rPosition) const
{
    CNode* node = ToNode(rPosition);
    rPosition = ToPosition(node->pPrev);
    return node->data;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAt(POSITION position)
{
    CNode* node = ToNode(position);
    (node->pPrev != nullptr ? node->pPrev->pNext : m_pNodeHead) = node->pNext;
    (node->pNext != nullptr ? node->pNext->pPrev : m_pNodeTail) = node->pPrev;
    FreeNode(node);
    if (--m_nCount == 0)
        FreeBlocks();
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertBefore(POSITION position, ARG_TYPE newElement)
{
    CNode* next = position != nullptr ? ToNode(position) : m_pNodeHead;
    CNode* prev = next != nullptr ? next->pPrev : nullptr;
    CNode* node = NewNode(next, prev, newElement);
    (prev != nullptr ? prev->pNext : m_pNodeHead) = node;
    (next != nullptr ? next->pPrev : m_pNodeTail) = node;
    ++m_nCount;
    return ToPosition(node);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertAfter(POSITION position, ARG_TYPE newElement)
{
    CNode* prev = position != nullptr ? ToNode(position) : m_pNodeTail;
    CNode* next = prev != nullptr ? prev->pNext : nullptr;
    CNode* node = NewNode(next, prev, newElement);
    (prev != nullptr ? prev->pNext : m_pNodeHead) = node;
    (next != nullptr ? next->pPrev : m_pNodeTail) = node;
    ++m_nCount;
    return ToPosition(node);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Find(ARG_TYPE searchValue, POSITION startAfter) const
{
    CNode* node = startAfter != nullptr ? ToNode(startAfter)->pNext : m_pNodeHead;
    for (; node != nullptr; node = node->pNext) {
        if (node->data == searchValue)
            return ToPosition(node);
    }
    return nullptr;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::FindIndex(INT_PTR nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return nullptr;
    CNode* node = m_pNodeHead;
    while (nIndex-- > 0)
        node = node->pNext;
    return ToPosition(node);
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
        for (CNode* node = m_pNodeHead; node != nullptr; node = node->pNext)
            SerializeElements(ar, &node->data, 1);
        return;
    }
    DWORD_PTR count = ar.ReadCount();
    AfxLoadReserve(ar, count, AfxMinArchivedSize<TYPE>());
    while (count-- > 0) {
        TYPE newData{};
        SerializeElements(ar, &newData, 1);
        AddTail(newData);
    }
}
