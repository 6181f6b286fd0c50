#pragma once

#include "grid/engine/GXAbstractGridExcelLikeFillImp.h"

// Fill by dragging the selection frame's handle: the drag shows the proposed block as a
// double dotted outline, and the release repeats the starting block into the new cells (or
// empties the cells given up) as one undo step. Active only while the param's fill flags are
// set (1 values, 2 styles). One per grid, in its m_pExcelLikeFillImp slot, owned by the
// grid's delete list; the filling flag is bit 0x200 of the grid's tracking flags.
class CGXGridExcelLikeFillImp : public CGXAbstractGridExcelLikeFillImp
{
public:
    // Which way a pointer at `point` extends a block lying at `rect`: 0 up, 1 left, 2 down,
    // 3 right, 4 inside (the block shrinks).
    enum { fillUp = 0, fillLeft = 1, fillDown = 2, fillRight = 3, fillInside = 4 };
    static int GetFillDirection(const CRect& rect, CPoint point);

    void StartFill(CGXGridCore* pGrid, UINT nFlags, CPoint point, int nHit, ROWCOL& nRow,
                   ROWCOL& nCol) override;
    BOOL TrackFill(CGXGridCore* pGrid, CPoint point, UINT nFlags, ROWCOL& nRow,
                   ROWCOL& nCol) override;
    void EndFill(CGXGridCore* pGrid, CPoint point, UINT nFlags) override;
    void HideFillOutline(CGXGridCore* pGrid) override;
    void DrawFillOutline(CGXGridCore* pGrid, const CGXRange& range, BOOL bErase,
                         BOOL bDraw) override;
    void FillRange(CGXGridCore* pGrid, const CGXRange& rgStart,
                   const CGXRange& rgProposed) override;
    void SelectFilledRange(CGXGridCore* pGrid, const CGXRange& range) override;

    CGXRange m_rgStart;        // the selected block the drag started from
    CRect m_rectOutline;       // the outline drawn now (client coordinates), empty when none
    CGXRange m_rgProposed;     // the block the outline shows, all zero when none
};

// The "ExcelLikeFill" maker: installs the fill, then the frame whose handle starts it.
void GXInstallExcelLikeFillImp(CGXGridCore* pGrid);
