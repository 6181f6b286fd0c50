/*
 * Executing the command gives the stored height to the grid as its default, with an immediate
 * update, and returns what the grid answers.
 */
#include "grid/features/GXSetDefaultRowHeightCmd.h"

#include "grid/engine/GXGridCore.h"

IMPLEMENT_DYNAMIC(CGXSetDefaultRowHeightCmd, CGXCommand)

CGXSetDefaultRowHeightCmd::CGXSetDefaultRowHeightCmd(int nHeight) : m_nHeight(nHeight) {}

BOOL CGXSetDefaultRowHeightCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    return pGrid->SetDefaultRowHeight(m_nHeight, kGXUpdateNow, ctCmd);
}

CString CGXSetDefaultRowHeightCmd::GetName()
{
    static const CString name = LoadName(20160);
    return name;
}
