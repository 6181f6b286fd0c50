#pragma once

#include "grid/features/GXCommand.h"

// Puts back the frozen and header row counts.
// Made by the command factory; the undo or redo list owns it.
class CGXSetFrozenRowsCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXSetFrozenRowsCmd)
public:
    CGXSetFrozenRowsCmd(ROWCOL nFrozenRows, ROWCOL nHeaderRows);
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;

    ROWCOL m_nFrozenRows;
    ROWCOL m_nHeaderRows;
};
