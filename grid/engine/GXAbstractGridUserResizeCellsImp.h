#pragma once

#include "platform/core/Types.h"

class CGXGridCore;

// The interface of the user-resizing feature (grid slot m_pUserResizeCellsImp), as far as the
// core forwards to it, in slot order.
// TODO(grid engine issue, part 3): the four mouse operations before these.
class CGXAbstractGridUserResizeCellsImp
{
public:
    virtual ~CGXAbstractGridUserResizeCellsImp() = default;
    virtual BOOL StartResize(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, int nWhat) = 0;
    virtual void TrackResize(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, int nWhat,
                             int nSize) = 0;
    virtual void CancelResize(CGXGridCore* pGrid) = 0;
    virtual void EndResize(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, int nWhat,
                           int nSize) = 0;
};
