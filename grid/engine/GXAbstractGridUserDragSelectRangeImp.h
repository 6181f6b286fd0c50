#pragma once

#include "platform/core/Types.h"

class CGXGridCore;

// The interface of the drag-selection and drag-move feature (grid slot
// m_pUserDragSelectRangeImp), as far as the core forwards to it, in slot order.
// TODO(grid engine issue, part 3): the three mouse operations before these.
class CGXAbstractGridUserDragSelectRangeImp
{
public:
    virtual ~CGXAbstractGridUserDragSelectRangeImp() = default;
    virtual void SetDragMoveBounds(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol) = 0;
    virtual void DrawDragMoveLine(CGXGridCore* pGrid, ROWCOL nLastRow, ROWCOL nLastCol,
                                  ROWCOL nRow, ROWCOL nCol) = 0;
    virtual BOOL DropDraggedRange(CGXGridCore* pGrid, ROWCOL nTop, ROWCOL nLeft, ROWCOL nRow,
                                  ROWCOL nCol) = 0;
    virtual void CancelDragMove(CGXGridCore* pGrid) = 0;
};
