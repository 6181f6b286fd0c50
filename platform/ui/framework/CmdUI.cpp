/*
 * Applies an update handler's verdict to a menu item and runs that handler. DoUpdate routes
 * CN_UPDATE_COMMAND_UI through the target with this object as the argument; the handler calls the
 * setters back on it, and m_bEnableChanged then tells DoUpdate whether the enabled state was
 * decided.
 */
#include "platform/ui/framework/CmdUI.h"

#include "platform/ui/framework/CmdTarget.h"
#include "platform/ui/framework/Menu.h"

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu != nullptr) {
        if (m_pSubMenu != nullptr)
            return;    // a popup's own item follows its contents, not a handler
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu != nullptr && m_pSubMenu == nullptr)
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
}

void CCmdUI::SetRadio(BOOL bOn)
{
    SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCSTR lpszText)
{
    if (m_pMenu == nullptr || m_pSubMenu != nullptr || lpszText == nullptr)
        return;
    // ModifyMenu replaces the item's flags, so its grey, disabled and checked bits are read first
    // and passed back in.
    const UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)),
                        m_nID, lpszText);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (m_nID == 0 || pTarget == nullptr)
        return TRUE;
    m_bEnableChanged = FALSE;
    const BOOL handled = pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
    if (!handled && bDisableIfNoHndler && !m_bEnableChanged) {
        // An item whose command nobody handles is shown disabled.
        AFX_CMDHANDLERINFO info{nullptr, nullptr};
        // Passing info makes OnCmdMsg look for a command handler without calling it: found enables
        // the item, not found greys it.
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return handled;
}
