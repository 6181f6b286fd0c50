/*
 * Times how long a shown grid and a shown QTableView take to repaint after one row grows by 10
 * pixels. Both are warm before the first run, and a run on one side is followed by a run on the
 * other. The flag done ends the runs at the first paint that does not come or the first wrong
 * height.
 */
#include "bench/grid/RowGrownBench.h"

#include "bench/grid/GridFigure.h"
#include "bench/grid/GridSession.h"

#include <cstdio>

namespace bench {

namespace {

constexpr int kRowGrownRuns = 20;

} // namespace

double RowGrownFigure()
{
    CGridSession session;
    TableViewBench::CRowGrowView table;
    CTurns tableTurns;
    CTurns gridTurns;
    bool done = session.View() != nullptr && session.ShowAndWaitForFirstPaint();
    CBenchGridView* view = session.View();
    const HWND hwnd = done ? view->GetSafeHwnd() : nullptr;
    // The count is read before the height changes, so that only a paint that comes after the
    // change can end the wait.
    const auto untilPainted = [&](int height) {
        const long long qtPaints = TableViewBench::WindowPaintEventCount(hwnd);
        view->SetRowHeight(5, 5, height, nullptr, 2);
        return PumpUntil([&] { return TableViewBench::WindowPaintEventCount(hwnd) > qtPaints; });
    };
    if (done)
        view->GetParam()->EnableUndo(FALSE);    // the Qt side keeps no undo either
    const int height = done ? view->GetRowHeight(5) : 0;
    for (int i = 0; i < kRowGrownRuns && done; ++i) {
        tableTurns.Take([&] { return table.GrowRow5Ms(); });
        gridTurns.Take([&] {
            const auto start = Clock::now();
            // The time covers the growth alone. The row is put back after the clock was read, but
            // its paint is still waited for, so it cannot be taken for the next run's.
            done = untilPainted(height + 10) && view->GetRowHeight(5) == height + 10;
            const double ms = MsSince(start);
            done = done && untilPainted(height);
            return done ? ms : -1.0;
        });
    }
    const double tableMs = tableTurns.Median();
    const double ratio = done ? Ratio(gridTurns.Median(), tableMs) : 0.0;
    Print("QTableView row 5 grown by 10 px, warm (median of 20)", tableMs, "ms", 0.0,
          tableTurns.FaultsPerRun());
    Print("Grid row 5 grown by 10 px, warm (median of 20)", done ? gridTurns.Median() : -1.0,
          "ms", ratio, gridTurns.FaultsPerRun());
    return ratio;
}

} // namespace bench
