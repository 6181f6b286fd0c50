#pragma once

#include "grid/features/GXCommand.h"

// Sets a covered block again as it was.
// Made by the command factory; the undo or redo list owns it.
class CGXSetCoveredCellsCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXSetCoveredCellsCmd)
public:
    CGXSetCoveredCellsCmd(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol);
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;

    ROWCOL m_nRow;
    ROWCOL m_nCol;
    ROWCOL m_nToRow;
    ROWCOL m_nToCol;
};
