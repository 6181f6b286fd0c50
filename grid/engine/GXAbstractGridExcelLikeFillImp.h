#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"
#include "platform/ui/gdi/Rect.h"

class CGXGridCore;

// The interface of the spreadsheet-style fill feature (grid slot m_pExcelLikeFillImp), in
// slot order.
class CGXAbstractGridExcelLikeFillImp
{
public:
    virtual ~CGXAbstractGridExcelLikeFillImp() = default;
    // The mouse handlers' side of a fill drag: a press on the fill handle starts it, moves
    // with the button down track it (TRUE: the move is taken), the release ends it; a scroll
    // of the window hides the outline first. Nothing here.
    virtual void StartFill(CGXGridCore* /*pGrid*/, UINT /*nFlags*/, CPoint /*point*/,
                           int /*nHit*/, ROWCOL& /*nRow*/, ROWCOL& /*nCol*/)
    {
    }
    virtual BOOL TrackFill(CGXGridCore* /*pGrid*/, CPoint /*point*/, UINT /*nFlags*/,
                           ROWCOL& /*nRow*/, ROWCOL& /*nCol*/)
    {
        return FALSE;
    }
    virtual void EndFill(CGXGridCore* /*pGrid*/, CPoint /*point*/, UINT /*nFlags*/) {}
    virtual void HideFillOutline(CGXGridCore* /*pGrid*/) {}
    virtual void DrawFillOutline(CGXGridCore* /*pGrid*/, const CGXRange& /*range*/,
                                 BOOL /*bErase*/, BOOL /*bDraw*/)
    {
    }
    virtual void FillRange(CGXGridCore* pGrid, const CGXRange& rgStart,
                           const CGXRange& rgProposed) = 0;
    virtual void SelectFilledRange(CGXGridCore* pGrid, const CGXRange& range) = 0;
};
