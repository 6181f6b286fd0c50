#pragma once

#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/ScrollBar.h"

// A scroll-bar control ("SCROLLBAR" window, SBS_VERT or SBS_HORZ, or a size box). It sends
// WM_HSCROLL/WM_VSCROLL to its parent with itself in lParam and, like the windows' own bars,
// never moves its thumb by itself: the parent answers with SetScrollPos.
class CScrollBar : public CWnd
{
    DECLARE_DYNAMIC(CScrollBar)

public:
    CScrollBar() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetScrollPos() const;
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const;
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void ShowScrollBar(BOOL bShow = TRUE);
    BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH);
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    int GetScrollLimit();

private:
    // Made by its own Create; the plain window's overloads stay out of reach.
    using CWnd::Create;
};
