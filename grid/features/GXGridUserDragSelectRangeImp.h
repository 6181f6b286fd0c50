#pragma once

#include "grid/engine/GXAbstractGridUserDragSelectRangeImp.h"

#include <memory>

class CGXDragLineWnd;
class CWnd;

// Dragging selected whole rows (columns) by their headers to a new place: a press on the
// header of a selected block starts the drag, a line shows where the block would land, the
// release moves it through the core's MoveRows (MoveCols). Without the move feature no drag
// starts and the press goes to the selection, so nothing looks draggable that cannot drop.
// One per grid, in its m_pUserDragSelectRangeImp slot, owned by the grid's delete list; it
// keeps the running drag's state (kind, last target, line window).
class CGXGridUserDragSelectRangeImp : public CGXAbstractGridUserDragSelectRangeImp
{
public:
    CGXGridUserDragSelectRangeImp();
    ~CGXGridUserDragSelectRangeImp() override;

    BOOL OnLButtonDown(CGXGridCore* pGrid, CPoint point, UINT nFlags, int nHit, ROWCOL nRow,
                       ROWCOL nCol) override;
    BOOL OnMouseMove(CGXGridCore* pGrid, CPoint point) override;
    BOOL OnLButtonUp(CGXGridCore* pGrid, CPoint point) override;
    void SetDragMoveBounds(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol) override;
    void DrawDragMoveLine(CGXGridCore* pGrid, ROWCOL nLastRow, ROWCOL nLastCol, ROWCOL nRow,
                          ROWCOL nCol) override;
    BOOL DropDraggedRange(CGXGridCore* pGrid, ROWCOL nTop, ROWCOL nLeft, ROWCOL nRow,
                          ROWCOL nCol) override;
    void CancelDragMove(CGXGridCore* pGrid) override;

    // What a drag moves: 0 nothing, 1 columns, 2 rows.
    enum { kNone = 0, kCols = 1, kRows = 2 };
    int GetDragKind() const { return m_nDragWhat; }
    // The line window while a target is shown (NULL otherwise).
    CWnd* GetLineWnd() const;

private:
    // The row (column) the point drops on: at least 1, the count + 1 below (right of) the
    // last one.
    void TargetAt(CGXGridCore* pGrid, CPoint point, ROWCOL& nRow, ROWCOL& nCol);
    void EndDrag(CGXGridCore* pGrid);

    int m_nDragWhat = kNone;
    ROWCOL m_nLastRow = 1;
    ROWCOL m_nLastCol = 1;
    BOOL m_bOldFrameLock = FALSE;
    std::unique_ptr<CGXDragLineWnd> m_pLineWnd;
};

// The "UserDragSelectRange" maker: installs the drag feature and the range selection it falls
// back to.
void GXInstallUserDragSelectRangeImp(CGXGridCore* pGrid);
