#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

class CGXGridCore;
class CGXRangeList;

// The interface of the user range-selection feature (grid slot m_pUserSelectRangeImp), as far
// as the core forwards to it, in slot order.
// TODO(grid engine issue, part 3): the mouse operations after the keyboard move and the cell
// click after the others.
class CGXAbstractGridUserSelectRangeImp
{
public:
    virtual ~CGXAbstractGridUserSelectRangeImp() = default;
    // A key moves the current cell or, with Shift, extends the selection (direction as
    // CGXGridCore::MoveCurrentCell takes it); TRUE when the current cell moved.
    virtual BOOL MoveCurrentCellOrSelection(CGXGridCore* pGrid, int direction, UINT nCell) = 0;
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
};
