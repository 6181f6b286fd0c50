#pragma once

namespace bench {

class CGridSession;

// Page step, warm: the shown session beside a QTableView of the records, blocks of steps in
// turn. Prints both sides' layout and medians; the QTableView's median goes to tableMs, the
// grid's is returned.
double PageStepFigure(CGridSession& session, double& tableMs);

} // namespace bench
