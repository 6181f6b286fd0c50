#pragma once

namespace bench {

// Page step with a current cell, reported without a target: a fresh session, the current
// cell near its top, beside the plain page step of the QTableView (tableMs).
void CurrentCellPageStepFigure(double tableMs);

} // namespace bench
