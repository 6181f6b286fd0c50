#pragma once

#include "bench/grid/TableViewBench.h"

#include "platform/ui/framework/MessageLoop.h"

#include <algorithm>
#include <chrono>
#include <vector>

// What the grid and table benchmarks time with: a steady clock, medians, and a loop that
// lets both sides' events run until the measured step is done.
namespace bench {

using BenchClock = std::chrono::steady_clock;

inline double MsSince(BenchClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

// The middle value; -1 when there is none.
inline double Median(std::vector<double> values)
{
    if (values.empty())
        return -1.0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Handles platform messages and Qt events until done() says so; false after limitMs.
template <typename Done>
bool PumpUntil(Done done, double limitMs)
{
    const auto start = BenchClock::now();
    while (!done()) {
        AfxPumpPendingMessages();
        TableViewBench::ProcessEvents();
        if (MsSince(start) > limitMs)
            return false;
    }
    return true;
}

} // namespace bench
