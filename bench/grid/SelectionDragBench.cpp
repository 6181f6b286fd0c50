/*
 * Selects all rows by a drag down the row headers, in a grid and in a QTableView by turns, and
 * compares the median times. Each drag also reports whether every row ended up selected, and the
 * ratio is given only if that held on both sides in all runs.
 */
#include "bench/grid/SelectionDragBench.h"

#include "bench/grid/GridFigure.h"
#include "bench/grid/GridSession.h"

#include <cstdio>

namespace bench {

double SelectionDragFigure()
{
    constexpr int kDragRuns = 20;
    CGridSession session;
    if (session.View() == nullptr || !session.ShowAndWaitForFirstPaint())
        return 0.0;
    TableViewBench::CPageStepView tableView;
    CTurns tableDrags;
    CTurns gridDrags;
    // These stay true only while every run succeeds: one incomplete drag in 20 is enough to make
    // the ratio 0, though the medians are still printed.
    bool tableAll = true;
    bool gridAll = true;
    int gridPaintedSteps = 0;
    for (int i = 0; i < kDragRuns; ++i) {
        tableDrags.Take([&] {
            bool all = false;
            const double ms = tableView.HeaderDragMs(all);
            tableAll = tableAll && all;
            return ms;
        });
        gridDrags.Take([&] {
            bool all = false;
            int painted = 0;
            const double ms = session.HeaderDragMs(all, painted);
            gridAll = gridAll && all;
            gridPaintedSteps += painted;
            return ms;
        });
    }
    const double ratio = tableAll && gridAll ? Ratio(gridDrags.Median(), tableDrags.Median())
                                             : 0.0;
    Print("QTableView header drag over all rows, warm (median of 20)", tableDrags.Median(), "ms",
          0.0, tableDrags.FaultsPerRun());
    Print("Grid header drag over all rows, warm (median of 20)", gridDrags.Median(), "ms", ratio,
          gridDrags.FaultsPerRun());
    // The painted steps of all runs are summed, so 80 painted steps over 20 drags print as 4.0 of
    // 5.
    std::printf("  grid steps with a paint: %.1f of 5 per drag\n",
                static_cast<double>(gridPaintedSteps) / kDragRuns);
    if (!tableAll || !gridAll)
        std::printf("  every row selected at the end: QTableView %s, grid %s\n",
                    tableAll ? "yes" : "NO", gridAll ? "yes" : "NO");
    return ratio;
}

} // namespace bench
