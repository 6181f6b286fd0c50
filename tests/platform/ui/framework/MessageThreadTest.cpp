#include "platform/ui/framework/MessageThread.h"
#include "platform/ui/framework/MessageMap.h"
#include "platform/ui/window/WinUser.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <utility>
#include <vector>

namespace {

constexpr UINT kPing = WM_APP + 11;
constexpr UINT kStop = WM_APP + 12;
constexpr UINT kUnmapped = WM_APP + 13;
const UINT kRegistered = RegisterWindowMessage("Torvellan.Test.ThreadMessage");

// A thread whose map takes two thread messages and a registered one; it notes each call with
// the thread it ran on. kStop ends the loop with wParam as the code.
class CPingThread : public CMessageThread
{
public:
    BOOL initResult = TRUE;
    std::mutex mutex;
    std::vector<std::pair<UINT, WPARAM>> calls;
    std::vector<DWORD> callThreads;

    BOOL InitInstance() override { return initResult; }
    int ExitInstance() override { return CMessageThread::ExitInstance() + 100; }

    void Note(UINT message, WPARAM wParam)
    {
        std::lock_guard lock(mutex);
        calls.emplace_back(message, wParam);
        callThreads.push_back(GetCurrentThreadId());
    }
    void OnPing(WPARAM wParam, LPARAM) { Note(kPing, wParam); }
    void OnRegistered(WPARAM wParam, LPARAM) { Note(kRegistered, wParam); }
    void OnStop(WPARAM wParam, LPARAM)
    {
        Note(kStop, wParam);
        PostQuitMessage(static_cast<int>(wParam));
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPingThread, CMessageThread)
    ON_THREAD_MESSAGE(kPing, OnPing)
    ON_THREAD_MESSAGE(kStop, OnStop)
    ON_REGISTERED_THREAD_MESSAGE(kRegistered, OnRegistered)
END_MESSAGE_MAP()

DWORD ExitCodeAfterEnd(CWinThread& thread)
{
    EXPECT_EQ(WaitForSingleObject(thread.m_hThread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread.m_hThread, &code));
    return code;
}

// Thread messages reach the map's handlers in order, on the thread's own loop (not the UI
// thread's); a message the map lacks is passed over; WM_QUIT's code goes to ExitInstance.
TEST(MessageThread, DispatchesThreadMessagesThroughItsMapOnItsOwnLoop)
{
    CPingThread thread;
    thread.m_bAutoDelete = FALSE;
    ASSERT_TRUE(thread.CreateThread());
    const DWORD id = thread.m_nThreadID;
    // Posted at once after creation: the queue exists already.
    ASSERT_TRUE(PostThreadMessage(id, kPing, 1, 0));
    ASSERT_TRUE(PostThreadMessage(id, kUnmapped, 2, 0));
    ASSERT_TRUE(PostThreadMessage(id, kRegistered, 3, 0));
    ASSERT_TRUE(PostThreadMessage(id, kStop, 7, 0));
    EXPECT_EQ(ExitCodeAfterEnd(thread), 107u);
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {kPing, 1}, {kRegistered, 3}, {kStop, 7}};
    EXPECT_EQ(thread.calls, expected);
    for (DWORD ranOn : thread.callThreads)
        EXPECT_EQ(ranOn, id);
    EXPECT_NE(id, GetCurrentThreadId());
    // The thread and its queue are gone.
    EXPECT_FALSE(PostThreadMessage(id, kPing, 0, 0));
}

TEST(MessageThread, FailedInitInstanceEndsWithoutTheLoop)
{
    CPingThread thread;
    thread.m_bAutoDelete = FALSE;
    thread.initResult = FALSE;
    ASSERT_TRUE(thread.CreateThread());
    EXPECT_EQ(ExitCodeAfterEnd(thread), 100u);
    EXPECT_TRUE(thread.calls.empty());
}

// A thread timer set on a worker falls due on the clock in use: the worker's wait ends when a
// virtual clock passes the timer, and not before.
std::vector<UINT_PTR> g_workerTimerFired;

void CALLBACK OnWorkerTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    g_workerTimerFired.push_back(id);
    PostQuitMessage(static_cast<int>(g_workerTimerFired.size()));
}

class CTimerThread : public CMessageThread
{
public:
    UINT_PTR timerId = 0;
    BOOL InitInstance() override
    {
        timerId = SetTimer(nullptr, 0, 500, &OnWorkerTimer);
        return timerId != 0;
    }
    int ExitInstance() override
    {
        KillTimer(nullptr, timerId);
        return CMessageThread::ExitInstance();
    }
};

TEST(MessageThread, WorkerThreadTimerFiresWhenTheVirtualClockPassesIt)
{
    g_workerTimerFired.clear();
    CVirtualClock clock(1000);
    CClockScope scope(&clock);
    CTimerThread thread;
    thread.m_bAutoDelete = FALSE;
    ASSERT_TRUE(thread.CreateThread());
    ASSERT_TRUE(clock.WaitForBlocked(1));    // the worker waits for its timer
    clock.Advance(499);
    ASSERT_TRUE(clock.WaitForBlocked(1));    // still waiting: 1 ms short
    EXPECT_TRUE(g_workerTimerFired.empty());
    clock.Advance(1);
    EXPECT_EQ(ExitCodeAfterEnd(thread), 1u);
    EXPECT_EQ(g_workerTimerFired, std::vector<UINT_PTR>{thread.timerId});
}

} // namespace
