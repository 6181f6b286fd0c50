#pragma once

#include "grid/features/GXCommand.h"

// Puts back the heights of a block of rows (one per row, in the grid's units).
// Made by the command factory; the undo or redo list owns it.
class CGXSetRowHeightCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXSetRowHeightCmd)
public:
    CGXSetRowHeightCmd(ROWCOL nFromRow, ROWCOL nToRow, int* anHeights);
    ~CGXSetRowHeightCmd() override;
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;

    ROWCOL m_nFromRow;
    ROWCOL m_nToRow;
    int* m_anHeights;
};
