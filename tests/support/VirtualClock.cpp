/*
 * Runs sleeps and timed waits on a counter that tests move, with one mutex over the time, the
 * waiter list and the generation. Wait calls its condition, and Signal its change, with that mutex
 * held, so neither may call back into the clock.
 */
#include "tests/support/VirtualClock.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr ULONGLONG kNoDeadline = ~ULONGLONG{0};

}    // namespace

CVirtualClock::~CVirtualClock()
{
    std::lock_guard lock(m_mutex);
    if (!m_waiters.empty()) {
        // A thread would wake up inside a destroyed clock: the test forgot to end it.
        std::fprintf(stderr, "CVirtualClock destroyed with %zu threads waiting on it\n",
                     m_waiters.size());
        std::abort();
    }
}

ULONGLONG CVirtualClock::Now()
{
    std::lock_guard lock(m_mutex);
    return m_now;
}

void CVirtualClock::Sleep(DWORD ms)
{
    Wait([] { return false; }, ms);
}

bool CVirtualClock::Wait(const std::function<bool()>& ready, DWORD timeoutMs)
{
    std::unique_lock lock(m_mutex);
    if (ready())
        return true;
    if (timeoutMs == 0)
        return false;
    // At time 500 a timeout of 200 gives deadline 700.
    Waiter self{timeoutMs == INFINITE ? kNoDeadline : m_now + timeoutMs};
    const auto entry = m_waiters.insert(m_waiters.end(), &self);
    bool result = false;
    for (;;) {
        // Tested before the deadline, so a condition that comes true just as time runs out still
        // counts as success.
        if (ready()) {
            result = true;
            break;
        }
        if (m_now >= self.deadline)
            break;
        // An infinite wait has no deadline to jump to, so it blocks even with auto-advance on.
        if (m_autoAdvance && self.deadline != kNoDeadline && BlockedCountLocked(&self) == 0) {
            m_now = self.deadline;
            ChangedLocked();
            continue;
        }
        self.checkedGeneration = m_generation;
        m_settled.notify_all();
        m_changed.wait(lock);
    }
    // The list points at this stack frame's Waiter, so the entry must go before returning.
    m_waiters.erase(entry);
    return result;
}

void CVirtualClock::Signal(const std::function<void()>& change)
{
    std::lock_guard lock(m_mutex);
    change();
    ChangedLocked();
}

void CVirtualClock::Advance(ULONGLONG ms)
{
    std::lock_guard lock(m_mutex);
    m_now += ms;
    ChangedLocked();
}

bool CVirtualClock::WaitForBlocked(int count, std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    return m_settled.wait_for(lock, limit,
                              [&] { return BlockedCountLocked(nullptr) >= count; });
}

int CVirtualClock::BlockedCount()
{
    std::lock_guard lock(m_mutex);
    return BlockedCountLocked(nullptr);
}

void CVirtualClock::SetAutoAdvance(bool on)
{
    std::lock_guard lock(m_mutex);
    // Wakes nobody: a thread already blocked sees the new setting only when it next loops.
    m_autoAdvance = on;
}

int CVirtualClock::BlockedCountLocked(const Waiter* except) const
{
    int count = 0;
    for (const Waiter* waiter : m_waiters) {
        if (waiter != except && waiter->checkedGeneration == m_generation)
            ++count;
    }
    return count;
}

void CVirtualClock::ChangedLocked()
{
    // Outdates every waiter's checkedGeneration, so the blocked count drops to zero until they
    // test again.
    ++m_generation;
    m_changed.notify_all();
}
