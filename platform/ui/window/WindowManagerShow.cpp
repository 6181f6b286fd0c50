#include "platform/ui/window/WindowManagerQt.h"

#include "platform/ui/window/Environment.h"
#include "platform/ui/window/WindowManagerPrivate.h"

#include <algorithm>

// Show state: visible or hidden, enabled or disabled, minimised, maximised or normal, and the
// placement that keeps the normal rectangle.

namespace UiState {

void FollowWindowState(HWND hwnd, bool minimized, bool maximized)
{
    using namespace UiWindowManager;
    CWindowRecord* rec = Find(hwnd);
    maximized = maximized && !minimized;
    if (rec == nullptr || (rec->minimized == minimized && rec->maximized == maximized))
        return;
    // Leaving the normal state remembers the rectangle that restoring brings back.
    if (!rec->minimized && !rec->maximized)
        rec->normalRect = rec->rect;
    if (minimized != rec->minimized)
        rec->restoreMaximized = minimized && rec->maximized;
    rec->minimized = minimized;
    rec->maximized = maximized;
    // The window hears of its new state at once; a new size follows with its own WM_SIZE.
    SendMessage(hwnd, WM_SIZE, SizeType(*rec), MAKELPARAM(rec->client.Width(),
                                                           rec->client.Height()));
}

} // namespace UiState

BOOL IsWindowVisible(HWND hWnd)
{
    CWindowRecord* rec = UiState::Find(hWnd);
    while (rec != nullptr) {
        if (!(rec->style & WS_VISIBLE))
            return FALSE;
        if (rec->parent == nullptr)
            return TRUE;
        rec = UiState::Find(rec->parent);
    }
    return FALSE;
}

BOOL IsWindowEnabled(HWND hWnd)
{
    CWindowRecord* rec = UiState::Find(hWnd);
    return rec != nullptr && !(rec->style & WS_DISABLED);
}

BOOL IsIconic(HWND hWnd)
{
    CWindowRecord* rec = UiState::Find(hWnd);
    return rec != nullptr && rec->minimized;
}

BOOL IsZoomed(HWND hWnd)
{
    CWindowRecord* rec = UiState::Find(hWnd);
    return rec != nullptr && rec->maximized;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    using namespace UiWindowManager;
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr)
        return FALSE;
    const BOOL wasDisabled = (rec->style & WS_DISABLED) ? TRUE : FALSE;
    if ((bEnable != FALSE) == !wasDisabled)
        return wasDisabled;
    if (!bEnable) {
        SendMessage(hWnd, WM_CANCELMODE, 0, 0);
        rec = UiState::Find(hWnd);
        if (rec == nullptr)
            return wasDisabled;
        if (GetFocus() == hWnd || IsChild(hWnd, GetFocus()))
            SetFocus(nullptr);
        rec->style |= WS_DISABLED;
    } else {
        rec->style &= ~WS_DISABLED;
    }
    if (rec->widget != nullptr)
        rec->widget->setEnabled(bEnable != FALSE);
    SendMessage(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return wasDisabled;
}

namespace UiWindowManager {
namespace {

// ShowWindow for a top-level window under a window manager: the state is asked of the desktop
// through Qt, and the window manager sizes the window. The record takes the state now and the
// rectangle as the window manager's resize arrives (the native widget's resize and move).
BOOL AskWindowManager(HWND hWnd, bool minimized, bool maximized, bool activate, BOOL wasVisible)
{
    if (!wasVisible)
        SendMessage(hWnd, WM_SHOWWINDOW, TRUE, 0);
    CWindowRecord* rec = UiState::Find(hWnd);
    if (rec == nullptr || rec->widget == nullptr)
        return wasVisible;
    const bool wasNormal = !rec->minimized && !rec->maximized;
    Qt::WindowStates states = Qt::WindowNoState;
    if (maximized || (minimized && rec->maximized))
        states |= Qt::WindowMaximized;    // minimised from maximised: the desktop restores it so
    if (minimized)
        states |= Qt::WindowMinimized;
    const QPointer<CNativeWidget> widget = rec->widget;
    widget->m_applyingState = true;
    widget->setWindowState(states);
    if (widget != nullptr)
        widget->m_applyingState = false;
    UiState::FollowWindowState(hWnd, minimized, maximized);
    rec = UiState::Find(hWnd);
    if (rec == nullptr)
        return wasVisible;
    const UINT flags = SWP_NOZORDER | (activate ? 0u : SWP_NOACTIVATE);
    if (!minimized && !maximized && !wasNormal) {
        // Restored by the program: back to the normal rectangle, as the design's platform does,
        // rather than where the window manager last had the window.
        const CRect normal = rec->normalRect;
        SetWindowPos(hWnd, nullptr, normal.left, normal.top, normal.Width(), normal.Height(),
                     flags | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        if (!IsWindow(hWnd))
            return wasVisible;
    }
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, flags | SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    return wasVisible;
}

} // namespace
} // namespace UiWindowManager

BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    using namespace UiWindowManager;
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr)
        return FALSE;
    const BOOL wasVisible = (rec->style & WS_VISIBLE) ? TRUE : FALSE;
    const bool child = rec->parent != nullptr;
    if (nCmdShow == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        SendMessage(hWnd, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return wasVisible;
    }
    const bool activate = !child && nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE &&
                          nCmdShow != SW_SHOWMINNOACTIVE && nCmdShow != SW_MINIMIZE;
    const bool wasMinimized = rec->minimized;
    const bool wasMaximized = rec->maximized;
    // SW_SHOW, SW_SHOWNA and SW_SHOWNOACTIVATE keep the state; the others choose one.
    bool minimized = wasMinimized;
    bool maximized = wasMaximized;
    switch (nCmdShow) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        minimized = true;
        maximized = false;
        break;
    case SW_SHOWMAXIMIZED:
        minimized = false;
        maximized = true;
        break;
    case SW_SHOW:
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        break;
    default:    // SW_SHOWNORMAL, SW_RESTORE, SW_SHOWDEFAULT
        // A top-level window minimised from maximised is restored to maximised, as the
        // desktop's own restore does; before, a later start brought such a window back at its
        // normal size.
        maximized = nCmdShow == SW_RESTORE && !child && wasMinimized && rec->restoreMaximized;
        minimized = false;
        break;
    }
    // Under a window manager a top-level window's state is the desktop's to grant. Without one
    // (and for children: an MDI child maximised in its client) the state is emulated here.
    if (!child && (minimized != wasMinimized || maximized != wasMaximized) &&
        rec->widget != nullptr && AfxHasWindowManager())
        return AskWindowManager(hWnd, minimized, maximized, activate, wasVisible);
    if (minimized != wasMinimized)
        rec->restoreMaximized = minimized && wasMaximized;
    rec->minimized = minimized;
    rec->maximized = maximized;
    // Leaving the normal state remembers the rectangle that restoring brings back.
    const bool wasNormal = !wasMinimized && !wasMaximized;
    const bool isNormal = !rec->minimized && !rec->maximized;
    if (wasNormal && !isNormal)
        rec->normalRect = rec->rect;
    if (!wasVisible)
        SendMessage(hWnd, WM_SHOWWINDOW, TRUE, 0);
    if (!IsWindow(hWnd))
        return wasVisible;
    UINT flags = SWP_SHOWWINDOW | SWP_NOZORDER | (activate ? 0u : SWP_NOACTIVATE);
    if (rec->maximized && !wasMaximized) {
        // A top-level window covers the work area, a child its parent's client area.
        CRect area;
        if (child) {
            if (CWindowRecord* parentRec = UiState::Find(rec->parent))
                area = CRect(0, 0, parentRec->client.Width(), parentRec->client.Height());
        } else {
            RECT work{};
            SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
            area = work;
        }
        // The window may place itself otherwise: an MDI child puts its frame outside the
        // client so that only its client area shows.
        MINMAXINFO mmi{};
        mmi.ptMaxPosition = POINT{area.left, area.top};
        mmi.ptMaxSize = POINT{area.Width(), area.Height()};
        SendMessage(hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        if (!IsWindow(hWnd))
            return wasVisible;
        SetWindowPos(hWnd, nullptr, mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxSize.x,
                     mmi.ptMaxSize.y, flags | SWP_FRAMECHANGED);
    } else if (isNormal && !wasNormal) {
        const CRect normal = rec->normalRect;
        SetWindowPos(hWnd, nullptr, normal.left, normal.top, normal.Width(), normal.Height(),
                     flags | SWP_FRAMECHANGED);
    } else if (wasMaximized != rec->maximized || wasMinimized != rec->minimized) {
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
        // The size stays, but the window still hears of its new state.
        if (CWindowRecord* now = UiState::Find(hWnd))
            SendMessage(hWnd, WM_SIZE, SizeType(*now),
                        MAKELPARAM(now->client.Width(), now->client.Height()));
    } else {
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE);
    }
    return wasVisible;
}

namespace UiWindowManager {
namespace {

// The frame a window manager draws around a top-level window, outside its rectangle: as Qt
// reports it once the window was framed, before that as large as the design's own caption and
// sizing border.
RECT FrameExtent(const CWindowRecord& rec)
{
    if (rec.widget != nullptr) {
        const QRect inner = rec.widget->geometry();
        const QRect outer = rec.widget->frameGeometry();
        if (outer != inner)
            return RECT{inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom()};
    }
    const int border = GetSystemMetrics(SM_CXFRAME);
    return RECT{border, border + GetSystemMetrics(SM_CYCAPTION), border, border};
}

// A top-level window's normal rectangle inside the work area of the screen nearest to it,
// made smaller where it is larger, so that its title bar and edges can be reached.
CRect KeptOnWorkArea(const CWindowRecord& rec, const CRect& wanted)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    const RECT at = wanted;
    if (!GetMonitorInfo(MonitorFromRect(&at, MONITOR_DEFAULTTONEAREST), &info))
        return wanted;
    CRect work(info.rcWork);
    if ((rec.style & WS_CAPTION) == WS_CAPTION && AfxHasWindowManager()) {
        const RECT frame = FrameExtent(rec);
        work.DeflateRect(&frame);
    }
    const int width = std::clamp(wanted.Width(), 0, std::max(work.Width(), 0));
    const int height = std::clamp(wanted.Height(), 0, std::max(work.Height(), 0));
    const int left = std::clamp(wanted.left, work.left, std::max(work.right - width, work.left));
    const int top = std::clamp(wanted.top, work.top, std::max(work.bottom - height, work.top));
    return CRect(left, top, left + width, top + height);
}

} // namespace
} // namespace UiWindowManager

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl)
{
    using namespace UiWindowManager;
    CWindowRecord* rec = Check(hWnd);
    if (rec == nullptr || lpwndpl == nullptr)
        return FALSE;
    lpwndpl->length = sizeof(WINDOWPLACEMENT);
    lpwndpl->flags = 0;
    lpwndpl->showCmd = rec->minimized   ? SW_SHOWMINIMIZED
                       : rec->maximized ? SW_SHOWMAXIMIZED
                                        : SW_SHOWNORMAL;
    lpwndpl->ptMinPosition = POINT{-1, -1};
    lpwndpl->ptMaxPosition = POINT{-1, -1};
    lpwndpl->rcNormalPosition = rec->minimized || rec->maximized ? rec->normalRect : rec->rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl)
{
    using namespace UiWindowManager;
    CWindowRecord* rec = Check(hWnd);
    if (lpwndpl == nullptr || rec == nullptr)
        return FALSE;
    // A placement kept from another screen or desktop may lie partly off this one.
    const CRect r = rec->parent == nullptr ? KeptOnWorkArea(*rec, lpwndpl->rcNormalPosition)
                                           : CRect(lpwndpl->rcNormalPosition);
    if (rec->minimized || rec->maximized) {
        // Only remembered: the window moves there when it is restored.
        rec->normalRect = r;
    } else {
        SetWindowPos(hWnd, nullptr, r.left, r.top, r.Width(), r.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (IsWindow(hWnd))
        ShowWindow(hWnd, static_cast<int>(lpwndpl->showCmd));
    return TRUE;
}
