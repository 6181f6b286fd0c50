#pragma once

#include "grid/features/GXCommand.h"

// Puts back the default column width.
// Made by the command factory; the undo or redo list owns it.
class CGXSetDefaultColWidthCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXSetDefaultColWidthCmd)
public:
    CGXSetDefaultColWidthCmd(int nWidth);
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;

    int m_nWidth;
};
