/*
 * Feeds mouse messages to a tool tip control by hand and moves a clock by exact amounts, then
 * checks whether the tip shows, what it says and how large it is. The fixture keeps an active tool
 * window with one registered rectangle; Move and Relay pass messages to the tip, Wait advances the
 * clock and pumps messages, and Shown and Text read the result. Two tables run the same steps over
 * the ways a tip goes away and the set-ups in which it stays hidden. The window procedure takes
 * its answers from globals, which SetUp resets before each test.
 */
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/ToolTipCtrl.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Tool tips on the virtual clock: the tool window relays its mouse messages, the tip shows
// after the pointer rested for the initial delay and goes on a press, on leaving the tool or
// after the autopop delay.

namespace {

using case_print::PrintTo;

// Only the pointer is kept, so the text must live until the tip asks for it; the tests assign
// string literals.
const char* g_callbackText = "";
int g_textRequests = 0;

// The tool window: answers the tip's text requests with g_callbackText.
LRESULT CALLBACK ToolProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NOTIFY) {
        auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
        if (info->hdr.code == TTN_GETDISPINFO) {
            ++g_textRequests;
            std::strncpy(info->szText, g_callbackText, sizeof info->szText - 1);
            return 0;
        }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

const char* ToolClass()
{
    // The static's initializer runs on the first call only, so the class is registered once
    // however many windows the tests create.
    static const char* name = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &ToolProc;
        wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        wc.lpszClassName = "TipTool";
        RegisterClass(&wc);
        return "TipTool";
    }();
    return name;
}

QRgb Rgb(COLORREF c)
{
    // A COLORREF keeps red in its low byte and a QRgb keeps blue there, so the channels are moved
    // one by one: RGB(255, 0, 0) is 0x0000FF and becomes 0xFFFF0000.
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// TearDown destroys whatever is listed here. A handle may be dead by then, when a test destroyed
// the window through a CWnd of its own.
std::vector<HWND> g_others;

// Another shown window, which takes the activation from the tool window.
HWND ShowAnother()
{
    HWND other = CreateWindowEx(0, ToolClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    ShowWindow(other, SW_SHOW);
    g_others.push_back(other);
    return other;
}

// The members are public because the lambdas in the case tables work on the fixture from outside
// the class.
class ToolTip : public testing::Test
{
public:
    void SetUp() override
    {
        g_callbackText = "";
        g_textRequests = 0;
        m_tool.Attach(CreateWindowEx(0, ToolClass(), "", WS_POPUP, 100, 100, 200, 100, nullptr,
                                     nullptr, nullptr, nullptr));
        m_tool.ShowWindow(SW_SHOW);
        // A tip without TTS_ALWAYSTIP stays hidden for an inactive window, so without the
        // activation the tests would fail for the wrong reason.
        ASSERT_EQ(GetActiveWindow(), m_tool.m_hWnd);
        ASSERT_TRUE(m_tip.Create(&m_tool));
        // Tool 1: the tool window's (0,0)-(50,20).
        const CRect first(0, 0, 50, 20);
        ASSERT_TRUE(m_tip.AddTool(&m_tool, "First tool", &first, 1));
    }
    void TearDown() override
    {
        for (HWND other : g_others)
            DestroyWindow(other);
        g_others.clear();
        // TearDown runs even when an assertion stopped SetUp, so the tip may never have been
        // created.
        if (m_tip.m_hWnd != nullptr)
            m_tip.DestroyWindow();
        m_tool.DestroyWindow();
    }

    void Relay(UINT message, int x, int y)
    {
        // lParam carries client coordinates and the point screen ones. The 100 is the window's
        // position from SetUp and must change with it: (10, 10) becomes (110, 110).
        MSG m{m_tool.m_hWnd, message, 0, MAKELPARAM(x, y), GetTickCount(),
              POINT{100 + x, 100 + y}};
        m_tip.RelayEvent(&m);
    }
    void Move(int x, int y) { Relay(WM_MOUSEMOVE, x, y); }
    void Wait(ULONGLONG ms)
    {
        // The clock moves first, so that the pump finds the timers that have just come due.
        m_clock.Advance(ms);
        AfxPumpPendingMessages();
    }
    bool Shown() const { return m_tip.IsWindowVisible() != FALSE; }
    CString Text() const
    {
        CString text;
        m_tip.GetWindowText(text);
        return text;
    }

    // Members are destroyed in reverse order, so the clock outlives the scope that points to it,
    // and both outlive the windows.
    CVirtualClock m_clock{1000};
    CClockScope m_scope{&m_clock};
    CWnd m_tool;
    CToolTipCtrl m_tip;
};

TEST_F(ToolTip, DelaysFollowTheDoubleClickTimeUnlessSet)
{
    struct Row
    {
        const char* name;
        std::function<void(CToolTipCtrl&)> set;
        int initial, autopop, reshow;
    };
    // The default rows are derived from this value, so another double-click time would make the
    // table meaningless.
    ASSERT_EQ(GetDoubleClickTime(), 500u);
    // An automatic time t gives t, 10 * t and t / 5: 400 gives 400, 4000 and 80. Setting one delay
    // alone leaves the other two as they were.
    const Row rows[] = {
        {"Default", [](CToolTipCtrl&) {}, 500, 5000, 100},
        {"Automatic400", [](CToolTipCtrl& t) { t.SetDelayTime(400); }, 400, 4000, 80},
        {"AutomaticMinusOneRestores",
         [](CToolTipCtrl& t) {
             t.SetDelayTime(400);
             t.SetDelayTime(static_cast<UINT>(-1));
         },
         500, 5000, 100},
        {"InitialAlone", [](CToolTipCtrl& t) { t.SetDelayTime(TTDT_INITIAL, 300); }, 300, 5000,
         100},
        {"AutopopAlone", [](CToolTipCtrl& t) { t.SetDelayTime(TTDT_AUTOPOP, 2000); }, 500, 2000,
         100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a new tip, so no delay set by an earlier row carries over.
        CToolTipCtrl tip;
        ASSERT_TRUE(tip.Create(&m_tool));
        row.set(tip);
        EXPECT_EQ(tip.GetDelayTime(TTDT_INITIAL), row.initial);
        EXPECT_EQ(tip.GetDelayTime(TTDT_AUTOPOP), row.autopop);
        EXPECT_EQ(tip.GetDelayTime(TTDT_RESHOW), row.reshow);
        tip.DestroyWindow();
    }
}

TEST_F(ToolTip, SetMaxTipWidthAnswersThePreviousWidth)
{
    // -1 means that no maximum width has been set.
    EXPECT_EQ(m_tip.SetMaxTipWidth(200), -1);
    EXPECT_EQ(m_tip.SetMaxTipWidth(300), 200);
    EXPECT_EQ(m_tip.GetMaxTipWidth(), 300);
}

TEST_F(ToolTip, ShowsTheTextOnceThePointerRestedForTheInitialDelay)
{
    Move(10, 10);
    // 499 ms and then 1 ms pin the delay to exactly 500.
    Wait(499);
    EXPECT_FALSE(Shown());
    Wait(1);
    ASSERT_TRUE(Shown());
    EXPECT_STREQ(Text(), "First tool");

    // Below the pointer, on the tool tip colours inside a one-pixel frame.
    CRect r;
    m_tip.GetWindowRect(&r);
    EXPECT_GT(r.top, 100 + 10);
    const QImage shot = WidgetFromHandle(m_tip.m_hWnd)->grab().toImage();
    EXPECT_EQ(shot.pixel(0, 0) & 0xFFFFFF, Rgb(GetSysColor(COLOR_WINDOWFRAME)) & 0xFFFFFF);
    EXPECT_EQ(shot.pixel(1, 1) & 0xFFFFFF, Rgb(GetSysColor(COLOR_INFOBK)) & 0xFFFFFF);
    const QRgb ink = Rgb(GetSysColor(COLOR_INFOTEXT)) & 0xFFFFFF;
    // Counts only pixels of exactly the text colour, leaving out the frame. The low threshold
    // shows that text was drawn without depending on the shapes of a font.
    int textPixels = 0;
    for (int y = 1; y < shot.height() - 1; ++y)
        for (int x = 1; x < shot.width() - 1; ++x)
            textPixels += (shot.pixel(x, y) & 0xFFFFFF) == ink;
    EXPECT_GT(textPixels, 20);
}

// The second move comes at 300 ms, so at 600 ms only 300 have counted. The repeated point does not
// restart the wait, and 200 more complete the 500.
TEST_F(ToolTip, MovingInsideTheToolStartsTheWaitAgain)
{
    Move(10, 10);
    Wait(300);
    Move(12, 10);
    Wait(300);
    EXPECT_FALSE(Shown());
    Move(12, 10);    // the same point again: still resting
    Wait(200);
    EXPECT_TRUE(Shown());
}

struct HideCase
{
    const char* name;
    std::function<void(ToolTip&)> act;
    POINT rest;    // where the pointer stays afterwards, trembling by a pixel
};

const HideCase kHideCases[] = {
    {"LeftPress", [](ToolTip& t) { t.Relay(WM_LBUTTONDOWN, 10, 10); }, {10, 10}},
    {"RightPress", [](ToolTip& t) { t.Relay(WM_RBUTTONDOWN, 10, 10); }, {10, 10}},
    {"LeavingTheTool", [](ToolTip& t) { t.Move(100, 50); }, {100, 50}},
    {"Autopop",
     [](ToolTip& t) {
         // The default autopop delay is 5000 ms, so the tip must last through 4999 and go with the
         // next one.
         t.Wait(4999);
         EXPECT_TRUE(t.Shown());
         t.Wait(1);
     },
     {10, 10}},
    {"Pop", [](ToolTip& t) { t.m_tip.Pop(); }, {10, 10}},
    {"Deactivated", [](ToolTip& t) { t.m_tip.Activate(FALSE); }, {10, 10}},
};

void PrintTo(const HideCase& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface adds just the parameter; TestWithParam would bring in a second testing::Test
// base beside the fixture's.
class ToolTipHides : public ToolTip, public testing::WithParamInterface<HideCase>
{
};

TEST_P(ToolTipHides, AndStaysHiddenWhileThePointerRests)
{
    Move(10, 10);
    Wait(500);
    ASSERT_TRUE(Shown());
    GetParam().act(*this);
    EXPECT_FALSE(Shown());
    const POINT rest = GetParam().rest;
    // One pixel aside and back makes both steps real moves, and each wait is twice the initial
    // delay, so a wait wrongly started again would show the tip.
    for (const int dx : {1, 0}) {
        Move(rest.x + dx, rest.y);
        Wait(1000);
        EXPECT_FALSE(Shown());
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, ToolTipHides, testing::ValuesIn(kHideCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolTip, ComesBackAfterThePointerLeftTheToolAndReturned)
{
    Move(10, 10);
    Wait(500);
    Relay(WM_LBUTTONDOWN, 10, 10);
    // (100, 50) lies outside the tool's rectangle. Leaving it is what lets the tip show again
    // after the press; moving about inside would not.
    Move(100, 50);
    Move(10, 10);
    Wait(500);
    EXPECT_TRUE(Shown());
}

struct QuietCase
{
    const char* name;
    std::function<void(CToolTipCtrl&, CWnd&)> setup;
};

// A pointer resting at (10, 10) of the tool window shows nothing here.
const QuietCase kQuietCases[] = {
    {"Inactive", [](CToolTipCtrl& tip, CWnd&) { tip.Activate(FALSE); }},
    {"ToolDeleted", [](CToolTipCtrl& tip, CWnd& tool) { tip.DelTool(&tool, 1); }},
    {"ToolMovedAway",
     [](CToolTipCtrl& tip, CWnd& tool) {
         // The rectangle now starts at x = 100, so the pointer at (10, 10) is over no tool.
         const CRect elsewhere(100, 0, 150, 20);
         tip.SetToolRect(&tool, 1, &elsewhere);
     }},
    {"EmptyText", [](CToolTipCtrl& tip, CWnd& tool) { tip.UpdateTipText("", &tool, 1); }},
    {"ToolWindowNotActive",
     [](CToolTipCtrl&, CWnd&) { ASSERT_EQ(GetActiveWindow(), ShowAnother()); }},
};

void PrintTo(const QuietCase& c, std::ostream* os)
{
    *os << c.name;
}

class ToolTipQuiet : public ToolTip, public testing::WithParamInterface<QuietCase>
{
};

TEST_P(ToolTipQuiet, ShowsNothing)
{
    GetParam().setup(m_tip, m_tool);
    Move(10, 10);
    Wait(1000);
    EXPECT_FALSE(Shown());
}

INSTANTIATE_TEST_SUITE_P(Cases, ToolTipQuiet, testing::ValuesIn(kQuietCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolTip, MovedToolShowsAtItsNewPlace)
{
    const CRect elsewhere(100, 0, 150, 20);
    m_tip.SetToolRect(&m_tool, 1, &elsewhere);
    Move(110, 10);
    Wait(500);
    EXPECT_TRUE(Shown());
    EXPECT_STREQ(Text(), "First tool");
}

TEST_F(ToolTip, NothingShowsOnceThePointersWindowIsGone)
{
    CWnd other;
    other.Attach(ShowAnother());
    // Without a rectangle the whole window is the tool, so (5, 5) is inside it.
    ASSERT_TRUE(m_tip.AddTool(&other, "Other"));
    MSG m{other.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), 0, POINT{5, 5}};
    m_tip.RelayEvent(&m);
    // The window goes while the tip's wait is still running, so the delay ends for a window that
    // no longer exists.
    other.DestroyWindow();
    Wait(500);
    EXPECT_FALSE(Shown());
}

TEST_F(ToolTip, AlwaysTipShowsForAWindowThatIsNotActive)
{
    CToolTipCtrl always;
    ASSERT_TRUE(always.Create(&m_tool, TTS_ALWAYSTIP));
    const CRect first(0, 0, 50, 20);
    ASSERT_TRUE(always.AddTool(&m_tool, "Always", &first, 1));
    ShowAnother();
    // Makes sure the tool window is inactive; otherwise the tip would show even without the style.
    ASSERT_NE(GetActiveWindow(), m_tool.m_hWnd);
    MSG m{m_tool.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10), 0, POINT{110, 110}};
    always.RelayEvent(&m);
    Wait(500);
    EXPECT_TRUE(always.IsWindowVisible());
    always.DestroyWindow();
}

TEST_F(ToolTip, NextToolFollowsAfterTheReshowDelay)
{
    const CRect second(60, 0, 110, 20);
    ASSERT_TRUE(m_tip.AddTool(&m_tool, "Second tool", &second, 2));
    Move(10, 10);
    Wait(500);
    ASSERT_TRUE(Shown());
    // Going straight from one tool to the next hides the tip at once, and the new one needs only
    // the reshow delay of 100 ms, not the initial 500.
    Move(70, 10);
    EXPECT_FALSE(Shown());
    Wait(99);
    EXPECT_FALSE(Shown());
    Wait(1);
    EXPECT_TRUE(Shown());
    EXPECT_STREQ(Text(), "Second tool");
}

TEST_F(ToolTip, TextChangesShowAtOnceAndComeFromTheToolWhenAskedFor)
{
    Move(10, 10);
    Wait(500);
    m_tip.UpdateTipText("Changed", &m_tool, 1);
    EXPECT_STREQ(Text(), "Changed");

    // A whole-window tool whose text the tool window gives each time the tip shows.
    m_tip.DelTool(&m_tool, 1);
    // Adding the tool without a text makes the tip ask the tool window for it through
    // TTN_GETDISPINFO.
    ASSERT_TRUE(m_tip.AddTool(&m_tool));
    g_callbackText = "Asked";
    // y = 40 is below the old rectangle, so the tip can only come from the whole-window tool.
    Move(30, 40);
    Wait(500);
    EXPECT_TRUE(Shown());
    EXPECT_STREQ(Text(), "Asked");
    // One showing makes one request; reading the text back does not ask again.
    EXPECT_EQ(g_textRequests, 1);
}

TEST_F(ToolTip, LongTextWrapsAtTheMaximumWidth)
{
    const char* text = "one two three four five six seven";
    m_tip.UpdateTipText(text, &m_tool, 1);
    Move(10, 10);
    Wait(500);
    CRect oneLine;
    m_tip.GetWindowRect(&oneLine);

    // After Pop the pointer has to leave the tool and return, or the tip would stay hidden and
    // there would be no second size to measure.
    m_tip.Pop();
    Move(100, 50);
    m_tip.SetMaxTipWidth(60);
    Move(10, 10);
    Wait(500);
    ASSERT_TRUE(Shown());
    CRect wrapped;
    m_tip.GetWindowRect(&wrapped);
    EXPECT_LT(wrapped.Width(), oneLine.Width());
    EXPECT_LE(wrapped.Width(), 60 + 6);    // the text, its margins and the frame
    // Asks for at least three lines, less 4 pixels each for the border that is not repeated: a
    // one-line tip 20 high needs a wrapped one of 3 * 16 = 48.
    EXPECT_GE(wrapped.Height(), 3 * (oneLine.Height() - 4));
}

TEST_F(ToolTip, ToolThatWantsSubclassingIsRefused)
{
    // Tools relay their messages here; a tool that counted on being subclassed would never
    // show its tip.
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = m_tool.m_hWnd;
    // With TTF_IDISHWND the id is itself a window handle, so the whole window is the tool.
    ti.uId = reinterpret_cast<UINT_PTR>(m_tool.m_hWnd);
    ti.lpszText = const_cast<LPSTR>("Subclassed");
    // Sent as the raw message so that the control gets the flags exactly as set above.
    EXPECT_EQ(m_tip.SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)), FALSE);
}

} // namespace
