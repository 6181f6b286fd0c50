#pragma once

#include "grid/features/GXCommand.h"

class CGXProperties;

// Puts back a copy of the properties as they were.
// Made by the command factory; the undo or redo list owns it.
class CGXChangePropertiesCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXChangePropertiesCmd)
public:
    CGXChangePropertiesCmd(const CGXProperties& properties);
    ~CGXChangePropertiesCmd() override;
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;

    CGXProperties* m_pProperties;
};
