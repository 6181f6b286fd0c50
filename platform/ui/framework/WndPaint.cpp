/*
 * Passes painting, scrolling and caret calls to the window system with m_hWnd, turning CRgn and
 * CBitmap objects into handles on the way in and device contexts into CDC objects on the way out.
 * The scroll-bar members look their target up again on each call and store nothing, so a setter
 * and a getter meet at the same bar only while GetScrollBarCtrl gives the same answer.
 */
#include "platform/ui/framework/Wnd.h"

#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Rgn.h"
#include "platform/ui/framework/ScrollBar.h"

#include <algorithm>

// CWnd's painting, scroll-bar and caret members: thin layers over the window system's
// functions, except that the scroll-bar members ask GetScrollBarCtrl first, so a window whose
// bars are sibling controls (a splitter's panes, the grid) drives those instead of its own.

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }

int CWnd::ReleaseDC(CDC* pDC)
{
    // With a null pDC nothing is released and 0 comes back.
    return pDC != nullptr ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0;
}

CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint)
{
    return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint));
}

void CWnd::EndPaint(LPPAINTSTRUCT lpPaint) { ::EndPaint(m_hWnd, lpPaint); }

// A null region is passed on as a null handle, which to the window system means the whole client
// area.
void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase)
{
    ::InvalidateRgn(m_hWnd, pRgn != nullptr ? static_cast<HRGN>(*pRgn) : nullptr, bErase);
}

void CWnd::ValidateRgn(CRgn* pRgn)
{
    ::ValidateRgn(m_hWnd, pRgn != nullptr ? static_cast<HRGN>(*pRgn) : nullptr);
}

int CWnd::GetUpdateRgn(CRgn* pRgn, BOOL bErase)
{
    // Without a region to fill there is nothing to ask for, so the result is ERROR, the region
    // functions' failure code.
    return pRgn != nullptr ? ::GetUpdateRgn(m_hWnd, *pRgn, bErase) : ERROR;
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
    return ::RedrawWindow(m_hWnd, lpRectUpdate,
                          prgnUpdate != nullptr ? static_cast<HRGN>(*prgnUpdate) : nullptr, flags);
}

// Sent as a message rather than kept as a flag here, so the window's own procedure gets to act on
// it.
void CWnd::SetRedraw(BOOL bRedraw) { ::SendMessage(m_hWnd, WM_SETREDRAW, bRedraw, 0); }

void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect)
{
    ::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect);
}

int CWnd::ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip,
                         CRgn* prgnUpdate, LPRECT lpRectUpdate, UINT flags)
{
    return ::ScrollWindowEx(m_hWnd, dx, dy, lpRectScroll, lpRectClip,
                            prgnUpdate != nullptr ? static_cast<HRGN>(*prgnUpdate) : nullptr,
                            lpRectUpdate, flags);
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw)
{
    // The control's own members take no bar argument, so nBar serves only to choose the control.
    if (CScrollBar* bar = GetScrollBarCtrl(nBar))
        return bar->SetScrollPos(nPos, bRedraw);
    return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw);
}

int CWnd::GetScrollPos(int nBar) const
{
    if (CScrollBar* bar = GetScrollBarCtrl(nBar))
        return bar->GetScrollPos();
    return ::GetScrollPos(m_hWnd, nBar);
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    if (CScrollBar* bar = GetScrollBarCtrl(nBar))
        bar->SetScrollRange(nMinPos, nMaxPos, bRedraw);
    else
        ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
}

void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const
{
    if (CScrollBar* bar = GetScrollBarCtrl(nBar))
        bar->GetScrollRange(lpMinPos, lpMaxPos);
    else
        ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
}

void CWnd::ShowScrollBar(UINT nBar, BOOL bShow)
{
    if (CScrollBar* bar = GetScrollBarCtrl(static_cast<int>(nBar)))
        bar->ShowScrollBar(bShow);
    else
        ::ShowScrollBar(m_hWnd, static_cast<int>(nBar), bShow);
}

BOOL CWnd::EnableScrollBar(int nSBFlags, UINT nArrowFlags)
{
    if (nSBFlags == SB_BOTH) {
        // Both calls run before the results are combined; writing them straight into the || would
        // skip the vertical bar whenever the horizontal one succeeded.
        const BOOL horz = EnableScrollBar(SB_HORZ, nArrowFlags);
        const BOOL vert = EnableScrollBar(SB_VERT, nArrowFlags);
        return horz || vert;
    }
    if (CScrollBar* bar = GetScrollBarCtrl(nSBFlags))
        return bar->EnableScrollBar(nArrowFlags);
    return ::EnableScrollBar(m_hWnd, static_cast<UINT>(nSBFlags), nArrowFlags);
}

// A bar that is a control is enabled or disabled; the window's own bar is shown or hidden.
void CWnd::EnableScrollBarCtrl(int nBar, BOOL bEnable)
{
    // Split because the two directions can have different targets, such as a control for one and
    // the window's own bar for the other.
    if (nBar == SB_BOTH) {
        EnableScrollBarCtrl(SB_HORZ, bEnable);
        EnableScrollBarCtrl(SB_VERT, bEnable);
        return;
    }
    if (CScrollBar* bar = GetScrollBarCtrl(nBar))
        bar->EnableWindow(bEnable);
    else
        ::ShowScrollBar(m_hWnd, nBar, bEnable);
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    if (lpScrollInfo == nullptr)
        return FALSE;
    // Set here, so callers need not fill it in; the caller's structure is written to.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    if (CScrollBar* bar = GetScrollBarCtrl(nBar))
        return bar->SetScrollInfo(lpScrollInfo, bRedraw);
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    // The window system's call returns the thumb position, which is dropped: a valid position 0
    // would read as FALSE.
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    if (lpScrollInfo == nullptr)
        return FALSE;
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    // Overwrites any mask the caller put in the structure; nMask alone decides which fields are
    // asked for.
    lpScrollInfo->fMask = nMask;
    if (CScrollBar* bar = GetScrollBarCtrl(nBar))
        return bar->GetScrollInfo(lpScrollInfo, nMask);
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

// The largest position the thumb can take: nMax less one page.
int CWnd::GetScrollLimit(int nBar)
{
    if (CScrollBar* bar = GetScrollBarCtrl(nBar))
        return bar->GetScrollLimit();
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    // A bar whose range cannot be read has limit 0.
    if (!::GetScrollInfo(m_hWnd, nBar, &si))
        return 0;
    // With nMax 99 and a page of 10 the limit is 90. A page of 0 counts like a page of 1 and gives
    // 99, and the cast to int comes before the subtraction because an unsigned 0 less 1 would
    // wrap.
    return si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0);
}

// Width and height are passed as 0 because a bitmap caret takes its size from the bitmap.
void CWnd::CreateCaret(CBitmap* pBitmap)
{
    ::CreateCaret(m_hWnd, pBitmap != nullptr ? static_cast<HBITMAP>(*pBitmap) : nullptr, 0, 0);
}

void CWnd::CreateSolidCaret(int nWidth, int nHeight)
{
    ::CreateCaret(m_hWnd, nullptr, nWidth, nHeight);
}

// Bitmap handle 1 asks the window system for a grey (half-tone) caret.
void CWnd::CreateGrayCaret(int nWidth, int nHeight)
{
    ::CreateCaret(m_hWnd, reinterpret_cast<HBITMAP>(std::uintptr_t{1}), nWidth, nHeight);
}

void CWnd::ShowCaret() { ::ShowCaret(m_hWnd); }
void CWnd::HideCaret() { ::HideCaret(m_hWnd); }
// Static and without a window handle: the thread has one caret, so the position applies to
// whichever window owns it.
void CWnd::SetCaretPos(POINT point) { ::SetCaretPos(point.x, point.y); }

CPoint CWnd::GetCaretPos()
{
    // Starts at the origin because the call's result is not checked; if nothing is written, the
    // caller gets (0, 0) rather than stray values.
    POINT p{0, 0};
    ::GetCaretPos(&p);
    return p;
}
