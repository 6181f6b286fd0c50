#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

class CGXControl;
class CGXGridCore;

// The interface of the header-marking feature (grid slot m_pMarkEditHeaderImp), in slot order.
// It repaints the headers of the current cell's row and column when the current cell moves
// (nWhich: 0 both, 1 only the column's header, 2 only the row's header) and tells a header
// cell's control whether to draw the cell marked.
class CGXAbstractGridMarkEditHeaderImp
{
public:
    virtual ~CGXAbstractGridMarkEditHeaderImp() = default;
    virtual void MarkEditHeader(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, int nWhich,
                                UINT flags) = 0;
    virtual BOOL IsHeaderMarked(CGXGridCore* pGrid, CGXControl* pControl, ROWCOL nRow,
                                ROWCOL nCol) = 0;
};
