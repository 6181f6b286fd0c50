#pragma once

namespace bench {

// Fit, warm: the grid feature the tables run after filling (every column, widths only grow)
// over the benchmark's cells, against the exact auto-size of the QTableView, in turns. Returns
// the ratio (0 when the grid did not fit).
double FitFigure();

} // namespace bench
