#pragma once

// The QTableView side of the grid benchmark: a stock view over a model that formats the same
// six texts on the fly, sized so that its viewport is 1280 x 800. The only Qt code outside the
// platform layer; the figures are what a Qt program would get.
namespace TableViewBench {

// A new view made, shown and painted once: milliseconds until its first full paint ran.
double FirstPaintMs();
// Median milliseconds of `steps` page steps (scroll by the page step, then events until the
// paint has run) on one view.
double PageStepMedianMs(int steps);
// Milliseconds of resizeColumnsToContents with the exact precision (every row measured).
double ExactAutoSizeMs();
// Bytes of the backing store of the sized view's window (width x height x 4).
long long BackingStoreBytes();

// Counts every Qt paint event of the application from now on (an application-wide event
// filter), so the grid's side can wait for the paint that copies its window's image.
void InstallPaintEventCounter();
long long PaintEventCount();
// Handles the Qt events that wait now.
void ProcessEvents();

} // namespace TableViewBench
