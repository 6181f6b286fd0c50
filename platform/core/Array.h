#pragma once

#include "platform/core/CollectionArchive.h"
#include "platform/core/Exception.h"
#include "platform/core/Object.h"
#include "platform/core/StretchIndex.h"
#include "platform/core/Types.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

// The framework's growable array of values. Elements live in one block that grows by the
// grow-by step (or by an eighth of the size, 4 to 1024 elements, when none was set); new
// elements are value-initialised, so numbers and pointers start at zero. Indexes are checked
// with ASSERT: a bad index is a bug of the caller. The named arrays (CDWordArray, ...) are
// this array with a run-time class of their own. One element of pointer size or less lives in
// the array itself: an array of one pointer, as many owners make for one cell, costs no block.
// Numbers and pointers live in blocks of the C allocator, and an empty array sized at once
// gets its block zeroed by it: a sparse table of millions of empty entries then costs the
// pages it uses, not a write over all of them. Its block is not offered huge pages: each
// would be resident whole for the one entry set in it. An array of pointers keeps an index of
// the stretches of its block that may hold a set entry (CStretchIndex), so that FindNextSet
// and FindPrevSet cost the set entries' stretches, not the range: every way to write an
// entry marks its stretch (SetAt, a non-const reference, and a non-const GetData, which marks
// them all), and a walk reads no other page.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject
{
public:
    using BASE_TYPE = TYPE;
    using BASE_ARG_TYPE = ARG_TYPE;

    CArray() = default;
    ~CArray() override { Free(); }

    INT_PTR GetSize() const { return m_nSize; }
    INT_PTR GetCount() const { return m_nSize; }
    BOOL IsEmpty() const { return m_nSize == 0; }
    INT_PTR GetUpperBound() const { return m_nSize - 1; }

    // nGrowBy >= 0 replaces the grow-by step (0: automatic); -1 keeps it. Size 0 frees the
    // block.
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1);
    void FreeExtra();
    void RemoveAll() { SetSize(0, -1); }

    const TYPE& GetAt(INT_PTR nIndex) const { CheckIndex(nIndex); return m_pData[nIndex]; }
    TYPE& GetAt(INT_PTR nIndex)
    {
        CheckIndex(nIndex);
        m_index.Mark(nIndex);    // the caller may write through the reference
        return m_pData[nIndex];
    }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement)
    {
        CheckIndex(nIndex);
        m_index.Mark(nIndex);
        m_pData[nIndex] = newElement;
    }
    const TYPE& ElementAt(INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& ElementAt(INT_PTR nIndex) { return GetAt(nIndex); }
    const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return GetAt(nIndex); }
    const TYPE* GetData() const { return m_pData; }
    // Any entry may be written through the pointer: a pointer array counts them all as set
    // from here on. Walks read through the const form.
    TYPE* GetData()
    {
        m_index.MarkRange(0, m_nSize);
        return m_pData;
    }

    // Pointer arrays: the first index at or after nFrom whose pointer is set, or GetSize();
    // the last set index before nBefore, or -1. Each costs the stretches that may hold a set
    // entry (see above), not the entries between.
    INT_PTR FindNextSet(INT_PTR nFrom) const requires std::is_pointer_v<TYPE>;
    INT_PTR FindPrevSet(INT_PTR nBefore) const requires std::is_pointer_v<TYPE>;

    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement);
    INT_PTR Add(ARG_TYPE newElement);
    INT_PTR Append(const CArray& src);          // returns the index of the first added element
    void Copy(const CArray& src);
    // Frees this array's elements and takes `source`'s block as it is, leaving `source` empty.
    void TakeFrom(CArray& source);

    // An index at or past the end grows the array, value-initialised elements filling the gap.
    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1);
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray);
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1);

    // The count, then the elements (SerializeElements). Loading replaces the contents.
    void Serialize(CArchive& ar) override;

protected:
    TYPE* m_pData = nullptr;
    INT_PTR m_nSize = 0;
    INT_PTR m_nMaxSize = 0;
    INT_PTR m_nGrowBy = 0;

private:
    using Index = std::conditional_t<std::is_pointer_v<TYPE>, CStretchIndex, CNoStretchIndex>;
    [[no_unique_address]] Index m_index;
    static constexpr bool kHoldsOne = sizeof(TYPE) <= sizeof(void*) &&
                                      alignof(TYPE) <= alignof(void*);
    // Elements that need no construction, copying or destruction of their own.
    static constexpr bool kPlain = std::is_trivial_v<TYPE> &&
                                   alignof(TYPE) <= alignof(std::max_align_t);
    alignas(void*) unsigned char m_one[kHoldsOne ? sizeof(TYPE) : 1] = {};

    TYPE* One() { return reinterpret_cast<TYPE*>(m_one); }
    // A block of `count` elements; for plain elements zeroed on request, by the C allocator,
    // which hands a large block over as the system zeroed it, untouched.
    static TYPE* Allocate(INT_PTR count, bool zeroed)
    {
        const auto n = static_cast<std::size_t>(count);
        if (n > PTRDIFF_MAX / sizeof(TYPE))
            return nullptr;
        void* block = nullptr;
        if constexpr (kPlain)
            block = zeroed ? std::calloc(n, sizeof(TYPE)) : std::malloc(n * sizeof(TYPE));
        else
            block = std::allocator<TYPE>().allocate(n);
        return static_cast<TYPE*>(block);
    }
    void Release(TYPE* data, INT_PTR count)
    {
        if (data == nullptr || data == One())
            return;
        if constexpr (kPlain)
            std::free(data);
        else
            std::allocator<TYPE>().deallocate(data, static_cast<std::size_t>(count));
    }
    void CheckIndex(INT_PTR nIndex) const { ASSERT(nIndex >= 0 && nIndex < m_nSize); }
    // With `zeroed`, an array without elements gets a zeroed block (plain elements only).
    void Reallocate(INT_PTR nNewMax, bool zeroed = false);
    void Free();
    // Makes room for nCount elements at nIndex (growing past the end when nIndex is beyond it).
    void OpenGap(INT_PTR nIndex, INT_PTR nCount);
};

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Free()
{
    if (m_pData != nullptr) {
        std::destroy_n(m_pData, m_nSize);
        Release(m_pData, m_nMaxSize);
    }
    m_pData = nullptr;
    m_nSize = 0;
    m_nMaxSize = 0;
    m_index.Clear();
}

// Moves the elements into a block of nNewMax (>= m_nSize) elements.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Reallocate(INT_PTR nNewMax, bool zeroed)
{
    ASSERT(nNewMax >= m_nSize);
    if (kHoldsOne && nNewMax == 1 && m_pData == One()) {
        m_nMaxSize = 1;
        return;
    }
    TYPE* newData = nullptr;
    Index index;
    try {
        index = m_index.Resized(nNewMax, m_nSize);
        if (kHoldsOne && nNewMax == 1)
            newData = One();
        else if (nNewMax > 0)
            newData = Allocate(nNewMax, kPlain && zeroed && m_nSize == 0);
    } catch (const std::bad_alloc&) {
        newData = nullptr;
    }
    // Callers of the framework expect its memory exception.
    if (newData == nullptr && nNewMax > 0)
        AfxThrowMemoryException();
    if (m_pData != nullptr) {
        std::uninitialized_move_n(m_pData, m_nSize, newData);
        std::destroy_n(m_pData, m_nSize);
        Release(m_pData, m_nMaxSize);
    }
    m_pData = newData;
    m_nMaxSize = nNewMax;
    m_index = std::move(index);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(INT_PTR nNewSize, INT_PTR nGrowBy)
{
    ASSERT(nNewSize >= 0);
    if (nGrowBy >= 0)
        m_nGrowBy = nGrowBy;

    if (nNewSize == 0) {
        Free();
        return;
    }
    if (m_pData == nullptr) {
        Reallocate(std::max(nNewSize, m_nGrowBy), /*zeroed=*/true);
        if (kPlain && m_pData != One()) {
            m_nSize = nNewSize;    // the block came zeroed
            return;
        }
    } else if (nNewSize > m_nMaxSize) {
        INT_PTR step = m_nGrowBy;
        if (step == 0)
            step = std::clamp<INT_PTR>(m_nSize / 8, 4, 1024);
        Reallocate(std::max(nNewSize, m_nMaxSize + step));
    }
    if (nNewSize > m_nSize)
        std::uninitialized_value_construct_n(m_pData + m_nSize, nNewSize - m_nSize);
    else
        std::destroy_n(m_pData + nNewSize, m_nSize - nNewSize);
    m_nSize = nNewSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::TakeFrom(CArray& source)
{
    if (&source == this)
        return;
    Free();
    if (source.m_pData == source.One()) {
        // One element lives in its array: it moves into this one's room.
        m_pData = One();
        std::uninitialized_move_n(source.m_pData, source.m_nSize, m_pData);
        std::destroy_n(source.m_pData, source.m_nSize);
    } else {
        m_pData = source.m_pData;
    }
    m_nSize = source.m_nSize;
    m_nMaxSize = source.m_nMaxSize;
    m_index = std::move(source.m_index);
    source.m_pData = nullptr;
    source.m_nSize = 0;
    source.m_nMaxSize = 0;
    source.m_index.Clear();
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::FreeExtra()
{
    if (m_nSize != m_nMaxSize)
        Reallocate(m_nSize);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement)
{
    ASSERT(nIndex >= 0);
    if (nIndex < m_nSize) {
        SetAt(nIndex, newElement);
        return;
    }
    // The argument may be one of our own elements; growing can move it, so copy it first.
    TYPE value(newElement);
    SetSize(nIndex + 1, -1);
    m_index.Mark(nIndex);
    m_pData[nIndex] = std::move(value);
}

template <class TYPE, class ARG_TYPE>
INT_PTR CArray<TYPE, ARG_TYPE>::Add(ARG_TYPE newElement)
{
    const INT_PTR index = m_nSize;
    SetAtGrow(index, newElement);
    return index;
}

template <class TYPE, class ARG_TYPE>
INT_PTR CArray<TYPE, ARG_TYPE>::Append(const CArray& src)
{
    const INT_PTR oldSize = m_nSize;
    const INT_PTR count = src.m_nSize;
    SetSize(oldSize + count);
    // Read src after growing: appending an array to itself reads the moved elements.
    for (INT_PTR i = 0; i < count; ++i)
        m_pData[oldSize + i] = src.m_pData[i];
    m_index.MarkCopied(src.m_index, 0, count, oldSize);
    return oldSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src)
{
    if (this == &src)
        return;
    SetSize(src.m_nSize);
    std::copy_n(src.m_pData, src.m_nSize, m_pData);
    m_index.MarkCopied(src.m_index, 0, src.m_nSize, 0);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::OpenGap(INT_PTR nIndex, INT_PTR nCount)
{
    ASSERT(nIndex >= 0 && nCount >= 0);
    if (nIndex >= m_nSize) {
        SetSize(nIndex + nCount, -1);
        return;
    }
    const INT_PTR oldSize = m_nSize;
    SetSize(oldSize + nCount, -1);
    std::move_backward(m_pData + nIndex, m_pData + oldSize, m_pData + oldSize + nCount);
    m_index.MarkCopied(m_index, nIndex, oldSize, nIndex + nCount);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount)
{
    ASSERT(nIndex >= 0 && nCount >= 0);
    if (nCount == 0)
        return;
    // The argument may be one of our own elements, which the gap moves or reallocates.
    const TYPE value(newElement);
    OpenGap(nIndex, nCount);
    std::fill_n(m_pData + nIndex, nCount, value);
    if constexpr (std::is_pointer_v<TYPE>) {
        if (value != nullptr)
            m_index.MarkRange(nIndex, nIndex + nCount);
    }
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nStartIndex, const CArray* pNewArray)
{
    ASSERT(pNewArray != nullptr && nStartIndex >= 0);
    const INT_PTR count = pNewArray->m_nSize;
    if (count == 0)
        return;
    if (pNewArray == this) {
        // Inserting an array into itself: work from a copy, the gap moves the source.
        CArray copy;
        copy.Copy(*this);
        InsertAt(nStartIndex, &copy);
        return;
    }
    OpenGap(nStartIndex, count);
    std::copy_n(pNewArray->m_pData, count, m_pData + nStartIndex);
    m_index.MarkCopied(pNewArray->m_index, 0, count, nStartIndex);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(INT_PTR nIndex, INT_PTR nCount)
{
    ASSERT(nIndex >= 0 && nCount >= 0 && nCount <= m_nSize - nIndex);
    std::move(m_pData + nIndex + nCount, m_pData + m_nSize, m_pData + nIndex);
    m_index.MarkCopied(m_index, nIndex + nCount, m_nSize, nIndex);
    std::destroy_n(m_pData + m_nSize - nCount, nCount);
    m_nSize -= nCount;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(m_nSize));
        SerializeElements(ar, m_pData, m_nSize);
        return;
    }
    const DWORD_PTR count = ar.ReadCount();
    INT_PTR size = AfxLoadReserve(ar, count, AfxMinArchivedSize<TYPE>());
    SetSize(0);
    SetSize(size);
    // Without a known length the array grows by doubling as the elements arrive.
    for (INT_PTR done = 0; done < static_cast<INT_PTR>(count);) {
        if (done == size) {
            size = std::min(static_cast<INT_PTR>(count), size * 2);
            SetSize(size);
        }
        const INT_PTR batch = size - done;
        m_index.MarkRange(done, done + batch);
        SerializeElements(ar, m_pData + done, batch);
        done += batch;
    }
}

template <class TYPE, class ARG_TYPE>
INT_PTR CArray<TYPE, ARG_TYPE>::FindNextSet(INT_PTR nFrom) const requires std::is_pointer_v<TYPE>
{
    constexpr INT_PTR kStretch = CStretchIndex::kStretch;
    for (INT_PTR i = std::max<INT_PTR>(nFrom, 0); i < m_nSize;) {
        i = m_index.NextMarked(i, m_nSize);
        const INT_PTR end = std::min(m_nSize, (i / kStretch + 1) * kStretch);
        for (; i < end; ++i)
            if (m_pData[i] != nullptr)
                return i;
    }
    return m_nSize;
}

template <class TYPE, class ARG_TYPE>
INT_PTR CArray<TYPE, ARG_TYPE>::FindPrevSet(INT_PTR nBefore) const requires std::is_pointer_v<TYPE>
{
    constexpr INT_PTR kStretch = CStretchIndex::kStretch;
    for (INT_PTR i = std::min(nBefore, m_nSize); i > 0;) {
        i = m_index.PrevMarkedEnd(i);
        if (i == 0)
            break;
        const INT_PTR start = (i - 1) / kStretch * kStretch;
        for (; i > start; --i)
            if (m_pData[i - 1] != nullptr)
                return i - 1;
    }
    return -1;
}
