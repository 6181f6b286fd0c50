#pragma once

#include "grid/features/GXCommand.h"

// Puts back the widths of a block of columns (one per column, in the grid's units).
// Made by the command factory; the undo or redo list owns it.
class CGXSetColWidthCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXSetColWidthCmd)
public:
    CGXSetColWidthCmd(ROWCOL nFromCol, ROWCOL nToCol, int* anWidths);
    ~CGXSetColWidthCmd() override;
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;

    ROWCOL m_nFromCol;
    ROWCOL m_nToCol;
    int* m_anWidths;
};
