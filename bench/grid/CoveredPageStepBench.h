#pragma once

namespace bench {

// Page steps over a table with a covered range of one row and two columns in every fourth
// row: the grid's covered cells beside the QTableView's spans, each side in a view of its own,
// blocks of steps in turn. The ratio of the medians; 0 when a side failed.
double CoveredPageStepFigure();

} // namespace bench
