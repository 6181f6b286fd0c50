#pragma once

#include "platform/core/Types.h"

#include <atomic>
#include <functional>

// A time-out that never expires.
constexpr DWORD INFINITE = 0xFFFFFFFF;

// The source of time for every sleep, time-out and tick count of the program. The real clock
// (steady_clock, real waits) serves by default; tests install a virtual one (CVirtualClock) so
// that protocol timing runs in virtual time without sleeping.
//
// Waiting and signalling go through the clock so that a timed wait can end when virtual time
// passes its deadline: a waiter's test (`ready`) and a signaller's change (`change`) both run
// under the clock's one wait lock, which makes a lost wake-up impossible. Both may take the
// object's own mutex inside (lock order: clock first, then object) but never call back into
// the clock.
class IClock
{
public:
    virtual ~IClock() = default;

    // Milliseconds on a steady scale: never goes back, unrelated to the calendar.
    virtual ULONGLONG Now() = 0;

    // Blocks the calling thread for `ms` milliseconds of this clock's time.
    virtual void Sleep(DWORD ms) = 0;

    // Blocks until `ready()` returns true (TRUE result) or `timeoutMs` milliseconds have passed
    // (FALSE); INFINITE waits for ever. `ready` is tested first, so a time-out of 0 polls.
    // `ready` may consume what it finds (the signal of an auto-reset event).
    virtual bool Wait(const std::function<bool()>& ready, DWORD timeoutMs) = 0;

    // Runs `change` under the wait lock, then wakes every waiter to test again.
    virtual void Signal(const std::function<void()>& change) = 0;
};

// The clock in use: the real one unless a test installed another.
IClock* GetClock();

// Installs `clock` for the whole process (nullptr: the real clock again) and returns the one
// it replaces. Install before starting threads that use it; keep it until they have ended.
IClock* SetClock(IClock* clock);

// Installs a clock for the life of a scope, then puts back the previous one.
class CClockScope
{
public:
    explicit CClockScope(IClock* clock) : m_previous(SetClock(clock)) {}
    ~CClockScope() { SetClock(m_previous); }
    CClockScope(const CClockScope&) = delete;
    CClockScope& operator=(const CClockScope&) = delete;

private:
    IClock* m_previous;
};

// A request to stop, fired once by the owner of some work and seen by every wait of the
// threads that carry it: the clock's sleeps, the serial ports' reads, the UI services' calls
// that wait for the UI thread. Firing is sticky and safe from any thread. The logger interface
// fires its workers' token when it is destroyed, so no worker waits on after its owner left.
class CCancelToken
{
public:
    CCancelToken() = default;
    CCancelToken(const CCancelToken&) = delete;
    CCancelToken& operator=(const CCancelToken&) = delete;

    // Fires the token and wakes every wait on the clock in use to look again.
    void Cancel();
    bool IsCancelled() const { return m_cancelled.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_cancelled{false};
};

// The token carried by the calling thread (nullptr: none), which its sleeps and the UI
// services' calls honour.
const CCancelToken* GetThreadCancelToken();

// Gives the calling thread a token for the life of a scope, then puts back the previous one.
class CCancelTokenScope
{
public:
    explicit CCancelTokenScope(const CCancelToken* token);
    ~CCancelTokenScope();
    CCancelTokenScope(const CCancelTokenScope&) = delete;
    CCancelTokenScope& operator=(const CCancelTokenScope&) = delete;

private:
    const CCancelToken* m_previous;
};

// Lets the calling thread's sleeps run their whole time for the life of a scope, its token
// fired or not, while the token still reaches the UI services' calls: work that must not stop
// half-way (a firmware write) goes on after its owner has gone, yet shows it nothing.
class CUninterruptibleWaitsScope
{
public:
    CUninterruptibleWaitsScope();
    ~CUninterruptibleWaitsScope();
    CUninterruptibleWaitsScope(const CUninterruptibleWaitsScope&) = delete;
    CUninterruptibleWaitsScope& operator=(const CUninterruptibleWaitsScope&) = delete;
};

// Sleeps `ms` on the clock in use; FALSE at once when the calling thread's token has fired or
// fires during the sleep, TRUE when the whole time passed.
BOOL CancelableSleep(DWORD ms);

// The Windows time services, through the clock in use. Sleep ends early when the calling
// thread's token fires (CancelableSleep tells the caller).
void Sleep(DWORD dwMilliseconds);
DWORD GetTickCount();          // milliseconds, wrapping to 0 after 2^32 (49.7 days)
ULONGLONG GetTickCount64();
// GetTickCount at the resolution of the system's timer tick (a few milliseconds, never ahead
// of GetTickCount), for checks made thousands of times a second: reading it costs a memory
// load where the precise count may cost a system call. An installed clock serves it as is.
DWORD GetCoarseTickCount();
