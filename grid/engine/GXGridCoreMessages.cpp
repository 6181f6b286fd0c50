// The core's side of the host windows' messages (the view and window hosts ask these first).

#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAppData.h"
#include "platform/ui/framework/ScrollBar.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WinUserConstants.h"

namespace {

// The ids of the scroll bars a registered grid parent (the tab window) lends its sheets.
constexpr int kParentVertBarId = 59920;
constexpr int kParentHorzBarId = 59904;

} // namespace

CScrollBar* CGXGridCore::GetScrollBarCtrl(int nBar) const
{
    if (m_pGridWnd == nullptr || m_pGridWnd->GetSafeHwnd() == nullptr)
        return nullptr;
    const DWORD ownBar = nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    if (m_pGridWnd->GetStyle() & ownBar)
        return nullptr;
    CWnd* parent = m_pAppData->FindRegisteredParent(m_pGridWnd);
    if (parent == nullptr)
        return nullptr;
    CWnd* bar = parent->GetDlgItem(nBar == SB_VERT ? kParentVertBarId : kParentHorzBarId);
    return DYNAMIC_DOWNCAST(CScrollBar, bar);
}

// TODO(grid engine issue, part 3): cancel mode, the current cell's control and the listeners;
// until then activation only records the state.
BOOL CGXGridCore::OnActivateGrid(BOOL bActivate)
{
    m_bActiveFrame = bActivate;
    return TRUE;
}

// TODO(grid engine issue, part 3): the messages below. Each declines, so the host's default
// handling runs as for a grid that does nothing with them.
BOOL CGXGridCore::OnGridSize(UINT, int, int) { return FALSE; }
BOOL CGXGridCore::OnGridShowWindow(BOOL, UINT) { return TRUE; }
HBRUSH CGXGridCore::OnGridCtlColor(CDC*, CWnd*, UINT) { return nullptr; }
int CGXGridCore::OnGridDestroy() { return 0; }
BOOL CGXGridCore::OnGridCommand(WPARAM, LPARAM) { return FALSE; }
void CGXGridCore::OnGridSettingChange(LPCTSTR) {}
void CGXGridCore::OnGridSysColorChange() {}
void CGXGridCore::OnGridKillFocus(CWnd*) {}
void CGXGridCore::OnGridSetFocus(CWnd*) {}
BOOL CGXGridCore::OnGridPreTranslateMessage(MSG*) { return FALSE; }
BOOL CGXGridCore::OnTabWndCanActivate() { return TRUE; }
void CGXGridCore::OnTabWndActivate(BOOL) {}
BOOL CGXGridCore::OnTabWndCanDeactivate(BOOL) { return TRUE; }
void CGXGridCore::OnTabWndNotify(WPARAM, LPARAM) {}
