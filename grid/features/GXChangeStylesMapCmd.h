#pragma once

#include "grid/features/GXCommand.h"

class CGXStylesMap;

// Puts back a copy of the styles map as it was.
// Made by the command factory; the undo or redo list owns it.
class CGXChangeStylesMapCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXChangeStylesMapCmd)
public:
    CGXChangeStylesMapCmd(const CGXStylesMap& stylesMap);
    ~CGXChangeStylesMapCmd() override;
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;

    CGXStylesMap* m_pStylesMap;
};
