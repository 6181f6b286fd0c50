#pragma once

namespace bench {

// One printed page at 300 dpi, warm: page 1 of the table printed with OnGridPrint onto the
// PDF writer's printer DC, the page's image included (StartPage makes and clears it; EndPage,
// which hands the page to the PDF file, is not timed), against QTableView::render of the same
// 38 x 4 cells onto a 2550 x 3300 QImage, in turns after warm-ups. Returns the ratio.
double PrintedPageFigure();

} // namespace bench
