/*
 * Turns the grid window's messages into a cycle of waiting for, showing and hiding a cell tip. A
 * mouse move onto another cell records that cell in m_nRow and m_nCol and starts the timer. When
 * the timer fires, the pointer must still be on the recorded cell before the cell's control is
 * asked, with a freshly composed style, whether a tip is needed. The recorded cell has a meaning
 * only while m_bWaiting is set or m_pShownTip is not null, and CancelTip ends both states.
 */
#include "grid/controls/GXCellTipPlugin.h"

#include "grid/controls/GXCellTipStatic.h"
#include "grid/controls/GXStaticBitmapCellTipWnd.h"
#include "grid/controls/GXTextCellTipWnd.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

IMPLEMENT_DYNAMIC(CGXCellTipPlugin, CGXPluginComponent)

CGXCellTipPlugin::CGXCellTipPlugin(CGXGridCore* pGrid) : m_pGrid(pGrid) {}

CGXCellTipPlugin::~CGXCellTipPlugin()
{
    // The timer belongs to the grid window, which may outlive the plug-in.
    if (m_bWaiting && m_hWnd != nullptr && ::IsWindow(m_hWnd))
        ::KillTimer(m_hWnd, kTimerId);
}

CGXCellTipWnd* CGXCellTipPlugin::NewTipWnd(DWORD nTipId)
{
    switch (nTipId) {
    case CGXCellTipStatic::kTextTip:
        return new CGXTextCellTipWnd(m_pGrid);
    case CGXCellTipStatic::kPictureTip:
        return new CGXStaticBitmapCellTipWnd(m_pGrid);
    default:
        return nullptr;
    }
}

CGXCellTipWnd* CGXCellTipPlugin::GetTipWnd(DWORD nTipId)
{
    if (const auto it = m_tipWnds.find(nTipId); it != m_tipWnds.end())
        return it->second.get();
    // A window that fails to be created is freed here and not stored, so the next request for the
    // id tries again.
    std::unique_ptr<CGXCellTipWnd> wnd(NewTipWnd(nTipId));
    if (wnd == nullptr || !wnd->CreateTipWnd())
        return nullptr;
    return (m_tipWnds[nTipId] = std::move(wnd)).get();
}

void CGXCellTipPlugin::CancelTip()
{
    if (m_bWaiting) {
        // Clearing the flag matters as much as stopping the timer: a timer message already on its
        // way then ends in OnTipTimer without showing anything.
        m_bWaiting = FALSE;
        if (m_hWnd != nullptr)
            ::KillTimer(m_hWnd, kTimerId);
    }
    if (m_pShownTip != nullptr) {
        m_pShownTip->HideTip();
        m_pShownTip = nullptr;
    }
}

BOOL CGXCellTipPlugin::CellFromPoint(CPoint point, ROWCOL& nRow, ROWCOL& nCol)
{
    nRow = nCol = 0;
    const int hit = m_pGrid->HitTest(point, &nRow, &nCol);
    // Data and header cells; near a line the pointer is about to resize, not to read.
    return hit == kGXHitCell || hit == kGXHitHeader;
}

void CGXCellTipPlugin::OnMouseMove(UINT nFlags, CPoint point)
{
    if (nFlags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) {
        CancelTip();
        return;
    }
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!CellFromPoint(point, row, col)) {
        CancelTip();
        return;
    }
    // Moves within the cell keep the wait or the tip going.
    if ((m_bWaiting || m_pShownTip != nullptr) && row == m_nRow && col == m_nCol)
        return;
    // Also reached on the same cell when its wait ended without a tip, so the next move there
    // starts a new wait. The old tip goes before the recorded cell is overwritten.
    CancelTip();
    // The active current cell shows its text in its own editor.
    if (m_pGrid->IsCurrentCell(row, col) && m_pGrid->IsCurrentCellActive())
        return;
    m_nRow = row;
    m_nCol = col;
    m_bWaiting = m_hWnd != nullptr && ::SetTimer(m_hWnd, kTimerId, kDelayMs, nullptr) != 0;
}

void CGXCellTipPlugin::OnTipTimer()
{
    // A window timer repeats until it is killed, and one wait must ask the control only once.
    if (m_hWnd != nullptr)
        ::KillTimer(m_hWnd, kTimerId);
    if (!m_bWaiting)
        return;
    m_bWaiting = FALSE;
    // The timer message carries no position, and the pointer may have left the window without a
    // further move message, so the cursor is read afresh.
    POINT cursor{};
    if (!::GetCursorPos(&cursor))
        return;
    ::ScreenToClient(m_hWnd, &cursor);
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!CellFromPoint(cursor, row, col) || row != m_nRow || col != m_nCol)
        return;
    CGXControl* control = m_pGrid->GetCellControl(row, col);
    if (control == nullptr)
        return;
    CGXStyle* style = m_pGrid->AllocStyle();
    m_pGrid->ComposeCellStyle(row, col, *style);
    if (control->NeedShowCellTip(row, col, *style) != 0) {
        if (CGXCellTipWnd* tip = GetTipWnd(control->GetCellTipId(row, col, *style))) {
            // Filling comes before showing because placing the window also hides it. The style is
            // freed below on each path, so no return may be added in between.
            control->InitializeCellTip(row, col, *style, tip);
            tip->ShowTip();
            m_pShownTip = tip;
        }
    }
    m_pGrid->FreeStyle(style);
}

BOOL CGXCellTipPlugin::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (m_pGrid == nullptr || m_hWnd == nullptr)
        return FALSE;
    switch (message) {
    case WM_MOUSEMOVE:
        OnMouseMove(static_cast<UINT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return FALSE;
    case WM_TIMER:
        if (wParam != kTimerId)
            return FALSE;
        OnTipTimer();
        if (pResult != nullptr)
            *pResult = 0;
        m_bExitMessage = TRUE;
        return TRUE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_SIZE:
    case WM_KILLFOCUS:
        // Before the grid scrolls, moves or redraws under the tip.
        CancelTip();
        return FALSE;
    case WM_DESTROY:
        // The shown tip points into m_tipWnds, so it is dropped before the map destroys the
        // windows.
        CancelTip();
        m_tipWnds.clear();
        return FALSE;
    default:
        return FALSE;
    }
}
