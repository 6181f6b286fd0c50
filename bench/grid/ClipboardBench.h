#pragma once

namespace bench {

struct ClipboardRatios
{
    double paste = 0.0;
    double copy = 0.0;
};

// Paste and copy, warm: 10,000 cells (1,000 x 10 texts "r,c") pasted from the clipboard's text
// into an empty grid until painted, against a QTableView over a QStandardItemModel reading the
// QClipboard's text, splitting it and setting each item by a QUndoCommand in one macro until
// painted; then a copy of the same cells (text and styles) against the view's tab-separated
// text and its items' QDataStream form in a QMimeData. In turns, one untimed turn each first.
ClipboardRatios ClipboardFigure();
void PrintClipboardTargets(const ClipboardRatios& ratios);

} // namespace bench
