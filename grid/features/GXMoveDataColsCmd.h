#pragma once

#include "grid/engine/GXRange.h"
#include "grid/features/GXCommand.h"

class CDWordArray;

// Puts the data columns of a range back in their order before a sort: the order array
// says which column goes where.
// Made by the command factory; the undo or redo list owns it.
class CGXMoveDataColsCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXMoveDataColsCmd)
public:
    CGXMoveDataColsCmd(CDWordArray* awColIndex, const CGXRange& range);
    ~CGXMoveDataColsCmd() override;
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;

    CDWordArray* m_pawColIndex;
    CGXRange m_range;
};
