/*
 * Executing the command asks the grid to remove the stored row range with an immediate update,
 * handing ctCmd on and returning the grid's result.
 */
#include "grid/features/GXRemoveRowsCmd.h"

#include "grid/engine/GXGridCore.h"

IMPLEMENT_DYNAMIC(CGXRemoveRowsCmd, CGXCommand)

CGXRemoveRowsCmd::CGXRemoveRowsCmd(ROWCOL nFromRow, ROWCOL nToRow)
    : m_nFromRow(nFromRow), m_nToRow(nToRow)
{
}

BOOL CGXRemoveRowsCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    return pGrid->RemoveRows(m_nFromRow, m_nToRow, kGXUpdateNow, ctCmd);
}

CString CGXRemoveRowsCmd::GetName()
{
    static const CString name = LoadName(20164);
    return name;
}
