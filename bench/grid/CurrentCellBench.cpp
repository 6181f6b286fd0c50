/*
 * Times page steps in a fresh session that has a current cell and prints their median beside a
 * table time handed in by the caller.
 */
#include "bench/grid/CurrentCellBench.h"

#include "bench/grid/GridFigure.h"
#include "bench/grid/GridSession.h"

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

void CurrentCellPageStepFigure(double tableMs)
{
    CGridSession keyed;
    const char* how = "";
    // Counted from here, the faults include the first paint as well as the steps.
    const rusage before = Usage();
    std::vector<double> steps;
    if (keyed.View() != nullptr && keyed.ShowAndWaitForFirstPaint())
        steps = keyed.CurrentCellPageSteps(kPageSteps, how);
    // Also empty when the view was not made or did not paint.
    if (steps.empty()) {
        std::printf("%-50s n/a (keyboard not built)  load %.2f\n",
                    "Grid PageDown with a current cell", LoadAverage());
    } else {
        const std::string name =
            std::string("Grid page step with a current cell, warm (") + how + ")";
        Print(name.c_str(), Median(steps), "ms", Ratio(Median(steps), tableMs),
              MinorFaultsSince(before));
    }
}

} // namespace bench
