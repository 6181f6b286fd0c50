#pragma once

#include "grid/features/GXCommand.h"

// Puts back the default row height.
// Made by the command factory; the undo or redo list owns it.
class CGXSetDefaultRowHeightCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXSetDefaultRowHeightCmd)
public:
    CGXSetDefaultRowHeightCmd(int nHeight);
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;

    int m_nHeight;
};
