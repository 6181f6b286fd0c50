/*
 * Executing the command sets both stored counts in a single grid call, so frozen and header
 * columns change together, and returns the grid's result.
 */
#include "grid/features/GXSetFrozenColsCmd.h"

#include "grid/engine/GXGridCore.h"

IMPLEMENT_DYNAMIC(CGXSetFrozenColsCmd, CGXCommand)

CGXSetFrozenColsCmd::CGXSetFrozenColsCmd(ROWCOL nFrozenCols, ROWCOL nHeaderCols)
    : m_nFrozenCols(nFrozenCols), m_nHeaderCols(nHeaderCols)
{
}

BOOL CGXSetFrozenColsCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    return pGrid->SetFrozenCols(m_nFrozenCols, m_nHeaderCols, kGXUpdateNow, ctCmd);
}

CString CGXSetFrozenColsCmd::GetName()
{
    static const CString name = LoadName(20168);
    return name;
}
