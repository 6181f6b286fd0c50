#pragma once

#include "grid/engine/GXRange.h"
#include "grid/features/GXCommand.h"

// Moves cells back: the cells of m_range now lie at (m_nDestRow, m_nDestCol). Holds the move's
// undo record until the move back takes it.
// Made by the command factory; the undo or redo list owns it.
class CGXMoveCellsCmd : public CGXCommand
{
    DECLARE_DYNAMIC(CGXMoveCellsCmd)
public:
    CGXMoveCellsCmd(const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol, CObject* pUndoInfo);
    ~CGXMoveCellsCmd() override;
    BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
    CString GetName() override;

    CGXRange m_range;
    ROWCOL m_nDestRow;
    ROWCOL m_nDestCol;
    CObject* m_pUndoInfo;
};
