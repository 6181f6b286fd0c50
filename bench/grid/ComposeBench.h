#pragma once

namespace bench {

class CGridSession;

// Composing alone, the first step of every cell's work: every cell's style composed once in
// the shown session, in total and per cell, beside the QTableView's exact auto-size (tableMs).
void ComposeFigure(CGridSession& session, double tableMs);

} // namespace bench
