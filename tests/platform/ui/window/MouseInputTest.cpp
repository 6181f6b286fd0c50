#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/MessageRecorder.h"

#include <QCoreApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using case_print::PrintTo;

// A shown, active frame (decorated, so its client area starts at its window origin) with one
// child at (10, 10), 100 x 50, of the given class style.
class MouseInput : public testing::Test
{
protected:
    void Make(UINT childClassStyle)
    {
        const char* frameClass = CMessageRecorder::RegisterClass("MouseFrame", 0);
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
        AfxPumpPendingMessages();
        m_rec.Name(m_frame, "frame");
        m_rec.Name(m_child, "child");
        m_rec.Clear();
    }

    void TearDown() override
    {
        if (IsWindow(m_frame))
            DestroyWindow(m_frame);
    }

    CMessageRecorder m_rec;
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

    const auto fromFrame = reinterpret_cast<WPARAM>(m_frame);
    const auto self = reinterpret_cast<WPARAM>(m_child);
    // The button and move messages come from the queue; the activation and cursor questions
    // are sent as each leaves it, and the child's default asks its parent first. Window
    // (20, 30) is client (10, 20) of the child; (25, 40) is (15, 30).
    const LPARAM onDown = MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN);
    const LPARAM onMove = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
    const LPARAM onUp = MAKELPARAM(HTCLIENT, WM_LBUTTONUP);
    m_rec.Watch({WM_MOUSEACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP});
    m_rec.ExpectSequence(
        {{"child", WM_MOUSEACTIVATE, kParams | kSent | kOuter, fromFrame, onDown},
         {"frame", WM_MOUSEACTIVATE, kParams | kSent | kNested, fromFrame, onDown},
         {"child", WM_SETCURSOR, kParams | kSent | kOuter, self, onDown},
         {"frame", WM_SETCURSOR, kParams | kSent | kNested, self, onDown},
         {"child", WM_LBUTTONDOWN, kParams | kPosted | kOuter, MK_LBUTTON, MAKELPARAM(10, 20)},
         {"child", WM_SETCURSOR, kParams | kSent | kOuter, self, onMove},
         {"frame", WM_SETCURSOR, kParams | kSent | kNested, self, onMove},
         {"child", WM_MOUSEMOVE, kParams | kPosted | kOuter, MK_LBUTTON, MAKELPARAM(15, 30)},
         {"child", WM_SETCURSOR, kParams | kSent | kOuter, self, onUp},
         {"frame", WM_SETCURSOR, kParams | kSent | kNested, self, onUp},
         {"child", WM_LBUTTONUP, kParams | kPosted | kOuter, 0, MAKELPARAM(15, 30)}},
        "press, move, release on the child");
}

struct DoubleClickCase
{
    const char* name;
    UINT classStyle;
    UINT secondPress;
};

class MouseDoubleClick : public MouseInput, public testing::WithParamInterface<DoubleClickCase> {};

TEST_P(MouseDoubleClick, ClassDecidesWhatTheSecondPressIs)
{
    Make(GetParam().classStyle);
    QTest::mouseDClick(m_window, Qt::LeftButton, {}, QPoint(20, 30));
    m_rec.Watch({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK});
    m_rec.ExpectSequence({{"child", WM_LBUTTONDOWN, kPosted},
                          {"child", WM_LBUTTONUP, kPosted},
                          {"child", GetParam().secondPress, kPosted},
                          {"child", WM_LBUTTONUP, kPosted}},
                         "double click");
}

const DoubleClickCase kDoubleClicks[] = {
    {"WithDblClks", CS_DBLCLKS, WM_LBUTTONDBLCLK},
    {"WithoutDblClks", 0, WM_LBUTTONDOWN},
};

INSTANTIATE_TEST_SUITE_P(Classes, MouseDoubleClick, testing::ValuesIn(kDoubleClicks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MouseInput, SlowSecondClickIsNoDoubleClick)
{
    Make(CS_DBLCLKS);
    QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(20, 30));
    // The second click comes 600 ms later by the events' own timestamps.
    QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(20, 30), 600);
    m_rec.Watch({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
    m_rec.ExpectSequence({{"child", WM_LBUTTONDOWN}, {"child", WM_LBUTTONDOWN}},
                         "two clicks 600 ms apart");
}

TEST_F(MouseInput, CaptureTakesEveryMouseMessageWithoutHitTesting)
{
    Make(0);
    const char* otherClass = CMessageRecorder::RegisterClass("MouseOther", 0);
    HWND other = CreateWindowEx(0, otherClass, "", WS_CHILD | WS_VISIBLE, 150, 10, 100, 50,
                                m_frame, nullptr, nullptr, nullptr);
    m_rec.Name(other, "other");
    SetCapture(m_child);
    m_rec.Clear();
    // Over the other child, at window (160, 20): child-client (150, 10) of the captured one.
    QTest::mouseMove(m_window, QPoint(160, 20));
    m_rec.Watch({WM_MOUSEMOVE, WM_SETCURSOR, WM_NCHITTEST});
    m_rec.ExpectSequence(
        {{"child", WM_MOUSEMOVE, kLParam | kPosted, 0, MAKELPARAM(150, 10)}},
        "moving over another window with the capture");

    // Taking the capture elsewhere tells the loser who has it now.
    m_rec.Watch({WM_CAPTURECHANGED});
    SetCapture(other);
    m_rec.ExpectSequence(
        {{"child", WM_CAPTURECHANGED, kLParam | kSent, 0, reinterpret_cast<LPARAM>(other)}},
        "SetCapture elsewhere");
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MouseInput, RightButtonUpDefaultsToContextMenuInScreenCoordinates)
{
    Make(0);
    QTest::mouseClick(m_window, Qt::RightButton, {}, QPoint(20, 30));
    POINT at{10, 20};
    ClientToScreen(m_child, &at);
    const auto self = reinterpret_cast<WPARAM>(m_child);
    // The child's default for WM_RBUTTONUP asks it; its default for the question passes it on
    // to the parent, unchanged.
    m_rec.Watch({WM_RBUTTONUP, WM_CONTEXTMENU});
    m_rec.ExpectSequence(
        {{"child", WM_RBUTTONUP, kPosted | kOuter},
         {"child", WM_CONTEXTMENU, kParams | kSent | kNested, self, MAKELPARAM(at.x, at.y)},
         {"frame", WM_CONTEXTMENU, kParams | kSent | kNested, self, MAKELPARAM(at.x, at.y)}},
        "right click on the child");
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
        m_rec.Clear();
        // Window (200, 150) lies over the frame's client area, outside the focused child.
        const QPointF local(200, 150);
        QWheelEvent wheel(local, local, QPoint(), QPoint(0, c.delta), Qt::NoButton, c.mods,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(WidgetFromHandle(m_frame), &wheel);
        AfxPumpPendingMessages();

        RECT frame{};
        GetWindowRect(m_frame, &frame);
        const WPARAM wParam = MAKEWPARAM(c.keys, static_cast<WORD>(c.delta));
        const LPARAM lParam = MAKELPARAM(frame.left + 200, frame.top + 150);
        // The default passes it to the parent while the child handles it.
        m_rec.Watch({WM_MOUSEWHEEL});
        m_rec.ExpectSequence(
            {{"child", WM_MOUSEWHEEL, kParams | kPosted | kOuter, wParam, lParam},
             {"frame", WM_MOUSEWHEEL, kParams | kSent | kNested, wParam, lParam}},
            c.name);
    }
}

TEST_F(MouseInput, MouseLeaveOnlyAfterTrackingAndOncePerRequest)
{
    Make(0);
    const char* otherClass = CMessageRecorder::RegisterClass("MouseOther", 0);
    CreateWindowEx(0, otherClass, "", WS_CHILD | WS_VISIBLE, 150, 10, 100, 50, m_frame, nullptr,
                   nullptr, nullptr);
    m_rec.Watch({WM_MOUSELEAVE});
    QTest::mouseMove(m_window, QPoint(20, 30));
    QTest::mouseMove(m_window, QPoint(160, 20));
    QCoreApplication::processEvents();
    m_rec.ExpectSequence({}, "leaving without tracking");

    QTest::mouseMove(m_window, QPoint(20, 30));
    TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_child, 0};
    ASSERT_TRUE(TrackMouseEvent(&tme));
    QTest::mouseMove(m_window, QPoint(160, 20));
    QTest::mouseMove(m_window, QPoint(20, 30));
    QTest::mouseMove(m_window, QPoint(160, 20));
    QCoreApplication::processEvents();
    m_rec.ExpectSequence({{"child", WM_MOUSELEAVE, kPosted}}, "leaving twice after one request");
}

// A procedure laid over the recording one: it can answer WM_MOUSEACTIVATE, and keep a cursor
// by answering WM_SETCURSOR TRUE.
LRESULT g_activateAnswer = 0;    // 0: the default answer
HWND g_cursorKeeper = nullptr;
HCURSOR g_keptCursor = nullptr;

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
        SetActiveWindow(other);
        ASSERT_EQ(GetActiveWindow(), other);
        g_activateAnswer = c.answer;
        m_rec.Clear();
        // 700 ms apart by the events' clocks: never a double click of the previous round.
        QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(20, 30), 700);
        m_rec.Watch({WM_MOUSEACTIVATE, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP});
        // The child's default asks the frame first; the child's answer then stands.
        m_rec.ExpectSequence({{"child", WM_MOUSEACTIVATE, kSent | kOuter},
                              {"frame", WM_MOUSEACTIVATE, kSent | kNested},
                              {"child", WM_LBUTTONUP, kPosted}},
                             c.name);
        EXPECT_EQ(GetActiveWindow() == m_frame, c.activates);
    }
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
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        // The child's procedure keeps the wait cursor, the frame's the cross.
        g_cursorKeeper = c.childKeeps ? m_child : (c.parentKeeps ? m_frame : nullptr);
        g_keptCursor = LoadCursor(nullptr, c.childKeeps ? IDC_WAIT : IDC_CROSS);
        QTest::mouseMove(m_window, QPoint(++x, 30));
        AfxPumpPendingMessages();
        EXPECT_EQ(GetCursor(), LoadCursor(nullptr, c.expected));
    }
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
    m_rec.Name(bar, "bar");
    m_rec.Watch({WM_MOUSELEAVE, WM_NCMOUSELEAVE});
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
        m_rec.Clear();
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), c.flags, bar, 0};
        ASSERT_TRUE(TrackMouseEvent(&tme));
        QTest::mouseMove(m_window, c.to);
        QTest::mouseMove(m_window, c.from);
        QTest::mouseMove(m_window, c.to);
        AfxPumpPendingMessages();
        m_rec.ExpectSequence({{"bar", c.leave, kPosted}}, c.name);
    }
}

} // namespace
