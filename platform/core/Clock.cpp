#include "platform/core/Clock.h"

#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// The default clock: steady_clock and real waits. One lock and one condition serve every
// waiter of the process; the program has a handful of threads, so waking them all on each
// signal costs nothing that matters.
class CRealClock final : public IClock
{
public:
    ULONGLONG Now() override
    {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<ULONGLONG>(
            std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }

    void Sleep(DWORD ms) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }

    bool Wait(const std::function<bool()>& ready, DWORD timeoutMs) override
    {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(timeoutMs);
        std::unique_lock lock(m_mutex);
        while (!ready()) {
            if (timeoutMs == INFINITE)
                m_changed.wait(lock);
            else if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout)
                return ready();
        }
        return true;
    }

    void Signal(const std::function<void()>& change) override
    {
        std::lock_guard lock(m_mutex);
        change();
        // Woken under the lock: a waiter that returns may destroy what the signaller used.
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

// Made on first use, so that code run by static initialisers of other files may sleep too.
IClock& RealClock()
{
    static CRealClock clock;
    return clock;
}

std::atomic<IClock*> g_clock{nullptr};    // nullptr: the real clock

thread_local const CCancelToken* t_cancelToken = nullptr;
thread_local int t_uninterruptibleWaits = 0;

}    // namespace

IClock* GetClock()
{
    IClock* clock = g_clock.load(std::memory_order_acquire);
    return clock != nullptr ? clock : &RealClock();
}

IClock* SetClock(IClock* clock)
{
    IClock* previous = g_clock.exchange(clock, std::memory_order_acq_rel);
    return previous != nullptr ? previous : &RealClock();
}

void CCancelToken::Cancel()
{
    // Set under the clock's wait lock, so a waiter that has just found the token clear is
    // already waiting when the wake-up comes.
    GetClock()->Signal([this] { m_cancelled.store(true, std::memory_order_release); });
}

const CCancelToken* GetThreadCancelToken()
{
    return t_cancelToken;
}

CCancelTokenScope::CCancelTokenScope(const CCancelToken* token) : m_previous(t_cancelToken)
{
    t_cancelToken = token;
}

CCancelTokenScope::~CCancelTokenScope()
{
    t_cancelToken = m_previous;
}

CUninterruptibleWaitsScope::CUninterruptibleWaitsScope()
{
    ++t_uninterruptibleWaits;
}

CUninterruptibleWaitsScope::~CUninterruptibleWaitsScope()
{
    --t_uninterruptibleWaits;
}

BOOL CancelableSleep(DWORD ms)
{
    const CCancelToken* token = t_uninterruptibleWaits > 0 ? nullptr : t_cancelToken;
    if (token == nullptr) {
        GetClock()->Sleep(ms);
        return TRUE;
    }
    if (token->IsCancelled())
        return FALSE;
    return GetClock()->Wait([token] { return token->IsCancelled(); }, ms) ? FALSE : TRUE;
}

void Sleep(DWORD dwMilliseconds)
{
    // Whether the whole time passed matters only to callers that ask through CancelableSleep.
    static_cast<void>(CancelableSleep(dwMilliseconds));
}

DWORD GetTickCount()
{
    return static_cast<DWORD>(GetClock()->Now());
}

ULONGLONG GetTickCount64()
{
    return GetClock()->Now();
}

DWORD GetCoarseTickCount()
{
    if (g_clock.load(std::memory_order_acquire) == nullptr) {
        // The coarse clock runs on the steady clock's scale, up to one timer tick behind.
        timespec now{};
        if (::clock_gettime(CLOCK_MONOTONIC_COARSE, &now) == 0)
            return static_cast<DWORD>(static_cast<ULONGLONG>(now.tv_sec) * 1000u +
                                      static_cast<ULONGLONG>(now.tv_nsec) / 1000000u);
    }
    return GetTickCount();
}
