#pragma once

#include "grid/engine/GXRange.h"
#include "grid/features/GXCommand.h"

// Puts a deleted range name back, with the data store's record of it.
// Made by the command factory; the undo or redo list owns it.
class CGXDeleteRangeNameCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXDeleteRangeNameCmd)
public:
    CGXDeleteRangeNameCmd(LPCTSTR pszName, const CGXRange& range, CObject* pUndoInfo);
    ~CGXDeleteRangeNameCmd() override;
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;

    CString m_sName;
    CGXRange m_range;
    CObject* m_pUndoInfo;
};
