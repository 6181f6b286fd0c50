/*
 * Executing the command passes the stored column range and its array of widths to the grid in one
 * call. The command owns the array, which must come from new[], and frees it when destroyed.
 */
#include "grid/features/GXSetColWidthCmd.h"

#include "grid/engine/GXGridCore.h"

IMPLEMENT_DYNAMIC(CGXSetColWidthCmd, CGXCommand)

CGXSetColWidthCmd::CGXSetColWidthCmd(ROWCOL nFromCol, ROWCOL nToCol, int* anWidths)
    : m_nFromCol(nFromCol), m_nToCol(nToCol), m_anWidths(anWidths)
{
}

CGXSetColWidthCmd::~CGXSetColWidthCmd()
{
    delete[] m_anWidths;
}

BOOL CGXSetColWidthCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    return pGrid->SetColWidth(m_nFromCol, m_nToCol, 0, m_anWidths, kGXUpdateNow, ctCmd);
}

CString CGXSetColWidthCmd::GetName()
{
    static const CString name = LoadName(20159);
    return name;
}
