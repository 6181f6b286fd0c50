#include "grid/controls/GXCellTipWnd.h"

#include "grid/engine/GXGridCore.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

IMPLEMENT_DYNAMIC(CGXCellTipWnd, CWnd)

BEGIN_MESSAGE_MAP(CGXCellTipWnd, CWnd)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_CHAR()
    ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

CGXCellTipWnd::CGXCellTipWnd(CGXGridCore* pGrid, int nTipId) : m_pGrid(pGrid), m_nTipId(nTipId)
{
}

CGXCellTipWnd::~CGXCellTipWnd()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CGXCellTipWnd::CreateTipWnd()
{
    // Top-level rather than a child of the desktop: a tip must be able to stand beyond the
    // grid window's frame, and a tool window keeps it out of the task bar.
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0,
                    0, 0, nullptr, nullptr);
}

void CGXCellTipWnd::ShowTip()
{
    if (GetSafeHwnd() == nullptr || IsWindowVisible())
        return;
    Invalidate();
    ShowWindow(SW_SHOWNOACTIVATE);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    UpdateWindow();
}

void CGXCellTipWnd::HideTip()
{
    if (GetSafeHwnd() == nullptr || !IsWindowVisible())
        return;
    ShowWindow(SW_HIDE);
    UpdateWindow();
}

void CGXCellTipWnd::ForwardMouseMessage()
{
    const MSG* msg = GetCurrentMessage();
    CWnd* grid = m_pGrid != nullptr ? m_pGrid->GridWnd() : nullptr;
    if (msg == nullptr || grid == nullptr || grid->GetSafeHwnd() == nullptr)
        return;
    POINT point{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
    ::MapWindowPoints(m_hWnd, grid->GetSafeHwnd(), &point, 1);
    grid->SendMessage(msg->message, msg->wParam, MAKELPARAM(point.x, point.y));
}

void CGXCellTipWnd::ForwardKeyMessage()
{
    const MSG* msg = GetCurrentMessage();
    CWnd* grid = m_pGrid != nullptr ? m_pGrid->GridWnd() : nullptr;
    if (msg == nullptr || grid == nullptr || grid->GetSafeHwnd() == nullptr)
        return;
    grid->SendMessage(msg->message, msg->wParam, msg->lParam);
}

void CGXCellTipWnd::OnMouseMove(UINT /*nFlags*/, CPoint /*point*/)
{
    ForwardMouseMessage();
}

void CGXCellTipWnd::OnLButtonDown(UINT /*nFlags*/, CPoint /*point*/)
{
    ForwardMouseMessage();
}

void CGXCellTipWnd::OnMButtonDown(UINT /*nFlags*/, CPoint /*point*/)
{
    ForwardMouseMessage();
}

void CGXCellTipWnd::OnRButtonDown(UINT /*nFlags*/, CPoint /*point*/)
{
    ForwardMouseMessage();
}

void CGXCellTipWnd::OnChar(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    ForwardKeyMessage();
}

int CGXCellTipWnd::OnMouseActivate(CWnd* /*pDesktopWnd*/, UINT /*nHitTest*/, UINT /*message*/)
{
    // The grid keeps the focus and its frame stays active while the user clicks through a tip.
    return MA_NOACTIVATE;
}
