#pragma once

#include "tests/support/VirtualClock.h"

#include <chrono>
#include <functional>
#include <future>

// Virtual time for cable operations that run on their own threads. The HID cable's reader
// waits on the clock too while it runs, so each step first waits for it as well; readerRunning
// says whether it does.

// Runs `operation` on its own thread and moves time `step` ms whenever it (and the reader)
// wait; `settle`, when given, runs before each step (e.g. to let transfer workers answer).
template <class F>
auto DriveOnClock(CVirtualClock& clock, const std::function<bool()>& readerRunning, F operation,
                  ULONGLONG step = 10, const std::function<void()>& settle = {})
{
    auto result = std::async(std::launch::async, operation);
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        if (!clock.WaitForBlocked(readerRunning() ? 2 : 1, std::chrono::milliseconds(50)))
            continue;
        if (settle)
            settle();
        clock.Advance(step);
    }
    return result.get();
}

// Moves time until the reader has ended after its 2 s read without input.
inline void LetHidReaderEnd(CVirtualClock& clock, const std::function<bool()>& readerRunning)
{
    while (readerRunning()) {
        clock.WaitForBlocked(1, std::chrono::milliseconds(50));
        clock.Advance(100);
    }
}
