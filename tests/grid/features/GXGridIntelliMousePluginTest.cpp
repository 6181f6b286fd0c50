// The wheel on a grid: lines and pages by the desktop's setting, touchpad steps, Shift for
// columns and Ctrl for the zoom, all through real wheel events.

#include "grid/features/GXGridIntelliMousePlugin.h"

#include "grid/features/GXMouseScrollLines.h"
#include "tests/grid/features/WheelGridFixture.h"

#include <vector>

using grid_features_test::CWheelGridFixture;

namespace {

class GXGridIntelliMousePlugin : public CWheelGridFixture
{
};

struct WheelCase
{
    const char* name;
    int lines;                  // the desktop's lines per notch
    std::vector<int> deltas;    // one wheel event each
    ROWCOL topRow;              // from top row 50
};

} // namespace

// Three lines a notch by default. A page (the setting -1) is what shows below the headers:
// 410 pixels, so 20 rows and the part of one more. A touchpad's 15ths of a notch add up across
// events to lines (8 x 15 x 3 = 360 = 3 lines); a turn the other way starts the sum again.
TEST_F(GXGridIntelliMousePlugin, WheelScrollsByTheDesktopsSetting)
{
    const WheelCase cases[] = {
        {"NotchUpThreeLines", 3, {120}, 47},
        {"TwoNotchesDownSixLines", 3, {-240}, 56},
        {"PageUp", -1, {120}, 30},
        {"PageDown", -1, {-120}, 70},
        {"TouchpadStepsAddUp", 3, {-15, -15, -15, -15, -15, -15, -15, -15}, 53},
        // 5 x 45 = 225: one line down and 105 kept; the turn up drops them, so three steps
        // up (135) make a line up.
        {"TurnDropsWhatWasKept", 3, {-15, -15, -15, -15, -15, 15, 15, 15}, 50},
        {"TouchpadPagesAddUp", -1, {-60, -60}, 70},
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetWheelScrollLinesAnswer(c.lines);
        GXGetMouseScrollLines(TRUE);
        ASSERT_TRUE(m_grid.SetTopRow(50));
        for (const int delta : c.deltas)
            Wheel(delta);
        EXPECT_EQ(m_grid.GetTopRow(), c.topRow);
        Wheel(c.deltas.front() > 0 ? -1 : 1);    // turning back forgets the rest for the next row
    }
}

// The setting is asked once; a settings change (WM_WININICHANGE) asks again.
TEST_F(GXGridIntelliMousePlugin, SettingsChangeRefreshesTheLines)
{
    GXGetMouseScrollLines(TRUE);
    SetWheelScrollLinesAnswer(5);
    ASSERT_TRUE(m_grid.SetTopRow(50));
    Wheel(-120);
    EXPECT_EQ(m_grid.GetTopRow(), 53u) << "the lines asked before";
    m_grid.SendMessage(WM_WININICHANGE, 0, 0);
    Wheel(-120);
    EXPECT_EQ(m_grid.GetTopRow(), 58u);
}

// With Shift, and a horizontal bar to scroll, the wheel scrolls columns.
TEST_F(GXGridIntelliMousePlugin, ShiftScrollsColumnsWhenThereIsAHorizontalBar)
{
    ASSERT_TRUE(m_grid.SetColCount(40));
    m_grid.UpdateWindow();
    ASSERT_TRUE(m_grid.SetTopRow(50));
    m_keys.Press(VK_SHIFT);
    Wheel(-120);
    m_keys.Release(VK_SHIFT);
    EXPECT_EQ(m_grid.GetLeftCol(), 4u);
    EXPECT_EQ(m_grid.GetTopRow(), 50u);
}

// Ctrl with the wheel zooms in steps of 10 and stops at 50 and 200.
TEST_F(GXGridIntelliMousePlugin, CtrlZoomsBetweenFiftyAndTwoHundred)
{
    m_keys.Press(VK_CONTROL);
    std::vector<int> in;
    for (int i = 0; i < 6; ++i) {
        Wheel(120);
        in.push_back(m_grid.GetZoom());
    }
    EXPECT_EQ(in, (std::vector<int>{90, 80, 70, 60, 50, 50}));
    ASSERT_TRUE(m_grid.SetZoom(100));
    std::vector<int> out;
    for (int i = 0; i < 11; ++i) {
        Wheel(-120);
        out.push_back(m_grid.GetZoom());
    }
    EXPECT_EQ(out, (std::vector<int>{110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 200}));
    m_keys.Release(VK_CONTROL);
    EXPECT_EQ(m_grid.GetTopRow(), 1u) << "zooming scrolls nothing";
}

// A second install keeps the one plug-in, which goes on scrolling.
TEST_F(GXGridIntelliMousePlugin, SecondInstallKeepsOnePlugin)
{
    CGXPluginComponent* first = m_grid.m_pWheelPlugin;
    ASSERT_NE(first, nullptr);
    m_grid.InstallIntelliMouse();
    EXPECT_EQ(m_grid.m_pWheelPlugin, first);
    ASSERT_TRUE(m_grid.SetTopRow(50));
    Wheel(-120);
    EXPECT_EQ(m_grid.GetTopRow(), 53u);
}
