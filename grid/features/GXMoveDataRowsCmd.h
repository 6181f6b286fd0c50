#pragma once

#include "grid/engine/GXRange.h"
#include "grid/features/GXCommand.h"

class CDWordArray;

// Puts the data rows of a range back in their order before a sort: the order array
// says which row goes where.
// Made by the command factory; the undo or redo list owns it.
class CGXMoveDataRowsCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXMoveDataRowsCmd)
public:
    CGXMoveDataRowsCmd(CDWordArray* awRowIndex, const CGXRange& range);
    ~CGXMoveDataRowsCmd() override;
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;

    CDWordArray* m_pawRowIndex;
    CGXRange m_range;
};
