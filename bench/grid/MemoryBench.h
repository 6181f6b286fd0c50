#pragma once

namespace bench {

// Peak resident growth in KiB from here to after the first paint and the page steps.
long GridMemoryRunKiB(long long& imageBytes);
// Memory: each side in a fresh process ("--memory-table", "--memory-grid"), first paint and
// page steps. Prints both growths and returns the ratio of the growth beside the window images.
double MemoryFigure();

} // namespace bench
