#pragma once

#include "grid/engine/GXAbstractGridSortMoveDataImp.h"

// Puts the stored row styles and rows of cells (ApplyRowOrder), or the column styles and the
// cells inside every stored row (ApplyColOrder), of a data object into a new order. One per
// process, in the application data's m_pSortMoveDataImp slot; keeps no data of its own.
class CGXGridSortMoveDataImp : public CGXAbstractGridSortMoveDataImp
{
public:
    // FALSE, and nothing moved, unless the order holds every position 0..n-1 once.
    BOOL ApplyRowOrder(CGXData& data, const CGXRange& range, const CDWordArray& order) override;
    BOOL ApplyColOrder(CGXData& data, const CGXRange& range, const CDWordArray& order) override;
};

// The "SortMoveData" application maker: creates the process's reorder feature unless there is
// one.
void GXInstallGridSortMoveDataImp();
