/*
 * Feeds Qt mouse and wheel events to a top-level window and checks which Win32 messages reach it
 * and its children, in what order and with what coordinates. The MouseInput fixture builds a frame
 * and a child of recording classes; a test calls Make first, sends events at positions relative to
 * the frame's window, and reads the recorder's log back per window. Where a test needs a window to
 * answer a message itself, Answer lays AnsweringProc over the recording procedure, steered by the
 * globals beside it.
 */
#include "platform/ui/MessageLoop.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/WndQt.h"
#include "tests/platform/ui/MessageRecorder.h"

#include <QCoreApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// A shown, active frame (decorated, so its client area starts at its window origin) with one
// child at (10, 10), 100 x 50, of the given class style.
class MouseInput : public testing::Test
{
protected:
    // Called by the tests themselves rather than from SetUp, because the child's class style
    // differs between them.
    void Make(UINT childClassStyle)
    {
        const char* frameClass = CMessageRecorder::RegisterClass("MouseFrame", 0);
        // The recorder registers a name only once, with its first style, so the two kinds of child
        // need separate class names.
        const char* childClass = CMessageRecorder::RegisterClass(
            childClassStyle & CS_DBLCLKS ? "MouseChildDbl" : "MouseChild", childClassStyle);
        m_frame = CreateWindowEx(0, frameClass, "Frame", WS_OVERLAPPEDWINDOW, 50, 50, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
        m_child = CreateWindowEx(0, childClass, "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 50,
                                 m_frame, nullptr, nullptr, nullptr);
        ShowWindow(m_frame, SW_SHOW);
        ASSERT_EQ(GetActiveWindow(), m_frame);
        m_window = WidgetFromHandle(m_frame)->windowHandle();
        ASSERT_NE(m_window, nullptr);
        // Qt reports a move to where a press happens; the pointer starts there.
        QTest::mouseMove(m_window, QPoint(20, 30));
        // Creating, showing and the first move cause messages of their own. Pumping before
        // clearing keeps late ones out of the test's log.
        AfxPumpPendingMessages();
        CMessageRecorder::Clear();
    }

    void TearDown() override
    {
        // The child is destroyed with its parent. The check covers a frame that was never created
        // or is already gone.
        if (IsWindow(m_frame))
            DestroyWindow(m_frame);
    }

    HWND m_frame = nullptr;
    HWND m_child = nullptr;
    QWindow* m_window = nullptr;
};

TEST_F(MouseInput, PressMoveReleaseOnChildInWindowsOrder)
{
    Make(0);
    QTest::mousePress(m_window, Qt::LeftButton, {}, QPoint(20, 30));
    QTest::mouseMove(m_window, QPoint(25, 40));
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, QPoint(25, 40));

    // WM_MOUSEACTIVATE names the top-level window in wParam, WM_SETCURSOR the window under the
    // pointer, so the two expect different handles although both go to the child.
    const auto fromFrame = reinterpret_cast<WPARAM>(m_frame);
    const auto self = reinterpret_cast<WPARAM>(m_child);
    // Window (20, 30) is client (10, 20) of the child; (25, 40) is (15, 30).
    const std::vector<CRecordedMsg> expected = {
        {m_child, WM_MOUSEACTIVATE, fromFrame, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
        {m_child, WM_SETCURSOR, self, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
        {m_child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20)},
        {m_child, WM_SETCURSOR, self, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)},
        {m_child, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(15, 30)},
        {m_child, WM_SETCURSOR, self, MAKELPARAM(HTCLIENT, WM_LBUTTONUP)},
        {m_child, WM_LBUTTONUP, 0, MAKELPARAM(15, 30)},
    };
    // Only these kinds are compared, so other messages the child receives do not disturb the
    // expected sequence.
    const auto got = CMessageRecorder::Of(m_child, {WM_MOUSEACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN,
                                                    WM_MOUSEMOVE, WM_LBUTTONUP});
    EXPECT_EQ(got, expected) << CMessageRecorder::Describe(got);
}

struct DoubleClickCase
{
    const char* name;
    UINT classStyle;
    UINT secondPress;
};

class MouseDoubleClick : public MouseInput, public testing::WithParamInterface<DoubleClickCase> {};

// A double click gives four messages: down, up, second press, up. Only the third depends on the
// class: with CS_DBLCLKS it is WM_LBUTTONDBLCLK, without it a second WM_LBUTTONDOWN.
TEST_P(MouseDoubleClick, ClassDecidesWhatTheSecondPressIs)
{
    Make(GetParam().classStyle);
    QTest::mouseDClick(m_window, Qt::LeftButton, {}, QPoint(20, 30));
    const auto got = CMessageRecorder::Of(
        m_child, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK});
    ASSERT_EQ(got.size(), 4u) << CMessageRecorder::Describe(got);
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(got[1].message, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(got[2].message, GetParam().secondPress);
    EXPECT_EQ(got[3].message, static_cast<UINT>(WM_LBUTTONUP));
}

const DoubleClickCase kDoubleClicks[] = {
    {"WithDblClks", CS_DBLCLKS, WM_LBUTTONDBLCLK},
    {"WithoutDblClks", 0, WM_LBUTTONDOWN},
};

// The lambda turns the case name into the test name's suffix, so names must be unique and free of
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Classes, MouseDoubleClick, testing::ValuesIn(kDoubleClicks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MouseInput, SlowSecondClickIsNoDoubleClick)
{
    // The class accepts double clicks and both clicks hit the same point, so only the time between
    // them can keep the second an ordinary press.
    Make(CS_DBLCLKS);
    QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(20, 30));
    // The second click comes 600 ms later by the events' own timestamps.
    QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(20, 30), 600);
    EXPECT_TRUE(CMessageRecorder::Of(m_child, {WM_LBUTTONDBLCLK}).empty());
    EXPECT_EQ(CMessageRecorder::Of(m_child, {WM_LBUTTONDOWN}).size(), 2u);
}

TEST_F(MouseInput, CaptureTakesEveryMouseMessageWithoutHitTesting)
{
    Make(0);
    const char* otherClass = CMessageRecorder::RegisterClass("MouseOther", 0);
    // This child covers x 150 to 250 of the frame and the first one 10 to 110, so they do not
    // overlap.
    HWND other = CreateWindowEx(0, otherClass, "", WS_CHILD | WS_VISIBLE, 150, 10, 100, 50,
                                m_frame, nullptr, nullptr, nullptr);
    SetCapture(m_child);
    CMessageRecorder::Clear();
    // Over the other child, at window (160, 20): child-client (150, 10) of the captured one.
    QTest::mouseMove(m_window, QPoint(160, 20));
    const std::initializer_list<UINT> mouse = {WM_MOUSEMOVE, WM_SETCURSOR, WM_NCHITTEST};
    EXPECT_TRUE(CMessageRecorder::Of(other, mouse).empty());
    const auto got = CMessageRecorder::Of(m_child, mouse);
    // A count of one also shows that no WM_NCHITTEST or WM_SETCURSOR came with the move.
    ASSERT_EQ(got.size(), 1u) << CMessageRecorder::Describe(got);
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(got[0].lParam, MAKELPARAM(150, 10));

    // Taking the capture elsewhere tells the loser who has it now.
    SetCapture(other);
    const auto changed = CMessageRecorder::Of(m_child, {WM_CAPTURECHANGED});
    // Nothing is pumped after SetCapture, so the message has to arrive during the call itself.
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].lParam, reinterpret_cast<LPARAM>(other));
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MouseInput, RightButtonUpDefaultsToContextMenuInScreenCoordinates)
{
    Make(0);
    QTest::mouseClick(m_window, Qt::RightButton, {}, QPoint(20, 30));
    const auto menus = CMessageRecorder::Of(m_child, {WM_CONTEXTMENU});
    ASSERT_EQ(menus.size(), 1u);
    // Window (20, 30) is client (10, 20) of the child at (10, 10). WM_CONTEXTMENU carries screen
    // coordinates, unlike the button messages, hence the conversion.
    POINT expected{10, 20};
    ClientToScreen(m_child, &expected);
    EXPECT_EQ(menus[0].wParam, reinterpret_cast<WPARAM>(m_child));
    EXPECT_EQ(menus[0].lParam, MAKELPARAM(expected.x, expected.y));
    // The default passes it on to the parent.
    EXPECT_EQ(CMessageRecorder::Of(m_frame, {WM_CONTEXTMENU}).size(), 1u);
}

// The wheel goes to the focus window wherever the pointer is, with the pointer in screen
// coordinates; a window that does not handle it passes it to its parent.
TEST_F(MouseInput, WheelGoesToTheFocusWindowAndUpToItsParent)
{
    Make(0);
    SetFocus(m_child);
    struct WheelCase { const char* name; int delta; Qt::KeyboardModifiers mods; WORD keys; };
    const WheelCase cases[] = {
        {"DownOneNotch", -120, Qt::NoModifier, 0},
        {"UpTwoNotchesWithCtrl", 240, Qt::ControlModifier, MK_CONTROL},
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.name);
        CMessageRecorder::Clear();
        // Window (200, 150) lies over the frame's client area, outside the focused child.
        const QPointF local(200, 150);
        // The local and the global position are both given as (200, 150), while the expected
        // lParam adds the frame's origin. The screen position therefore has to be derived from the
        // local one.
        QWheelEvent wheel(local, local, QPoint(), QPoint(0, c.delta), Qt::NoButton, c.mods,
                          Qt::NoScrollPhase, false);
        // The event goes to the frame's widget, so its arrival at the child shows the routing by
        // focus.
        QCoreApplication::sendEvent(WidgetFromHandle(m_frame), &wheel);
        AfxPumpPendingMessages();

        RECT frame{};
        GetWindowRect(m_frame, &frame);
        // The high word holds the signed delta: -120 becomes 0xFF88. With the frame at (50, 50)
        // the position is (250, 200).
        const CRecordedMsg expected{m_child, WM_MOUSEWHEEL,
                                    MAKEWPARAM(c.keys, static_cast<WORD>(c.delta)),
                                    MAKELPARAM(frame.left + 200, frame.top + 150)};
        const auto atChild = CMessageRecorder::Of(m_child, {WM_MOUSEWHEEL});
        ASSERT_EQ(atChild.size(), 1u) << CMessageRecorder::Describe(atChild);
        EXPECT_EQ(atChild[0], expected);
        const auto atFrame = CMessageRecorder::Of(m_frame, {WM_MOUSEWHEEL});
        ASSERT_EQ(atFrame.size(), 1u) << "the default passes it to the parent";
        // Both parameters pass up unchanged; screen coordinates need no conversion between child
        // and parent.
        EXPECT_EQ(atFrame[0].wParam, expected.wParam);
        EXPECT_EQ(atFrame[0].lParam, expected.lParam);
    }
}

TEST_F(MouseInput, MouseLeaveOnlyAfterTrackingAndOncePerRequest)
{
    Make(0);
    const char* otherClass = CMessageRecorder::RegisterClass("MouseOther", 0);
    CreateWindowEx(0, otherClass, "", WS_CHILD | WS_VISIBLE, 150, 10, 100, 50, m_frame, nullptr,
                   nullptr, nullptr);
    QTest::mouseMove(m_window, QPoint(20, 30));
    QTest::mouseMove(m_window, QPoint(160, 20));
    // Leave messages may still be pending, so they are given the chance to arrive before their
    // absence is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(CMessageRecorder::Of(m_child, {WM_MOUSELEAVE}).empty());

    // The pointer returns to the child before tracking is requested, so that the leave comes from
    // the move that follows.
    QTest::mouseMove(m_window, QPoint(20, 30));
    TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_child, 0};
    ASSERT_TRUE(TrackMouseEvent(&tme));
    // The pointer leaves the child twice, but the first leave uses up the single request.
    QTest::mouseMove(m_window, QPoint(160, 20));
    QTest::mouseMove(m_window, QPoint(20, 30));
    QTest::mouseMove(m_window, QPoint(160, 20));
    QCoreApplication::processEvents();
    EXPECT_EQ(CMessageRecorder::Of(m_child, {WM_MOUSELEAVE}).size(), 1u);
}

// A procedure laid over the recording one: it can answer WM_MOUSEACTIVATE, and keep a cursor
// by answering WM_SETCURSOR TRUE.
LRESULT g_activateAnswer = 0;    // 0: the default answer
// The window for which AnsweringProc sets g_keptCursor; null means no window keeps one.
HWND g_cursorKeeper = nullptr;
HCURSOR g_keptCursor = nullptr;

// A kept WM_SETCURSOR returns before the recorder, so it is neither logged nor passed to the
// default. WM_MOUSEACTIVATE goes through the recorder first, so it is logged and has its default
// handling, and only the returned value is replaced.
LRESULT AnsweringProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETCURSOR && hwnd == g_cursorKeeper) {
        SetCursor(g_keptCursor);
        return TRUE;
    }
    const LRESULT result = CMessageRecorder::Proc(hwnd, message, wParam, lParam);
    if (message == WM_MOUSEACTIVATE && g_activateAnswer != 0)
        return g_activateAnswer;
    return result;
}

// Changes the procedure of this one window, not of its class. The old procedure need not be saved,
// because AnsweringProc calls the recorder's directly; use it only on windows of recording
// classes.
void Answer(HWND hwnd)
{
    SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AnsweringProc));
}

// The *ANDEAT answers swallow the press, not the release; only MA_ACTIVATEANDEAT activates
// the inactive frame.
TEST_F(MouseInput, ActivateAndEatAnswersSwallowThePressOnly)
{
    struct EatCase { const char* name; LRESULT answer; bool activates; };
    const EatCase cases[] = {
        {"ActivateAndEat", MA_ACTIVATEANDEAT, true},
        {"NoActivateAndEat", MA_NOACTIVATEANDEAT, false},
    };
    Make(0);
    Answer(m_child);
    const char* otherClass = CMessageRecorder::RegisterClass("MouseOtherTop", 0);
    const HWND other = CreateWindowEx(0, otherClass, "Other", WS_OVERLAPPEDWINDOW, 400, 50, 100,
                                      100, nullptr, nullptr, nullptr, nullptr);
    for (const EatCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShowWindow(other, SW_SHOW);
        // The round with MA_ACTIVATEANDEAT leaves the frame active, so the other window is made
        // active again before every click.
        SetActiveWindow(other);
        ASSERT_EQ(GetActiveWindow(), other);
        g_activateAnswer = c.answer;
        CMessageRecorder::Clear();
        // 700 ms apart by the events' clocks: never a double click of the previous round.
        QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(20, 30), 700);
        const auto got = CMessageRecorder::Of(m_child, {WM_MOUSEACTIVATE, WM_LBUTTONDOWN,
                                                        WM_LBUTTONDBLCLK, WM_LBUTTONUP});
        // Exactly two messages: the question and the release. A press that got through, as a plain
        // or a double click, would make it three.
        ASSERT_EQ(got.size(), 2u) << CMessageRecorder::Describe(got);
        EXPECT_EQ(got[0].message, static_cast<UINT>(WM_MOUSEACTIVATE));
        EXPECT_EQ(got[1].message, static_cast<UINT>(WM_LBUTTONUP));
        EXPECT_EQ(GetActiveWindow() == m_frame, c.activates);
    }
    // The answer is global and would otherwise carry over into later tests that click.
    g_activateAnswer = 0;
    DestroyWindow(other);
}

// A window keeps its cursor by setting it and answering WM_SETCURSOR TRUE; the default asks the
// parent first, so a parent that answers TRUE keeps its cursor over its children.
TEST_F(MouseInput, CursorIsKeptByAnsweringSetCursorTrue)
{
    struct CursorCase { const char* name; bool childKeeps; bool parentKeeps; LPCSTR expected; };
    const CursorCase cases[] = {
        {"ChildKeepsWait", true, false, IDC_WAIT},
        {"ParentKeepsCross", false, true, IDC_CROSS},
        {"ChildAnswersBeforeItsParentIsAsked", true, true, IDC_WAIT},
    };
    Make(0);
    Answer(m_child);
    Answer(m_frame);
    int x = 20;
    for (const CursorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a cursor no case expects, so the one left by the previous round cannot
        // satisfy the check.
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        // The child's procedure keeps the wait cursor, the frame's the cross.
        g_cursorKeeper = c.childKeeps ? m_child : (c.parentKeeps ? m_frame : nullptr);
        g_keptCursor = LoadCursor(nullptr, c.childKeeps ? IDC_WAIT : IDC_CROSS);
        // A new x each round, 21, 22 and 23, makes sure the pointer really moves and the cursor is
        // asked for again.
        QTest::mouseMove(m_window, QPoint(++x, 30));
        AfxPumpPendingMessages();
        // Loading a predefined cursor again yields the same shared handle, so handles can be
        // compared.
        EXPECT_EQ(GetCursor(), LoadCursor(nullptr, c.expected));
    }
    // The handle belongs to a window that TearDown destroys, so it must not stay behind.
    g_cursorKeeper = nullptr;
}

// Tracking one area of a window with a scroll bar: moving into its other area posts that
// area's leave message once; tracking asks again for the next one.
TEST_F(MouseInput, LeavingTheClientOrNonClientAreaForTheOtherPostsItsLeave)
{
    Make(0);
    const char* barClass = CMessageRecorder::RegisterClass("MouseScrolled", 0);
    const HWND bar = CreateWindowEx(0, barClass, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 150, 10,
                                    100, 50, m_frame, nullptr, nullptr, nullptr);
    // The window's right edge is at x = 250 and the bar lies along it, so half a bar width back is
    // the bar's middle: 242 for a width of 17.
    const QPoint onBar(250 - GetSystemMetrics(SM_CXVSCROLL) / 2, 30);    // HTVSCROLL
    const QPoint inClient(160, 30);
    struct AreaCase { const char* name; DWORD flags; QPoint from; QPoint to; UINT leave; };
    const AreaCase cases[] = {
        {"NonClientToClient", TME_LEAVE | TME_NONCLIENT, onBar, inClient, WM_NCMOUSELEAVE},
        {"ClientToNonClient", TME_LEAVE, inClient, onBar, WM_MOUSELEAVE},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseMove(m_window, c.from);
        AfxPumpPendingMessages();
        // The pointer is already in the area to be tracked; what the move there caused is dropped.
        CMessageRecorder::Clear();
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), c.flags, bar, 0};
        ASSERT_TRUE(TrackMouseEvent(&tme));
        // Leaves the tracked area twice on one request, so exactly one message is expected.
        QTest::mouseMove(m_window, c.to);
        QTest::mouseMove(m_window, c.from);
        QTest::mouseMove(m_window, c.to);
        AfxPumpPendingMessages();
        // Both kinds are collected, so a leave message for the wrong area would show up as well.
        const auto got = CMessageRecorder::Of(bar, {WM_MOUSELEAVE, WM_NCMOUSELEAVE});
        ASSERT_EQ(got.size(), 1u) << CMessageRecorder::Describe(got);
        EXPECT_EQ(got[0].message, c.leave);
    }
}

} // namespace
