#pragma once

#include "grid/features/GXCommand.h"

class CObArray;

// Puts removed columns back: their sizes, their cells' styles (column by column, NULL where a
// cell had none, the data store's undo record possibly after them) and their own styles.
// Made by the command factory; the undo or redo list owns it.
class CGXInsertColsCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXInsertColsCmd)
public:
    CGXInsertColsCmd(ROWCOL nCol, ROWCOL nCount, int* anWidths, CObArray* pCellsArray,
                     CObArray* pColsArray, ROWCOL nRowCount);
    ~CGXInsertColsCmd() override;
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;

    ROWCOL m_nCol;
    ROWCOL m_nCount;
    int* m_anWidths;
    CObArray* m_pCellsArray;
    CObArray* m_pColsArray;
    ROWCOL m_nRowCount;
};
