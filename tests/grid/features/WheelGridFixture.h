#pragma once

#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXGridWnd.h"
#include "platform/core/Clock.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/features/FeaturesLibraryScope.h"
#include "tests/support/HeldKeys.h"
#include "tests/support/UserInput.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <climits>

// The platform's test hooks (WndQt.h, whose Qt headers this target does not see).
void SetWheelScrollLinesAnswer(int lines);
void FailNextSetCursorPos();

namespace grid_features_test {

// SetWheelScrollLinesAnswer's value for the desktop's own setting (kDesktopWheelScrollLines).
constexpr int kDesktopLines = INT_MIN;

// Every row 20 pixels high (the column headers too) and every column 50 wide, so a grid 430
// pixels high shows rows 1 to 20 whole below the headers and row 21 in part.
class CWheelGrid : public CGXGridWnd
{
public:
    int GetRowHeight(ROWCOL /*nRow*/) override { return 20; }
    int GetColWidth(ROWCOL /*nCol*/) override { return 50; }
};

// The grid, 400 x 430 in a shown parent, with 200 rows and 6 columns (so only the vertical bar
// shows), started by the library
// with its default control factory (so it has the autoscroll plug-in) and the wheel and
// panning plug-in installed. Time runs on a virtual clock; Run advances it in the 10 ms steps
// of the timers, handling what each step brings.
class CWheelGridFixture : public testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400,
                                      430, nullptr, nullptr));
        ASSERT_TRUE(m_grid.Create(WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, CRect(0, 0, 400, 430),
                                  &m_parent, 100));
        m_grid.Initialize();
        ASSERT_TRUE(m_grid.SetRowCount(200));
        ASSERT_TRUE(m_grid.SetColCount(6));
        m_grid.InstallIntelliMouse();
        m_grid.SetFocus();
        m_grid.UpdateWindow();
        AfxPumpPendingMessages();
    }
    void TearDown() override
    {
        SetWheelScrollLinesAnswer(kDesktopLines);
        if (::GetCapture() == m_grid.GetSafeHwnd())
            ::ReleaseCapture();
        m_grid.DestroyWindow();
        m_parent.DestroyWindow();
        AfxPumpPendingMessages();
    }

    HWND Grid() { return m_grid.GetSafeHwnd(); }
    CPoint Screen(int x, int y)
    {
        CPoint at(x, y);
        m_grid.ClientToScreen(&at);
        return at;
    }
    // A point in the grid's client coordinates, where the pointer goes.
    void MoveTo(CPoint client, bool leftDown = false)
    {
        user_input::MouseMove(Grid(), Screen(client.x, client.y), leftDown);
        AfxPumpPendingMessages();
    }
    void Wheel(int delta)
    {
        user_input::Wheel(Grid(), Screen(100, 100), delta);
        AfxPumpPendingMessages();
    }
    void Run(int ms)
    {
        for (int passed = 0; passed < ms; passed += 10) {
            m_clock.Advance(10);
            AfxPumpPendingMessages();
        }
    }
    ULONGLONG Now() { return m_clock.Now(); }

    CVirtualClock m_clock{100000};
    CClockScope m_clockScope{&m_clock};
    grid_test::CFeaturesLibraryScope m_library;
    CWnd m_parent;
    CWheelGrid m_grid;
    CHeldKeys m_keys;
};

} // namespace grid_features_test
