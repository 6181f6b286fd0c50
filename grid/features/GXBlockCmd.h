#pragma once

#include "grid/features/GXCommand.h"
#include "platform/core/ObList.h"

// A group of commands undone and redone as one step: a transaction, or the opposite commands
// gathered while such a group executes. Owns its commands, newest at the head. Made by the
// command factory and by its own execution.
class CGXBlockCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXBlockCmd)
public:
    // "Block" when pszName is NULL.
    explicit CGXBlockCmd(LPCTSTR pszName = nullptr);
    ~CGXBlockCmd() override;
    // An undo or redo that succeeds leaves the block without the one-cell stores it could
    // delete as they ran; the block is spent then, and Undo and Redo delete it. One that fails,
    // or whose command throws, puts the grid back and leaves the block whole.
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;
    void GiveStylesBack(CGXGridCore* pGrid) override;

    CObList m_CmdList;
    CString m_sName;
};
