#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

class CGXGridCore;

// The interface of the hide-cells feature (grid slot m_pHideCellsImp), as far as the core
// forwards to it; the feature itself comes with the grid features.
// TODO(grid engine issue, part 2): the six operations before these, which keep the hidden bits
// in step when rows and columns are inserted, removed and moved.
class CGXAbstractGridHideCellsImp
{
public:
    virtual ~CGXAbstractGridHideCellsImp() = default;
    virtual BOOL HideRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow, BOOL bHide,
                          BOOL* abHideArray, UINT flags, int ctCmd) = 0;
    virtual BOOL IsRowHidden(CGXGridCore* pGrid, ROWCOL nRow) = 0;
    virtual BOOL StoreHideRow(CGXGridCore* pGrid, ROWCOL nRow, BOOL bHide) = 0;
    virtual BOOL HideCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol, BOOL bHide,
                          BOOL* abHideArray, UINT flags, int ctCmd) = 0;
    virtual BOOL IsColHidden(CGXGridCore* pGrid, ROWCOL nCol) = 0;
    virtual BOOL StoreHideCol(CGXGridCore* pGrid, ROWCOL nCol, BOOL bHide) = 0;
};
