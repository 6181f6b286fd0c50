#pragma once

#include "grid/engine/GXAbstractGridDirectCopyMoveCellsImp.h"

// Copies and moves cells inside one grid as stored styles, without clipboard data: each copy
// or move is one long operation and one undo step, stored through the data object. One per
// grid in its m_pDirectCopyMoveCellsImp slot, owned by the grid's delete list; used by the
// direct paste and the drop target.
class CGXGridDirectCopyMoveCellsImp : public CGXAbstractGridDirectCopyMoveCellsImp
{
public:
    BOOL CopyCells(CGXGridCore* pGrid, CGXRange rg, ROWCOL nRow, ROWCOL nCol,
                   UINT flags) override;
    BOOL StoreCopyCells(CGXGridCore* pGrid, CGXRange rg, ROWCOL nRow, ROWCOL nCol) override;
    // With undo the undo record moves into the recorded command and pUndoInfo ends NULL.
    BOOL MoveCells(CGXGridCore* pGrid, CGXRange rg, ROWCOL nRow, ROWCOL nCol,
                   CObject*& pUndoInfo, UINT flags, int ctCmd) override;
    BOOL StoreMoveCells(CGXGridCore* pGrid, CGXRange rg, ROWCOL nRow, ROWCOL nCol,
                        CObject** ppUndoInfo, BOOL bCreateUndoInfo, int ctCmd) override;
};

// The "DirectCopyMoveCells" maker; it makes sure the data objects' part is installed too.
void GXInstallDirectCopyMoveCellsImp(CGXGridCore* pGrid);
