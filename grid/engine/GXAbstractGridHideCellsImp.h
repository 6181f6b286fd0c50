#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

class CGXGridCore;

// The interface of the hide-cells feature (grid slot m_pHideCellsImp), as far as the core
// forwards to it; the feature itself comes with the grid features.
class CGXAbstractGridHideCellsImp
{
public:
    virtual ~CGXAbstractGridHideCellsImp() = default;
    // Keep the hidden bits with their rows and columns: removed bits go, later ones move up;
    // inserted ones are cleared.
    virtual void RemoveRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow) = 0;
    virtual void RemoveCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol) = 0;
    virtual void InsertRows(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCount) = 0;
    virtual void InsertCols(CGXGridCore* pGrid, ROWCOL nCol, ROWCOL nCount) = 0;
    // The bits of from..to go with their rows (columns): afterwards they begin at nDest.
    virtual void MoveRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow,
                          ROWCOL nDestRow) = 0;
    virtual void MoveCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol,
                          ROWCOL nDestCol) = 0;
    virtual BOOL HideRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow, BOOL bHide,
                          BOOL* abHideArray, UINT flags, int ctCmd) = 0;
    virtual BOOL IsRowHidden(CGXGridCore* pGrid, ROWCOL nRow) = 0;
    virtual BOOL StoreHideRow(CGXGridCore* pGrid, ROWCOL nRow, BOOL bHide) = 0;
    virtual BOOL HideCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol, BOOL bHide,
                          BOOL* abHideArray, UINT flags, int ctCmd) = 0;
    virtual BOOL IsColHidden(CGXGridCore* pGrid, ROWCOL nCol) = 0;
    virtual BOOL StoreHideCol(CGXGridCore* pGrid, ROWCOL nCol, BOOL bHide) = 0;
};
