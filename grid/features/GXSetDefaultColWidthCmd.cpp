/*
 * Executing the command gives the stored width to the grid as its default, with an immediate
 * update, and returns the grid's result.
 */
#include "grid/features/GXSetDefaultColWidthCmd.h"

#include "grid/engine/GXGridCore.h"

IMPLEMENT_DYNAMIC(CGXSetDefaultColWidthCmd, CGXCommand)

CGXSetDefaultColWidthCmd::CGXSetDefaultColWidthCmd(int nWidth) : m_nWidth(nWidth) {}

BOOL CGXSetDefaultColWidthCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    return pGrid->SetDefaultColWidth(m_nWidth, kGXUpdateNow, ctCmd);
}

CString CGXSetDefaultColWidthCmd::GetName()
{
    static const CString name = LoadName(20161);
    return name;
}
