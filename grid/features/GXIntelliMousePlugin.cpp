/*
 * Runs wheel-button panning as a small state machine on the grid's window. A press takes the mouse
 * capture, fixes the origin, starts the timer and shows a marker; each timer tick then compares
 * the pointer with the origin to choose cursor, direction, line count and pace. The marker is a
 * child window drawn over saved grid pixels, so every scroll is bracketed by hiding and showing
 * it. All endings go through StopPanning, which does nothing when no pan is running.
 */
#include "grid/features/GXIntelliMousePlugin.h"

#include "grid/engine/GXKeyState.h"
#include "grid/features/GXIntelliState.h"
#include "grid/features/GXMouseWheelOriginWnd.h"
#include "platform/core/Clock.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CGXIntelliMousePlugin, CGXMouseWheelPlugin)

BEGIN_MESSAGE_MAP(CGXIntelliMousePlugin, CGXMouseWheelPlugin)
    ON_WM_MBUTTONDOWN()
    ON_WM_MBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_CANCELMODE()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

namespace {

// The pan cursors by direction: up, left, down, right; none.
UINT CursorOf(int nDirection)
{
    // Directions number down as 3 and right as 4, but the cursor ids put right before down, so
    // these two cases cross over.
    switch (nDirection) {
    case 1: return 20198;
    case 2: return 20199;
    case 4: return 20200;
    case 3: return 20201;
    default: return 20202;
    }
}

} // namespace

CGXIntelliMousePlugin::CGXIntelliMousePlugin() = default;

CGXIntelliMousePlugin::~CGXIntelliMousePlugin()
{
    // The grid window may already be gone (it destroys the marker with itself).
    if (m_bPanning && m_hWnd != nullptr && ::IsWindow(m_hWnd))
        StopPanning();
    m_pOriginWnd.reset();
    // GDI will not delete a bitmap that is still selected into a DC, and m_bmpBackground is
    // destroyed before m_dcMem.
    if (m_pOldBitmap != nullptr)
        m_dcMem.SelectObject(m_pOldBitmap);
}

CRect CGXIntelliMousePlugin::MarkerRect() const
{
    return CRect(m_ptOrigin.x, m_ptOrigin.y, m_ptOrigin.x + kMarkerSize,
                 m_ptOrigin.y + kMarkerSize);
}

void CGXIntelliMousePlugin::SaveBackground()
{
    CWnd* grid = CWnd::FromHandle(m_hWnd);
    CClientDC dc(grid);
    if (m_dcMem.GetSafeHdc() == nullptr && !m_dcMem.CreateCompatibleDC(&dc))
        return;
    // Remembered with the pixels, so that RestoreBackground writes them back where they were
    // taken.
    m_rectBackground = MarkerRect();
    if (m_bmpBackground.GetSafeHandle() == nullptr) {
        if (!m_bmpBackground.CreateCompatibleBitmap(&dc, kMarkerSize, kMarkerSize))
            return;
        m_pOldBitmap = m_dcMem.SelectObject(&m_bmpBackground);
    }
    m_dcMem.BitBlt(0, 0, kMarkerSize, kMarkerSize, &dc, m_rectBackground.left,
                   m_rectBackground.top, SRCCOPY);
}

void CGXIntelliMousePlugin::RestoreBackground()
{
    if (m_bmpBackground.GetSafeHandle() == nullptr || m_hWnd == nullptr)
        return;
    CClientDC dc(CWnd::FromHandle(m_hWnd));
    dc.BitBlt(m_rectBackground.left, m_rectBackground.top, m_rectBackground.Width(),
              m_rectBackground.Height(), &m_dcMem, 0, 0, SRCCOPY);
}

void CGXIntelliMousePlugin::HideMarker()
{
    if (m_pOriginWnd != nullptr && m_pOriginWnd->GetSafeHwnd() != nullptr)
        m_pOriginWnd->ShowWindow(SW_HIDE);
    RestoreBackground();
}

void CGXIntelliMousePlugin::ShowMarker()
{
    if (m_pOriginWnd == nullptr || m_pOriginWnd->GetSafeHwnd() == nullptr)
        return;
    const CRect square = MarkerRect();
    CRect pending;
    // A paint still pending under the marker has to happen first, or SaveBackground would copy
    // stale pixels.
    if (::GetUpdateRect(m_hWnd, &pending, FALSE) && !(pending & square).IsRectEmpty())
        ::UpdateWindow(m_hWnd);
    SaveBackground();
    m_pOriginWnd->MoveWindow(square, FALSE);
    m_pOriginWnd->Invalidate();
    m_pOriginWnd->ShowWindow(SW_SHOWNA);
    m_pOriginWnd->UpdateWindow();
}

void CGXIntelliMousePlugin::OnMButtonDown(UINT nFlags, CPoint point)
{
    if (m_bPanning) {
        // The second press ends panning; the grid takes it as its own press.
        StopPanning();
        return;
    }
    // Ctrl, Shift or another button held with the press starts no pan.
    if (KeyDown(VK_CONTROL) || nFlags != MK_MBUTTON || m_hWnd == nullptr)
        return;

    ::SetCapture(m_hWnd);
    // The pointer moves onto the marker's corner; where it cannot be moved (Wayland), the
    // origin is where the pointer is.
    CPoint at = point;
    ::ClientToScreen(m_hWnd, &at);
    // Half of kMarkerSize, which centres the marker on the press: a press at (200, 100) gives the
    // origin (185, 85) and a marker spanning 185 to 215 across. StopPanning adds the 15 back.
    m_bCursorMoved = ::SetCursorPos(at.x - 15, at.y - 15);
    POINT cursor{};
    if (!::GetCursorPos(&cursor))
        cursor = at;
    ::ScreenToClient(m_hWnd, &cursor);
    m_ptOrigin = cursor;

    m_nTimer = ::SetTimer(m_hWnd, kPanTimer, 10, nullptr);
    if (m_nTimer == 0) {
        // No pan without its steps: the press stays the grid's.
        ::ReleaseCapture();
        if (m_bCursorMoved)
            ::SetCursorPos(at.x, at.y);
        m_bCursorMoved = FALSE;
        return;
    }
    m_bPanning = TRUE;
    m_dwPanStartTick = ::GetTickCount();
    m_nLastDirection = -1;
    m_dwLastScrollTick = 0;
    m_nWaitMs = 0;
    m_bVertAllowed = m_bHorzAllowed = TRUE;

    SaveBackground();
    m_pOriginWnd = std::make_unique<CGXMouseWheelOriginWnd>();
    if (!m_pOriginWnd->CreateOriginWnd(CWnd::FromHandle(m_hWnd), MarkerRect(), kOriginBitmap))
        m_pOriginWnd.reset();    // panning works without its marker
    m_nCursorId = CursorOf(-1);
    GXSetIntelliMouseCursor(m_nCursorId);
    m_bExitMessage = TRUE;
}

void CGXIntelliMousePlugin::StopPanning()
{
    if (!m_bPanning)
        return;
    // Cleared first, so that a nested call caused by the window changes below returns at once.
    m_bPanning = FALSE;
    // SWP_NOSIZE is absent on purpose of the zero size: the marker shrinks to nothing, unpainted,
    // and covers none of the pixels restored next.
    if (m_pOriginWnd != nullptr && m_pOriginWnd->GetSafeHwnd() != nullptr)
        m_pOriginWnd->SetWindowPos(nullptr, 0, 0, 0, 0,
                                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    RestoreBackground();
    m_pOriginWnd.reset();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (m_nTimer != 0) {
        ::KillTimer(m_hWnd, m_nTimer);
        m_nTimer = 0;
    }
    if (m_bCursorMoved) {
        POINT cursor{};
        if (::GetCursorPos(&cursor))
            ::SetCursorPos(cursor.x + 15, cursor.y + 15);
        m_bCursorMoved = FALSE;
    }
}

void CGXIntelliMousePlugin::OnMButtonUp(UINT, CPoint)
{
    if (!m_bPanning)
        return;
    // Unsigned subtraction stays right when the tick count wraps. With the default 400 ms, a 250
    // ms click ends the pan here, while a 600 ms press inside the dead zone leaves it running.
    const DWORD held = ::GetTickCount() - m_dwPanStartTick;
    if (m_dwPanStartTick == 0 || held < GXGetIntelliState()->nClickTimeMs)
        StopPanning();
}

void CGXIntelliMousePlugin::OnMouseMove(UINT, CPoint)
{
    if (!m_bPanning)
        return;
    m_bExitMessage = TRUE;
    GXSetIntelliMouseCursor(m_nCursorId);
}

void CGXIntelliMousePlugin::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPanTimer || !m_bPanning)
        return;
    m_bExitMessage = TRUE;
    PanStep();
}

void CGXIntelliMousePlugin::OnLButtonDown(UINT, CPoint)
{
    StopPanning();
}

void CGXIntelliMousePlugin::OnRButtonDown(UINT, CPoint)
{
    StopPanning();
}

void CGXIntelliMousePlugin::OnCancelMode()
{
    StopPanning();
}

BOOL CGXIntelliMousePlugin::OnSetCursor(CWnd*, UINT, UINT)
{
    if (!m_bPanning)
        return FALSE;
    m_bExitMessage = TRUE;
    // TRUE ends the cursor handling, so the pan cursor is not replaced.
    return TRUE;
}

BOOL CGXIntelliMousePlugin::OnMouseWheel(UINT nFlags, short zDelta, CPoint)
{
    // The pan ends before the wheel scrolls, so the marker is gone and its pixels are restored by
    // then.
    StopPanning();
    m_bExitMessage = TRUE;
    MouseWheel(nFlags, zDelta);
    return TRUE;
}

void CGXIntelliMousePlugin::PanStep()
{
    const GX_INTELLI_STATE* state = GXGetIntelliState();
    POINT pointer{};
    if (!::GetCursorPos(&pointer))
        return;
    ::ScreenToClient(m_hWnd, &pointer);
    const int dx = pointer.x - m_ptOrigin.x;
    const int dy = pointer.y - m_ptOrigin.y;

    // The longer axis wins and a tie goes to vertical; a disallowed vertical axis forces
    // horizontal.
    const BOOL horizontal = (std::abs(dx) > std::abs(dy) && m_bHorzAllowed) || !m_bVertAllowed;
    int direction = horizontal ? (dx > 0 ? 4 : 2) : (dy > 0 ? 3 : 1);
    const int distance = std::abs(horizontal ? dx : dy);
    int count = 0;
    // With the defaults (threshold 40, divisor 2), 7 pixels scroll nothing, 20 pixels one line,
    // and 100 pixels (100 - 40) / 2 + 1 = 31 lines.
    if (distance >= kDeadZone)
        count = distance < state->nFastThreshold
                    ? 1
                    : (distance - state->nFastThreshold) / state->nSpeedDivisor + 1;
    // At least 1, because the wait below divides by it. By default, 8 pixels give speed 1 and a
    // 600 ms wait; 100 pixels give 45 and 13 ms.
    const int speed = std::max(1, (distance - 10) / state->nSpeedDivisor);

    // Both axes must be inside the dead zone to count as no direction. Otherwise the start tick is
    // zeroed for good, which makes OnMButtonUp end the pan however long the press was.
    if (count == 0 && std::abs(dx) < kDeadZone && std::abs(dy) < kDeadZone)
        direction = -1;
    else
        m_dwPanStartTick = 0;

    m_nCursorId = CursorOf(direction);
    GXSetIntelliMouseCursor(m_nCursorId);
    m_nLastDirection = direction;

    const DWORD now = ::GetTickCount();
    // The timer only polls; this wait sets the pace. It is renewed only by a scroll, so moving
    // farther out does not shorten a wait already begun.
    if (count > 0 && now - m_dwLastScrollTick > static_cast<DWORD>(m_nWaitMs)) {
        m_dwLastScrollTick = now;
        m_nWaitMs = state->nSpeedNumeratorMs / speed;
        HideMarker();
        const UINT n = static_cast<UINT>(count);
        switch (direction) {
        case 1: VScroll(SB_LINEUP, n); break;
        case 3: VScroll(SB_LINEDOWN, n); break;
        case 2: HScroll(SB_LINELEFT, n); break;
        case 4: HScroll(SB_LINERIGHT, n); break;
        default: break;
        }
        ShowMarker();
    }
}
