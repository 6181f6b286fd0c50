#include "platform/ui/framework/ScrollBar.h"

#include "platform/ui/framework/DC.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The host: its messages go to the recorder; it keeps the position SIF_TRACKPOS gave while
// each WM_HSCROLL/WM_VSCROLL was handled, and on its first WM_TIMER runs the test's script
// (the input that arrives while a tracking loop runs) and kills the timer.
struct CHost
{
    std::vector<int> trackPos;
    std::vector<int> widths;    // of each WM_SIZE
    std::function<void(HWND)> onTimer;
};
CHost g_host;

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const CMessageRecorder::CCall call(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_HSCROLL:
    case WM_VSCROLL: {
        // The bar is the control in lParam, else the window's own.
        const HWND bar = lParam != 0 ? reinterpret_cast<HWND>(lParam) : hwnd;
        const int nBar = lParam != 0 ? SB_CTL : (msg == WM_VSCROLL ? SB_VERT : SB_HORZ);
        SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        GetScrollInfo(bar, nBar, &si);
        g_host.trackPos.push_back(si.nTrackPos);
        return 0;
    }
    case WM_SIZE:
        g_host.widths.push_back(LOWORD(lParam));
        return 0;
    case WM_TIMER:
        KillTimer(hwnd, wParam);
        if (g_host.onTimer)
            g_host.onTimer(hwnd);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

const char* HostClass()
{
    static const char* name = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &HostProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "ScrollHost";
        RegisterClass(&wc);
        return "ScrollHost";
    }();
    return name;
}

// Virtual time that jumps to the next timer when the UI thread waits for it: the release is
// sent from a zero-interval timer armed before the press, so the tracking loop, nested in the
// press, finds it as if the user let go.
class ScrollBars : public testing::Test
{
protected:
    void SetUp() override
    {
        m_clock.SetAutoAdvance(true);
        g_host = CHost{};
        m_host = CreateWindowEx(0, HostClass(), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_host, nullptr);
        m_rec.Name(m_host, "host");
        m_rec.Watch({WM_HSCROLL, WM_VSCROLL});
    }
    void TearDown() override
    {
        DestroyWindow(m_host);
        g_host = CHost{};
    }

    // Presses at `at` (host window coordinates) after arming the release: `during` posts the
    // input that comes while the button is down, then the release follows.
    void Press(QPoint at, const std::vector<MSG>& during = {})
    {
        g_host.onTimer = [during](HWND) {
            for (const MSG& m : during)
                PostMessage(m.hwnd, m.message, m.wParam, m.lParam);
            PostMessage(GetCapture(), WM_LBUTTONUP, 0, 0);
        };
        ASSERT_NE(SetTimer(m_host, 1, 0, nullptr), 0u);
        QWindow* window = WidgetFromHandle(m_host)->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        // Qt's own button state: the tracking loop already took the posted release.
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    }

    // Starts a new round of scroll messages.
    void Clear()
    {
        m_rec.Clear();
        g_host.trackPos.clear();
    }

    // A row per notification: the code and position of wParam, and the control in lParam
    // (0 for the window's own bar).
    static std::vector<CExpectedMsg> Notes(UINT message, const std::vector<WPARAM>& wParams,
                                           HWND control, unsigned flags = 0)
    {
        std::vector<CExpectedMsg> rows;
        for (const WPARAM w : wParams)
            rows.push_back({"host", message, kParams | kSent | flags, w,
                            reinterpret_cast<LPARAM>(control)});
        return rows;
    }

    CMessageRecorder m_rec;
    CVirtualClock m_clock{1000};
    CClockScope m_scope{&m_clock};
    HWND m_host = nullptr;
};

// A bar 17 pixels thick and 200 long: arrows of 17, a track of 166. Range 0 … 99 with a page
// of 10 gives a thumb of 166 × 10 / 100 = 16 pixels; at position 50 it starts at
// 17 + 50 × (166 − 16) / 90 = 100.
struct ClickCase
{
    const char* name;
    DWORD style;
    int along;      // where the press falls along the bar
    WORD code;
};

const ClickCase kClicks[] = {
    {"VertUpArrow", SBS_VERT, 5, SB_LINEUP},
    {"VertDownArrow", SBS_VERT, 195, SB_LINEDOWN},
    {"VertAboveThumb", SBS_VERT, 50, SB_PAGEUP},
    {"VertBelowThumb", SBS_VERT, 150, SB_PAGEDOWN},
    {"HorzLeftArrow", SBS_HORZ, 5, SB_LINELEFT},
    {"HorzRightArrow", SBS_HORZ, 195, SB_LINERIGHT},
    {"HorzRightOfThumb", SBS_HORZ, 150, SB_PAGERIGHT},
};

TEST_F(ScrollBars, ControlClickNotifiesParentWithItselfAndNeverMoves)
{
    for (const ClickCase& c : kClicks) {
        SCOPED_TRACE(c.name);
        Clear();
        const bool vert = c.style == SBS_VERT;
        CScrollBar bar;
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | c.style,
                               vert ? CRect(50, 0, 67, 200) : CRect(50, 0, 250, 17),
                               CWnd::FromHandle(m_host), 100));
        SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 10, 50, 0};
        bar.SetScrollInfo(&si);

        Press(vert ? QPoint(58, c.along) : QPoint(50 + c.along, 8));

        m_rec.ExpectSequence(Notes(vert ? WM_VSCROLL : WM_HSCROLL,
                                   {MAKEWPARAM(c.code, 0), MAKEWPARAM(SB_ENDSCROLL, 0)},
                                   bar.m_hWnd),
                             c.name);
        EXPECT_EQ(bar.GetScrollPos(), 50) << "the parent moves the thumb, not the bar";
        EXPECT_EQ(GetCapture(), nullptr);
        bar.DestroyWindow();
    }
}

// Dragging the thumb of a vertical control at (50, 0)-(67, 200), pressed 3 pixels into the
// thumb and moved by `moveBy`. The position follows moved × (maxPos − nMin) / room, rounded,
// where room = track − thumb.
struct DragCase
{
    const char* name;
    int nMax;
    UINT page;
    int moveBy;
    int thumbTop;     // where the thumb starts at position 0: right below the arrow
    int expected;
};

const DragCase kDrags[] = {
    // Thumb 16, room 150, maxPos 90: 75 × 90 / 150 = 45.
    {"HalfWay", 99, 10, 75, 17, 45},
    // Page 0: the thumb is as long as the bar is thick (17), room 149. Moving the whole room
    // reaches 99,999, past 16 bits: the message carries 99,999 & 0xFFFF = 34,463 and
    // SIF_TRACKPOS the full value.
    {"PastSixteenBits", 99999, 0, 149, 17, 99999},
};

TEST_F(ScrollBars, ThumbDragSendsTrackThenPositionThenEnd)
{
    for (const DragCase& c : kDrags) {
        SCOPED_TRACE(c.name);
        Clear();
        CScrollBar bar;
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(50, 0, 67, 200),
                               CWnd::FromHandle(m_host), 100));
        SCROLLINFO si{sizeof si, SIF_ALL, 0, c.nMax, c.page, 0, 0};
        bar.SetScrollInfo(&si);
        const int pressY = c.thumbTop + 3;
        // Moves arrive in the control's client coordinates (it has the capture).
        Press(QPoint(58, pressY),
              {MSG{bar.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(8, pressY + c.moveBy), 0, {}}});

        const auto pos = static_cast<WORD>(c.expected);
        m_rec.ExpectSequence(Notes(WM_VSCROLL,
                                   {MAKEWPARAM(SB_THUMBTRACK, pos),
                                    MAKEWPARAM(SB_THUMBPOSITION, pos),
                                    MAKEWPARAM(SB_ENDSCROLL, 0)},
                                   bar.m_hWnd),
                             c.name);
        ASSERT_EQ(g_host.trackPos.size(), 3u);
        EXPECT_EQ(g_host.trackPos[0], c.expected) << "during SB_THUMBTRACK";
        // The owner still reads where the drag ended while it handles the end.
        EXPECT_EQ(g_host.trackPos[1], c.expected) << "during SB_THUMBPOSITION";
        EXPECT_EQ(bar.GetScrollPos(), 0);
        bar.DestroyWindow();
    }
}

// A vertical control at (50,0)–(67,200), range 0 … 99, page 10, position 50, one arrow or
// both disabled. A press on a disabled arrow, or anywhere on a bar disabled at both ends,
// sends nothing at all, not even SB_ENDSCROLL; the other arrow still works.
struct DisabledCase { const char* name; UINT arrows; int along; std::vector<WPARAM> codes; };

const DisabledCase kDisabled[] = {
    {"UpDisabledPressUp", ESB_DISABLE_UP, 5, {}},
    {"UpDisabledPressDown", ESB_DISABLE_UP, 195, {SB_LINEDOWN, SB_ENDSCROLL}},
    {"DownDisabledPressDown", ESB_DISABLE_DOWN, 195, {}},
    {"DownDisabledPressUp", ESB_DISABLE_DOWN, 5, {SB_LINEUP, SB_ENDSCROLL}},
    {"BothDisabledPressPage", ESB_DISABLE_BOTH, 150, {}},
};

TEST_F(ScrollBars, DisabledArrowsSendNothing)
{
    for (const DisabledCase& c : kDisabled) {
        SCOPED_TRACE(c.name);
        Clear();
        CScrollBar bar;
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(50, 0, 67, 200),
                               CWnd::FromHandle(m_host), 100));
        SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 10, 50, 0};
        bar.SetScrollInfo(&si);
        EXPECT_TRUE(bar.EnableScrollBar(c.arrows));
        EXPECT_FALSE(bar.EnableScrollBar(c.arrows)) << "already in that state";
        Press(QPoint(58, c.along));
        m_rec.ExpectSequence(Notes(WM_VSCROLL, c.codes, bar.m_hWnd), c.name);
        bar.DestroyWindow();
    }
}

// The thumb of that control (16 long) starts at 17 + pos × 150 / 90: 17 at position 0, 100
// at 50, 167 at 90. Its raised edge has a white inner top row (thumb start + 1) and a black
// outer bottom row (thumb start + 15); the track around it is grey.
TEST_F(ScrollBars, ThumbIsDrawnWhereSetScrollPosPutIt)
{
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(50, 0, 67, 200),
                           CWnd::FromHandle(m_host), 100));
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 99, 10, 0, 0};
    bar.SetScrollInfo(&si);
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0),
                   track = GetSysColor(COLOR_SCROLLBAR);
    for (const auto& [pos, start] : {std::pair{50, 100}, std::pair{0, 17}, std::pair{90, 167}}) {
        SCOPED_TRACE(pos);
        bar.SetScrollPos(pos);
        CClientDC dc(&bar);
        EXPECT_EQ(dc.GetPixel(8, start + 1), white);
        EXPECT_EQ(dc.GetPixel(8, start + 15), black);
        if (start > 17) {
            EXPECT_EQ(dc.GetPixel(8, start - 1), track);
        }
        if (start + 16 < 183) {
            EXPECT_EQ(dc.GetPixel(8, start + 16), track);
        }
    }
    bar.DestroyWindow();
}

// Each arrow's glyph points away from the track. A 17 × 17 button less its 2-pixel raised
// edge leaves (2, 2)-(15, 15) with centre 8; the glyph is four lines 1, 3, 5 and 7 pixels
// long, the 1-pixel apex farthest out: for the up arrow rows 6-9 of the column band with the
// apex on row 6 at x 8, for the down arrow (at 183 of a 200-long bar, centre 191) rows
// 189-192 with the apex on row 192. Horizontal bars are the same with x and y swapped.
struct ArrowCase
{
    const char* name;
    DWORD style;
    CRect rect;     // in the host
    CPoint apex;    // glyph: the 1-pixel point
    CPoint beside;  // face: next to the apex on its line
    CPoint base;    // glyph: the end of the 7-pixel line at the base
};

const ArrowCase kArrows[] = {
    {"Up", SBS_VERT, CRect(50, 0, 67, 200), CPoint(8, 6), CPoint(5, 6), CPoint(5, 9)},
    {"Down", SBS_VERT, CRect(50, 0, 67, 200), CPoint(8, 192), CPoint(5, 192), CPoint(5, 189)},
    {"Left", SBS_HORZ, CRect(0, 50, 200, 67), CPoint(6, 8), CPoint(6, 5), CPoint(9, 5)},
    {"Right", SBS_HORZ, CRect(0, 50, 200, 67), CPoint(192, 8), CPoint(192, 5), CPoint(189, 5)},
};

TEST_F(ScrollBars, ArrowsPointAwayFromTheTrack)
{
    const COLORREF glyph = GetSysColor(COLOR_BTNTEXT), face = GetSysColor(COLOR_BTNFACE);
    for (const ArrowCase& c : kArrows) {
        SCOPED_TRACE(c.name);
        CScrollBar bar;
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | c.style, c.rect, CWnd::FromHandle(m_host),
                               100));
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 99, 10, 0, 0};
        bar.SetScrollInfo(&si);
        CClientDC dc(&bar);
        EXPECT_EQ(dc.GetPixel(c.apex.x, c.apex.y), glyph);
        EXPECT_EQ(dc.GetPixel(c.beside.x, c.beside.y), face);
        EXPECT_EQ(dc.GetPixel(c.base.x, c.base.y), glyph);
        bar.DestroyWindow();
    }
}

TEST_F(ScrollBars, SizeBoxDoesNotTrack)
{
    CScrollBar box;
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | SBS_SIZEBOX, CRect(0, 0, 17, 17),
                           CWnd::FromHandle(m_host), 101));
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 10, 0, 0};
    box.SetScrollInfo(&si);
    SendMessage(box.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 8));
    m_rec.ExpectSequence({}, "press on a size box");
    EXPECT_EQ(GetCapture(), nullptr);
}

// The window's own bar, pressed through real mouse input: the hit test gives HTVSCROLL, the
// press becomes WM_NCLBUTTONDOWN and DefWindowProc tracks it.
TEST_F(ScrollBars, OwnBarArrowClickThroughInput)
{
    ASSERT_TRUE(ShowScrollBar(m_host, SB_VERT, TRUE));
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 10, 30, 0};
    SetScrollInfo(m_host, SB_VERT, &si, TRUE);
    // The bar fills the right edge: x 283 … 299, its down arrow at the bottom. The window's
    // own bar has no control to name, and its notes come while the window still handles the
    // press.
    Press(QPoint(291, 195));
    m_rec.ExpectSequence(Notes(WM_VSCROLL,
                               {MAKEWPARAM(SB_LINEDOWN, 0), MAKEWPARAM(SB_ENDSCROLL, 0)},
                               nullptr, kNested),
                         "press on the own bar's down arrow");
    EXPECT_EQ(GetScrollPos(m_host, SB_VERT), 30);
}

// The bar's width is the metrics table's, changed here; the screen entries stay the screen
// table's even when the metrics table holds a value at their index.
TEST_F(ScrollBars, OwnBarTakesTheTableWidthBeforeShowReturns)
{
    const INT which[] = {SM_CXVSCROLL, SM_CXSCREEN};
    const INT values[] = {21, 1};
    ASSERT_TRUE(SetSystemMetricsTable(2, which, values));
    g_host.widths.clear();
    ShowScrollBar(m_host, SB_VERT, TRUE);
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    ResetSystemMetrics();

    ASSERT_FALSE(g_host.widths.empty()) << "WM_SIZE comes before ShowScrollBar returns";
    EXPECT_EQ(g_host.widths.back(), 300 - 21);
    const RECT monitor = AfxGetMonitorTable().front().rcMonitor;
    EXPECT_EQ(screen, monitor.right - monitor.left);
}

// A window whose vertical bar is a sibling control: CWnd's scroll members drive the control
// and leave the window's own bar alone.
class CPane : public CWnd
{
public:
    CScrollBar* m_bar = nullptr;
    CScrollBar* GetScrollBarCtrl(int nBar) const override
    {
        return nBar == SB_VERT ? m_bar : nullptr;
    }
};

TEST_F(ScrollBars, WindowMembersGoThroughGetScrollBarCtrl)
{
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(283, 0, 300, 200),
                           CWnd::FromHandle(m_host), 100));
    CPane pane;
    ASSERT_TRUE(pane.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 283, 200),
                            CWnd::FromHandle(m_host), 101));
    pane.m_bar = &bar;

    pane.SetScrollRange(SB_VERT, 0, 50, FALSE);
    pane.SetScrollPos(SB_VERT, 20);
    EXPECT_EQ(bar.GetScrollPos(), 20);
    EXPECT_EQ(pane.GetScrollPos(SB_VERT), 20);
    SCROLLINFO si{};
    si.nPage = 11;
    si.fMask = SIF_PAGE;
    ASSERT_TRUE(pane.SetScrollInfo(SB_VERT, &si));
    EXPECT_EQ(pane.GetScrollLimit(SB_VERT), 40);    // 50 − (11 − 1)
    ASSERT_TRUE(pane.GetScrollInfo(SB_VERT, &si));
    EXPECT_EQ(si.nMax, 50);
    EXPECT_EQ(si.nPage, 11u);
    EXPECT_EQ(pane.GetStyle() & WS_VSCROLL, 0u) << "the pane's own bar stays hidden";
    pane.ShowScrollBar(SB_VERT, FALSE);
    EXPECT_FALSE(bar.IsWindowVisible());

    // The horizontal bar has no control: it is the window's own.
    pane.SetScrollRange(SB_HORZ, 0, 500, FALSE);
    EXPECT_NE(pane.GetStyle() & WS_HSCROLL, 0u);
    pane.SetScrollPos(SB_HORZ, 123);
    EXPECT_EQ(GetScrollPos(pane.m_hWnd, SB_HORZ), 123);
    pane.DestroyWindow();
}

} // namespace
