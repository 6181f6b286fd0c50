/*
 * Executing the command asks the grid to remove the stored column range with an immediate update,
 * handing ctCmd on and returning the grid's result.
 */
#include "grid/features/GXRemoveColsCmd.h"

#include "grid/engine/GXGridCore.h"

IMPLEMENT_DYNAMIC(CGXRemoveColsCmd, CGXCommand)

CGXRemoveColsCmd::CGXRemoveColsCmd(ROWCOL nFromCol, ROWCOL nToCol)
    : m_nFromCol(nFromCol), m_nToCol(nToCol)
{
}

BOOL CGXRemoveColsCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    return pGrid->RemoveCols(m_nFromCol, m_nToCol, kGXUpdateNow, ctCmd);
}

CString CGXRemoveColsCmd::GetName()
{
    static const CString name = LoadName(20165);
    return name;
}
