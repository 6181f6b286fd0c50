/*
 * Stores, finds, walks and deletes cells on one engine sheet, then checks what can be read back.
 * The fixture tests work on the sheet behind m_hSheet: they fill it by position or by cell name,
 * call the engine function under test, and read the result through lookups, iterators or the
 * sheet's own fields. Handle checks and a full engine release follow. The closing tests on column
 * letters and reference text need no sheet, so they run without the fixture and release the engine
 * themselves.
 */
#include "tests/grid/formula/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using formula_test::EngineTest;

class EngineCellsTest : public EngineTest
{
};

// Rows run from 1 to 8388607 and columns from 0 to 4095. Each bad case breaks just one of these
// limits, so a missing check shows up by itself.
TEST_F(EngineCellsTest, StorePositionsAtTheSheetBoundsAndRefuseOutside)
{
    struct Case { int row; int col; bool accepted; };
    const Case cases[] = {
        {1, 0, true}, {8388607, 4095, true},
        {0, 0, false}, {8388608, 0, false}, {1, 4096, false}, {-1, 0, false}, {1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " col " << c.col);
        EXPECT_EQ(SetEngineCellNumber(m_hSheet, c.row, c.col, 7) != FALSE, c.accepted);
        EXPECT_EQ(SetEngineCellText(m_hSheet, c.row, c.col, "x") != FALSE, c.accepted);
        EXPECT_EQ(SetEngineCellFormula(m_hSheet, c.row, c.col, "=A1+1", nullptr) != FALSE,
                  c.accepted);
        // The lookup comes after all three stores, so a refused position must have gained no cell
        // from a number, a text or a formula.
        EXPECT_EQ(FindEngineCell(m_hSheet, c.row, c.col) != nullptr, c.accepted);
    }
}

// A store has to check its input before it touches the old cell. The unfinished formula, the
// infinity and the NaN are all refused, and A1 still holds 5.
TEST_F(EngineCellsTest, ARefusedStoreLeavesTheCellUnchanged)
{
    SetNumber("A1", 5);
    EXPECT_FALSE(SetEngineCellFormula(m_hSheet, 1, 0, "=1+", nullptr));
    EXPECT_FALSE(SetEngineCellNumber(m_hSheet, 1, 0, std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(SetEngineCellNumber(m_hSheet, 1, 0, std::nan("")));
    EXPECT_EQ(ValueOf("A1"), "5");
}

TEST_F(EngineCellsTest, CellsSharingAChainAreBothFoundAndSurviveTheOthersRemoval)
{
    // (4864 + 1 * 8388607) mod 32749 = 8393471 mod 32749 = 4864: B1 shares A4864's chain.
    for (const char* removed : {"A4864", "B1"}) {
        SCOPED_TRACE(removed);
        SetNumber("A4864", 1);
        SetNumber("B1", 2);
        EXPECT_EQ(ValueOf("A4864"), "1");
        EXPECT_EQ(ValueOf("B1"), "2");
        // The first round removes the cell entered first and the second round the one entered
        // last, so unlinking is tried for both ages within the chain.
        DeleteEngineCell(m_hSheet, Cell(removed));
        EXPECT_EQ(ValueOf(removed), "none");
        const char* kept = std::string(removed) == "B1" ? "A4864" : "B1";
        EXPECT_NE(Cell(kept), nullptr);
        // Emptying the chain lets the next round start from the same state.
        DeleteEngineCell(m_hSheet, Cell(kept));
    }
}

// Up to 8 bytes are kept as a short text, and 9 or more as the other text kind. At most 511 bytes
// survive, and a cut never splits a UTF-8 character: 511 is odd, so the two-byte text ends after
// 255 characters, at 510 bytes.
TEST_F(EngineCellsTest, TextsKeepTheirBytesUpToTheLimit)
{
    struct Case { std::string text; DWORD kind; std::size_t kept; };
    std::string twoByte;
    for (int i = 0; i < 256; ++i)
        twoByte += "\xC3\xA9";                  // 256 x U+00E9: 512 bytes
    const Case cases[] = {
        {"12345678", GX_VALUE_SHORTTEXT, 8},
        {"123456789", GX_VALUE_TEXT, 9},
        {std::string(600, 'x'), GX_VALUE_TEXT, 511},
        {twoByte, GX_VALUE_TEXT, 510},          // 511 would split the 256th character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        ASSERT_TRUE(SetEngineCellText(m_hSheet, 1, 0, c.text.c_str()));
        const GX_ENGINE_CELL* cell = FindEngineCell(m_hSheet, 1, 0);
        EXPECT_EQ(ValueKind(cell), c.kind);
        // Room for the eight bytes of a short text and its terminating zero.
        char shortText[9];
        EXPECT_EQ(std::string(EngineCellText(cell, shortText)), c.text.substr(0, c.kept));
    }
}

// With 10,000 cells stored and 9 positions in the range, looking up each position is the shorter
// way. The order is then fixed: rows 5 to 7 of column 2 come first, then the same rows of columns
// 3 and 4.
TEST_F(EngineCellsTest, ASmallRangeInABigSheetIsVisitedByLookupColumnByColumn)
{
    for (int row = 1; row <= 100; ++row)
        for (int col = 0; col < 100; ++col)
            ASSERT_TRUE(SetEngineCellNumber(m_hSheet, row, col, row * 1000 + col));
    GX_RANGE_ITERATOR it;
    BeginRangeIteration(m_hSheet, MakeEngineRange(5, 2, 7, 4), GX_LIST_ALL, it);
    EXPECT_TRUE(it.bByPosition);
    std::vector<std::pair<int, int>> seen;
    while (GX_ENGINE_CELL* c = NextCellInRange(it))
        seen.emplace_back(c->nRow, c->nCol);
    const std::vector<std::pair<int, int>> expected = {
        {5, 2}, {6, 2}, {7, 2}, {5, 3}, {6, 3}, {7, 3}, {5, 4}, {6, 4}, {7, 4}};
    EXPECT_EQ(seen, expected);
}

// Here the range has billions of positions but the sheet five cells, so the iterator walks the
// cell lists instead of looking up positions.
TEST_F(EngineCellsTest, TheWholeSheetOverFewCellsWalksTheListsOnce)
{
    SetNumber("A1", 1);
    SetNumber("C9", 2);
    ASSERT_TRUE(SetEngineCellText(m_hSheet, 3, 3, "t"));
    ASSERT_TRUE(SetFormula("E5", "=A1+1"));
    ASSERT_TRUE(SetFormula("FAN8388607", "=C9*2"));
    GX_RANGE_ITERATOR it;
    BeginRangeIteration(m_hSheet, MakeEngineRange(1, 0, 8388607, 4095), GX_LIST_ALL, it);
    EXPECT_FALSE(it.bByPosition);
    // The lists promise no order by position, so the visits are compared as a multiset. It also
    // keeps duplicates, which a plain set would hide if a cell were visited twice.
    std::multiset<std::pair<int, int>> seen;
    while (GX_ENGINE_CELL* c = NextCellInRange(it))
        seen.emplace(c->nRow, c->nCol);
    const std::multiset<std::pair<int, int>> expected = {
        {1, 0}, {9, 2}, {3, 3}, {5, 4}, {8388607, 4095}};
    EXPECT_EQ(seen, expected);
}

// Each iterator must carry its own progress. Two cells outside times two inside gives 4 pairs,
// while progress shared between the iterators would end the outer loop early.
TEST_F(EngineCellsTest, RangeIterationsNest)
{
    SetNumber("A1", 1);
    SetNumber("A2", 2);
    GX_RANGE_ITERATOR outer, inner;
    BeginRangeIteration(m_hSheet, MakeEngineRange(1, 0, 2, 0), GX_LIST_ALL, outer);
    int pairs = 0;
    while (NextCellInRange(outer)) {
        BeginRangeIteration(m_hSheet, MakeEngineRange(1, 0, 2, 0), GX_LIST_ALL, inner);
        while (NextCellInRange(inner))
            ++pairs;
    }
    EXPECT_EQ(pairs, 4);
}

// Deleting a corner cell moves the bounds to the next occupied row and column, past the empty
// ones: without B2 the range starts at C5, not at row 3. When the last cell goes, the valid flag
// is cleared, as no range could describe an empty sheet.
TEST_F(EngineCellsTest, UsedRangeShrinksToOccupiedRowsAndColumns)
{
    SetNumber("B2", 1);
    SetNumber("C5", 1);
    SetNumber("D9", 1);
    EXPECT_EQ(std::string(FormatCellReference(Sheet()->usedRange)), "B2..D9");
    DeleteEngineCell(m_hSheet, Cell("B2"));
    EXPECT_EQ(std::string(FormatCellReference(Sheet()->usedRange)), "C5..D9");
    DeleteEngineCell(m_hSheet, Cell("D9"));
    EXPECT_EQ(std::string(FormatCellReference(Sheet()->usedRange)), "C5..C5");
    DeleteEngineCell(m_hSheet, Cell("C5"));
    EXPECT_FALSE(Sheet()->bUsedRangeValid);
}

TEST_F(EngineCellsTest, SlotsFreedUnderALockAreReusedOnlyAfterUnlock)
{
    ASSERT_TRUE(SetFormula("A1", "=B1"));
    ASSERT_TRUE(SetFormula("A2", "=B2"));
    GX_ENGINE_CELL* first = Cell("A1");
    // The lock call returns what it locked itself, and that value goes back to the unlock. A
    // nested call gets 0, so it cannot release the outer lock.
    const int locked = LockEngineLists(m_hSheet, GX_LIST_ALL);
    EXPECT_EQ(LockEngineLists(m_hSheet, GX_LIST_ALL), 0);   // nested lock takes nothing
    DeleteEngineCell(m_hSheet, first);
    ASSERT_TRUE(SetFormula("A3", "=B3"));
    // A cell deleted under the lock may still be held by a running walk, so its slot must not be
    // given to A3 yet.
    EXPECT_NE(Cell("A3"), first);
    UnlockEngineLists(m_hSheet, locked);
    DeleteEngineCell(m_hSheet, Cell("A3"));
    ASSERT_TRUE(SetFormula("A4", "=B4"));
    // By now the slots of A1 and A3 are both free, and the test expects A1's to be taken first.
    EXPECT_EQ(Cell("A4"), first);
}

TEST_F(EngineCellsTest, GetEngineSheetRefusesHandlesItDoesNotHold)
{
    // Creating and destroying a sheet yields a handle that was valid once, which must be refused
    // like 0, a negative number or one that was never given out.
    const int other = CreateEngineSheet();
    DestroyEngineSheet(other);
    for (int handle : {0, -1, other, 99}) {
        SCOPED_TRACE(handle);
        bool thrown = false;
        try {
            GetEngineSheet(handle);
        } catch (CException* e) {
            // MFC exceptions are caught by pointer and freed with Delete. The type is checked too,
            // so another kind of exception does not pass as a refusal.
            thrown = e->IsKindOf(RUNTIME_CLASS(CInvalidArgException)) != FALSE;
            e->Delete();
        }
        EXPECT_TRUE(thrown);
        DestroyEngineSheet(handle);             // does nothing
    }
}

TEST_F(EngineCellsTest, ReleaseFreesEverythingAndStartsAfresh)
{
    ASSERT_TRUE(SetFormula("A1", "=\"a long text of many bytes\"&B1"));
    SetNumber("B1", 1);
    ReleaseFormulaEngine();
    // The long text constant, the formula, both cells and the sheet must all be gone, so the count
    // is exactly zero.
    EXPECT_EQ(GetEngineAllocationCount(), 0u);
    DestroyEngineSheet(m_hSheet);               // a sheet that outlived the release
    // Destroying a stale handle must not bring the engine state back to life.
    EXPECT_EQ(PeekEngineState(), nullptr);
    m_hSheet = CreateEngineSheet();
    // Numbering starts again at 1. The new handle goes into m_hSheet, so the lookup below reads
    // the new sheet, where the old A1 must not reappear.
    EXPECT_EQ(m_hSheet, 1);
    EXPECT_EQ(Cell("A1"), nullptr);
}

// Letters count without a zero digit: FAN is 6 * 676 + 1 * 26 + 14 = 4096, less one for the
// zero-based column, 4095. Column 4096 gives an empty string, and parsing has to turn each valid
// column's letters back into its number.
TEST(EngineReferenceText, ColumnLetters)
{
    const std::pair<int, const char*> cases[] = {
        {0, "A"}, {25, "Z"}, {26, "AA"}, {701, "ZZ"}, {702, "AAA"}, {4095, "FAN"}, {4096, ""}};
    for (const auto& [col, letters] : cases)
        EXPECT_STREQ(ColumnLetters(col), letters) << col;
    for (int col = 0; col <= 4095; ++col) {
        const std::string text = ColumnLetters(col);
        ASSERT_EQ(ParseColumnLetters(text.c_str()), col) << text;
    }
    ReleaseFormulaEngine();
}

// A null second text means the reference must be refused. Accepted ranges come out with two dots
// whichever separator was typed, and with the corners in ascending order, each keeping its dollar
// signs. The long runs of digits and letters must fail instead of wrapping round to a valid
// position.
TEST(EngineReferenceText, ParseAndFormat)
{
    struct Case { const char* text; const char* formatted; };
    const Case cases[] = {
        {"a1", "A1"}, {"$B$2", "$B$2"}, {"A1:B2", "A1..B2"}, {"A1..B2", "A1..B2"},
        {"A1.B2", "A1..B2"}, {"A1:.B2", "A1..B2"}, {"$B$2..A1", "A1..$B$2"},
        {"B$2:$A1", "$A1..B$2"}, {"FAN8388607", "FAN8388607"},
        {"A0", nullptr}, {"A8388608", nullptr}, {"FAO1", nullptr}, {"A1..", nullptr},
        {"A1..B", nullptr}, {"A1 ", nullptr}, {"", nullptr}, {"1A", nullptr},
        {"A99999999999999999999", nullptr}, {"AAAAAAAAAAAAAAAAAAAA1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GX_ENGINE_RANGE r;
        const BOOL ok = ParseCellReference(c.text, r);
        EXPECT_EQ(ok != FALSE, c.formatted != nullptr);
        // The range is formatted only after a successful parse, since a refused one may leave it
        // unset.
        if (ok && c.formatted != nullptr) {
            EXPECT_STREQ(FormatCellReference(r), c.formatted);
        }
    }
    ReleaseFormulaEngine();
}

} // namespace
