/*
 * Scrolls the grid by timer while the pointer is dragged past the scrollable cells, a scroll-bar
 * arrow is held or a key scroll runs. The grid sets up the request and the timer in its own
 * fields; the first tick copies them here through Start, and later ticks go on from the copy.
 * AutoScrollStep first shortens the wait between steps and then, once it is used up, raises the
 * speed. Button releases, key events, cancel mode and focus loss lead to StopAutoScroll, which
 * clears both the copy of the timer and the grid's fields.
 */
#include "grid/features/GXAutoScrollPlugin.h"

#include "grid/engine/GXGridCore.h"
#include "platform/core/Clock.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CGXAutoScrollPlugin, CGXPluginComponent)

BEGIN_MESSAGE_MAP(CGXAutoScrollPlugin, CGXPluginComponent)
    ON_WM_TIMER()
    ON_WM_LBUTTONUP()
    ON_WM_MBUTTONUP()
    ON_WM_RBUTTONUP()
    ON_WM_CANCELMODE()
    ON_WM_KEYUP()
    ON_WM_KEYDOWN()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CGXAutoScrollPlugin::CGXAutoScrollPlugin(CGXGridCore* pGrid) : m_pGrid(pGrid)
{
    if (m_pGrid != nullptr)
        m_pGrid->m_bAutoScrollOnPress = TRUE;
}

CGXAutoScrollPlugin::~CGXAutoScrollPlugin()
{
    // The timer belongs to the grid window, which may outlive the plug-in.
    if (m_nTimer != 0 && m_hWnd != nullptr && ::IsWindow(m_hWnd))
        ::KillTimer(m_hWnd, m_nTimer);
}

CPoint CGXAutoScrollPlugin::Pointer() const
{
    // Starts as zeros so that the point is defined even if GetCursorPos fails.
    POINT pointer{};
    ::GetCursorPos(&pointer);
    ::ScreenToClient(m_hWnd, &pointer);
    return pointer;
}

void CGXAutoScrollPlugin::SendMouseMove(CPoint point)
{
    ::SendMessage(m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
}

void CGXAutoScrollPlugin::StopAutoScroll()
{
    if (m_pGrid == nullptr)
        return;
    if (m_nTimer != 0) {
        if (m_hWnd != nullptr)
            ::KillTimer(m_hWnd, m_nTimer);
        // Cleared so that a second stop, or the destructor, does not kill the timer again: the
        // grid may have started a new one under the same id.
        m_nTimer = 0;
    } else if (m_pGrid->m_bAutoScroll && m_pGrid->m_nAutoScrollTimer != 0 && m_hWnd != nullptr) {
        // Stopped before its first tick: the timer, not yet copied here, ran on for good.
        ::KillTimer(m_hWnd, m_pGrid->m_nAutoScrollTimer);
        m_pGrid->m_bAutoScroll = FALSE;
    }
    m_pGrid->m_nAutoScrollTimer = 0;
    m_pGrid->m_nAutoScrollDirection = -1;
    m_pGrid->m_bKeyAutoScrollRunning = FALSE;
    // A tick already on its way finds this flag and stops before it could scroll.
    m_pGrid->m_bAutoScrollStop = TRUE;
}

void CGXAutoScrollPlugin::Start()
{
    CGXGridCore& grid = *m_pGrid;
    // Cleared first: the flag marks a request not yet taken over, and leaving it set would restart
    // the scroll, at its slowest, on each tick.
    grid.m_bAutoScroll = FALSE;
    m_bVert = grid.m_bAutoScrollVert;
    m_bHorz = grid.m_bAutoScrollHorz;
    m_nDirection = grid.m_nAutoScrollDirection;
    m_nKeyCode = grid.m_nKeyAutoScrollKey;
    m_nKeyData = grid.m_nKeyAutoScrollFlags;
    m_nTimer = grid.m_nAutoScrollTimer;
    // Frozen rows and columns never scroll: the pointer scrolls once beyond them.
    grid.GetGridRect(&m_rectScroll);
    m_rectScroll.left += grid.SumColWidths(0, grid.GetFrozenCols());
    m_rectScroll.top += grid.SumRowHeights(0, grid.GetFrozenRows());
    m_dwStartTick = ::GetTickCount();
    // With zero here the time since the last step is the whole system uptime, so the first step
    // normally runs on this same tick.
    m_dwLastStepTick = 0;
    m_nLastDistance = 0;
    m_nWaitMs = kStartWaitMs;
    m_nMouseMoveIntervalMs = kStartWaitMs;
    m_nSpeed = 1;
    m_ptStart = Pointer();
}

void CGXAutoScrollPlugin::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != CGXGridCore::kAutoScrollTimer || m_pGrid == nullptr || m_hWnd == nullptr)
        return;
    m_bExitMessage = TRUE;
    AutoScrollStep();
}

void CGXAutoScrollPlugin::AutoScrollStep()
{
    CGXGridCore& grid = *m_pGrid;
    if (grid.m_bAutoScrollStop) {
        StopAutoScroll();
        return;
    }
    if (grid.m_bAutoScroll)
        Start();

    const DWORD now = ::GetTickCount();
    const CPoint p = Pointer();
    const BOOL keyboard = grid.m_bKeyAutoScrollRunning;
    // True for a drag with the mouse; only then do the cells need mouse moves to extend the
    // selection.
    const BOOL following = !keyboard && m_nDirection == -1;

    // The unsigned difference stays right when the tick count wraps: a last step at 0xFFFFFFFB and
    // now at 5 give 10 ms. m_nWaitMs is kept at 0 or above, so the cast is sound.
    if (now - m_dwLastStepTick > static_cast<DWORD>(m_nWaitMs)) {
        m_dwLastStepTick = now;
        int distance = 0;
        int divisor = 1;
        BOOL accelerate = FALSE;
        if (keyboard) {
            // Until the wait has fallen below 40 ms a step only accelerates, which gives a held
            // key or arrow a delay before it scrolls.
            if (m_nWaitMs < 40) {
                // The low word of the message is its repeat count: 1 up to speed 9, 2 from speed
                // 10 and 16 at the top speed of 80. OnKeyDown does not stop for this message,
                // since the key is the one being scrolled with.
                const WORD repeat = static_cast<WORD>(std::max(1, m_nSpeed / 5));
                ::SendMessage(m_hWnd, WM_KEYDOWN, m_nKeyCode,
                              MAKELPARAM(repeat, static_cast<WORD>(m_nKeyData)));
            }
            // A fixed distance stands in for the pointer's: 8 / 1 / 2 takes 4 ms off the wait at
            // each step. The scroll-bar arrow below uses 2, which takes off 1 ms.
            distance = 8;
            accelerate = TRUE;
        } else if (m_nDirection != -1) {
            // Set only from a held scroll-bar arrow: a direction of the first four.
            if (m_nWaitMs < 40)
                grid.Scroll(static_cast<GXDirection>(m_nDirection),
                            static_cast<ROWCOL>(std::max(1, m_nSpeed / 10)));
            distance = 2;
            accelerate = TRUE;
        } else {
            // One line a step up to speed 19, two from 20 and eight at speed 80.
            const ROWCOL count = static_cast<ROWCOL>(std::max(1, m_nSpeed / 10));
            if (m_bVert) {
                divisor = 5;
                if (p.y < m_rectScroll.top) {
                    distance = m_rectScroll.top - p.y;
                    accelerate = grid.Scroll(kGXUp, count);
                } else if (p.y > m_rectScroll.bottom) {
                    distance = p.y - m_rectScroll.bottom;
                    accelerate = grid.Scroll(kGXDown, count);
                }
            }
            // Sideways only if the vertical scroll did nothing, so past a corner the grid scrolls
            // up or down until that ends, and then across.
            if (!accelerate && m_bHorz) {
                divisor = 10;
                if (p.x < m_rectScroll.left) {
                    distance = m_rectScroll.left - p.x;
                    accelerate = grid.Scroll(kGXLeft, count);
                } else if (p.x > m_rectScroll.right) {
                    distance = p.x - m_rectScroll.right;
                    accelerate = grid.Scroll(kGXRight, count);
                }
            }
            if (!accelerate) {
                // Nothing scrolled, because the pointer is over the cells or the grid is at its
                // end: the next scroll starts slow.
                m_nWaitMs = kStartWaitMs;
                m_nSpeed = 1;
            }
        }
        if (accelerate) {
            // Back toward the cells starts slow again; farther out waits less and less, then
            // takes more lines a step.
            if (distance < m_nLastDistance) {
                m_nWaitMs = kStartWaitMs;
                m_nSpeed = 1;
            } else if (distance > 1) {
                // Integer division: 40 pixels below the cells take (40 / 5) / 2 = 4 ms off, 40
                // pixels to the right only 2. Nearer than 10 pixels vertically or 20 horizontally
                // the result is 0, so the pace stays as it is.
                m_nWaitMs -= (distance / divisor) / 2;
                if (m_nWaitMs < 0) {
                    m_nWaitMs = 0;
                    m_nSpeed = std::min(m_nSpeed + 2, 80);
                }
            }
        }
        m_nLastDistance = distance;
        // Sent after the scroll, so the selection reaches the cells that have just come under the
        // pointer.
        if (following)
            SendMouseMove(p);
        return;
    }

    // Between steps the selection or drag still follows the pointer.
    if (std::abs(p.x - m_ptStart.x) + std::abs(p.y - m_ptStart.y) > 5) {
        // The start point is not moved along, so a pointer more than 5 pixels away from it gets a
        // move on every tick between steps.
        if (following)
            SendMouseMove(p);
        m_nMouseMoveIntervalMs = 100;
    } else if (now - m_dwLastStepTick > static_cast<DWORD>(std::max(0, m_nMouseMoveIntervalMs))) {
        // A pointer that has hardly moved gets moves only after the interval, which shrinks by 3
        // ms each time. It can fall below zero; without the max above, the cast would turn that
        // into a huge wait.
        if (following)
            SendMouseMove(p);
        m_nMouseMoveIntervalMs -= 3;
    }
}

void CGXAutoScrollPlugin::OnLButtonUp(UINT, CPoint)
{
    StopAutoScroll();
}

void CGXAutoScrollPlugin::OnMButtonUp(UINT, CPoint)
{
    StopAutoScroll();
}

void CGXAutoScrollPlugin::OnRButtonUp(UINT, CPoint)
{
    StopAutoScroll();
}

void CGXAutoScrollPlugin::OnCancelMode()
{
    StopAutoScroll();
}

void CGXAutoScrollPlugin::OnKeyUp(UINT, UINT, UINT)
{
    // The release of any key ends the scroll, not just that of the scrolling key.
    StopAutoScroll();
}

void CGXAutoScrollPlugin::OnKeyDown(UINT nChar, UINT, UINT)
{
    // Repeats of the scrolling key pass, including those AutoScrollStep sends itself; another key
    // ends the scroll, and Escape does so even as the scrolling key.
    if (nChar == VK_ESCAPE || nChar != m_nKeyCode)
        StopAutoScroll();
}

void CGXAutoScrollPlugin::OnKillFocus(CWnd*)
{
    // While the grid holds m_bLockKillFocus, a loss of focus leaves the scroll running.
    if (m_pGrid != nullptr && !m_pGrid->m_bLockKillFocus)
        StopAutoScroll();
}

void GXInstallAutoScrollPlugin(CGXGridCore* pGrid)
{
    // A grid takes one such plug-in: m_pAutoScrollImp marks it as installed, and a second call
    // does nothing.
    if (pGrid == nullptr || pGrid->m_pAutoScrollImp != nullptr)
        return;
    auto* plugin = new CGXAutoScrollPlugin(pGrid);
    pGrid->m_pAutoScrollImp = plugin;
    pGrid->AddPlugin(plugin);
}
