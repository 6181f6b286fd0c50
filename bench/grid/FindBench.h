#pragma once

namespace bench {

// Find down each of the six columns of the year's table to its one match in the last row, on
// a grid with the library's controls and features, against a plain loop over the same texts
// (an upper-cased copy and std::string::find per cell). Prints both medians (20 runs after 3
// warm-ups) and returns the ratio grid / loop.
double FindFigure();

} // namespace bench
