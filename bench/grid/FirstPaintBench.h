#pragma once

namespace bench {

// The grid's first paint: a new session shown until its whole paint was on the screen;
// milliseconds, -1 when it did not paint.
double GridFirstPaintMs();
// First paint, cold: each side in a fresh process ("--cold-paint", "--cold-paint-grid"),
// medians of five. Prints both and returns the ratio.
double ColdFirstPaintFigure();
// First paint, warm: a new view of each side at a time in this process, in turns. Returns the
// ratio (0 when either side gave no figure).
double WarmFirstPaintFigure();

} // namespace bench
