/*
 * Keeps a column block and its destination, and hands them to the grid's MoveCols on Execute.
 */
#include "grid/features/GXMoveColsCmd.h"

#include "grid/engine/GXGridCore.h"

IMPLEMENT_DYNAMIC(CGXMoveColsCmd, CGXCommand)

CGXMoveColsCmd::CGXMoveColsCmd(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol)
    : m_nFromCol(nFromCol), m_nToCol(nToCol), m_nDestCol(nDestCol)
{
}

BOOL CGXMoveColsCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    return pGrid->MoveCols(m_nFromCol, m_nToCol, m_nDestCol, kGXUpdateNow, ctCmd);
}

CString CGXMoveColsCmd::GetName()
{
    // Loaded at the first call and kept for the later ones.
    static const CString name = LoadName(20163);
    return name;
}
