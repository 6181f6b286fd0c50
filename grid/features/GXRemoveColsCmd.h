#pragma once

#include "grid/features/GXCommand.h"

// Removes columns that an insertion added.
// Made by the command factory; the undo or redo list owns it.
class CGXRemoveColsCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXRemoveColsCmd)
public:
    CGXRemoveColsCmd(ROWCOL nFromCol, ROWCOL nToCol);
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;

    ROWCOL m_nFromCol;
    ROWCOL m_nToCol;
};
