#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

class CGXGridCore;

// The interface of the row and column moving feature (grid slot m_pMoveRowsColsImp), in slot
// order. The core's MoveRows ... UpdateMoveCols forward to it; without it they answer FALSE
// and do nothing. The default control factory does not install it.
class CGXAbstractGridMoveRowsColsImp
{
public:
    virtual ~CGXAbstractGridMoveRowsColsImp() = default;
    // Moves the data and everything kept per row: afterwards the block begins at nDestRow.
    // bAlreadyMoved: the data object's rows were moved by the caller.
    virtual BOOL StoreMoveRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow,
                               ROWCOL nDestRow, BOOL bAlreadyMoved) = 0;
    virtual void UpdateMoveRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow,
                                ROWCOL nDestRow, UINT flags, BOOL bCreateHint) = 0;
    virtual BOOL StoreMoveCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol,
                               ROWCOL nDestCol, BOOL bAlreadyMoved) = 0;
    virtual void UpdateMoveCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol,
                                ROWCOL nDestCol, UINT flags, BOOL bCreateHint) = 0;
    virtual BOOL MoveRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow,
                          UINT flags, int ctCmd) = 0;
    virtual BOOL MoveCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol,
                          UINT flags, int ctCmd) = 0;
};
