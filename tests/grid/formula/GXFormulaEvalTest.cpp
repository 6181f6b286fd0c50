/*
 * Runs formula text through the engine and checks what comes out: values, run-time error numbers,
 * compile failures and the kind of cell that results. The table tests go through Eval, which
 * reduces every outcome to one string, so a number, a quoted text and an error can stand in the
 * same expected column. Settings on Sheet() last for the rest of a test, so the tests that vary
 * them set them before each evaluation.
 */
#include "tests/grid/formula/EngineFixture.h"

#include "grid/formula/GXWorksheetFunctions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using formula_test::EngineTest;

class FormulaEvalTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Sheet()->nRecalcMethod = 1;
    }

    // Stores the formula in J<row>, recalculates and describes the value ("error N" etc.).
    std::string Eval(const std::string& formula, int row = 10)
    {
        const std::string cell = "J" + std::to_string(row);
        // A formula that does not compile is reported as code and position, so "=!!1" reads
        // "compile error 274@2". This path returns before any recalculation and deletes no cell.
        if (!SetFormula(cell.c_str(), formula.c_str()))
            return "compile error " + std::to_string(GetEngineState()->m_nErrorCode) + "@"
                 + std::to_string(GetEngineState()->m_nErrorPos);
        RecalcSheet(m_hSheet);
        std::string value = ValueOf(cell.c_str());
        // The result is already held in a string, so the cell can go; the next formula in the same
        // row then starts from an empty cell.
        DeleteEngineCell(m_hSheet, Cell(cell.c_str()));
        return value;
    }
};

// The value column uses the wording of Eval, so texts keep their quotes and errors read "error N".
struct EvalCase
{
    const char* formula;
    const char* value;
};

TEST_F(FormulaEvalTest, OperatorsPrecedenceAndErrors)
{
    const std::string longA(300, 'a'), longB(212, 'b');
    // Results are chosen to tell groupings apart. "=2**3**2" is 64 because powers group from the
    // left, where the other way gives 512. "=2*3%4" is 2 because 6%4 is taken, not 2*3. A percent
    // sign before a minus is a percentage: "=7%-3" is 0.07-3, or -2.93, while "=7%(-3)" is a
    // remainder. "=1<<33" gives 2, so the shift count wraps at 32.
    const EvalCase cases[] = {
        {"=1+2*3", "7"}, {"=2**3**2", "64"}, {"=-2**2", "-4"}, {"=10-4-3", "3"},
        {"=100/10/5", "2"}, {"=-7%3", "-1"}, {"=7%(-3)", "1"}, {"=7%-3", "-2.93"},
        {"=50%*2", "1"}, {"=2*3%4", "2"}, {"=1<<2+1", "8"}, {"=1|3^3", "1"}, {"=2^3&1", "3"},
        {"=1||0&&0", "1"}, {"=1+2=3", "1"}, {"=1<2==1", "1"}, {"=0?2:0?3:4", "4"},
        {"=0?2:1?3:4", "3"}, {"=~0", "-1"}, {"=!!1", "compile error 274@2"}, {"=3<>4", "1"},
        {"=0xFFFFFFFF", "-1"}, {"=0x80000000%0xFFFFFFFF", "0"}, {"=(-8)**0.5", "error 70"},
        {"=10**400", "error 70"}, {"=1e308*10", "error 86"}, {"=-1e308-1e308", "error 86"},
        {"=1e308+1e308", "error 86"}, {"=(1e308*10)>0", "error 86"}, {"=(0-1e308*10)<0", "error 86"}, {"=1e300/1e-300", "error 86"},
        {"=1+\"2\"", "error 128"},
        {"=(A1:B2)==1", "error 94"}, {"=(A1:B2)!=1", "error 90"}, {"=(A1:B2)<1", "error 93"},
        {"=(A1:B2)>1", "error 96"}, {"=(A1:B2)<=1", "error 92"}, {"=(A1:B2)>=1", "error 95"},
        {"=(A1:B2)&1", "error 91"},
        {"=1/0", "error 70"}, {"=5%0", "error 122"}, {"=2**0.5", "1.4142135623731"},
        {"=0.1+0.2", "0.3"}, {"=1/3", "0.33333333333333"},
        {"=\"ab\"&\"cd\"", "\"abcd\""}, {"=\"ab\"&1", "error 140"}, {"=6&3", "2"},
        {"=-1>>1", "-1"}, {"=1<<33", "2"}, {"=0&&(1/0)", "0"}, {"=1||(1/0)", "1"},
        {"=\"b\">\"a\"", "1"}, {"=\"a\"<1", "1"}, {"=\"a\"==1", "0"}, {"=\"a\"!=1", "1"},
        {"=\"a \"==\"a\"", "1"}, {"=\"B\"==\"b\"", "0"}, {"=\"\xC3\xA9\">\"z\"", "1"},
        {"=A1..B2", "error 149"}, {"=(A1:B2)+1", "error 128"}, {"=??", "error 89"},
        {"=??+1", "error 89"}, {"=4294967296|0", "error 136"}, {"=4294967295|0", "-1"},
        {"=-2147483649|0", "error 136"}, {"=-2147483648|0", "-2147483648"},
        {"=0x80000000%(-1)", "0"}, {"=0x80000000%-1", "-21474837.48"}, {"=A1:B1", "error 149"}, {"=A1:@X", "compile error 275@4"},
        {"=#{1e10}", "error 110"}, {"=#{0,1/0}", "error 70"},
        {"=5%", "0.05"},
    };
    for (const EvalCase& c : cases)
        EXPECT_EQ(Eval(c.formula), c.value) << c.formula;
    // The joined text has 300+212=512 characters, one more than fits. The next check drops one b,
    // and its 511 characters plus the two quotes make 513.
    EXPECT_EQ(Eval("=\"" + longA + "\"&\"" + longB + "\""), "error 150");
    EXPECT_EQ(Eval("=\"" + longA + "\"&\"" + longB.substr(1) + "\"").size(), 513u);
    // The second number is a row offset. From J2, -5 leads above the first row, while -1 reaches
    // the empty J1; from the default row 10 both would stay on the sheet.
    EXPECT_EQ(Eval("=#{0,-5}", 2), "error 110");
    EXPECT_EQ(Eval("=#{0,-1}", 2), "error 60") << "J1 holds nothing";
}

TEST_F(FormulaEvalTest, ReferencesToEmptyAndErrorCells)
{
    struct Case { int blanksAreZeros; const char* formula; const char* value; };
    const Case cases[] = {
        {0, "=A1", "error 60"}, {0, "=A1+1", "error 128"},
        {1, "=A1", "0"}, {1, "=A1+1", "1"}, {1, "=\"\"+1", "1"}, {0, "=\"\"+1", "error 128"},
    };
    for (const Case& c : cases) {
        Sheet()->nBlanksAreZeros = c.blanksAreZeros;
        EXPECT_EQ(Eval(c.formula), c.value) << c.formula << " blanks " << c.blanksAreZeros;
    }
    // Undoes the setting left by the loop's cases, so blanks no longer count as zero below.
    Sheet()->nBlanksAreZeros = 0;
    ASSERT_TRUE(SetFormula("A1", "=1/0"));
    EXPECT_EQ(Eval("=A1"), "error 60");
    // A direct reference to a failed cell looks like one to an empty cell, error 60, but
    // arithmetic tells them apart: 133 here against 128 for a blank.
    EXPECT_EQ(Eval("=A1+1"), "error 133");
    // Engine rows count from one and columns from zero, so 2, 0 is A2.
    ASSERT_TRUE(SetEngineCellText(m_hSheet, 2, 0, "txt"));
    EXPECT_EQ(Eval("=A2"), "\"txt\"");
    EXPECT_EQ(Eval("=A2&\"!\""), "\"txt!\"");
    EXPECT_EQ(Eval("=A2|0"), "0") << "an integer from a text cell is 0";
}

TEST_F(FormulaEvalTest, TheFirstNewErrorWritesTheMessageAndHoldsTheSlot)
{
    Sheet()->bMessageSlotFree = TRUE;
    ASSERT_TRUE(SetFormula("A1", "=1/0"));
    ASSERT_TRUE(SetFormula("B1", "=5%0"));
    RecalcSheet(m_hSheet);
    EXPECT_FALSE(Sheet()->bMessageSlotFree);
    // Both formulas fail, yet the text names A1: taking the slot clears the flag, and the error of
    // B1 cannot replace the message.
    EXPECT_STREQ(Sheet()->szMessage, "Cell A1: ERROR:  divide by zero ");
}

TEST_F(FormulaEvalTest, AHeldSlotKeepsItsMessage)
{
    ASSERT_TRUE(SetFormula("A1", "=1/0"));
    RecalcSheet(m_hSheet);
    EXPECT_STREQ(Sheet()->szMessage, "") << "a new sheet's slot starts held";
}

TEST_F(FormulaEvalTest, ExpressionTextAndCellValues)
{
    SetNumber("A1", 4);
    GX_EVAL_VALUE v;
    ASSERT_TRUE(EvaluateExpressionText(m_hSheet, "A1*2", 1, 1, &v));
    EXPECT_EQ(v.nKind, GX_EVAL_NUMBER);
    EXPECT_EQ(v.u.dNumber, 8);
    // Each successful evaluation is paired with a release before v is filled again.
    FreeEvalValue(v);
    ASSERT_TRUE(EvaluateExpressionText(m_hSheet, "=\"a long text value\"", 1, 1, &v));
    ASSERT_EQ(v.nKind, GX_EVAL_TEXT);
    EXPECT_STREQ(v.u.pszText, "a long text value");
    FreeEvalValue(v);
    EXPECT_FALSE(EvaluateExpressionText(m_hSheet, "1+", 1, 1, &v));
    // A missing cell yields a null pointer, but v is still set to empty, so no earlier value
    // lingers in it.
    EXPECT_EQ(GetEngineCellValue(m_hSheet, 9, 9, &v), nullptr);
    EXPECT_EQ(v.nKind, GX_EVAL_EMPTY);
}

TEST_F(FormulaEvalTest, ConstantFormulasComputeAtOnceAndLiteralsStoreNumbers)
{
    ASSERT_TRUE(SetFormula("A1", "=2*3"));
    EXPECT_EQ(CellKind(Cell("A1")), GX_CELL_CONSTFORMULA);
    // No RecalcSheet call comes before this read; storing the formula was enough.
    EXPECT_EQ(ValueOf("A1"), "6");
    ASSERT_TRUE(SetFormula("A2", "=5"));
    EXPECT_EQ(CellKind(Cell("A2")), GX_CELL_NUMBER);
    // A plain decimal literal leaves no formula behind, whereas the hexadecimal one below remains
    // a constant formula.
    EXPECT_EQ(Cell("A2")->pFormula, nullptr);
    ASSERT_TRUE(SetFormula("A3", "=0x5"));
    EXPECT_EQ(CellKind(Cell("A3")), GX_CELL_CONSTFORMULA);
    ASSERT_TRUE(SetFormula("A4", "=#+1"));
    EXPECT_EQ(CellKind(Cell("A4")), GX_CELL_CONSTFORMULA) << "relative references alone";
    ASSERT_TRUE(SetFormula("A5", "=A1"));
    EXPECT_EQ(CellKind(Cell("A5")), GX_CELL_FORMULA);
}

} // namespace
