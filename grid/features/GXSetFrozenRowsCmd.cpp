/*
 * Executing the command sets both stored counts in a single grid call, so frozen and header rows
 * change together, and returns the grid's result.
 */
#include "grid/features/GXSetFrozenRowsCmd.h"

#include "grid/engine/GXGridCore.h"

IMPLEMENT_DYNAMIC(CGXSetFrozenRowsCmd, CGXCommand)

CGXSetFrozenRowsCmd::CGXSetFrozenRowsCmd(ROWCOL nFrozenRows, ROWCOL nHeaderRows)
    : m_nFrozenRows(nFrozenRows), m_nHeaderRows(nHeaderRows)
{
}

BOOL CGXSetFrozenRowsCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    return pGrid->SetFrozenRows(m_nFrozenRows, m_nHeaderRows, kGXUpdateNow, ctCmd);
}

CString CGXSetFrozenRowsCmd::GetName()
{
    static const CString name = LoadName(20169);
    return name;
}
