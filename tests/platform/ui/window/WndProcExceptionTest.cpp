/*
 * Raises exceptions inside window procedures, message-map handlers, a timer callback, the
 * pre-translate step and a drop target, then checks what the caller gets back and which message
 * boxes appeared. Tests on a plain window share ThrowingProc, steered by g_raise and g_raiseOn:
 * the window is created first and the throw armed afterwards, so creation messages pass through
 * undisturbed. Boxes turns what the scripted UI services recorded into values that can be
 * compared. The fixture clears the shared globals before each test.
 */
#include "platform/core/Exception.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/MessageMap.h"
#include "platform/ui/framework/OleDropTarget.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/WinDialog.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/VirtualClock.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QEventLoop>
#include <QMimeData>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using case_print::PrintTo;

// A framework exception without a text of its own: the report falls back to the string the
// message calls for.
class CTextlessException : public CException
{
};

[[noreturn]] void ThrowTextless()
{
    // Thrown as a pointer to a heap object, the MFC convention, which matches the CException* that
    // ProcessWndProcException receives.
    throw new CTextlessException;
}

// What the throwing procedures below raise, and on which message.
void (*g_raise)() = nullptr;
// The reset value 0 is WM_NULL, so ordinary creation messages do not match it while g_raise is
// still null. A test that sets this must set g_raise too.
UINT g_raiseOn = 0;
std::atomic<int> g_handled{0};    // messages of interest that reached the procedure

constexpr UINT kLater = WM_APP + 7;

LRESULT ThrowingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Tested ahead of g_raiseOn, so this message is answered without a throw whatever the test has
    // armed.
    if (message == kLater) {
        ++g_handled;
        return 0;
    }
    // The count goes up before the raise, so a message whose handling is cut short by the throw is
    // still counted.
    if (message == g_raiseOn) {
        ++g_handled;
        g_raise();
    }
    // Not reached when WM_APP is the armed message and g_raise throws. The 42 differs from the 0
    // expected after an exception, so the two outcomes cannot be confused.
    if (message == WM_APP)
        return 42;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND MakeThrowingWindow(DWORD style)
{
    // The static initializer registers the class once per process; later tests reuse it, because
    // registering the same name a second time would fail.
    static const bool registered = []() {
        WNDCLASS wc{};
        wc.lpfnWndProc = &ThrowingProc;
        wc.lpszClassName = "ThrowingWnd";
        return RegisterClass(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    return CreateWindowEx(0, "ThrowingWnd", "", style, 40, 40, 120, 80, nullptr, nullptr,
                          nullptr, nullptr);
}

struct CBox
{
    std::string text;
    UINT icon;

    bool operator==(const CBox&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so a failed comparison shows the text and
// the icon in hex instead of raw bytes.
void PrintTo(const CBox& box, std::ostream* os)
{
    *os << '"' << box.text << "\" icon 0x" << std::hex << box.icon;
}

std::vector<CBox> Boxes(const CScriptedUiServices& ui)
{
    std::vector<CBox> boxes;
    // Only the icon bits of the style are kept: MB_OKCANCEL | MB_ICONSTOP is 0x11 and compares as
    // 0x10, so the choice of buttons does not affect a test.
    for (const auto& shown : ui.Shown())
        boxes.push_back(CBox{shown.text.GetString(), shown.nType & MB_ICONMASK});
    return boxes;
}

class WndProcExceptions : public testing::Test
{
protected:
    void SetUp() override
    {
        g_raise = nullptr;
        g_raiseOn = 0;
        g_handled = 0;
    }
    void TearDown() override
    {
        // A test may have created no window or already lost it; IsWindow is false in both cases.
        if (IsWindow(m_hwnd))
            DestroyWindow(m_hwnd);
    }

    // Built afresh with each fixture, so no boxes carry over between tests, and as a member it is
    // still alive while TearDown destroys the window.
    CScriptedUiServices m_ui;
    HWND m_hwnd = nullptr;
};

// A click whose handler throws: Qt's call returns, the user sees the framework's report, and
// the program keeps handling messages.
struct CClickCase
{
    const char* name;
    void (*raise)();
    // Empty when the exception must pass without any box, as for the user exception.
    std::vector<CBox> boxes;
    const char* toStderr;    // what the report leaves on standard error, if anything
};

// std::bad_alloc must give the same box as the framework's own memory exception. The runtime error
// keeps its what() text out of the box and sends it to standard error.
const CClickCase kClickCases[] = {
    {"MemoryException", [] { AfxThrowMemoryException(); },
     {{"Out of memory.", MB_ICONEXCLAMATION}}, ""},
    {"BadAlloc", [] { throw std::bad_alloc(); }, {{"Out of memory.", MB_ICONEXCLAMATION}}, ""},
    {"RuntimeError", [] { throw std::runtime_error("disk on fire"); },
     {{"Internal application error.", MB_ICONSTOP}}, "disk on fire"},
    {"NotSupported", [] { AfxThrowNotSupportedException(); },
     {{"An unsupported operation was attempted.", MB_ICONSTOP}}, ""},
    {"Textless", &ThrowTextless, {{"Internal application error.", MB_ICONSTOP}}, ""},
    {"UserException", [] { AfxThrowUserException(); }, {}, ""},
    {"NonClassValue", [] { throw 7; }, {{"Internal application error.", MB_ICONSTOP}}, ""},
};

class ThrowingClick : public WndProcExceptions, public testing::WithParamInterface<CClickCase>
{
};

TEST_P(ThrowingClick, IsReportedAndTheLoopGoesOn)
{
    const CClickCase& c = GetParam();
    m_hwnd = MakeThrowingWindow(WS_POPUP);
    ShowWindow(m_hwnd, SW_SHOW);
    // Messages caused by showing the window are handled before the throw is armed, leaving the
    // click as the only source of a report.
    AfxPumpPendingMessages();
    QWindow* window = WidgetFromHandle(m_hwnd)->windowHandle();
    ASSERT_NE(window, nullptr);
    g_raise = c.raise;
    g_raiseOn = WM_LBUTTONDOWN;

    testing::internal::CaptureStderr();
    // The point (20, 20) lies inside the 120 by 80 window. A click is a press and a release, but
    // only the press is armed, hence one throw.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(20, 20));
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(g_handled, 1);
    EXPECT_EQ(Boxes(m_ui), c.boxes);
    // A substring test, so other output around the expected text does not fail the case.
    EXPECT_NE(err.find(c.toStderr), std::string::npos) << err;
    // Posted rather than sent, so it has to travel through the queue and the pump; the count
    // reaching 2 shows that the loop survived the throw.
    ASSERT_TRUE(PostMessage(m_hwnd, kLater, 0, 0));
    AfxPumpPendingMessages();
    EXPECT_EQ(g_handled, 2);
}

INSTANTIATE_TEST_SUITE_P(Exceptions, ThrowingClick, testing::ValuesIn(kClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A command handler that throws: the command counts as handled (1), and a text-less exception
// is a failed command when it came from a menu, toolbar or accelerator (no control).
struct CCommandCase
{
    const char* name;
    void (*raise)();
    bool fromControl;
    std::vector<CBox> boxes;
};

// The two text-less rows raise the same exception and differ only in the control, which alone
// changes the expected text.
const CCommandCase kCommandCases[] = {
    {"NotSupportedFromMenu", [] { AfxThrowNotSupportedException(); }, false,
     {{"An unsupported operation was attempted.", MB_ICONSTOP}}},
    {"TextlessFromMenu", &ThrowTextless, false, {{"Command failed.", MB_ICONSTOP}}},
    {"TextlessFromControl", &ThrowTextless, true, {{"Internal application error.", MB_ICONSTOP}}},
    {"MemoryFromMenu", [] { AfxThrowMemoryException(); }, false,
     {{"Out of memory.", MB_ICONEXCLAMATION}}},
    {"UserFromMenu", [] { AfxThrowUserException(); }, false, {}},
};

class ThrowingCommand : public WndProcExceptions,
                        public testing::WithParamInterface<CCommandCase>
{
};

TEST_P(ThrowingCommand, AnswersHandledWithTheCommandsReport)
{
    const CCommandCase& c = GetParam();
    m_hwnd = MakeThrowingWindow(WS_POPUP);
    // Any window handle will do as the control, so a second window of the same class is used, also
    // created before the throw is armed.
    const HWND control = c.fromControl ? MakeThrowingWindow(WS_POPUP) : nullptr;
    g_raise = c.raise;
    g_raiseOn = WM_COMMAND;

    // BN_CLICKED is 0, so wParam is 100 in both variants and only the handle in lParam tells a
    // control from a menu.
    EXPECT_EQ(SendMessage(m_hwnd, WM_COMMAND, MAKEWPARAM(100, c.fromControl ? BN_CLICKED : 0),
                          reinterpret_cast<LPARAM>(control)),
              1);
    EXPECT_EQ(Boxes(m_ui), c.boxes);
    // TearDown knows only m_hwnd, so the second window has to be destroyed here.
    if (control != nullptr)
        DestroyWindow(control);
}

INSTANTIATE_TEST_SUITE_P(Commands, ThrowingCommand, testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

class CThrowOnCreate : public CWnd
{
public:
    afx_msg int OnCreate(LPCREATESTRUCT) { AfxThrowResourceException(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThrowOnCreate, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

TEST_F(WndProcExceptions, ThrowingOnCreateFailsTheCreation)
{
    CThrowOnCreate wnd;
    EXPECT_FALSE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 50, 50, nullptr,
                              nullptr));
    // After the failed creation the wrapper must no longer hold a handle.
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(Boxes(m_ui),
              (std::vector<CBox>{{"A required resource was unavailable.", MB_ICONSTOP}}));
}

TEST_F(WndProcExceptions, ThrowingOnPaintIsNotSentPaintAgainUntilInvalidated)
{
    m_hwnd = MakeThrowingWindow(WS_POPUP);
    // Armed before the window is shown, so the very first paint throws. ThrowingProc then never
    // reaches DefWindowProc, which would otherwise validate the window.
    g_raise = [] { AfxThrowNotSupportedException(); };
    g_raiseOn = WM_PAINT;
    ShowWindow(m_hwnd, SW_SHOW);
    AfxPumpPendingMessages();
    // If the update region had survived the throw, this second pump would deliver another WM_PAINT
    // and the count would be 2.
    AfxPumpPendingMessages();
    EXPECT_EQ(g_handled, 1);
    EXPECT_EQ(Boxes(m_ui).size(), 1u);
    EXPECT_FALSE(GetUpdateRect(m_hwnd, nullptr, FALSE));

    InvalidateRect(m_hwnd, nullptr, FALSE);
    // Paints at once instead of waiting for the queue; the pump that follows would expose any
    // surplus paint.
    UpdateWindow(m_hwnd);
    AfxPumpPendingMessages();
    EXPECT_EQ(g_handled, 2);
    EXPECT_EQ(Boxes(m_ui).size(), 2u);
}

// The callback bypasses ThrowingProc and needs a counter of its own. The fixture does not reset
// it, so the test does.
int g_timerFired = 0;

void CALLBACK ThrowingTimer(HWND, UINT, UINT_PTR, DWORD)
{
    ++g_timerFired;
    AfxThrowMemoryException();
}

TEST_F(WndProcExceptions, ThrowingTimerProcedureReportsEachTimeAndFiresAgain)
{
    CVirtualClock clock{1000};
    // Declared after the clock it points to, so it is destroyed first.
    CClockScope scope{&clock};
    g_timerFired = 0;
    // Without a window the requested id is ignored, and only the returned one can stop the timer.
    const UINT_PTR id = SetTimer(nullptr, 0, 500, &ThrowingTimer);
    ASSERT_NE(id, 0u);
    // Each advance covers exactly one 500 ms period, so one firing is due per pump and the test
    // never sleeps.
    clock.Advance(500);
    AfxPumpPendingMessages();
    EXPECT_EQ(g_timerFired, 1);
    EXPECT_EQ(Boxes(m_ui), (std::vector<CBox>{{"Out of memory.", MB_ICONEXCLAMATION}}));
    clock.Advance(500);
    AfxPumpPendingMessages();
    EXPECT_EQ(g_timerFired, 2);
    EXPECT_EQ(Boxes(m_ui).size(), 2u);
    // Succeeds only if the timer still exists after both throws.
    EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(WndProcExceptions, WorkersSendToAThrowingHandlerGetsZero)
{
    m_hwnd = MakeThrowingWindow(WS_POPUP);
    g_raise = [] { AfxThrowNotSupportedException(); };
    g_raiseOn = WM_APP;    // answers 42 when it does not throw
    // Starts at -1 so that the expected 0 must come from SendMessage.
    std::atomic<LRESULT> result{-1};
    std::thread worker([&]() { result = SendMessage(m_hwnd, WM_APP, 0, 0); });
    // The worker blocks until the window's own thread handles the message, so events must be
    // processed here before the join; joining first would deadlock.
    while (g_handled == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    worker.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Boxes(m_ui).size(), 1u);
}

// A subclassing procedure still gets an answer from the procedure it passes the message on to.
WNDPROC g_subclassed = nullptr;
LRESULT g_passedOnAnswer = -1;

LRESULT SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_APP)
        return CallWindowProc(g_subclassed, hwnd, message, wParam, lParam);
    // The throw must end inside this call and come back as 0. If it unwound through here, the 5
    // below would never be returned.
    g_passedOnAnswer = CallWindowProc(g_subclassed, hwnd, message, wParam, lParam);
    return 5;
}

TEST_F(WndProcExceptions, SubclassingProcedureGoesOnAfterThePreviousOneThrew)
{
    m_hwnd = MakeThrowingWindow(WS_POPUP);
    // SubclassProc calls through g_subclassed, so the previous procedure must be stored before the
    // window gets its next message.
    g_subclassed = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
    g_raise = [] { AfxThrowNotSupportedException(); };
    g_raiseOn = WM_APP;
    g_passedOnAnswer = -1;
    EXPECT_EQ(SendMessage(m_hwnd, WM_APP, 0, 0), 5);
    EXPECT_EQ(g_passedOnAnswer, 0);
    EXPECT_EQ(Boxes(m_ui).size(), 1u);
}

// An outer handler sends to a window whose handler throws; afterwards the outer handler's
// message is the current one again.
class CThrowingHandler : public CWnd
{
public:
    afx_msg LRESULT OnInner(WPARAM, LPARAM) { AfxThrowMemoryException(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThrowingHandler, CWnd)
    ON_MESSAGE(WM_APP + 1, OnInner)
END_MESSAGE_MAP()

class COuterHandler : public CWnd
{
public:
    afx_msg LRESULT OnOuter(WPARAM, LPARAM)
    {
        answer = m_inner->SendMessage(WM_APP + 1, 0, 0);
        // Read after the nested send has returned, and copied because the test looks at it once
        // this handler is over.
        current = *GetCurrentMessage();
        return 0;
    }
    CWnd* m_inner = nullptr;
    LRESULT answer = -1;
    MSG current{};
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COuterHandler, CWnd)
    ON_MESSAGE(WM_APP, OnOuter)
END_MESSAGE_MAP()

TEST_F(WndProcExceptions, CurrentMessageIsRestoredAfterAHandlerThrew)
{
    CThrowingHandler inner;
    COuterHandler outer;
    ASSERT_TRUE(inner.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr));
    ASSERT_TRUE(outer.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr));
    outer.m_inner = &inner;
    // The inner message carries zeros, so a wParam of 3 in the copy proves that the outer message
    // was restored.
    outer.SendMessage(WM_APP, 3, 4);
    EXPECT_EQ(outer.answer, 0);
    EXPECT_EQ(outer.current.hwnd, outer.m_hWnd);
    EXPECT_EQ(outer.current.message, static_cast<UINT>(WM_APP));
    EXPECT_EQ(outer.current.wParam, 3u);
    EXPECT_EQ(Boxes(m_ui), (std::vector<CBox>{{"Out of memory.", MB_ICONEXCLAMATION}}));
    // These windows are not in m_hwnd, so the fixture would not destroy them.
    inner.DestroyWindow();
    outer.DestroyWindow();
}

// The application decides: its ProcessWndProcException sees each exception with the message;
// a throw in the pre-translate step is reported once and WM_QUIT still ends Run with its code.
class CThrowingFilterWnd : public CWnd
{
public:
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_APP)
            AfxThrowNotSupportedException();
        // FALSE lets every other message go on to normal dispatch.
        return FALSE;
    }
};

class CRecordingApp : public CWinApp
{
public:
    CRecordingApp() : CWinApp("ExceptionTest") {}
    LRESULT ProcessWndProcException(CException* e, const MSG* pMsg) override
    {
        // Notes the message first, then leaves the report to the base class, so the usual box
        // still appears.
        seen.push_back(pMsg->message);
        return CWinApp::ProcessWndProcException(e, pMsg);
    }
    std::vector<UINT> seen;
};

TEST_F(WndProcExceptions, ThrowInPreTranslateGoesToTheApplicationAndRunStillEnds)
{
    CRecordingApp app;
    CThrowingFilterWnd main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr,
                              nullptr));
    app.m_pMainWnd = &main;
    ASSERT_TRUE(main.PostMessage(WM_APP));
    // WM_QUIT is retrieved only after messages already posted, so WM_APP throws before Run ends
    // and returns 5.
    PostQuitMessage(5);

    EXPECT_EQ(app.Run(), 5);
    EXPECT_EQ(app.seen, std::vector<UINT>{WM_APP});
    EXPECT_EQ(Boxes(m_ui),
              (std::vector<CBox>{{"An unsupported operation was attempted.", MB_ICONSTOP}}));
    // Cleared before the window is destroyed, so the application does not point at a dying window.
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

// A drop target's handlers run from Qt's drag events, outside any window procedure.
class CThrowingDropTarget : public COleDropTarget
{
public:
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) override
    {
        AfxThrowMemoryException();
    }
};

TEST_F(WndProcExceptions, DropTargetHandlerThrowingIsReportedAndTheDragRefused)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    CThrowingDropTarget target;
    ASSERT_TRUE(target.Register(&wnd));
    QMimeData mime;
    mime.setText("x");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    enter.setDropAction(Qt::IgnoreAction);
    // sendEvent delivers synchronously, so the handler has thrown and been reported by the time
    // the checks run.
    QApplication::sendEvent(WidgetFromHandle(wnd.m_hWnd), &enter);
    EXPECT_EQ(enter.dropAction(), Qt::IgnoreAction);
    EXPECT_EQ(Boxes(m_ui), (std::vector<CBox>{{"Out of memory.", MB_ICONEXCLAMATION}}));
    wnd.DestroyWindow();
}

} // namespace
