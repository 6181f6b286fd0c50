#pragma once

namespace bench {

// Page step (WM_VSCROLL SB_PAGEDOWN until the window's Qt paint has run) on a record-browsing
// grid over the year's 65,535 records of six fields, against the same grid as a plain grid
// core over the same data object, in turns of 50 up to 200 steps each. Prints both medians
// and returns the ratio browser / plain grid.
double BrowserPageStepFigure();

} // namespace bench
