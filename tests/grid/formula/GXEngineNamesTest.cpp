/*
 * Defines, finds, redefines, removes and restores range names, and checks what happens to the
 * formulas that use them. A name lives in an entry on the sheet's list, and formulas refer to that
 * entry, so a redefinition reaches them without being typed again. A removal writes the name's
 * current range into those formulas. With undo recording on, it also keeps the old formulas and
 * the entry, which must go back in the right order.
 */
#include "tests/grid/formula/EngineFixture.h"

#include "grid/formula/GXEngineNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using formula_test::EngineTest;

class EngineNamesTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Sheet()->nRecalcMethod = 1;
    }
};

// A name starts with a letter, an underscore or a dollar sign; digits and dots may follow. It is
// cut to 31 bytes before it is checked.
TEST_F(EngineNamesTest, NamesAreValidatedCutAndComparedWithoutCase)
{
    struct Case { const char* name; bool valid; };
    const Case cases[] = {
        {"Total", true}, {"_x", true}, {"$a.b_1", true}, {"1st", false}, {"", false},
        {"a b", false}, {"a-b", false}, {"\xC3\xA9t\xC3\xA9", false},
        {"abcdefghijklmnopqrstuvwxyzabcde-too-long", true},     // the cut drops the "-"
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidRangeName(c.name) != FALSE, c.valid) << c.name;

    ASSERT_TRUE(DefineRangeName(m_hSheet, "Total", Ref("A1")));
    ASSERT_TRUE(DefineRangeName(m_hSheet, "TOTAL", Ref("B2:C3")));
    GX_ENGINE_RANGE range;
    GX_RANGE_NAME* entry = FindRangeNameEntry(m_hSheet, "total", &range);
    ASSERT_NE(entry, nullptr);
    // The second definition changed the range of the first entry instead of adding another, and
    // the spelling first used is kept.
    EXPECT_STREQ(entry->pszName, "Total");
    EXPECT_EQ(entry->pNext, nullptr);
    EXPECT_STREQ(FormatCellReference(range), "B2..C3");

    const std::string forty(40, 'n');
    ASSERT_TRUE(DefineRangeName(m_hSheet, forty.c_str(), Ref("A1")));
    // The 40 letters were stored as 31, so the shorter spelling finds the same name.
    entry = FindRangeNameEntry(m_hSheet, forty.substr(0, 31).c_str(), nullptr);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(std::string(entry->pszName), forty.substr(0, 31));
    EXPECT_FALSE(DefineRangeName(m_hSheet, "1st", Ref("A1")));
    EXPECT_FALSE(RemoveRangeNameEntry(m_hSheet, "nothing"));
}

// Both names cover just A1, but Ref marks its result as a single cell and MakeEngineRange does
// not. So x acts as a cell and gives 4 + 1 = 5, while y is a range, which cannot be added to a
// number and gives error 128.
TEST_F(EngineNamesTest, ASingleCellNameIsACellAndOtherNamesAreRanges)
{
    SetNumber("A1", 4);
    ASSERT_TRUE(DefineRangeName(m_hSheet, "x", Ref("A1")));              // single-cell flag
    ASSERT_TRUE(DefineRangeName(m_hSheet, "y", MakeEngineRange(1, 0, 1, 0)));
    ASSERT_TRUE(SetFormula("B1", "=x+1"));
    ASSERT_TRUE(SetFormula("B2", "=y+1"));
    EXPECT_EQ(NodeKind(Cell("B1")->pFormula->pNodes[0]), GX_NODE_NAMED_CELL);
    EXPECT_EQ(NodeKind(Cell("B2")->pFormula->pNodes[0]), GX_NODE_NAMED_RANGE);
    RecalcSheet(m_hSheet);
    EXPECT_EQ(ValueOf("B1"), "5");
    EXPECT_EQ(ValueOf("B2"), "error 128");
    EXPECT_EQ(FormulaText("B1"), "=x+1");
    // The range operator between a cell and a name writes a colon: "A1..x" is one name.
    ASSERT_TRUE(SetFormula("B3", "=A1 .. x"));
    EXPECT_EQ(FormulaText("B3"), "=A1:x");
    // The written text has to be accepted as input again, so a formula can be edited and stored
    // without change.
    ASSERT_TRUE(SetFormula("B3", FormulaText("B3").c_str()));
    // Redefining a name changes every formula that uses it.
    SetNumber("C7", 10);
    ASSERT_TRUE(DefineRangeName(m_hSheet, "x", Ref("C7")));
    RecalcSheet(m_hSheet);
    EXPECT_EQ(ValueOf("B1"), "11");

    ASSERT_TRUE(RemoveRangeNameEntry(m_hSheet, "Y"));
    // The name was a range, so even a single cell is written as A1..A1 and the formula keeps its
    // meaning.
    EXPECT_EQ(FormulaText("B2"), "=A1..A1+1");
    ASSERT_TRUE(RemoveRangeNameEntry(m_hSheet, "x"));
    // The name's latest range, C7, is written, not the A1 it had when the formula was entered.
    EXPECT_EQ(FormulaText("B1"), "=C7+1");
    EXPECT_EQ(ValueOf("B1"), "11") << "values do not change";
    EXPECT_EQ(Sheet()->pNames, nullptr);
    // Undo was not recording, so the removed entry is not kept.
    EXPECT_EQ(Sheet()->pLastDeletedName, nullptr);
}

// B1 uses the name once, B2 twice and B3 not at all, so two cells are saved.
TEST_F(EngineNamesTest, RemovalWithUndoKeepsTheOldFormulasAndTheEntry)
{
    ASSERT_TRUE(DefineRangeName(m_hSheet, "x", Ref("A1")));
    ASSERT_TRUE(SetFormula("B1", "=x*2"));
    ASSERT_TRUE(SetFormula("B2", "=x+x"));
    ASSERT_TRUE(SetFormula("B3", "=A1"));
    Sheet()->bUndoRecording = TRUE;
    ASSERT_TRUE(RemoveRangeNameEntry(m_hSheet, "x"));
    Sheet()->bUndoRecording = FALSE;
    EXPECT_EQ(FormulaText("B1"), "=A1*2");
    GX_RANGE_NAME* deleted = Sheet()->pLastDeletedName;
    ASSERT_NE(deleted, nullptr);
    int saved = 0;
    for (GX_ENGINE_CELL* c = Sheet()->pUndoList; c != nullptr; c = c->pNext) {
        ++saved;
        // Saved copies sit outside the cell table. Their text still shows x because the removed
        // entry is kept for them.
        EXPECT_EQ(c->dwFlags & GX_CELL_ENTERED, 0u);
        CString text;
        FormulaToText(m_hSheet, c->pFormula, text);
        EXPECT_TRUE(text == "=x*2" || text == "=x+x") << text.GetString();
    }
    EXPECT_EQ(saved, 2) << "one copy per cell that named it";

    // Putting the entry back first lets the saved formulas name it again.
    RestoreRangeNameEntry(m_hSheet, deleted);
    EXPECT_EQ(Sheet()->pLastDeletedName, nullptr);
    EXPECT_EQ(FindRangeNameEntry(m_hSheet, "x", nullptr), deleted);
    while (GX_ENGINE_CELL* c = Sheet()->pUndoList) {
        // The next link is read before the copy is handed over to take its place in the table.
        Sheet()->pUndoList = c->pNext;
        ReplaceEngineCell(m_hSheet, c);
    }
    EXPECT_EQ(FormulaText("B1"), "=x*2");
    EXPECT_EQ(FormulaText("B2"), "=x+x");
}

} // namespace
