#pragma once

#include "grid/engine/GXAbstractGridUserResizeCellsImp.h"

// Lets the user drag a row or column boundary to a new size, double-click it to unhide hidden
// neighbours or go back to the default size, and resize all selected whole rows (columns) at
// once. The gesture's state lives in the grid core (GetResizeState); every size change goes
// through the core's undoable operations. One per grid, in its m_pUserResizeCellsImp slot,
// owned by the grid's delete list.
class CGXGridUserResizeCellsImp : public CGXAbstractGridUserResizeCellsImp
{
public:
    BOOL OnMouseMove(CGXGridCore* pGrid, CPoint point, UINT nFlags) override;
    BOOL OnLButtonDown(CGXGridCore* pGrid, CPoint point, UINT nFlags, int nHit, ROWCOL nRow,
                       ROWCOL nCol) override;
    BOOL OnLButtonUp(CGXGridCore* pGrid, CPoint point, UINT nFlags) override;
    BOOL OnLButtonDblClk(CGXGridCore* pGrid, CPoint point, UINT nFlags, int nHit, ROWCOL nRow,
                         ROWCOL nCol) override;
    // nWhat: 1 a row, 2 a column; sizes in pixels from the cell's left (top) edge.
    BOOL StartResize(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, int nWhat) override;
    void TrackResize(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, int nWhat,
                     int nSize) override;
    void CancelResize(CGXGridCore* pGrid) override;
    void EndResize(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, int nWhat, int nSize) override;
};

// The "UserResizeCells" maker.
void GXInstallUserResizeCellsImp(CGXGridCore* pGrid);
