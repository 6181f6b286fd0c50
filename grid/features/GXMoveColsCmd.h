#pragma once

#include "grid/features/GXCommand.h"

// Moves a block of columns again: replaying it undoes a move that went the other way.
// Made by the command factory; the undo or redo list owns it.
class CGXMoveColsCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXMoveColsCmd)
public:
    CGXMoveColsCmd(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol);
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;

    ROWCOL m_nFromCol;
    ROWCOL m_nToCol;
    ROWCOL m_nDestCol;
};
