#include "platform/ui/window/UiServices.h"

#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/CommonDialogs.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/VirtualClock.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// A worker's call that waits for the UI thread ends with its default as soon as the worker's
// token fires, and the task it handed over never runs afterwards.
TEST(UiServicesCall, CancelledWhileWaitingForTheUiThreadReturnsTheDefault)
{
    AfxPumpPendingMessages();                  // the UI thread's queue exists, as in a program
    CVirtualClock clock;
    CClockScope scope(&clock);
    CCancelToken token;
    std::atomic<bool> ran{false};
    LRESULT result = 0;
    std::thread worker([&] {
        CCancelTokenScope carry(&token);
        result = AfxCallOnUiThread([&]() -> LRESULT {
            ran = true;
            return 7;
        }, 42);
    });
    ASSERT_TRUE(clock.WaitForBlocked(1));      // the UI thread has not looked at its queue
    token.Cancel();
    worker.join();
    EXPECT_EQ(result, 42);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    EXPECT_EQ(clock.Now(), 0u);
}

TEST(UiServicesCall, AnsweredByTheUiThreadReturnsTheTaskResult)
{
    AfxPumpPendingMessages();
    CCancelToken token;
    std::atomic<bool> ran{false};
    LRESULT result = 0;
    std::thread worker([&] {
        CCancelTokenScope carry(&token);
        result = AfxCallOnUiThread([&]() -> LRESULT {
            ran = true;
            return 7;
        }, 42);
    });
    while (!ran)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    worker.join();
    EXPECT_EQ(result, 7);
}

TEST(UiServicesCall, AFiredTokenSkipsTheCallEvenOnTheUiThread)
{
    CCancelToken token;
    token.Cancel();
    bool ran = false;
    EXPECT_EQ(AfxCallOnUiThread([&]() -> LRESULT {
        ran = true;
        return 1;
    }, 5, &token), 5);
    EXPECT_FALSE(ran);
}

// Hold mode: a box waits for the test's release, or ends with its default when the showing
// thread's token fires; a thread whose token has fired shows nothing.
TEST(ScriptedUiServicesHold, BoxWaitsForReleaseOrToken)
{
    CVirtualClock clock;
    CClockScope scope(&clock);
    CScriptedUiServices ui;
    ui.Hold(true);
    ui.Answer(IDYES);
    CCancelToken first;
    CCancelToken second;
    int answers[2] = {0, 0};
    std::thread released([&] {
        CCancelTokenScope carry(&first);
        answers[0] = AfxMessageBox("Released?", MB_YESNO);
    });
    while (ui.Holding() < 1)
        ASSERT_TRUE(clock.WaitForBlocked(1));
    std::thread cancelled([&] {
        CCancelTokenScope carry(&second);
        answers[1] = AfxMessageBox("Cancelled?", MB_YESNOCANCEL);
    });
    while (ui.Holding() < 2)
        ASSERT_TRUE(clock.WaitForBlocked(2));
    second.Cancel();
    cancelled.join();
    ui.Release();
    released.join();
    EXPECT_EQ(answers[0], IDYES);            // the script's answer, once released
    EXPECT_EQ(answers[1], IDCANCEL);         // the default, at once
    EXPECT_EQ(ui.Shown().size(), 2u);
    EXPECT_EQ(ui.Holding(), 0);

    std::thread late([&] {
        CCancelTokenScope carry(&second);
        answers[1] = AfxMessageBox("Never shown", MB_YESNO);
    });
    late.join();
    EXPECT_EQ(answers[1], IDNO);
    EXPECT_EQ(ui.Shown().size(), 2u);
    EXPECT_EQ(clock.Now(), 0u);
}

// A box whose owner window is destroyed while the box is up (the splash window ends itself
// from a timer) closes with it, as Cancel, instead of being freed twice.
TEST(QtMessageBox, OwnerDestroyedWhileTheBoxIsUpClosesIt)
{
    IUiServices* previous = AfxSetUiServices(nullptr);
    const char* cls = CMessageRecorder::RegisterClass("BoxOwnerTest", 0);
    const HWND owner = ::CreateWindowEx(0, cls, "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                        200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    bool destroyedWhileUp = false;
    // Both timers end with the test: a box that never came up leaves neither to fire in a
    // later test, on this test's gone locals or that test's dialog.
    QTimer destroy;
    destroy.setSingleShot(true);
    QObject::connect(&destroy, &QTimer::timeout, [&]() {
        destroyedWhileUp = QApplication::activeModalWidget() != nullptr;
        ::DestroyWindow(owner);
    });
    destroy.start(0);
    // Only a failure gets here: a box that outlived its owner is closed so the test ends.
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, []() {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    rescue.start(5000);
    const int answer = AfxGetUiServices()->MessageBox(owner, "Text", "Caption", MB_OKCANCEL);
    EXPECT_TRUE(destroyedWhileUp);
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_FALSE(::IsWindow(owner));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    if (::IsWindow(owner))
        ::DestroyWindow(owner);
    AfxSetUiServices(previous);
}

// Closes the modal widget that comes up first, noting its title; a timer of the test's own, so
// that it never fires in a later test.
class CModalCloser
{
public:
    CModalCloser()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                m_seen = modal->windowTitle();
                m_parent = modal->parentWidget();
                modal->close();
            } else {
                m_timer.start(1);
            }
        });
        m_timer.start(0);
    }
    QString Seen() const { return m_seen; }
    QWidget* Parent() const { return m_parent; }

private:
    QTimer m_timer;
    QString m_seen;
    QWidget* m_parent = nullptr;
};

// A quit posted while a Qt box is up ends the box, as a modal loop ends on WM_QUIT, and waits
// in the queue for the program's own loop. Qt is not told to quit: the next box comes up.
TEST(QtMessageBox, QuitWhileTheBoxIsUpEndsItAndWaitsForTheLoop)
{
    IUiServices* previous = AfxSetUiServices(nullptr);
    QTimer quit;
    quit.setSingleShot(true);
    QObject::connect(&quit, &QTimer::timeout, []() { ::PostQuitMessage(4); });
    quit.start(0);
    QTimer rescue;    // only a failure gets here: a box the quit did not end is closed
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, []() {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    rescue.start(5000);
    EXPECT_EQ(AfxGetUiServices()->MessageBox(nullptr, "Text", "First", MB_OKCANCEL), IDCANCEL);
    EXPECT_TRUE(rescue.isActive());
    rescue.stop();
    MSG msg{};
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 4u);

    // A pump without a loop of the program leaves the quit queued too.
    ::PostQuitMessage(5);
    AfxPumpPendingMessages();
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 5u);

    CModalCloser closer;
    EXPECT_EQ(AfxGetUiServices()->MessageBox(nullptr, "Text", "Second", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(closer.Seen(), QString("Second"));
    AfxSetUiServices(previous);
}


LPCSTR TestAppName()
{
    return "Logger Tool";
}

// Each row shows a box or a common dialog of the real services over a shown frame that is
// active, with a view inside it.
struct OwnedBoxCase
{
    const char* name;
    std::function<int(HWND frame, HWND view)> show;
    QString title;
};

const OwnedBoxCase kOwnedBoxCases[] = {
    // No caption: the application's name, as the framework's own boxes are titled.
    {"BoxWithoutCaptionOrOwner",
     [](HWND, HWND) { return AfxGetUiServices()->MessageBox(nullptr, "Text", "", MB_OK); },
     "Logger Tool"},
    // An owner inside a window: the box sits over that window.
    {"BoxOwnedByAView",
     [](HWND, HWND view) { return AfxGetUiServices()->MessageBox(view, "Text", "Saved", MB_OK); },
     "Saved"},
    {"FileDialogWithoutOwner",
     [](HWND, HWND) {
         char file[260] = {};
         OPENFILENAME ofn{};
         ofn.lpstrFile = file;
         ofn.nMaxFile = sizeof file;
         ofn.lpstrTitle = "Import";
         return AfxGetUiServices()->FileDialog(ofn, TRUE);
     },
     "Import"},
};

// A Qt box or dialog without an owner sat on its own: the desktop placed it anywhere, let the
// program's windows cover it and showed it as a window of its own. It belongs to the active
// window, as the design's boxes do.
TEST(QtMessageBox, TitledAndOwnedAsTheProgramsOwn)
{
    IUiServices* previous = AfxSetUiServices(nullptr);
    const AfxAppNameSource previousName = AfxSetAppNameSource(&TestAppName);
    const char* cls = CMessageRecorder::RegisterClass("BoxOwnerTest", 0);
    const HWND frame = ::CreateWindowEx(0, cls, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                        300, 200, nullptr, nullptr, nullptr, nullptr);
    const HWND view = ::CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, frame,
                                       nullptr, nullptr, nullptr);
    ASSERT_EQ(::GetActiveWindow(), frame);
    for (const OwnedBoxCase& c : kOwnedBoxCases) {
        SCOPED_TRACE(c.name);
        CModalCloser closer;
        c.show(frame, view);
        EXPECT_EQ(closer.Seen(), c.title);
        EXPECT_EQ(closer.Parent(), WidgetFromHandle(frame));
    }
    ::DestroyWindow(frame);
    AfxSetAppNameSource(previousName);
    AfxSetUiServices(previous);
}

}
