/*
 * Times the exact auto-size of the table and of the grid in alternate runs, so that a change in
 * the machine's load falls on both, and compares the medians.
 */
#include "bench/grid/AutoSizeBench.h"

#include "bench/grid/GridFigure.h"
#include "bench/grid/GridSession.h"

namespace bench {

double AutoSizeFigure(CGridSession& session, double& tableMs)
{
    CTurns tableAutoSizes;
    CTurns gridAutoSizes;
    for (int i = 0; i < kAutoSizeRuns; ++i) {
        tableAutoSizes.Take([] { return TableViewBench::ExactAutoSizeMs(); });
        gridAutoSizes.Take([&] {
            const auto start = Clock::now();
            session.AutoSizeColumns();
            return MsSince(start);
        });
    }
    tableMs = tableAutoSizes.Median();
    const double gridAutoSize = gridAutoSizes.Median();
    const double ratio = Ratio(gridAutoSize, tableMs);
    Print("QTableView exact auto-size, warm (median of 5)", tableMs, "ms", 0.0,
          tableAutoSizes.FaultsPerRun());
    Print("Grid exact auto-size, warm (median of 5)", gridAutoSize, "ms", ratio,
          gridAutoSizes.FaultsPerRun());
    const double cells = static_cast<double>(session.View()->GetRowCount()) *
                         bench::kTableColumns;
    // The factor 1e6 turns milliseconds into nanoseconds: 100 ms over 400,000 cells is 250 ns
    // each.
    Print("Grid auto-size, per cell", gridAutoSize * 1e6 / cells, "ns", 0.0, -1);
    return ratio;
}

} // namespace bench
