/*
 * Keeps a row block and its destination, and hands them to the grid's MoveRows on Execute.
 */
#include "grid/features/GXMoveRowsCmd.h"

#include "grid/engine/GXGridCore.h"

IMPLEMENT_DYNAMIC(CGXMoveRowsCmd, CGXCommand)

CGXMoveRowsCmd::CGXMoveRowsCmd(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow)
    : m_nFromRow(nFromRow), m_nToRow(nToRow), m_nDestRow(nDestRow)
{
}

BOOL CGXMoveRowsCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    return pGrid->MoveRows(m_nFromRow, m_nToRow, m_nDestRow, kGXUpdateNow, ctCmd);
}

CString CGXMoveRowsCmd::GetName()
{
    // Loaded at the first call and kept for the later ones.
    static const CString name = LoadName(20162);
    return name;
}
