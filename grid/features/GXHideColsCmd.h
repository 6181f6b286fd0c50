#pragma once

#include "grid/features/GXCommand.h"

// Puts back the hidden flags of a block of columns (one per column).
// Made by the command factory; the undo or redo list owns it.
class CGXHideColsCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXHideColsCmd)
public:
    CGXHideColsCmd(ROWCOL nFromCol, ROWCOL nToCol, BOOL* abHide);
    ~CGXHideColsCmd() override;
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;

    ROWCOL m_nFromCol;
    ROWCOL m_nToCol;
    BOOL* m_abHide;
};
