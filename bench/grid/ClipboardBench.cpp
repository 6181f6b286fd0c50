/*
 * Times pasting and copying a block of cells in the grid and in a QTableView, in turns, and gives
 * the grid's time as a ratio to the table's. One grid starts empty and takes the pastes, another
 * is filled once and only copied from. PasteMs puts its grid back to the empty state by Undo
 * before a run, so it depends on undo being on from construction. The grid's results and the
 * table's paste are checked outside the timed span, and one failed check ends the runs and turns
 * both ratios into 0.
 */
#include "bench/grid/ClipboardBench.h"

#include "bench/grid/GridFigure.h"
#include "bench/grid/GridSession.h"
#include "bench/grid/UndoBench.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridWnd.h"
#include "platform/core/GlobalMemory.h"
#include "platform/ui/window/Clipboard.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace bench {

namespace {

// The clipboard figures' grid side: a kUndoRows x kUndoColumns grid in a shown window with
// undo on, empty for the paste, cell (r, c) holding "r,c" for the copy.
class CClipboardGrid
{
public:
    // A window that can't be created or doesn't paint leaves m_ready false, and both measurements
    // then give -1.
    explicit CClipboardGrid(bool filled)
    {
        if (!m_parent.CreateEx(0, nullptr, "clipboard", WS_POPUP, 0, 0, kClientWidth,
                               kClientHeight, nullptr, nullptr) ||
            !m_grid.Create(WS_VISIBLE, CRect(0, 0, kClientWidth, kClientHeight), &m_parent,
                           AFX_IDW_PANE_FIRST))
            return;
        m_grid.Initialize();
        CGXGridParam* param = m_grid.GetParam();
        // Sizing and filling stay out of the undo list; otherwise PasteMs, which undoes until the
        // list is empty, could take the rows and columns away again.
        param->EnableUndo(FALSE);
        m_grid.SetRowCount(kUndoRows);
        m_grid.SetColCount(kUndoColumns);
        for (ROWCOL r = 1; filled && r <= kUndoRows; ++r)
            for (ROWCOL c = 1; c <= kUndoColumns; ++c)
                m_grid.SetValueRowCol(r, c, CellText(r, c).c_str());
        param->EnableUndo(TRUE);
        m_parent.ShowWindow(SW_SHOWNOACTIVATE);
        m_hwnd = m_grid.GetSafeHwnd();
        m_ready = PumpUntil([&] { return TableViewBench::WindowPaintEventCount(m_hwnd) > 0; });
    }
    ~CClipboardGrid()
    {
        // The grid's window is a child and goes with its parent.
        if (m_parent.GetSafeHwnd() != nullptr)
            m_parent.DestroyWindow();
        AfxPumpPendingMessages();
    }
    CClipboardGrid(const CClipboardGrid&) = delete;
    CClipboardGrid& operator=(const CClipboardGrid&) = delete;

    static std::string CellText(ROWCOL r, ROWCOL c)
    {
        return std::to_string(r) + ',' + std::to_string(c);
    }
    // The text a copy of the whole filled grid gives: rows of TAB-separated cells.
    static std::string BlockText()
    {
        std::string text;
        for (ROWCOL r = 1; r <= kUndoRows; ++r) {
            for (ROWCOL c = 1; c <= kUndoColumns; ++c) {
                if (c > 1)
                    text += '\t';
                text += CellText(r, c);
            }
            text += "\r\n";
        }
        return text;
    }
    // Puts the text on the clipboard as CF_TEXT with its zero, untimed.
    static bool PutText(const std::string& text)
    {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        if (block == nullptr)
            return false;
        std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        if (!OpenClipboard(nullptr)) {
            GlobalFree(block);
            return false;
        }
        // Clears the earlier formats, so that the paste finds no styles left there by CopyMs.
        EmptyClipboard();
        // The block is ours until SetClipboardData succeeds; after that the system owns it and it
        // must not be freed.
        const bool set = SetClipboardData(CF_TEXT, block) != nullptr;
        if (!set)
            GlobalFree(block);
        CloseClipboard();
        return set;
    }

    // Milliseconds of Paste at the first cell until the window's Qt paint has run; before it,
    // untimed, the grid is emptied again by Undo and the text put on the clipboard.
    double PasteMs(const std::string& text)
    {
        if (!m_ready)
            return -1.0;
        CGXGridParam* param = m_grid.GetParam();
        while (!param->m_UndoList.IsEmpty())
            if (!m_grid.Undo())
                return -1.0;
        // The undone paste must not stay behind as a redo entry in the next timed run.
        param->EmptyRedoList();
        param->m_SelRects.DeleteAll();
        m_grid.SetCurrentCell(1, 1);
        if (!PutText(text))
            return -1.0;
        PumpUntil([] { return true; });
        const long long paints = TableViewBench::WindowPaintEventCount(m_hwnd);
        const auto start = Clock::now();
        // A failed Paste skips the wait, as no paint may follow.
        const bool done =
            m_grid.Paste() &&
            PumpUntil([&] { return TableViewBench::WindowPaintEventCount(m_hwnd) > paints; });
        // Taken before Holds, so the check isn't timed.
        const double ms = MsSince(start);
        return done && Holds() ? ms : -1.0;
    }
    // Milliseconds of Copy of every cell (the text and the styles format).
    double CopyMs()
    {
        if (!m_ready)
            return -1.0;
        CGXGridParam* param = m_grid.GetParam();
        param->m_SelRects.DeleteAll();
        param->m_SelRects.AddTail(new CGXRange(1, 1, kUndoRows, kUndoColumns));
        const auto start = Clock::now();
        const BOOL copied = m_grid.Copy();
        const double ms = MsSince(start);
        // Without the styles format on the clipboard, the copy counts as failed even if Copy
        // returned TRUE.
        return copied && IsClipboardFormatAvailable(GXGetAppData()->m_uiClipboardFormat)
                   ? ms
                   : -1.0;
    }

private:
    bool Holds()
    {
        // The first and last cell stand for the whole block. The counts show that the closing line
        // break of the text added no row.
        return m_grid.GetStoredCellValue(1, 1).GetString() == CellText(1, 1) &&
               m_grid.GetStoredCellValue(kUndoRows, kUndoColumns).GetString() ==
                   CellText(kUndoRows, kUndoColumns) &&
               m_grid.GetRowCount() == kUndoRows && m_grid.GetColCount() == kUndoColumns;
    }

    CWnd m_parent;
    CGXGridWnd m_grid;
    HWND m_hwnd = nullptr;
    bool m_ready = false;
};

} // namespace

ClipboardRatios ClipboardFigure()
{
    const std::string text = CClipboardGrid::BlockText();
    // Index 0 is the paste, index 1 the copy.
    CTurns table[2];
    CTurns grid[2];
    bool done = true;
    {
        // The view and both grids live in this block, so they are gone before the figures are
        // printed.
        TableViewBench::CClipboardView view(kUndoRows, kUndoColumns);
        CClipboardGrid empty(false);
        CClipboardGrid filled(true);
        // Run 0 goes into warmUp and is dropped, which leaves kUndoRuns counted turns.
        for (int run = 0; run <= kUndoRuns && done; ++run) {
            CTurns warmUp[2];
            // This serves the table; the grid's PasteMs sets the clipboard itself.
            TableViewBench::CClipboardView::SetClipboardText(text);
            (run == 0 ? warmUp : table)[0].Take([&] { return view.PasteMs(); });
            // The table counts from 0 and the grid from 1, so both name the same last cell.
            done = view.Text(kUndoRows - 1, kUndoColumns - 1) ==
                   CClipboardGrid::CellText(kUndoRows, kUndoColumns);
            (run == 0 ? warmUp : grid)[0].Take([&] {
                const double ms = empty.PasteMs(text);
                // Joined with the old value, so a good paste can't cover a failure of the table
                // just before it.
                done = done && ms >= 0.0;
                return ms;
            });
            (run == 0 ? warmUp : table)[1].Take([&] { return view.CopyMs(); });
            (run == 0 ? warmUp : grid)[1].Take([&] {
                const double ms = filled.CopyMs();
                done = done && ms >= 0.0;
                return ms;
            });
        }
    }
    std::printf("Clipboard: %d x %d cells; both sides in shown windows.\n", kUndoRows,
                kUndoColumns);
    const char* tableSteps[2] = {"QTableView paste of 10,000 cells until painted",
                                 "QTableView copy of 10,000 cells (text, QDataStream)"};
    const char* gridSteps[2] = {"Grid Paste of 10,000 cells until painted",
                                "Grid Copy of 10,000 cells (text, styles)"};
    double ratios[2] = {};
    for (int i = 0; i < 2; ++i) {
        const double tableMs = table[i].Median();
        // After a failure the times may rest on work not done, so the grid shows -1 and the ratio
        // is 0.
        const double gridMs = done ? grid[i].Median() : -1.0;
        ratios[i] = done ? Ratio(gridMs, tableMs) : 0.0;
        Print((std::string(tableSteps[i]) + ", warm (median of 15)").c_str(), tableMs, "ms",
              0.0, table[i].FaultsPerRun());
        Print((std::string(gridSteps[i]) + ", warm (median of 15)").c_str(), gridMs, "ms",
              ratios[i], grid[i].FaultsPerRun());
    }
    if (!done)
        std::printf("Clipboard: a side did not do its work.\n");
    return {ratios[0], ratios[1]};
}

void PrintClipboardTargets(const ClipboardRatios& ratios)
{
    PrintTarget("paste of 10,000 cells, warm", ratios.paste, 2.0);
    PrintTarget("copy of 10,000 cells, warm", ratios.copy, 2.0);
}

} // namespace bench
