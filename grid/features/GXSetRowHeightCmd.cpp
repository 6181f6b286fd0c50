/*
 * Executing the command passes the stored row range and its array of heights to the grid in one
 * call. The command owns the array, which must come from new[], and frees it when destroyed.
 */
#include "grid/features/GXSetRowHeightCmd.h"

#include "grid/engine/GXGridCore.h"

IMPLEMENT_DYNAMIC(CGXSetRowHeightCmd, CGXCommand)

CGXSetRowHeightCmd::CGXSetRowHeightCmd(ROWCOL nFromRow, ROWCOL nToRow, int* anHeights)
    : m_nFromRow(nFromRow), m_nToRow(nToRow), m_anHeights(anHeights)
{
}

CGXSetRowHeightCmd::~CGXSetRowHeightCmd()
{
    delete[] m_anHeights;
}

BOOL CGXSetRowHeightCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    return pGrid->SetRowHeight(m_nFromRow, m_nToRow, 0, m_anHeights, kGXUpdateNow, ctCmd);
}

CString CGXSetRowHeightCmd::GetName()
{
    static const CString name = LoadName(20158);
    return name;
}
