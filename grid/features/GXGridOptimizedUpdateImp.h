#pragma once

#include "grid/engine/GXAbstractGridOptimizedUpdateImp.h"

// Keeps the screen right after rows or columns were inserted, removed or resized with as
// little painting as possible: unchanged pixels move with a window scroll, only the rows
// (columns) that changed are invalidated, and a change wholly above (left of) the visible
// part only moves the top row (left column). One per grid, in its m_pOptimizedUpdateImp
// slot, owned by the grid's delete list; the core calls it only while updates are not locked.
class CGXGridOptimizedUpdateImp : public CGXAbstractGridOptimizedUpdateImp
{
public:
    void UpdateInsertRows(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCount, UINT flags) override;
    void UpdateInsertCols(CGXGridCore* pGrid, ROWCOL nCol, ROWCOL nCount, UINT flags) override;
    void UpdateRemoveRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow, int* anOldHeights,
                          UINT flags) override;
    void UpdateRemoveCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol, int* anOldWidths,
                          UINT flags) override;
    void UpdateRowHeights(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow, int* anOldHeights,
                          UINT flags) override;
    void UpdateColWidths(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol, int* anOldWidths,
                         UINT flags) override;
};

// The "OptimizedUpdate" maker.
void GXInstallOptimizedUpdateImp(CGXGridCore* pGrid);
