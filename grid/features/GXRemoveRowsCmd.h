#pragma once

#include "grid/features/GXCommand.h"

// Removes rows that an insertion added.
// Made by the command factory; the undo or redo list owns it.
class CGXRemoveRowsCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXRemoveRowsCmd)
public:
    CGXRemoveRowsCmd(ROWCOL nFromRow, ROWCOL nToRow);
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;

    ROWCOL m_nFromRow;
    ROWCOL m_nToRow;
};
