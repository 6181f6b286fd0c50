#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"
#include "platform/ui/gdi/Rect.h"

class CDC;
class CGXGridCore;

// The interface of the spreadsheet-style selection frame (grid slot m_pExcelLikeFrameImp),
// drawn by inversion around the last selected range. kind: 2 whole rows, 7 whole columns,
// 0 cells.
class CGXAbstractGridExcelLikeFrameImp
{
public:
    virtual ~CGXAbstractGridExcelLikeFrameImp() = default;
    virtual void DrawFramePiece(CGXGridCore* pGrid, CDC* pDC, const CRect& rectPiece,
                                const CRect& rectClip, BOOL bDrawTop, BOOL bDrawLeft,
                                int nKind, BOOL bHandleOnly) = 0;
    virtual void RefreshSelectionFrame(CGXGridCore* pGrid, CDC* pDC, const CGXRange& range,
                                       int nKind, BOOL bHandleOnly) = 0;
    virtual void DrawSelectionFrame(CGXGridCore* pGrid, CDC* pDC, BOOL bHide,
                                    const CGXRange* pRange) = 0;
    virtual void RedrawSelectionFrame(CGXGridCore* pGrid) = 0;
    virtual BOOL LockSelectionFrame(CGXGridCore* pGrid, BOOL bLock, BOOL bCreateHint) = 0;
};
