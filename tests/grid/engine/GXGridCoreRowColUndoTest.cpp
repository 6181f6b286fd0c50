/*
 * Tests that structural grid changes (sizes, insertions, removals, counts, frozen rows and
 * columns) can be undone and redone, and that the grid's features are told of shifted rows and
 * columns. The undo tests fill a small grid, make a change through the core and compare both a
 * full snapshot and the text of the command a fake factory recorded. Replaying that command must
 * restore the snapshot and leave the opposite command behind. The shift tests replace the hide,
 * merge, covered-cell and span-pool features with fakes that append to one global log, which is
 * compared entry by entry with the expected order. That log must be emptied before each test, as
 * it outlives the fixtures.
 */
#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAbstractCellPoolImps.h"
#include "grid/engine/GXAbstractGridCoveredCellsImp.h"
#include "grid/engine/GXAbstractGridHideCellsImp.h"
#include "grid/engine/GXAbstractGridMergeCellsImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRangeList.h"
#include "grid/engine/GXStyle.h"
#include "tests/grid/engine/FakeCommandFactory.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/grid/engine/MeasuredGrid.h"

#include "platform/core/ObArray.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using grid_test::CFakeCommand;
using grid_test::CFakeCommandFactory;
using grid_test::CGridLibraryScope;
using grid_test::CMeasuredGrid;

namespace {

using case_print::PrintTo;

// What the structural operations change, read back through the core.
struct Snapshot
{
    ROWCOL rows, cols, frozenRows, headerRows, frozenCols, headerCols;
    std::vector<int> heights, widths;
    std::vector<std::string> values;
    std::vector<bool> rowStyles, colStyles;
    int defaultHeight, defaultWidth;
    // Compares member by member, so a new field takes part at once, but Take() must also fill it
    // at its place in the initialiser.
    bool operator==(const Snapshot&) const = default;
};

// A measured grid wired to a fake command factory it holds as a member, able to copy its whole
// structural state into a Snapshot for comparison before and after a change.
class CUndoGrid : public CMeasuredGrid
{
public:
    CUndoGrid()
    {
        m_pUndoImp = &m_commands;    // not on the delete list: the test owns it
    }
    // m_commands is destroyed before the base class destructor runs, so the pointer is cleared
    // here first; otherwise the base would still hold the address of a dead member.
    ~CUndoGrid() override { m_pUndoImp = nullptr; }
    Snapshot Take()
    {
        // The values follow the declaration order of Snapshot: six counts, five empty vectors
        // (heights, widths, values, rowStyles, colStyles), then the two defaults. Swapping fields
        // of the same type in the struct would compile and mix them up.
        Snapshot s{GetRowCount(), GetColCount(), GetFrozenRows(), GetHeaderRows(),
                   GetFrozenCols(), GetHeaderCols(), {}, {}, {}, {}, {},
                   GetDefaultRowHeight(), GetDefaultColWidth()};
        // Index 0 is the header row, so the loop runs from 0 to the count inclusive. For 6 rows
        // and 4 columns it gathers 7 heights and 35 values.
        for (ROWCOL row = 0; row <= s.rows; ++row) {
            s.heights.push_back(GetRowHeight(row));
            CGXStyle style;
            // Column 0 with kGXStoreRowColStyle addresses the style of the whole row. Only the
            // presence of an alignment is noted, not its value, which is enough to see whether a
            // style was lost or moved to another row.
            s.rowStyles.push_back(QueryCellStyle(row, 0, style, CGXStyle::mergeCopy,
                                                 kGXStoreRowColStyle) != FALSE &&
                                  style.GetIncludeHorizontalAlignment());
            for (ROWCOL col = 0; col <= s.cols; ++col)
                s.values.emplace_back(GetStoredCellValue(row, col).GetString());
        }
        for (ROWCOL col = 0; col <= s.cols; ++col) {
            s.widths.push_back(GetColWidth(col));
            CGXStyle style;
            // Row 0 addresses the column's own style, the mirror of the row query above.
            s.colStyles.push_back(QueryCellStyle(0, col, style, CGXStyle::mergeCopy,
                                                 kGXStoreRowColStyle) != FALSE &&
                                  style.GetIncludeHorizontalAlignment());
        }
        return s;
    }
    CFakeCommandFactory m_commands;
};

// A 6 x 4 grid with a value in every cell, one sized row and column, and one row and one
// column style, so that every structural change has something to lose.
class GXGridCoreRowColUndo : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.Initialize());
        // Undo stays off while the grid is filled, so that the factory's list is still empty when
        // a test makes its first change. It goes on again as the last step.
        m_grid.GetParam()->EnableUndo(FALSE);
        ASSERT_TRUE(m_grid.SetRowCount(6));
        ASSERT_TRUE(m_grid.SetColCount(4));
        for (ROWCOL row = 1; row <= 6; ++row) {
            for (ROWCOL col = 1; col <= 4; ++col) {
                // The text names the cell's original place, such as "3:4", so a value that ends up
                // in the wrong row or column shows in the snapshot.
                const std::string value = std::to_string(row) + ':' + std::to_string(col);
                ASSERT_TRUE(m_grid.SetValueRange(CGXRange(row, col), value.c_str()));
            }
        }
        // An end of 0 means just the one row: the ColWidth case below calls SetColWidth(2, 0, 50)
        // and expects a command for 2..2.
        ASSERT_TRUE(m_grid.SetRowHeight(3, 0, 40));
        ASSERT_TRUE(m_grid.SetColWidth(2, 0, 99));
        CGXStyle aligned;
        aligned.SetHorizontalAlignment(DT_RIGHT);
        ASSERT_TRUE(m_grid.StoreCellStyle(3, 0, &aligned,
                                          CGXStyle::mergeCopy, kGXStoreRowColStyle));
        ASSERT_TRUE(m_grid.StoreCellStyle(0, 2, &aligned,
                                          CGXStyle::mergeCopy, kGXStoreRowColStyle));
        m_grid.GetParam()->EnableUndo(TRUE);
    }
    CFakeCommandFactory& Commands() { return m_grid.m_commands; }

    // Declared before the grid, so the library scope is set up first and outlives the grid.
    CGridLibraryScope m_library;
    CUndoGrid m_grid;
};

// One row of the undo table: a change and the text of the two commands expected from it, first
// when it is made and then when it is undone.
struct UndoCase
{
    const char* name;
    // The int is the command context to pass on to the grid. The FewerRows and FewerCols cases
    // ignore it, since they call SetRowCount and SetColCount without one, and still expect context
    // 0 to be recorded.
    std::function<BOOL(CGXGridCore&, int)> change;
    const char* recorded;    // the command that undoes the change
    const char* redo;        // the command the undo records in turn
};

// Heights are 15 (default), 18 (header row) and 40 (row 3); widths 70, 42 and 99 (column 2).
const UndoCase kUndoCases[] = {
    {"RowHeight",
     [](CGXGridCore& g, int ct) { return g.SetRowHeight(2, 3, 30, nullptr, kGXUpdateNow, ct); },
     "SetRowHeight 2..3 [15 40]", "SetRowHeight 2..3 [30 30]"},
    {"ColWidth",
     [](CGXGridCore& g, int ct) { return g.SetColWidth(2, 0, 50, nullptr, kGXUpdateNow, ct); },
     "SetColWidth 2..2 [99]", "SetColWidth 2..2 [50]"},
    {"DefaultRowHeight",
     [](CGXGridCore& g, int ct) { return g.SetDefaultRowHeight(25, kGXUpdateNow, ct); },
     "SetDefaultRowHeight 15", "SetDefaultRowHeight 25"},
    {"DefaultColWidth",
     [](CGXGridCore& g, int ct) { return g.SetDefaultColWidth(80, kGXUpdateNow, ct); },
     "SetDefaultColWidth 70", "SetDefaultColWidth 80"},
    {"InsertRows",
     [](CGXGridCore& g, int ct) {
         // Two rows go in at 2, so the undo removes 2..3. That removal in turn saves the new rows
         // with their default heights [15 15] and 5 columns each, 0 to 4.
         return g.InsertRows(2, 2, nullptr, nullptr, nullptr, 0, kGXUpdateNow, ct);
     },
     "RemoveRows 2..3", "InsertRows 2 n 2 [15 15] cols 5"},
    {"InsertCols",
     [](CGXGridCore& g, int ct) {
         // One column goes in at 4, pushing the old column 4 to 5. The undo takes out 4..4 and
         // saves its width 70 with 7 rows, 0 to 6.
         return g.InsertCols(4, 1, nullptr, nullptr, nullptr, 0, kGXUpdateNow, ct);
     },
     "RemoveCols 4..4", "InsertCols 4 n 1 [70] rows 7"},
    // The removed rows keep their heights, cells (row header column included) and row styles.
    {"RemoveRows", [](CGXGridCore& g, int ct) { return g.RemoveRows(2, 3, kGXUpdateNow, ct); },
     "InsertRows 2 n 2 [15 40] cols 5", "RemoveRows 2..3"},
    {"RemoveCols", [](CGXGridCore& g, int ct) { return g.RemoveCols(1, 2, kGXUpdateNow, ct); },
     "InsertCols 1 n 2 [70 99] rows 7", "RemoveCols 1..2"},
    // A smaller count removes the trailing rows or columns, to be inserted again by the undo.
    {"FewerRows", [](CGXGridCore& g, int) { return g.SetRowCount(4, kGXUpdateNow); },
     "InsertRows 5 n 2 [15 15] cols 5", "RemoveRows 5..6"},
    {"FewerCols", [](CGXGridCore& g, int) { return g.SetColCount(2, kGXUpdateNow); },
     "InsertCols 3 n 2 [70 70] rows 7", "RemoveCols 3..4"},
    {"FrozenRows", [](CGXGridCore& g, int ct) { return g.SetFrozenRows(2, 1, kGXUpdateNow, ct); },
     "SetFrozenRows 0..0", "SetFrozenRows 2..1"},
    {"FrozenCols", [](CGXGridCore& g, int ct) { return g.SetFrozenCols(1, 0, kGXUpdateNow, ct); },
     "SetFrozenCols 0..0", "SetFrozenCols 1..0"},
};

} // namespace

// Adds the table parameter to the fixture, so each case starts on a freshly filled grid.
class GXGridCoreRowColUndoEach : public GXGridCoreRowColUndo,
                                  public testing::WithParamInterface<UndoCase>
{
};

// Each change records the command that reverses it; replaying that command restores the grid
// and records the opposite command with the undo context, whose replay redoes the change.
TEST_P(GXGridCoreRowColUndoEach, RecordsTheCommandThatRestoresTheGrid)
{
    const UndoCase& c = GetParam();
    const Snapshot before = m_grid.Take();
    ASSERT_TRUE(c.change(m_grid, 0));
    const Snapshot after = m_grid.Take();
    // Guards against a change that does nothing, for which the later comparisons would pass
    // without proving anything.
    ASSERT_FALSE(after == before);
    // One change must give exactly one command; a second would need a second undo to get back to
    // the start.
    ASSERT_EQ(Commands().m_added.size(), 1u);
    EXPECT_EQ(Commands().What(0), c.recorded);
    EXPECT_EQ(Commands().m_contexts[0], 0);

    // For the RowHeight case this puts 15 and 40 back on rows 2 and 3, and the heights it
    // overwrites, [30 30], become the redo command.
    ASSERT_TRUE(Commands().Undo(&m_grid));
    EXPECT_TRUE(m_grid.Take() == before);
    // The size is again 1 because the replayed command has left the list and the opposite one has
    // taken its place.
    ASSERT_EQ(Commands().m_added.size(), 1u);
    EXPECT_EQ(Commands().What(0), c.redo);
    // Context 2 marks the command as recorded during an undo, while the first was recorded with 0
    // for a new change.
    EXPECT_EQ(Commands().m_contexts[0], 2);

    ASSERT_TRUE(Commands().Undo(&m_grid));    // the redo
    EXPECT_TRUE(m_grid.Take() == after);
}

INSTANTIATE_TEST_SUITE_P(Changes, GXGridCoreRowColUndoEach, testing::ValuesIn(kUndoCases),
                         [](const testing::TestParamInfo<UndoCase>& info) {
                             // The name becomes part of the test's name, so it must be unique
                             // within the table and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// One command context with the undo switch, and what the factory should see of changes made under
// it.
struct ContextCase
{
    const char* name;
    // 0 is a new change, 1 a roll-back, 2 an undo and 3 a redo.
    int ctCmd;
    BOOL undoEnabled;
    bool recorded;
    bool placesCurrentCell;
};

// Nothing is recorded for a roll-back or with undo off; an undo or redo asks for the current
// cell on the restored rows or columns.
TEST_F(GXGridCoreRowColUndo, RecordsOnlyWhenUndoIsOnAndNotForARollback)
{
    const ContextCase cases[] = {
        {"New", 0, TRUE, true, false},       {"Rollback", 1, TRUE, false, false},
        {"Undo", 2, TRUE, true, true},       {"Redo", 3, TRUE, true, true},
        {"UndoOff", 0, FALSE, false, false},
    };
    // Top row 2 and left column 3 differ from each other and from 1, so the expected cells below
    // cannot match by mixing up the two or by falling back to the first row or column.
    m_grid.SetTopRow(2);
    m_grid.SetLeftCol(3);
    for (const ContextCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid.GetParam()->EnableUndo(c.undoEnabled);
        // All cases run on the same grid and factory, so the records of the case before must go
        // first. The grid itself is not reset and gains one row and one column per case.
        Commands().Clear();
        Commands().m_currentAfterUndo.clear();
        ASSERT_TRUE(m_grid.InsertRows(5, 1, nullptr, nullptr, nullptr, 0, kGXUpdateNone, c.ctCmd));
        ASSERT_TRUE(m_grid.InsertCols(2, 1, nullptr, nullptr, nullptr, 0, kGXUpdateNone, c.ctCmd));
        // Row 4 lies above the insertion point and is already 33 high from the second case on, yet
        // the undo and redo cases still expect a command for it: setting an unchanged height is
        // recorded too.
        ASSERT_TRUE(m_grid.SetRowHeight(4, 0, 33, nullptr, kGXUpdateNone, c.ctCmd));
        EXPECT_EQ(Commands().m_added.size(), c.recorded ? 3u : 0u);
        using Cell = std::pair<ROWCOL, ROWCOL>;
        // A row change asks for the changed row in the left column, a column change for the top
        // row in the changed column. The three entries follow the order of the calls above.
        const std::vector<Cell> expected =
            c.placesCurrentCell ? std::vector<Cell>{{5, m_grid.GetLeftCol()},
                                                    {m_grid.GetTopRow(), 2},
                                                    {4, m_grid.GetLeftCol()}}
                                : std::vector<Cell>{};
        EXPECT_EQ(Commands().m_currentAfterUndo, expected);
    }
}

// A removal the factory refuses (the user cancelled its question) changes nothing.
TEST_F(GXGridCoreRowColUndo, RefusedUndoDataStopsTheRemoval)
{
    // Makes the factory refuse when it is asked for the undo data of a removal.
    Commands().m_allowRemove = false;
    const Snapshot before = m_grid.Take();
    EXPECT_FALSE(m_grid.RemoveRows(2, 4));
    EXPECT_FALSE(m_grid.RemoveCols(1, 1));
    EXPECT_TRUE(m_grid.Take() == before);
    EXPECT_TRUE(Commands().m_added.empty());
    // The factory was asked before it refused: rows 2 to 4 are 3 rows of 5 cells, column 1 is 1
    // column of 7 cells, headers counted in both.
    EXPECT_EQ(Commands().m_collected,
              (std::vector<std::string>{"rows 2 n 3 x 5", "cols 1 n 1 x 7"}));
}

// An inverted range is refused before any undo data is collected for it.
TEST_F(GXGridCoreRowColUndo, InvertedRangeRemovesNothing)
{
    const Snapshot before = m_grid.Take();
    EXPECT_FALSE(m_grid.RemoveRows(5, 1));
    EXPECT_FALSE(m_grid.RemoveCols(3, 2));
    EXPECT_TRUE(m_grid.Take() == before);
    // The factory logs a request even when it refuses it, as the test above shows, so an empty
    // list proves it was not asked at all.
    EXPECT_TRUE(Commands().m_collected.empty());
    EXPECT_TRUE(Commands().m_added.empty());
}

namespace {

// Counts its own deletions in an int of the test, which must outlive the record. A leak leaves the
// count short, a second deletion makes it too high.
class CCountedRecord : public CObject
{
public:
    explicit CCountedRecord(int& deleted) : m_deleted(deleted) {}
    ~CCountedRecord() override { ++m_deleted; }
    int& m_deleted;
};

} // namespace

// The data store's undo record of a removal travels after the cell styles and is applied
// around the re-insertion: first for recalculation only, then in full.
TEST_F(GXGridCoreRowColUndo, DataUndoRecordTravelsWithTheRemovedCells)
{
    int deleted = 0;
    auto* record = new CCountedRecord(deleted);
    // The record waits in the factory until the next removal picks it up, so it has to be set
    // before RemoveRows.
    Commands().m_pending = record;
    ASSERT_TRUE(m_grid.RemoveRows(2, 3));
    ASSERT_EQ(Commands().m_added.size(), 1u);
    const CObArray* cells = Commands().Command(0).m_styles;
    ASSERT_NE(cells, nullptr);
    // Two rows of 5 cells fill indices 0 to 9 with the styles; the record is one more element at
    // index 10.
    ASSERT_EQ(cells->GetSize(), 2 * 5 + 1);
    EXPECT_EQ(cells->GetAt(2 * 5), record);

    // The replay does not hand the record back: the command still owns it.
    CObject* cmd = Commands().m_added[0];
    // Runs the command without taking it off the list, unlike Undo(), so the record can still be
    // checked and is deleted only by Clear() below.
    ASSERT_TRUE(Commands().ExecuteCommand(cmd, &m_grid, 2));
    using Applied = std::pair<CObject*, BOOL>;
    // TRUE is the pass for recalculation only, FALSE the full one; both must get the same record,
    // in this order.
    EXPECT_EQ(Commands().m_applied, (std::vector<Applied>{{record, TRUE}, {record, FALSE}}));
    EXPECT_EQ(m_grid.GetRowCount(), 6u);
    EXPECT_STREQ(m_grid.GetStoredCellValue(3, 4).GetString(), "3:4");

    // Deleting the command deletes the record once (its array owns it).
    Commands().Clear();
    EXPECT_EQ(deleted, 1);

    // Without undo, the pending record is dropped.
    auto* dropped = new CCountedRecord(deleted);
    Commands().m_pending = dropped;
    m_grid.GetParam()->EnableUndo(FALSE);
    // With undo off there is no command to take ownership, so the removal itself has to delete the
    // record and clear m_pending, or it would leak or attach to a later removal.
    ASSERT_TRUE(m_grid.RemoveRows(1, 1));
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(Commands().m_pending, nullptr);
}

namespace {

// One list for all the fakes, so the order between different features is tested as well as the
// calls of each.
std::vector<std::string> g_shifts;    // what the fakes below were told, in order

// Builds a log entry such as "hide RemoveRows 2 4". The second number is the last row or column
// for a removal but a count for an insertion, passed on just as the fake received it.
std::string Args(const char* what, ROWCOL a, ROWCOL b)
{
    return std::string(what) + ' ' + std::to_string(a) + ' ' + std::to_string(b);
}

// Logs the four calls that shift hidden bits; the rest are stubs that report nothing as hidden and
// refuse to hide.
class CRecordingHide : public CGXAbstractGridHideCellsImp
{
public:
    void RemoveRows(CGXGridCore*, ROWCOL a, ROWCOL b) override
    {
        g_shifts.push_back(Args("hide RemoveRows", a, b));
    }
    void RemoveCols(CGXGridCore*, ROWCOL a, ROWCOL b) override
    {
        g_shifts.push_back(Args("hide RemoveCols", a, b));
    }
    void InsertRows(CGXGridCore*, ROWCOL a, ROWCOL b) override
    {
        g_shifts.push_back(Args("hide InsertRows", a, b));
    }
    void InsertCols(CGXGridCore*, ROWCOL a, ROWCOL b) override
    {
        g_shifts.push_back(Args("hide InsertCols", a, b));
    }
    void MoveRows(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL) override {}
    void MoveCols(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL) override {}
    BOOL HideRows(CGXGridCore*, ROWCOL, ROWCOL, BOOL, BOOL*, UINT, int) override { return FALSE; }
    BOOL IsRowHidden(CGXGridCore*, ROWCOL) override { return FALSE; }
    BOOL StoreHideRow(CGXGridCore*, ROWCOL, BOOL) override { return FALSE; }
    BOOL HideCols(CGXGridCore*, ROWCOL, ROWCOL, BOOL, BOOL*, UINT, int) override { return FALSE; }
    BOOL IsColHidden(CGXGridCore*, ROWCOL) override { return FALSE; }
    BOOL StoreHideCol(CGXGridCore*, ROWCOL, BOOL) override { return FALSE; }
};

// A pool object that knows which of the parameter object's slots it sits in.
class CNamedPool : public CObject
{
public:
    // Keeps the pointer, not a copy, so the name must outlive the pool; the callers here pass
    // string literals.
    explicit CNamedPool(const char* name) : m_name(name) {}
    const char* m_name;
};

// Logs which pool is shifted and how. It creates no pools itself: the fixture puts named ones into
// the slots, and a slot left empty shows up as "none".
class CRecordingSpanPools : public CGXAbstractSpanCellPoolImp
{
public:
    CObject* CopyPool(const CObject*) override { return nullptr; }
    CObject* CreatePool() override { return nullptr; }
    void Assign(CObject*, const CObject*) override {}
    void InsertRows(CObject* p, ROWCOL a, ROWCOL b) override { Log(p, "InsertRows", a, b); }
    void RemoveRows(CObject* p, ROWCOL a, ROWCOL b) override { Log(p, "RemoveRows", a, b); }
    void MoveRows(CObject* p, ROWCOL a, ROWCOL b, ROWCOL) override { Log(p, "MoveRows", a, b); }
    void InsertCols(CObject* p, ROWCOL a, ROWCOL b) override { Log(p, "InsertCols", a, b); }
    void RemoveCols(CObject* p, ROWCOL a, ROWCOL b) override { Log(p, "RemoveCols", a, b); }
    void MoveCols(CObject* p, ROWCOL a, ROWCOL b, ROWCOL) override { Log(p, "MoveCols", a, b); }

private:
    // The cast holds only while every pool in a span slot is a CNamedPool, which the fixture's
    // SetUp sees to.
    static void Log(CObject* pool, const char* what, ROWCOL a, ROWCOL b)
    {
        // A missing pool is handed on as it is: the feature ignores it.
        const char* name = pool != nullptr ? static_cast<CNamedPool*>(pool)->m_name : "none";
        g_shifts.push_back(Args((std::string(name) + ' ' + what).c_str(), a, b));
    }
};

class CRecordingCoveredPool : public CGXAbstractCoveredCellPoolImp
{
public:
    CObject* CreatePool() override { return new CNamedPool("covered"); }
    // Logs only how many covered ranges the pool is rebuilt from; the fixture adds a single one,
    // hence "1 ranges" in the expected logs.
    void UpdatePool(CObject*, const CGXRangeList& covered) override
    {
        g_shifts.push_back("covered pool " + std::to_string(covered.GetCount()) + " ranges");
    }
};

class CRecordingMerge : public CGXAbstractGridMergeCellsImp
{
public:
    void SetMergeCellsMode(CGXGridCore*, WORD, BOOL) override {}
    // Logs the range as whole rows or whole columns with its first and last index; "other" would
    // reveal a range that is neither.
    void DeferMergeCellsUpdate(CGXGridCore*, const CGXRange& r, ROWCOL, ROWCOL) override
    {
        const char* kind = r.IsRows() ? "rows" : r.IsCols() ? "cols" : "other";
        g_shifts.push_back(std::string("defer merge ") + kind + ' ' +
                           std::to_string(r.IsRows() ? r.top : r.left) + ' ' +
                           std::to_string(r.IsRows() ? r.bottom : r.right));
    }
    BOOL EvaluateMergeCells(CGXGridCore*, const CGXRange&, CGXRange&, BOOL, BOOL) override
    {
        return FALSE;
    }
    CGXRange* GetMergedCellRange(CGXGridCore*, ROWCOL, ROWCOL, CGXRange&, int) override
    {
        return nullptr;
    }
    BOOL CanMergeCell(CGXGridCore*, CGXControl*, ROWCOL, ROWCOL, const CGXStyle&, int) override
    {
        return FALSE;
    }
    BOOL CanMergeStyles(CGXGridCore*, const CGXStyle&, const CGXStyle&) override { return FALSE; }
    BOOL SetMergedCells(CGXGridCore*, int, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT) override
    {
        return FALSE;
    }
    void UpdateMergedCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT, BOOL) override {}
    void ExpandRange(CGXGridCore*, CGXRange&) override {}
};

// Covered ranges are cut back before rows or columns go, while the counts are still the old.
class CRecordingCovered : public CGXAbstractGridCoveredCellsImp
{
public:
    BOOL SetCoveredCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT, int) override
    {
        return FALSE;
    }
    CGXRange* GetCoveredRange(CGXGridCore*, ROWCOL, ROWCOL, CGXRange&) override
    {
        return nullptr;
    }
    BOOL StoreCoveredCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, BOOL) override
    {
        return FALSE;
    }
    void UpdateCoveredCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT, BOOL) override {}
    void ExpandRange(CGXGridCore*, CGXRange&) override {}
    void PrepareRemoveRows(CGXGridCore* g, ROWCOL a, ROWCOL b, UINT& flags, int ct) override
    {
        // The row count is read during the call, so "of 8" in the log proves that the grid had not
        // yet removed anything.
        Log("rows", a, b, flags, ct, g->GetRowCount());
        // flags is passed by reference: the caller's value is logged first, then overwritten, so a
        // log taken after this line would show 1 every time.
        flags = 1;
    }
    void PrepareRemoveCols(CGXGridCore* g, ROWCOL a, ROWCOL b, UINT& flags, int ct) override
    {
        Log("cols", a, b, flags, ct, g->GetColCount());
        flags = 1;
    }

private:
    static void Log(const char* what, ROWCOL a, ROWCOL b, UINT flags, int ct, ROWCOL count)
    {
        g_shifts.push_back(Args((std::string("covered prepare ") + what).c_str(), a, b) +
                           " flags " + std::to_string(flags) + " ct " + std::to_string(ct) +
                           " of " + std::to_string(count));
    }
};

// A shift case: the feature modes, then the change and what the features must hear of it.
struct ShiftCase
{
    const char* name;
    WORD floatMode;
    WORD mergeMode;
    std::function<BOOL(CGXGridCore&)> change;
    std::vector<std::string> heard;
};

// Sets up an 8 x 5 grid whose features are all fakes, with one covered range and named pools in
// the float and merge slots.
class GXGridCoreShifts : public testing::TestWithParam<ShiftCase>
{
protected:
    void SetUp() override
    {
        GXGetAppData()->m_pSpanCellPoolImp = &m_spanPools;
        GXGetAppData()->m_pCoveredCellPoolImp = &m_coveredPool;
        ASSERT_TRUE(m_grid.Initialize());
        ASSERT_TRUE(m_grid.SetRowCount(8));
        ASSERT_TRUE(m_grid.SetColCount(5));
        // The fakes go in only after the grid has its size, so they do not hear the rows and
        // columns being set up.
        m_grid.m_pHideCellsImp = &m_hide;
        m_grid.m_pMergeCellsImp = &m_merge;
        m_grid.m_pCoveredCellsImp = &m_covered;
        CGXGridParam& param = *m_grid.GetParam();
        param.CreateCoveredCellPool();
        param.m_CoveredCellsList.AddTail(new CGXRange(2, 2, 3, 3));
        // Only one float pool is set. The other one shifted in float mode stays null, which is why
        // the logs show a "none" entry after each "float" one.
        param.m_pFloatSpanPool = new CNamedPool("float");
        param.m_pMergeRowSpanPool = new CNamedPool("mergeRows");
        param.m_pMergeColSpanPool = new CNamedPool("mergeCols");
        g_shifts.clear();
    }
    void TearDown() override
    {
        // The fakes belong to the fixture, so the grid lets go of them before its destructor runs.
        m_grid.m_pHideCellsImp = nullptr;
        m_grid.m_pMergeCellsImp = nullptr;
        m_grid.m_pCoveredCellsImp = nullptr;
    }

    CGridLibraryScope m_library;
    CRecordingSpanPools m_spanPools;
    CRecordingCoveredPool m_coveredPool;
    CRecordingHide m_hide;
    CRecordingMerge m_merge;
    CRecordingCovered m_covered;
    // Declared last and so destroyed first, while the fakes and the library scope above still
    // exist.
    CMeasuredGrid m_grid;
};

} // namespace

// Inserted and removed rows and columns move the hidden bits, the covered-cell pool and the
// span pools of the modes that are on, and queue the merged cells after them for re-evaluation.
TEST_P(GXGridCoreShifts, FeaturesFollowTheRowsAndColumns)
{
    const ShiftCase& c = GetParam();
    // The modes decide which span pools must be heard: with both at 0 only the hidden bits and the
    // covered pool follow. They are set after SetUp has emptied the log.
    m_grid.GetParam()->m_wFloatCellsMode = c.floatMode;
    m_grid.GetParam()->m_wMergeCellsMode = c.mergeMode;
    ASSERT_TRUE(c.change(m_grid));
    // Compares the whole list, so a missing, extra or misplaced call fails the case.
    EXPECT_EQ(g_shifts, c.heard);
}

// The merged range to re-evaluate runs from the change to the new end: 2 rows inserted at 3 into 8
// give 3 to 10, and removing column 3 of 5 gives 3 to 4. Removing rows 7 to 8 leaves 6, so nothing
// follows and no entry is expected.
INSTANTIATE_TEST_SUITE_P(
    Changes, GXGridCoreShifts,
    testing::Values(
        ShiftCase{"InsertRowsFloatAndMerge", 1, 1,
                  [](CGXGridCore& g) { return g.StoreInsertRows(3, 2, FALSE); },
                  {"hide InsertRows 3 2", "covered pool 1 ranges", "float InsertRows 3 2",
                   "none InsertRows 3 2", "mergeRows InsertRows 3 2", "mergeCols InsertRows 3 2",
                   "defer merge rows 3 10"}},
        ShiftCase{"InsertRowsNoSpans", 0, 0,
                  [](CGXGridCore& g) { return g.StoreInsertRows(3, 2, FALSE); },
                  {"hide InsertRows 3 2", "covered pool 1 ranges"}},
        ShiftCase{"RemoveRowsFloatOnly", 2, 0,
                  [](CGXGridCore& g) { return g.StoreRemoveRows(2, 4, FALSE); },
                  {"hide RemoveRows 2 4", "covered pool 1 ranges", "float RemoveRows 2 4",
                   "none RemoveRows 2 4"}},
        ShiftCase{"RemoveTrailingRowsMergeOnly", 0, 2,
                  [](CGXGridCore& g) { return g.StoreRemoveRows(7, 8, FALSE); },
                  {"hide RemoveRows 7 8", "covered pool 1 ranges", "mergeRows RemoveRows 7 8",
                   "mergeCols RemoveRows 7 8"}},
        ShiftCase{"InsertColsMergeOnly", 0, 1,
                  [](CGXGridCore& g) { return g.StoreInsertCols(1, 1, FALSE); },
                  {"hide InsertCols 1 1", "covered pool 1 ranges", "mergeRows InsertCols 1 1",
                   "mergeCols InsertCols 1 1", "defer merge cols 1 6"}},
        ShiftCase{"RemoveColsFloatAndMerge", 1, 1,
                  [](CGXGridCore& g) { return g.StoreRemoveCols(3, 3, FALSE); },
                  {"hide RemoveCols 3 3", "covered pool 1 ranges", "float RemoveCols 3 3",
                   "none RemoveCols 3 3", "mergeRows RemoveCols 3 3",
                   "mergeCols RemoveCols 3 3", "defer merge cols 3 4"}},
        ShiftCase{"RemoveRowsPreparesCoveredCells", 0, 0,
                  [](CGXGridCore& g) { return g.RemoveRows(2, 3, kGXUpdateNow, kGXCmdDo); },
                  {"covered prepare rows 2 3 flags 2 ct 0 of 8", "hide RemoveRows 2 3",
                   "covered pool 1 ranges"}},
        ShiftCase{"RemoveColsPreparesCoveredCells", 0, 0,
                  [](CGXGridCore& g) { return g.RemoveCols(4, 5, kGXUpdateScroll, kGXCmdRedo); },
                  {"covered prepare cols 4 5 flags 4 ct 3 of 5", "hide RemoveCols 4 5",
                   "covered pool 1 ranges"}},
        // A store that fails tells nobody.
        ShiftCase{"RefusedStore", 1, 1,
                  [](CGXGridCore& g) {
                      // A read-only grid refuses the store. The negation turns that refusal into
                      // the TRUE the test asserts, and the empty list then shows that no feature
                      // was told.
                      g.SetReadOnly(TRUE);
                      return !g.StoreInsertRows(3, 2, FALSE);
                  },
                  {}}),
    [](const testing::TestParamInfo<ShiftCase>& info) { return std::string(info.param.name); });
