/*
 * An undo factory for grid tests that turns each request into a command with a readable text and,
 * for the operations it can reverse, a callback into the grid. The grid passes ownership of arrays
 * to a Create method and of the finished command to AddCommand; Undo then takes the newest
 * command, replays it and deletes it. Removal goes through the GetRemove...UndoInfo methods first,
 * which gather the styles that an insert command later puts back. Other calls are recorded in
 * public vectors or answered with a constant, so a test can check what the engine asked for.
 */
#pragma once

#include "grid/engine/GXAbstractCommandFactory.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXStyle.h"

#include "platform/core/DWordArray.h"
#include "platform/core/ObArray.h"
#include "platform/core/Object.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace grid_test {

// A command that says what it would undo and owns what it was handed, as the real ones do;
// executing it replays the grid operation the real command replays.
class CFakeCommand : public CObject
{
public:
    using Replay = std::function<BOOL(CGXGridCore*, CFakeCommand&, int)>;

    // Takes ownership of styles, which may be null. Without a replay the command can be inspected
    // but not executed.
    CFakeCommand(std::string what, CObArray* styles, Replay replay = {})
        : m_what(std::move(what)), m_styles(styles), m_replay(std::move(replay))
    {
    }
    // Sizes must come from new[], and both style arrays from new with heap-allocated elements. A
    // replay only borrows these pointers, so they are still freed here afterwards.
    ~CFakeCommand() override
    {
        DeleteStyles(m_styles);
        DeleteStyles(m_baseStyles);
        delete[] m_sizes;
    }
    static void DeleteStyles(CObArray* styles)
    {
        if (styles == nullptr)
            return;
        // An element may be null, for a cell that had no style to store; deleting null does
        // nothing.
        for (INT_PTR i = 0; i < styles->GetSize(); ++i)
            delete styles->GetAt(i);
        delete styles;
    }

    std::string m_what;
    CObArray* m_styles;
    CObArray* m_baseStyles = nullptr;
    int* m_sizes = nullptr;
    Replay m_replay;
};

// An undo feature that keeps the commands it is handed, newest last, and runs them when asked.
// GetRemove...UndoInfo copies the stored cell and row (column) styles as the real factory does
// with the default undo words.
class CFakeCommandFactory : public CGXAbstractCommandFactory
{
public:
    ~CFakeCommandFactory() override { Clear(); }
    // Frees the commands and empties the context list with them, since the two lists share their
    // indexes. The other records, such as m_collected and m_applied, are kept.
    void Clear()
    {
        for (CObject* c : m_added)
            delete c;
        m_added.clear();
        m_contexts.clear();
    }

    // Takes over old, which holds one height per row, so rows 2 to 4 need three entries. With
    // heights 10, 12 and 14 the text is "SetRowHeight 2..4 [10 12 14]".
    CObject* CreateSetRowHeightCmd(ROWCOL from, ROWCOL to, int* old) override
    {
        return Sized("SetRowHeight " + Span(from, to) + Sizes(old, to - from + 1), old,
                     [from, to](CGXGridCore* g, CFakeCommand& c, int ct) {
                         // The heights are reached through the command and not captured, so the
                         // array has a single owner. The same pattern serves the widths and the
                         // inserts below.
                         return g->SetRowHeight(from, to, 0, c.m_sizes, kGXUpdateNow, ct);
                     });
    }
    CObject* CreateSetDefaultRowHeightCmd(int old) override
    {
        return new CFakeCommand("SetDefaultRowHeight " + std::to_string(old), nullptr,
                                [old](CGXGridCore* g, CFakeCommand&, int ct) {
                                    return g->SetDefaultRowHeight(old, kGXUpdateNow, ct);
                                });
    }
    CObject* CreateSetColWidthCmd(ROWCOL from, ROWCOL to, int* old) override
    {
        return Sized("SetColWidth " + Span(from, to) + Sizes(old, to - from + 1), old,
                     [from, to](CGXGridCore* g, CFakeCommand& c, int ct) {
                         return g->SetColWidth(from, to, 0, c.m_sizes, kGXUpdateNow, ct);
                     });
    }
    CObject* CreateSetDefaultColWidthCmd(int old) override
    {
        return new CFakeCommand("SetDefaultColWidth " + std::to_string(old), nullptr,
                                [old](CGXGridCore* g, CFakeCommand&, int ct) {
                                    return g->SetDefaultColWidth(old, kGXUpdateNow, ct);
                                });
    }
    CObject* CreateRemoveRowsCmd(ROWCOL from, ROWCOL to) override
    {
        return new CFakeCommand("RemoveRows " + Span(from, to), nullptr,
                                [from, to](CGXGridCore* g, CFakeCommand&, int ct) {
                                    return g->RemoveRows(from, to, kGXUpdateNow, ct);
                                });
    }
    CObject* CreateRemoveColsCmd(ROWCOL from, ROWCOL to) override
    {
        return new CFakeCommand("RemoveCols " + Span(from, to), nullptr,
                                [from, to](CGXGridCore* g, CFakeCommand&, int ct) {
                                    return g->RemoveCols(from, to, kGXUpdateNow, ct);
                                });
    }
    // The undo of a removal: heights, cells and rows all pass to the command. Row 3, count 2,
    // heights of 20 and cols 5 give the text "InsertRows 3 n 2 [20 20] cols 5".
    CObject* CreateInsertRowsCmd(ROWCOL row, ROWCOL count, int* heights, CObArray* cells,
                                 CObArray* rows, ROWCOL cols) override
    {
        auto* cmd =
            new CFakeCommand("InsertRows " + std::to_string(row) + " n " + std::to_string(count) +
                                 Sizes(heights, count) + " cols " + std::to_string(cols),
                             cells, [row, count, cols](CGXGridCore* g, CFakeCommand& c, int ct) {
                                 return g->InsertRows(row, count, c.m_sizes, c.m_styles,
                                                      c.m_baseStyles, cols, kGXUpdateNow, ct);
                             });
        // The constructor takes only the cell styles, so the other two arrays are attached here.
        // The replay reads them when it runs, by which time they are set.
        cmd->m_sizes = heights;
        cmd->m_baseStyles = rows;
        return cmd;
    }
    // Mirrors CreateInsertRowsCmd with the axes swapped: cells holds the styles column by column,
    // and cols holds one base style for each column.
    CObject* CreateInsertColsCmd(ROWCOL col, ROWCOL count, int* widths, CObArray* cells,
                                 CObArray* cols, ROWCOL rows) override
    {
        auto* cmd =
            new CFakeCommand("InsertCols " + std::to_string(col) + " n " + std::to_string(count) +
                                 Sizes(widths, count) + " rows " + std::to_string(rows),
                             cells, [col, count, rows](CGXGridCore* g, CFakeCommand& c, int ct) {
                                 return g->InsertCols(col, count, c.m_sizes, c.m_styles,
                                                      c.m_baseStyles, rows, kGXUpdateNow, ct);
                             });
        cmd->m_sizes = widths;
        cmd->m_baseStyles = cols;
        return cmd;
    }
    // Built without a replay, so executing it returns FALSE and changes nothing. The text lists
    // top, left, bottom and right in that order, followed by the type.
    CObject* CreateSetStyleRangeCmd(const CGXRange& range, int nType, CObArray* styles) override
    {
        return new CFakeCommand("SetStyleRange " + std::to_string(range.top) + ',' +
                                    std::to_string(range.left) + ',' +
                                    std::to_string(range.bottom) + ',' +
                                    std::to_string(range.right) + " type " +
                                    std::to_string(nType),
                                styles);
    }
    // Span only joins the two numbers here; they are a frozen and a header count, not the ends of
    // a range. Counts 2 and 1 read "SetFrozenRows 2..1".
    CObject* CreateSetFrozenRowsCmd(ROWCOL frozen, ROWCOL header) override
    {
        return new CFakeCommand("SetFrozenRows " + Span(frozen, header), nullptr,
                                [frozen, header](CGXGridCore* g, CFakeCommand&, int ct) {
                                    return g->SetFrozenRows(frozen, header, kGXUpdateNow, ct);
                                });
    }
    CObject* CreateSetFrozenColsCmd(ROWCOL frozen, ROWCOL header) override
    {
        return new CFakeCommand("SetFrozenCols " + Span(frozen, header), nullptr,
                                [frozen, header](CGXGridCore* g, CFakeCommand&, int ct) {
                                    return g->SetFrozenCols(frozen, header, kGXUpdateNow, ct);
                                });
    }
    // The creators the engine itself never calls: what they are handed is freed, as the real
    // factory's commands would.
    CObject* CreateBlockCmd(LPCTSTR) override { return new CFakeCommand("Block", nullptr); }
    // The array is freed at once, since this command keeps only its name and can't be replayed.
    CObject* CreateHideRowsCmd(ROWCOL, ROWCOL, BOOL* hidden) override
    {
        delete[] hidden;
        return new CFakeCommand("HideRows", nullptr);
    }
    CObject* CreateHideColsCmd(ROWCOL, ROWCOL, BOOL* hidden) override
    {
        delete[] hidden;
        return new CFakeCommand("HideCols", nullptr);
    }
    CObject* CreateMoveRowsCmd(ROWCOL, ROWCOL, ROWCOL) override
    {
        return new CFakeCommand("MoveRows", nullptr);
    }
    CObject* CreateMoveColsCmd(ROWCOL, ROWCOL, ROWCOL) override
    {
        return new CFakeCommand("MoveCols", nullptr);
    }
    CObject* CreateSetCoveredCellsCmd(ROWCOL, ROWCOL, ROWCOL, ROWCOL) override
    {
        return new CFakeCommand("SetCoveredCells", nullptr);
    }
    CObject* CreateMoveDataRowsCmd(CDWordArray* order, const CGXRange&) override
    {
        delete order;
        return new CFakeCommand("MoveDataRows", nullptr);
    }
    CObject* CreateMoveDataColsCmd(CDWordArray* order, const CGXRange&) override
    {
        delete order;
        return new CFakeCommand("MoveDataCols", nullptr);
    }
    CObject* CreateMoveCellsCmd(const CGXRange&, ROWCOL, ROWCOL, CObject* undoInfo) override
    {
        delete undoInfo;
        return new CFakeCommand("MoveCells", nullptr);
    }
    CObject* CreateChangeStylesMapCmd(const CGXStylesMap&) override
    {
        return new CFakeCommand("StylesMap", nullptr);
    }
    CObject* CreateChangePropertiesCmd(const CGXProperties&) override
    {
        return new CFakeCommand("Properties", nullptr);
    }
    CObject* CreateChangeBaseStyleCmd(const CGXStyle&, LPCTSTR name, WORD id) override
    {
        return new CFakeCommand(std::string("BaseStyle ") + name + ' ' + std::to_string(id),
                                nullptr);
    }

    BOOL EnableDataUndoInfo(CGXGridCore*, BOOL) override { return FALSE; }
    // Hands the pending record to the caller and clears the member in one step, so a second call
    // returns null and the record can't be taken twice.
    CObject* TakeDataUndoInfo(CGXGridCore*) override { return std::exchange(m_pending, nullptr); }
    // Succeeds for a record that isn't null. The pointer is noted for the test to compare; it
    // isn't freed or dereferenced here.
    BOOL ApplyDataUndoInfo(CGXGridCore*, CObject* info, BOOL, BOOL bOnlyRecalc) override
    {
        m_applied.emplace_back(info, bOnlyRecalc);
        return info != nullptr;
    }
    // Harmless when nothing is pending. The member is cleared so that a later take or discard
    // doesn't touch the deleted record.
    void DiscardDataUndoInfo(CGXGridCore*) override
    {
        delete m_pending;
        m_pending = nullptr;
    }
    BOOL ExecuteCommand(CObject* cmd, CGXGridCore* grid, int ct) override
    {
        // The cast is unchecked, so cmd has to be a command created by this factory.
        auto* fake = static_cast<CFakeCommand*>(cmd);
        // Calling an empty std::function would throw, so a command without a replay reports FALSE
        // instead.
        return fake->m_replay ? fake->m_replay(grid, *fake, ct) : FALSE;
    }
    // The factory owns cmd from here on; Undo or Clear deletes it. The context goes in at the same
    // index.
    void AddCommand(CGXGridCore*, CObject* cmd, int ct) override
    {
        m_added.push_back(cmd);
        m_contexts.push_back(ct);
    }
    // Does nothing, so a command stays in the list until Undo or Clear takes it out.
    void RemoveCommand(CGXGridCore*, int) override {}
    BOOL Undo(CGXGridCore* grid) override
    {
        if (m_added.empty())
            return FALSE;
        CObject* cmd = m_added.back();
        // Removed before it runs, because the replay calls the grid, which may add a command of
        // its own. Popping afterwards would then drop the wrong entry.
        m_added.pop_back();
        m_contexts.pop_back();
        // Context 2 is passed whatever context the command was added with.
        const BOOL done = ExecuteCommand(cmd, grid, 2);
        // Deleted only after the replay, which uses the sizes and styles the command owns. This
        // happens even if the replay failed, so a failed undo can't be tried again.
        delete cmd;
        return done;
    }
    BOOL Redo(CGXGridCore*) override { return FALSE; }
    // Transactions aren't grouped: commands added between begin and commit stay separate, and each
    // Undo call reverses one of them.
    void BeginTrans(CGXGridCore*, LPCTSTR) override {}
    void CommitTrans(CGXGridCore*) override {}
    void Rollback(CGXGridCore*) override {}
    // Only notes the requested cell; the grid's current cell isn't moved from here.
    void SetCurrentCellAfterUndo(CGXGridCore*, ROWCOL row, ROWCOL col, BOOL) override
    {
        m_currentAfterUndo.emplace_back(row, col);
    }
    BOOL OnUpdateEditUndo(CGXGridCore*, CCmdUI*) override { return TRUE; }
    BOOL OnUpdateEditRedo(CGXGridCore*, CCmdUI*) override { return TRUE; }

    BOOL GetRemoveRowsUndoInfo(CGXGridCore* grid, ROWCOL from, ROWCOL count, ROWCOL cols,
                               CObArray*& cells, CObArray*& rows, CGXLongOperation&) override
    {
        // Noted before the permission check, so a refused removal still shows up in m_collected.
        m_collected.push_back("rows " + std::to_string(from) + " n " + std::to_string(count) +
                              " x " + std::to_string(cols));
        // A refusal leaves cells and rows as the caller set them.
        if (!m_allowRemove)
            return FALSE;
        // Entries run row by row, with columns counted from 0. For from 3, count 2 and cols 4
        // there are eight, and index 5 is row 4, column 1.
        cells = Collect(grid, count, cols, [from](ROWCOL i, ROWCOL j) {
            return std::pair<ROWCOL, ROWCOL>{from + i, j};
        });
        // One entry per removed row, asked for at column 0 with type -1 in place of the cells'
        // type 0.
        rows = Collect(grid, count, 1, [from](ROWCOL i, ROWCOL) {
            return std::pair<ROWCOL, ROWCOL>{from + i, 0};
        }, -1);
        return TRUE;
    }
    BOOL GetRemoveColsUndoInfo(CGXGridCore* grid, ROWCOL from, ROWCOL count, ROWCOL rowCount,
                               CObArray*& cells, CObArray*& cols, CGXLongOperation&) override
    {
        m_collected.push_back("cols " + std::to_string(from) + " n " + std::to_string(count) +
                              " x " + std::to_string(rowCount));
        if (!m_allowRemove)
            return FALSE;
        // Here the removed column is the outer index. For from 2, count 2 and rowCount 3, index 4
        // is row 1 of column 3.
        cells = Collect(grid, count, rowCount, [from](ROWCOL i, ROWCOL j) {
            return std::pair<ROWCOL, ROWCOL>{j, from + i};
        });
        cols = Collect(grid, count, 1, [from](ROWCOL i, ROWCOL) {
            return std::pair<ROWCOL, ROWCOL>{0, from + i};
        }, -1);
        return TRUE;
    }

    // Index 0 is the oldest command still held. The index isn't checked, so a test should confirm
    // the size of m_added first.
    CFakeCommand& Command(size_t i) const { return *static_cast<CFakeCommand*>(m_added[i]); }
    std::string What(size_t i) const { return Command(i).m_what; }

    std::vector<CObject*> m_added;
    std::vector<int> m_contexts;
    std::vector<std::pair<ROWCOL, ROWCOL>> m_currentAfterUndo;
    std::vector<std::string> m_collected;
    std::vector<std::pair<CObject*, BOOL>> m_applied;    // record, recalc-only flag
    CObject* m_pending = nullptr;                        // the data store's undo record
    // Set to false to make both GetRemove...UndoInfo methods refuse.
    bool m_allowRemove = true;

private:
    static std::string Span(ROWCOL a, ROWCOL b)
    {
        return std::to_string(a) + ".." + std::to_string(b);
    }
    // Null sizes give an empty text, which tells a command without stored sizes from one that has
    // them.
    static std::string Sizes(const int* sizes, ROWCOL count)
    {
        std::string text;
        for (ROWCOL i = 0; sizes != nullptr && i < count; ++i)
            text += (i == 0 ? " [" : " ") + std::to_string(sizes[i]);
        return sizes != nullptr ? text + ']' : text;
    }
    static CObject* Sized(std::string what, int* sizes, CFakeCommand::Replay replay)
    {
        auto* cmd = new CFakeCommand(std::move(what), nullptr, std::move(replay));
        cmd->m_sizes = sizes;
        return cmd;
    }
    // The callback maps the outer index i and inner index j to a row and column, which lets one
    // loop serve both rows and columns. The caller owns the returned array and its styles.
    template <class Cell>
    static CObArray* Collect(CGXGridCore* grid, ROWCOL count, ROWCOL per, Cell cell,
                             int type = 0)
    {
        // Test grids are small: a wrapped count collects nothing rather than hang.
        if (static_cast<unsigned long long>(count) * per > 100000)
            return nullptr;
        auto* styles = new CObArray;
        for (ROWCOL i = 0; i < count; ++i) {
            for (ROWCOL j = 0; j < per; ++j) {
                const auto [row, col] = cell(i, j);
                auto* style = new CGXStyle;
                // A failed query is stored as null and not skipped; otherwise later entries would
                // shift and go back to the wrong cells.
                if (!grid->QueryCellStyle(row, col, *style, 2, type)) {
                    delete style;
                    style = nullptr;
                }
                styles->Add(style);
            }
        }
        return styles;
    }
};

} // namespace grid_test
