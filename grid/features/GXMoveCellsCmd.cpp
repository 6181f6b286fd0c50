#include "grid/features/GXMoveCellsCmd.h"

#include "grid/engine/GXGridCore.h"

IMPLEMENT_DYNAMIC(CGXMoveCellsCmd, CGXCommand)

CGXMoveCellsCmd::CGXMoveCellsCmd(const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol,
                                 CObject* pUndoInfo)
    : m_range(range), m_nDestRow(nDestRow), m_nDestCol(nDestCol), m_pUndoInfo(pUndoInfo)
{
}

CGXMoveCellsCmd::~CGXMoveCellsCmd()
{
    delete m_pUndoInfo;
}

BOOL CGXMoveCellsCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    const CGXRange block(m_nDestRow, m_nDestCol, m_nDestRow + (m_range.bottom - m_range.top),
                         m_nDestCol + (m_range.right - m_range.left));
    // The move back takes the record over, so this command must not delete it too. A move
    // that fails and leaves the record where it was did not use it: the command, which then
    // stays in its list, keeps it (without the move feature it would be lost otherwise).
    CObject* undoInfo = m_pUndoInfo;
    m_pUndoInfo = nullptr;
    const BOOL moved =
        pGrid->MoveCells(block, m_range.top, m_range.left, undoInfo, kGXUpdateNow, ctCmd);
    if (!moved)
        m_pUndoInfo = undoInfo;
    return moved;
}

CString CGXMoveCellsCmd::GetName()
{
    static const CString name = LoadName(20179);
    return name;
}
