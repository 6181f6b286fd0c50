#pragma once

#include "grid/engine/GXSortInfo.h"
#include "platform/core/Array.h"

// The sort keys, first key first: the first decides, each further one only breaks the ties
// of those before it. Entries that growing the array adds are zero-filled (a numeric,
// ascending key of column 0), not made by CGXSortInfo's constructor.
class CGXSortInfoArray : public CArray<CGXSortInfo, const CGXSortInfo&>
{
public:
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1);
    void SetAtGrow(INT_PTR nIndex, const CGXSortInfo& newElement);
    void InsertAt(INT_PTR nIndex, const CGXSortInfo& newElement, INT_PTR nCount = 1);
    void InsertAt(INT_PTR nStartIndex, const CGXSortInfoArray* pNewArray);

private:
    void ZeroFill(INT_PTR nFrom, INT_PTR nTo);
};
