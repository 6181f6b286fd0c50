#pragma once

#include "grid/features/GXCommand.h"

class CGXStyle;

// Puts back a copy of a base style as it was; named after the base style.
// Made by the command factory; the undo or redo list owns it.
class CGXChangeBaseStyleCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXChangeBaseStyleCmd)
public:
    CGXChangeBaseStyleCmd(const CGXStyle& style, LPCTSTR pszName, WORD wStyleId);
    ~CGXChangeBaseStyleCmd() override;
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;

    CGXStyle* m_pStyle;
    CString m_sName;
    WORD m_wStyleId;
};
