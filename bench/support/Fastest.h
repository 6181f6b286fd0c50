#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>

// What the benchmarks that print their own tables time with.
namespace bench {

// Results the measured runs add to, printed at the end, so that no run is optimised away.
extern std::size_t g_kept;

// The fastest of `runs` runs of `run`, in milliseconds, after one not counted: the first use
// of the code and of the heap costs pages of its own.
template <class Run>
double FastestMs(int runs, Run run)
{
    run();
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - begin;
        best = std::min(best, took.count());
    }
    return best;
}

} // namespace bench
