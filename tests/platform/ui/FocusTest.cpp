/*
 * Checks keyboard focus and window activation by recording the messages that windows receive. The
 * fixture shows a frame with two children, gives the first one the focus and then clears the
 * recorder, so the messages of the set-up don't count. Each test changes the focus, the visibility
 * or the active window and asks for chosen messages of one window. The recorder is shared by all
 * the windows, so a test that goes through several steps clears it before each.
 */
#include "platform/ui/WinUser.h"
#include "tests/platform/ui/MessageRecorder.h"

#include <gtest/gtest.h>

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
        CMessageRecorder::Clear();
    }

    // The children go with the frame, and so does a pop-up that the frame owns.
    void TearDown() override { DestroyWindow(m_frame); }

    HWND m_frame = nullptr;
    HWND m_a = nullptr;
    HWND m_b = nullptr;
};

TEST_F(Focus, SetFocusSendsKillThenSetEachNamingTheOther)
{
    EXPECT_EQ(SetFocus(m_b), m_a);
    EXPECT_EQ(GetFocus(), m_b);
    // Asking for both messages also shows that neither window got the other one's. The wParam of a
    // kill names the window gaining the focus, that of a set the window losing it.
    const auto killed = CMessageRecorder::Of(m_a, {WM_KILLFOCUS, WM_SETFOCUS});
    const auto set = CMessageRecorder::Of(m_b, {WM_KILLFOCUS, WM_SETFOCUS});
    ASSERT_EQ(killed.size(), 1u);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(killed[0].message, static_cast<UINT>(WM_KILLFOCUS));
    EXPECT_EQ(killed[0].wParam, reinterpret_cast<WPARAM>(m_b));
    EXPECT_EQ(set[0].message, static_cast<UINT>(WM_SETFOCUS));
    EXPECT_EQ(set[0].wParam, reinterpret_cast<WPARAM>(m_a));
}

TEST_F(Focus, ToolWindowShownWithoutActivationLeavesTheFrameActive)
{
    const char* cls = CMessageRecorder::RegisterClass("FocusWnd", 0);
    const HWND tip = CreateWindowEx(WS_EX_TOOLWINDOW, cls, "", WS_POPUP, 10, 10, 40, 20, m_frame,
                                    nullptr, nullptr, nullptr);
    // SW_SHOWNA shows the window without activating it, so both the active window and the focus
    // must stay as they were.
    ShowWindow(tip, SW_SHOWNA);
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(GetActiveWindow(), m_frame);
    EXPECT_EQ(GetFocus(), m_a);
    EXPECT_TRUE(CMessageRecorder::Of(m_a, {WM_KILLFOCUS}).empty());
    // Receiving neither message is fine too; only a wParam of 0 would mean deactivation.
    for (const CRecordedMsg& m : CMessageRecorder::Of(m_frame, {WM_NCACTIVATE, WM_ACTIVATE}))
        EXPECT_NE(m.wParam, 0u) << "the frame was deactivated";

    // Focus moving into the pop-up activates it, and the frame learns so.
    SetFocus(tip);
    EXPECT_EQ(GetActiveWindow(), tip);
    const auto frameSide = CMessageRecorder::Of(m_frame, {WM_NCACTIVATE, WM_ACTIVATE});
    // Nothing was cleared since the set-up, so a count of two also proves that showing the pop-up
    // sent the frame neither message. The title bar message comes first, then WM_ACTIVATE.
    ASSERT_EQ(frameSide.size(), 2u);
    EXPECT_EQ(frameSide[0].wParam, static_cast<WPARAM>(FALSE));
    // WM_ACTIVATE keeps the state in the low word and a minimised flag in the high word, so only
    // the low word is compared.
    EXPECT_EQ(LOWORD(frameSide[1].wParam), WA_INACTIVE);
    const auto tipSide = CMessageRecorder::Of(tip, {WM_ACTIVATE});
    ASSERT_EQ(tipSide.size(), 1u);
    EXPECT_EQ(LOWORD(tipSide[0].wParam), WA_ACTIVE);
    EXPECT_EQ(tipSide[0].lParam, reinterpret_cast<LPARAM>(m_frame));
}

TEST_F(Focus, HidingTheFocusWindowMovesFocusToItsParent)
{
    ShowWindow(m_a, SW_HIDE);
    EXPECT_EQ(GetFocus(), m_frame);
    EXPECT_EQ(CMessageRecorder::Of(m_a, {WM_KILLFOCUS}).size(), 1u);
}

// WM_ACTIVATEAPP goes to every top-level window when the program as a whole loses or gains
// activation, and not when activation moves between its own windows.
TEST_F(Focus, ActivateAppOnlyWhenTheProgramLosesOrGainsActivation)
{
    const char* cls = CMessageRecorder::RegisterClass("FocusWnd", 0);
    const HWND other = CreateWindowEx(0, cls, "Other", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr,
                                      nullptr, nullptr, nullptr);
    // Shown without activation, so the frame is still active when the first case starts.
    ShowWindow(other, SW_SHOWNA);
    struct AppCase { const char* name; HWND activate; bool sent; BOOL active; };
    // The order matters, as each case starts from the window the one before left active: first the
    // frame, then the other window, then none.
    const AppCase cases[] = {
        {"BetweenOwnWindows", other, false, FALSE},
        {"ProgramLosesActivation", nullptr, true, FALSE},
        {"ProgramGainsActivation", m_frame, true, TRUE},
    };
    for (const AppCase& c : cases) {
        SCOPED_TRACE(c.name);
        CMessageRecorder::Clear();
        SetActiveWindow(c.activate);
        // Both top-level windows are checked, because the message is not limited to the one whose
        // activation changes.
        for (HWND top : {m_frame, other}) {
            const auto got = CMessageRecorder::Of(top, {WM_ACTIVATEAPP});
            ASSERT_EQ(got.size(), c.sent ? 1u : 0u);
            if (c.sent) {
                EXPECT_EQ(got[0].wParam, static_cast<WPARAM>(c.active));
            }
        }
        EXPECT_EQ(GetActiveWindow(), c.activate);
    }
    // This window has no owner, so destroying the frame in TearDown would not remove it.
    DestroyWindow(other);
}

} // namespace
