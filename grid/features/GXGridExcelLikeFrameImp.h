#pragma once

#include "grid/engine/GXAbstractGridExcelLikeFrameImp.h"

// The spreadsheet-style frame round the last selected range, with a handle mark at one corner,
// drawn by inverting strips so that drawing the same frame again removes it. Draws only while
// the param's frame flag is on; its state (shown, range, kind, lock) lives in the grid core.
// One per grid, in its m_pExcelLikeFrameImp slot, owned by the grid's delete list.
//
// DrawSelectionFrame's range: NULL inverts the frame as drawn once more without changing its
// state (a paint restores it over the cells it repainted); an invalid range only hides it; a
// valid one hides it (with bHide) and draws it round that range.
class CGXGridExcelLikeFrameImp : public CGXAbstractGridExcelLikeFrameImp
{
public:
    void DrawFramePiece(CGXGridCore* pGrid, CDC* pDC, const CRect& rectPiece,
                        const CRect& rectClip, BOOL bDrawTop, BOOL bDrawLeft, int nKind,
                        BOOL bHandleOnly) override;
    void RefreshSelectionFrame(CGXGridCore* pGrid, CDC* pDC, const CGXRange& range, int nKind,
                               BOOL bHandleOnly) override;
    void DrawSelectionFrame(CGXGridCore* pGrid, CDC* pDC, BOOL bHide,
                            const CGXRange* pRange) override;
    void RedrawSelectionFrame(CGXGridCore* pGrid) override;
    BOOL LockSelectionFrame(CGXGridCore* pGrid, BOOL bLock, BOOL bCreateHint) override;

    // The cell range (headers left out) a frame round `range` surrounds; nKind receives 2
    // for whole rows, 7 for whole columns, 0 otherwise.
    static CGXRange FrameRangeOf(CGXGridCore* pGrid, const CGXRange& range, int& nKind);
};

// The "ExcelLikeFrame" maker: installs the frame, then the user selection it belongs to.
void GXInstallExcelLikeFrameImp(CGXGridCore* pGrid);
