#pragma once

namespace bench {

// Selection drag, warm: the whole table selected by dragging down the row headers, against
// the QTableView's vertical header, in turns, median of 20. Returns the ratio (0 when a side
// did not end with every row selected).
double SelectionDragFigure();

} // namespace bench
