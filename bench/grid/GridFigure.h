#pragma once

#include "bench/grid/BenchTiming.h"

#include <sys/resource.h>

#include <algorithm>
#include <vector>

namespace bench {

// What the grid figures share: the process's resource use, the printed lines of a figure and
// its target, a child run of this program, and the turns the two sides take.

rusage Usage();
long MinorFaultsSince(const rusage& before);

// This program started again with one option, in a fresh process; the numbers it printed
// (up to three; those it did not print stay as they were).
bool RunChild(const char* option, double& first, double& second, double& third);

// The one-minute load average now; the machine is shared, so each figure carries it.
double LoadAverage();
void Print(const char* name, double value, const char* unit, double ratio, long faults);
double Ratio(double grid, double table);
void PrintTarget(const char* name, double ratio, double target);

// One side's runs of a figure taken in turns with the other side's: the times and the minor
// faults of its own turns only.
class CTurns
{
public:
    template <typename Run>
    void Take(Run run)
    {
        const rusage before = Usage();
        const double ms = run();
        m_faults += MinorFaultsSince(before);
        m_times.push_back(ms);
        ++m_runs;
    }
    template <typename Run>
    void TakeAll(Run run)
    {
        const rusage before = Usage();
        const std::vector<double> times = run();
        m_faults += MinorFaultsSince(before);
        m_failed = m_failed || times.empty();
        m_times.insert(m_times.end(), times.begin(), times.end());
    }
    // -1 when a turn failed.
    double Median() const
    {
        const bool failed = m_failed || std::any_of(m_times.begin(), m_times.end(),
                                                    [](double ms) { return ms < 0.0; });
        return failed ? -1.0 : bench::Median(m_times);
    }
    long Faults() const { return m_faults; }
    long FaultsPerRun() const { return m_runs > 0 ? m_faults / m_runs : m_faults; }

private:
    std::vector<double> m_times;
    long m_faults = 0;
    int m_runs = 0;
    bool m_failed = false;
};

} // namespace bench
