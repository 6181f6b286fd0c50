/*
 * Sizes the calendar to its content, places it next to an anchor rectangle and gives it the focus.
 * Create turns the needed client size into a window size, then flips sides where the monitor's
 * work area would be overrun. Losing the activation while visible ends the pop-up with a pick or a
 * cancel.
 */
#include "grid/widgets/GXBPopupCalendar.h"

#include "platform/ui/framework/DC.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

IMPLEMENT_DYNAMIC(CGXBPopupCalendar, CGXBCalendar)

BEGIN_MESSAGE_MAP(CGXBPopupCalendar, CGXBCalendar)
    ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CGXBPopupCalendar::CGXBPopupCalendar()
{
    m_dwFlags = kDefaultFlags | kPickOnClick;
    m_dwPanelStyle = 0x83;
    m_dwOtherMonthStyle = 0x181;
}

CGXBPopupCalendar::~CGXBPopupCalendar()
{
    // The window goes while this class is still whole, before the base destructors run.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

UINT CGXBPopupCalendar::GetClassStyle()
{
    return CS_DBLCLKS | CS_SAVEBITS;
}

int CGXBPopupCalendar::SetDeactivateAction(int nAction)
{
    const int previous = m_bDeactivatePicks ? kDeactivatePicks : kDeactivateCancels;
    m_bDeactivatePicks = nAction == kDeactivatePicks ? TRUE : FALSE;
    return previous;
}

BOOL CGXBPopupCalendar::Create(DWORD dwStyle, const RECT& rcAnchor, CWnd* pOwner,
                               UINT /*nIgnored*/)
{
    m_dwFlags |= kSizeToContent;
    CRect rc(0, 0, 0, 0);
    {
        CClientDC dc(pOwner);
        const CSize needed = CalcNeededSize(&dc);
        rc = CRect(0, 0, needed.cx, needed.cy);
    }
    const DWORD style = dwStyle | WS_POPUP;
    ::AdjustWindowRectEx(&rc, style, FALSE, 0);
    // Adding the borders can move the origin below zero; only the size counts from here on.
    rc.OffsetRect(-rc.left, -rc.top);
    const int w = rc.Width();
    const int h = rc.Height();

    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    const HMONITOR monitor =
        ::MonitorFromPoint(CPoint(rcAnchor.left, rcAnchor.top), MONITOR_DEFAULTTONEAREST);
    // Without monitor data the work area is all zeros, so the flips below are skipped.
    const bool known = ::GetMonitorInfo(monitor, &mi) != FALSE;
    const CRect work = mi.rcWork;
    int left = 0;
    int top = rcAnchor.bottom;
    if (dwStyle & kDropDown) {
        left = rcAnchor.left;
        // With a work area ending at 1920, an anchor from 1800 to 1900 and a width of 200, the
        // window starts at 1700, right-aligned with the anchor.
        if (known && left + w >= work.right)
            left = rcAnchor.right - w;
    } else {
        left = rcAnchor.right;
        if (known && left + w >= work.right)
            left = rcAnchor.left - w;
    }
    if (known && top + h >= work.bottom)
        top = rcAnchor.top - h;

    CRect placed(left, top, left + w, top + h);
    if (!CGXBCalendar::Create(style, placed, pOwner, 0, nullptr))
        return FALSE;
    SetFocus();
    return TRUE;
}

void CGXBPopupCalendar::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CGXBCalendar::OnActivate(nState, pWndOther, bMinimized);
    // Once a pick or a cancel has hidden the window, the activation it gives away is no
    // second end.
    if (nState != WA_INACTIVE || !IsWindowVisible())
        return;
    // Without a focus box there is no day to pick, so the end is a cancel.
    if (m_bDeactivatePicks && m_pFocusBox != nullptr)
        OnPick(0, 0);
    else
        OnCancel(0, 0);
}
