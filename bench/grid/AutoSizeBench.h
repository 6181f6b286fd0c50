#pragma once

namespace bench {

// Auto-size runs of each side; the median is kept, as a single run on this shared machine
// often took a preemption.
constexpr int kAutoSizeRuns = 5;

class CGridSession;

// Exact auto-size, warm: the grid's per-cell measuring of a shown session against the
// QTableView's exact auto-size, in turns. The Qt side's median goes to tableMs; returns the
// ratio (0 when either side gave no figure).
double AutoSizeFigure(CGridSession& session, double& tableMs);

} // namespace bench
