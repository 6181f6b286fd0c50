#include "grid/features/GXLongOperationImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXLongOperation.h"
#include "platform/core/Clock.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/ModalLoop.h"
#include "platform/ui/window/WinUser.h"
#include "tests/grid/features/FeaturesLibraryScope.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/UserInput.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using grid_test::CFeaturesLibraryScope;

namespace {

using case_print::PrintTo;

// A main frame that keeps every status text it is sent as text instead of showing it (the
// frame's own prompts by string id pass on).
class CStatusFrame : public CFrameWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SETMESSAGESTRING && lParam != 0) {
            m_texts.emplace_back(reinterpret_cast<LPCTSTR>(lParam));
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::string> m_texts;
};

// A visible window that records the messages it is given, as "WM_xxx" numbers.
class CRecordingWnd : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_messages.push_back(message);
        if (message == WM_USER)
            m_loopsAtUser = AfxModalLoopDepth();
        return CWnd::WindowProc(message, wParam, lParam);
    }
    bool Received(UINT message) const
    {
        for (UINT m : m_messages)
            if (m == message)
                return true;
        return false;
    }
    std::vector<UINT> m_messages;
    int m_loopsAtUser = -1;
};

// The feature as the program installs it, a main frame recording status texts, scripted boxes
// and a clock that moves only when the test says.
class GXLongOperationImp : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new CStatusFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    CRect(0, 0, 300, 200)));
        m_app.m_pMainWnd = m_frame;
        ::SetFocus(m_frame->GetSafeHwnd());
        AfxPumpPendingMessages();
        ASSERT_NE(GXGetAppData()->m_pLongOperationImp, nullptr);
    }
    void TearDown() override
    {
        m_app.m_pMainWnd = nullptr;
        if (m_frame->GetSafeHwnd() != nullptr)
            m_frame->DestroyWindow();
        AfxPumpPendingMessages();
        CGXLongOperation::s_state = CGXLongOperation::SharedState();
    }
    static BOOL Due(CGXLongOperation& op)
    {
        BOOL canceled = FALSE;
        return op.DoMessages(canceled);
    }

    CVirtualClock m_clock{1000000};
    CClockScope m_clockScope{&m_clock};
    CFeaturesLibraryScope m_library;
    CWinApp m_app{"LongOperationTest"};
    CScriptedUiServices m_ui;
    CStatusFrame* m_frame = nullptr;
};

// An operation over before the first wait leaves the cursor and the status bar alone.
TEST_F(GXLongOperationImp, ShortOperationShowsNothing)
{
    {
        CGXLongOperation op;
        op.SetStatusText("Sorting");
        m_clock.Advance(700);
        EXPECT_FALSE(Due(op));
        EXPECT_FALSE(op.ShowProgress());
        EXPECT_EQ(m_ui.WaitCursorDepth(), 0);
    }
    EXPECT_TRUE(m_frame->m_texts.empty());
    EXPECT_EQ(m_ui.WaitCursorDepth(), 0);
}

// The first display comes after more than 750 ms, the next ones after more than 1,500 ms
// each; without a percentage a spinner turns once per display. The end puts back the done
// text (empty here) and the cursor.
TEST_F(GXLongOperationImp, SpinnerTurnsOncePerDueDisplay)
{
    {
        CGXLongOperation op;
        op.SetStatusText("Sorting");
        m_clock.Advance(750);
        EXPECT_FALSE(Due(op));
        m_clock.Advance(1);
        EXPECT_TRUE(Due(op));
        EXPECT_EQ(m_ui.WaitCursorDepth(), 1);
        m_clock.Advance(1500);
        EXPECT_FALSE(Due(op));
        m_clock.Advance(1);
        EXPECT_TRUE(Due(op));
        for (int i = 0; i < 3; ++i) {
            m_clock.Advance(1501);
            EXPECT_TRUE(Due(op));
        }
    }
    const std::vector<std::string> expected = {"Sorting     -", "Sorting     \\",
                                               "Sorting     |", "Sorting     /",
                                               "Sorting     -", ""};
    EXPECT_EQ(m_frame->m_texts, expected);
    EXPECT_EQ(m_ui.WaitCursorDepth(), 0);
}

struct CLineCase
{
    const char* name;
    int percent;          // -1: none set
    bool doMessages;      // else ShowProgress
    BOOL cancelAllowed;
    const char* line;
};

// The line: the text, " %3d%%. " with a percentage, three blanks and the (empty) cancel hint
// while cancelling is possible and the caller checks for it, the spinner without a percentage.
const CLineCase kLineCases[] = {
    {"Spinner", -1, true, TRUE, "Sorting     -"},
    {"Percent", 42, true, TRUE, "Sorting  42%.    "},
    {"PercentWithoutCancelCheck", 42, false, TRUE, "Sorting  42%. "},
    {"SpinnerWithoutCancelCheck", -1, false, TRUE, "Sorting  -"},
    {"PercentCannotCancel", 42, true, FALSE, "Sorting  42%. "},
    {"PercentCappedAt100", 150, true, TRUE, "Sorting 100%.    "},
    {"SingleDigit", 7, false, TRUE, "Sorting   7%. "},
};

class GXLongOperationLine : public GXLongOperationImp,
                            public testing::WithParamInterface<CLineCase>
{
};

TEST_P(GXLongOperationLine, ComposesTheStatusLine)
{
    const CLineCase& c = GetParam();
    CGXLongOperation op;
    op.SetStatusText("Sorting");
    if (c.percent >= 0)
        CGXLongOperation::SetPercentDone(c.percent);
    CGXLongOperation::s_state.bCancelAllowed = c.cancelAllowed;
    m_clock.Advance(751);
    EXPECT_TRUE(c.doMessages ? Due(op) : op.ShowProgress());
    ASSERT_EQ(m_frame->m_texts.size(), 1u);
    EXPECT_EQ(m_frame->m_texts[0], c.line);
}

INSTANTIATE_TEST_SUITE_P(Lines, GXLongOperationLine, testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Under a lock at level 0 a nested operation neither changes the text nor the percentage, and
// shows no progress; without it the nested text shows.
TEST_F(GXLongOperationImp, LockedLevelKeepsTheOuterTextAndPercentage)
{
    for (BOOL locked : {TRUE, FALSE}) {
        SCOPED_TRACE(locked);
        m_frame->m_texts.clear();
        CGXLongOperation outer;
        outer.SetStatusText("Outer");
        CGXLongOperation::SetPercentDone(10);
        CGXLongOperation::SetLockedState(locked);
        {
            CGXLongOperation inner;
            inner.SetStatusText("Inner");
            CGXLongOperation::SetPercentDone(90);
            m_clock.Advance(751);
            EXPECT_TRUE(inner.ShowProgress());
        }
        m_clock.Advance(1501);
        EXPECT_TRUE(outer.ShowProgress());
        const std::vector<std::string> expected =
            locked ? std::vector<std::string>{"Outer  10%. "}
                   : std::vector<std::string>{"Inner  90%. ", "Outer  90%. "};
        EXPECT_EQ(m_frame->m_texts, expected);
    }
}

// A lock held by an outer level cannot be lifted or moved by a nested one.
TEST_F(GXLongOperationImp, NestedLevelCannotLiftAnOuterLock)
{
    CGXLongOperation outer;
    CGXLongOperation::SetLockedState(TRUE);
    {
        CGXLongOperation inner;
        CGXLongOperation::SetLockedState(FALSE);
        EXPECT_TRUE(CGXLongOperation::IsLevelHidden());
    }
    CGXLongOperation::SetLockedState(FALSE);
    EXPECT_EQ(CGXLongOperation::s_state.nDisplayLimit, -1);
}

struct CCancelCase
{
    const char* name;
    BOOL confirm;
    BOOL rollbackAllowed;
    int answer;         // 0: no box expected
    UINT boxType;
    BOOL canceled;
    BOOL rollback;
};

const CCancelCase kCancelCases[] = {
    {"RetryUndoes", TRUE, TRUE, IDRETRY, MB_ABORTRETRYIGNORE, TRUE, TRUE},
    {"AbortKeeps", TRUE, TRUE, IDABORT, MB_ABORTRETRYIGNORE, TRUE, FALSE},
    {"IgnoreGoesOn", TRUE, TRUE, IDIGNORE, MB_ABORTRETRYIGNORE, FALSE, FALSE},
    {"YesStops", TRUE, FALSE, IDYES, MB_YESNO, TRUE, FALSE},
    {"NoGoesOn", TRUE, FALSE, IDNO, MB_YESNO, FALSE, FALSE},
    {"UnconfirmedWithRollback", FALSE, TRUE, 0, 0, TRUE, TRUE},
    {"UnconfirmedWithoutRollback", FALSE, FALSE, 0, 0, TRUE, FALSE},
};

class GXLongOperationCancel : public GXLongOperationImp,
                              public testing::WithParamInterface<CCancelCase>
{
};

// Esc typed during the operation (a key event that arrives while the check pumps) is
// noticed at the next due check, which asks (or not) and reports the decision once.
TEST_P(GXLongOperationCancel, EscAsksAndDecides)
{
    const CCancelCase& c = GetParam();
    CGXLongOperation::s_state.bConfirmCancel = c.confirm;
    CGXLongOperation op;
    // The outermost start resets it, so an operation that can roll back says so afterwards.
    CGXLongOperation::SetRollbackAllowed(c.rollbackAllowed);
    if (c.answer != 0)
        m_ui.Answer(c.answer);
    user_input::PostKey(m_frame->GetSafeHwnd(), VK_ESCAPE);
    m_clock.Advance(751);
    BOOL canceled = FALSE;
    EXPECT_TRUE(op.DoMessages(canceled));
    EXPECT_EQ(canceled, c.canceled);
    EXPECT_EQ(CGXLongOperation::IsRollbackChosen(), c.rollback);
    const auto shown = m_ui.Shown();
    ASSERT_EQ(shown.size(), c.answer != 0 ? 1u : 0u);
    if (!shown.empty()) {
        EXPECT_EQ(shown[0].nType & MB_TYPEMASK, c.boxType);
        EXPECT_EQ(shown[0].text, "");    // the question's text is not in this program
    }
    // The decision is reported once; a later check neither asks again nor reports it.
    m_clock.Advance(1501);
    EXPECT_TRUE(op.DoMessages(canceled));
    EXPECT_FALSE(canceled);
    EXPECT_EQ(m_ui.Shown().size(), shown.size());
}

INSTANTIATE_TEST_SUITE_P(Answers, GXLongOperationCancel, testing::ValuesIn(kCancelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each outermost start takes back a rollback permission given before it: the question is
// then Yes/No.
TEST_F(GXLongOperationImp, OutermostStartResetsRollbackPermission)
{
    CGXLongOperation::SetRollbackAllowed(TRUE);
    CGXLongOperation op;
    m_ui.Answer(IDYES);
    user_input::PostKey(m_frame->GetSafeHwnd(), VK_ESCAPE);
    m_clock.Advance(751);
    BOOL canceled = FALSE;
    EXPECT_TRUE(op.DoMessages(canceled));
    EXPECT_TRUE(canceled);
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].nType & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    // A nested operation started after the cancel no longer sees it.
    CGXLongOperation nested;
    EXPECT_FALSE(CGXLongOperation::s_state.bCanceled);
}

// Where cancelling is not possible, Esc is dropped like any key and nothing is asked.
TEST_F(GXLongOperationImp, EscIsIgnoredWhereCancelIsNotPossible)
{
    CGXLongOperation op;
    CGXLongOperation::s_state.bCancelAllowed = FALSE;
    user_input::PostKey(m_frame->GetSafeHwnd(), VK_ESCAPE);
    m_clock.Advance(751);
    BOOL canceled = FALSE;
    EXPECT_TRUE(op.DoMessages(canceled));
    EXPECT_FALSE(canceled);
    EXPECT_TRUE(m_ui.Shown().empty());
}

// The pump keeps windows alive but loses what the user typed or clicked meanwhile.
TEST_F(GXLongOperationImp, PumpDropsInputAndHandlesTheRest)
{
    auto* target = new CRecordingWnd;
    ASSERT_TRUE(target->CreateEx(0, nullptr, "target", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                 nullptr, nullptr));
    AfxPumpPendingMessages();
    target->m_messages.clear();
    const HWND hwnd = target->GetSafeHwnd();
    ::PostMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    ::PostMessage(hwnd, WM_KEYDOWN, 'A', 0);
    ::PostMessage(hwnd, WM_COMMAND, 1, 0);
    ::PostMessage(hwnd, WM_USER, 0, 0);
    target->Invalidate();
    {
        CGXLongOperation op;
        m_clock.Advance(751);
        EXPECT_TRUE(Due(op));
    }
    EXPECT_FALSE(target->Received(WM_LBUTTONDOWN));
    EXPECT_FALSE(target->Received(WM_KEYDOWN));
    EXPECT_FALSE(target->Received(WM_COMMAND));
    EXPECT_TRUE(target->Received(WM_USER));
    // It counts as a modal loop: a close or a later start's file that comes meanwhile waits.
    EXPECT_EQ(target->m_loopsAtUser, 1);
    EXPECT_TRUE(target->Received(WM_PAINT));
    MSG msg{};
    EXPECT_FALSE(::PeekMessage(&msg, hwnd, 0, 0, PM_REMOVE));
    target->DestroyWindow();
    delete target;
}

// The quit message met while pumping is posted again, so the program still ends afterwards.
TEST_F(GXLongOperationImp, QuitDuringThePumpIsPostedAgain)
{
    {
        CGXLongOperation op;
        ::PostQuitMessage(0);
        m_clock.Advance(751);
        EXPECT_TRUE(Due(op));
    }
    MSG msg{};
    EXPECT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// Without a frame as main window no text is shown, while pumping and cancelling still work.
TEST_F(GXLongOperationImp, WithoutAFrameNoTextIsShown)
{
    auto* plain = new CRecordingWnd;
    ASSERT_TRUE(plain->CreateEx(0, nullptr, "plain", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                nullptr, nullptr));
    m_app.m_pMainWnd = plain;
    CGXLongOperation::s_state.bConfirmCancel = FALSE;
    {
        CGXLongOperation op;
        op.SetStatusText("Sorting");
        user_input::PostKey(m_frame->GetSafeHwnd(), VK_ESCAPE);
        m_clock.Advance(751);
        BOOL canceled = FALSE;
        EXPECT_TRUE(op.DoMessages(canceled));
        EXPECT_TRUE(canceled);
    }
    EXPECT_FALSE(plain->Received(WM_SETMESSAGESTRING));
    EXPECT_TRUE(m_frame->m_texts.empty());
    m_app.m_pMainWnd = m_frame;
    plain->DestroyWindow();
    delete plain;
}

// Levels past the 64 text slots keep none of their own: they show the deepest level's text,
// and every level ends cleanly (the sanitizer build catches a write past the slots).
TEST_F(GXLongOperationImp, LevelsDeeperThan64ShowTheEnclosingText)
{
    constexpr int kDepth = 66;
    std::function<void(int)> enter = [&](int level) {
        CGXLongOperation op;
        CString text;
        text.Format("Level %d", level);
        op.SetStatusText(text);
        EXPECT_EQ(CGXLongOperation::GetLevel(), level - 1);
        if (level < kDepth) {
            enter(level + 1);
            return;
        }
        m_clock.Advance(751);
        EXPECT_TRUE(op.ShowProgress());
    };
    enter(1);
    EXPECT_EQ(CGXLongOperation::GetLevel(), -1);
    const std::vector<std::string> expected = {"Level 64  -", ""};
    EXPECT_EQ(m_frame->m_texts, expected);
}

// A text handed over without a copy is the caller's; a copied one stays right after the
// caller's buffer changes.
TEST_F(GXLongOperationImp, CopiedTextOutlivesTheCallersBuffer)
{
    for (BOOL copy : {TRUE, FALSE}) {
        SCOPED_TRACE(copy);
        m_frame->m_texts.clear();
        char buffer[16] = "Pasting";
        CGXLongOperation op;
        op.SetStatusText(buffer, copy);
        CGXLongOperation::SetPercentDone(5);
        buffer[0] = 'W';
        m_clock.Advance(751);
        EXPECT_TRUE(op.ShowProgress());
        ASSERT_FALSE(m_frame->m_texts.empty());
        EXPECT_EQ(m_frame->m_texts[0], copy ? "Pasting   5%. " : "Wasting   5%. ");
    }
}

// The elapsed time in whole seconds, formatted as a time span.
TEST_F(GXLongOperationImp, ElapsedTimeText)
{
    CGXLongOperation op;
    m_clock.Advance(3725 * 1000 + 999);
    EXPECT_EQ(op.GetElapsedTimeText(), "01:02:05");
    EXPECT_EQ(op.GetElapsedTimeText("%M:%S"), "02:05");
}

} // namespace
