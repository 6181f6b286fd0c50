#pragma once

namespace bench {

// Row grown, warm: row 5 of the shown table grown by 10 pixels (update flags 2, the
// optimised update's scroll) until the window's Qt paint has run, against
// QTableView::setRowHeight, in turns; each side puts the row back untimed. Returns the ratio
// (0 when the grid did not paint).
double RowGrownFigure();

} // namespace bench
