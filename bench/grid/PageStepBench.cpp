/*
 * Times warm page steps of both sides in alternating blocks within one process, prints the medians
 * and hands both back. The session must already hold a shown view, because each grid step waits
 * for a paint.
 */
#include "bench/grid/PageStepBench.h"

#include "bench/grid/GridFigure.h"
#include "bench/grid/GridSession.h"

#include <cstdio>

namespace bench {

double PageStepFigure(CGridSession& session, double& tableMs)
{
    CRect client;
    session.View()->GetClientRect(&client);
    std::printf("Grid: client area %d x %d, scroll bars shown: %s, row height %d px, "
                "%u rows per page step\n",
                client.Width(), client.Height(), session.ScrollBarsShown(),
                session.View()->GetRowHeight(1), session.RowsPerPage());
    // Page step, warm: one shown view of each side, blocks of steps in turn.
    CTurns tableSteps;
    CTurns gridSteps;
    {
        TableViewBench::CPageStepView tableView;
        int width = 0;
        int height = 0;
        tableView.ViewportSize(width, height);
        std::printf("QTableView: viewport %d x %d, row height %d px, %d rows per page step\n",
                    width, height, tableView.RowHeight(), tableView.RowsPerPage());
        // 200 steps in blocks of 50 give four turns per side. Each grid block scrolls on from
        // where the last one stopped, so the records must reach far enough: a step that moves
        // nothing empties its block and turns the median into -1.
        for (int block = 0; block < kPageSteps / kPageStepBlock; ++block) {
            tableSteps.TakeAll([&] { return tableView.PageStepsMs(kPageStepBlock); });
            gridSteps.TakeAll([&] { return session.PageSteps(kPageStepBlock); });
        }
    }
    tableMs = tableSteps.Median();
    const double gridPageStep = gridSteps.Median();
    // The faults are the sum over a side's four blocks, not per step.
    Print("QTableView page step, warm (median of 200)", tableMs, "ms", 0.0,
          tableSteps.Faults());
    Print("Grid page step, warm (median of 200)", gridPageStep, "ms",
          Ratio(gridPageStep, tableMs), gridSteps.Faults());
    return gridPageStep;
}

} // namespace bench
