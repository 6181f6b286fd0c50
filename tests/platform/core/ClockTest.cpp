#include "platform/core/Clock.h"
#include "platform/core/Event.h"
#include "tests/support/ClockMover.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A worker sleeps 100 ms of virtual time: it stays asleep while the time stops short of its
// deadline and wakes, at the deadline's time, once the time reaches it.
TEST(VirtualClock, SleepingWorkerWakesOnlyWhenTimeReachesItsDeadline)
{
    CVirtualClock clock(1000);
    CClockScope scope(&clock);
    std::atomic<bool> woke{false};
    ULONGLONG wokeAt = 0;
    std::thread worker([&] {
        Sleep(100);
        wokeAt = GetTickCount64();
        woke = true;
    });

    ASSERT_TRUE(clock.WaitForBlocked(1));
    clock.Advance(99);
    ASSERT_TRUE(clock.WaitForBlocked(1));    // it tested the new time and went back to sleep
    EXPECT_FALSE(woke);
    clock.Advance(1);
    worker.join();
    EXPECT_TRUE(woke);
    EXPECT_EQ(wokeAt, 1100u);
}

// One step of time past several deadlines wakes every sleeper it passes, and only those.
TEST(VirtualClock, AdvanceWakesEverySleeperItPasses)
{
    CVirtualClock clock;
    CClockScope scope(&clock);
    std::atomic<int> awake{0};
    std::thread shortSleeper([&] { Sleep(10); ++awake; });
    std::thread middleSleeper([&] { Sleep(20); ++awake; });
    std::thread longSleeper([&] { Sleep(1000); ++awake; });

    ASSERT_TRUE(clock.WaitForBlocked(3));
    clock.Advance(25);
    shortSleeper.join();
    middleSleeper.join();
    ASSERT_TRUE(clock.WaitForBlocked(1));
    EXPECT_EQ(awake, 2);
    clock.Advance(975);
    longSleeper.join();
    EXPECT_EQ(awake, 3);
}

// A timed event wait ends by virtual time: at its deadline when nobody sets the event, at once
// (without any time passing) when somebody does.
TEST(VirtualClock, EventWaitTimesOutOnVirtualTime)
{
    struct Case { const char* name; bool setEvent; BOOL locked; ULONGLONG endsAt; };
    const Case cases[] = {
        {"NobodySetsIt", false, FALSE, 500},
        {"SetBeforeDeadline", true, TRUE, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVirtualClock clock;
        CClockScope scope(&clock);
        CEvent event;
        BOOL locked = -1;
        ULONGLONG endedAt = 0;
        std::thread waiter([&] {
            locked = event.Lock(500);
            endedAt = GetTickCount64();
        });

        ASSERT_TRUE(clock.WaitForBlocked(1));
        clock.Advance(200);
        ASSERT_TRUE(clock.WaitForBlocked(1));
        if (c.setEvent) {
            event.SetEvent();
        } else {
            clock.Advance(299);
            ASSERT_TRUE(clock.WaitForBlocked(1));    // 1 ms short: still waiting
            clock.Advance(1);
        }
        waiter.join();
        EXPECT_EQ(locked, c.locked);
        EXPECT_EQ(endedAt, c.endsAt);
    }
}

// With auto-advance, a single thread's sleeps and timed waits pass at once, each moving the
// time by exactly its own length.
TEST(VirtualClock, AutoAdvanceLetsALoneThreadSleepAtOnce)
{
    CVirtualClock clock(50);
    CClockScope scope(&clock);
    clock.SetAutoAdvance(true);

    Sleep(250);
    EXPECT_EQ(GetTickCount64(), 300u);
    CEvent event;
    EXPECT_EQ(WaitForSingleObject(event, 2000), WAIT_TIMEOUT);
    EXPECT_EQ(GetTickCount64(), 2300u);
    event.SetEvent();
    EXPECT_EQ(WaitForSingleObject(event, 2000), WAIT_OBJECT_0);    // signalled: no time passes
    EXPECT_EQ(GetTickCount64(), 2300u);
}

// The tick count is the low 32 bits of the clock's milliseconds: it wraps to 0 after 2^32 ms
// while the 64-bit count goes on.
TEST(VirtualClock, TickCountWrapsAfter32Bits)
{
    struct Case { const char* name; ULONGLONG start; ULONGLONG advance; DWORD tick; };
    const Case cases[] = {
        {"BeforeWrap", 0xFFFFFF00u, 0xFE, 0xFFFFFFFEu},
        {"LastTick", 0xFFFFFF00u, 0xFF, 0xFFFFFFFFu},
        {"Wrapped", 0xFFFFFF00u, 0x105, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVirtualClock clock(c.start);
        CClockScope scope(&clock);
        clock.Advance(c.advance);
        EXPECT_EQ(GetTickCount(), c.tick);
        EXPECT_EQ(GetTickCount64(), c.start + c.advance);
    }
}

// An installed clock serves the coarse tick as it serves the precise one, wrap included.
TEST(VirtualClock, CoarseTickCountIsTheClocksTickCount)
{
    for (const ULONGLONG ms : {ULONGLONG{0}, ULONGLONG{1234}, ULONGLONG{0x100000005u}}) {
        SCOPED_TRACE(ms);
        CVirtualClock clock(ms);
        CClockScope scope(&clock);
        EXPECT_EQ(GetCoarseTickCount(), GetTickCount());
        EXPECT_EQ(GetCoarseTickCount(), static_cast<DWORD>(ms));
    }
}

// WaitForBlocked gives up after its real-time limit instead of hanging a broken test.
TEST(VirtualClock, WaitForBlockedGivesUpWhenNobodyWaits)
{
    CVirtualClock clock;
    EXPECT_FALSE(clock.WaitForBlocked(1, 0ms));
}

// The idle nudge of a thread that spins until a worker ends moves time only while no other
// thread is running: a worker woken to read a reply runs before the reader's time-out can
// pass, however busy the machine. The mover's own thread, spinning beside it, does not hold
// time.
TEST(ClockMover, IdleNudgeWaitsWhileAnotherThreadRuns)
{
    CVirtualClock clock;
    CClockMover mover(clock);
    mover.Start();
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        clock.Sleep(50);
        woke = true;
    });
    std::atomic<bool> stop{false};
    std::thread busy([&] {
        while (!stop) {
        }
    });
    ASSERT_TRUE(clock.WaitForBlocked(1));

    for (int i = 0; i < 100; ++i)
        mover.NudgeFromIdle();
    EXPECT_EQ(clock.Now(), 0u);

    stop = true;
    busy.join();
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!woke && std::chrono::steady_clock::now() < end)
        mover.NudgeFromIdle();
    EXPECT_TRUE(woke);
    if (!woke)
        clock.Advance(50);    // ends the sleeper all the same
    sleeper.join();
}

TEST(ClockScope, PutsBackThePreviousClock)
{
    IClock* real = GetClock();
    CVirtualClock outer;
    {
        CClockScope outerScope(&outer);
        CVirtualClock inner;
        {
            CClockScope innerScope(&inner);
            EXPECT_EQ(GetClock(), &inner);
        }
        EXPECT_EQ(GetClock(), &outer);
    }
    EXPECT_EQ(GetClock(), real);
}

// The real clock keeps its promises: a sleep and a timed-out wait take at least their time.
// Short times, so that the test stays quick; the steady clock measures them.
TEST(RealClock, SleepAndTimedWaitTakeTheirTime)
{
    const auto start = std::chrono::steady_clock::now();
    const ULONGLONG startTick = GetTickCount64();
    Sleep(20);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);

    CEvent event;
    const auto waitStart = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.Lock(30));
    EXPECT_GE(std::chrono::steady_clock::now() - waitStart, 30ms);
    EXPECT_GE(GetTickCount64() - startTick, 50u);
}

// The real coarse tick runs on the precise tick's scale and never ahead of it: a mark taken
// from one compares with a reading of the other.
TEST(RealClock, CoarseTickCountTrailsThePreciseOne)
{
    for (int i = 0; i < 1000; ++i) {
        const DWORD coarse = GetCoarseTickCount();
        const DWORD precise = GetTickCount();
        const auto behind = static_cast<std::int32_t>(precise - coarse);
        ASSERT_GE(behind, 0) << i;
        // One timer tick apart, give or take a descheduled thread: not another scale.
        ASSERT_LT(behind, 60000) << i;
    }
}

// A real wait ends as soon as another thread sets the event; the bound is only a failure's.
TEST(RealClock, WaitEndsWhenAnotherThreadSignals)
{
    CEvent event;
    std::thread setter([&] { event.SetEvent(); });
    EXPECT_TRUE(event.Lock(10000));
    setter.join();
}

}    // namespace
