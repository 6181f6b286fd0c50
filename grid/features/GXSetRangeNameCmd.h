#pragma once

#include "grid/engine/GXRange.h"
#include "grid/features/GXCommand.h"

// Restores a range name: sets it to its old range, or (m_bSet FALSE) deletes a name that a
// change added.
// Made by the command factory; the undo or redo list owns it.
class CGXSetRangeNameCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXSetRangeNameCmd)
public:
    CGXSetRangeNameCmd(LPCTSTR pszName, BOOL bSet, const CGXRange& range);
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;

    CString m_sName;
    BOOL m_bSet;
    CGXRange m_range;
};
