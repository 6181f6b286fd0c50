#pragma once

#include "grid/engine/GXGridDefs.h"
#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"
#include "platform/ui/gdi/Rect.h"

class CGXGridCore;
class CGXRangeList;

// The interface of the user range-selection feature (grid slot m_pUserSelectRangeImp), as far
// as the core forwards to it, in slot order.
class CGXAbstractGridUserSelectRangeImp
{
public:
    virtual ~CGXAbstractGridUserSelectRangeImp() = default;
    // A key moves the current cell or, with Shift, extends the selection (direction as
    // CGXGridCore::MoveCurrentCell takes it); TRUE when the current cell moved.
    virtual BOOL MoveCurrentCellOrSelection(CGXGridCore* pGrid, GXDirection direction,
                                            UINT nCell) = 0;

    // The left button's selection gesture: a press on a cell or header starts it, moves with
    // the button down extend it (raising the cell out of the headers, written back), the
    // release ends it. Nothing here.
    virtual void OnLButtonDown(CGXGridCore* /*pGrid*/, CPoint /*point*/, UINT /*nFlags*/,
                               int /*nHit*/, ROWCOL& /*nRow*/, ROWCOL& /*nCol*/)
    {
    }
    virtual void OnMouseMove(CGXGridCore* /*pGrid*/, CPoint /*point*/, UINT /*nFlags*/,
                             ROWCOL& /*nRow*/, ROWCOL& /*nCol*/)
    {
    }
    virtual void OnLButtonUp(CGXGridCore* /*pGrid*/, CPoint /*point*/, UINT /*nFlags*/) {}

    virtual void SetSelection(CGXGridCore* pGrid, const CGXRange& range, BOOL bSelect,
                              BOOL bUpdate) = 0;
    virtual BOOL StoreSelection(CGXGridCore* pGrid, const CGXRange& range, BOOL bSelect) = 0;
    virtual void UpdateSelection(CGXGridCore* pGrid, const CGXRange* pRange,
                                 const CGXRangeList& oldList, BOOL bCreateHint) = 0;
    virtual BOOL SelectRange(CGXGridCore* pGrid, POSITION pos, ROWCOL nTop, ROWCOL nLeft,
                             ROWCOL nBottom, ROWCOL nRight) = 0;
    virtual void UpdateRangeChange(CGXGridCore* pGrid, POSITION pos, ROWCOL nTop, ROWCOL nLeft,
                                   ROWCOL nBottom, ROWCOL nRight, BOOL bCreateHint) = 0;
    virtual void InvertSelection(CGXGridCore* pGrid, BOOL bCreateHint) = 0;
    // Every left click on a cell; TRUE when it handled it (a Ctrl click that deselected a
    // header's row or column). Declines here.
    virtual BOOL OnCellLClick(CGXGridCore* /*pGrid*/, ROWCOL /*nRow*/, ROWCOL /*nCol*/,
                              UINT /*nFlags*/, CPoint /*point*/)
    {
        return FALSE;
    }
};
