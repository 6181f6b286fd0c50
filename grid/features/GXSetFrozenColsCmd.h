#pragma once

#include "grid/features/GXCommand.h"

// Puts back the frozen and header column counts.
// Made by the command factory; the undo or redo list owns it.
class CGXSetFrozenColsCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXSetFrozenColsCmd)
public:
    CGXSetFrozenColsCmd(ROWCOL nFrozenCols, ROWCOL nHeaderCols);
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;

    ROWCOL m_nFrozenCols;
    ROWCOL m_nHeaderCols;
};
