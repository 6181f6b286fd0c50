#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/VirtualClock.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

// Input the user gives while the UI thread is busy and does not pump waits in Qt's queue, not
// in ours. QTest hands its events over at once, so the tests leave the same events in Qt's
// queue instead, as the window system does while nobody reads it.
enum class Typed
{
    Keys,     // 'A' pressed and released
    Click,    // left button pressed and released at client (20, 15)
    Wheel,    // one notch away from the user
};

void LeaveInQtQueue(HWND hwnd, Typed what)
{
    QWidget* widget = WidgetFromHandle(hwnd);
    ASSERT_NE(widget, nullptr);
    const QPointF at(20, 15);
    const QPointF global = widget->mapToGlobal(at);
    switch (what) {
    case Typed::Keys:
        QCoreApplication::postEvent(
            widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        QCoreApplication::postEvent(
            widget, new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a"));
        break;
    case Typed::Click:
        QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                            Qt::LeftButton, Qt::LeftButton,
                                                            Qt::NoModifier));
        QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, at,
                                                            global, Qt::LeftButton,
                                                            Qt::NoButton, Qt::NoModifier));
        break;
    case Typed::Wheel:
        QCoreApplication::postEvent(widget, new QWheelEvent(at, global, QPoint(), QPoint(0, 120),
                                                            Qt::NoButton, Qt::NoModifier,
                                                            Qt::NoScrollPhase, false));
        break;
    }
}

// Everything the user's input can make of a window's messages.
const std::initializer_list<UINT> kInputKinds = {
    WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_MOUSEWHEEL};

// A shown, focused top-level window of a recording class (no CS_DBLCLKS).
class TypeAhead : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* cls = CMessageRecorder::RegisterClass("TypeAheadWnd", 0);
        m_hwnd = CreateWindowEx(0, cls, "Busy", WS_POPUP, 40, 40, 200, 100, nullptr, nullptr,
                                nullptr, nullptr);
        ASSERT_NE(m_hwnd, nullptr);
        ShowWindow(m_hwnd, SW_SHOW);
        SetFocus(m_hwnd);
        AfxPumpPendingMessages();
        m_rec.Name(m_hwnd, "window");
        m_rec.Clear();
    }

    void TearDown() override
    {
        if (IsWindow(m_hwnd))
            DestroyWindow(m_hwnd);
        AfxPumpPendingMessages();
    }

    // The input kinds the window got, in order: all of them come from the queue.
    void ExpectInput(const std::vector<UINT>& kinds, const char* context)
    {
        std::vector<CExpectedMsg> rows;
        for (const UINT kind : kinds)
            rows.push_back({"window", kind, kPosted});
        m_rec.Watch(kInputKinds);
        m_rec.ExpectSequence(rows, context);
    }

    CMessageRecorder m_rec;
    CVirtualClock m_clock{1000};
    CClockScope m_scope{&m_clock};
    HWND m_hwnd = nullptr;
};

// A busy UI thread's removal loop over a message range, then the normal loop again: what the
// window is dispatched afterwards.
struct DiscardCase
{
    const char* name;
    Typed typed;
    UINT first;    // the removal loop's range; 0, 0: no loop
    UINT last;
    std::vector<UINT> reaching;    // input kinds the window still gets, in order
};

const DiscardCase kDiscardCases[] = {
    {"KeysGoWithTheKeyRange", Typed::Keys, WM_KEYFIRST, WM_KEYLAST, {}},
    {"ClickGoesWithTheMouseRange", Typed::Click, WM_MOUSEFIRST, WM_MOUSELAST, {}},
    // Outside the loop's range the input stays queued and comes later, in order.
    {"KeysStayOutsideTheMouseRange", Typed::Keys, WM_MOUSEFIRST, WM_MOUSELAST,
     {WM_KEYDOWN, WM_CHAR, WM_KEYUP}},
    {"ClickStaysOutsideTheKeyRange", Typed::Click, WM_KEYFIRST, WM_KEYLAST,
     {WM_LBUTTONDOWN, WM_LBUTTONUP}},
    // Without a removal loop the typed-ahead input reaches the window.
    {"KeysWithoutLoop", Typed::Keys, 0, 0, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}},
};

TEST_F(TypeAhead, RemovalLoopDiscardsInputTypedWhileBusy)
{
    for (const DiscardCase& c : kDiscardCases) {
        SCOPED_TRACE(c.name);
        AfxPumpPendingMessages();
        m_rec.Clear();

        LeaveInQtQueue(m_hwnd, c.typed);
        if (c.first != 0) {
            MSG msg;
            while (PeekMessage(&msg, nullptr, c.first, c.last, PM_REMOVE)) {
            }
        }
        ExpectInput({}, "while busy");

        // The busy spell ends and Qt's loop runs: input left in our queue is handled then,
        // without waiting for more input; a further turn of ours finds nothing else.
        QCoreApplication::processEvents();
        ExpectInput(c.reaching, "once Qt's loop ran");
        AfxPumpPendingMessages();
        ExpectInput(c.reaching, "after a further turn");
        // Whatever went, no key or button is left down.
        EXPECT_GE(GetKeyState('A'), 0);
        EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
    }
}

// A long operation's pump with and without dropping input: the paint, the posted message and
// the timer come either way; the input only without dropping, and a dropped one never later.
struct PumpCase
{
    const char* name;
    Typed typed;
    BOOL dropInput;
    std::vector<UINT> reaching;
};

const PumpCase kPumpCases[] = {
    {"DropsAClick", Typed::Click, TRUE, {}},
    {"DropsKeysAndTheirCharacters", Typed::Keys, TRUE, {}},
    {"DropsTheWheel", Typed::Wheel, TRUE, {}},
    {"KeepsAClickWhenAsked", Typed::Click, FALSE, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
};

TEST_F(TypeAhead, LongOperationPumpDropsInputButNotPaintsPostsOrTimers)
{
    constexpr UINT kProgress = WM_APP + 5;
    for (const PumpCase& c : kPumpCases) {
        SCOPED_TRACE(c.name);
        AfxPumpPendingMessages();
        m_rec.Clear();

        InvalidateRect(m_hwnd, nullptr, FALSE);
        ASSERT_TRUE(PostMessage(m_hwnd, kProgress, 42, 0));
        ASSERT_EQ(SetTimer(m_hwnd, 7, 100, nullptr), 7u);
        m_clock.Advance(100);
        LeaveInQtQueue(m_hwnd, c.typed);

        AfxPumpPendingMessages(c.dropInput);
        KillTimer(m_hwnd, 7);
        m_rec.Watch({kProgress, WM_PAINT, WM_TIMER});
        m_rec.ExpectSequence({{"window", kProgress, kParams | kPosted, 42, 0},
                              {"window", WM_PAINT, kParams | kPosted, 0, 0},
                              {"window", WM_TIMER, kParams | kPosted, 7, 0}},
                             "what the pump handled besides input");

        // Later turns of Qt's loop and ours do not bring dropped input back.
        QCoreApplication::processEvents();
        AfxPumpPendingMessages();
        ExpectInput(c.reaching, "later turns of the loops");
        EXPECT_GE(GetKeyState('A'), 0);
        EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
    }
}

} // namespace
