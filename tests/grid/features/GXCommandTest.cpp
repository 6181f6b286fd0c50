/*
 * Checks the grid's undoable commands from several sides: what an operation records, what undo and
 * redo do with it, and which grid call a command makes when executed. The round-trip tests run
 * real operations on a grid and compare text snapshots taken by probe functions, since equal text
 * stands for equal state. The forwarding tests replace the grid operations with overrides that log
 * their arguments, so a command's stored fields can be compared with one expected string. Smaller
 * tests cover command names and the release of owned objects. The last group runs a block under a
 * virtual clock and measures how long it works between two progress reports.
 */
#include "grid/features/GXCommand.h"

#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "grid/features/GXBlockCmd.h"
#include "grid/features/GXChangeBaseStyleCmd.h"
#include "grid/features/GXChangePropertiesCmd.h"
#include "grid/features/GXChangeStylesMapCmd.h"
#include "grid/features/GXDeleteRangeNameCmd.h"
#include "grid/features/GXHideColsCmd.h"
#include "grid/features/GXHideRowsCmd.h"
#include "grid/features/GXInsertColsCmd.h"
#include "grid/features/GXInsertRowsCmd.h"
#include "grid/features/GXMoveCellsCmd.h"
#include "grid/features/GXMoveColsCmd.h"
#include "grid/features/GXMoveDataColsCmd.h"
#include "grid/features/GXMoveDataRowsCmd.h"
#include "grid/features/GXMoveRowsCmd.h"
#include "grid/features/GXRemoveColsCmd.h"
#include "grid/features/GXRemoveRowsCmd.h"
#include "grid/features/GXSetColWidthCmd.h"
#include "grid/features/GXSetCoveredCellsCmd.h"
#include "grid/features/GXSetDefaultColWidthCmd.h"
#include "grid/features/GXSetDefaultRowHeightCmd.h"
#include "grid/features/GXSetFrozenColsCmd.h"
#include "grid/features/GXSetFrozenRowsCmd.h"
#include "grid/features/GXSetRangeNameCmd.h"
#include "grid/features/GXSetRowHeightCmd.h"
#include "grid/features/GXSetStyleRangeCmd.h"
#include "grid/engine/GXAbstractLongOperationImp.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/formula/GXGridCoreFormula.h"
#include "platform/core/DWordArray.h"
#include "platform/core/ObArray.h"
#include "platform/core/ObList.h"
#include "tests/grid/features/UndoGridFixture.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using grid_features_test::CUndoGridFixture;

namespace {

using case_print::PrintTo;

// The newest command of the undo list, looking into a block of one (structural changes open a
// transaction of their own).
CObject* NewestCommand(CObList& list)
{
    // GetHead needs a non-empty list. The null result lets the caller fail with an assertion
    // instead.
    if (list.IsEmpty())
        return nullptr;
    CObject* head = list.GetHead();
    // A block of several commands gives nullptr rather than its first entry, so an operation that
    // records more than one command does not pass as a single one.
    if (auto* block = DYNAMIC_DOWNCAST(CGXBlockCmd, head))
        return block->m_CmdList.GetCount() == 1 ? block->m_CmdList.GetHead() : nullptr;
    return head;
}

// Puts the stored values of all cells into one comparable string, with a space after each value
// and a bar after each row. Two rows of two cells holding 1 to 4 give "1 2 |3 4 |". Counting
// starts at 1, so row 0 and column 0 stay out.
std::string Values(CGXGridCore& g)
{
    std::string text;
    for (ROWCOL r = 1; r <= g.GetRowCount(); ++r) {
        for (ROWCOL c = 1; c <= g.GetColCount(); ++c)
            text += std::string(g.GetStoredCellValue(r, c).GetString()) + ' ';
        text += '|';
    }
    return text;
}

// Tells whether a style stored at exactly this position sets a horizontal alignment. The callers
// pass column 0 to ask for a row's style and row 0 for a column's style. Both the query and the
// include flag must hold, so a stored style without an alignment answers false.
BOOL HasOwnAlignment(CGXGridCore& g, ROWCOL row, ROWCOL col)
{
    CGXStyle style;
    return g.QueryCellStyle(row, col, style, CGXStyle::mergeCopy, kGXStoreRowColStyle) &&
           style.GetIncludeHorizontalAlignment();
}

// One undoable operation with the means to observe it. The probe must return text that differs
// before and after the operation, because the test refuses a case in which nothing visible
// changes.
struct RoundTripCase
{
    const char* name;
    std::function<void(CGXGridCore&)> setup;    // with undo off
    std::function<BOOL(CGXGridCore&)> apply;
    std::function<std::string(CGXGridCore&)> probe;
    // Class of the command expected in the undo list. It is the command that reverts the
    // operation, so inserting rows expects a remove command and removing rows an insert command.
    CRuntimeClass* recorded;
};

// Reads rows 2 and 3, the two that the RowHeights case changes. The default-height case uses it as
// well, to see that the rows follow the default and return.
std::string Heights(CGXGridCore& g)
{
    return std::to_string(g.GetRowHeight(2)) + ' ' + std::to_string(g.GetRowHeight(3));
}

std::string Widths(CGXGridCore& g)
{
    return std::to_string(g.GetColWidth(1)) + ' ' + std::to_string(g.GetColWidth(2));
}

// Snapshot of row count, values and styles. After the values come one S or dash per row for the
// row's own style, then one c or dash per row for the cell in column 2. With four rows and only
// row 3 styled as a whole, the first group reads "--S-".
std::string RowsAndStyles(CGXGridCore& g)
{
    std::string text = std::to_string(g.GetRowCount()) + ':' + Values(g);
    for (ROWCOL r = 1; r <= g.GetRowCount(); ++r)
        text += HasOwnAlignment(g, r, 0) ? 'S' : '-';
    for (ROWCOL r = 1; r <= g.GetRowCount(); ++r)
        text += HasOwnAlignment(g, r, 2) ? 'c' : '-';
    return text;
}

// Column counterpart of the row snapshot, without a pass over single cells, as the column cases
// style whole columns only.
std::string ColsAndStyles(CGXGridCore& g)
{
    std::string text = std::to_string(g.GetColCount()) + ':' + Values(g);
    for (ROWCOL c = 1; c <= g.GetColCount(); ++c)
        text += HasOwnAlignment(g, 0, c) ? 'S' : '-';
    return text;
}

CGXStyle RightAligned()
{
    CGXStyle style;
    style.SetHorizontalAlignment(DT_RIGHT);
    return style;
}

// Entries that restore sizes or settings expect the same kind of command they ran, while inserts
// and removals expect their opposite. A null setup means the operation starts from the grid as the
// fixture leaves it.
const RoundTripCase kRoundTrips[] = {
    {"RowHeights", nullptr, [](CGXGridCore& g) { return g.SetRowHeight(2, 3, 40); }, Heights,
     RUNTIME_CLASS(CGXSetRowHeightCmd)},
    {"DefaultRowHeight", nullptr, [](CGXGridCore& g) { return g.SetDefaultRowHeight(30); },
     [](CGXGridCore& g) { return std::to_string(g.GetDefaultRowHeight()) + ' ' + Heights(g); },
     RUNTIME_CLASS(CGXSetDefaultRowHeightCmd)},
    {"ColWidths", nullptr, [](CGXGridCore& g) { return g.SetColWidth(1, 2, 95); }, Widths,
     RUNTIME_CLASS(CGXSetColWidthCmd)},
    {"DefaultColWidth", nullptr, [](CGXGridCore& g) { return g.SetDefaultColWidth(120); },
     [](CGXGridCore& g) { return std::to_string(g.GetDefaultColWidth()) + ' ' + Widths(g); },
     RUNTIME_CLASS(CGXSetDefaultColWidthCmd)},
    {"InsertRows", nullptr, [](CGXGridCore& g) { return g.InsertRows(2, 2); }, RowsAndStyles,
     RUNTIME_CLASS(CGXRemoveRowsCmd)},
    {"InsertCols", nullptr, [](CGXGridCore& g) { return g.InsertCols(2, 1); }, ColsAndStyles,
     RUNTIME_CLASS(CGXRemoveColsCmd)},
    // The removed rows come back with their values, their own style and a cell's style.
    {"RemoveRowsWithStyles",
     [](CGXGridCore& g) {
         const CGXStyle style = RightAligned();
         // Row 3 gets a style of its own, stored for the row as a whole. It lies inside the
         // removed rows 2 to 3, so undo has to bring it back along with the values.
         g.SetStyleRange(CGXRange().SetWholeRows(3, 3), &style,
                         CGXStyle::mergeOverride, kGXStoreRowColStyle);
         // This style belongs to the single cell in row 2, column 2, which is the column that the
         // snapshot's second group of marks looks at.
         g.SetStyleRange(CGXRange(2, 2), &style, CGXStyle::mergeOverride);
         // The height is part of this case's probe, so undo must also return row 3 to 33 and not
         // merely insert a row of default height.
         g.SetRowHeight(3, 3, 33);
     },
     [](CGXGridCore& g) { return g.RemoveRows(2, 3); },
     [](CGXGridCore& g) { return RowsAndStyles(g) + ' ' + std::to_string(g.GetRowHeight(3)); },
     RUNTIME_CLASS(CGXInsertRowsCmd)},
    {"RemoveColsWithStyles",
     [](CGXGridCore& g) {
         const CGXStyle style = RightAligned();
         // Column 2 is one of the two removed columns, so its S mark disappears with the removal
         // and must return on undo.
         g.SetStyleRange(CGXRange().SetWholeCols(2, 2), &style,
                         CGXStyle::mergeOverride, kGXStoreRowColStyle);
     },
     [](CGXGridCore& g) { return g.RemoveCols(2, 3); }, ColsAndStyles,
     RUNTIME_CLASS(CGXInsertColsCmd)},
    {"StyleRange", nullptr,
     [](CGXGridCore& g) {
         CGXStyle style;
         style.SetValue("new");
         return g.SetStyleRange(CGXRange(1, 1, 2, 2), &style, CGXStyle::mergeOverride);
     },
     Values, RUNTIME_CLASS(CGXSetStyleRangeCmd)},
    {"FrozenRows", nullptr, [](CGXGridCore& g) { return g.SetFrozenRows(2, 1); },
     [](CGXGridCore& g) {
         // Both numbers are read because the call passes two, 2 frozen rows and 1 header row. A
         // command that restored just one of them would show here.
         return std::to_string(g.GetFrozenRows()) + ' ' + std::to_string(g.GetHeaderRows());
     },
     RUNTIME_CLASS(CGXSetFrozenRowsCmd)},
    {"FrozenCols", nullptr, [](CGXGridCore& g) { return g.SetFrozenCols(2, 1); },
     [](CGXGridCore& g) {
         return std::to_string(g.GetFrozenCols()) + ' ' + std::to_string(g.GetHeaderCols());
     },
     RUNTIME_CLASS(CGXSetFrozenColsCmd)},
    {"StylesMap", nullptr,
     [](CGXGridCore& g) {
         // The edit is made on a copy. Changing the grid's own map directly would alter the state
         // before the command could save it, and undo would have nothing to go back to.
         CGXStylesMap map(*g.GetParamStylesMap());
         map.AddBaseStyle("Extra", RightAligned());
         return g.ChangeStylesMap(map);
     },
     [](CGXGridCore& g) {
         // An id of 0 means that no base style has this name, so the probe goes from "0" to "1"
         // when the style is added.
         return std::to_string(g.GetParamStylesMap()->GetBaseStyleIdByName("Extra") != 0);
     },
     RUNTIME_CLASS(CGXChangeStylesMapCmd)},
    {"Properties", nullptr,
     [](CGXGridCore& g) {
         CGXProperties properties(*g.GetParamProperties());
         // The flag is inverted rather than set to a fixed value, so the operation makes a visible
         // change whichever way the grid starts.
         properties.SetDisplayHorzLines(!properties.GetDisplayHorzLines());
         return g.ChangeProperties(properties);
     },
     [](CGXGridCore& g) { return std::to_string(g.GetParamProperties()->GetDisplayHorzLines()); },
     RUNTIME_CLASS(CGXChangePropertiesCmd)},
    {"BaseStyle", nullptr,
     [](CGXGridCore& g) {
         return g.ChangeBaseStyle(g.GetParamStylesMap()->m_wStyleStandard, RightAligned());
     },
     [](CGXGridCore& g) {
         // The include flag is printed beside the value, since an alignment that is merely unset
         // and one that is set are different states even when the number is the same.
         const CGXStyle* standard = g.GetStandardStyle();
         return std::to_string(standard->GetIncludeHorizontalAlignment()) + ' ' +
                std::to_string(standard->GetHorizontalAlignment());
     },
     RUNTIME_CLASS(CGXChangeBaseStyleCmd)},
};

class CommandRoundTrip : public CUndoGridFixture<>,
                         public testing::WithParamInterface<RoundTripCase>
{
};

// Runs a case through apply, undo, redo and undo again, comparing the probe text with the two
// snapshots at each stop. The list counts are checked too, so a command that restores the state
// but leaves stray entries behind still fails.
TEST_P(CommandRoundTrip, UndoRestoresBeforeAndRedoGivesAfter)
{
    const RoundTripCase& c = GetParam();
    if (c.setup) {
        // With undo off the setup records nothing. Otherwise its commands would remain in the undo
        // list, and the check that one Undo empties the list would fail.
        m_grid->GetParam()->EnableUndo(FALSE);
        c.setup(*m_grid);
        m_grid->GetParam()->EnableUndo(TRUE);
    }
    const std::string before = c.probe(*m_grid);
    ASSERT_TRUE(c.apply(*m_grid));
    const std::string after = c.probe(*m_grid);
    // Without this an operation that does nothing would pass every later comparison, as before and
    // after would be the same text.
    ASSERT_NE(before, after);
    // The pointer is borrowed from the undo list, so it is examined here, before Undo takes the
    // entry out.
    CObject* recorded = NewestCommand(UndoList());
    ASSERT_NE(recorded, nullptr);
    EXPECT_TRUE(recorded->IsKindOf(c.recorded)) << recorded->GetRuntimeClass()->m_lpszClassName;

    ASSERT_TRUE(m_grid->Undo());
    EXPECT_EQ(c.probe(*m_grid), before);
    EXPECT_TRUE(UndoList().IsEmpty());
    // Undo must itself record exactly one command for Redo, even when the operation was wrapped in
    // a block.
    ASSERT_EQ(RedoList().GetCount(), 1);

    ASSERT_TRUE(m_grid->Redo());
    EXPECT_EQ(c.probe(*m_grid), after);
    EXPECT_TRUE(RedoList().IsEmpty());
    EXPECT_EQ(UndoList().GetCount(), 1);

    // And back once more: the command Redo recorded undoes again.
    ASSERT_TRUE(m_grid->Undo());
    EXPECT_EQ(c.probe(*m_grid), before);
}

INSTANTIATE_TEST_SUITE_P(Operations, CommandRoundTrip, testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// A formula grid: its data object keeps the range names.
class CFormulaGridFixture : public CUndoGridFixture<>
{
protected:
    void Prepare(CGridTestHost& grid) override
    {
        GXRegisterFormulaEngine();
        grid.EnableFormulaEngine();
    }
    // Gives a name's range as "top,left:bottom,right", or "none" when the grid does not know the
    // name. The range (1, 1, 1, 2) reads "1,1:1,2".
    std::string Name(LPCTSTR name)
    {
        CGXRange range;
        if (!m_grid->GetRangeName(name, range))
            return "none";
        return std::to_string(range.top) + ',' + std::to_string(range.left) + ':' +
               std::to_string(range.bottom) + ',' + std::to_string(range.right);
    }
};

using RangeNameCommands = CFormulaGridFixture;

TEST_F(RangeNameCommands, SetAndDeleteRoundTrip)
{
    struct Case
    {
        const char* name;
        std::function<BOOL(CGXGridCore&)> apply;
        CRuntimeClass* recorded;
    };
    // Each case starts with Fresh missing and Total at "1,1:1,2". The three end with "1,1:2,2
    // 1,1:1,2", "none 3,3:3,3" and "none none", so each differs from the start.
    const Case cases[] = {
        {"NewName", [](CGXGridCore& g) { return g.SetRangeName("Fresh", CGXRange(1, 1, 2, 2)); },
         RUNTIME_CLASS(CGXSetRangeNameCmd)},
        {"MovedName", [](CGXGridCore& g) { return g.SetRangeName("Total", CGXRange(3, 3)); },
         RUNTIME_CLASS(CGXSetRangeNameCmd)},
        {"DeletedName", [](CGXGridCore& g) { return g.DeleteRangeName("Total"); },
         RUNTIME_CLASS(CGXDeleteRangeNameCmd)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one grid, so the names are put back to the same start each time. Undo is
        // off meanwhile, and deleting Fresh may fail when it does not exist, which is why that
        // result is ignored.
        m_grid->GetParam()->EnableUndo(FALSE);
        m_grid->DeleteRangeName("Fresh");
        m_grid->SetRangeName("Total", CGXRange(1, 1, 1, 2));
        m_grid->GetParam()->EnableUndo(TRUE);
        // Each case ends with a Redo, which leaves a command in the undo list. Emptying both lists
        // keeps the head check from seeing an entry of the previous case.
        m_grid->GetParam()->EmptyUndoList();
        m_grid->GetParam()->EmptyRedoList();
        const std::string before = Name("Fresh") + ' ' + Name("Total");
        ASSERT_TRUE(c.apply(*m_grid));
        const std::string after = Name("Fresh") + ' ' + Name("Total");
        ASSERT_NE(before, after);
        ASSERT_FALSE(UndoList().IsEmpty());
        // The head is tested directly, without looking into a block, so a range name change has to
        // be recorded as a plain command.
        EXPECT_TRUE(UndoList().GetHead()->IsKindOf(c.recorded));
        ASSERT_TRUE(m_grid->Undo());
        EXPECT_EQ(Name("Fresh") + ' ' + Name("Total"), before);
        ASSERT_TRUE(m_grid->Redo());
        EXPECT_EQ(Name("Fresh") + ' ' + Name("Total"), after);
    }
}

// A grid whose operations of the later features only record how they were called and answer
// what the test says.
class CRecordingGrid : public CGridTestHost
{
public:
    BOOL HideRows(ROWCOL f, ROWCOL t, BOOL b, BOOL* a, UINT fl, int ct) override
    {
        // The second array element is logged to show that the command's own array arrived, and 99
        // marks a null array, a number that no flag produces. An array passed here must hold at
        // least two elements.
        return Log("HideRows", {f, t, ROWCOL(b), a != nullptr ? ROWCOL(a[1]) : 99, fl}, ct);
    }
    BOOL HideCols(ROWCOL f, ROWCOL t, BOOL b, BOOL* a, UINT fl, int ct) override
    {
        return Log("HideCols", {f, t, ROWCOL(b), a != nullptr ? ROWCOL(a[1]) : 99, fl}, ct);
    }
    BOOL MoveRows(ROWCOL f, ROWCOL t, ROWCOL d, UINT fl, int ct) override
    {
        return Log("MoveRows", {f, t, d, fl}, ct);
    }
    BOOL MoveCols(ROWCOL f, ROWCOL t, ROWCOL d, UINT fl, int ct) override
    {
        return Log("MoveCols", {f, t, d, fl}, ct);
    }
    BOOL SetCoveredCells(ROWCOL r, ROWCOL c, ROWCOL r2, ROWCOL c2, UINT fl, int ct) override
    {
        return Log("SetCoveredCells", {r, c, r2, c2, fl}, ct);
    }
    BOOL MoveDataRows(const CGXRange& rg, const CDWordArray& order, UINT fl, int ct) override
    {
        // The order is logged as its size and first entry, which is enough to recognise the array
        // the test built. It must not be empty, because entry 0 is read.
        return Log("MoveDataRows",
                   {rg.top, rg.left, rg.bottom, rg.right, ROWCOL(order.GetSize()), order[0], fl},
                   ct);
    }
    BOOL MoveDataCols(const CGXRange& rg, const CDWordArray& order, UINT fl, int ct) override
    {
        return Log("MoveDataCols",
                   {rg.top, rg.left, rg.bottom, rg.right, ROWCOL(order.GetSize()), order[0], fl},
                   ct);
    }
    BOOL MoveCells(CGXRange rg, ROWCOL r, ROWCOL c, CObject*& undo, UINT fl, int ct) override
    {
        // The pointer comes in by reference. Setting it to null after keeping a copy clears the
        // caller's variable too, and from then on the test has to delete the object.
        m_undoInfo = undo;
        undo = nullptr;    // taken, as the move feature takes it
        return Log("MoveCells", {rg.top, rg.left, rg.bottom, rg.right, r, c, fl}, ct);
    }

    // Appends one call as the operation, its arguments and the context, for example "MoveRows 2 3
    // 7 2 ct1". It returns the answer chosen by the test, which becomes the result of the logged
    // operation.
    BOOL Log(const char* op, std::vector<ROWCOL> args, int ct)
    {
        std::string text = op;
        for (ROWCOL a : args)
            text += ' ' + std::to_string(a);
        m_calls.push_back(text + " ct" + std::to_string(ct));
        return m_answer;
    }
    std::vector<std::string> m_calls;
    BOOL m_answer = TRUE;
    // Object taken from the last MoveCells call. The grid does not free it, so a test deletes it
    // and clears the pointer before the next call.
    CObject* m_undoInfo = nullptr;
};

class CUndoInfoRecord : public CObject
{
};

// Builds a two-entry order on the heap, so 5 gives 5 and 6. The command it is passed to takes it
// over, and the tests do not delete it.
CDWordArray* Order(DWORD first)
{
    auto* order = new CDWordArray;
    order->Add(first);
    order->Add(first + 1);
    return order;
}

// Builds the flags with new[] for a command to take over. The first is fixed at FALSE and the
// second varies, since the second is the one that gets logged.
BOOL* Flags(BOOL second)
{
    return new BOOL[2]{FALSE, second};
}

struct ForwardCase
{
    const char* name;
    std::function<CGXCommand*()> make;
    const char* call;    // without the context
};

// In "HideRows 2 3 0 1 2" the numbers are first row, last row, a hide argument of 0, the second
// array flag and the flags value 2. In "MoveDataRows 1 1 2 4 2 5 2" the range comes first, then
// the order's size 2, its first entry 5 and again the flags.
const ForwardCase kForwards[] = {
    {"HideRows", [] { return new CGXHideRowsCmd(2, 3, Flags(TRUE)); }, "HideRows 2 3 0 1 2"},
    {"HideCols", [] { return new CGXHideColsCmd(4, 5, Flags(FALSE)); }, "HideCols 4 5 0 0 2"},
    {"MoveRows", [] { return new CGXMoveRowsCmd(2, 3, 7); }, "MoveRows 2 3 7 2"},
    {"MoveCols", [] { return new CGXMoveColsCmd(1, 2, 4); }, "MoveCols 1 2 4 2"},
    {"SetCoveredCells", [] { return new CGXSetCoveredCellsCmd(2, 3, 4, 5); },
     "SetCoveredCells 2 3 4 5 2"},
    {"MoveDataRows", [] { return new CGXMoveDataRowsCmd(Order(5), CGXRange(1, 1, 2, 4)); },
     "MoveDataRows 1 1 2 4 2 5 2"},
    {"MoveDataCols", [] { return new CGXMoveDataColsCmd(Order(3), CGXRange(1, 2, 5, 3)); },
     "MoveDataCols 1 2 5 3 2 3 2"},
    // Cells moved from B2:C3 to (5, 4) go back from D5:E6 to (2, 2).
    {"MoveCells",
     [] { return new CGXMoveCellsCmd(CGXRange(2, 2, 3, 3), 5, 4, new CUndoInfoRecord); },
     "MoveCells 5 4 6 5 2 2 2"},
};

class CommandForwarding : public CUndoGridFixture<CRecordingGrid>,
                          public testing::WithParamInterface<ForwardCase>
{
};

// Runs each command under three contexts and with both answers, so a command that hard-codes the
// context or hides a failure of the grid operation is caught.
TEST_P(CommandForwarding, PassesStoredFieldsFlagsTwoAndTheContext)
{
    const ForwardCase& c = GetParam();
    for (int ct : {1, 2, 3}) {
        for (BOOL answer : {TRUE, FALSE}) {
            SCOPED_TRACE("context " + std::to_string(ct) + " answer " + std::to_string(answer));
            // A new command is needed for each run, because executing a cell move gives its undo
            // object away and leaves the command without it.
            std::unique_ptr<CGXCommand> cmd(c.make());
            m_grid->m_calls.clear();
            m_grid->m_answer = answer;
            EXPECT_EQ(cmd->Execute(m_grid.get(), ct), answer);
            EXPECT_EQ(m_grid->m_calls,
                      std::vector<std::string>{std::string(c.call) + " ct" + std::to_string(ct)});
            // Frees the object a cell move handed over. For the other commands the pointer is null
            // and the delete does nothing.
            delete m_grid->m_undoInfo;
            m_grid->m_undoInfo = nullptr;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LaterFeatures, CommandForwarding, testing::ValuesIn(kForwards),
                         [](const auto& info) { return std::string(info.param.name); });

using MoveCellsCommand = CUndoGridFixture<CRecordingGrid>;

TEST_F(MoveCellsCommand, HandsItsUndoInfoOverWithoutDeletingIt)
{
    auto* record = new CUndoInfoRecord;
    auto cmd = std::make_unique<CGXMoveCellsCmd>(CGXRange(2, 2, 3, 3), 5, 4, record);
    ASSERT_TRUE(cmd->Execute(m_grid.get(), 2));
    EXPECT_EQ(m_grid->m_undoInfo, record);
    // The command passes its member by reference, so the move clears it. A non-null value here
    // would mean that two owners are left for one record.
    EXPECT_EQ(cmd->m_pUndoInfo, nullptr);
    cmd.reset();    // must not free the record the move took (ASan would report it)
    delete m_grid->m_undoInfo;
    m_grid->m_undoInfo = nullptr;
}

// Builds the commands just to ask for their names, so null arrays and styles are enough and
// nothing is executed. Commands that fall back on a library text give a single blank, while a base
// style change uses the style name given to it and a block uses its own text or "Block".
TEST(CommandNames, AreABlankWithoutTheLibraryTexts)
{
    const CGXRange range(1, 1);
    const CGXStyle style;
    const CGXStylesMap map;
    const CGXProperties properties;
    std::vector<std::unique_ptr<CGXCommand>> commands;
    commands.emplace_back(new CGXSetRowHeightCmd(1, 1, nullptr));
    commands.emplace_back(new CGXHideRowsCmd(1, 1, nullptr));
    commands.emplace_back(new CGXSetDefaultRowHeightCmd(10));
    commands.emplace_back(new CGXSetColWidthCmd(1, 1, nullptr));
    commands.emplace_back(new CGXHideColsCmd(1, 1, nullptr));
    commands.emplace_back(new CGXSetDefaultColWidthCmd(10));
    commands.emplace_back(new CGXMoveRowsCmd(1, 1, 2));
    commands.emplace_back(new CGXMoveColsCmd(1, 1, 2));
    commands.emplace_back(new CGXRemoveRowsCmd(1, 1));
    commands.emplace_back(new CGXRemoveColsCmd(1, 1));
    commands.emplace_back(new CGXInsertRowsCmd(1, 1, nullptr, nullptr, nullptr, 1));
    commands.emplace_back(new CGXInsertColsCmd(1, 1, nullptr, nullptr, nullptr, 1));
    commands.emplace_back(new CGXSetCoveredCellsCmd(1, 1, 1, 1));
    commands.emplace_back(new CGXSetStyleRangeCmd(range, 0, nullptr));
    commands.emplace_back(new CGXSetFrozenRowsCmd(0, 0));
    commands.emplace_back(new CGXSetFrozenColsCmd(0, 0));
    commands.emplace_back(new CGXMoveDataRowsCmd(nullptr, range));
    commands.emplace_back(new CGXMoveDataColsCmd(nullptr, range));
    commands.emplace_back(new CGXChangeStylesMapCmd(map));
    commands.emplace_back(new CGXChangePropertiesCmd(properties));
    commands.emplace_back(new CGXMoveCellsCmd(range, 2, 2, nullptr));
    commands.emplace_back(new CGXSetRangeNameCmd("A", TRUE, range));
    commands.emplace_back(new CGXDeleteRangeNameCmd("A", range, nullptr));
    for (const auto& cmd : commands) {
        SCOPED_TRACE(cmd->GetRuntimeClass()->m_lpszClassName);
        EXPECT_STREQ(cmd->GetName().GetString(), " ");
    }
    EXPECT_STREQ(CGXChangeBaseStyleCmd(style, "Row Header", 2).GetName().GetString(),
                 "Row Header");
    EXPECT_STREQ(CGXBlockCmd().GetName().GetString(), "Block");
    EXPECT_STREQ(CGXBlockCmd("Paste").GetName().GetString(), "Paste");
}

// Counts its deletions, as an object of a data store's undo list.
class CCountedRecord : public CObject
{
public:
    // Keeps a reference to the caller's counter, which therefore has to outlive the record.
    explicit CCountedRecord(int& deleted) : m_deleted(deleted) {}
    ~CCountedRecord() override { ++m_deleted; }
    int& m_deleted;
};

// Checks that destroying a command also destroys the objects in a list placed behind its style
// entries. Deleting the list alone would not do, as a CObList does not delete what its pointers
// refer to.
TEST(CommandDestruction, FreesTheObjectsOfATrailingListAfterTheStyles)
{
    for (const char* kind : {"InsertRows", "InsertCols", "SetStyleRange"}) {
        SCOPED_TRACE(kind);
        int deleted = 0;
        auto* styles = new CObArray;
        styles->Add(new CGXStyle);
        // An empty slot, as for a cell without a style. The two slots match the two cells of the
        // range (1, 1, 1, 2), which makes the list the third entry, and the destructor has to get
        // past the null to reach it.
        styles->Add(nullptr);
        auto* trailing = new CObList;
        trailing->AddTail(new CCountedRecord(deleted));
        trailing->AddTail(new CCountedRecord(deleted));
        styles->Add(trailing);
        const std::string k = kind;
        std::unique_ptr<CGXCommand> cmd;
        if (k == "InsertRows")
            cmd.reset(new CGXInsertRowsCmd(1, 1, new int[1]{5}, styles, nullptr, 2));
        else if (k == "InsertCols")
            cmd.reset(new CGXInsertColsCmd(1, 1, new int[1]{5}, styles, nullptr, 2));
        else
            cmd.reset(new CGXSetStyleRangeCmd(CGXRange(1, 1, 1, 2), 0, styles));
        cmd.reset();
        EXPECT_EQ(deleted, 2);
    }
}

} // namespace

namespace {

// A grid whose commands only take the virtual time the test gives each kind.
class CTimedGrid : public CGridTestHost
{
public:
    // Advances the virtual clock instead of changing the grid, so the elapsed time depends on the
    // number and kind of commands alone. The clock pointer must be set before a command runs.
    BOOL ExecuteCommand(CObject* pCmd, int) override
    {
        const auto* store = DYNAMIC_DOWNCAST(CGXSetStyleRangeCmd, pCmd);
        // A style command counts as a store when its range is one cell. The range (1, 1, 1, 2)
        // spans two columns, so it is charged the other time although its class is the same.
        const bool oneCell = store != nullptr && store->m_range.top == store->m_range.bottom &&
                             store->m_range.left == store->m_range.right;
        m_clock->Advance(oneCell ? m_storeMs : m_otherMs);
        return TRUE;
    }
    CVirtualClock* m_clock = nullptr;
    ULONGLONG m_storeMs = 0;
    ULONGLONG m_otherMs = 0;
};

// Notes the virtual time of each progress shown.
class CProgressTimes : public CGXAbstractLongOperationImp
{
public:
    void Enter(CGXLongOperation* pScope) override
    {
        // Both tick marks start at the present virtual time, so waiting is measured from the start
        // of the operation. The level raised here is lowered again in Leave.
        pScope->m_dwTicksStart = pScope->m_dwTicksLast = GetTickCount();
        ++CGXLongOperation::s_state.nLevel;
    }
    void Leave(CGXLongOperation*) override { --CGXLongOperation::s_state.nLevel; }
    void FreeLevelText() override {}
    void SetStatusText(CGXLongOperation*, LPCTSTR, BOOL) override {}
    BOOL DoMessages(CGXLongOperation*, BOOL& bCanceled) override
    {
        // Reports no cancellation, so the block runs to its end and all of its work is timed.
        bCanceled = FALSE;
        return FALSE;
    }
    BOOL ShowProgress(CGXLongOperation*) override
    {
        m_times.push_back(GetTickCount());
        return TRUE;
    }
    void PumpMessages() override {}

    std::vector<DWORD> m_times;
};

struct ProgressCase
{
    const char* name;
    int stores;          // one-cell stores first
    int others;          // then commands of any other kind
    ULONGLONG storeMs;
    ULONGLONG otherMs;
    DWORD maxGapMs;      // the longest work allowed without a look at the clock
};

// With 10 ms per command and a gap of 10, the block has to look at the clock after each one, even
// when 500 stores that cost no time came before. Stores of 1 ms may go up to 64 in a row between
// two looks, which allows 64 ms.
const ProgressCase kProgressCases[] = {
    {"OtherCommandsEachLookAtTheClock", 0, 200, 0, 10, 10},
    {"SlowOtherCommandsAfterManyQuickStores", 500, 100, 0, 10, 10},
    {"VerySlowStoresStillShowProgressOften", 2000, 0, 1, 0, 64},
};

class BlockProgress : public CUndoGridFixture<CTimedGrid>,
                      public testing::WithParamInterface<ProgressCase>
{
};

} // namespace

// Executes a block of timed commands and looks at when progress was shown. The first report may
// come late by at most one gap after the initial wait, and afterwards no stretch without a report
// may exceed the gap, the stretch up to the end included.
TEST_P(BlockProgress, ShowsAfterNoMoreThanTheLongestGap)
{
    const ProgressCase& c = GetParam();
    CVirtualClock clock(1000);
    // While this scope lives, GetTickCount follows the virtual clock, so the recorded times come
    // from Advance and not from the speed of the machine.
    CClockScope clockScope(&clock);
    CProgressTimes progress;
    CGXAbstractLongOperationImp* oldImp = GXGetAppData()->m_pLongOperationImp;
    // The application data now points to an object on the stack, so the old pointer must be back
    // before the test returns. The check on Execute is an EXPECT for that reason, as an ASSERT
    // would leave before the restore.
    GXGetAppData()->m_pLongOperationImp = &progress;
    m_grid->m_clock = &clock;
    m_grid->m_storeMs = c.storeMs;
    m_grid->m_otherMs = c.otherMs;

    CGXBlockCmd block("block");
    for (int i = 0; i < c.stores; ++i)
        block.m_CmdList.AddTail(new CGXSetStyleRangeCmd(CGXRange(1, 1), 0, nullptr));
    for (int i = 0; i < c.others; ++i)
        block.m_CmdList.AddTail(new CGXSetStyleRangeCmd(CGXRange(1, 1, 1, 2), 0, nullptr));
    const DWORD start = GetTickCount();
    EXPECT_TRUE(block.Execute(m_grid.get(), 1));
    const DWORD end = GetTickCount();
    GXGetAppData()->m_pLongOperationImp = oldImp;
    // The state is static and shared, so it goes back to its defaults and the next case does not
    // inherit levels or times from this one.
    CGXLongOperation::s_state = CGXLongOperation::SharedState();

    // Shown first once the first wait is over, then after every stretch of work.
    const DWORD firstWait = CGXLongOperation::SharedState().dwFirstWaitMs;
    ASSERT_FALSE(progress.m_times.empty());
    EXPECT_LE(progress.m_times.front(), start + firstWait + c.maxGapMs);
    DWORD last = progress.m_times.front();
    DWORD longest = 0;
    // Finds the longest distance between neighbouring reports. Reports at 1510, 1520 and 1540 give
    // 20.
    for (DWORD t : progress.m_times) {
        longest = std::max(longest, t - last);
        last = t;
    }
    // Work after the last report counts as a gap too. Without this a block that stopped reporting
    // halfway would still pass.
    longest = std::max(longest, end - last);
    EXPECT_LE(longest, c.maxGapMs);
}

INSTANTIATE_TEST_SUITE_P(Block, BlockProgress, testing::ValuesIn(kProgressCases),
                         [](const auto& info) { return std::string(info.param.name); });
