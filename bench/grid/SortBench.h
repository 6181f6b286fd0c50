#pragma once

namespace bench {

// The sort figure: 65,535 rows of six texts sorted by one numeric key, then by one text key,
// by the grid (reorder and undo record included) and by a plain loop over the same texts.
// Prints the medians, the ratios against their targets and the grid sort's phases. Needs the
// grid library started with the features and cell controls registered.
void SortFigure();

} // namespace bench
