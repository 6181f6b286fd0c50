/*
 * Turns wheel messages into zoom steps or scroll-bar messages for the window the plug-in is
 * attached to. OnMouseWheel passes each turn to MouseWheel, which either zooms or picks an axis
 * and adds the turn to a remainder kept between messages. It then calls the virtual SetZoom,
 * VScroll or HScroll, so a derived plug-in can replace the action and keep the arithmetic. The
 * scroll calls find their target through ScrollReceiver and do nothing when there is none.
 */
#include "grid/features/GXMouseWheelPlugin.h"

#include "grid/features/GXMouseScrollLines.h"
#include "platform/ui/framework/ScrollBar.h"
#include "platform/ui/framework/SplitterWnd.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <cstdint>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CGXMouseWheelPlugin, CGXPluginComponent)

BEGIN_MESSAGE_MAP(CGXMouseWheelPlugin, CGXPluginComponent)
    ON_WM_MOUSEWHEEL()
    ON_WM_SETTINGCHANGE()
END_MESSAGE_MAP()

namespace {

// The window that owns the plug-in's handle (the grid window), for its bars and style.
CWnd* OwnerOf(HWND hWnd)
{
    // FromHandlePermanent makes no temporary wrapper: a handle without a lasting CWnd gives null,
    // and the callers handle that.
    return hWnd != nullptr ? CWnd::FromHandlePermanent(hWnd) : nullptr;
}

BOOL HasBar(HWND hWnd, int nBar)
{
    if (CWnd* wnd = OwnerOf(hWnd)) {
        CScrollBar* bar = wnd->GetScrollBarCtrl(nBar);
        if (bar != nullptr && bar->GetSafeHwnd() != nullptr && bar->IsWindowEnabled())
            return TRUE;
    }
    // Reached also when the bar control is disabled; the window's own style bits then decide.
    const DWORD style = static_cast<DWORD>(::GetWindowLong(hWnd, GWL_STYLE));
    return (style & (nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

} // namespace

int CGXMouseWheelPlugin::GetZoom()
{
    return m_hWnd != nullptr ? static_cast<int>(::SendMessage(m_hWnd, kGetZoomMessage, 0, 0))
                             : 0;
}

void CGXMouseWheelPlugin::SetZoom(int nZoom)
{
    if (m_hWnd != nullptr)
        ::SendMessage(m_hWnd, kSetZoomMessage, static_cast<WPARAM>(nZoom), 0);
}

CWnd* CGXMouseWheelPlugin::ScrollReceiver(int nBar, HWND& hWndBar)
{
    hWndBar = nullptr;
    CWnd* wnd = OwnerOf(m_hWnd);
    if (wnd == nullptr)
        return nullptr;
    CScrollBar* bar = wnd->GetScrollBarCtrl(nBar);
    // Without a bar control hWndBar stays null, which in a scroll message means the window's own
    // bar.
    if (bar == nullptr || bar->GetSafeHwnd() == nullptr)
        return wnd;
    hWndBar = bar->GetSafeHwnd();
    CWnd* parent = wnd->GetParent();
    // Panes of a splitter share its bars, so the splitter gets the message together with the bar's
    // handle.
    if (parent != nullptr && parent->IsKindOf(RUNTIME_CLASS(CSplitterWnd)))
        return parent;
    return wnd;
}

void CGXMouseWheelPlugin::VScroll(UINT nSBCode, UINT nCount)
{
    HWND bar = nullptr;
    CWnd* receiver = ScrollReceiver(SB_VERT, bar);
    if (receiver == nullptr)
        return;
    const LPARAM lParam = reinterpret_cast<LPARAM>(bar);
    for (UINT i = 0; i < nCount; ++i)
        receiver->SendMessage(WM_VSCROLL, MAKEWPARAM(nSBCode, 0), lParam);
    receiver->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), lParam);
}

void CGXMouseWheelPlugin::HScroll(UINT nSBCode, UINT nCount)
{
    HWND bar = nullptr;
    CWnd* receiver = ScrollReceiver(SB_HORZ, bar);
    if (receiver == nullptr)
        return;
    const LPARAM lParam = reinterpret_cast<LPARAM>(bar);
    for (UINT i = 0; i < nCount; ++i)
        receiver->SendMessage(WM_HSCROLL, MAKEWPARAM(nSBCode, 0), lParam);
    receiver->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), lParam);
}

BOOL CGXMouseWheelPlugin::OnMouseWheel(UINT nFlags, short zDelta, CPoint)
{
    m_bExitMessage = TRUE;
    MouseWheel(nFlags, zDelta);
    return TRUE;
}

void CGXMouseWheelPlugin::OnSettingChange(UINT, LPCSTR)
{
    GXGetMouseScrollLines(TRUE);
}

void CGXMouseWheelPlugin::MouseWheel(UINT nFlags, short zDelta)
{
    if (nFlags == MK_CONTROL) {
        const int zoom = GetZoom();
        // Zero means that the window gave no zoom, so there is nothing to step from.
        if (zoom == 0)
            return;
        // Turning the wheel away from the user lowers the zoom: 100 becomes 90, and 50 stays.
        if (zDelta > 0 && zoom > 50)
            SetZoom(zoom - 10);
        else if (zDelta < 0 && zoom < 200)
            SetZoom(zoom + 10);
        return;
    }
    if ((nFlags != 0 && nFlags != MK_SHIFT) || zDelta == 0 || m_hWnd == nullptr)
        return;

    const BOOL vertBar = HasBar(m_hWnd, SB_VERT);
    const BOOL horzBar = HasBar(m_hWnd, SB_HORZ);
    const BOOL horizontal = horzBar && ((nFlags & MK_SHIFT) != 0 || !vertBar);
    const int lines = GXGetMouseScrollLines(FALSE);

    // A notch is 120; a touchpad sends the same turn in small pieces, which on their own
    // would each come to no line at all. What is left over waits for the next piece of the
    // same direction (a page counts as one line here).
    const int direction = (horizontal ? 2 : 1) * (zDelta > 0 ? -1 : 1);
    if (direction != m_nWheelDirection) {
        m_nWheelDirection = direction;
        m_nWheelRemainder = 0;
    }
    // 64 bits hold the product even for a huge line setting. With 3 lines a delta of -30 gives 90,
    // no line yet; the next -30 makes 180, which scrolls one line and leaves 60.
    const std::int64_t perNotch = lines == -1 ? 1 : lines;
    const std::int64_t total = m_nWheelRemainder - std::int64_t{zDelta} * perNotch;
    const std::int64_t whole = total / WHEEL_DELTA;
    m_nWheelRemainder = static_cast<int>(total - whole * WHEEL_DELTA);
    const UINT count = static_cast<UINT>(std::llabs(whole));
    if (count == 0)
        return;

    // Pages go one per call, so in this class each is followed by its own SB_ENDSCROLL.
    if (lines == -1) {
        for (UINT i = 0; i < count; ++i) {
            if (horizontal)
                HScroll(zDelta > 0 ? SB_PAGELEFT : SB_PAGERIGHT, 1);
            else
                VScroll(zDelta > 0 ? SB_PAGEUP : SB_PAGEDOWN, 1);
        }
    } else if (horizontal) {
        HScroll(zDelta > 0 ? SB_LINELEFT : SB_LINERIGHT, count);
    } else {
        VScroll(zDelta > 0 ? SB_LINEUP : SB_LINEDOWN, count);
    }
}
