/*
 * Drives a scroll-bar window through the Win32 scroll functions, passing SB_CTL so that they act
 * on the control itself and not on the bars at a window's edge. Position, range and page are held
 * by the window, not by the object. A separate lookup gives message handlers an object for a bare
 * handle, reusing one wrapper while that window lives.
 */
#include "platform/ui/framework/ScrollBar.h"

#include <algorithm>
#include <map>
#include <memory>

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    RegisterScrollBarClass();
    return CWnd::Create(SCROLLBAR_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

int CScrollBar::GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw)
{
    return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw);
}
void CScrollBar::GetScrollRange(int* lpMinPos, int* lpMaxPos) const
{
    ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos);
}
void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw)
{
    ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
}
void CScrollBar::ShowScrollBar(BOOL bShow) { ::ShowScrollBar(m_hWnd, SB_CTL, bShow); }
BOOL CScrollBar::EnableScrollBar(UINT nArrowFlags)
{
    return ::EnableScrollBar(m_hWnd, SB_CTL, nArrowFlags);
}
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    return ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw) >= 0 ? TRUE : FALSE;
}
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    if (lpScrollInfo == nullptr)
        return FALSE;
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
}
int CScrollBar::GetScrollLimit()
{
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    ::GetScrollInfo(m_hWnd, SB_CTL, &si);
    // The highest position the thumb can reach: range 0 to 99 with page 10 gives 99 - 9 = 90. A
    // page of 0 takes nothing off.
    return si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0);
}

// The handlers' CScrollBar* for a WM_H/VSCROLL: the control's own object when it has one,
// else a wrapper kept for the handle (never a CWnd cast to a class it is not).
CScrollBar* AfxScrollBarFromHandle(HWND hWnd)
{
    if (hWnd == nullptr)
        return nullptr;
    if (auto* bar = dynamic_cast<CScrollBar*>(CWnd::FromHandlePermanent(hWnd)))
        return bar;
    static std::map<HWND, std::unique_ptr<CScrollBar>> wrappers;
    // Drops wrappers whose windows are gone, so the map does not grow without end. A returned
    // wrapper can thus be deleted by a later call once its window is destroyed; handlers should
    // not keep the pointer.
    for (auto it = wrappers.begin(); it != wrappers.end();)
        it = IsWindow(it->first) ? std::next(it) : wrappers.erase(it);
    auto& slot = wrappers[hWnd];
    if (slot == nullptr) {
        slot = std::make_unique<CScrollBar>();
        slot->m_hWnd = hWnd;    // borrowed, not attached
    }
    return slot.get();
}
