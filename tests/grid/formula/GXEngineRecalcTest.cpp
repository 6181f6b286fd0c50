/*
 * Recalculates sheets and checks which formulas are computed, when, and with what result. A test
 * stores cells, lists the changed ranges where it needs to, runs a pass and reads the stored
 * values. The changed list and the sheet's settings steer each pass, so tests set them just before
 * it. Further tests cover cycles, constraints, very long chains and nested evaluation. The last
 * one compares random sheets with a plain evaluation of its own.
 */
#include "tests/grid/formula/EngineFixture.h"
#include "tests/grid/formula/TestFunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using formula_test::CTestFunctions;
using formula_test::EngineTest;

class EngineRecalcTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Sheet()->nRecalcMethod = 1;
    }

    // Storing a number does not list it as changed, so the range is added by hand; otherwise the
    // next pass would not know where to start.
    void Change(const char* name, double value)
    {
        SetNumber(name, value);
        AddChangedRange(m_hSheet, Ref(name));
    }
};

// B1 reads the listed A1 directly, but C1 reads only B1, which is not listed. The pass still
// reaches C1 because B1 was computed more recently than it: 2 * 2 = 4, then 4 + 1 = 5.
TEST_F(EngineRecalcTest, AChangeSpreadsThroughNewerStamps)
{
    SetNumber("A1", 1);
    ASSERT_TRUE(SetFormula("B1", "=A1*2"));
    ASSERT_TRUE(SetFormula("C1", "=B1+1"));
    RecalcSheet(m_hSheet);
    EXPECT_EQ(ValueOf("C1"), "3");
    Change("A1", 2);
    EXPECT_TRUE(DependsOnChangedRange(m_hSheet, Cell("B1")));
    EXPECT_FALSE(DependsOnChangedRange(m_hSheet, Cell("C1")));
    RecalcPass(m_hSheet);
    EXPECT_EQ(ValueOf("B1"), "4");
    EXPECT_EQ(ValueOf("C1"), "5");
    EXPECT_EQ(Cell("C1")->dwFlags & GX_CELL_DIRTY, 0u);
}

// Equal ranges count once, whether or not the single-cell mark is set and whichever corner comes
// first, so five additions leave two entries. A range reference counts as soon as it overlaps a
// listed one, as B2..C3 does at C3. References after a semicolon or a backslash count too.
TEST_F(EngineRecalcTest, ChangedRangesAreListedOnceAndMetByReferences)
{
    AddChangedRange(m_hSheet, Ref("A1"));
    AddChangedRange(m_hSheet, Ref("A1"));
    AddChangedRange(m_hSheet, MakeEngineRange(1, 0, 1, 0));
    AddChangedRange(m_hSheet, Ref("C3:D4"));
    AddChangedRange(m_hSheet, Ref("D4:C3"));
    EXPECT_EQ(CountChangedRanges(m_hSheet), 2);
    struct Case { const char* formula; bool depends; };
    const Case cases[] = {
        {"=A1", true}, {"=A2", false}, {"=B1..B9", false}, {"=A1..B9", true},
        {"=D4", true}, {"=E5", false}, {"=B2..C3", true}, {"=E1..E9", false},
        {"=1;A1>0", true}, {"=2\\A1", true}, {"=2\\B7", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SetFormula("Z1", c.formula)) << c.formula;
        EXPECT_EQ(DependsOnChangedRange(m_hSheet, Cell("Z1")) != FALSE, c.depends) << c.formula;
    }
    ASSERT_TRUE(SetFormula("C4", "=5+Z9"));
    EXPECT_TRUE(DependsOnChangedRange(m_hSheet, Cell("C4"))) << "the cell lies in a listed range";
    ClearChangedRanges(m_hSheet);
    // Z1 still holds the last case, which met no listed range, so the answer changes only because
    // the list was emptied.
    EXPECT_TRUE(DependsOnChangedRange(m_hSheet, Cell("Z1"))) << "an empty list changes everything";
}

// A1 is computed first and asks for B1, which meets A1 still in progress and takes it as 0. So B1
// is 1 and A1 is 2. Each further round adds 2 to both, and five rounds give 12 and 11. When blanks
// are not zeros, B1 fails on the empty A1 with error 128 and A1 then gets error 133.
TEST_F(EngineRecalcTest, CycleIteratesUpToTheLimit)
{
    struct Case { int limit; int blanksAreZeros; const char* a1; const char* b1; };
    const Case cases[] = {
        {0, 1, "2", "1"}, {5, 1, "12", "11"}, {0, 0, "error 133", "error 128"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit << " blanks " << c.blanksAreZeros);
        ResetEngineSheetCells(m_hSheet);
        Sheet()->nIterationLimit = c.limit;
        Sheet()->nBlanksAreZeros = c.blanksAreZeros;
        ASSERT_TRUE(SetFormula("A1", "=B1+1"));
        ASSERT_TRUE(SetFormula("B1", "=A1+1"));
        RecalcSheet(m_hSheet);
        EXPECT_TRUE(Sheet()->bCycleMet);
        EXPECT_EQ(ValueOf("A1"), c.a1);
        EXPECT_EQ(ValueOf("B1"), c.b1);
        EXPECT_EQ(Cell("A1")->dwFlags & GX_CELL_CYCLE, 0u);
        // The flag belongs to the cell that ran into the one in progress, here B1, not to the cell
        // where the walk began.
        EXPECT_NE(Cell("B1")->dwFlags & GX_CELL_CYCLE, 0u);
    }
}

// In manual mode RecalcSheet computes nothing, reports that and still empties the list. B1 keeps
// its old 2 until RecalcSheetAll computes everything, giving 10, and that call leaves the manual
// setting as it was.
TEST_F(EngineRecalcTest, ManualRecalculationForgetsTheChanges)
{
    SetNumber("A1", 1);
    ASSERT_TRUE(SetFormula("B1", "=A1*2"));
    RecalcSheet(m_hSheet);
    Sheet()->nManualRecalc = 1;
    Change("A1", 5);
    EXPECT_FALSE(RecalcSheet(m_hSheet));
    EXPECT_EQ(CountChangedRanges(m_hSheet), 0);
    EXPECT_EQ(ValueOf("B1"), "2");
    EXPECT_TRUE(RecalcSheetAll(m_hSheet));
    EXPECT_EQ(ValueOf("B1"), "10");
    EXPECT_EQ(Sheet()->nManualRecalc, 1);
}

TEST_F(EngineRecalcTest, ConstraintViolationsAreCountedIntoTheMessage)
{
    SetNumber("A1", -1);
    // The condition after the semicolon is the constraint. A1 is -1, so A1>0 fails, though the
    // formula itself still computes.
    ASSERT_TRUE(SetFormula("B1", "=A1*2;A1>0"));
    Sheet()->nConstraintCheck = 1;
    // A pass reports violations only while the message slot is free, and reporting takes the slot.
    // It therefore has to be freed before each pass whose count is wanted.
    Sheet()->bMessageSlotFree = TRUE;
    EXPECT_EQ(RecalcPass(m_hSheet), 1);
    EXPECT_STREQ(Sheet()->szMessage, "There is 1 constraint violation!");
    EXPECT_NE(Cell("B1")->dwFlags & GX_CELL_CONSTRAINT, 0u);
    ASSERT_TRUE(SetFormula("B2", "=1;A1>0"));
    // A bare constant with a constraint has to stay a formula, since a plain number cell could not
    // hold the condition.
    EXPECT_EQ(CellKind(Cell("B2")), GX_CELL_FORMULA);
    Sheet()->bMessageSlotFree = TRUE;
    EXPECT_EQ(RecalcPass(m_hSheet), 2);
    EXPECT_STREQ(Sheet()->szMessage, "There are 2 constraint violations!");
    EXPECT_EQ(RecalcPass(m_hSheet), 0) << "the slot is held";
}

// With method 0 a pass leaves the work to the first read, so ValueOf, which looks at the stored
// value, still finds nothing. GetEngineCellValue computes B1 and the result then holds until
// another pass, even though A1 has changed.
TEST_F(EngineRecalcTest, AsNeededComputesOnFirstReadOnly)
{
    Sheet()->nRecalcMethod = 0;
    SetNumber("A1", 1);
    ASSERT_TRUE(SetFormula("B1", "=A1+1"));
    RecalcSheet(m_hSheet);
    EXPECT_EQ(ValueOf("B1"), "empty");
    GX_EVAL_VALUE v;
    GetEngineCellValue(m_hSheet, 1, 1, &v);
    EXPECT_EQ(v.u.dNumber, 2);
    SetNumber("A1", 5);                          // not listed: the pass is over
    GetEngineCellValue(m_hSheet, 1, 1, &v);
    EXPECT_EQ(v.u.dNumber, 2) << "computed once a pass";
}

TEST_F(EngineRecalcTest, LongChainsComputeWithoutExhaustingTheStack)
{
    // A1 holds 1 and A(r) = A(r-1)+1, entered in both orders; the walk from the chain's end
    // is as deep as the chain.
    constexpr int kRows = 200000;
    for (bool bottomUp : {true, false}) {
        SCOPED_TRACE(bottomUp ? "bottom up" : "top down");
        ResetEngineSheetCells(m_hSheet);
        SetNumber("A1", 1);
        char text[32];
        for (int i = 0; i < kRows - 1; ++i) {
            // Both orders cover rows 2 to 200000. Bottom up, each formula is entered before the
            // cell it reads exists.
            const int row = bottomUp ? kRows - i : i + 2;
            std::snprintf(text, sizeof text, "=A%d+1", row - 1);
            ASSERT_TRUE(SetEngineCellFormula(m_hSheet, row, 0, text, nullptr));
        }
        RecalcSheet(m_hSheet);
        EXPECT_EQ(ValueOf("A200000"), "200000");
    }
}

TEST_F(EngineRecalcTest, NestedEvaluationsStopAtTheirLimit)
{
    // Each cell reads the one below through a function; reading the top nests 300 deep.
    CTestFunctions::Install();
    Sheet()->nRecalcMethod = 0;
    for (int row = 1; row <= 300; ++row)
        ASSERT_TRUE(SetEngineCellFormula(m_hSheet, row, 0, "=@CELLVAL(#{0,1})", nullptr));
    SetNumber("A301", 7);
    RecalcSheet(m_hSheet);                      // marks every formula dirty, computes none
    GX_EVAL_VALUE v;
    // Reading A1 starts the nesting at the top. A256 is the 256th level, and its request for A257
    // is refused with error 148, which travels back up to A1.
    GetEngineCellValue(m_hSheet, 1, 0, &v);
    EXPECT_EQ(v.nKind, GX_EVAL_ERROR);
    EXPECT_EQ(v.u.error.nCode, 148);
    EXPECT_EQ(ValueOf("A256"), "error 148") << "the cell that would go deeper";
    // A refused cell must not stay marked as under evaluation.
    EXPECT_EQ(Cell("A257")->dwFlags & GX_CELL_EVALUATING, 0u);
    EXPECT_EQ(ValueOf("A300"), "empty") << "never reached";
}

// Random acyclic sheets entered in random order: recalculation equals the test's own
// evaluation in topological order. Replay with TORVELLAN_FORMULA_SEED.
TEST_F(EngineRecalcTest, RandomAcyclicSheetsMatchATopologicalEvaluation)
{
    const char* env = std::getenv("TORVELLAN_FORMULA_SEED");
    const unsigned seed = env != nullptr ? static_cast<unsigned>(std::strtoul(env, nullptr, 10))
                                         : std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed << " (TORVELLAN_FORMULA_SEED)");
    std::mt19937 rng(seed);
    constexpr int kInputs = 40, kFormulas = 300;
    struct Item { int row; int col; std::string text; int a; int b; int op; double k; };
    // Items 0..kInputs-1 are numbers; later items reference earlier ones only.
    std::vector<Item> items;
    std::vector<std::pair<int, int>> positions;
    // The 40 by 10 grid offers 400 places for 340 items. Shuffling the list and taking its front
    // gives each item a place of its own.
    for (int r = 1; r <= 40; ++r)
        for (int c = 0; c < 10; ++c)
            positions.emplace_back(r, c);
    std::shuffle(positions.begin(), positions.end(), rng);
    std::vector<double> values(kInputs + kFormulas);
    // Reads the item's position, so it may be called only once that item is in the list.
    auto name = [&](int i) {
        return std::string(ColumnLetters(items[static_cast<std::size_t>(i)].col))
             + std::to_string(items[static_cast<std::size_t>(i)].row);
    };
    for (int i = 0; i < kInputs + kFormulas; ++i) {
        Item it{positions[static_cast<std::size_t>(i)].first, positions[static_cast<std::size_t>(i)].second, "", -1, -1, 0, 0};
        if (i >= kInputs) {
            // Both operands come from items with a lower index. That rules out cycles and makes
            // the index order a valid order of evaluation.
            it.a = static_cast<int>(rng() % static_cast<unsigned>(i));
            it.b = static_cast<int>(rng() % static_cast<unsigned>(i));
            it.op = static_cast<int>(rng() % 4);
            // The constant runs from 1 to 2.75 in steps of a quarter, so it is never zero and is
            // held exactly in binary.
            it.k = 1 + static_cast<int>(rng() % 8) / 4.0;
        }
        items.push_back(it);
    }
    const char ops[] = "+-*/";
    for (int i = kInputs; i < kInputs + kFormulas; ++i) {
        Item& it = items[static_cast<std::size_t>(i)];
        char k[32];
        std::snprintf(k, sizeof k, "%.17g", it.k);
        // (a op b) with the divisor a constant so nothing divides by zero.
        it.text = "=(" + name(it.a) + ops[it.op] + (it.op == 3 ? std::string(k) : name(it.b)) + ")";
        // Multiplication takes the constant as its factor and adds the second cell, for example
        // =(C4*1.25)+B7, so cell values never multiply one another.
        if (it.op == 2) it.text = "=(" + name(it.a) + "*" + k + ")+" + name(it.b);
    }
    // Walks the items in index order, so both operands are up to date when an item is reached. It
    // does the same operations in the same grouping as the formula text.
    auto evaluate = [&]() {
        for (int i = kInputs; i < kInputs + kFormulas; ++i) {
            const Item& it = items[static_cast<std::size_t>(i)];
            const double a = values[static_cast<std::size_t>(it.a)], b = values[static_cast<std::size_t>(it.b)];
            switch (it.op) {
            case 0: values[static_cast<std::size_t>(i)] = a + b; break;
            case 1: values[static_cast<std::size_t>(i)] = a - b; break;
            case 2: values[static_cast<std::size_t>(i)] = (a * it.k) + b; break;
            default: values[static_cast<std::size_t>(i)] = a / it.k; break;
            }
        }
    };
    auto check = [&](const char* when) {
        for (int i = kInputs; i < kInputs + kFormulas; ++i) {
            const Item& it = items[static_cast<std::size_t>(i)];
            const GX_ENGINE_CELL* c = FindEngineCell(m_hSheet, it.row, it.col);
            ASSERT_NE(c, nullptr);
            ASSERT_EQ(ValueKind(c), GX_VALUE_NUMBER) << when << " " << name(i) << " " << it.text;
            // The comparison is exact, without a tolerance, because both sides should perform the
            // same floating-point steps.
            ASSERT_EQ(c->value.dNumber, values[static_cast<std::size_t>(i)]) << when << " " << name(i) << " " << it.text;
        }
    };
    std::vector<int> order(kInputs + kFormulas);
    for (int i = 0; i < kInputs + kFormulas; ++i) order[static_cast<std::size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), rng);
    // Numbers and formulas are entered in mixed order, so a formula may refer to cells that do not
    // exist yet. The expected values are computed only after all inputs are known.
    for (int i : order) {
        const Item& it = items[static_cast<std::size_t>(i)];
        if (i < kInputs) {
            values[static_cast<std::size_t>(i)] = static_cast<int>(rng() % 100);
            ASSERT_TRUE(SetEngineCellNumber(m_hSheet, it.row, it.col, values[static_cast<std::size_t>(i)]));
        } else {
            ASSERT_TRUE(SetEngineCellFormula(m_hSheet, it.row, it.col, it.text.c_str(), nullptr)) << it.text;
        }
    }
    evaluate();
    RecalcSheet(m_hSheet);
    check("full");
    for (int round = 0; round < 5; ++round) {
        // Three inputs change per round, each stored and then listed. The same input may come up
        // twice, in which case its last value counts.
        for (int n = 0; n < 3; ++n) {
            const int i = static_cast<int>(rng() % kInputs);
            const Item& it = items[static_cast<std::size_t>(i)];
            values[static_cast<std::size_t>(i)] = static_cast<int>(rng() % 100) - 50;
            ASSERT_TRUE(SetEngineCellNumber(m_hSheet, it.row, it.col, values[static_cast<std::size_t>(i)]));
            AddChangedRange(m_hSheet, MakeEngineCell(it.row, it.col));
        }
        evaluate();
        RecalcSheet(m_hSheet);
        check("listed");
        // Another pass with no new change must leave every value as it is.
        RecalcSheet(m_hSheet);
        check("full again");
    }
}

} // namespace
