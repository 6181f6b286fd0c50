#pragma once

#include "grid/engine/GXAbstractGridMoveRowsColsImp.h"

// Moves a block of whole rows or columns with everything kept per row (column): data, sizes,
// hidden state, selection, covered ranges, floated and merged spans and the current cell, as
// one undoable step. One per grid, in its m_pMoveRowsColsImp slot, owned by the grid's delete
// list; keeps no data of its own. Only grids that ask for it (InstallMoveRowsCols) have it.
class CGXGridMoveRowsColsImp : public CGXAbstractGridMoveRowsColsImp
{
public:
    BOOL StoreMoveRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow,
                       BOOL bAlreadyMoved) override;
    void UpdateMoveRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow,
                        UINT flags, BOOL bCreateHint) override;
    BOOL StoreMoveCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol,
                       BOOL bAlreadyMoved) override;
    void UpdateMoveCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol,
                        UINT flags, BOOL bCreateHint) override;
    BOOL MoveRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow,
                  UINT flags, int ctCmd) override;
    BOOL MoveCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol,
                  UINT flags, int ctCmd) override;

    // Where row (column) n lies after from..to moved to begin at nDest.
    static ROWCOL MovedIndex(ROWCOL n, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest);
};

// The "MoveRowsCols" maker.
void GXInstallMoveRowsColsImp(CGXGridCore* pGrid);
