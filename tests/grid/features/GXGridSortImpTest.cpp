// Sorting rows and columns: how the key type is found, the order of equal and mixed keys, what
// a sort leaves behind (state, selection, one undo step) and how stored rows are reordered.

#include "grid/features/GXGridSortImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "grid/features/GXGridSortMoveDataImp.h"
#include "grid/features/GXSortEntry.h"
#include "platform/core/DWordArray.h"
#include "platform/core/PtrArray.h"
#include "grid/engine/GXLongOperation.h"
#include "platform/core/Clock.h"
#include "grid/engine/GXGridView.h"
#include "platform/ui/framework/CreateContext.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/FrameworkIds.h"
#include "tests/grid/features/FeaturesLibraryScope.h"
#include "tests/grid/features/SortGridFixture.h"
#include "tests/grid/features/SpanGridFixture.h"
#include "tests/grid/features/TwoGridViewsFixture.h"
#include "tests/support/GridTestEditControl.h"
#include "tests/support/PaintSpy.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/GridTestControl.h"
#include "tests/support/UnreadablePages.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using grid_features_test::CSortGridFixture;
using Texts = std::vector<std::string>;

class GridSort : public CSortGridFixture
{
};

// The key texts fill column 1 from row 1 down, and the same column is read back after an ascending
// sort.
struct KeyCase
{
    const char* name;
    Texts keys;
    Texts sorted;
    int type;    // what the automatic key turned into
};

// The sort writes the type it found back into the caller's key array, which is why sortType is
// read after SortRows.
TEST_F(GridSort, AnAutomaticKeyFindsItsTypeFromTheTexts)
{
    // With "42" behind them the zeros make a text of 600 characters worth 42. It must land between
    // 41 and 43; cut off anywhere in the zeros it would count 0 and come first.
    const std::string zeros(598, '0');
    // The last case is about the sign of OLE dates, whose day 0 is 12/30/1899 and whose fraction
    // counts forward even on negative days. 12/29/1899 is -1.0, 6:00 that day is -1.25, and 23:00
    // the day before is about -2.96. Compared as plain numbers, 6:00 would come ahead of its own
    // midnight.
    const KeyCase cases[] = {
        {"numbers", {"12", "-3", "7.5"}, {"-3", "7.5", "12"}, CGXSortInfo::numeric},
        {"a word makes text", {"12", "abc"}, {"12", "abc"}, CGXSortInfo::alphanumeric},
        {"a trailing minus makes text", {"5-", "3"}, {"3", "5-"}, CGXSortInfo::alphanumeric},
        {"a leading minus stays a number", {"-5", "3"}, {"-5", "3"}, CGXSortInfo::numeric},
        {"an empty text counts 0", {"", "2", "1"}, {"", "1", "2"}, CGXSortInfo::numeric},
        {"dates, empty first",
         {"1/2/2024", "", "12/31/2023"},
         {"", "12/31/2023", "1/2/2024"},
         CGXSortInfo::datetime},
        {"a lone comma counts 0", {"5", ",", "1"}, {",", "1", "5"}, CGXSortInfo::numeric},
        {"a long number converts whole",
         {"43", zeros + "42", "41"},
         {"41", zeros + "42", "43"},
         CGXSortInfo::numeric},
        {"text by collation", {"pear", "Apple", "fig"}, {"Apple", "fig", "pear"},
         CGXSortInfo::alphanumeric},
        // Before the base date a day's time still runs forward.
        {"dates before the base date",
         {"12/29/1899 6:00:00", "12/29/1899", "12/28/1899 23:00:00"},
         {"12/28/1899 23:00:00", "12/29/1899", "12/29/1899 6:00:00"},
         CGXSortInfo::datetime},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetColumns({c.keys});
        // A fresh array for each case, because a used one already carries the type found for the
        // case before.
        CGXSortInfoArray keys;
        keys.Add(Key(1));
        SortRows(keys);
        EXPECT_EQ(Column(1), c.sorted);
        EXPECT_EQ(keys[0].sortType, c.type);
    }
}

// An explicit date key reads ISO dates too: none of them falls back to the base date.
TEST_F(GridSort, ADateKeyOrdersIsoDates)
{
    // Both notations must convert to one scale: 1/1/2024 belongs between the last day of 2023 and
    // 2024-01-02, while an order by text would put it first.
    SetColumns({{"2024-01-02", "2023-12-31 10:00", "1/1/2024", "2023-12-31"}});
    CGXSortInfoArray keys;
    keys.Add(Key(1, CGXSortInfo::ascending, CGXSortInfo::datetime));
    SortRows(keys);
    EXPECT_EQ(Column(1), (Texts{"2023-12-31", "2023-12-31 10:00", "1/1/2024", "2024-01-02"}));
}

// Column 1 is the same in every row, so only the letters in column 2 can show whether a row moved.
// The key is descending because turning an ascending result around would give c, b, a here.
TEST_F(GridSort, AllEmptyKeysAreDatesAndKeepTheOrder)
{
    SetColumns({{"", "", ""}, {"a", "b", "c"}});
    CGXSortInfoArray keys;
    keys.Add(Key(1, CGXSortInfo::descending));
    SortRows(keys);
    EXPECT_EQ(keys[0].sortType, CGXSortInfo::datetime);
    EXPECT_EQ(Column(2), (Texts{"a", "b", "c"}));
}

// With no row or one row there is nothing to reorder, so the sort must not leave an undo step or
// record a sort column; -1 in m_anSortPair[0] means that none is recorded.
TEST_F(GridSort, FewerThanTwoRowsChangeNothing)
{
    for (const Texts& column : {Texts{}, Texts{"x"}}) {
        SetColumns({column});
        CGXSortInfoArray keys;
        keys.Add(Key(1, CGXSortInfo::descending));
        SortRows(keys);
        EXPECT_EQ(Column(1), column);
        EXPECT_EQ(UndoList().GetCount(), 0);
        EXPECT_EQ(m_grid->GetParam()->m_anSortPair[0], -1);
    }
}

// The tags are column 4 as read after the sort. Each names the row it started in, so they show
// where every row went, even among rows with equal keys.
struct OrderCase
{
    const char* name;
    std::vector<CGXSortInfo> keys;
    Texts tags;
};

// Column 1 holds words, column 2 numbers, column 3 letters of either case, column 4 the tags.
TEST_F(GridSort, EqualKeysKeepTheirOrderAndLaterKeysBreakTies)
{
    // The rows are a (y, 2, A), b (x, 1, a), c (y, 2, A) and d (x, 0, a). Rows a and c tie on
    // every key, so a must precede c in each result. For word descending, then number, the two y
    // rows come first as a, c; the x rows follow by number, d with 0 before b with 1.
    const OrderCase cases[] = {
        {"number", {Key(2)}, {"d", "b", "a", "c"}},
        {"number descending", {Key(2, CGXSortInfo::descending)}, {"a", "c", "b", "d"}},
        {"word, then number", {Key(1), Key(2)}, {"d", "b", "a", "c"}},
        {"word, then number descending",
         {Key(1), Key(2, CGXSortInfo::descending)},
         {"b", "d", "a", "c"}},
        {"word descending, then number",
         {Key(1, CGXSortInfo::descending), Key(2)},
         {"a", "c", "d", "b"}},
        {"case: lower first",
         {Key(3, CGXSortInfo::ascending, CGXSortInfo::alphanumeric, TRUE)},
         {"b", "d", "a", "c"}},
        {"no case: old order",
         {Key(3, CGXSortInfo::ascending, CGXSortInfo::alphanumeric, FALSE)},
         {"a", "b", "c", "d"}},
        {"no case descending: old order",
         {Key(3, CGXSortInfo::descending, CGXSortInfo::alphanumeric, FALSE)},
         {"a", "b", "c", "d"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is filled again for each case, since the previous sort left its rows in
        // another order and the expected ties depend on the starting one.
        SetColumns({{"y", "x", "y", "x"},
                    {"2", "1", "2", "0"},
                    {"A", "a", "A", "a"},
                    {"a", "b", "c", "d"}});
        CGXSortInfoArray keys;
        for (const CGXSortInfo& key : c.keys)
            keys.Add(key);
        SortRows(keys);
        EXPECT_EQ(Column(4), c.tags);
    }
}

// Rows a and c hold 2, b and d hold 1. Ascending gives b, d, a, c; the exact reverse would be c,
// a, d, b, but descending must give a, c, b, d, because the direction applies to the keys and not
// to the order of equal rows.
TEST_F(GridSort, EqualNumbersKeepTheirOrderBothWays)
{
    for (int order : {CGXSortInfo::ascending, CGXSortInfo::descending}) {
        SetColumns({{"a", "b", "c", "d"}, {"2", "1", "2", "1"}});
        CGXSortInfoArray keys;
        keys.Add(Key(2, order));
        SortRows(keys);
        EXPECT_EQ(Column(1), order == CGXSortInfo::ascending ? (Texts{"b", "d", "a", "c"})
                                                             : (Texts{"a", "c", "b", "d"}));
    }
}

// The sort of an entry array prepares its keys before it compares; the order it gives is
// the one IsBefore gives pair by pair, duplicates and texts equal but for case included, and
// also when a number key lacks an entry's values and its texts decide.
TEST_F(GridSort, SortKeyArrayGivesTheOrderOfIsBefore)
{
    // Thirteen words for 400 entries force many duplicates. Several differ only in case, a
    // trailing blank or a hyphen, where a prepared key could most easily disagree with a direct
    // comparison.
    const char* const words[] = {"pear", "Pear", "PEAR", "apple", "Apple", "fig", "",
                                 "fig ", "Fig",  "10",   "9",     "a-b",   "ab"};
    // The three keys cover text without case, numbers, and text with case, in both directions. A
    // tie on one of them hands the decision to the next.
    CGXSortInfoArray keys;
    keys.Add(Key(1, CGXSortInfo::ascending, CGXSortInfo::alphanumeric, FALSE));
    keys.Add(Key(2, CGXSortInfo::descending, CGXSortInfo::numeric));
    keys.Add(Key(3, CGXSortInfo::descending, CGXSortInfo::alphanumeric, TRUE));
    for (const bool allValues : {true, false}) {
        SCOPED_TRACE(allValues ? "every entry converted" : "one entry without values");
        // Seeding inside the loop gives both passes the same entries, so they differ only in the
        // values taken from entry 5.
        std::mt19937 rng(7);
        const auto word = [&] { return words[rng() % std::size(words)]; };
        // This vector owns the entries; the pointer array and the expected order only refer to
        // them, so it has to outlive both comparisons.
        std::vector<std::unique_ptr<CGXSortEntry>> entries;
        CPtrArray sorted;
        for (DWORD i = 0; i < 400; ++i) {
            auto entry = std::make_unique<CGXSortEntry>();
            // The old position is what tells entries with equal keys apart. The expected order
            // comes from std::sort, which is not stable, so it is definite only if IsBefore
            // decides every pair of different entries.
            entry->m_nOldPos = i;
            entry->m_pSortInfo = &keys;
            entry->m_asKeys.SetSize(3);
            entry->m_asKeys[0] = word();
            entry->m_asKeys[2] = word();
            // Values and texts are indexed by key: slot 1 belongs to the numeric key and has a
            // value but no text, while slots 0 and 2 have texts and an unused value of 0.
            entry->m_adValues = std::make_unique<double[]>(3);
            entry->m_adValues[1] = static_cast<double>(rng() % 4);
            sorted.Add(entry.get());
            entries.push_back(std::move(entry));
        }
        // Entry 5 loses its numbers and gets a text for the numeric key instead. The other entries
        // have no text there, so entry 5 compares the same way with each of them and the order
        // stays consistent, as std::sort requires.
        if (!allValues) {
            entries[5]->m_adValues.reset();
            entries[5]->m_asKeys[1] = "7";
        }
        std::vector<const CGXSortEntry*> expected;
        for (const auto& entry : entries)
            expected.push_back(entry.get());
        std::sort(expected.begin(), expected.end(), [&](const auto* a, const auto* b) {
            return CGXGridSortImp::IsBefore(keys, *a, *b) != FALSE;
        });
        // The array is sorted in place, so the loop below compares pointers: the very same entry
        // must stand at each place, not just one with equal keys.
        CGXGridSortImp().SortKeyArray(m_grid.get(), keys, sorted);
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(sorted[static_cast<INT_PTR>(i)], expected[i]) << "place " << i;
    }
}

TEST_F(GridSort, OneUndoStepPutsEveryCellAndRowStyleBack)
{
    SetColumns({{"3", "1", "2", "5", "4"}, {"c", "a", "b", "e", "d"}});
    CGXGridParam* param = m_grid->GetParam();
    CGXData* data = m_grid->GetParamData();
    // Undo is off while the style is set, so that the list afterwards holds nothing but the sort's
    // own step.
    param->EnableUndo(FALSE);
    CGXStyle red;
    red.SetTextColor(RGB(255, 0, 0));
    // Column 0 addresses the style of the row as a whole. Row 2 holds the key 1, so the sort must
    // carry this style to row 1.
    data->SetCellStyle(2, 0, &red, CGXStyle::mergeCopy, -1);    // the row holding 1
    param->EnableUndo(TRUE);
    // A selection of rows 2 to 3 would cover other data after the sort, so the sort is expected to
    // clear it.
    param->m_SelRects.AddTail(new CGXRange(2, 1, 3, 2));

    CGXSortInfoArray keys;
    keys.Add(Key(1));
    SortRows(keys);
    EXPECT_EQ(Column(1), (Texts{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Column(2), (Texts{"a", "b", "c", "d", "e"}));
    EXPECT_NE(data->m_apRowBaseStyles.GetStyle(1), nullptr);
    EXPECT_EQ(data->m_apRowBaseStyles.GetStyle(2), nullptr);
    // The first entry of the pair is the column the rows were sorted by, the second the row the
    // columns were sorted by; -1 marks the one not in use. A sort state of 1 stands for ascending,
    // 0 for descending.
    EXPECT_EQ(param->m_anSortPair[0], 1);
    EXPECT_EQ(param->m_anSortPair[1], -1);
    EXPECT_EQ(param->m_nSortState, 1);
    EXPECT_TRUE(param->m_SelRects.IsEmpty());
    ASSERT_EQ(UndoList().GetCount(), 1);

    ASSERT_TRUE(m_grid->Undo());
    EXPECT_EQ(Column(1), (Texts{"3", "1", "2", "5", "4"}));
    EXPECT_EQ(Column(2), (Texts{"c", "a", "b", "e", "d"}));
    EXPECT_EQ(data->m_apRowBaseStyles.GetStyle(1), nullptr);
    ASSERT_NE(data->m_apRowBaseStyles.GetStyle(2), nullptr);
    EXPECT_EQ(data->m_apRowBaseStyles.GetStyle(2)->GetTextColor(), RGB(255, 0, 0));

    // Redo must bring back the row style along with the cells, as undo did.
    ASSERT_TRUE(m_grid->Redo());
    EXPECT_EQ(Column(1), (Texts{"1", "2", "3", "4", "5"}));
    EXPECT_NE(data->m_apRowBaseStyles.GetStyle(1), nullptr);
}

TEST_F(GridSort, DescendingSortRecordsItsState)
{
    SetColumns({{"a", "b"}, {"1", "2"}});
    CGXSortInfoArray keys;
    keys.Add(Key(2, CGXSortInfo::descending));
    SortRows(keys);
    EXPECT_EQ(Column(1), (Texts{"b", "a"}));
    EXPECT_EQ(m_grid->GetParam()->m_anSortPair[0], 2);
    EXPECT_EQ(m_grid->GetParam()->m_nSortState, 0);
}

// SetColumns takes the table column by column, so row 1 reads 3, 1, 2 and row 2 reads c, a, b. For
// SortCols the key's index names a row, and the sort is recorded in the second entry of the sort
// pair.
TEST_F(GridSort, ColumnsSortByAKeyRow)
{
    SetColumns({{"3", "c"}, {"1", "a"}, {"2", "b"}});
    CGXSortInfoArray keys;
    keys.Add(Key(1));
    m_grid->SortCols(CGXRange().SetWholeTable(), keys);
    EXPECT_EQ(Value(2, 1), "a");
    EXPECT_EQ(Value(2, 2), "b");
    EXPECT_EQ(Value(2, 3), "c");
    EXPECT_EQ(m_grid->GetParam()->m_anSortPair[0], -1);
    EXPECT_EQ(m_grid->GetParam()->m_anSortPair[1], 1);
    ASSERT_TRUE(m_grid->Undo());
    EXPECT_EQ(Value(2, 1), "c");
    EXPECT_EQ(Value(2, 3), "b");
}

// The 9 in row 1 and the 0 in row 5 would both move if the sort reached beyond rows 2 to 4.
TEST_F(GridSort, ARangeSortsOnlyItsRows)
{
    SetColumns({{"9", "5", "4", "3", "0"}});
    CGXSortInfoArray keys;
    keys.Add(Key(1));
    m_grid->SortRows(CGXRange().SetWholeRows(2, 4), keys);
    EXPECT_EQ(Column(1), (Texts{"9", "3", "4", "5", "0"}));
}

// The rows are moved by a feature that hangs on the application data, so it is taken out for one
// call. The order itself is valid, which leaves the missing feature as the only reason to refuse;
// the selection must survive, since no row moved.
TEST_F(GridSort, WithoutTheReorderFeatureNothingMoves)
{
    SetColumns({{"2", "1"}});
    CGXAppData* appData = m_grid->m_pAppData;
    CGXAbstractGridSortMoveDataImp* reorder = appData->m_pSortMoveDataImp;
    appData->m_pSortMoveDataImp = nullptr;
    m_grid->GetParam()->m_SelRects.AddTail(new CGXRange(1, 1));
    CDWordArray order;
    order.Add(1);
    order.Add(0);
    EXPECT_FALSE(m_grid->MoveDataRows(CGXRange().SetWholeRows(1, 2), order));
    // Put back before the checks, because the application data is used beyond this call.
    appData->m_pSortMoveDataImp = reorder;
    EXPECT_EQ(Column(1), (Texts{"2", "1"}));
    EXPECT_EQ(UndoList().GetCount(), 0);
    EXPECT_EQ(m_grid->GetParam()->m_SelRects.GetCount(), 1);
}

// An order must name each line of the range exactly once, counted from 0. {0, 0, 1} would double
// row 1 and lose row 3; {0, 1, 3} points past the last of three rows. Either is refused before any
// cell moves.
TEST_F(GridSort, AnOrderThatIsNoPermutationIsRefused)
{
    SetColumns({{"a", "b", "c"}});
    for (const std::vector<DWORD>& bad : {std::vector<DWORD>{0, 0, 1},
                                          std::vector<DWORD>{0, 1, 3}}) {
        CDWordArray order;
        for (DWORD i : bad)
            order.Add(i);
        EXPECT_FALSE(m_grid->MoveDataRows(CGXRange().SetWholeRows(1, 3), order));
        EXPECT_EQ(Column(1), (Texts{"a", "b", "c"}));
        EXPECT_EQ(UndoList().GetCount(), 0);
    }
}

TEST_F(GridSort, AnOrderRecordsItsUndoOnlyForAUserAction)
{
    struct Case
    {
        const char* name;
        BOOL undoEnabled;
        int ctCmd;
        int entries;
    };
    // Only the first case may record a step. With command type 1 the move is itself part of a
    // rollback, and a step recorded for it would undo the undoing.
    const Case cases[] = {
        {"user action", TRUE, 0, 1},
        {"rollback", TRUE, 1, 0},
        {"undo off", FALSE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetColumns({{"a", "b", "c"}});
        m_grid->GetParam()->EnableUndo(c.undoEnabled);
        CDWordArray order;
        // Entry i says which old line moves to place i, counted from the range's first line. {2,
        // 0, 1} therefore turns a, b, c into c, a, b; read the other way round it would give b, c,
        // a.
        for (DWORD i : {2u, 0u, 1u})
            order.Add(i);
        EXPECT_TRUE(
            m_grid->MoveDataRows(CGXRange().SetWholeRows(1, 3), order, kGXInvalidate, c.ctCmd));
        // Undo is on again before the check, because the first case needs it to take its step
        // back.
        m_grid->GetParam()->EnableUndo(TRUE);
        EXPECT_EQ(Column(1), (Texts{"c", "a", "b"}));
        ASSERT_EQ(UndoList().GetCount(), c.entries);
        if (c.entries > 0) {
            ASSERT_TRUE(m_grid->Undo());
            EXPECT_EQ(Column(1), (Texts{"a", "b", "c"}));
        }
        // The undo above may have left a redo entry, so both lists are emptied and the next case
        // counts from zero.
        m_grid->GetParam()->EmptyUndoList();
        m_grid->GetParam()->EmptyRedoList();
    }
}

struct ClickCase
{
    const char* name;
    ROWCOL col;
    Texts tags;
};

// The clicks build on one another, and the table is not filled again between them. Column 2 gives
// c, a, b for 1, 2, 3 and then the reverse. Column 3 starts ascending again, x, y, z, which is b,
// a, c; had it kept alternating from column 2's last direction, the result would differ.
TEST_F(GridSort, HeaderDoubleClicksAlternateTheDirection)
{
    SetColumns({{"a", "b", "c"}, {"2", "3", "1"}, {"y", "x", "z"}});
    CGXGridParam* param = m_grid->GetParam();
    EXPECT_FALSE(m_grid->OnCellLDblClick(0, 2, 0, CPoint(0, 0)));
    EXPECT_EQ(Column(1), (Texts{"a", "b", "c"}));

    // Entry 1 allows column headers to sort rows, entry 0 row headers to sort columns. The double
    // click before this line was refused because the entry was not yet set.
    param->m_anSortState[1] = TRUE;
    const ClickCase clicks[] = {
        {"column 2", 2, {"c", "a", "b"}},
        {"column 2 again", 2, {"b", "a", "c"}},
        {"column 3", 3, {"b", "a", "c"}},
        {"column 3 again", 3, {"c", "a", "b"}},
    };
    for (const ClickCase& c : clicks) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(m_grid->OnCellLDblClick(0, c.col, 0, CPoint(0, 0)));
        EXPECT_EQ(Column(1), c.tags);
    }
    // A row header sorts columns only where that is allowed.
    EXPECT_FALSE(m_grid->OnCellLDblClick(1, 0, 0, CPoint(0, 0)));
    // Cell (1, 1) is no header, so a double click there is not taken for a sort.
    EXPECT_FALSE(m_grid->OnCellLDblClick(1, 1, 0, CPoint(0, 0)));
}

// The grid's own mouse handling brings a header's double click to the sort.
TEST_F(GridSort, AMouseDoubleClickOnAColumnHeaderSorts)
{
    SetColumns({{"a", "b", "c"}, {"2", "3", "1"}});
    // The grid needs a size before the header cell has a rectangle to aim at. Sorting rows leaves
    // the columns in place, so the same point serves for both clicks.
    m_grid->MoveWindow(0, 0, 600, 400, FALSE);
    m_grid->GetParam()->m_anSortState[1] = TRUE;
    const CPoint header = m_grid->CalcRectFromRange(0, 2, 0, 2).CenterPoint();
    for (const Texts& expected : {Texts{"c", "a", "b"}, Texts{"b", "a", "c"}}) {
        m_grid->OnGridLButtonDblClk(0, header);
        EXPECT_EQ(Column(1), expected);
    }
}

// Row 2 holds 2, 1 and is the key. Ascending puts the column with "a" first, and the second double
// click on the same header turns the order around.
TEST_F(GridSort, RowHeaderDoubleClicksSortColumns)
{
    SetColumns({{"b", "2"}, {"a", "1"}});
    m_grid->GetParam()->m_anSortState[0] = TRUE;
    EXPECT_TRUE(m_grid->OnCellLDblClick(2, 0, 0, CPoint(0, 0)));
    EXPECT_EQ(Value(1, 1), "a");
    EXPECT_EQ(m_grid->GetParam()->m_anSortPair[1], 2);
    EXPECT_TRUE(m_grid->OnCellLDblClick(2, 0, 0, CPoint(0, 0)));
    EXPECT_EQ(Value(1, 1), "b");
}

// A cell control that sorts number words by their numbers and records what it was asked.
class CWordKeyControl : public CGridTestControl
{
public:
    using CGridTestControl::CGridTestControl;
    void GetSortKey(ROWCOL, ROWCOL, int nType, const CGXStyle& style, CString& sKey) override
    {
        // The type is the one the sort asks with, so a test can tell whether the key was read
        // before or after its type was found.
        m_types.push_back(nType);
        const std::string value = style.GetValue().GetString();
        // Any other text is its own key. Only the key changes, so the cells keep their words.
        sKey = value == "one" ? "1" : value == "two" ? "2" : value == "ten" ? "10" : value.c_str();
        // The hook runs after the key is handed over, which lets a test act between one key and
        // the next.
        if (m_onRead)
            m_onRead();
    }
    std::vector<int> m_types;
    std::function<void()> m_onRead;
};

class GridSortKeys : public CSortGridFixture
{
protected:
    // The same number registers the control and goes into the column's style; that is how the sort
    // gets from a cell to this control.
    static constexpr WORD kWordControl = 61000;

    void SetUp() override
    {
        // The base class makes the grid, which the control and its registration need.
        CSortGridFixture::SetUp();
        m_control = new CWordKeyControl(m_grid.get());
        m_grid->RegisterControl(kWordControl, m_control);
        SetColumns({{"ten", "two", "one"}, {"a", "b", "c"}});
        CGXStyle style;
        style.SetControl(kWordControl);
        m_grid->GetParam()->EnableUndo(FALSE);
        m_grid->SetStyleRange(CGXRange().SetWholeCols(1, 1), &style, CGXStyle::mergeOverride);
        m_grid->GetParam()->EnableUndo(TRUE);
    }
    void TearDown() override
    {
        CSortGridFixture::TearDown();
        // The long-operation state is static. Without this reset a cancel key or a switched-off
        // question set by one test would still be in force in the next.
        CGXLongOperation::s_state = CGXLongOperation::SharedState();
    }
    // The sort left everything as it was.
    void ExpectUntouched()
    {
        EXPECT_EQ(Column(2), (Texts{"a", "b", "c"}));
        EXPECT_EQ(UndoList().GetCount(), 0);
        EXPECT_EQ(m_grid->GetParam()->m_anSortPair[0], -1);
    }

    // The scope takes the clock's address, so the clock is declared first and destroyed last.
    CVirtualClock m_clock{1000000};
    CClockScope m_clockScope{&m_clock};
    CScriptedUiServices m_ui;
    CWordKeyControl* m_control = nullptr;
};

// The keys are 10, 2 and 1, which sort as numbers into one, two, ten; the words themselves would
// give one, ten, two. The control is asked once per row, each time with the automatic type.
TEST_F(GridSortKeys, TheCellControlGivesTheKeyText)
{
    CGXSortInfoArray keys;
    keys.Add(Key(1));
    SortRows(keys);
    EXPECT_EQ(Column(1), (Texts{"one", "two", "ten"}));
    EXPECT_EQ(keys[0].sortType, CGXSortInfo::numeric);
    EXPECT_EQ(m_control->m_types, (std::vector<int>(3, CGXSortInfo::autodetect)));
}

TEST_F(GridSortKeys, ACancelWhileReadingTheKeysSortsNothing)
{
    CGXSortInfoArray keys;
    keys.Add(Key(1));
    // With the question switched off, the cancel takes effect without a message box, hence the
    // check that none was shown.
    CGXLongOperation::s_state.bConfirmCancel = FALSE;
    m_control->m_onRead = [this] {
        CGXLongOperation::s_state.bCancelKey = TRUE;    // Esc, seen at the next due check
        // Checks for a cancel come due by time, so the clock has to move or the key would go
        // unnoticed. The single recorded read shows that the sort stopped after the first row.
        m_clock.Advance(1000);
    };
    SortRows(keys);
    EXPECT_EQ(m_control->m_types.size(), 1u);
    ExpectUntouched();
    EXPECT_TRUE(m_ui.Shown().empty());
}

// A range of 2^31 - 1 lines cannot be held: the sort says so and changes nothing.
TEST_F(GridSortKeys, TooManyLinesShowTheMemoryMessage)
{
    CGXData* data = m_grid->GetParamData();
    const ROWCOL rows = data->m_nRows;
    // Only the row count is changed; no cells are stored for those rows. The real count returns
    // before the checks read the table again.
    data->m_nRows = 0x7FFFFFFFu;
    CGXSortInfoArray keys;
    keys.Add(Key(1));
    // The answer is queued before the sort, since the message box asks for it while SortRows is
    // still running.
    m_ui.Answer(IDOK);
    SortRows(keys);
    data->m_nRows = rows;
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].nType & MB_TYPEMASK, static_cast<UINT>(MB_OK));
    // The sort gives up before it reads the first key.
    EXPECT_TRUE(m_control->m_types.empty());
    ExpectUntouched();
}

// The reorder of a data object's stored rows, apart from any grid.
class SortMoveData : public testing::Test
{
protected:
    void SetUp() override
    {
        InitGridLibrary();
        ASSERT_NE(GXGetAppData()->m_pSortMoveDataImp, nullptr);
    }
    void TearDown() override { TerminateGridLibrary(); }

    void SetRowStyle(ROWCOL row, COLORREF color)
    {
        CGXStyle style;
        style.SetTextColor(color);
        m_data.SetCellStyle(row, 0, &style, CGXStyle::mergeCopy, -1);
    }
    COLORREF RowColor(ROWCOL row)
    {
        // A row without a stored style gives 0, so the tests use colors other than 0 to keep the
        // two apart.
        const CGXStyle* style = m_data.m_apRowBaseStyles.GetStyle(row);
        return style != nullptr ? style->GetTextColor() : 0;
    }
    // The returned reference is to the one shared array, so it holds only until the next call.
    const CDWordArray& Order(std::initializer_list<DWORD> entries)
    {
        m_order.RemoveAll();
        for (DWORD i : entries)
            m_order.Add(i);
        return m_order;
    }

    CGXData m_data;
    CDWordArray m_order;
};

TEST_F(SortMoveData, RowsBeforeTheRangeKeepTheirStyles)
{
    m_data.SetRowCount(8);
    SetRowStyle(1, 11);
    SetRowStyle(2, 12);
    ASSERT_TRUE(m_data.ApplyRowOrder(CGXRange().SetWholeRows(3, 7), Order({4, 3, 2, 1, 0})));
    EXPECT_EQ(RowColor(1), 11u);
    EXPECT_EQ(RowColor(2), 12u);
    // The array grew for the range and is cut back to the range's first row.
    EXPECT_EQ(m_data.m_apRowBaseStyles.GetSize(), 4);
}

// Entry 0 of the order is 4, so row 3 takes the style of row 3 + 4 = 7. Row 7 takes that of row 3,
// which had none, and with no style left behind row 3 the array shrinks from 8 to 4.
TEST_F(SortMoveData, AReversalMovesTheLastStyleUpAndTrimsTheArray)
{
    m_data.SetRowCount(8);
    SetRowStyle(1, 11);
    SetRowStyle(7, 17);
    ASSERT_EQ(m_data.m_apRowBaseStyles.GetSize(), 8);
    ASSERT_TRUE(m_data.ApplyRowOrder(CGXRange().SetWholeRows(3, 7), Order({4, 3, 2, 1, 0})));
    EXPECT_EQ(RowColor(3), 17u);
    EXPECT_EQ(RowColor(7), 0u);
    EXPECT_EQ(RowColor(1), 11u);
    EXPECT_EQ(m_data.m_apRowBaseStyles.GetSize(), 4);
}

// Each cell holds its row and column digit, so a value tells where it came from. {2, 0, 1} fills
// column 1 from column 3 and column 2 from column 1: row 2 then starts with 23, 21.
TEST_F(SortMoveData, ColumnsMoveTheirStylesAndTheCellsOfEveryRow)
{
    m_data.SetRowCount(3);
    m_data.SetColCount(3);
    for (ROWCOL r = 1; r <= 3; ++r)
        for (ROWCOL c = 1; c <= 3; ++c)
            m_data.SetCellValue(r, c, (std::to_string(r) + std::to_string(c)).c_str());
    CGXStyle colStyle;
    colStyle.SetTextColor(13);
    // Row 0 addresses the style of the column as a whole, as column 0 does for rows.
    m_data.SetCellStyle(0, 3, &colStyle, CGXStyle::mergeCopy, -1);
    ASSERT_TRUE(m_data.ApplyColOrder(CGXRange().SetWholeCols(1, 3), Order({2, 0, 1})));
    for (ROWCOL r = 1; r <= 3; ++r) {
        EXPECT_EQ(std::string(m_data.GetCellValue(r, 1).GetString()), std::to_string(r) + "3");
        EXPECT_EQ(std::string(m_data.GetCellValue(r, 2).GetString()), std::to_string(r) + "1");
    }
    ASSERT_NE(m_data.m_apColBaseStyles.GetStyle(1), nullptr);
    EXPECT_EQ(m_data.m_apColBaseStyles.GetStyle(1)->GetTextColor(), 13u);
    EXPECT_EQ(m_data.m_apColBaseStyles.GetStyle(3), nullptr);
}

// Moving columns reorders the cells of the stored rows only: in a child process every page of
// the rows' block but those of the two stored rows is unreadable meanwhile. A loop over every
// row index read all 7,800 pages of rows millions apart.
TEST(SortMoveDataDeathTest, ColumnOrderVisitsOnlyTheStoredRows)
{
    // In this style the child starts the program afresh and runs only this test, so it does not
    // inherit the parent's memory or threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Four million pointers of 8 bytes are 32,000,000 bytes, about 7,800 pages of 4 KB.
    constexpr ROWCOL kFar = 4'000'000;
    const auto run = [] {
        InitGridLibrary();
        CGXData data;
        data.SetColCount(2);
        data.SetCellValue(3, 1, "near");
        data.SetCellValue(kFar, 1, "far");
        const CGXStylePtrArrayPtrArray& rows = data.m_apapCellStyle;
        // The pages are locked only after both cells are stored: storing them may still move the
        // block, and the guard takes its address now.
        const CUnreadablePages guard(rows.GetData(),
                                     static_cast<std::size_t>(rows.GetSize()) * sizeof(void*),
                                     CUnreadablePages::StretchesOf({3, kFar}));
        // With fewer pages locked the run would prove little, so it ends with a code of its own.
        // Code 3 means that the columns were not swapped properly.
        if (guard.Pages() < 7000)
            std::_Exit(2);
        CDWordArray order;
        order.Add(1);
        order.Add(0);
        const BOOL applied = data.ApplyColOrder(CGXRange().SetWholeCols(1, 2), order);
        const bool moved = applied && data.GetCellValue(3, 2) == "near" &&
                           data.GetCellValue(kFar, 2) == "far" &&
                           data.GetCellValue(kFar, 1).IsEmpty();
        // The child leaves at once, without running destructors, while the pages are still locked.
        // The values above were also read under the guard, which is possible because the pages of
        // both rows stay readable.
        std::_Exit(moved ? 0 : 3);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

// {0, 0, 2} would lose row 2 and {1, 1} would lose column 1. Both functions answer FALSE, and the
// style set beforehand is still in its place.
TEST_F(SortMoveData, AnOrderNamingALineTwiceMovesNothing)
{
    m_data.SetRowCount(3);
    SetRowStyle(1, 11);
    EXPECT_FALSE(m_data.ApplyRowOrder(CGXRange().SetWholeRows(1, 3), Order({0, 0, 2})));
    EXPECT_FALSE(m_data.ApplyColOrder(CGXRange().SetWholeCols(1, 2), Order({1, 1})));
    EXPECT_EQ(RowColor(1), 11u);
}

CGXSortInfo AutomaticKey(ROWCOL col, int order = CGXSortInfo::ascending)
{
    CGXSortInfo key;
    key.nRC = col;
    key.sortOrder = order;
    key.sortType = CGXSortInfo::autodetect;
    return key;
}

// Two views of one document sharing a parameter object, side by side in a shown window.
class GridSortViews : public grid_features_test::CTwoGridViewsFixture<CGXGridView>
{
protected:
    GridSortViews() : CTwoGridViewsFixture("SortViewsTest") {}
    void SetUp() override
    {
        // A fatal failure inside MakeViews ends only that function; the macro stops SetUp as well,
        // before the views are used.
        ASSERT_NO_FATAL_FAILURE(MakeViews());
        m_a->OnInitialUpdate();
        // The second view takes over the first one's parameter object before its own initial
        // update. From then on both show the same rows and share one undo list.
        m_b->SetParam(m_a->GetParam(), FALSE);
        m_b->OnInitialUpdate();
        ASSERT_NE(m_a->m_pSortImp, nullptr);
        m_a->GetParam()->EnableUndo(FALSE);
        ASSERT_TRUE(m_a->SetRowCount(3));
        ASSERT_TRUE(m_a->SetColCount(1));
        for (const auto& [row, text] : {std::pair<ROWCOL, const char*>{1, "c"}, {2, "a"}, {3, "b"}})
            m_a->SetValueRowCol(row, 1, text);
        m_a->GetParam()->EnableUndo(TRUE);
        // Repaints left over from filling the grid are handled here, before a test starts to watch
        // the views.
        AfxPumpPendingMessages();
    }
};

// A sort in one view reaches the other through the hint: the other view repaints whole, and
// its edit of the current cell, made on the text that stood there, is dropped and its control
// starts again on the sorted cell. Only the sorting view records the undo step.
TEST_F(GridSortViews, TheOtherViewFollowsASort)
{
    // The second round runs with hints off. The stored data is shared, so the other view still
    // reads the sorted value, but nothing reaches its control.
    for (const BOOL hints : {TRUE, FALSE}) {
        SCOPED_TRACE(hints);
        m_a->EnableHints(hints);
        m_b->EnableHints(hints);
        CGridTestEditControl* edit = CGridTestEditControl::RegisterOn(*m_b);
        ASSERT_TRUE(m_b->SetCurrentCell(1, 1));
        // The control is made to look like one in the middle of an edit. If the sort stored
        // "typed" instead of dropping it, the text would land in whichever row had moved to the
        // current cell.
        edit->m_bActive = TRUE;
        edit->m_bModified = TRUE;
        edit->m_sText = "typed";
        AfxPumpPendingMessages();
        // Calls made while the cell was activated are forgotten, so the counts below belong to the
        // sort alone.
        edit->Clear();
        CPaintSpyHook spy(m_b->GetSafeHwnd());
        const INT_PTR undo = m_a->GetParam()->m_UndoList.GetCount();

        CGXSortInfoArray keys;
        keys.SetSize(1);
        // The first round leaves the rows as a, b, c. The second sorts the other way, so that rows
        // really move again and cell (1, 1) ends up with "c".
        keys[0] = AutomaticKey(1, hints ? CGXSortInfo::ascending
                                                 : CGXSortInfo::descending);
        m_a->SortRows(CGXRange().SetWholeTable(), keys);
        AfxPumpPendingMessages();

        EXPECT_STREQ(m_b->GetStoredCellValue(1, 1).GetString(), hints ? "a" : "c");
        EXPECT_EQ(m_a->GetParam()->m_UndoList.GetCount(), undo + 1);
        EXPECT_TRUE(edit->m_stored.empty());
        if (hints) {
            EXPECT_EQ(edit->Count("OnCancelEditing"), 1);
            EXPECT_GE(edit->Count("Init 1,1"), 1);
            // The whole view, not just its current cell.
            ASSERT_FALSE(spy.Paints().empty());
            // The current cell is in row 1, so a repaint of that cell alone would not reach down
            // to the bottom of row 3.
            const RECT painted = BoundsOf(spy.Paints().back());
            const CRect row3 = m_b->CalcCellRectNoSpan(3, 1);
            EXPECT_LE(painted.top, row3.top);
            EXPECT_GE(painted.bottom, row3.bottom);
        } else {
            EXPECT_EQ(edit->Count("OnCancelEditing"), 0);
            EXPECT_EQ(edit->Count("Init"), 0);
        }
        // The pretended edit ends here, so that it does not carry over into the next round or the
        // teardown.
        edit->m_bActive = FALSE;
        edit->m_bModified = FALSE;
    }
}

class GridSortSpans : public span_test::CSpanGridFixture<>
{
protected:
    // The keys convert through the program's en-US number formats.
    CLocaleInformation m_locale;
    // Declared after the locale it points to, so that it is gone before the locale is.
    CLocaleInfoScope m_scope{&m_locale};

    // Cells are worked out as they are drawn: one paint of the whole grid.
    void Paint()
    {
        CRecordingDC dc(400, 300);
        m_grid->OnGridDraw(&dc);
    }
    // Gives the span as cell names, such as "B1:D1", or "none" when the cell belongs to no span of
    // the kind asked for. Asking from any cell of a span gives the whole of it, as E2 and E3 show
    // below.
    std::string Span(bool floated, ROWCOL row, ROWCOL col)
    {
        CGXRange range;
        const CGXRange* found = floated ? m_grid->GetFloatedCellRange(row, col, range)
                                        : m_grid->GetMergedCellRange(row, col, range, -1);
        if (found == nullptr)
            return "none";
        return Name(range.top, range.left) + ':' + Name(range.bottom, range.right);
    }
    void Cell(ROWCOL row, ROWCOL col, const char* value, WORD merge = 0, BOOL floats = FALSE)
    {
        CGXStyle style;
        style.SetValue(value);
        if (merge != 0)
            style.SetMergeCell(merge);
        if (floats)
            style.SetFloatCell(TRUE);
        ASSERT_TRUE(m_grid->SetStyleRange(CGXRange(row, col), &style, CGXStyle::mergeOverride));
    }
};

// Floating and merged cells are worked out again for the sorted rows: a span moves with its
// row, and rows brought together by the sort merge.
TEST_F(GridSortSpans, SpansAreWorkedOutAgainAfterASort)
{
    m_grid->SetRowCount(3);
    // The delayed modes: spans are worked out only where they were marked for it.
    m_grid->SetFloatCellsMode(1, FALSE);
    // The sort turns the old rows 1, 2, 3 into 2, 3, 1. Column E then reads n, m, m, so E2 and E3
    // merge, and the long text moves with its row from B1 to B3.
    m_grid->SetMergeCellsMode(1, FALSE);
    // Keys 3, 1, 2 in A; row 1's 12 characters in B float over C and D; column E holds
    // "m", "n", "m", merging nothing until the sort puts the two "m" side by side.
    Cell(1, 1, "3");
    Cell(2, 1, "1");
    Cell(3, 1, "2");
    Cell(1, 2, "xxxxxxxxxxxx", 0, TRUE);
    Cell(1, 5, "m", 2);
    Cell(2, 5, "n", 2);
    Cell(3, 5, "m", 2);
    Paint();
    // The spans before the sort are asserted too: without them, the results below could not show
    // that anything was worked out again.
    ASSERT_EQ(Span(true, 1, 2), "B1:D1");
    ASSERT_EQ(Span(false, 1, 5), "none");

    CGXSortInfoArray keys;
    keys.SetSize(1);
    keys[0] = AutomaticKey(1);
    m_grid->SortRows(CGXRange().SetWholeTable(), keys);
    // In the delayed modes the sort can only mark cells, and the spans are found while drawing, so
    // this paint has to come before the checks.
    Paint();

    EXPECT_EQ(Span(true, 1, 2), "none");
    EXPECT_EQ(Span(true, 3, 2), "B3:D3");
    EXPECT_EQ(Span(false, 2, 5), "E2:E3");
    EXPECT_EQ(Span(false, 3, 5), "E2:E3");
    EXPECT_EQ(Span(false, 1, 5), "none");
}

} // namespace
