/*
 * Depending on m_bSet, executing the command either sets the stored name to the stored range or
 * deletes the name; a deletion leaves the range unused.
 */
#include "grid/features/GXSetRangeNameCmd.h"

#include "grid/engine/GXGridCore.h"

IMPLEMENT_DYNAMIC(CGXSetRangeNameCmd, CGXCommand)

CGXSetRangeNameCmd::CGXSetRangeNameCmd(LPCTSTR pszName, BOOL bSet, const CGXRange& range)
    : m_sName(pszName), m_bSet(bSet), m_range(range)
{
}

BOOL CGXSetRangeNameCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    if (m_bSet)
        return pGrid->SetRangeName(m_sName, m_range, nullptr, 2, ctCmd);
    return pGrid->DeleteRangeName(m_sName, nullptr, ctCmd);
}

CString CGXSetRangeNameCmd::GetName()
{
    static const CString name = LoadName(20188);
    return name;
}
