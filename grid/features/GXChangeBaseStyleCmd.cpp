#include "grid/features/GXChangeBaseStyleCmd.h"

#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXStyle.h"

IMPLEMENT_DYNAMIC(CGXChangeBaseStyleCmd, CGXCommand)

CGXChangeBaseStyleCmd::CGXChangeBaseStyleCmd(const CGXStyle& style, LPCTSTR pszName, WORD wStyleId)
    : m_pStyle(style.Clone()), m_sName(pszName), m_wStyleId(wStyleId)
{
}

CGXChangeBaseStyleCmd::~CGXChangeBaseStyleCmd()
{
    delete m_pStyle;
}

BOOL CGXChangeBaseStyleCmd::Execute(CGXGridCore* pGrid, int ctCmd)
{
    return pGrid->ChangeBaseStyle(m_wStyleId, *m_pStyle, CGXStyle::mergeCopy, 2, ctCmd);
}

// Deliberate: the base style's own name, not a library text, so the menu says which style.
CString CGXChangeBaseStyleCmd::GetName()
{
    return m_sName;
}
