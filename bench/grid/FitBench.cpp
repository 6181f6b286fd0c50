/*
 * Times the grid's fit of its columns against the table view's exact auto-size, turn by turn, and
 * returns the ratio of the medians.
 */
#include "bench/grid/FitBench.h"

#include "bench/grid/GridFigure.h"
#include "bench/grid/GridSession.h"
#include "bench/grid/AutoSizeBench.h"

#include <cstdio>

namespace bench {

double FitFigure()
{
    CGridSession fitted;
    CTurns tableFits;
    CTurns gridFits;
    // A missing view leaves this false, so the loop is skipped and the null pointer is not
    // followed.
    bool fitDone = fitted.View() != nullptr;
    for (int i = 0; i < kAutoSizeRuns && fitDone; ++i) {
        tableFits.Take([] { return TableViewBench::ExactAutoSizeMs(); });
        gridFits.Take([&] {
            const auto start = Clock::now();
            fitDone = fitted.View()->ResizeColWidthsToFit(
                          CGXRange().SetWholeCols(1, bench::kTableColumns), TRUE, 8) != FALSE;
            // A failed fit has cleared fitDone, which ends the loop after this turn and makes the
            // printed figure -1 and the ratio 0.
            return fitDone ? MsSince(start) : -1.0;
        });
    }
    const double tableFit = tableFits.Median();
    const double ratio = fitDone ? Ratio(gridFits.Median(), tableFit) : 0.0;
    Print("QTableView exact auto-size, warm (median of 5)", tableFit, "ms", 0.0,
          tableFits.FaultsPerRun());
    Print("Grid fit columns, warm (median of 5)",
          fitDone ? gridFits.Median() : -1.0, "ms", ratio, gridFits.FaultsPerRun());
    return ratio;
}

} // namespace bench
