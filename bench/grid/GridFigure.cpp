/*
 * Measures the process's own resource use, runs the program again as a child to get figures from a
 * fresh process, and formats the results. Failure travels as a value: a time or size of zero or
 * less makes Ratio return 0, which Print leaves blank and PrintTarget shows as n/a.
 */
#include "bench/grid/GridFigure.h"



#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

rusage Usage()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage;
}

long MinorFaultsSince(const rusage& before)
{
    return Usage().ru_minflt - before.ru_minflt;
}

bool RunChild(const char* option, double& first, double& second, double& third)
{
    char self[4096] = {};
    // readlink adds no terminator; the zeroed buffer and the byte held back supply it.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return false;
    const std::string command = std::string("'") + self + "' " + option;
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr)
        return false;
    const int read = std::fscanf(child, "%lf %lf %lf", &first, &second, &third);
    // pclose stands first so that the child is reaped even when nothing was read. One number and
    // exit status 0 are enough for success.
    return pclose(child) == 0 && read >= 1;
}

double LoadAverage()
{
    double load[1] = {-1.0};
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

void Print(const char* name, double value, const char* unit, double ratio, long faults)
{
    std::printf("%-50s %10.3f %-4s", name, value, unit);
    // The blanks are as wide as the text they replace (14 and 21 characters), which keeps the load
    // column aligned.
    if (ratio > 0.0)
        std::printf("  ratio %6.3f", ratio);
    else
        std::printf("  %12s", "");
    if (faults >= 0)
        std::printf("  minor faults %6ld", faults);
    else
        std::printf("  %19s", "");
    std::printf("  load %.2f\n", LoadAverage());
}

double Ratio(double grid, double table)
{
    return grid > 0.0 && table > 0.0 ? grid / table : 0.0;
}

void PrintTarget(const char* name, double ratio, double target)
{
    if (ratio <= 0.0)
        std::printf("  %-48s n/a (no figure)\n", name);
    else
        std::printf("  %-48s ratio %.3f, target <= %.1f: %s\n", name, ratio, target,
                    ratio <= target ? "met" : "MISSED");
}

} // namespace bench
