/*
 * Checks which windows hear of a change of focus or activation, in what order and with what
 * parameters. The fixture shows a frame with two child windows, puts the focus on the first and
 * gives each window a name in the recorder. A test then picks the messages to watch, makes one
 * change through a window call, and compares both the resulting state and the recorded messages
 * with what it expects.
 */
#include "platform/ui/window/WinUser.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Focus : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* cls = CMessageRecorder::RegisterClass("FocusWnd", 0);
        m_frame = CreateWindowEx(0, cls, "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
        m_a = CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, m_frame, nullptr,
                             nullptr, nullptr);
        m_b = CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE, 60, 0, 50, 50, m_frame, nullptr,
                             nullptr, nullptr);
        ShowWindow(m_frame, SW_SHOW);
        SetFocus(m_a);
        m_rec.Name(m_frame, "frame");
        m_rec.Name(m_a, "a");
        m_rec.Name(m_b, "b");
        // Must stay last: creating, showing and focusing the windows send messages of their own,
        // which would otherwise be in the record when a test starts.
        m_rec.Clear();
    }

    // Destroying the frame takes its children with it, and any pop-up it owns, so those need no
    // call of their own.
    void TearDown() override { DestroyWindow(m_frame); }

    CMessageRecorder m_rec;
    HWND m_frame = nullptr;
    HWND m_a = nullptr;
    HWND m_b = nullptr;
};

// The window losing the focus hears first, told who gets it; then the new one, told who had it.
TEST_F(Focus, SetFocusSendsKillThenSetEachNamingTheOther)
{
    m_rec.Watch({WM_KILLFOCUS, WM_SETFOCUS});
    EXPECT_EQ(SetFocus(m_b), m_a);
    EXPECT_EQ(GetFocus(), m_b);
    m_rec.ExpectSequence(
        {{"a", WM_KILLFOCUS, kWParam | kSent | kOuter, reinterpret_cast<WPARAM>(m_b)},
         {"b", WM_SETFOCUS, kWParam | kSent | kOuter, reinterpret_cast<WPARAM>(m_a)}},
        "SetFocus(b) from a");
}

TEST_F(Focus, ToolWindowShownWithoutActivationLeavesTheFrameActive)
{
    const char* cls = CMessageRecorder::RegisterClass("FocusWnd", 0);
    // Owned by the frame and created without WS_VISIBLE, so the ShowWindow call below is what
    // first shows it.
    const HWND tip = CreateWindowEx(WS_EX_TOOLWINDOW, cls, "", WS_POPUP, 10, 10, 40, 20, m_frame,
                                    nullptr, nullptr, nullptr);
    m_rec.Name(tip, "tip");
    m_rec.Watch({WM_KILLFOCUS, WM_SETFOCUS, WM_NCACTIVATE, WM_ACTIVATE});
    ShowWindow(tip, SW_SHOWNA);
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(GetActiveWindow(), m_frame);
    EXPECT_EQ(GetFocus(), m_a);
    m_rec.ExpectSequence({}, "showing the tip without activating it");

    // Focus moving into the pop-up activates it: the frame learns first that it lost the
    // activation, then the pop-up that it has it, and from whom.
    m_rec.Watch({WM_NCACTIVATE, WM_ACTIVATE});
    SetFocus(tip);
    EXPECT_EQ(GetActiveWindow(), tip);
    // For WM_ACTIVATE the low word of wParam is the new state and lParam is the other window: the
    // frame is told of the tip, the tip of the frame.
    m_rec.ExpectSequence(
        {{"frame", WM_NCACTIVATE, kWParam | kSent, FALSE},
         {"frame", WM_ACTIVATE, kParams | kSent, MAKEWPARAM(WA_INACTIVE, 0),
          reinterpret_cast<LPARAM>(tip)},
         {"tip", WM_NCACTIVATE, kWParam | kSent, TRUE},
         {"tip", WM_ACTIVATE, kParams | kSent, MAKEWPARAM(WA_ACTIVE, 0),
          reinterpret_cast<LPARAM>(m_frame)}},
        "SetFocus into the pop-up");
}

TEST_F(Focus, HidingTheFocusWindowMovesFocusToItsParent)
{
    m_rec.Watch({WM_KILLFOCUS, WM_SETFOCUS});
    ShowWindow(m_a, SW_HIDE);
    EXPECT_EQ(GetFocus(), m_frame);
    m_rec.ExpectSequence(
        {{"a", WM_KILLFOCUS, kWParam | kSent, reinterpret_cast<WPARAM>(m_frame)},
         {"frame", WM_SETFOCUS, kWParam | kSent, reinterpret_cast<WPARAM>(m_a)}},
        "hiding the focus window");
}

// WM_ACTIVATEAPP goes to every top-level window when the program as a whole loses or gains
// activation, and not when activation moves between its own windows.
TEST_F(Focus, ActivateAppOnlyWhenTheProgramLosesOrGainsActivation)
{
    const char* cls = CMessageRecorder::RegisterClass("FocusWnd", 0);
    const HWND other = CreateWindowEx(0, cls, "Other", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr,
                                      nullptr, nullptr, nullptr);
    // Shown without activation, so the frame is still active when the first case moves activation
    // to this window.
    ShowWindow(other, SW_SHOWNA);
    m_rec.Name(other, "other");
    m_rec.Watch({WM_ACTIVATEAPP});
    struct AppCase { const char* name; HWND activate; bool sent; BOOL active; };
    // The order matters, as each case starts from the active window the last one left: frame to
    // other, other to none, then none to frame.
    const AppCase cases[] = {
        {"BetweenOwnWindows", other, false, FALSE},
        {"ProgramLosesActivation", nullptr, true, FALSE},
        {"ProgramGainsActivation", m_frame, true, TRUE},
    };
    for (const AppCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_rec.Clear();
        SetActiveWindow(c.activate);
        // Every top-level window hears it once; in which order is not what this checks.
        for (const char* top : {"frame", "other"}) {
            SCOPED_TRACE(top);
            std::vector<WPARAM> told;
            for (const CRecordedMsg& m : m_rec.Messages(top))
                told.push_back(m.wParam);
            // Comparing whole lists checks the count as well as the value: losing activation must
            // give exactly {FALSE} for each window, and a move between the two an empty list.
            EXPECT_EQ(told, c.sent ? std::vector<WPARAM>{static_cast<WPARAM>(c.active)}
                                   : std::vector<WPARAM>{});
        }
        EXPECT_EQ(GetActiveWindow(), c.activate);
    }
    // This window has no owner, so destroying the frame in TearDown would not remove it.
    DestroyWindow(other);
}

} // namespace
