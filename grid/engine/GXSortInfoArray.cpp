/*
 * Resizes the array of sort keys and clears the entries that growth adds. Each growing method
 * notes the size before the CArray call and afterwards zeroes only the new gap, so existing and
 * newly given keys stay.
 */
#include "grid/engine/GXSortInfoArray.h"

#include <algorithm>

void CGXSortInfoArray::ZeroFill(INT_PTR nFrom, INT_PTR nTo)
{
    nTo = std::min(nTo, GetSize());
    for (INT_PTR i = nFrom; i < nTo; ++i) {
        CGXSortInfo& info = GetAt(i);
        info.nRC = 0;
        info.sortType = 0;
        info.sortOrder = 0;
        info.bCase = FALSE;
        info.bCanBeNumeric = FALSE;
        info.bCanBeDate = FALSE;
    }
}

void CGXSortInfoArray::SetSize(INT_PTR nNewSize, INT_PTR nGrowBy)
{
    const INT_PTR oldSize = GetSize();
    CArray::SetSize(nNewSize, nGrowBy);
    ZeroFill(oldSize, GetSize());
}

void CGXSortInfoArray::SetAtGrow(INT_PTR nIndex, const CGXSortInfo& newElement)
{
    const INT_PTR oldSize = GetSize();
    CArray::SetAtGrow(nIndex, newElement);
    // With 2 keys, setting index 5 clears 2 to 4 and leaves 5 as given; an index below the old
    // size clears nothing.
    ZeroFill(oldSize, nIndex);
}

void CGXSortInfoArray::InsertAt(INT_PTR nIndex, const CGXSortInfo& newElement, INT_PTR nCount)
{
    const INT_PTR oldSize = GetSize();
    CArray::InsertAt(nIndex, newElement, nCount);
    ZeroFill(oldSize, nIndex);    // the gap before an index past the end
}

void CGXSortInfoArray::InsertAt(INT_PTR nStartIndex, const CGXSortInfoArray* pNewArray)
{
    const INT_PTR oldSize = GetSize();
    CArray::InsertAt(nStartIndex, pNewArray);
    ZeroFill(oldSize, nStartIndex);
}
