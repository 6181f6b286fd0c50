/*
 * Composes the style of each data cell of the session once, row by row, and prints the total and
 * the time per cell. The table's time only serves as the base of the printed ratio.
 */
#include "bench/grid/ComposeBench.h"

#include "bench/grid/GridFigure.h"
#include "bench/grid/GridSession.h"

namespace bench {

void ComposeFigure(CGridSession& session, double tableMs)
{
    const double cells = static_cast<double>(session.View()->GetRowCount()) *
                         kTableColumns;
    CGXStyle style;
    const ROWCOL rows = session.View()->GetRowCount();
    const rusage before = Usage();
    const auto start = Clock::now();
    for (ROWCOL row = 1; row <= rows; ++row) {
        for (ROWCOL col = 1; col <= kTableColumns; ++col) {
            // The one style object is emptied first, so no cell builds on the one before.
            style.Free();
            session.View()->ComposeCellStyle(row, col, style, TRUE);
        }
    }
    const double composeMs = MsSince(start);
    Print("Grid compose all cells, warm (total)", composeMs, "ms",
          Ratio(composeMs, tableMs), MinorFaultsSince(before));
    Print("Grid compose, per cell", composeMs * 1e6 / cells, "ns", 0.0, -1);
}

} // namespace bench
