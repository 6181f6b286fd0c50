#pragma once

#include "grid/features/GXCommand.h"

class CObArray;

// Puts removed rows back: their sizes, their cells' styles (row by row, NULL where a
// cell had none, the data store's undo record possibly after them) and their own styles.
// Made by the command factory; the undo or redo list owns it.
class CGXInsertRowsCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXInsertRowsCmd)
public:
    CGXInsertRowsCmd(ROWCOL nRow, ROWCOL nCount, int* anHeights, CObArray* pCellsArray,
                     CObArray* pRowsArray, ROWCOL nColCount);
    ~CGXInsertRowsCmd() override;
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;

    ROWCOL m_nRow;
    ROWCOL m_nCount;
    int* m_anHeights;
    CObArray* m_pCellsArray;
    CObArray* m_pRowsArray;
    ROWCOL m_nColCount;
};
