/*
 * Exercises message queues across threads: a worker posts or sends to a window made on the test's
 * thread, and the window's procedure records in two shared flags that it ran and on which thread.
 * Tests that wait for the handler clear the handled flag, start the worker and then run the Qt
 * event loop until the flag is set. The rest read queues directly with PeekMessage or GetMessage,
 * or hand a thread message to a temporary loop host.
 */
#include "platform/core/WinThread.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/Wnd.h"
#include "tests/support/MessageRecorder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

constexpr UINT kPing = WM_APP + 1;
constexpr UINT kAdd = WM_APP + 2;

// Must be cleared before a message is posted or sent; a value left from an earlier test would end
// RunUntilHandled at once.
std::atomic<bool> g_handled{false};
std::atomic<bool> g_onUiThread{false};

LRESULT WorkerTargetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kPing || message == kAdd) {
        // Stored before g_handled, so whoever sees the handled flag set also sees the thread
        // answer that belongs to it.
        g_onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        g_handled = true;
        return message == kAdd ? static_cast<LRESULT>(wParam) + lParam : 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND MakeTarget()
{
    // The static initialiser registers the class on the first call only; later windows reuse it,
    // since registering the same name twice fails.
    static const bool registered = []() {
        WNDCLASS wc{};
        wc.lpfnWndProc = &WorkerTargetProc;
        wc.lpszClassName = "WorkerTarget";
        return RegisterClass(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    return CreateWindowEx(0, "WorkerTarget", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                          nullptr, nullptr);
}

// Runs the UI thread's loop until a handler ran; the wake-up comes through the eventfd.
void RunUntilHandled()
{
    // Loops because other events can end a wait too. It has no timeout, so a message that never
    // arrives hangs the test.
    while (!g_handled)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

TEST(PostMessageAcrossThreads, ArrivesOnTheUiThread)
{
    g_handled = false;
    const HWND target = MakeTarget();
    BOOL posted = FALSE;
    std::thread worker([&]() { posted = PostMessage(target, kPing, 0, 0); });
    // Joining before pumping works here because a post returns without waiting for the handler.
    worker.join();
    EXPECT_TRUE(posted);
    RunUntilHandled();
    EXPECT_TRUE(g_onUiThread);
    DestroyWindow(target);
}

TEST(PostMessageAcrossThreads, ToADestroyedWindowFailsWithInvalidHandle)
{
    const HWND target = MakeTarget();
    DestroyWindow(target);
    BOOL posted = TRUE;
    DWORD error = 0;
    std::thread worker([&]() {
        posted = PostMessage(target, kPing, 0, 0);
        // The last error is kept per thread, so it has to be read on the worker that made the
        // failing call.
        error = GetLastError();
    });
    worker.join();
    EXPECT_FALSE(posted);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST(PostMessageAcrossThreads, QueuedMessagesOfAWindowThatDiesAreDropped)
{
    g_handled = false;
    const HWND target = MakeTarget();
    ASSERT_TRUE(PostMessage(target, kPing, 0, 0));
    DestroyWindow(target);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, kPing, kPing, PM_REMOVE));
    EXPECT_FALSE(g_handled);
}

TEST(SendMessageAcrossThreads, BlockingCallReturnsTheHandlersResult)
{
    g_handled = false;
    const HWND target = MakeTarget();
    LRESULT result = 0;
    std::thread worker([&]() { result = SendMessage(target, kAdd, 40, 2); });
    // Pump first, join second: the worker stays blocked in SendMessage until this thread runs the
    // handler, so the reverse order would deadlock. The handler then returns 40 + 2 = 42.
    RunUntilHandled();
    worker.join();
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(g_onUiThread);
    DestroyWindow(target);
}

TEST(ThreadQueues, WorkerGetsPostedThreadMessagesUntilQuit)
{
    std::atomic<DWORD> workerId{0};
    std::vector<WPARAM> received;
    int exitCode = -1;
    std::thread worker([&]() {
        MSG msg;
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);    // makes the queue
        // Published only once the queue exists; the main thread spins on 0 and posts as soon as it
        // sees an id.
        workerId = GetCurrentThreadId();
        // GetMessage returns 0 for WM_QUIT, so the message with wParam 3 is still recorded, and
        // the quit it triggers ends the loop with 7 in msg.wParam.
        while (GetMessage(&msg, nullptr, 0, 0)) {
            received.push_back(msg.wParam);
            if (msg.wParam == 3)
                PostQuitMessage(7);
        }
        exitCode = static_cast<int>(msg.wParam);
    });
    while (workerId == 0)
        std::this_thread::yield();
    for (WPARAM i = 1; i <= 3; ++i)
        EXPECT_TRUE(PostThreadMessage(workerId, kPing, i, 0));
    worker.join();
    EXPECT_EQ(received, (std::vector<WPARAM>{1, 2, 3}));
    EXPECT_EQ(exitCode, 7);
    // The thread and its queue are gone now.
    EXPECT_FALSE(PostThreadMessage(workerId, kPing, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
}

TEST(PeekMessageFilters, RangeAndRemovalAndPostedBeforePaint)
{
    const HWND target = MakeTarget();
    ShowWindow(target, SW_SHOWNA);
    // Leaves the window owing a WM_PAINT, which the last two peeks weigh against the posted kPing.
    InvalidateRect(target, nullptr, TRUE);
    ASSERT_TRUE(PostMessage(target, kPing, 1, 0));
    ASSERT_TRUE(PostMessage(target, kAdd, 2, 0));
    MSG msg;
    // A range picks the later message; PM_NOREMOVE leaves it.
    ASSERT_TRUE(PeekMessage(&msg, target, kAdd, kAdd, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    ASSERT_TRUE(PeekMessage(&msg, target, kAdd, kAdd, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&msg, target, kAdd, kAdd, PM_REMOVE));
    // Posted messages come before the WM_PAINT the window owes.
    ASSERT_TRUE(PeekMessage(&msg, target, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, kPing);
    ASSERT_TRUE(PeekMessage(&msg, target, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    DestroyWindow(target);
}

TEST(RegisteredMessages, OneIdPerNameFromC000)
{
    const UINT a = RegisterWindowMessage("Torvellan.Test.A");
    const UINT b = RegisterWindowMessage("Torvellan.Test.B");
    EXPECT_GE(a, 0xC000u);
    EXPECT_GE(b, 0xC000u);
    EXPECT_NE(a, b);
    EXPECT_EQ(RegisterWindowMessage("Torvellan.Test.A"), a);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

// The UI thread's host dispatches thread messages through ON_THREAD_MESSAGE.
class CTestHost : public CMessageLoopHost
{
public:
    WPARAM seen = 0;
    void OnPing(WPARAM wParam, LPARAM) { seen = wParam; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestHost, CMessageLoopHost)
    ON_THREAD_MESSAGE(kPing, OnPing)
END_MESSAGE_MAP()

TEST(ThreadMessages, UiThreadHostDispatchesThroughItsMap)
{
    CTestHost host;
    // The host is a local, so the previous one must be put back before this scope ends.
    CMessageLoopHost* previous = AfxSetMessageLoopHost(&host);
    ASSERT_TRUE(PostThreadMessage(GetCurrentThreadId(), kPing, 5, 0));
    // A thread message has no target window, so only the host's map can carry the 5 to OnPing.
    AfxPumpPendingMessages();
    AfxSetMessageLoopHost(previous);
    EXPECT_EQ(host.seen, 5u);
}

} // namespace
