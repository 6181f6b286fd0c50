/*
 * Gives toolbars, status bars and the like their common behaviour: docking to a frame's edge,
 * updating their items when idle, passing on their children's messages and painting a background
 * with edge lines. CreateBar enters the bar in its frame's list and OnDestroy takes it out again.
 * During layout the parent sends WM_SIZEPARENT to its bars in turn, all sharing one structure:
 * each bar cuts its strip off the free rectangle and leaves the rest to the next. Derived bars
 * override CalcFixedLayout, OnUpdateCmdUI and DoPaint to add their contents.
 */
#include "platform/ui/framework/ControlBar.h"

#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/win32/SysColors.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CControlBar::CControlBar() = default;

CControlBar::~CControlBar()
{
    // The derived parts are already destroyed here, so virtual calls made while the window goes
    // reach this class's versions, not theirs.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CControlBar::PreCreateWindow(CREATESTRUCT& cs)
{
    // A bar created without a class name gets a class with the arrow cursor and no background
    // brush; OnEraseBkgnd fills the background instead.
    if (cs.lpszClass == nullptr)
        cs.lpszClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    cs.style |= static_cast<LONG>(WS_CLIPSIBLINGS);
    return TRUE;
}

BOOL CControlBar::CreateBar(LPCSTR lpszClassName, DWORD dwStyle, CWnd* pParentWnd, UINT nID,
                            LPCSTR lpszWindowName)
{
    if (pParentWnd == nullptr || pParentWnd->m_hWnd == nullptr)
        return FALSE;
    m_dwStyle = dwStyle & CBRS_ALL;
    // One DWORD carries both kinds of style: the CBRS_ bits stay in m_dwStyle, the others go to
    // the window.
    const DWORD windowStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD;
    // The window starts empty, and OnSizeParent gives it its place at the next layout.
    if (!CWnd::Create(lpszClassName, lpszWindowName, windowStyle, CRect(0, 0, 0, 0), pParentWnd,
                      nID))
        return FALSE;
    // The parent may be the frame itself or a window inside one.
    m_pDockSite = dynamic_cast<CFrameWnd*>(pParentWnd);
    if (m_pDockSite == nullptr)
        m_pDockSite = pParentWnd->GetParentFrame();
    if (m_pDockSite != nullptr)
        m_pDockSite->m_listControlBars.AddTail(this);
    return TRUE;
}

void CControlBar::SetBarStyle(DWORD dwStyle)
{
    const DWORD old = m_dwStyle;
    m_dwStyle = dwStyle & CBRS_ALL;
    if (m_hWnd == nullptr)
        return;
    Invalidate();
    // Only a change of side or of edge lines alters the space the bar takes; for other styles the
    // repaint is enough.
    if ((old & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY)) != (m_dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY))) {
        if (CFrameWnd* pFrame = GetParentFrame())
            pFrame->DelayRecalcLayout();
    }
}

void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
    if (m_pDockSite == nullptr)
        m_pDockSite = GetParentFrame();
}

BOOL CControlBar::IsVisible() const
{
    // Tests the bar's own style bit, so a shown bar in a hidden frame still counts as visible and
    // keeps its space.
    return m_hWnd != nullptr && (GetStyle() & WS_VISIBLE) != 0;
}

CFrameWnd* CControlBar::GetDockingFrame() const
{
    return m_pDockSite != nullptr ? m_pDockSite : GetParentFrame();
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    // The CBRS_BORDER_ edges take one line each, then the bar's own margins.
    if (m_dwStyle & CBRS_BORDER_LEFT)
        rect.left += 1;
    if (m_dwStyle & CBRS_BORDER_TOP)
        rect.top += 1;
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        rect.right -= 1;
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        rect.bottom -= 1;
    if (bHorz) {
        rect.left += m_cxLeftBorder;
        rect.top += m_cyTopBorder;
        rect.right -= m_cxRightBorder;
        rect.bottom -= m_cyBottomBorder;
    } else {
        // A vertical bar is the horizontal one turned: its left margin becomes the top one and its
        // top margin the left one.
        rect.left += m_cyTopBorder;
        rect.top += m_cxLeftBorder;
        rect.right -= m_cyBottomBorder;
        rect.bottom -= m_cxRightBorder;
    }
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // Only the borders; the bar kinds add their contents.
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, bHorz);
    // Shrinking an empty rectangle makes its size negative, and the negated size is the space the
    // borders need. Side margins of 6 without edge lines give left 6 and right -6, a width of -12,
    // so cx is 12.
    CSize size(-inside.Width(), -inside.Height());
    // The stretched direction asks for more than a window is expected to have; OnSizeParent cuts
    // it down to the free space.
    if (bStretch) {
        if (bHorz)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

CSize CControlBar::CalcDynamicLayout(int, DWORD nMode)
{
    // Fixed docking only: the dynamic size is the fixed one (LM_STRETCH 1, LM_HORZ 2).
    return CalcFixedLayout((nMode & 0x01u) != 0, (nMode & 0x02u) != 0);
}

// Takes this bar's strip from layout->rect. With 400 by 300 free, a top bar 30 high gets the upper
// 400 by 30 and the next bar finds the free area starting at 30. Hidden bars and bars without a
// side take nothing.
LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    const DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
    if (layout == nullptr || !IsVisible() || align == 0)
        return 0;
    const bool horz = (align & CBRS_ORIENT_HORZ) != 0;
    CRect free(layout->rect);
    CSize size = CalcFixedLayout(layout->bStretch, horz);
    // Never more than is left and never below zero, so the free rectangle cannot turn inside out.
    size.cx = std::max(0, std::min(static_cast<int>(size.cx), free.Width()));
    size.cy = std::max(0, std::min(static_cast<int>(size.cy), free.Height()));
    CRect rect = free;
    if (horz) {
        // Horizontal bars stack, so their heights add up while the widest sets the width; for
        // vertical bars it is the other way round.
        layout->sizeTotal.cy += size.cy;
        layout->sizeTotal.cx = std::max(layout->sizeTotal.cx, size.cx);
        if (align & CBRS_ALIGN_TOP) {
            layout->rect.top += size.cy;
        } else {
            rect.top = free.bottom - size.cy;
            layout->rect.bottom -= size.cy;
        }
    } else {
        layout->sizeTotal.cx += size.cx;
        layout->sizeTotal.cy = std::max(layout->sizeTotal.cy, size.cy);
        if (align & CBRS_ALIGN_LEFT) {
            layout->rect.left += size.cx;
        } else {
            rect.left = free.right - size.cx;
            layout->rect.right -= size.cx;
        }
    }
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    // A query (no deferred move) only measures.
    if (layout->hDWP != nullptr) {
        // DeferWindowPos may return a different handle, so it is stored for the next bar to use.
        layout->hDWP = ::DeferWindowPos(layout->hDWP, m_hWnd, nullptr, rect.left, rect.top,
                                        rect.Width(), rect.Height(),
                                        SWP_NOZORDER | SWP_NOACTIVATE);
        Invalidate();
    }
    return 0;
}

// wParam says whether items without a handler are to be disabled.
LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (!IsVisible())
        return 0;
    // Commands are routed from the bar's owner frame, else from its parent frame.
    auto* pTarget = dynamic_cast<CFrameWnd*>(GetOwner());
    if (pTarget == nullptr)
        pTarget = GetParentFrame();
    if (pTarget != nullptr)
        OnUpdateCmdUI(pTarget, static_cast<BOOL>(wParam));
    return 0;
}

// Messages from child controls are tried on the bar first and then sent to its owner, whose result
// goes back to the control.
LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: {
        // The bar (or the control, by reflection) may handle its children's notifications;
        // the rest go to the owner, as if the controls were the frame's own.
        LRESULT result = 0;
        if (OnWndMsg(message, wParam, lParam, &result))
            return result;
        CWnd* pOwner = GetOwner();
        // A bar that owns itself would send the message to itself without end.
        if (pOwner != nullptr && pOwner != this && pOwner->m_hWnd != nullptr)
            return pOwner->SendMessage(message, wParam, lParam);
        return DefWindowProc(message, wParam, lParam);
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CControlBar::OnDestroy()
{
    // The frame's list holds plain pointers, so the bar must leave it before its window and
    // perhaps the object are gone.
    if (m_pDockSite != nullptr) {
        if (POSITION pos = m_pDockSite->m_listControlBars.Find(this); pos != nullptr)
            m_pDockSite->m_listControlBars.RemoveAt(pos);
    }
    CWnd::OnDestroy();
}

void CControlBar::PostNcDestroy()
{
    // This is the last call for a destroyed window. After the delete no member may be touched.
    if (m_bAutoDelete)
        delete this;
}

BOOL CControlBar::OnEraseBkgnd(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    // Tells the system that the background is done.
    return TRUE;
}

// Draws the edges CalcInsideRect reserves, dark at top and left, light at bottom and right. Each
// line shrinks rect before the next is drawn, so none overlap and the caller is left with the
// inside.
void CControlBar::DrawBorders(CDC* pDC, CRect& rect)
{
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    if (m_dwStyle & CBRS_BORDER_TOP) {
        pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, shadow);
        rect.top += 1;
    }
    if (m_dwStyle & CBRS_BORDER_LEFT) {
        pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), shadow);
        rect.left += 1;
    }
    if (m_dwStyle & CBRS_BORDER_BOTTOM) {
        pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, light);
        rect.bottom -= 1;
    }
    if (m_dwStyle & CBRS_BORDER_RIGHT) {
        pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), light);
        rect.right -= 1;
    }
}

void CControlBar::DoPaint(CDC*)
{
}

void CControlBar::OnPaint()
{
    // The paint DC must be made even if nothing is drawn, because it validates the window;
    // otherwise WM_PAINT would keep coming.
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    dc.FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    DrawBorders(&dc, rect);
    // Comes last, so that contents lie over the background and edges.
    DoPaint(&dc);
}

void AfxSetFlyByText(CControlBar* pBar, UINT nID)
{
    // Bars without the CBRS_FLYBY style show no prompts.
    if (pBar == nullptr || (pBar->GetBarStyle() & CBRS_FLYBY) == 0)
        return;
    // The prompt goes to the status bar of the outermost frame.
    CFrameWnd* pFrame = pBar->GetTopLevelFrame();
    // An nID of 0 means the pointer is over no item, and brings the idle message back.
    if (pFrame != nullptr && pFrame->m_hWnd != nullptr)
        pFrame->SendMessage(WM_SETMESSAGESTRING, nID != 0 ? nID : AFX_IDS_IDLEMESSAGE, 0);
}
