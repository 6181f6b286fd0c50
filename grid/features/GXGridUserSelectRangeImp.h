#pragma once

#include "grid/engine/GXAbstractGridUserSelectRangeImp.h"

// The user's selection: clicks, drags, Shift- and Ctrl-clicks on cells and headers, Shift and
// the arrow keys, the two list modes in which the current row is the selection, and showing
// the selection by inverting only the cells whose state changed. Keeps no state of its own:
// the list lives in the grid's param, the gesture's anchor and position in the grid core.
// One per grid, in its m_pUserSelectRangeImp slot, owned by the grid's delete list.
class CGXGridUserSelectRangeImp : public CGXAbstractGridUserSelectRangeImp
{
public:
    BOOL MoveCurrentCellOrSelection(CGXGridCore* pGrid, GXDirection direction,
                                    UINT nCell) override;
    void OnLButtonDown(CGXGridCore* pGrid, CPoint point, UINT nFlags, int nHit, ROWCOL& nRow,
                       ROWCOL& nCol) override;
    void OnMouseMove(CGXGridCore* pGrid, CPoint point, UINT nFlags, ROWCOL& nRow,
                     ROWCOL& nCol) override;
    void OnLButtonUp(CGXGridCore* pGrid, CPoint point, UINT nFlags) override;
    void SetSelection(CGXGridCore* pGrid, const CGXRange& range, BOOL bSelect,
                      BOOL bUpdate) override;
    // Select appends a copy; deselect cuts the range out of every listed range it meets,
    // leaving up to four pieces of each in its place: above, below, left, right.
    BOOL StoreSelection(CGXGridCore* pGrid, const CGXRange& range, BOOL bSelect) override;
    void UpdateSelection(CGXGridCore* pGrid, const CGXRange* pRange,
                         const CGXRangeList& oldList, BOOL bCreateHint) override;
    BOOL SelectRange(CGXGridCore* pGrid, POSITION pos, ROWCOL nTop, ROWCOL nLeft,
                     ROWCOL nBottom, ROWCOL nRight) override;
    void UpdateRangeChange(CGXGridCore* pGrid, POSITION pos, ROWCOL nTop, ROWCOL nLeft,
                           ROWCOL nBottom, ROWCOL nRight, BOOL bCreateHint) override;
    void InvertSelection(CGXGridCore* pGrid, BOOL bCreateHint) override;
    BOOL OnCellLClick(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, UINT nFlags,
                      CPoint point) override;
};

// The "UserSelectRange" maker: installs the feature once per grid.
void GXInstallUserSelectRangeImp(CGXGridCore* pGrid);
