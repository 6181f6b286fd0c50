#pragma once

namespace bench {

// Tab switch, warm: a tab window of two sheets of the records, switched by a click on the other
// sheet's tab (the beam's press and release) until the shown sheet's Qt paint has run, against
// a QTabWidget of two QTableViews switched by setCurrentIndex, in turns. Reported without a
// target. Returns the ratio (0 when the grid did not switch).
double TabSwitchFigure();

} // namespace bench
