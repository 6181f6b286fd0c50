#pragma once

#include "platform/core/Clock.h"

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>

// Virtual time for tests: it moves only when the test says so, and every sleep, timed wait and
// tick count of the code under test runs on it once installed (CClockScope).
//
// Design. One mutex guards the time and a list of the threads blocked on the clock; each
// blocked thread records its deadline and the "generation" at which it last found itself not
// ready. Advance and every Signal (an event set, a thread ended, a mutex released) raise the
// generation and wake all of them to test again. A thread counts as blocked only while its last
// test happened in the current generation, so WaitForBlocked(n) returns once n threads have
// really settled into a wait after the last change: the test may then advance time knowing
// exactly who is waiting. A wait ends when its condition holds or the time reaches its deadline.
//
// Auto-advance (off by default): a thread that starts a timed wait while no other thread is
// blocked on the clock finds the time moved to its deadline at once. Meant for single-threaded
// tests of code that sleeps or polls; with several threads use Advance and WaitForBlocked.
//
// std::mutex and std::condition_variable only, so the thread sanitizer sees every hand-over.
// The clock must outlive every thread that uses it.
class CVirtualClock final : public IClock
{
public:
    explicit CVirtualClock(ULONGLONG startMs = 0) : m_now(startMs) {}
    ~CVirtualClock() override;

    ULONGLONG Now() override;
    void Sleep(DWORD ms) override;
    bool Wait(const std::function<bool()>& ready, DWORD timeoutMs) override;
    void Signal(const std::function<void()>& change) override;

    // Moves the time forward and wakes the threads whose deadline it reaches.
    void Advance(ULONGLONG ms);

    // Waits (in real time, at most `limit`, which only a failure reaches) until at least
    // `count` threads are blocked on the clock; FALSE when the limit passed first.
    bool WaitForBlocked(int count,
                        std::chrono::milliseconds limit = std::chrono::milliseconds(10000));

    // The number of threads blocked on the clock right now.
    int BlockedCount();

    void SetAutoAdvance(bool on);

private:
    struct Waiter
    {
        ULONGLONG deadline;                 // ~0: none
        ULONGLONG checkedGeneration = 0;    // when it last found itself not ready
    };

    int BlockedCountLocked(const Waiter* except) const;
    void ChangedLocked();

    std::mutex m_mutex;
    std::condition_variable m_changed;     // wakes the waiters
    std::condition_variable m_settled;     // wakes WaitForBlocked
    ULONGLONG m_now;
    ULONGLONG m_generation = 1;
    bool m_autoAdvance = false;
    std::list<Waiter*> m_waiters;
};
