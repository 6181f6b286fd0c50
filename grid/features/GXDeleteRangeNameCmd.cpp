/*
 * Gives a range its name back by handing the grid the name, range and undo record stored at
 * construction.
 */
#include "grid/features/GXDeleteRangeNameCmd.h"

#include "grid/engine/GXGridCore.h"

IMPLEMENT_DYNAMIC(CGXDeleteRangeNameCmd, CGXCommand)

CGXDeleteRangeNameCmd::CGXDeleteRangeNameCmd(LPCTSTR pszName, const CGXRange& range,
                                             CObject* pUndoInfo)
    : m_sName(pszName), m_range(range), m_pUndoInfo(pUndoInfo)
{
}

CGXDeleteRangeNameCmd::~CGXDeleteRangeNameCmd()
{
    delete m_pUndoInfo;
}

BOOL CGXDeleteRangeNameCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    return pGrid->SetRangeName(m_sName, m_range, m_pUndoInfo, 2, ctCmd);
}

CString CGXDeleteRangeNameCmd::GetName()
{
    // The static text is loaded on the first call and reused by later ones.
    static const CString name = LoadName(20189);
    return name;
}
