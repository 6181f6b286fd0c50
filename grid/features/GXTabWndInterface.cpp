/*
 * Carries a grid's sheet name to and from the tab that shows it, looking the tab window up afresh
 * for each request, so a grid outside a tab window sets nothing and reads an empty name.
 */
#include "grid/features/GXTabWndInterface.h"

#include "grid/features/GXTabWnd.h"

CGXTabWnd* CGXTabWndInterface::FindTabWnd(CWnd* pWnd)
{
    // The walk starts at the parent, so a tab window passed in is not its own answer.
    for (CWnd* parent = pWnd != nullptr ? pWnd->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent()) {
        if (auto* tabWnd = dynamic_cast<CGXTabWnd*>(parent))
            return tabWnd;
    }
    return nullptr;
}

void CGXTabWndInterface::GetOrSetSheetName(CWnd* pWnd, CString& strName, BOOL bSet)
{
    CGXTabWnd* tabWnd = FindTabWnd(pWnd);
    if (bSet) {
        if (tabWnd != nullptr)
            tabWnd->SetTabNameOfWindow(pWnd, strName, FALSE);
        return;
    }
    strName = tabWnd != nullptr ? tabWnd->GetTabNameOfWindow(pWnd) : CString();
}

CString CGXTabWndInterface::GetTabName(CWnd* pWnd, int nTab)
{
    CGXTabWnd* tabWnd = FindTabWnd(pWnd);
    return tabWnd != nullptr ? tabWnd->GetTabName(nTab) : CString();
}

void CGXTabWndInterface::SetSheetName(CWnd* pGridWnd, LPCTSTR pszName, BOOL bNamed)
{
    if (!bNamed)
        return;
    // A null name is passed on as an empty one.
    CString name = pszName != nullptr ? pszName : "";
    GetOrSetSheetName(pGridWnd, name, TRUE);
}

void CGXTabWndInterface::GetSheetName(CString& strName, CWnd* pGridWnd, BOOL /*bActivate*/)
{
    GetOrSetSheetName(pGridWnd, strName, FALSE);
}
