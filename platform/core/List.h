#pragma once

#include "platform/core/CollectionArchive.h"
#include "platform/core/Exception.h"
#include "platform/core/Object.h"
#include "platform/core/Types.h"

#include <new>
#include <utility>

// The framework's doubly linked list of values. A POSITION is an opaque cursor to one element;
// it stays valid until that element is removed, so the usual way to remove while walking is to
// keep the position GetNext was called with and remove it after GetNext has moved on. The named
// lists (CObList, CStringList, CPtrList) are this list with a run-time class of their own.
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

    // The block size is accepted for the framework's signature; elements are allocated one by
    // one, which keeps a removed element's position detectable by the address checker.
    explicit CList(INT_PTR nBlockSize = 10) : m_nBlockSize(nBlockSize) { ASSERT(nBlockSize > 0); }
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
    // Allocation failures surface as the framework's memory exception, as callers expect.
    static CNode* NewNode(CNode* next, CNode* prev, ARG_TYPE newElement)
    {
        try {
            return new CNode{next, prev, TYPE(newElement)};
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        }
    }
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
};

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
        delete node;
        node = next;
    }
    m_pNodeHead = nullptr;
    m_pNodeTail = nullptr;
    m_nCount = 0;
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
    delete node;
    --m_nCount;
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
