#include "platform/core/Clock.h"

#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A sleep of a thread that carries a token ends at once when the token fires, and reports it;
// later sleeps of that thread fail at once; a thread without a token sleeps its whole time.
TEST(CancelableSleep, EndsAtOnceWhenTheThreadsTokenFires)
{
    CVirtualClock clock;
    CClockScope scope(&clock);
    CCancelToken token;
    BOOL first = TRUE;
    BOOL later = TRUE;
    std::thread worker([&] {
        CCancelTokenScope carry(&token);
        first = CancelableSleep(2000);
        later = CancelableSleep(10);
        Sleep(5000);                         // returns at once too
    });
    ASSERT_TRUE(clock.WaitForBlocked(1));
    clock.Advance(500);
    ASSERT_TRUE(clock.WaitForBlocked(1));
    token.Cancel();
    worker.join();
    EXPECT_FALSE(first);
    EXPECT_FALSE(later);
    EXPECT_EQ(clock.Now(), 500u);
    EXPECT_EQ(GetThreadCancelToken(), nullptr);

    clock.SetAutoAdvance(true);
    EXPECT_TRUE(CancelableSleep(300));
    EXPECT_EQ(clock.Now(), 800u);
}

// Inside the scope a fired token no longer cuts a sleep short, yet the thread still carries
// it; after the scope its sleeps end at once again.
TEST(CancelableSleep, UninterruptibleScopeSleepsTheWholeTime)
{
    CVirtualClock clock;
    CClockScope scope(&clock);
    clock.SetAutoAdvance(true);
    CCancelToken token;
    token.Cancel();
    std::thread worker([&] {
        CCancelTokenScope carry(&token);
        {
            CUninterruptibleWaitsScope whole;
            EXPECT_TRUE(CancelableSleep(250));
            EXPECT_EQ(GetThreadCancelToken(), &token);
        }
        EXPECT_FALSE(CancelableSleep(250));
    });
    worker.join();
    EXPECT_EQ(clock.Now(), 250u);
}

}
