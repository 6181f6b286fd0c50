#pragma once

namespace bench {

// The undo figure: one transaction changing every cell of a grid of this size once.
constexpr int kUndoRows = 1000;
constexpr int kUndoColumns = 10;
constexpr int kUndoRuns = 15;

struct UndoRatios
{
    double record = 0.0;
    double undo = 0.0;
    double redo = 0.0;
};

// Undo, warm: one transaction of 10,000 SetValueRowCol changes on a 1,000 x 10 grid, its Undo
// and its Redo, against a QUndoStack macro of as many QUndoCommands each setting one
// QStandardItemModel item's text, undo() and redo(), in turns; a fresh grid and model for each
// run, made outside the times, and one untimed run of each side first.
UndoRatios UndoFigure();
void PrintUndoTargets(const UndoRatios& ratios);

} // namespace bench
