#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

std::vector<UINT_PTR> g_fired;

void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    g_fired.push_back(id);
}

class Timers : public testing::Test
{
protected:
    void SetUp() override { g_fired.clear(); }
    CVirtualClock m_clock{1000};
    CClockScope m_scope{&m_clock};
};

TEST_F(Timers, ThreadTimerFiresAfterItsPeriodAndNotAfterKill)
{
    const UINT_PTR id = SetTimer(nullptr, 0, 500, &OnTimer);
    ASSERT_NE(id, 0u);
    m_clock.Advance(499);
    AfxPumpPendingMessages();
    EXPECT_TRUE(g_fired.empty());
    m_clock.Advance(1);
    AfxPumpPendingMessages();
    EXPECT_EQ(g_fired, std::vector<UINT_PTR>{id});
    EXPECT_TRUE(KillTimer(nullptr, id));
    m_clock.Advance(5000);
    AfxPumpPendingMessages();
    EXPECT_EQ(g_fired.size(), 1u);
    EXPECT_FALSE(KillTimer(nullptr, id));
}

TEST_F(Timers, ThreadTimerIdsAreNewAndHighUnlessALiveOneIsNamed)
{
    std::set<UINT_PTR> ids;
    for (int i = 0; i < 3; ++i) {
        // The n a caller passes is not a live timer's id, so each call makes a new timer.
        const UINT_PTR id = SetTimer(nullptr, 1, 100, &OnTimer);
        EXPECT_GE(id, 0x8000u);
        EXPECT_LE(id, 0xFFFFu);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 3u);
    // Naming a live timer replaces it instead.
    const UINT_PTR first = *ids.begin();
    EXPECT_EQ(SetTimer(nullptr, first, 300, &OnTimer), first);
    m_clock.Advance(100);
    AfxPumpPendingMessages();
    EXPECT_EQ(g_fired.size(), 2u);    // the replaced one now waits 300 ms
    for (UINT_PTR id : ids)
        EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(Timers, WindowTimerCoalescesAndRepeatedIdReplaces)
{
    const char* cls = CMessageRecorder::RegisterClass("TimerWnd", 0);
    const HWND hwnd = CreateWindowEx(0, cls, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                     nullptr, nullptr);
    CMessageRecorder rec;
    rec.Name(hwnd, "window");
    rec.Watch({WM_TIMER});
    const CExpectedMsg tick = {"window", WM_TIMER, kParams | kPosted, 7, 0};
    ASSERT_EQ(SetTimer(hwnd, 7, 100, nullptr), 7u);
    // Five periods pass before the loop runs: one WM_TIMER, not five.
    m_clock.Advance(500);
    AfxPumpPendingMessages();
    rec.ExpectSequence({tick}, "five periods, one turn of the loop");
    // Same id again: the period is now 1000 ms.
    ASSERT_EQ(SetTimer(hwnd, 7, 1000, nullptr), 7u);
    m_clock.Advance(999);
    AfxPumpPendingMessages();
    rec.ExpectSequence({tick}, "999 ms of the new period");
    m_clock.Advance(1);
    AfxPumpPendingMessages();
    rec.ExpectSequence({tick, tick}, "the new period");
    // A window's timers die with it.
    DestroyWindow(hwnd);
    EXPECT_FALSE(KillTimer(hwnd, 7));
}

// The test hook fails one SetTimer of the window named per call, and no other window's;
// nothing is scheduled by a failed call.
TEST_F(Timers, FailNextSetTimerFailsOncePerCallForThatWindowOnly)
{
    const char* cls = CMessageRecorder::RegisterClass("TimerFailWnd", 0);
    const HWND failing = CreateWindowEx(0, cls, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                        nullptr, nullptr);
    const HWND other = CreateWindowEx(0, cls, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr);
    CMessageRecorder rec;
    rec.Name(failing, "failing");
    rec.Watch({WM_TIMER});
    FailNextSetTimer(failing);
    FailNextSetTimer(failing);
    ASSERT_EQ(SetTimer(other, 3, 100, nullptr), 3u);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        SetLastError(0);
        EXPECT_EQ(SetTimer(failing, 3, 100, nullptr), 0u);
        EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_ENOUGH_MEMORY});
    }
    m_clock.Advance(100);
    AfxPumpPendingMessages();
    rec.ExpectSequence({}, "the failed timer never fires");
    EXPECT_EQ(SetTimer(failing, 3, 100, nullptr), 3u);
    m_clock.Advance(100);
    AfxPumpPendingMessages();
    rec.ExpectSequence({{"failing", WM_TIMER, kParams | kPosted, 3, 0}}, "the next one works");
    DestroyWindow(failing);
    DestroyWindow(other);
}

} // namespace
