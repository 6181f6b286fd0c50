#include "platform/core/CriticalSection.h"
#include "platform/core/Event.h"
#include "platform/core/Interlocked.h"
#include "platform/core/Mutex.h"
#include "platform/core/SingleLock.h"
#include "platform/core/WinThread.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/VirtualClock.h"

#include "platform/core/LastError.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using case_print::PrintTo;

// The real clock serves where time plays no part; waits then carry a generous bound that only
// a failure reaches.
constexpr DWORD kFailureBoundMs = 10000;

// ---- events ----

enum class Release { Set, Pulse };

struct EventCase
{
    const char* name;
    BOOL manualReset;
    Release release;
    int released;            // of two waiting threads
    bool signalledAfter;     // whether a new wait then succeeds at once
};

// Set: a manual-reset event releases every waiter and stays set; an auto-reset one releases
// one waiter and is reset by it. Pulse: the same waiters go, and the event is left reset.
const EventCase kEventCases[] = {
    {"ManualSet", TRUE, Release::Set, 2, true},
    {"AutoSet", FALSE, Release::Set, 1, false},
    {"ManualPulse", TRUE, Release::Pulse, 2, false},
    {"AutoPulse", FALSE, Release::Pulse, 1, false},
};

class EventRelease : public testing::TestWithParam<EventCase> {};

TEST_P(EventRelease, ReleasesWaitersAcrossThreads)
{
    const EventCase& c = GetParam();
    CVirtualClock clock;
    CClockScope scope(&clock);
    CEvent event(FALSE, c.manualReset);
    std::atomic<int> passed{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([&] {
            if (event.Lock())
                ++passed;
        });
    ASSERT_TRUE(clock.WaitForBlocked(2));

    if (c.release == Release::Set)
        event.SetEvent();
    else
        event.PulseEvent();
    // The released threads leave the clock; the others settle into their wait again. Both
    // happen before a waiter counts as blocked in the new state.
    ASSERT_TRUE(clock.WaitForBlocked(2 - c.released));
    EXPECT_EQ(clock.BlockedCount(), 2 - c.released);
    EXPECT_EQ(WaitForSingleObject(event, 0) == WAIT_OBJECT_0, c.signalledAfter);

    event.SetEvent();    // let a remaining waiter go
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(passed, 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EventRelease, testing::ValuesIn(kEventCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Event, PulseWithNobodyWaitingIsLost)
{
    for (BOOL manualReset : {FALSE, TRUE}) {
        SCOPED_TRACE(manualReset ? "manual" : "auto");
        CEvent event(FALSE, manualReset);
        EXPECT_TRUE(event.PulseEvent());
        EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    }
}

TEST(Event, InitialStateAndResetDecideTheNextWait)
{
    struct Case { const char* name; BOOL initial; BOOL manual; bool reset; DWORD first, second; };
    const Case cases[] = {
        {"AutoInitiallySet", TRUE, FALSE, false, WAIT_OBJECT_0, WAIT_TIMEOUT},
        {"ManualInitiallySet", TRUE, TRUE, false, WAIT_OBJECT_0, WAIT_OBJECT_0},
        {"ManualReset", TRUE, TRUE, true, WAIT_TIMEOUT, WAIT_TIMEOUT},
        {"InitiallyClear", FALSE, TRUE, false, WAIT_TIMEOUT, WAIT_TIMEOUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEvent event(c.initial, c.manual);
        if (c.reset) {
            EXPECT_TRUE(event.ResetEvent());
        }
        EXPECT_EQ(WaitForSingleObject(event, 0), c.first);
        EXPECT_EQ(WaitForSingleObject(event, 0), c.second);
    }
}

// ---- handles ----

// Handles that are not open are refused, never followed: closed, made up or null.
TEST(Handle, ClosedOrUnknownHandlesAreRefused)
{
    const HANDLE closed = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    ASSERT_NE(closed, nullptr);
    EXPECT_TRUE(CloseHandle(closed));

    struct Case { const char* name; HANDLE handle; };
    const Case cases[] = {
        {"Closed", closed},
        {"Null", nullptr},
        {"MadeUp", reinterpret_cast<HANDLE>(std::uintptr_t{0x7FFF0001})},
        {"Invalid", reinterpret_cast<HANDLE>(~std::uintptr_t{0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(CloseHandle(c.handle));
        EXPECT_EQ(WaitForSingleObject(c.handle, 0), WAIT_FAILED);
        EXPECT_FALSE(SetEvent(c.handle));
        DWORD code = 1;
        EXPECT_FALSE(GetExitCodeThread(c.handle, &code));
        EXPECT_EQ(code, 1u);
    }
}

// An event handle is no thread handle, nor a mutex; the kinds are told apart.
TEST(Handle, OperationsCheckTheKind)
{
    CEvent event;
    DWORD code = 0;
    EXPECT_FALSE(GetExitCodeThread(event, &code));
    EXPECT_FALSE(ReleaseMutex(event));
    CMutex mutex;
    EXPECT_FALSE(SetEvent(mutex));
}

// ---- locks ----

// A scope left normally or by an exception releases the mutex its CSingleLock held; while it
// is held, another thread cannot take it.
TEST(SingleLock, UnlocksWhenTheScopeEnds)
{
    for (bool throwOut : {false, true}) {
        SCOPED_TRACE(throwOut ? "exception" : "normal exit");
        CMutex mutex;
        auto otherThreadCanLock = [&] {
            BOOL locked = FALSE;
            std::thread other([&] {
                locked = mutex.Lock(0);
                if (locked)
                    mutex.Unlock();
            });
            other.join();
            return locked != FALSE;
        };
        bool thrown = false;
        try {
            CSingleLock lock(&mutex, TRUE);
            EXPECT_TRUE(lock.IsLocked());
            EXPECT_FALSE(otherThreadCanLock());
            if (throwOut)
                throw std::runtime_error("leaving");
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        EXPECT_EQ(thrown, throwOut);
        EXPECT_TRUE(otherThreadCanLock());
    }
}

// A lock that cannot be had within its time-out gives up in virtual time and holds nothing.
TEST(SingleLock, TimedLockGivesUpOnVirtualTime)
{
    CVirtualClock clock;
    CClockScope scope(&clock);
    CMutex mutex(TRUE);    // owned by this thread
    BOOL locked = -1;
    BOOL isLocked = -1;
    std::thread other([&] {
        CSingleLock lock(&mutex);
        locked = lock.Lock(300);
        isLocked = lock.IsLocked();
    });
    ASSERT_TRUE(clock.WaitForBlocked(1));
    clock.Advance(300);
    other.join();
    EXPECT_FALSE(locked);
    EXPECT_FALSE(isLocked);
    EXPECT_TRUE(mutex.Unlock());
}

// A mutex is its owner's: taken twice, it needs two releases, and no other thread can
// release it.
TEST(Mutex, BelongsToItsOwnerAndCountsItsLocks)
{
    CMutex mutex;
    ASSERT_TRUE(mutex.Lock(0));
    ASSERT_TRUE(mutex.Lock(0));
    BOOL releasedByOther = -1;
    std::thread([&] { releasedByOther = mutex.Unlock(); }).join();
    EXPECT_FALSE(releasedByOther);

    auto otherThreadCanLock = [&] {
        BOOL locked = FALSE;
        std::thread([&] {
            locked = mutex.Lock(0);
            if (locked)
                mutex.Unlock();
        }).join();
        return locked != FALSE;
    };
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_FALSE(otherThreadCanLock());    // one lock still held
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_TRUE(otherThreadCanLock());
    EXPECT_FALSE(mutex.Unlock());          // not owned any more
}

// The logger interface's lock: re-entered by its holder, exclusive between threads (the
// thread sanitizer build checks the hand-overs).
TEST(CriticalSection, ReentrantAndExclusive)
{
    CCriticalSection section;
    {
        CSingleLock outer(&section, TRUE);
        CSingleLock inner(&section, TRUE);    // the same thread again: no deadlock
        EXPECT_TRUE(inner.IsLocked());
    }
    int total = 0;    // guarded by the section only
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                CSingleLock lock(&section, TRUE);
                ++total;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(total, 4000);
}

// A time-out cannot be kept, so asking for one is a bug of the caller, not a wait.
TEST(CriticalSectionDeathTest, RefusesATimeOut)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CCriticalSection section;
    EXPECT_DEATH(section.Lock(100), "dwTimeout == INFINITE");
    EXPECT_TRUE(section.Lock(INFINITE));
    EXPECT_TRUE(section.Unlock());
}

// ---- threads ----

struct WorkerState
{
    CEvent go{FALSE, TRUE};
    std::atomic<bool> ran{false};
    DWORD idSeen = 0;
    CWinThread* threadSeen = nullptr;
};

UINT WaitThenReturn42(LPVOID param)
{
    auto* state = static_cast<WorkerState*>(param);
    state->ran = true;
    state->idSeen = GetCurrentThreadId();
    state->threadSeen = AfxGetThread();
    state->go.Lock(kFailureBoundMs);
    return 42;
}

// The USB transfer and firmware threads' life: created suspended (nothing runs, the exit code
// reads STILL_ACTIVE), resumed (the previous suspend count comes back), ended with the
// procedure's result as exit code and a signalled handle.
TEST(WinThread, SuspendedThreadRunsOnResumeAndLeavesItsExitCode)
{
    WorkerState state;
    CWinThread* thread = AfxBeginThread(WaitThenReturn42, &state, THREAD_PRIORITY_TIME_CRITICAL,
                                        0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread->m_hThread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, 0), WAIT_TIMEOUT);
    EXPECT_FALSE(state.ran);

    EXPECT_EQ(thread->ResumeThread(), 1u);
    EXPECT_EQ(thread->ResumeThread(), 0u);    // running already
    state.go.SetEvent();
    ASSERT_EQ(WaitForSingleObject(thread->m_hThread, kFailureBoundMs), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeThread(thread->m_hThread, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_TRUE(state.ran);
    EXPECT_EQ(state.idSeen, thread->m_nThreadID);
    EXPECT_NE(state.idSeen, GetCurrentThreadId());
    EXPECT_EQ(state.threadSeen, thread);
    delete thread;
}

// The nice value the thread itself runs with, read once it is let go.
struct NiceState
{
    CEvent go{FALSE, TRUE};
    int nice = 0;
};

UINT ReadOwnNice(LPVOID param)
{
    auto* state = static_cast<NiceState*>(param);
    state->go.Lock(kFailureBoundMs);
    state->nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    return 0;
}

// Lower levels need no privilege, so they are what every machine can check: each level is
// the thread's own nice value, relative to the process's.
TEST(WinThread, PriorityBecomesTheThreadsNiceValue)
{
    const int base = ::getpriority(PRIO_PROCESS, 0);
    const struct
    {
        int level;
        int nice;
    } cases[] = {
        {THREAD_PRIORITY_NORMAL, base},
        {THREAD_PRIORITY_BELOW_NORMAL, std::min(base + 5, 19)},
        {THREAD_PRIORITY_LOWEST, std::min(base + 10, 19)},
        {THREAD_PRIORITY_IDLE, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        NiceState state;
        CWinThread thread(ReadOwnNice, &state);
        thread.m_bAutoDelete = FALSE;
        ASSERT_TRUE(thread.CreateThread(CREATE_SUSPENDED));
        EXPECT_TRUE(thread.SetThreadPriority(c.level));
        EXPECT_EQ(thread.GetThreadPriority(), c.level);
        thread.ResumeThread();
        state.go.SetEvent();
        ASSERT_EQ(WaitForSingleObject(thread.m_hThread, kFailureBoundMs), WAIT_OBJECT_0);
        EXPECT_EQ(state.nice, c.nice);
    }
}

// Takes CAP_SYS_NICE out of the calling thread's effective set (capabilities are per thread),
// so that a raise is refused as it is for an unprivileged user, even when the tests run as
// root. False when the kernel refuses the change.
bool DropNicePrivilegeOfThisThread()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    data[CAP_TO_INDEX(CAP_SYS_NICE)].effective &= ~CAP_TO_MASK(CAP_SYS_NICE);
    return ::syscall(SYS_capset, &header, data) == 0;
}

TEST(WinThread, RefusedPriorityFailsAndKeepsTheLevel)
{
    NiceState state;
    CWinThread thread(ReadOwnNice, &state);
    thread.m_bAutoDelete = FALSE;
    SetLastError(0);
    EXPECT_FALSE(thread.SetThreadPriority(THREAD_PRIORITY_LOWEST)) << "no thread yet";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    ASSERT_TRUE(thread.CreateThread(CREATE_SUSPENDED));

    EXPECT_FALSE(thread.SetThreadPriority(3)) << "no such level";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // The raise is asked from a thread without the privilege to raise priorities.
    BOOL raised = TRUE;
    DWORD error = 0;
    std::thread([&] {
        ASSERT_TRUE(DropNicePrivilegeOfThisThread());
        raised = thread.SetThreadPriority(THREAD_PRIORITY_TIME_CRITICAL);
        error = GetLastError();
    }).join();
    EXPECT_FALSE(raised);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(thread.GetThreadPriority(), THREAD_PRIORITY_NORMAL);

    thread.ResumeThread();
    state.go.SetEvent();
    ASSERT_EQ(WaitForSingleObject(thread.m_hThread, kFailureBoundMs), WAIT_OBJECT_0);
    EXPECT_EQ(state.nice, ::getpriority(PRIO_PROCESS, 0)) << "still the process's own";
}

struct EndState
{
    std::atomic<bool> unwound{false};
    std::atomic<bool> pastEnd{false};
};

UINT EndThreadWith7(LPVOID param)
{
    auto* state = static_cast<EndState*>(param);
    struct Guard
    {
        EndState* state;
        ~Guard() { state->unwound = true; }
    } guard{state};
    AfxEndThread(7);
    state->pastEnd = true;    // never reached
    return 0;
}

// AfxEndThread ends the thread on the spot with its code, running the destructors on its way.
TEST(WinThread, AfxEndThreadEndsWithItsCodeAndUnwinds)
{
    EndState state;
    CWinThread* thread = AfxBeginThread(EndThreadWith7, &state, THREAD_PRIORITY_NORMAL, 0,
                                        CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    ASSERT_EQ(WaitForSingleObject(thread->m_hThread, kFailureBoundMs), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread->m_hThread, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_TRUE(state.unwound);
    EXPECT_FALSE(state.pastEnd);
    delete thread;
}

// An auto-deleting thread object goes with its thread: its handle is closed by then.
TEST(WinThread, AutoDeletingObjectGoesWithItsThread)
{
    CVirtualClock clock;
    CClockScope scope(&clock);
    WorkerState state;
    CWinThread* thread = AfxBeginThread(WaitThenReturn42, &state);
    ASSERT_NE(thread, nullptr);
    const HANDLE handle = thread->m_hThread;    // the object may be gone from here on
    DWORD result = 0;
    std::thread watcher([&] { result = WaitForSingleObject(handle, INFINITE); });
    ASSERT_TRUE(clock.WaitForBlocked(2));       // the worker on `go`, the watcher on the thread
    state.go.SetEvent();
    watcher.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_FALSE(GetExitCodeThread(handle, &code));    // closed by the object's deletion
}

UINT SignalWhenDone(LPVOID param)
{
    auto* state = static_cast<WorkerState*>(param);
    state->go.Lock(kFailureBoundMs);
    state->ran = true;
    return 0;
}

// An owner may delete its thread object while the thread still runs (a transfer that is given
// up): the thread finishes on its own without touching the object.
TEST(WinThread, OwnerMayDeleteTheObjectOfARunningThread)
{
    auto state = std::make_unique<WorkerState>();
    CEvent done(FALSE, TRUE);
    CWinThread* thread = AfxBeginThread(SignalWhenDone, state.get(), THREAD_PRIORITY_NORMAL, 0,
                                        CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    const auto handle = LookupHandleObject(thread->m_hThread);    // keeps the state alive
    delete thread;
    state->go.SetEvent();
    ASSERT_EQ(handle->Wait(kFailureBoundMs), WAIT_OBJECT_0);
    EXPECT_TRUE(state->ran);
}

TEST(WinThread, ThreadIdsDifferBetweenThreadsAndStayPerThread)
{
    const DWORD mine = GetCurrentThreadId();
    EXPECT_NE(mine, 0u);
    EXPECT_EQ(GetCurrentThreadId(), mine);
    DWORD other = 0;
    std::thread([&] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, mine);
    EXPECT_EQ(AfxGetThread(), nullptr);    // not a CWinThread
}

// ---- interlocked ----

TEST(Interlocked, ReturnsWhatWindowsReturns)
{
    struct Case { const char* name; LONG start; LONG (*op)(LONG*); LONG result; LONG after; };
    const Case cases[] = {
        {"IncrementGivesNew", 5, [](LONG* p) { return InterlockedIncrement(p); }, 6, 6},
        {"DecrementGivesNew", 0, [](LONG* p) { return InterlockedDecrement(p); }, -1, -1},
        {"IncrementWraps", LONG{INT32_MAX},
         [](LONG* p) { return InterlockedIncrement(p); }, LONG{INT32_MIN}, LONG{INT32_MIN}},
        {"DecrementWraps", LONG{INT32_MIN},
         [](LONG* p) { return InterlockedDecrement(p); }, LONG{INT32_MAX}, LONG{INT32_MAX}},
        {"ExchangeGivesOld", 3, [](LONG* p) { return InterlockedExchange(p, 9); }, 3, 9},
        {"CompareMatches", 3, [](LONG* p) { return InterlockedCompareExchange(p, 9, 3); }, 3, 9},
        {"CompareDiffers", 4, [](LONG* p) { return InterlockedCompareExchange(p, 9, 3); }, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LONG value = c.start;
        EXPECT_EQ(c.op(&value), c.result);
        EXPECT_EQ(value, c.after);
    }
}

// The cancel counter's use: many threads increment at once and no increment is lost.
TEST(Interlocked, ConcurrentIncrementsAreNotLost)
{
    LONG counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i)
                InterlockedIncrement(&counter);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(InterlockedCompareExchange(&counter, 0, 0), 40000);
}

}    // namespace
