#pragma once

#include "grid/engine/GXAbstractDataCopyMoveCellsImp.h"

// Copies and moves blocks of stored cells inside a data object's rows of style pointers: a copy
// clones, a move hands the style objects over and keeps what it overwrote for its undo. One per
// process in the application data (maker "DataCopyMoveCells"), deleted at exit; CGXData
// reaches it through its CopyCells and MoveCells.
class CGXDataCopyMoveCellsImp : public CGXAbstractDataCopyMoveCellsImp
{
public:
    BOOL CopyCells(CGXData& data, const CGXRange& range, ROWCOL nRow, ROWCOL nCol) override;
    // *ppUndoInfo, when a CGXDataUndoMoveCellsInfo, first gives back the cells the move being
    // undone overwrote; with bCreateUndoInfo it then holds (made when NULL) what this move
    // overwrote.
    BOOL MoveCells(CGXData& data, const CGXRange& range, ROWCOL nRow, ROWCOL nCol,
                   CObject** ppUndoInfo, BOOL bCreateUndoInfo, int nCtxt) override;
};

// The "DataCopyMoveCells" maker.
void GXInstallDataCopyMoveCellsImp();
