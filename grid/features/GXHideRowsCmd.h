#pragma once

#include "grid/features/GXCommand.h"

// Puts back the hidden flags of a block of rows (one per row).
// Made by the command factory; the undo or redo list owns it.
class CGXHideRowsCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXHideRowsCmd)
public:
    CGXHideRowsCmd(ROWCOL nFromRow, ROWCOL nToRow, BOOL* abHide);
    ~CGXHideRowsCmd() override;
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;

    ROWCOL m_nFromRow;
    ROWCOL m_nToRow;
    BOOL* m_abHide;
};
