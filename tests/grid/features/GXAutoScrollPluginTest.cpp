// Autoscrolling on timer 992: a selection dragged below the cells, a held navigation key and a
// held scroll-bar arrow, and what stops each.

#include "grid/features/GXAutoScrollPlugin.h"

#include "tests/grid/features/WheelGridFixture.h"

#include <functional>

using grid_features_test::CWheelGridFixture;

namespace {

class GXAutoScrollPlugin : public CWheelGridFixture
{
public:
    CGXAutoScrollPlugin& Plugin()
    {
        return *static_cast<CGXAutoScrollPlugin*>(m_grid.m_pAutoScrollImp);
    }
    // Rows the grid scrolled in ms of time.
    ROWCOL RowsIn(int ms)
    {
        const ROWCOL top = m_grid.GetTopRow();
        Run(ms);
        return m_grid.GetTopRow() - top;
    }
    bool TimerPending()
    {
        MSG msg{};
        return ::PeekMessage(&msg, Grid(), WM_TIMER, WM_TIMER, PM_REMOVE) &&
               msg.wParam == CGXGridCore::kAutoScrollTimer;
    }
    // The cell rows lie at y 20r .. 20r + 20; the grid ends at y 430.
    CPoint Cell(ROWCOL nRow, ROWCOL nCol)
    {
        return CPoint(static_cast<int>(nCol) * 50 + 25, static_cast<int>(nRow) * 20 + 10);
    }
};

} // namespace

// Every grid gets the plug-in from the default features; a second install is refused.
TEST_F(GXAutoScrollPlugin, InstalledOnceByTheDefaultFeatures)
{
    ASSERT_NE(m_grid.m_pAutoScrollImp, nullptr);
    EXPECT_TRUE(m_grid.m_bAutoScrollOnPress);
    EXPECT_FALSE(m_grid.InstallAutoScroll());
}

// A selection dragged 50 pixels below the cells scrolls ever faster: the wait between steps
// shrinks by 5 ms a step, then each step takes more rows. Moving back toward the cells starts
// slow again. The selection follows the scrolled rows.
TEST_F(GXAutoScrollPlugin, SelectionDragBelowScrollsFasterAndSlowsWhenMovedBack)
{
    ASSERT_TRUE(m_grid.SetRowCount(5000));    // never the end within the test
    MoveTo(Cell(5, 2));
    user_input::LeftPress(Grid(), Screen(Cell(5, 2).x, Cell(5, 2).y));
    AfxPumpPendingMessages();
    MoveTo(CPoint(Cell(5, 2).x, 480), true);
    const ROWCOL first = RowsIn(1000);
    const ROWCOL second = RowsIn(1000);
    EXPECT_GT(first, 0u);
    EXPECT_GT(second, first * 2) << "first second " << first << ", next " << second;
    EXPECT_GT(Plugin().GetSpeed(), 1);

    MoveTo(CPoint(Cell(5, 2).x, 460), true);
    Run(10);
    EXPECT_EQ(Plugin().GetSpeed(), 1);
    EXPECT_EQ(Plugin().GetWait(), 80);

    user_input::LeftRelease(Grid(), Screen(Cell(5, 2).x, 460));
    AfxPumpPendingMessages();
    const ROWCOL top = m_grid.GetTopRow();
    EXPECT_EQ(RowsIn(500), 0u) << "the release stops it";
    CGXRange* selected = m_grid.GetParam()->m_SelRects.GetHead();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->top, 5u);
    EXPECT_GE(selected->bottom, top + 19) << "to the last row shown";
}

// A held navigation key (the grid's key autoscroll on) repeats itself, faster and faster;
// Escape or another key stops it.
TEST_F(GXAutoScrollPlugin, HeldKeyRepeatsUntilEscapeOrAnotherKey)
{
    const struct
    {
        const char* name;
        std::function<void(GXAutoScrollPlugin&)> stop;
    } cases[] = {
        {"Escape", [](auto& t) { user_input::KeyDown(t.Grid(), VK_ESCAPE); }},
        {"AnotherKey", [](auto& t) { t.m_grid.SendMessage(WM_KEYDOWN, 'A', 0x001E0001); }},
    };
    m_grid.m_bKeyAutoScroll = TRUE;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        user_input::KeyDown(Grid(), VK_DOWN);
        AfxPumpPendingMessages();
        ROWCOL row = 0, col = 0;
        ASSERT_TRUE(m_grid.GetCurrentCell(row, col));
        EXPECT_EQ(row, 2u);
        Run(2000);
        ASSERT_TRUE(m_grid.GetCurrentCell(row, col));
        EXPECT_GT(row, 20u) << "repeated";
        c.stop(*this);
        AfxPumpPendingMessages();
        EXPECT_FALSE(m_grid.m_bKeyAutoScrollRunning);
        ROWCOL after = 0;
        ASSERT_TRUE(m_grid.GetCurrentCell(after, col));
        Run(500);
        ASSERT_TRUE(m_grid.GetCurrentCell(row, col));
        EXPECT_EQ(row, after) << "stopped";
        user_input::KeyUp(Grid(), VK_DOWN);
        AfxPumpPendingMessages();
    }
}

// With the grid's scroll-bar switch on, a held arrow (SB_LINEDOWN) scrolls one line and starts
// an autoscroll downward, which speeds up until the bar ends scrolling (SB_ENDSCROLL). With
// the switch off the arrow scrolls its one line only.
TEST_F(GXAutoScrollPlugin, HeldScrollBarArrowScrollsUntilTheBarEnds)
{
    m_grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(m_grid.GetTopRow(), 2u);
    EXPECT_EQ(RowsIn(4000), 0u) << "switch off";

    m_grid.m_bScrollBarAutoScroll = TRUE;
    m_grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(m_grid.GetTopRow(), 3u);
    EXPECT_EQ(m_grid.m_nAutoScrollDirection, 3);
    EXPECT_GT(RowsIn(4000), 10u);
    m_grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    Run(10);
    EXPECT_EQ(m_grid.m_nAutoScrollDirection, -1);
    EXPECT_EQ(RowsIn(1000), 0u) << "stopped";
}

// Each arrow starts its own direction: up 1, left 2, down 3, right 4; the same arrow again
// does not start it anew.
TEST_F(GXAutoScrollPlugin, ScrollBarArrowsStartTheirDirections)
{
    const struct
    {
        const char* name;
        UINT message;
        UINT code;
        int direction;
    } cases[] = {
        {"Up", WM_VSCROLL, SB_LINEUP, 1},
        {"Left", WM_HSCROLL, SB_LINELEFT, 2},
        {"Down", WM_VSCROLL, SB_LINEDOWN, 3},
        {"Right", WM_HSCROLL, SB_LINERIGHT, 4},
    };
    ASSERT_TRUE(m_grid.SetColCount(40));
    m_grid.SetTopLeftRowCol(50, 10);
    m_grid.m_bScrollBarAutoScroll = TRUE;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid.SendMessage(c.message, MAKEWPARAM(c.code, 0), 0);
        EXPECT_EQ(m_grid.m_nAutoScrollDirection, c.direction);
        EXPECT_TRUE(m_grid.m_bAutoScroll) << "started";
        Run(10);
        m_grid.SendMessage(c.message, MAKEWPARAM(c.code, 0), 0);
        EXPECT_FALSE(m_grid.m_bAutoScroll) << "running already";
        m_grid.SendMessage(c.message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
        Run(10);
        EXPECT_EQ(m_grid.m_nAutoScrollDirection, -1);
    }
}

// Button releases, cancel mode, a released key and a lost focus stop a running autoscroll;
// a lost focus under the grid's focus lock does not.
TEST_F(GXAutoScrollPlugin, StopMessages)
{
    const struct
    {
        const char* name;
        UINT message;
        BOOL lockFocus;
        BOOL stops;
    } cases[] = {
        {"LeftUp", WM_LBUTTONUP, FALSE, TRUE},   {"MiddleUp", WM_MBUTTONUP, FALSE, TRUE},
        {"RightUp", WM_RBUTTONUP, FALSE, TRUE},  {"CancelMode", WM_CANCELMODE, FALSE, TRUE},
        {"KeyUp", WM_KEYUP, FALSE, TRUE},        {"KillFocus", WM_KILLFOCUS, FALSE, TRUE},
        {"KillFocusLocked", WM_KILLFOCUS, TRUE, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid.m_nAutoScrollDirection = 3;
        m_grid.StartAutoScroll(FALSE, TRUE, FALSE);
        Run(10);
        m_grid.m_bLockKillFocus = c.lockFocus;
        m_grid.SendMessage(c.message, 0, 0);
        m_grid.m_bLockKillFocus = FALSE;
        EXPECT_EQ(m_grid.m_bAutoScrollStop, c.stops);
        EXPECT_EQ(m_grid.m_nAutoScrollDirection, c.stops ? -1 : 3);
        Plugin().StopAutoScroll();
        Run(20);
        EXPECT_FALSE(TimerPending());
    }
}

// Stopped before its first tick, the autoscroll's timer does not run on.
TEST_F(GXAutoScrollPlugin, StopBeforeTheFirstTickEndsTheTimer)
{
    m_grid.StartAutoScroll(FALSE, TRUE, FALSE);
    m_grid.SendMessage(WM_LBUTTONUP, 0, 0);
    AfxPumpPendingMessages();    // the first tick, posted at the start
    Run(10);
    EXPECT_FALSE(TimerPending());
    EXPECT_FALSE(m_grid.m_bAutoScroll);
}
