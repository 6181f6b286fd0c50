/*
 * Times page steps of a grid with covered cells against a table view with spans, and returns the
 * grid's median over the table's.
 */
#include "bench/grid/CoveredPageStepBench.h"

#include "bench/grid/GridFigure.h"
#include "bench/grid/GridSession.h"

#include <cstdio>

namespace bench {

double CoveredPageStepFigure()
{
    CGridSession session;
    // Checked left to right: a missing view is not shown, and rows are covered only after the
    // first paint.
    if (session.View() == nullptr || !session.ShowAndWaitForFirstPaint() ||
        !session.CoverEveryFourthRow()) {
        std::printf("The grid view with covered cells did not paint.\n");
        return 0.0;
    }
    CTurns tableSteps;
    CTurns gridSteps;
    {
        TableViewBench::CPageStepView tableView;
        tableView.SpanEveryFourthRow();
        // Integer division: a remainder smaller than one block is not run. Both views outlive the
        // loop, so later blocks meet them warm.
        for (int block = 0; block < kPageSteps / kPageStepBlock; ++block) {
            tableSteps.TakeAll([&] { return tableView.PageStepsMs(kPageStepBlock); });
            gridSteps.TakeAll([&] { return session.PageSteps(kPageStepBlock); });
        }
    }
    const double table = tableSteps.Median();
    const double grid = gridSteps.Median();
    Print("QTableView page step, spans, warm (median of 200)", table, "ms", 0.0,
          tableSteps.Faults());
    Print("Grid page step, covered cells, warm (median of 200)", grid, "ms",
          Ratio(grid, table), gridSteps.Faults());
    return Ratio(grid, table);
}

} // namespace bench
