/*
 * Copies, moves, inserts, removes, sorts and clears cells, then checks that values, formula texts
 * and names followed. A typical test fills a few cells, runs one structural operation and reads
 * the formula text at once, because references are rewritten by the operation itself. RecalcSheet
 * comes before a check on a computed value. ExpectConsistent then recounts the sheet from its cell
 * lists and compares that with the stored counts and used range. The last test strings random
 * operations together under the same check.
 */
#include "tests/grid/formula/EngineFixture.h"

#include "grid/formula/GXEngineMoves.h"
#include "grid/formula/GXEngineNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using formula_test::EngineTest;

class EngineMovesTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // With method 1 RecalcSheet computes the formulas itself, so ValueOf can read results
        // right after it. With method 0 they would wait for their first read.
        Sheet()->nRecalcMethod = 1;
    }

    // Every entered cell findable, counts and the used range as the cells say.
    void ExpectConsistent()
    {
        GX_ENGINE_SHEET* sheet = Sheet();
        int entered = 0;
        int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
        for (GX_CELL_LIST& list : sheet->lists) {
            int occupied = 0;
            GX_LIST_ITERATOR it;
            BeginListIteration(&list, it);
            while (GX_ENGINE_CELL* c = NextListCell(it)) {
                ++occupied;
                // A list can also hold cells that are not entered in the table, such as copies
                // kept for undo. They count towards the list's own total but have no position to
                // be found at, so the remaining checks skip them.
                if ((c->dwFlags & GX_CELL_ENTERED) == 0)
                    continue;
                // The lookup must return this very cell. Another one at the same position would
                // mean a duplicate.
                ASSERT_EQ(FindEngineCell(m_hSheet, c->nRow, c->nCol), c);
                // The first entered cell sets the starting bounds, and the later ones widen them.
                if (entered++ == 0) {
                    r1 = r2 = c->nRow;
                    c1 = c2 = c->nCol;
                }
                r1 = std::min(r1, c->nRow);
                r2 = std::max(r2, c->nRow);
                c1 = std::min(c1, c->nCol);
                c2 = std::max(c2, c->nCol);
            }
            ASSERT_EQ(occupied, list.nCount);
        }
        int rowTotal = 0;
        for (int i = 0; i < sheet->nRowCounts; ++i) rowTotal += sheet->pRowCounts[i];
        // The per-row counts have to add up to the cells found, or a shrinking used range would
        // stop at the wrong row.
        ASSERT_EQ(rowTotal, entered);
        ASSERT_EQ(sheet->bUsedRangeValid != FALSE, entered > 0);
        if (entered > 0) {
            ASSERT_TRUE(RangesEqual(sheet->usedRange, MakeEngineRange(r1, c1, r2, c2)));
        }
    }
};

TEST_F(EngineMovesTest, CopyShiftsRelativeReferences)
{
    SetNumber("A1", 1);
    SetNumber("A2", 5);
    SetNumber("B1", 10);
    ASSERT_TRUE(SetFormula("C1", "=A1+$B$1"));
    ASSERT_TRUE(CopyEngineCells(m_hSheet, Ref("C1"), 2, 2));
    EXPECT_EQ(FormulaText("C2"), "=A2+$B$1");
    EXPECT_EQ(FormulaText("C1"), "=A1+$B$1");
    RecalcSheet(m_hSheet);
    EXPECT_EQ(ValueOf("C2"), "15");
    ASSERT_TRUE(SetFormula("B2", "=A1"));
    ASSERT_TRUE(CopyEngineCells(m_hSheet, Ref("B2"), 1, 1));
    EXPECT_EQ(FormulaText("B1"), "=??");
    RecalcSheet(m_hSheet);
    EXPECT_EQ(ValueOf("B1"), "error 89");
    ExpectConsistent();
}

// A1 lands on the last row and A2 would land one below it. The copy still succeeds and drops the
// second cell, which leaves the two sources and one copy in the list.
TEST_F(EngineMovesTest, CopyDropsCellsBeyondTheLastRow)
{
    SetNumber("A1", 1);
    SetNumber("A2", 2);
    ASSERT_TRUE(CopyEngineCells(m_hSheet, Ref("A1:A2"), 8388607, 0));
    EXPECT_EQ(ValueOf("A8388607"), "1");
    EXPECT_EQ(Sheet()->lists[0].nCount, 3);
    ExpectConsistent();
}

// Unlike a copy, a move changes the formulas that read the cell, here from A1 to C3, and names
// that stand for it. The reader is also marked dirty, so the next recalculation computes it again.
TEST_F(EngineMovesTest, MovingACellTakesItsReadersAlong)
{
    SetNumber("A1", 3);
    ASSERT_TRUE(SetFormula("D1", "=A1*2"));
    ASSERT_TRUE(DefineRangeName(m_hSheet, "n", Ref("A1")));
    RecalcSheet(m_hSheet);
    ASSERT_TRUE(MoveEngineCells(m_hSheet, Ref("A1"), 3, 2));
    EXPECT_EQ(FormulaText("D1"), "=C3*2");
    EXPECT_NE(Cell("D1")->dwFlags & GX_CELL_DIRTY, 0u);
    EXPECT_EQ(ValueOf("A1"), "none");
    EXPECT_EQ(ValueOf("C3"), "3");
    GX_ENGINE_RANGE named;
    ASSERT_NE(FindRangeNameEntry(m_hSheet, "n", &named), nullptr);
    EXPECT_STREQ(FormatCellReference(named), "C3");
    RecalcSheet(m_hSheet);
    EXPECT_EQ(ValueOf("D1"), "6");
    ExpectConsistent();
}

// An insertion at row 5 pushes row 7 to 9 and stretches A3..A10 to A3..A12, because its end lies
// below the new rows. A removal of rows 5 and 6 pulls 7 up to 5 and shortens the range to A3..A8.
// Row 4 lies above both and stays.
TEST_F(EngineMovesTest, InsertAndRemoveRows)
{
    struct Case { const char* formula; const char* afterInsert; const char* afterRemove; };
    // Insert 2 rows at row 5, then remove rows 5 and 6 of the original sheet.
    const Case cases[] = {
        {"=A7", "=A9", "=A5"}, {"=A3..A10", "=A3..A12", "=A3..A8"}, {"=A4", "=A4", "=A4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        ResetEngineSheetCells(m_hSheet);
        ASSERT_TRUE(SetFormula("Z1", c.formula));
        ASSERT_TRUE(InsertEngineRows(m_hSheet, 5, 2));
        EXPECT_EQ(FormulaText("Z1"), c.afterInsert);
        // The removal is tried on the original formula, not on the one the insertion has changed.
        ResetEngineSheetCells(m_hSheet);
        ASSERT_TRUE(SetFormula("Z1", c.formula));
        ASSERT_TRUE(RemoveEngineRows(m_hSheet, 5, 2));
        EXPECT_EQ(FormulaText("Z1"), c.afterRemove);
        ExpectConsistent();
    }
    ResetEngineSheetCells(m_hSheet);
    ASSERT_TRUE(SetFormula("Z1", "=A10+A5"));
    SetNumber("A7", 7);
    RecalcSheet(m_hSheet);
    ASSERT_TRUE(RemoveEngineRows(m_hSheet, 5, 2));
    // A10 moves up to A8, but A5 was itself removed, so its text stays and now reads the 7 that
    // came up from A7. That is why the formula has to be dirty.
    EXPECT_EQ(FormulaText("Z1"), "=A8+A5");
    EXPECT_NE(Cell("Z1")->dwFlags & GX_CELL_DIRTY, 0u);
    EXPECT_EQ(ValueOf("A5"), "7");
    EXPECT_FALSE(Sheet()->bUndoRecording);
    ExpectConsistent();
}

// Column index 2 is C. D1 shifts to E1, and B1..E1 grows to F1 because C lies inside it. Nothing
// refers to the new column, so removing it restores the formula exactly.
TEST_F(EngineMovesTest, InsertAndRemoveColumns)
{
    ASSERT_TRUE(SetFormula("A1", "=D1+B1..E1"));
    ASSERT_TRUE(InsertEngineCols(m_hSheet, 2, 1));          // before column C
    EXPECT_EQ(FormulaText("A1"), "=E1+B1..F1");
    ASSERT_TRUE(RemoveEngineCols(m_hSheet, 2, 1));
    EXPECT_EQ(FormulaText("A1"), "=D1+B1..E1");
    ExpectConsistent();
}

// Rows 2 and 3 move so that the block starts at row 5, and rows 4 to 6 close the gap by moving up
// two. The target is thus the block's first row after the move. Rows 1 and 7 stay, and each
// reference in B1 follows its value.
TEST_F(EngineMovesTest, MovingRowsMapsCellsAndReferences)
{
    for (int row = 1; row <= 7; ++row)
        ASSERT_TRUE(SetEngineCellNumber(m_hSheet, row, 0, row));
    ASSERT_TRUE(SetFormula("B1", "=A2+A3+A4+A5+A6+A7"));
    ASSERT_TRUE(MoveEngineRowsOrCols(m_hSheet, TRUE, 2, 3, 5));
    const std::pair<const char*, const char*> expected[] = {
        {"A1", "1"}, {"A2", "4"}, {"A3", "5"}, {"A4", "6"}, {"A5", "2"}, {"A6", "3"}, {"A7", "7"}};
    for (const auto& [cell, value] : expected)
        EXPECT_EQ(ValueOf(cell), value) << cell;
    EXPECT_EQ(FormulaText("B1"), "=A5+A6+A2+A3+A4+A7");
    const std::pair<int, int> map[] = {{2, 5}, {3, 6}, {4, 2}, {5, 3}, {6, 4}};
    for (const auto& [from, to] : map) {
        EXPECT_EQ(MapMovedPosition(from, 2, 3, 5), to);
        // The second position keeps its distance from the first: 2 and 12 become 5 and 15,
        // although row 12 lies outside the rows that moved.
        int a = from, b = from + 10;
        MapMovedPositions(a, b, 2, 3, 5);
        EXPECT_EQ(a, to);
        EXPECT_EQ(b, to + 10);
    }
    ExpectConsistent();
}

// Entry i of the order names the old row that goes to place i, so {2, 0, 1} turns 10, 20, 30 into
// 30, 10, 20. The single reference A1 follows its 10 to A2. The range A1..A2 keeps its text
// because its rows may be scattered, but its contents changed, so C1 is dirty.
TEST_F(EngineMovesTest, SortingMovesSingleRowReferencesOnly)
{
    for (int row = 1; row <= 3; ++row)
        ASSERT_TRUE(SetEngineCellNumber(m_hSheet, row, 0, row * 10));
    ASSERT_TRUE(SetFormula("C1", "=A1+A1..A2"));
    const DWORD order[] = {2, 0, 1};            // the old third row goes first
    ApplyEngineRowOrder(m_hSheet, MakeEngineRange(1, 0, 3, 0), FALSE, order, 3);
    EXPECT_EQ(ValueOf("A1"), "30");
    EXPECT_EQ(ValueOf("A2"), "10");
    EXPECT_EQ(ValueOf("A3"), "20");
    EXPECT_EQ(FormulaText("C1"), "=A2+A1..A2");
    EXPECT_NE(Cell("C1")->dwFlags & GX_CELL_DIRTY, 0u);
    ExpectConsistent();
}

// The same rule applies sideways: {1, 2, 0} turns 1, 2, 3 into 2, 3, 1, and the reference C1
// follows its 3 to B1. A2 shares a column with the sorted cells but not their row, so neither the
// cell nor the reference to it moves.
TEST_F(EngineMovesTest, SortingColumnsOfOneRow)
{
    for (int col = 0; col < 3; ++col)
        ASSERT_TRUE(SetEngineCellNumber(m_hSheet, 1, col, col + 1));
    SetNumber("A2", 9);
    ASSERT_TRUE(SetFormula("D5", "=C1*10+A2"));
    const DWORD order[] = {1, 2, 0};
    ApplyEngineColOrder(m_hSheet, MakeEngineRange(1, 0, 1, 2), FALSE, order, 3);
    EXPECT_EQ(ValueOf("A1"), "2");
    EXPECT_EQ(ValueOf("B1"), "3");
    EXPECT_EQ(ValueOf("C1"), "1");
    EXPECT_EQ(ValueOf("A2"), "9") << "outside the range's rows";
    EXPECT_EQ(FormulaText("D5"), "=B1*10+A2");
    ExpectConsistent();
}

TEST_F(EngineMovesTest, ClearingListsTheRange)
{
    SetNumber("A1", 1);
    ASSERT_TRUE(SetFormula("A2", "=A1"));
    EXPECT_FALSE(ClearEngineRange(m_hSheet, Ref("C5:D9")));
    ASSERT_TRUE(ClearEngineRange(m_hSheet, Ref("A1:A2")));
    EXPECT_EQ(Cell("A1"), nullptr);
    EXPECT_EQ(Cell("A2"), nullptr);
    // One entry stands for the whole cleared range, not one per cell, and the clear that found no
    // cells added none.
    EXPECT_EQ(CountChangedRanges(m_hSheet), 1);
    ExpectConsistent();
}

// Random structural operations keep the table consistent. Replay with TORVELLAN_FORMULA_SEED.
TEST_F(EngineMovesTest, RandomSequencesStayConsistent)
{
    const char* env = std::getenv("TORVELLAN_FORMULA_SEED");
    const unsigned seed = env != nullptr ? static_cast<unsigned>(std::strtoul(env, nullptr, 10))
                                         : std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed << " (TORVELLAN_FORMULA_SEED)");
    std::mt19937 rng(seed);
    // Both ends are included. The choices draw on one generator in turn, so adding or dropping a
    // draw changes what an old seed replays.
    auto pick = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
    // The formulas below use this name, so the operations have to carry a name's range along as
    // well as plain references.
    ASSERT_TRUE(DefineRangeName(m_hSheet, "nm", MakeEngineRange(3, 1, 6, 2)));
    for (int i = 0; i < 120; ++i) {
        const int row = pick(1, 30), col = pick(0, 8);
        switch (pick(0, 2)) {
        case 0: ASSERT_TRUE(SetEngineCellNumber(m_hSheet, row, col, i)); break;
        case 1: ASSERT_TRUE(SetEngineCellText(m_hSheet, row, col, "some text value")); break;
        // A formula combines one cell, the name and a range, such as =C7+nm+B1..F9. The range's
        // first column is at most E and its second at least E, so it is never reversed. Cycles may
        // arise, which is fine because values are not compared here.
        default: {
            const std::string g = "=" + std::string(ColumnLetters(pick(0, 8))) + std::to_string(pick(1, 30))
                                + "+nm+" + ColumnLetters(pick(0, 4)) + "1.." + ColumnLetters(pick(4, 8)) + "9";
            ASSERT_TRUE(SetEngineCellFormula(m_hSheet, row, col, g.c_str(), nullptr)) << g;
        }
        }
    }
    for (int step = 0; step < 200; ++step) {
        // Each second bound is drawn from the first one upwards, so the range is always in order.
        const int r1 = pick(1, 30), r2 = pick(r1, 35), c1 = pick(0, 8), c2 = pick(c1, 10);
        const GX_ENGINE_RANGE range = MakeEngineRange(r1, c1, r2, c2);
        // Undo recording is on in about half the steps, so operations also run while they keep
        // copies of old cells.
        Sheet()->bUndoRecording = pick(0, 1);
        const int op = pick(0, 8);
        SCOPED_TRACE(testing::Message() << "step " << step << " op " << op);
        // Results are not checked: an operation may refuse or find nothing to do, as long as the
        // sheet stays consistent.
        switch (op) {
        case 0: CopyEngineCells(m_hSheet, range, pick(1, 40), pick(0, 10)); break;
        case 1: MoveEngineCells(m_hSheet, range, pick(1, 40), pick(0, 10)); break;
        case 2: InsertEngineRows(m_hSheet, pick(1, 30), pick(1, 4)); break;
        case 3: InsertEngineCols(m_hSheet, pick(0, 8), pick(1, 3)); break;
        case 4: RemoveEngineRows(m_hSheet, pick(1, 30), pick(1, 4)); break;
        case 5: RemoveEngineCols(m_hSheet, pick(0, 8), pick(1, 3)); break;
        case 6: {
            const int first = pick(1, 20), last = pick(first, first + 3);
            // The target may fall inside the block being moved, or on its own start.
            MoveEngineRowsOrCols(m_hSheet, pick(0, 1), first, last, pick(1, 20));
            break;
        }
        case 7: {
            // The order has one entry per row of the range and holds each old index exactly once,
            // as a sort would produce.
            std::vector<DWORD> order(static_cast<std::size_t>(r2 - r1 + 1));
            for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<DWORD>(k);
            std::shuffle(order.begin(), order.end(), rng);
            ApplyEngineOrder(m_hSheet, TRUE, range, pick(0, 1), order.data(), static_cast<int>(order.size()));
            break;
        }
        default: ClearEngineRange(m_hSheet, range); break;
        }
        Sheet()->bUndoRecording = FALSE;
        ExpectConsistent();
        // A failed check stops the run here, before later steps pile more damage on a broken
        // sheet.
        if (HasFatalFailure()) return;
        RecalcSheet(m_hSheet);
    }
}

} // namespace
