/*
 * Checks how worksheet function calls are compiled, matched against argument descriptors,
 * evaluated and reported as errors. The fixture installs a set of test functions before each test;
 * its helpers turn results and failures into strings, so tables of cases can compare them
 * directly. Later tests cover error reporting state, cycle detection and the wording of the error
 * texts. The error numbers seen in the compile and evaluation cases come from the same engine that
 * the text table describes.
 */
#include "tests/grid/formula/EngineFixture.h"
#include "tests/grid/formula/TestFunctions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using formula_test::CTestFunctions;
using formula_test::EngineTest;

class WorksheetFunctionsTest : public EngineTest
{
protected:
    // The base setup comes first because the steps after it work on the engine and the sheet. It
    // runs before each test, so a test may replace the function object without affecting the next.
    void SetUp() override
    {
        EngineTest::SetUp();
        CTestFunctions::Install();
        Sheet()->nRecalcMethod = 1;
    }

    // Returns the formula as written back from its compiled form, which shows normalised spelling
    // such as "=@sum(1)" becoming "=SUM(1)". A failure gives "error code@position", where the
    // position is a zero-based offset into the text.
    std::string Compile(const std::string& text)
    {
        GX_COMPILED_FORMULA f;
        if (!CompileExpression(m_hSheet, text.c_str(), &f))
            return "error " + std::to_string(GetEngineState()->m_nErrorCode) + "@"
                 + std::to_string(GetEngineState()->m_nErrorPos);
        CString out;
        FormulaToText(m_hSheet, &f, out);
        // The text is already in out, so the compiled contents can be released before returning.
        FreeCompiledFormulaContents(&f);
        return out.GetString();
    }

    // Each call overwrites J10 and recalculates the whole sheet, so cases must not use J10 as
    // input. The "compile error" prefix keeps a rejected formula distinct from one that compiles
    // but evaluates to an error.
    std::string Eval(const char* formula)
    {
        if (!SetFormula("J10", formula))
            return "compile error " + std::to_string(GetEngineState()->m_nErrorCode);
        RecalcSheet(m_hSheet);
        return ValueOf("J10");
    }
};

TEST_F(WorksheetFunctionsTest, CallsCompileAndWriteBack)
{
    struct Case { std::string text; const char* result; };
    // The loop brings this to 100 arguments and 204 characters. The last case appends ",1)",
    // making 101 arguments, and the error position 206 is the closing parenthesis.
    std::string hundred = "=SUM(1";
    for (int i = 1; i < 100; ++i) hundred += ",1";
    const Case cases[] = {
        {"=sum(1,2)", "=SUM(1,2)"}, {"=Sum(1)", "=SUM(1)"}, {"=@sum(1)", "=SUM(1)"},
        {"=TWO(1)", "error 230@6"}, {"=TWO(1,2,3)", "error 229@10"}, {"=TWO(1,2)", "=TWO(1,2)"},
        {"=@F1(2)", "=@F1(2)"}, {"=F1(2)", "error 271@3"}, {"=@TEMPS", "=TEMPS()"},
        {"=NOPE(1)", "error 227@7"}, {"=SUM(x)", "error 281@5"},
        {hundred + ",1)", "error 229@206"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Compile(c.text), c.result) << c.text;
}

TEST_F(WorksheetFunctionsTest, WithoutAFunctionObjectEveryCallIsUndefined)
{
    GetEngineState()->SetWorksheetFunctions(nullptr);
    EXPECT_EQ(Compile("=SUM(1)"), "error 227@6");
    EXPECT_EQ(Compile("=@SUM"), "error 227@1");
}

TEST_F(WorksheetFunctionsTest, ArgumentsMatchTheDescriptors)
{
    GX_FUNCTION_ENTRY* sum = LookupWorksheetFunction("SUM");
    GX_FUNCTION_ENTRY* rrr = LookupWorksheetFunction("RRR");
    ASSERT_NE(sum, nullptr);
    ASSERT_NE(rrr, nullptr);
    GX_ARG_MATCH match[GX_MAX_ARGUMENTS];
    EXPECT_EQ(MatchFunctionArguments(sum, 100, match), 0);
    EXPECT_EQ(MatchFunctionArguments(sum, 101, match), 229);
    ASSERT_EQ(MatchFunctionArguments(rrr, 5, match), 0);
    // Five arguments meet RRR's descriptors as first, three repeats of the middle one, then last;
    // the last argument keeps its own conversion however many come between.
    const SHORT expected[] = {1, 2, 2, 2, 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(match[i].nConversion, expected[i]) << "argument " << i;
    EXPECT_EQ(MatchFunctionArguments(rrr, 2, match), 230);
}

TEST_F(WorksheetFunctionsTest, Evaluation)
{
    SetNumber("A1", 2);
    SetNumber("A2", 3);
    // Row 3, column 0 is A3: rows count from one here and columns from zero. The text "4.5" takes
    // part as a number, giving SUM(A1..A3) = 2 + 3 + 4.5 = 9.5.
    ASSERT_TRUE(SetEngineCellText(m_hSheet, 3, 0, "4.5"));
    struct Case { const char* formula; const char* value; };
    // TWO accepts strings that SUM rejects with error 56, reading only a leading decimal number:
    // "0x10" gives 0 and "1e2x" gives 100, so the sum is 100. Adding 1e308 twice exceeds the range
    // of a double and gives error 86.
    const Case cases[] = {
        {"=SUM(1,2,3)", "6"}, {"=SUM(A1..A3)", "9.5"}, {"=SUM(A1,A2)", "5"},
        {"=SUM(A1,\"7\")", "error 56"}, {"=TWO(\"0x10\",\"1e2x\")", "100"},
        {"=TWO(\"inf\",\" -2.5\")", "-2.5"}, {"=TWO(A1,A3)", "6.5"}, {"=TWO(A1,A2)", "5"},
        {"=UNEV(A1*10)", "21"}, {"=TEMPS()", "20"}, {"=@F1(7)", "7"},
        {"=TEXT()", "\"a text of many bytes\""}, {"=TWO(1e308,1e308)", "error 86"}, {"=TWO(A9,1)", "error 128"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.formula), c.value) << c.formula;
}

TEST_F(WorksheetFunctionsTest, ServicesRaiseThroughTheEvaluator)
{
    ASSERT_TRUE(SetEngineCellText(m_hSheet, 4, 0, " -12abc"));
    ASSERT_TRUE(SetFormula("B4", "=1/0"));
    struct Case { const char* formula; const char* value; };
    const Case cases[] = {
        {"=SVC(1)", "error 109"}, {"=SVC(2)", "error 150"}, {"=SVC(3,1)", "error 165"},
        {"=SVC(4)", "-12"}, {"=SVC(5)", "error 60"}, {"=SVC(6)", "-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.formula), c.value) << c.formula;
    // The division error in B4 arises from an operator, not a function, so it carries no function
    // name.
    EXPECT_STREQ(Cell("B4")->value.error.pszContext, nullptr);
}

TEST_F(WorksheetFunctionsTest, ReportedErrorsAndSuppression)
{
    GX_EVAL_VALUE v;
    SetErrorReportSuppression(FALSE);
    EngineReportError(&v, "CTX", 55, nullptr);
    EXPECT_EQ(v.nKind, GX_EVAL_ERROR);
    EXPECT_EQ(v.u.error.nCode, 55);
    EXPECT_TRUE(GetReportedError());
    EXPECT_EQ(GetReportedErrorCode(), 55);
    // Switching suppression on also clears the reported flag left by error 55.
    SetErrorReportSuppression(TRUE);
    EXPECT_FALSE(GetReportedError());
    GX_EVAL_VALUE untouched;
    EngineReportError(&untouched, "CTX", 56, nullptr);
    // Under suppression the value is left alone, yet the error code is still recorded.
    EXPECT_EQ(untouched.nKind, GX_EVAL_EMPTY);
    EXPECT_EQ(GetReportedErrorCode(), 56);
    SetErrorReportSuppression(FALSE);
}

TEST_F(WorksheetFunctionsTest, AnErrorRaisedByAFunctionNamesIt)
{
    Sheet()->bMessageSlotFree = TRUE;
    ASSERT_TRUE(SetFormula("A1", "=SUM(A1..B2)+SUM(1,A5..A5)"));
    ASSERT_TRUE(SetFormula("B5", "=SUM(C5..C5)"));
    // Joining "x" and "y" yields a string, which SUM refuses with error 56; the cell's error and
    // the sheet message must both name SUM.
    ASSERT_TRUE(SetFormula("A2", "=SUM(1,\"x\"&\"y\")"));
    RecalcSheet(m_hSheet);
    EXPECT_EQ(ValueOf("A2"), "error 56");
    EXPECT_STREQ(Cell("A2")->value.error.pszContext, "SUM");
    EXPECT_STREQ(Sheet()->szMessage, "Cell A2: ERROR: SUM arguments must be numeric ");
}

TEST_F(WorksheetFunctionsTest, XValuesSecondArgumentIsNoInput)
{
    // A1 reads B1 only through XVALUE's second argument: no cycle is met.
    ASSERT_TRUE(SetFormula("A1", "=XVALUE(1,B1)"));
    ASSERT_TRUE(SetFormula("B1", "=A1+1"));
    RecalcSheet(m_hSheet);
    EXPECT_FALSE(Sheet()->bCycleMet);
    EXPECT_EQ(Cell("A1")->dwFlags & GX_CELL_CYCLE, 0u);
    EXPECT_EQ(Cell("B1")->dwFlags & GX_CELL_CYCLE, 0u);
    // A1 evaluates to 1, so B1 is 1 + 1.
    EXPECT_EQ(ValueOf("B1"), "2");
}

TEST(EngineErrorTexts, Table)
{
    // Codes outside the table on either side, here -1, 0, 382 and 400, share one fallback text,
    // while code 1 has an empty text of its own.
    const std::pair<int, const char*> cases[] = {
        {0, "unknown error"}, {400, "unknown error"}, {-1, "unknown error"}, {382, "unknown error"},
        {1, ""}, {70, "divide by zero"}, {381, "precompiled regular expression is invalid"},
        {280, "token buffer overflow"}, {148, "recursion too deep"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_STREQ(EngineErrorText(code), text) << code;
    // 231..273 name the token of kind code - 231.
    const char* const tokens[] = {";", ":", ",", "?", "#", "\\", "+", "-", "*", "/", "%", "|",
                                  "^", "&", "!", "~", "<", ">", "(", ")", "{", "}", "=", "**",
                                  "&&", "||", "<<", ">>", "<=", ">=", "!=", "==", ".."};
    for (int kind = 0; kind < 33; ++kind)
        EXPECT_EQ(std::string(EngineErrorText(231 + kind)),
                  std::string("expected to find \"") + tokens[kind] + "\" here") << kind;
    const char* const words[] = {"a cell name", "a cell or range name", "a function name",
                                 "a string", "a number", "a hex number", "a comment",
                                 "the end of formula", "an error", "a \".\""};
    // Kinds 33 to 42 are described in words without quotes. Kind 40 gives code 271, the error
    // "=F1(2)" raises: F1 is taken as a cell, so the formula should end before the parenthesis.
    for (int kind = 33; kind <= 42; ++kind)
        EXPECT_EQ(std::string(EngineErrorText(231 + kind)),
                  std::string("expected to find ") + words[kind - 33] + " here") << kind;
}

} // namespace
