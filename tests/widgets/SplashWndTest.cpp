#include "widgets/SplashWnd.h"

#include "tests/widgets/MainWindowScope.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/VirtualClock.h"

#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WinUser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

class SplashWnd : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_main.CreateEx(0, AfxRegisterWndClass(0), "Torvellan", WS_OVERLAPPEDWINDOW,
                                    0, 0, 640, 480, nullptr, nullptr));
        CSplashWnd::EnableSplashScreen(TRUE);
        for (int line = 1; line <= 5; ++line)
            CSplashWnd::SetText(line, CString());
    }
    void TearDown() override
    {
        if (CSplashWnd* wnd = CSplashWnd::GetSplashWnd())
            wnd->HideSplashScreen();
        CSplashWnd::EnableSplashScreen(FALSE);
        m_main.DestroyWindow();
    }
    static CRect SplashRect()
    {
        CRect rect;
        CSplashWnd::GetSplashWnd()->GetWindowRect(&rect);
        return rect;
    }
    // The rows of the window, from y0 up to y1, holding a white text pixel between x0 and x1.
    // The pictures are dark everywhere text goes, so only text is this light.
    static std::vector<int> WhiteRows(int x0, int x1, int y0, int y1)
    {
        CClientDC dc(CSplashWnd::GetSplashWnd());
        std::vector<int> rows;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const COLORREF c = dc.GetPixel(x, y);
                if (GetRValue(c) >= 230 && GetGValue(c) >= 230 && GetBValue(c) >= 230) {
                    rows.push_back(y);
                    break;
                }
            }
        }
        return rows;
    }

    CVirtualClock m_clock{1000};
    CClockScope m_clockScope{&m_clock};
    CWnd m_main;
    CMainWindowScope m_mainScope{&m_main};
};

// With the show-splash value off nothing of the family shows, whatever the mode.
TEST_F(SplashWnd, DisabledShowsNoMode)
{
    CSplashWnd::EnableSplashScreen(FALSE);
    for (int mode = 0; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        CSplashWnd::ShowSplashScreen(mode, &m_main);
        EXPECT_EQ(CSplashWnd::GetSplashWnd(), nullptr);
    }
}

struct SizeCase
{
    int mode;
    int cx, cy;
};

// Each mode is exactly as large as its picture.
const SizeCase kSizes[] = {
    {0, 800, 539}, {1, 1000, 674}, {2, 640, 431}, {3, 640, 431}, {4, 387, 160},
};

TEST_F(SplashWnd, WindowTakesItsPicturesSize)
{
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(c.mode);
        CSplashWnd::ShowSplashScreen(c.mode, &m_main);
        ASSERT_NE(CSplashWnd::GetSplashWnd(), nullptr);
        EXPECT_EQ(CSplashWnd::GetSplashWnd()->GetMode(), c.mode);
        EXPECT_EQ(SplashRect().Size(), CSize(c.cx, c.cy));
    }
}

struct TimerCase
{
    const char* name;
    int mode;
    ULONGLONG closesAfterMs;
};

const TimerCase kTimers[] = {
    {"StartupSplash", 0, 3000},
    {"UsbNotice", 4, 4000},
};

class SplashTimer : public SplashWnd, public testing::WithParamInterface<TimerCase> {};

TEST_P(SplashTimer, ClosesItselfOnTime)
{
    const TimerCase& c = GetParam();
    CSplashWnd::ShowSplashScreen(c.mode, &m_main);
    ASSERT_NE(CSplashWnd::GetSplashWnd(), nullptr);
    m_clock.Advance(c.closesAfterMs - 1);
    AfxPumpPendingMessages();
    EXPECT_NE(CSplashWnd::GetSplashWnd(), nullptr);
    m_clock.Advance(1);
    AfxPumpPendingMessages();
    EXPECT_EQ(CSplashWnd::GetSplashWnd(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, SplashTimer, testing::ValuesIn(kTimers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplashWnd, UsbNoticeReplacesTheSplashInTheLowerRight)
{
    CSplashWnd::ShowSplashScreen(CSplashWnd::kModeStartup, &m_main);
    const HWND splash = CSplashWnd::GetSplashWnd()->m_hWnd;
    CSplashWnd::SetText(1, "USB cable connected");
    CSplashWnd::ShowSplashScreen(CSplashWnd::kModeUsbNotice, &m_main);
    EXPECT_FALSE(::IsWindow(splash));
    ASSERT_NE(CSplashWnd::GetSplashWnd(), nullptr);
    EXPECT_EQ(CSplashWnd::GetSplashWnd()->GetMode(), CSplashWnd::kModeUsbNotice);
    EXPECT_EQ(SplashRect().TopLeft(), CPoint(::GetSystemMetrics(SM_CXSCREEN) - 400,
                                             ::GetSystemMetrics(SM_CYSCREEN) - 220));
    // The splash's timer died with it: the notice keeps its own 4 seconds.
    m_clock.Advance(3000);
    AfxPumpPendingMessages();
    EXPECT_NE(CSplashWnd::GetSplashWnd(), nullptr);
}

// The notice's text stands at x 30, y 74. With line 2 empty, line 3 follows 80 pixels below
// line 1 and nothing is drawn between them. A 10-point line is about 16 pixels high.
TEST_F(SplashWnd, NoticeDrawsLinesAtTheirPlacesSkippingEmptyOnes)
{
    CSplashWnd::SetText(1, "Logger found");
    CSplashWnd::SetText(3, "Serial 1234");
    CSplashWnd::ShowSplashScreen(CSplashWnd::kModeUsbNotice, &m_main);
    ASSERT_NE(CSplashWnd::GetSplashWnd(), nullptr);

    EXPECT_TRUE(WhiteRows(0, 387, 0, 74).empty());
    EXPECT_TRUE(WhiteRows(0, 30, 0, 160).empty());    // nothing left of x 30
    const std::vector<int> line1 = WhiteRows(30, 387, 74, 94);
    ASSERT_FALSE(line1.empty());
    EXPECT_LT(line1.front(), 74 + 8);
    EXPECT_TRUE(WhiteRows(30, 387, 94, 154).empty());
    const std::vector<int> line3 = WhiteRows(30, 387, 154, 160);
    EXPECT_FALSE(line3.empty());
}

// About draws its own three lines, at x 40 and y 390, 430 and 460, whatever the class-wide
// lines say; its picture stays dark everywhere else.
TEST_F(SplashWnd, AboutDrawsItsOwnLinesAtTheirPlaces)
{
    CSplashWnd::SetText(1, "Cable line that About must not show");
    CSplashWnd::SetAboutLines("Rev. 5", "2024 - 2026, built Dec 12 2026");
    CSplashWnd::ShowSplashScreen(CSplashWnd::kModeAbout, &m_main);
    CSplashWnd* about = CSplashWnd::GetSplashWnd();
    ASSERT_NE(about, nullptr);
    EXPECT_STREQ(about->GetLine(1), "Rev. 5");
    EXPECT_STREQ(about->GetLine(2), "Kestrion Windows Application");
    EXPECT_STREQ(about->GetLine(3), "2024 - 2026, built Dec 12 2026");

    EXPECT_TRUE(WhiteRows(0, 1000, 0, 390).empty());
    EXPECT_TRUE(WhiteRows(0, 40, 390, 674).empty());
    for (int top : {390, 430, 460}) {
        SCOPED_TRACE(top);
        const std::vector<int> rows = WhiteRows(40, 1000, top, top + 10);
        ASSERT_FALSE(rows.empty());
        EXPECT_LT(rows.front(), top + 8);
    }
    EXPECT_TRUE(WhiteRows(0, 1000, 480, 674).empty());
}

struct PressCase
{
    const char* name;
    UINT message;
    bool closes;
};

const PressCase kPresses[] = {
    {"KeyDown", WM_KEYDOWN, true},          {"SysKeyDown", WM_SYSKEYDOWN, true},
    {"LeftDown", WM_LBUTTONDOWN, true},     {"RightDown", WM_RBUTTONDOWN, true},
    {"MiddleDown", WM_MBUTTONDOWN, true},   {"NcLeftDown", WM_NCLBUTTONDOWN, true},
    {"NcRightDown", WM_NCRBUTTONDOWN, true}, {"NcMiddleDown", WM_NCMBUTTONDOWN, true},
    {"KeyUp", WM_KEYUP, false},             {"MouseMove", WM_MOUSEMOVE, false},
    {"Char", WM_CHAR, false},
};

class SplashPress : public SplashWnd, public testing::WithParamInterface<PressCase> {};

// A press anywhere in the program, even on the main window, closes About and is taken: the
// main window never sees it. Other messages pass.
TEST_P(SplashPress, PressClosesAndIsTaken)
{
    const PressCase& c = GetParam();
    CSplashWnd::ShowSplashScreen(CSplashWnd::kModeAbout, &m_main);
    ASSERT_NE(CSplashWnd::GetSplashWnd(), nullptr);
    MSG msg{m_main.m_hWnd, c.message, 'A', 0, 0, POINT{0, 0}};
    EXPECT_EQ(CSplashWnd::PreTranslateAppMessage(&msg), c.closes ? TRUE : FALSE);
    EXPECT_EQ(CSplashWnd::GetSplashWnd() == nullptr, c.closes);
}

INSTANTIATE_TEST_SUITE_P(Messages, SplashPress, testing::ValuesIn(kPresses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplashWnd, NothingShownTakesNothing)
{
    MSG msg{m_main.m_hWnd, WM_KEYDOWN, 'A', 0, 0, POINT{0, 0}};
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&msg));
}

} // namespace
