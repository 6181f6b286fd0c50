#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"
#include "platform/ui/gdi/Rect.h"

class CGXGridCore;

// The interface of the user-resizing feature (grid slot m_pUserResizeCellsImp), as far as the
// core forwards to it, in slot order.
class CGXAbstractGridUserResizeCellsImp
{
public:
    virtual ~CGXAbstractGridUserResizeCellsImp() = default;
    // The mouse handlers' side: a move (tracking a resize, or the cursor over a boundary), a
    // press on a boundary (hits 1, 2, 7, 8), the release and a boundary double click; TRUE:
    // it took the event. They decline here.
    virtual BOOL OnMouseMove(CGXGridCore* /*pGrid*/, CPoint /*point*/, UINT /*nFlags*/)
    {
        return FALSE;
    }
    virtual BOOL OnLButtonDown(CGXGridCore* /*pGrid*/, CPoint /*point*/, UINT /*nFlags*/,
                               int /*nHit*/, ROWCOL /*nRow*/, ROWCOL /*nCol*/)
    {
        return FALSE;
    }
    virtual BOOL OnLButtonUp(CGXGridCore* /*pGrid*/, CPoint /*point*/, UINT /*nFlags*/)
    {
        return FALSE;
    }
    virtual BOOL OnLButtonDblClk(CGXGridCore* /*pGrid*/, CPoint /*point*/, UINT /*nFlags*/,
                                 int /*nHit*/, ROWCOL /*nRow*/, ROWCOL /*nCol*/)
    {
        return FALSE;
    }
    virtual BOOL StartResize(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, int nWhat) = 0;
    virtual void TrackResize(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, int nWhat,
                             int nSize) = 0;
    virtual void CancelResize(CGXGridCore* pGrid) = 0;
    virtual void EndResize(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, int nWhat,
                           int nSize) = 0;
};
