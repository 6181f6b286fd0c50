#include "bench/grid/UndoBench.h"

#include "bench/grid/GridFigure.h"
#include "bench/grid/GridSession.h"
#include "grid/engine/GXGridWnd.h"

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

namespace {

// The undo figure's changes: every cell once, row by row, to a reading such as "1249.875".
std::vector<TableViewBench::CTextChange> UndoChanges()
{
    std::vector<TableViewBench::CTextChange> changes;
    changes.reserve(static_cast<std::size_t>(kUndoRows) * kUndoColumns);
    char text[32];
    for (int row = 0; row < kUndoRows; ++row) {
        for (int col = 0; col < kUndoColumns; ++col) {
            std::snprintf(text, sizeof text, "%.3f", (row * kUndoColumns + col) * 0.125);
            changes.push_back({row, col, text});
        }
    }
    return changes;
}

// The undo figure's grid side: a kUndoRows x kUndoColumns grid in a child window that is never
// shown (the Qt side's model has no view), cell (r, c) holding "r,c", with undo on and both
// lists empty.
class CUndoGrid
{
public:
    explicit CUndoGrid(const std::vector<TableViewBench::CTextChange>& changes)
        : m_changes(changes)
    {
        if (!m_parent.CreateEx(0, nullptr, "undo", WS_POPUP, 0, 0, kClientWidth, kClientHeight,
                               nullptr, nullptr) ||
            !m_grid.Create(0, CRect(0, 0, kClientWidth, kClientHeight), &m_parent,
                           AFX_IDW_PANE_FIRST))
            return;
        m_grid.Initialize();
        CGXGridParam* param = m_grid.GetParam();
        param->EnableUndo(FALSE);
        m_grid.SetRowCount(kUndoRows);
        m_grid.SetColCount(kUndoColumns);
        for (const TableViewBench::CTextChange& change : m_changes)
            m_grid.SetValueRowCol(Row(change), Col(change), FirstText(change).c_str());
        param->EnableUndo(TRUE);
        m_ready = param->m_UndoList.IsEmpty() && param->m_RedoList.IsEmpty();
    }
    ~CUndoGrid()
    {
        if (m_parent.GetSafeHwnd() != nullptr)
            m_parent.DestroyWindow();
        AfxPumpPendingMessages();
    }
    CUndoGrid(const CUndoGrid&) = delete;
    CUndoGrid& operator=(const CUndoGrid&) = delete;

    // Milliseconds of the transaction of all the changes, of Undo and of Redo; -1 when the
    // grid was not made or the step failed.
    double RecordMs()
    {
        if (!m_ready)
            return -1.0;
        const auto start = Clock::now();
        m_grid.BeginTrans("Edit");
        for (const TableViewBench::CTextChange& change : m_changes)
            m_grid.SetValueRowCol(Row(change), Col(change), change.text.c_str());
        m_grid.CommitTrans();
        const double ms = MsSince(start);
        return m_grid.GetParam()->m_UndoList.GetCount() == 1 ? ms : -1.0;
    }
    double UndoMs()
    {
        const auto start = Clock::now();
        const BOOL done = m_ready && m_grid.Undo();
        return done ? MsSince(start) : -1.0;
    }
    double RedoMs()
    {
        const auto start = Clock::now();
        const BOOL done = m_ready && m_grid.Redo();
        return done ? MsSince(start) : -1.0;
    }
    // Whether every cell holds its changed text (changed) or its first one.
    bool Holds(bool changed)
    {
        if (!m_ready)
            return false;
        for (const TableViewBench::CTextChange& change : m_changes) {
            const std::string expected = changed ? change.text : FirstText(change);
            if (m_grid.GetStoredCellValue(Row(change), Col(change)).GetString() != expected)
                return false;
        }
        return true;
    }

private:
    static ROWCOL Row(const TableViewBench::CTextChange& change)
    {
        return static_cast<ROWCOL>(change.row + 1);
    }
    static ROWCOL Col(const TableViewBench::CTextChange& change)
    {
        return static_cast<ROWCOL>(change.column + 1);
    }
    static std::string FirstText(const TableViewBench::CTextChange& change)
    {
        return std::to_string(change.row + 1) + ',' + std::to_string(change.column + 1);
    }

    const std::vector<TableViewBench::CTextChange>& m_changes;
    CWnd m_parent;
    CGXGridWnd m_grid;
    bool m_ready = false;
};

// The record, Undo and Redo of one side on a fresh grid or model, into turns[0..2]; each step
// is checked after its time was taken. FALSE when a step did not do its work.
template <typename Side>
bool UndoRun(Side& side, CTurns (&turns)[3])
{
    turns[0].Take([&] { return side.RecordMs(); });
    bool done = side.Holds(true);
    if (done) {
        turns[1].Take([&] { return side.UndoMs(); });
        done = side.Holds(false);
    }
    if (done) {
        turns[2].Take([&] { return side.RedoMs(); });
        done = side.Holds(true);
    }
    return done;
}

} // namespace

UndoRatios UndoFigure()
{
    const std::vector<TableViewBench::CTextChange> changes = UndoChanges();
    CTurns tableTurns[3];
    CTurns gridTurns[3];
    bool tableDone = true;
    bool gridDone = true;
    for (int run = 0; run <= kUndoRuns && tableDone && gridDone; ++run) {
        CTurns warmUp[3];
        {
            TableViewBench::CUndoModel model(kUndoRows, kUndoColumns, changes);
            tableDone = UndoRun(model, run == 0 ? warmUp : tableTurns);
        }
        {
            CUndoGrid grid(changes);
            gridDone = UndoRun(grid, run == 0 ? warmUp : gridTurns);
        }
    }
    std::printf("Undo: %d x %d cells, one transaction changing each once; neither side shows "
                "a window (the model has no view).\n",
                kUndoRows, kUndoColumns);
    const char* tableSteps[3] = {"QUndoStack record 10,000", "QUndoStack undo()",
                                 "QUndoStack redo()"};
    const char* gridSteps[3] = {"Grid record 10,000", "Grid Undo", "Grid Redo"};
    double ratios[3] = {};
    for (int i = 0; i < 3; ++i) {
        const double table = tableDone ? tableTurns[i].Median() : -1.0;
        const double grid = gridDone ? gridTurns[i].Median() : -1.0;
        ratios[i] = Ratio(grid, table);
        Print((std::string(tableSteps[i]) + ", warm (median of 15)").c_str(), table, "ms", 0.0,
              tableTurns[i].FaultsPerRun());
        Print((std::string(gridSteps[i]) + ", warm (median of 15)").c_str(), grid, "ms",
              ratios[i], gridTurns[i].FaultsPerRun());
    }
    if (!tableDone || !gridDone)
        std::printf("Undo: the %s side did not do its work.\n", gridDone ? "Qt" : "grid");
    return {ratios[0], ratios[1], ratios[2]};
}

void PrintUndoTargets(const UndoRatios& ratios)
{
    PrintTarget("undo: record the transaction, warm", ratios.record, 3.0);
    PrintTarget("undo: Undo, warm", ratios.undo, 3.0);
    PrintTarget("undo: Redo, warm", ratios.redo, 3.0);
}

} // namespace bench
