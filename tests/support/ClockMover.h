#pragma once

#include "tests/support/VirtualClock.h"

#include <atomic>
#include <functional>
#include <thread>

#include <sys/types.h>

// Moves a virtual clock from a thread of its own, 10 ms at a time, whenever a thread waits on
// it and no other thread of the process is running: modal dialogs pause on the user-interface
// thread between commands while a worker may still be finishing, which a clock that jumped at
// once would outrun. `step` replaces the plain advance (a cable's rig moves time its own way).
// Runs from Start until Stop or destruction.
class CClockMover
{
public:
    explicit CClockMover(CVirtualClock& clock) : m_clock(clock) {}
    ~CClockMover() { Stop(); }
    CClockMover(const CClockMover&) = delete;
    CClockMover& operator=(const CClockMover&) = delete;

    void Start(std::function<void()> step = {});
    void Stop();
    // For an idle hook of the user-interface thread: a cancel there spins until the worker
    // has ended, and a worker that sleeps meanwhile needs time to move. Moves it only while
    // the other threads are quiet, as the mover does.
    void NudgeFromIdle();

private:
    CVirtualClock& m_clock;
    std::atomic<bool> m_stop{false};
    std::atomic<pid_t> m_tid{0};    // the mover's thread, once it runs
    std::thread m_thread;
};
