#pragma once

#include "grid/features/GXCommand.h"

// Moves a block of rows again: replaying it undoes a move that went the other way.
// Made by the command factory; the undo or redo list owns it.
class CGXMoveRowsCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXMoveRowsCmd)
public:
    CGXMoveRowsCmd(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow);
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;

    ROWCOL m_nFromRow;
    ROWCOL m_nToRow;
    ROWCOL m_nDestRow;
};
