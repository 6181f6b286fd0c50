// Panning with the wheel button on a grid: the origin marker, the dead zone, the pace of the
// steps by distance, and what ends panning.

#include "grid/features/GXIntelliMousePlugin.h"

#include "grid/features/GXMouseWheelOriginWnd.h"
#include "tests/grid/features/WheelGridFixture.h"

#include <functional>
#include <string>
#include <vector>

using grid_features_test::CWheelGridFixture;

namespace {

constexpr int kPressX = 200;
constexpr int kPressY = 200;

class GXIntelliMousePlugin : public CWheelGridFixture
{
public:
    CGXIntelliMousePlugin& Plugin()
    {
        return *static_cast<CGXIntelliMousePlugin*>(m_grid.m_pWheelPlugin);
    }
    // The wheel button pressed at (200, 200), or beside it every other time so that two
    // presses never make a double click: the pointer moves 15 pixels up and left onto the
    // origin.
    void Press()
    {
        m_pressPoint = CPoint(kPressX + 10 * (m_presses++ % 2), kPressY);
        MoveTo(m_pressPoint);
        user_input::MiddlePress(Grid(), Screen(m_pressPoint.x, m_pressPoint.y));
        AfxPumpPendingMessages();
        m_pressedAt = Now();
    }
    void Release()
    {
        POINT at{};
        ::GetCursorPos(&at);
        user_input::MiddleRelease(Grid(), at);
        AfxPumpPendingMessages();
    }
    // The times (ms after the press) at which the top row changed, and by how much.
    std::vector<std::string> Steps(int ms)
    {
        std::vector<std::string> steps;
        ROWCOL top = m_grid.GetTopRow();
        for (int passed = 0; passed < ms; passed += 10) {
            Run(10);
            if (m_grid.GetTopRow() != top) {
                steps.push_back(std::to_string(Now() - m_pressedAt) + ":" +
                                std::to_string(m_grid.GetTopRow() - top));
                top = m_grid.GetTopRow();
            }
        }
        return steps;
    }
    ULONGLONG m_pressedAt = 0;
    CPoint m_pressPoint;
    int m_presses = 0;
};

struct PaceCase
{
    const char* name;
    int below;    // pixels below the origin
    std::vector<std::string> steps;
};

} // namespace

// The press marks the origin where the pointer now is, 15 pixels up and left of the press,
// shows the marker there and captures the mouse; the end takes the marker away, releases the
// mouse and moves the pointer back.
TEST_F(GXIntelliMousePlugin, PressMarksTheOriginAndTheEndClearsIt)
{
    Press();
    ASSERT_TRUE(Plugin().IsPanning());
    EXPECT_EQ(Plugin().GetOrigin(), CPoint(kPressX - 15, kPressY - 15));
    POINT pointer{};
    ::GetCursorPos(&pointer);
    EXPECT_EQ(CPoint(pointer), Screen(kPressX - 15, kPressY - 15));
    EXPECT_EQ(::GetCapture(), Grid());
    CGXMouseWheelOriginWnd* marker = Plugin().GetOriginWnd();
    ASSERT_NE(marker, nullptr);
    CRect square;
    marker->GetWindowRect(&square);
    m_grid.ScreenToClient(&square);
    EXPECT_EQ(square, CRect(kPressX - 15, kPressY - 15, kPressX + 15, kPressY + 15));
    EXPECT_TRUE(marker->IsWindowVisible());
    EXPECT_FALSE(marker->HasBitmap()) << "the program has no picture for it";

    MoveTo(Plugin().GetOrigin() + CSize(0, 3));
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_SIZEALL)) << "no pan cursors of our own";

    Release();    // at once: a click
    EXPECT_FALSE(Plugin().IsPanning());
    EXPECT_EQ(Plugin().GetOriginWnd(), nullptr);
    EXPECT_NE(::GetCapture(), Grid());
    ::GetCursorPos(&pointer);
    EXPECT_EQ(CPoint(pointer), Screen(kPressX, kPressY + 3)) << "15 right and down";
    Run(100);
    EXPECT_EQ(m_grid.GetTopRow(), 1u);
}

// Where the pointer cannot be moved, the origin is where it is, and it stays there.
TEST_F(GXIntelliMousePlugin, UnmovablePointerPansFromWhereItIs)
{
    FailNextSetCursorPos();
    Press();
    ASSERT_TRUE(Plugin().IsPanning());
    EXPECT_EQ(Plugin().GetOrigin(), CPoint(kPressX, kPressY));
    EXPECT_EQ(Steps(100), std::vector<std::string>{}) << "the pointer is on the origin";
    Plugin().StopPanning();
    POINT pointer{};
    ::GetCursorPos(&pointer);
    EXPECT_EQ(CPoint(pointer), Screen(kPressX, kPressY));
}

// Timer 991 every 10 ms. Within 8 pixels nothing scrolls. Up to 40 pixels a step is one
// line, waiting 600 / ((d - 10) / 2) ms: 120 ms at 20 pixels. Beyond, (d - 40) / 2 + 1 lines
// every 600 / 25 = 24 ms at 60 pixels. A step runs at the first tick after the wait.
TEST_F(GXIntelliMousePlugin, PanStepsQuickenWithDistance)
{
    const PaceCase cases[] = {
        {"InsideTheDeadZone", 7, {}},
        {"TwentyBelow", 20, {"10:1", "140:1", "270:1"}},
        {"SixtyBelow", 60, {"10:11", "40:11", "70:11"}},
    };
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetTopRow(1));
        Press();
        const CPoint origin = Plugin().GetOrigin();
        MoveTo(origin + CSize(0, c.below));
        EXPECT_EQ(Steps(c.below < 40 ? 280 : 80), c.steps);
        Plugin().StopPanning();
        Release();
    }
}

// The release ends panning when it comes within 400 ms of the press, or after the pointer
// left the dead zone; a longer press that stayed in it keeps panning until the next press.
TEST_F(GXIntelliMousePlugin, ReleaseEndsPanningUnlessALongStillPress)
{
    Press();
    Run(390);
    Release();
    EXPECT_FALSE(Plugin().IsPanning()) << "a click";

    Press();
    Run(400);
    Release();
    EXPECT_TRUE(Plugin().IsPanning()) << "held still for 400 ms";
    MoveTo(Plugin().GetOrigin() + CSize(0, 20));
    Steps(150);
    EXPECT_EQ(m_grid.GetTopRow(), 3u) << "still panning after the release";
    user_input::MiddlePress(Grid(), Screen(100, 300));
    AfxPumpPendingMessages();
    EXPECT_FALSE(Plugin().IsPanning()) << "the next press ends it";
    Release();

    Press();
    MoveTo(Plugin().GetOrigin() + CSize(0, 20));
    Run(450);
    Release();
    EXPECT_FALSE(Plugin().IsPanning()) << "the pointer left the dead zone";
}

// The wheel, a left press and cancel mode end panning too.
TEST_F(GXIntelliMousePlugin, OtherInputEndsPanning)
{
    const struct
    {
        const char* name;
        std::function<void(GXIntelliMousePlugin&)> input;
    } cases[] = {
        {"Wheel", [](auto& t) { t.Wheel(-120); }},
        {"LeftPress",
         [](auto& t) {
             user_input::LeftPress(t.Grid(), t.Screen(100, 300));
             user_input::LeftRelease(t.Grid(), t.Screen(100, 300));
             AfxPumpPendingMessages();
         }},
        {"CancelMode", [](auto& t) { t.m_grid.SendMessage(WM_CANCELMODE); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Press();
        Run(400);
        Release();
        ASSERT_TRUE(Plugin().IsPanning());
        c.input(*this);
        EXPECT_FALSE(Plugin().IsPanning());
        EXPECT_EQ(Plugin().GetOriginWnd(), nullptr);
        EXPECT_NE(::GetCapture(), Grid());
    }
}

// With Ctrl held the wheel button does not pan.
TEST_F(GXIntelliMousePlugin, CtrlPressDoesNotPan)
{
    m_keys.Press(VK_CONTROL);
    Press();
    m_keys.Release(VK_CONTROL);
    EXPECT_FALSE(Plugin().IsPanning());
    Release();
}

// A grid window destroyed while panning takes the marker, the timer and the capture with it.
TEST_F(GXIntelliMousePlugin, GridDestroyedWhilePanning)
{
    Press();
    ASSERT_TRUE(Plugin().IsPanning());
    m_grid.DestroyWindow();
    AfxPumpPendingMessages();
    EXPECT_EQ(::GetCapture(), nullptr);
    Run(50);
}
