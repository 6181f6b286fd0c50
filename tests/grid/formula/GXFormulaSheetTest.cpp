/*
 * Drives a formula sheet through its public calls and checks what its cells then hold: value text,
 * formula text, number format, own style and flags. Content goes in as typed text, numbers,
 * formulas or styles, and many tests then look directly at the engine cell behind the grid cell.
 * Two coordinate systems meet here: sheet calls count rows and columns from 1, while engine calls
 * count rows from 1 and columns from 0, so grid cell (2, 2) is engine cell (2, 1). After a change
 * to a cell, its dependents are recomputed by AddRecalcRange followed by Recalc. Undo records that
 * the sheet hands out belong to the test, which deletes them.
 */
#include "grid/formula/GXFormulaSheet.h"

#include "grid/engine/GXStyle.h"
#include "grid/formula/GXEngineCells.h"
#include "grid/formula/GXFormula.h"
#include "grid/formula/GXGridCoreFormula.h"
#include "grid/formula/GXUndoEngineCellsInfo.h"
#include "platform/core/DWordArray.h"
#include "platform/core/StringArray.h"
#include "tests/grid/formula/SheetFixture.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace formula_test {
namespace {

using case_print::PrintTo;

using FormulaSheetTest = SheetTest;

constexpr DWORD kAlignCenter = 1;       // the framework's DT_CENTER
constexpr DWORD kAlignRight = 2;        // DT_RIGHT

// Typed input: what SetValueText makes of a text, seen through the value text, the formula
// text and the number format of the cell.
struct TypedCase
{
    const char* name;
    unsigned formatBefore;      // 0: none set
    const char* typed;
    const char* value;
    // With nullptr neither the formula text nor the editor's text is compared.
    const char* formula;
    unsigned format;
    unsigned places;
};

// A date is stored as a day number and a time as a fraction of a day: 6:00 PM is 18/24 = 0.75. A
// recognised date or time also picks a number format, unless the cell has a date format already. A
// plain number typed over a date or time format resets it to format 3 with 15 places, while format
// 2 is kept.
const TypedCase kTypedCases[] = {
    {"Empty", 0, "", "", "", 0, 0},
    {"Number", 0, "12", "12", "12", 0, 0},
    {"NumberResetsDateFormat", 8, "12", "12", "12", 3, 15},
    {"NumberResetsTimeFormat", 13, "12.5", "12.5", "12.5", 3, 15},
    {"NumberKeepsOtherFormat", 2, "12", "12", "12", 2, 0},
    {"Date", 0, "1/1/2000", "36526", "1/1/2000", 11, 0},
    {"Time", 0, "6:00 PM", "0.75", "6:00:00 PM", 13, 0},
    {"DateAndTime", 0, "1/1/2000 6:00 PM", "36526.75", "1/1/2000 6:00:00 PM", 18, 0},
    {"DateKeepsDateFormat", 9, "1/1/2000", "36526", nullptr, 9, 0},
    {"Text", 0, "abc", "abc", "'abc", 0, 0},
    {"ApostropheText", 0, "'=1+2", "=1+2", "'=1+2", 0, 0},
    {"ConstantFormula", 0, "=1+2", "3", "=1+2", 0, 0},
};

class FormulaSheetTyped : public SheetTest, public testing::WithParamInterface<TypedCase> {};

TEST_P(FormulaSheetTyped, StoresWhatTheTextMeans)
{
    const TypedCase& c = GetParam();
    if (c.formatBefore != 0) {
        ASSERT_TRUE(Sheet().SetNumberFormat(1, 1, c.formatBefore, 0));
    }
    ASSERT_TRUE(Type("A1", c.typed));
    EXPECT_EQ(Value("A1"), c.value);
    if (c.formula != nullptr) {
        EXPECT_EQ(Formula("A1"), c.formula);
        // What the grid's editor gets: the cell is there, even for an empty text.
        CGXStyle style;
        // The last argument, 1, asks for the formula text in place of the value, as an editor
        // needs it.
        ASSERT_TRUE(Sheet().GetCellStyle(1, 1, style, 0, 1));
        EXPECT_EQ(std::string(style.GetValue().GetString()), c.formula);
    }
    // Starts at 99, which no case expects, so a call that leaves the variable unwritten is
    // noticed.
    unsigned places = 99;
    EXPECT_EQ(Sheet().GetNumberFormat(1, 1, &places), c.format);
    EXPECT_EQ(places, c.places);
    EXPECT_EQ(Message(), "<none>");
}

// The case name becomes part of the test name, so it must be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Texts, FormulaSheetTyped, testing::ValuesIn(kTypedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormulaSheetTest, TypedNotAvailableNeedsTheFunctionsAndReportsWhere)
{
    for (const char* typed : {"#n/a", "#N/A", "#N/a"}) {
        SCOPED_TRACE(typed);
        // Cleared in each round, so that the message of the previous spelling cannot satisfy the
        // check.
        Sheet().ClearLastMessage();
        EXPECT_FALSE(Type("A1", typed));
        EXPECT_EQ(Message(), "Cell A1: ERROR: undefined function (Pos 4)");
    }
}

TEST_F(FormulaSheetTest, FailedFormulaKeepsTheOldContentAndHoldsTheMessage)
{
    ASSERT_TRUE(Type("B2", "7"));
    EXPECT_FALSE(Type("B2", "=1+"));
    EXPECT_EQ(Value("B2"), "7");
    // The position is an offset into the formula text: "=1+" has three characters, so the missing
    // operand is reported at 3, the end.
    EXPECT_EQ(Message(), "Cell B2: ERROR: expected to find an operand here (Pos 3)");
}

TEST_F(FormulaSheetTest, RefusesCellsOutsideTheSheetAndTakesZeroAsOne)
{
    struct Case { const char* name; ROWCOL row; ROWCOL col; BOOL stored; };
    const Case cases[] = {
        {"LastColumn", 1, 4096, TRUE},
        {"ColumnPastTheLast", 1, 4097, FALSE},
        {"LastRow", 8388607, 1, TRUE},
        {"RowPastTheLast", 8388608, 1, FALSE},
    };
    // The four setters must agree on the bounds, since each is an entry to the same engine sheet.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Sheet().SetValueText(c.row, c.col, "5"), c.stored);
        EXPECT_EQ(Sheet().SetNumber(c.row, c.col, 5.0), c.stored);
        EXPECT_EQ(Sheet().SetText(c.row, c.col, "x"), c.stored);
        EXPECT_EQ(Sheet().SetFormula(c.row, c.col, "=1"), c.stored);
    }
    // Only (1, 4096) and (8388607, 1) exist afterwards. Storing into a cell four times still
    // counts it once, and a refused call must not leave an empty cell behind.
    EXPECT_EQ(GetEngineSheet(Sheet().GetEngineSheet())->nEntered, 2);

    // Row and column 0 are taken as 1 by this call, so the text lands in A1 and not in a header.
    ASSERT_TRUE(Sheet().SetValueText(0, 0, "9"));
    EXPECT_EQ(Value("A1"), "9");
}

TEST_F(FormulaSheetTest, ValueTextByKind)
{
    // Value texts carry 14 significant digits: 1.41421356237309... is rounded to 1.4142135623731.
    ASSERT_TRUE(Type("A1", "=2**0.5"));
    EXPECT_EQ(Value("A1"), "1.4142135623731");
    ASSERT_TRUE(Type("A2", "=1/0"));
    EXPECT_EQ(Value("A2"), "Error!");
    EXPECT_EQ(Value("A3"), "");                 // no cell
    ASSERT_TRUE(Sheet().SetText(4, 1, ""));
    EXPECT_EQ(Value("A4"), "");
    // Not available: what =NA() holds where the functions exist.
    ASSERT_TRUE(Sheet().SetNumber(5, 1, 0));
    // The value is put straight into the engine cell because typing #N/A is refused here.
    // SetNumber came first so that there is a cell to find; column A is engine column 0.
    GX_EVAL_VALUE na;
    na.nKind = GX_EVAL_NA;
    SetEngineCellValue(FindEngineCell(Sheet().GetEngineSheet(), 5, 0), &na);
    EXPECT_EQ(Value("A5"), "#N/A");
    EXPECT_EQ(Formula("A5"), "#N/A");

    // A cycle shows as such only while no iteration is allowed.
    ASSERT_TRUE(Sheet().SetBlanksAreZeros(1));
    ASSERT_TRUE(Type("B1", "=C1+1"));
    ASSERT_TRUE(Type("C1", "=B1+1"));
    Sheet().AddRecalcRange(CGXRange(1, 2, 1, 3));
    Sheet().Recalc(TRUE);
    // Either cell may be the one that shows the cycle, as the test does not depend on which is
    // computed first.
    EXPECT_TRUE(Value("B1") == "Cycle!" || Value("C1") == "Cycle!");
    ASSERT_TRUE(Sheet().SetIterationLimit(3));
    Sheet().AddRecalcRange(CGXRange(1, 2, 1, 3));
    Sheet().Recalc(TRUE);
    // The numbers reached after three iterations are left open; what matters is that neither cell
    // still shows the cycle or an error.
    for (const char* name : {"B1", "C1"}) {
        SCOPED_TRACE(name);
        const std::string iterated = Value(name);
        EXPECT_NE(iterated, "Cycle!");
        EXPECT_NE(iterated, "Error!");
    }
}

TEST_F(FormulaSheetTest, FormulaTextShowsDatesAndEscapedTexts)
{
    ASSERT_TRUE(Sheet().SetNumber(1, 1, 36526));
    ASSERT_TRUE(Sheet().SetNumberFormat(1, 1, 11, 0));
    // The cell holds only the number 36526; format 11 turns it back into the date that could be
    // typed to get it.
    EXPECT_EQ(Formula("A1"), "1/1/2000");

    // The text a, backslash, b: shown escaped, and storing what is shown keeps the text.
    ASSERT_TRUE(Type("A2", "'a\\\\b"));
    // Without the C++ escaping, the typed text is an apostrophe, a, two backslashes and b. Storing
    // turns the pair into one backslash, and the formula text doubles it again.
    EXPECT_EQ(Value("A2"), "a\\b");
    EXPECT_EQ(Formula("A2"), "'a\\\\b");
    ASSERT_TRUE(Type("A3", Formula("A2").c_str()));
    EXPECT_EQ(Value("A3"), "a\\b");

    // Plain texts show as they are.
    ASSERT_TRUE(Type("A4", "'it's 100%"));
    EXPECT_EQ(Formula("A4"), "'it's 100%");
}

TEST_F(FormulaSheetTest, GetNumberAnswersWhetherTheCellHoldsANumber)
{
    ASSERT_TRUE(Type("A1", "2.5"));
    ASSERT_TRUE(Type("A2", "abc"));
    ASSERT_TRUE(Sheet().SetFormula(3, 1, "=A1*2"));
    struct Case { const char* name; ROWCOL row; BOOL result; double number; };
    const Case cases[] = {
        {"Number", 1, TRUE, 2.5}, {"Text", 2, FALSE, 0.0}, {"Formula", 3, TRUE, 5.0},
        {"NoCell", 4, FALSE, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at -1, so the expected 0 for a text or a missing cell proves that GetNumber
        // writes its result even when it answers FALSE.
        double number = -1.0;
        EXPECT_EQ(Sheet().GetNumber(c.row, 1, number), c.result);
        EXPECT_EQ(number, c.number);
    }
}

TEST_F(FormulaSheetTest, SettingsRefuseValuesOutOfRange)
{
    struct Case
    {
        const char* name;
        BOOL (CGXFormulaSheet::*set)(int);
        int (CGXFormulaSheet::*get)();
        int highest;
    };
    const Case cases[] = {
        {"IterationLimit", &CGXFormulaSheet::SetIterationLimit, &CGXFormulaSheet::GetIterationLimit, 100},
        {"BlanksAreZeros", &CGXFormulaSheet::SetBlanksAreZeros, &CGXFormulaSheet::GetBlanksAreZeros, 1},
        {"ManualRecalc", &CGXFormulaSheet::SetManualRecalc, &CGXFormulaSheet::GetManualRecalc, 1},
        {"RecalcMethod", &CGXFormulaSheet::SetRecalcMethod, &CGXFormulaSheet::GetRecalcMethod, 1},
        {"ConstraintCheck", &CGXFormulaSheet::SetConstraintCheck, &CGXFormulaSheet::GetConstraintCheck, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The parentheses around the member-pointer expression are required, because a call binds
        // tighter than ".*".
        EXPECT_TRUE((Sheet().*c.set)(c.highest));
        EXPECT_FALSE((Sheet().*c.set)(c.highest + 1));
        EXPECT_FALSE((Sheet().*c.set)(-1));
        // The highest value was set first, so this also shows that the two refused calls left the
        // setting alone.
        EXPECT_EQ((Sheet().*c.get)(), c.highest);
    }
}

TEST_F(FormulaSheetTest, UpdateFlagOnlyInsideTheSheet)
{
    ASSERT_TRUE(Sheet().SetNumber(1, 1, 1));
    ASSERT_TRUE(Sheet().SetNumber(8388607, 4096, 1));
    // Both flags start cleared. If row or column 0 were taken as 1 here, as SetValueText does, the
    // calls below would set the flag of A1 and the next check would fail.
    Sheet().SetUpdateFlag(1, 1, FALSE);
    Sheet().SetUpdateFlag(8388607, 4096, FALSE);
    for (auto [row, col] : {std::pair<ROWCOL, ROWCOL>{0, 1}, {1, 0}, {8388608, 1}, {1, 4097}})
        Sheet().SetUpdateFlag(row, col, TRUE);          // nothing, and nothing breaks
    EXPECT_FALSE(Sheet().GetUpdateFlag(1, 1));
    Sheet().SetUpdateFlag(1, 1, TRUE);
    Sheet().SetUpdateFlag(8388607, 4096, TRUE);
    EXPECT_TRUE(Sheet().GetUpdateFlag(1, 1));
    EXPECT_TRUE(Sheet().GetUpdateFlag(8388607, 4096));
    EXPECT_FALSE(Sheet().GetUpdateFlag(8388608, 4096));
    EXPECT_FALSE(Sheet().GetUpdateFlag(0, 1));
    // Row 2 is inside the sheet but has no cell, and a missing cell answers FALSE as well.
    EXPECT_FALSE(Sheet().GetUpdateFlag(2, 1));
}

TEST_F(FormulaSheetTest, RecalcRangeOfWholeRowsCoversTheUsedColumns)
{
    m_sheet->SetRowCount(5);
    m_sheet->SetColCount(4);
    // A range of whole rows names no columns, so the sheet has to fill them in: with four grid
    // columns it becomes engine columns 0 to 3, while the rows stay 2 to 3.
    Sheet().AddRecalcRange(CGXRange().SetWholeRows(2, 3));
    GX_ENGINE_SHEET* sheet = GetEngineSheet(Sheet().GetEngineSheet());
    ASSERT_NE(sheet->pChangedRanges, nullptr);
    const GX_ENGINE_RANGE& r = sheet->pChangedRanges->range;
    EXPECT_EQ(RangeRow1(r), 2);
    EXPECT_EQ(RangeRow2(r), 3);
    EXPECT_EQ(RangeCol1(r), 0);
    EXPECT_EQ(RangeCol2(r), 3);
}

TEST_F(FormulaSheetTest, ChangedCellRecomputesItsDependentsInOrder)
{
    ASSERT_TRUE(Type("A1", "1"));
    ASSERT_TRUE(Type("B1", "=A1*2"));
    ASSERT_TRUE(Type("C1", "=B1+1"));
    // Changing A1 to 2 must reach C1 through B1: B1 becomes 2*2 = 4 and then C1 becomes 4+1 = 5.
    // Computing C1 first would leave it with the old B1, giving 3.
    ASSERT_TRUE(Type("A1", "2"));
    Sheet().AddRecalcRange(CGXRange(1, 1));     // grid column 1 is engine column A
    Sheet().Recalc(FALSE);
    EXPECT_EQ(Value("B1"), "4");
    EXPECT_EQ(Value("C1"), "5");
    EXPECT_TRUE(Sheet().GetUpdateFlag(1, 2));
    EXPECT_TRUE(Sheet().GetUpdateFlag(1, 3));
}

TEST_F(FormulaSheetTest, ManualRecalculationWaitsForRecalc)
{
    ASSERT_TRUE(Type("A1", "1"));
    ASSERT_TRUE(Type("B1", "=A1+1"));
    ASSERT_TRUE(Sheet().SetManualRecalc(1));
    ASSERT_TRUE(Type("A1", "5"));
    Sheet().AddRecalcRange(CGXRange(1, 1));
    // In manual mode Recalc(FALSE) leaves the formulas alone, so B1 keeps 1+1 = 2. The recorded
    // change must outlast this call, for Recalc(TRUE) then computes 5+1 = 6.
    Sheet().Recalc(FALSE);
    EXPECT_EQ(Value("B1"), "2");
    Sheet().Recalc(TRUE);
    EXPECT_EQ(Value("B1"), "6");
}

TEST_F(FormulaSheetTest, MessageProtocol)
{
    Sheet().ClearLastMessage();
    EXPECT_EQ(Message(), "<none>");
    // The formula compiles, so it is stored and the call succeeds; the failed evaluation shows
    // only in the message. A text that does not compile, such as "=1+", makes the call itself
    // fail.
    ASSERT_TRUE(Type("A1", "=1/0"));
    EXPECT_EQ(Message(), "Cell A1: ERROR:  divide by zero ");
}

TEST_F(FormulaSheetTest, EvaluateText)
{
    struct Case { const char* text; BOOL result; const char* value; };
    const Case cases[] = {
        {"=2**0.5", TRUE, "1.4142135623731"},
        {"=1/0", FALSE, "Error!"},
        {"=\"a\"&\"b\"", TRUE, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CString value;
        // A failed evaluation answers FALSE but still fills in the text, "Error!" for =1/0.
        EXPECT_EQ(Sheet().EvaluateText(value, c.text), c.result);
        EXPECT_EQ(std::string(value.GetString()), c.value);
    }
    CString value;
    EXPECT_FALSE(Sheet().EvaluateText(value, "=1+"));
    // Evaluating a text must not leave a cell in the sheet.
    EXPECT_EQ(GetEngineSheet(Sheet().GetEngineSheet())->nEntered, 0);
}

TEST_F(FormulaSheetTest, FormatRangeTextLimits)
{
    struct Case { const char* name; CGXRange range; int length; BOOL noSingle; const char* text; };
    // A length of -1 sets no limit; otherwise it counts the terminator too, so 4 leaves room for
    // the three characters "A1." and 1 only for the terminator. The BOOL asks for the range form
    // even for a single cell.
    const Case cases[] = {
        {"Cell", CGXRange(3, 2), -1, FALSE, "B3"},
        {"CellAsRange", CGXRange(3, 2), -1, TRUE, "B3..B3"},
        {"Range", CGXRange(1, 1, 4, 3), -1, FALSE, "A1..C4"},
        {"Cut", CGXRange(1, 1, 4, 3), 4, FALSE, "A1."},
        {"OnlyTerminator", CGXRange(1, 1), 1, FALSE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[32];
        // Filled with "x" so that a missing terminator shows up as extra characters.
        std::memset(buffer, 'x', sizeof buffer);
        FormatRangeText(c.range, buffer, c.length, c.noSingle);
        EXPECT_STREQ(buffer, c.text);
    }
    // With no room at all nothing is written, not even a terminator.
    char buffer[4] = {'x', 'x', 'x', '\0'};
    FormatRangeText(CGXRange(1, 1), buffer, 0, FALSE);
    EXPECT_STREQ(buffer, "xxx");
}

TEST_F(FormulaSheetTest, FormatEngineCellValueUsesTheOwnNumberFormat)
{
    ASSERT_TRUE(Sheet().SetNumber(1, 1, 12.5));
    ASSERT_TRUE(Sheet().SetNumberFormat(1, 1, 2, 2));
    ASSERT_TRUE(Sheet().SetNumber(2, 1, 12.5));
    const int h = Sheet().GetEngineSheet();
    // Two cells with the same number differ only in their own format: A1 has two places and shows
    // 12.50, A2 has none set and shows the plain value.
    EXPECT_STREQ(FormatEngineCellValue(h, FindEngineCell(h, 1, 0)), "12.50");
    EXPECT_STREQ(FormatEngineCellValue(h, FindEngineCell(h, 2, 0)), "12.5");
}

TEST_F(FormulaSheetTest, CompileAndEvaluateAHeldFormula)
{
    CGXFormula formula;
    ASSERT_TRUE(Sheet().CompileFormula("=3*4", formula));
    CString value;
    // The formula is held outside the sheet and evaluated without belonging to a cell.
    EXPECT_TRUE(Sheet().EvaluateFormula(value, formula));
    EXPECT_EQ(std::string(value.GetString()), "12");
    EXPECT_FALSE(Sheet().CompileFormula("=3*", formula));
}

// Styles through the CGXData slots.

TEST_F(FormulaSheetTest, SetCellStyleByModifyType)
{
    CGXStyle valueOnly;
    valueOnly.SetValue("5");
    CGXStyle full;
    full.SetValue("6").SetHorizontalAlignment(kAlignRight);
    CGXStyle empty;
    struct Case
    {
        const char* name;
        bool cellBefore;
        bool ownStyleBefore;
        const CGXStyle* style;
        int mode;
        const char* value;          // nullptr: no cell afterwards
        bool ownStyleAfter;
    };
    const Case cases[] = {
        {"OverrideBareNew", false, false, &valueOnly, 0, "5", false},
        {"OverrideFullNew", false, false, &full, 0, "6", true},
        {"FillFullOnStyled", true, true, &full, 1, "6", true},
        {"CopyEmptyDeletes", true, true, &empty, 2, nullptr, false},
        {"CopyBareDropsOwnStyle", true, true, &valueOnly, 2, "5", false},
        {"CopyFull", true, false, &full, 2, "6", true},
        {"RemoveNothingThere", false, false, &valueOnly, 3, nullptr, false},
        {"RemoveValueWithoutStyleDeletes", true, false, &valueOnly, 3, nullptr, false},
        {"RemoveValueKeepsStyledCell", true, true, &valueOnly, 3, "", true},
        {"RemoveCellStyle", true, true, &full, 4, nullptr, false},
        {"RemoveCellStyleNoCell", false, false, nullptr, 4, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the sheet so that every case starts from the cell and style it asks for, not
        // from what the last one left.
        Sheet().DeleteContents();
        if (c.cellBefore) {
            ASSERT_TRUE(Sheet().SetNumber(2, 2, 1));
        }
        if (c.ownStyleBefore) {
            // Setting a number format is what gives the cell an own style before the call under
            // test.
            ASSERT_TRUE(Sheet().SetNumberFormat(2, 2, 2, 1));
        }
        // The call must succeed even where there is nothing to remove.
        EXPECT_TRUE(Sheet().SetCellStyle(2, 2, c.style, c.mode, 0));
        GX_ENGINE_CELL* cell = FindEngineCell(Sheet().GetEngineSheet(), 2, 1);
        if (c.value == nullptr) {
            EXPECT_EQ(cell, nullptr);
            // With the cell gone there is no value or style left to compare.
            continue;
        }
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(Value("B2"), c.value);
        EXPECT_EQ(cell->pStyle != nullptr, c.ownStyleAfter);
        if (cell->pStyle != nullptr) {
            EXPECT_FALSE(cell->pStyle->GetIncludeValue()) << "the value lives in the cell";
        }
    }
}

TEST_F(FormulaSheetTest, SetCellStyleStoresTheValueByItsType)
{
    struct Case
    {
        const char* name;
        const char* value;
        unsigned valueType;     // of the style
        int nType;              // the argument
        const char* shown;
        const char* formula;
    };
    // With nType 1 the value is treated as typed input, so "=1+2" becomes a formula showing 3.
    // With 0 it is stored as it is, and its formula text gains an apostrophe so that typing it
    // back gives the text again.
    const Case cases[] = {
        {"NumberTyped", "2.5", CGXStyle::valueNumber, 0, "2.5", "2.5"},
        {"TypedInputFormula", "=1+2", CGXStyle::valueText, 1, "3", "=1+2"},
        {"TypedInputNumber", "12", CGXStyle::valueText, 1, "12", "12"},
        {"PlainText", "=1+2", CGXStyle::valueText, 0, "=1+2", "'=1+2"},
        {"EmptyTyped", "", CGXStyle::valueText, 1, "", ""},
        {"EmptyPlain", "", CGXStyle::valueText, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle style;
        style.SetValue(c.value);
        style.SetValueType(c.valueType);
        ASSERT_TRUE(Sheet().SetCellStyle(1, 1, &style, 0, c.nType));
        EXPECT_EQ(Value("A1"), c.shown);
        EXPECT_EQ(Formula("A1"), c.formula);
    }
}

TEST_F(FormulaSheetTest, GetCellStyleValueTypes)
{
    ASSERT_TRUE(Type("A1", "=1/0"));
    ASSERT_TRUE(Type("A2", "3"));
    ASSERT_TRUE(Type("A3", "abc"));
    ASSERT_TRUE(Type("A4", "=A2*2"));
    struct Case { const char* name; ROWCOL row; int nType; const char* value; unsigned type; };
    // With nType 0 the style gets the shown value and a type that follows the content, so a
    // formula with a numeric result reads as a number. With 1 it gets the formula text, marked
    // valueFormula even for a plain text cell.
    const Case cases[] = {
        {"Error", 1, 0, "Error!", CGXStyle::valueError},
        {"Number", 2, 0, "3", CGXStyle::valueNumber},
        {"Text", 3, 0, "abc", CGXStyle::valueText},
        {"FormulaValue", 4, 0, "6", CGXStyle::valueNumber},
        {"FormulaText", 4, 1, "=A2*2", CGXStyle::valueFormula},
        {"TextAsFormulaText", 3, 1, "'abc", CGXStyle::valueFormula},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle style;
        ASSERT_TRUE(Sheet().GetCellStyle(c.row, 1, style, 0, c.nType));
        EXPECT_EQ(std::string(style.GetValue().GetString()), c.value);
        EXPECT_EQ(style.GetValueType(), c.type);
    }
    CGXStyle style;
    EXPECT_FALSE(Sheet().GetCellStyle(9, 1, style, 0, 0));
}

TEST_F(FormulaSheetTest, HeaderAndRowStylesStayInTheBase)
{
    CGXStyle header;
    header.SetValue("Head");
    // Row 0 or column 0 means a header in the style calls, so these must not create engine cells;
    // the entered count stays 0.
    ASSERT_TRUE(Sheet().SetCellStyle(3, 0, &header, 0, 0));
    ASSERT_TRUE(Sheet().SetCellStyle(0, 2, &header, 0, 0));
    EXPECT_EQ(GetEngineSheet(Sheet().GetEngineSheet())->nEntered, 0);
    CGXStyle got;
    ASSERT_TRUE(Sheet().GetCellStyle(3, 0, got, 0, 0));
    EXPECT_EQ(std::string(got.GetValue().GetString()), "Head");
}

TEST_F(FormulaSheetTest, NumberFormatWithoutAGridUsesAStyleOfItsOwn)
{
    // A sheet read from an archive has no grid: the format must still be stored.
    ASSERT_TRUE(Sheet().SetNumberFormat(2, 2, 5, 3));
    unsigned places = 0;
    EXPECT_EQ(Sheet().GetNumberFormat(2, 2, &places), 5u);
    EXPECT_EQ(places, 3u);
    ASSERT_TRUE(Sheet().SetNumberFormat(2, 2, 6, 1));
    EXPECT_EQ(Sheet().GetNumberFormat(2, 2, &places), 6u);
    EXPECT_EQ(places, 1u);
}

TEST_F(FormulaSheetTest, ViolatedConstraintWithoutAGridOnlyMarksTheCell)
{
    ASSERT_TRUE(Sheet().SetConstraintCheck(1));
    ASSERT_TRUE(Type("A1", "5"));
    // The part after ";" is a constraint on the cell: with A1 at 5, A1>10 does not hold, so
    // recalculation has to set the constraint flag.
    ASSERT_TRUE(Type("B1", "=A1;A1>10"));
    Sheet().AddRecalcRange(CGXRange(1, 1));
    Sheet().Recalc(TRUE);
    GX_ENGINE_CELL* cell = FindEngineCell(Sheet().GetEngineSheet(), 1, 1);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->dwFlags & GX_CELL_CONSTRAINT, 0u);
    // Cleared by hand, so that the last check can only pass if GetCellStyle sets the flag again.
    cell->dwFlags &= ~GX_CELL_UPDATE;
    CGXStyle style;
    ASSERT_TRUE(Sheet().GetCellStyle(1, 2, style, 0, 0));
    EXPECT_FALSE(style.GetIncludeInterior());
    EXPECT_NE(cell->dwFlags & GX_CELL_UPDATE, 0u);
}

// Undo of cell moves.

TEST_F(FormulaSheetTest, MoveCellsUndoRecordGivesEverythingBack)
{
    ASSERT_TRUE(Type("A1", "5"));
    ASSERT_TRUE(Type("C3", "7"));
    ASSERT_TRUE(Type("D1", "=C3*2"));
    CObject* undo = nullptr;
    // A1 moves onto C3 and overwrites the 7. D1 keeps referring to C3 and now computes 5*2 = 10.
    // The record must hold the overwritten cell.
    ASSERT_TRUE(Sheet().MoveCells(CGXRange(1, 1), 3, 3, &undo, TRUE, kGXCmdDo));
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(Value("D1"), "10");
    EXPECT_EQ(Value("A1"), "");

    // The rollback moves the range back with the same record. Moving alone would return the 5 to
    // A1 but leave C3 empty; the 7 has to come from the record, after which D1 is 7*2 = 14 again.
    ASSERT_TRUE(Sheet().MoveCells(CGXRange(3, 3), 1, 1, &undo, FALSE, kGXCmdRollback));
    EXPECT_EQ(Value("A1"), "5");
    EXPECT_EQ(Value("C3"), "7");
    EXPECT_EQ(Formula("D1"), "=C3*2");
    EXPECT_EQ(Value("D1"), "14");
    delete undo;
}

TEST_F(FormulaSheetTest, ApplyingWithRedoKeepsWhatItDisplaced)
{
    ASSERT_TRUE(Type("A1", "5"));
    ASSERT_TRUE(Type("C3", "7"));
    CObject* undo = nullptr;
    ASSERT_TRUE(Sheet().MoveCells(CGXRange(1, 1), 3, 3, &undo, TRUE, kGXCmdDo));
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(Value("C3"), "5");
    // With TRUE as second argument the record takes in what it displaces, so the same object
    // switches between undo and redo: C3 goes 5, 7, 5. With FALSE nothing is taken in, and the
    // record is empty after use.
    ASSERT_TRUE(Sheet().ApplyUndoInfo(undo, TRUE, FALSE));
    EXPECT_EQ(Value("C3"), "7");
    ASSERT_TRUE(Sheet().ApplyUndoInfo(undo, TRUE, FALSE));     // now the redo
    EXPECT_EQ(Value("C3"), "5");
    ASSERT_TRUE(Sheet().ApplyUndoInfo(undo, FALSE, FALSE));
    EXPECT_EQ(Value("C3"), "7");
    ASSERT_TRUE(Sheet().ApplyUndoInfo(undo, FALSE, FALSE));    // emptied: nothing changes
    EXPECT_EQ(Value("C3"), "7");
    delete undo;
}

TEST_F(FormulaSheetTest, TakeUndoInfoHandsARecordOverOnce)
{
    ASSERT_TRUE(Type("A5", "3"));
    ASSERT_TRUE(Type("B1", "=A5*2"));
    Sheet().EnableUndoInfo(TRUE);
    // SetUndoRecording returns the previous state, which is FALSE here because recording had not
    // been on.
    ASSERT_TRUE(Sheet().SetUndoRecording(TRUE) == FALSE);
    // Removes the row that B1 refers to, so the reference cannot be recovered from the sheet
    // itself, only from the record.
    ASSERT_TRUE(Sheet().RemoveRows(5, 5));
    Sheet().SetUndoRecording(FALSE);
    // Taking the record passes ownership to the caller, so a second call returns null and the test
    // deletes the object.
    CObject* record = Sheet().TakeUndoInfo();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->IsKindOf(RUNTIME_CLASS(CGXUndoEngineCellsInfo)));
    EXPECT_EQ(Sheet().TakeUndoInfo(), nullptr);
    EXPECT_TRUE(Sheet().ApplyUndoInfo(record, FALSE, FALSE));
    EXPECT_EQ(Formula("B1"), "=A5*2");
    delete record;
}

TEST_F(FormulaSheetTest, ApplyUndoInfoRefusesARecordOfAnotherClass)
{
    CGXStyle notARecord;
    // The parameter is a general CObject, so the class has to be checked at run time before the
    // object is used as a record; a null pointer is refused as well.
    EXPECT_FALSE(Sheet().ApplyUndoInfo(&notARecord, FALSE, FALSE));
    EXPECT_FALSE(Sheet().ApplyUndoInfo(nullptr, FALSE, FALSE));
}

// Structure through the CGXData slots, in grid coordinates.

TEST_F(FormulaSheetTest, InsertAndRemoveRowsShiftReferencesAndRowStyles)
{
    ASSERT_TRUE(Type("A7", "3"));
    ASSERT_TRUE(Type("B1", "=A7*2"));
    CGXStyle rowStyle;
    rowStyle.SetHorizontalAlignment(kAlignCenter);
    ASSERT_TRUE(Sheet().SetCellStyle(7, 0, &rowStyle, 0, kGXStoreRowColStyle));

    // InsertRows takes a position and a count: two rows before row 5 push row 7 to 9, together
    // with its cell, its row style and the reference in B1.
    ASSERT_TRUE(Sheet().InsertRows(5, 2));
    EXPECT_EQ(Formula("B1"), "=A9*2");
    EXPECT_EQ(Value("B1"), "6");
    EXPECT_EQ(Value("A9"), "3");
    CGXStyle got;
    EXPECT_TRUE(Sheet().GetCellStyle(9, 0, got, 0, kGXStoreRowColStyle));

    // RemoveRows takes a first and a last row, not a count: 5 to 6 removes the two inserted rows
    // and brings everything back to row 7.
    ASSERT_TRUE(Sheet().RemoveRows(5, 6));
    EXPECT_EQ(Formula("B1"), "=A7*2");
    EXPECT_EQ(Value("B1"), "6");
    CGXStyle back;
    EXPECT_TRUE(Sheet().GetCellStyle(7, 0, back, 0, kGXStoreRowColStyle));
}

TEST_F(FormulaSheetTest, ColumnOperationsUseGridColumns)
{
    ASSERT_TRUE(Type("C1", "4"));
    ASSERT_TRUE(Type("A2", "=C1+1"));
    // One new column before grid column 2 moves C to D. A2 is in column 1 and stays where it is,
    // so only its reference changes.
    ASSERT_TRUE(Sheet().InsertCols(2, 1));
    EXPECT_EQ(Formula("A2"), "=D1+1");
    ASSERT_TRUE(Sheet().RemoveCols(2, 2));
    EXPECT_EQ(Formula("A2"), "=C1+1");
    // Grid column 3 is moved to 5, so the 4 goes from C1 to E1 and the formula follows it; its
    // value stays 4+1 = 5.
    ASSERT_TRUE(Sheet().MoveCols(3, 3, 5));
    EXPECT_EQ(Formula("A2"), "=E1+1");
    EXPECT_EQ(Value("A2"), "5");
}

TEST_F(FormulaSheetTest, CopyAndMoveRows)
{
    ASSERT_TRUE(Type("C1", "=A1+$B$1"));
    // Copying one row down shifts the relative A1 to A2 and leaves the absolute $B$1 as it is. A
    // move, in contrast, keeps the formula tied to the same data.
    ASSERT_TRUE(Sheet().CopyCells(CGXRange(1, 3), 2, 3));
    EXPECT_EQ(Formula("C2"), "=A2+$B$1");

    for (int row = 2; row <= 6; ++row)
        ASSERT_TRUE(Sheet().SetNumber(static_cast<ROWCOL>(row), 5, row));
    // The target is the row where the block starts after the move. Column E reads 2,3,4,5,6 before
    // and 4,5,6,2,3 after, so the first moved row is at 5 and row 4 has come up to 2.
    ASSERT_TRUE(Sheet().MoveRows(2, 3, 5));
    EXPECT_EQ(Value("E5"), "2");
    EXPECT_EQ(Value("E6"), "3");
    EXPECT_EQ(Value("E2"), "4");
}

TEST_F(FormulaSheetTest, SortingRowsMovesCellsAndSingleRowReferences)
{
    ASSERT_TRUE(Type("A1", "10"));
    ASSERT_TRUE(Type("A2", "20"));
    ASSERT_TRUE(Type("A3", "30"));
    ASSERT_TRUE(Type("C1", "=A1"));
    // The entries are positions within the range, counted from 0, not row numbers: 2, 1, 0 puts
    // the third row first and so reverses the three rows.
    CDWordArray order;
    order.Add(2);
    order.Add(1);
    order.Add(0);
    Sheet().ApplyRowOrder(CGXRange().SetWholeRows(1, 3), order);
    EXPECT_EQ(Value("A1"), "30");
    EXPECT_EQ(Value("A3"), "10");
}

// Names through the sheet.

TEST_F(FormulaSheetTest, RangeNamesThroughTheSheet)
{
    ASSERT_TRUE(Sheet().SetRangeName("Total", CGXRange(1, 1), nullptr));
    // Names are compared without regard to case, so this replaces the range of the first name and
    // adds no second one. The spelling stays "Total", as the list below shows.
    ASSERT_TRUE(Sheet().SetRangeName("TOTAL", CGXRange(2, 2), nullptr));
    CStringArray names;
    Sheet().GetRangeNameList(names);
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_EQ(std::string(names[0].GetString()), "Total=B2..B2");

    EXPECT_FALSE(Sheet().SetRangeName("1st", CGXRange(1, 1), nullptr));
    // A named range is a range: =x+1 holds error 128 until the name goes.
    ASSERT_TRUE(Sheet().SetRangeName("x", CGXRange(1, 1), nullptr));
    ASSERT_TRUE(Type("C1", "=x+1"));
    GX_ENGINE_CELL* c1 = FindEngineCell(Sheet().GetEngineSheet(), 1, 2);
    ASSERT_EQ(ValueKind(c1), GX_VALUE_ERROR);
    EXPECT_EQ(c1->value.error.nCode, 128);
    // Deleting a name must not break the formulas that use it, so its range is written in its
    // place, in the form A1..A1 even for one cell.
    ASSERT_TRUE(Sheet().DeleteRangeName("x", nullptr, FALSE));
    EXPECT_EQ(Formula("C1"), "=A1..A1+1");
    // Names are cut to 31 characters; the 40-character name is found again under its first 31.
    ASSERT_TRUE(Sheet().SetRangeName(CString('n', 40), CGXRange(1, 1), nullptr));
    CGXRange range;
    EXPECT_TRUE(Sheet().GetRangeName(CString('n', 31), range));
    EXPECT_FALSE(Sheet().GetRangeName("missing", range));
    ASSERT_TRUE(Sheet().GetRangeName("total", range));
    EXPECT_EQ(range.top, 2u);
    EXPECT_EQ(range.left, 2u);
    EXPECT_TRUE(range.IsCells());
}

TEST_F(FormulaSheetTest, DeletingANameWithUndoAndSettingItBackRestoresTheFormulas)
{
    ASSERT_TRUE(Sheet().SetRangeName("x", CGXRange(1, 1), nullptr));
    ASSERT_TRUE(Type("B1", "=x+1"));
    CObject* undo = nullptr;
    // The record remembers which formulas used the name, which can no longer be told from
    // "=A1..A1+1".
    ASSERT_TRUE(Sheet().DeleteRangeName("x", &undo, TRUE));
    EXPECT_EQ(Formula("B1"), "=A1..A1+1");
    ASSERT_NE(undo, nullptr);
    // The range given here, E5, is not the one that counts: with a record the name returns with
    // its old range, so the top row is 1 again.
    ASSERT_TRUE(Sheet().SetRangeName("x", CGXRange(5, 5), undo));
    EXPECT_EQ(Formula("B1"), "=x+1");
    CGXRange range;
    ASSERT_TRUE(Sheet().GetRangeName("x", range));
    EXPECT_EQ(range.top, 1u);
    delete undo;
}

TEST_F(FormulaSheetTest, SetRangeNameListSkipsWhatItCannotRead)
{
    CStringArray names;
    names.Add("a=B3..B3");
    names.Add("=C1");               // no name before the "="
    names.Add("b");                 // no "="
    names.Add("c=nowhere");         // unreadable reference
    names.Add("d=C2");
    Sheet().SetRangeNameList(names);
    CStringArray back;
    Sheet().GetRangeNameList(back);
    // An unreadable line is skipped without ending the list, so "d" after the bad lines is still
    // set. A single cell such as C2 comes back in the range form.
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(std::string(back[0].GetString()), "a=B3..B3");
    EXPECT_EQ(std::string(back[1].GetString()), "d=C2..C2");
}

// Assignment.

TEST_F(FormulaSheetTest, AssignFromAnotherSheet)
{
    ASSERT_TRUE(Type("A1", "4"));
    ASSERT_TRUE(Sheet().SetRangeName("x", CGXRange(3, 1), nullptr));
    ASSERT_TRUE(Type("A2", "=A1*x"));
    ASSERT_TRUE(Type("A3", "2"));
    ASSERT_TRUE(Sheet().SetNumberFormat(1, 1, 2, 2));
    ASSERT_TRUE(Sheet().SetIterationLimit(7));
    CGXFormulaSheet copy;
    // Assignment must carry over formulas, names, formats, settings and the size. The copied
    // formula still shows x by name, so the name has to exist in the copy as well.
    copy = Sheet();
    CString text;
    copy.GetFormulaTextRowCol(2, 1, text);
    EXPECT_EQ(std::string(text.GetString()), "=A1*x");
    copy.GetValueTextRowCol(2, 1, text);
    EXPECT_EQ(std::string(text.GetString()), "Error!");      // a named range is a range
    EXPECT_EQ(copy.GetNumberFormat(1, 1), 2u);
    EXPECT_EQ(copy.GetIterationLimit(), 7);
    EXPECT_EQ(copy.GetRowCount(), Sheet().GetRowCount());
    CGXRange range;
    EXPECT_TRUE(copy.GetRangeName("x", range));

    // An assignment that empties its target before reading the source would lose everything here.
    copy = copy;                    // self-assignment changes nothing
    copy.GetFormulaTextRowCol(2, 1, text);
    EXPECT_EQ(std::string(text.GetString()), "=A1*x");
}

TEST_F(FormulaSheetTest, AssignFromPlainData)
{
    CGXData data;
    data.SetRowCount(4);
    data.SetColCount(3);
    // Plain data holds only text. On assignment it is treated as typed input, so this becomes a
    // formula with the value 2.
    data.SetCellValue(1, 1, "=1+1");
    data.SetCellValue(2, 2, "text");
    CGXStyle styled;
    // The value is empty but the alignment is not, so the assignment must create an engine cell
    // just to hold the style.
    styled.SetValue("").SetHorizontalAlignment(kAlignRight);
    data.SetCellStyle(3, 3, &styled, 0, 0);
    data.SetCellValue(2, 0, "row header");
    Sheet() = data;
    EXPECT_EQ(Value("A1"), "2");
    EXPECT_EQ(Formula("A1"), "=1+1");
    EXPECT_EQ(Value("B2"), "text");
    GX_ENGINE_CELL* cell = FindEngineCell(Sheet().GetEngineSheet(), 3, 2);
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(cell->pStyle, nullptr);
    // A cell that brought only a value gets no own style.
    EXPECT_EQ(FindEngineCell(Sheet().GetEngineSheet(), 2, 1)->pStyle, nullptr);
    // The header cell stays in the base.
    CGXStyle header;
    ASSERT_TRUE(Sheet().GetCellStyle(2, 0, header, 0, 0));
    EXPECT_EQ(std::string(header.GetValue().GetString()), "row header");
    // Rows 0 to 2 are enough for the header in row 2; the styled cell of row 3 is held by the
    // engine and no longer needs a row in the base.
    EXPECT_EQ(Sheet().m_apapCellStyle.GetSize(), 3);
}

TEST_F(FormulaSheetTest, TypedRandomTextsNeverCrash)
{
    const unsigned seed = SheetTestSeed();
    // Puts the seed into the message of a failure, so that the same sequence of texts can be run
    // again.
    SCOPED_TRACE("seed " + std::to_string(seed) + " (TORVELLAN_FORMULA_SEED)");
    std::mt19937 random(seed);
    const char alphabet[] = "=+-*/()'\"#01239.,:AaBbNn/ \\$!<>&";
    for (int i = 0; i < 2000; ++i) {
        std::string text;
        const int length = random() % 12;
        // Lengths run from 0 to 11, so the empty text is covered. The "- 1" below leaves out the
        // terminating zero of the alphabet.
        for (int k = 0; k < length; ++k)
            text += alphabet[random() % (sizeof alphabet - 1)];
        // Only 25 cells are used, so later texts often replace earlier ones and references such as
        // A1 or B2 meet cells that hold something.
        const ROWCOL row = 1 + static_cast<ROWCOL>(random() % 5);
        const ROWCOL col = 1 + static_cast<ROWCOL>(random() % 5);
        // The result is ignored because many of these texts are not valid formulas; storing and
        // reading back only have to get through.
        Sheet().SetValueText(row, col, text.c_str());
        CString value;
        Sheet().GetValueTextRowCol(row, col, value);
        Sheet().GetFormulaTextRowCol(row, col, value);
    }
    Sheet().Recalc(TRUE);
}

} // namespace
} // namespace formula_test
