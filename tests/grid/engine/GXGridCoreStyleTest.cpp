#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAbstractLongOperationImp.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXStylesMap.h"
#include "grid/engine/GXUserAttribute.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/GridTestHost.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/VirtualClock.h"

#include "platform/core/Exception.h"
#include "platform/core/ObArray.h"
#include "platform/ui/framework/Document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using grid_test::CGridLibraryScope;

namespace {

class GXGridCoreStyle : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_grid.Initialize()); }

    void StoreValue(ROWCOL row, ROWCOL col, const char* value)
    {
        CGXStyle style;
        style.SetValue(value);
        ASSERT_TRUE(m_grid.SetStyleRange(row == 0 || col == 0
                                             ? (row == 0 && col == 0
                                                    ? CGXRange().SetWholeTable()
                                                    : row == 0 ? CGXRange().SetWholeCols(col, col)
                                                               : CGXRange().SetWholeRows(row, row))
                                             : CGXRange(row, col),
                                         &style, CGXStyle::mergeOverride));
    }

    CGridLibraryScope m_library;
    CGridTestHost m_grid;
};

} // namespace

TEST_F(GXGridCoreStyle, ComposedValueTakesTheNearestLevel)
{
    // Levels from nearest to farthest; each case leaves out the nearer ones.
    const char* const levels[] = {"cell", "row", "col", "table", "base", "standard"};
    CGXStylesMap* map = m_grid.GetParamStylesMap();
    const WORD base = map->AddBaseStyle("Mine", CGXStyle().SetValue("base"));
    ASSERT_TRUE(m_grid.ChangeStandardStyle(CGXStyle().SetValue("standard")));
    // The table style names the base style, so "base" sits between the table and standard.
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange().SetWholeTable(), &CGXStyle().SetBaseStyle(base),
                                     CGXStyle::mergeOverride));
    for (int first = 0; first < 6; ++first) {
        SCOPED_TRACE(levels[first]);
        m_grid.GetParamData()->DeleteContents();
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange().SetWholeTable(),
                                         &CGXStyle().SetBaseStyle(base), CGXStyle::mergeOverride));
        if (first <= 3) {
            const ROWCOL at[4][2] = {{2, 2}, {2, 0}, {0, 2}, {0, 0}};
            for (int level = first; level < 4; ++level)
                StoreValue(at[level][0], at[level][1], levels[level]);
        }
        if (first == 5) {
            ASSERT_TRUE(m_grid.ChangeBaseStyle(base, CGXStyle().SetValue(""),
                                               CGXStyle::mergeRemove));
        }
        m_grid.FreeGdiCache();
        EXPECT_STREQ(m_grid.GetComposedStyle(2, 2).GetValue(), levels[first]);
    }
}

TEST_F(GXGridCoreStyle, HeadersShowLettersAndNumbers)
{
    m_grid.GetParamData()->SetColCount(800);
    m_grid.GetParamData()->SetRowCount(10);
    struct Case
    {
        ROWCOL row, col;
        const char* text;
    };
    for (const Case& c : {Case{0, 1, "A"}, Case{0, 26, "Z"}, Case{0, 27, "AA"},
                          Case{0, 28, "AB"}, Case{0, 702, "ZZ"}, Case{0, 703, "AAA"},
                          Case{5, 0, "5"}, Case{0, 0, ""}}) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(m_grid.GetCellValue(c.row, c.col), c.text);
    }
    EXPECT_EQ(m_grid.GetComposedStyle(5, 0).GetValueType(), CGXStyle::valueNumber);
    // A header cell's own value wins; its column's style does not reach the header row.
    StoreValue(0, 4, "Column");
    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(0, 3), "Own"));
    EXPECT_STREQ(m_grid.GetCellValue(0, 4), "D");
    EXPECT_STREQ(m_grid.GetCellValue(0, 3), "Own");
    m_grid.GetParam()->m_bNumberedColHeaders = FALSE;
    EXPECT_STREQ(m_grid.GetCellValue(0, 5), "");
}

// A cell with a negative-colour attribute shows a value below zero, as the C runtime reads it,
// in that colour; any other value keeps the cell's own text colour.
TEST_F(GXGridCoreStyle, NegativeValuesTakeTheNegativeColour)
{
    struct Case
    {
        const char* name;
        const char* value;
        bool attribute;
        bool negative;
    };
    const Case cases[] = {
        {"Negative", "-5", true, true},
        {"LeadingBlanks", "  -2.5", true, true},
        {"NegativeExponent", "-1e3", true, true},
        {"Positive", "5", true, false},
        {"PositiveWithSmallExponent", "1e-5", true, false},
        {"DashInsideText", "12-31", true, false},
        {"NegativeZero", "-0", true, false},
        {"Text", "abc", true, false},
        {"NoAttribute", "-5", false, false},
    };
    constexpr WORD kNegativeColor = 52797;    // the currency format's negative colour
    constexpr COLORREF kOwn = RGB(1, 2, 3);
    constexpr COLORREF kNegative = RGB(200, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle style;
        style.SetValue(c.value).SetTextColor(kOwn);
        if (c.attribute)
            style.SetUserAttribute(kNegativeColor,
                                   CGXUserAttribute(static_cast<DWORD>(kNegative)));
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(2, 2), &style, CGXStyle::mergeCopy));
        m_grid.FreeGdiCache();
        EXPECT_EQ(m_grid.GetComposedStyle(2, 2).GetTextColor(), c.negative ? kNegative : kOwn);
    }
}

TEST_F(GXGridCoreStyle, StoredValueIgnoresRowStyles)
{
    StoreValue(3, 0, "from row");
    EXPECT_STREQ(m_grid.GetStoredCellValue(3, 2), "");
    EXPECT_STREQ(m_grid.GetCellValue(3, 2), "from row");
}

// The grid's value readers answer from one scratch style, which storing a value reuses: a
// value read back from the grid is stored as it was read, including into the cell it came from.
TEST_F(GXGridCoreStyle, ValueReadFromTheGridIsStoredWhole)
{
    struct Case
    {
        const char* name;
        const char* (*read)(CGXGridCore&);
        ROWCOL row;
        ROWCOL col;
    };
    const Case cases[] = {
        {"StoredValueElsewhere",
         [](CGXGridCore& g) -> const char* { return g.GetStoredCellValue(1, 1); }, 2, 2},
        {"ComposedValueElsewhere",
         [](CGXGridCore& g) -> const char* { return g.GetCellValue(1, 1); }, 2, 3},
        {"StoredValueIntoItsOwnCell",
         [](CGXGridCore& g) -> const char* { return g.GetStoredCellValue(1, 1); }, 1, 1},
        {"LongValueElsewhere",
         [](CGXGridCore& g) -> const char* { return g.GetStoredCellValue(4, 4); }, 2, 4},
    };
    const std::string longValue(300, 'v');    // past any text kept inside the string itself
    StoreValue(1, 1, "kept");
    StoreValue(4, 4, longValue.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string expected = c.read(m_grid);
        ASSERT_TRUE(m_grid.SetValueRowCol(c.row, c.col, c.read(m_grid)));
        EXPECT_EQ(std::string(m_grid.GetStoredCellValue(c.row, c.col)), expected);
    }
}

TEST_F(GXGridCoreStyle, ANullEntryInTheArrayRemovesTheCellsStyle)
{
    StoreValue(1, 1, "a");
    StoreValue(1, 2, "b");
    CGXStyle replacement;
    replacement.SetValue("c");
    CObArray styles;
    styles.Add(nullptr);
    styles.Add(&replacement);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1, 1, 2), nullptr, CGXStyle::mergeCopy, 0,
                                     &styles));
    EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), "");
    EXPECT_STREQ(m_grid.GetStoredCellValue(1, 2), "c");
}

TEST_F(GXGridCoreStyle, ChangingTheStandardStyleMarksTheDocumentAndReachesCells)
{
    CDocument document;
    m_grid.m_pGridDoc = &document;
    m_grid.EnableHints(TRUE);
    StoreValue(1, 1, "x");
    document.SetModifiedFlag(FALSE);
    m_grid.GetComposedStyle(1, 1);    // cached before the change
    CGXFont font;
    font.SetFaceName("Arial").SetBold(TRUE);
    ASSERT_TRUE(m_grid.ChangeStandardStyle(CGXStyle().SetFont(font)));
    EXPECT_TRUE(document.IsModified());
    EXPECT_TRUE(m_grid.GetComposedStyle(1, 1).GetFont().GetBold());
    m_grid.m_pGridDoc = nullptr;
}

TEST_F(GXGridCoreStyle, ReadOnlyGridRefusesChanges)
{
    StoreValue(1, 1, "x");
    ASSERT_TRUE(m_grid.SetReadOnly(TRUE));
    EXPECT_FALSE(m_grid.ChangeStandardStyle(CGXStyle().SetValue("changed")));
    EXPECT_FALSE(m_grid.SetValueRange(CGXRange(1, 1), "changed"));
    EXPECT_STREQ(m_grid.GetCellValue(1, 1), "x");
    EXPECT_TRUE(m_grid.GetComposedStyle(1, 1).GetReadOnly());
    EXPECT_STREQ(m_grid.GetCellValue(2, 2), "");
}

TEST_F(GXGridCoreStyle, UnknownBaseStyleThrows)
{
    bool thrown = false;
    try {
        m_grid.ChangeBaseStyle(999, CGXStyle().SetValue("x"));
    } catch (CNotSupportedException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST(GXGridCorePercent, IsComputedIn64Bits)
{
    EXPECT_EQ(CGXGridCore::PercentDone(42949673, 50000000), 85);
    EXPECT_EQ(CGXGridCore::PercentDone(5, 10), 50);
    EXPECT_EQ(CGXGridCore::PercentDone(0, 0), 100);
}

namespace {

// A long-operation feature that cancels at its n-th message check.
class CCancellingLongOperation : public CGXAbstractLongOperationImp
{
public:
    explicit CCancellingLongOperation(int cancelAt) : m_cancelAt(cancelAt) {}
    void Enter(CGXLongOperation*) override { ++CGXLongOperation::s_state.nLevel; }
    void Leave(CGXLongOperation*) override { --CGXLongOperation::s_state.nLevel; }
    void FreeLevelText() override {}
    void SetStatusText(CGXLongOperation*, LPCTSTR, BOOL) override {}
    BOOL DoMessages(CGXLongOperation*, BOOL& bCanceled) override
    {
        bCanceled = ++m_checks == m_cancelAt;
        return TRUE;
    }
    BOOL ShowProgress(CGXLongOperation*) override { return TRUE; }
    void PumpMessages() override {}

    int m_cancelAt;
    int m_checks = 0;
};

// A grid whose every cell store takes a second of virtual time.
class CSlowGrid : public CGridTestHost
{
public:
    explicit CSlowGrid(CVirtualClock& clock) : m_clock(clock) {}
    BOOL StoreCellStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode,
                        int nType) override
    {
        m_clock.Advance(1000);
        return CGridTestHost::StoreCellStyle(nRow, nCol, pStyle, mode, nType);
    }
    CVirtualClock& m_clock;
};

} // namespace

TEST(GXGridCoreStyleCancel, CancelKeepsTheRowsStoredSoFar)
{
    CGridLibraryScope library;
    CVirtualClock clock(0);
    CClockScope clockScope(&clock);
    auto* feature = new CCancellingLongOperation(4);
    GXGetAppData()->m_pLongOperationImp = feature;
    GXGetAppData()->AddToDeleteList(feature);
    CSlowGrid grid(clock);
    ASSERT_TRUE(grid.Initialize());
    CGXStyle value;
    value.SetValue("v");
    EXPECT_FALSE(grid.SetStyleRange(CGXRange(1, 1, 10, 1), &value, CGXStyle::mergeOverride));
    for (ROWCOL row = 1; row <= 10; ++row)
        EXPECT_STREQ(grid.GetStoredCellValue(row, 1), row <= 4 ? "v" : "") << row;
    CGXLongOperation::s_state = CGXLongOperation::SharedState();
}

namespace {

// A grid whose current cell is (2, 2).
class CCurrentCellHost : public CGridTestHost
{
public:
    CCurrentCellHost()
    {
        m_nCurrentRow = 2;
        m_nCurrentCol = 2;
        m_bCurrentCellValid = TRUE;
    }
    BOOL GetCurrentCell(ROWCOL& nRow, ROWCOL& nCol, BOOL) override
    {
        nRow = 2;
        nCol = 2;
        return TRUE;
    }
};

// A control the test switches between editing and not.
class CEditingControl : public CGXControl
{
public:
    using CGXControl::CGXControl;
    BOOL IsActive() override { return m_bActive; }
    BOOL m_bActive = FALSE;
};

struct ComposeCase
{
    const char* name;
    ROWCOL row, col;
    BOOL cutOn;        // both cut-marking switches
    bool grey;         // interior pattern 17 in light grey
};

} // namespace

// Cut cells (2..3, 2..3) show grey only while both switches of the pending cut are on.
TEST_F(GXGridCoreStyle, CutCellsShowGreyWhileTheCutIsPending)
{
    CGXGridParam& param = *m_grid.GetParam();
    param.m_ClipboardRanges.AddTail(new CGXRange(2, 2, 3, 3));
    const ComposeCase cases[] = {
        {"InsideCut", 3, 2, TRUE, true},
        {"OutsideCut", 4, 2, TRUE, false},
        {"CutFinished", 3, 2, FALSE, false},
    };
    for (const ComposeCase& c : cases) {
        SCOPED_TRACE(c.name);
        param.m_anClipboardState[1] = TRUE;
        param.m_anClipboardState[3] = c.cutOn;
        CGXStyle style;
        m_grid.ComposeCellStyle(c.row, c.col, style, TRUE);
        EXPECT_EQ(style.GetInterior().GetPattern() == 17, c.grey);
        if (c.grey) {
            EXPECT_EQ(style.GetInterior().GetColor(), RGB(192, 192, 192));
        }
    }
}

// A value below zero takes the colour of user attribute 52797; "abc" reads as 0.
TEST_F(GXGridCoreStyle, NegativeValuesTakeTheirOwnColour)
{
    struct Case
    {
        const char* value;
        COLORREF expected;
    };
    const COLORREF plain = RGB(0, 0, 128);
    const Case cases[] = {{"-5", RGB(255, 0, 0)}, {"5", plain}, {"-0.01", RGB(255, 0, 0)},
                          {"abc", plain}, {"0", plain}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CGXStyle stored;
        stored.SetValue(c.value).SetTextColor(plain).SetUserAttribute(52797, "255");
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(4, 4), &stored, CGXStyle::mergeOverride));
        CGXStyle style;
        m_grid.ComposeCellStyle(4, 4, style, TRUE);
        EXPECT_EQ(style.GetTextColor(), c.expected);
    }
}

class GXGridCoreCurrentCellStyle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.Initialize());
        m_control = new CEditingControl(&m_grid);
        m_grid.RegisterControl(77, m_control);
        CGXStyle stored;
        stored.SetControl(77).SetValue("-5").SetTextColor(RGB(0, 0, 1)).SetUserAttribute(
            52797, "255");
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(2, 2), &stored, CGXStyle::mergeOverride));
    }

    CGridLibraryScope m_library;
    CCurrentCellHost m_grid;
    CEditingControl* m_control = nullptr;
};

// While its control edits, the current cell keeps the colours it has: the control shows the
// text as typed.
TEST_F(GXGridCoreCurrentCellStyle, EditedCellKeepsItsColours)
{
    for (const BOOL editing : {FALSE, TRUE}) {
        SCOPED_TRACE(editing);
        m_control->m_bActive = editing;
        CGXStyle style;
        m_grid.ComposeCellStyle(2, 2, style, TRUE);
        EXPECT_EQ(style.GetTextColor(), editing ? RGB(0, 0, 1) : RGB(255, 0, 0));
    }
}

// The current cell is answered from its own style until a store into it empties that style.
TEST_F(GXGridCoreCurrentCellStyle, StoringIntoTheCurrentCellRecomposesIt)
{
    EXPECT_STREQ(m_grid.GetComposedStyle(2, 2).GetValue().GetString(), "-5");
    // Behind the grid's back the data changes: the current cell's style still answers.
    m_grid.GetParamData()->SetCellStyle(2, 2, &CGXStyle().SetValue("hidden"),
                                        CGXStyle::mergeOverride, 0);
    EXPECT_STREQ(m_grid.GetComposedStyle(2, 2).GetValue().GetString(), "-5");
    ASSERT_TRUE(m_grid.StoreCellStyle(2, 2, &CGXStyle().SetValue("stored"),
                                      CGXStyle::mergeOverride, 0));
    EXPECT_STREQ(m_grid.GetComposedStyle(2, 2).GetValue().GetString(), "stored");
}

namespace {

// A data object that answers update marks the way a formula sheet does (its work style keeps
// no value), records the marks cleared and can hold a formula error.
class CMarkingData : public CGXData
{
public:
    BOOL GetUpdateFlag(ROWCOL, ROWCOL) override { return FALSE; }
    void SetUpdateFlag(ROWCOL nRow, ROWCOL nCol, BOOL bToggle) override
    {
        m_cleared.push_back(std::to_string(nRow) + ',' + std::to_string(nCol) + ',' +
                            std::to_string(bToggle));
    }
    BOOL GetLastMessage(CString& strMessage) override
    {
        strMessage = m_error;
        return !m_error.IsEmpty();
    }
    void ClearLastMessage() override { m_error.Empty(); }
    // Recalculating meets the error the test set up.
    void Recalc(BOOL) override { m_error = m_pendingError; }
    std::vector<std::string> m_cleared;
    CString m_pendingError;
    CString m_error;
};

class GXGridCoreUpdatedCells : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_grid.SetParam(nullptr);
        m_data = new CMarkingData;
        m_grid.GetParam()->SetData(m_data, TRUE);
        m_data->InitParam(m_grid.GetParam());
        ASSERT_TRUE(m_grid.Initialize());
        ASSERT_TRUE(m_grid.SetRowCount(5));
        ASSERT_TRUE(m_grid.SetColCount(5));
    }

    CGridLibraryScope m_library;
    CGridTestHost m_grid;
    CMarkingData* m_data = nullptr;
};

} // namespace

// The cells the partial redraw recorded lose their marks, and the record is emptied.
TEST_F(GXGridCoreUpdatedCells, RecordedCellsLoseTheirMarks)
{
    m_grid.GetParam()->m_DelayedCellUpdates.AddTail(new CGXRange(2, 3, 2, 4));
    m_grid.GetParam()->m_DelayedCellUpdates.AddTail(new CGXRange(4, 1));
    EXPECT_TRUE(m_grid.RefreshUpdatedCells(FALSE, nullptr, FALSE));
    EXPECT_EQ(m_data->m_cleared, (std::vector<std::string>{"2,3,0", "2,4,0", "4,1,0"}));
    EXPECT_EQ(m_grid.GetParam()->m_DelayedCellUpdates.GetCount(), 0);
}

// A formula error after recalculating goes to the caller's text, or else to a message box;
// either way it is reset and the answer is FALSE.
TEST_F(GXGridCoreUpdatedCells, FormulaErrorIsReportedOnce)
{
    CScriptedUiServices ui;
    m_data->m_pendingError = "#DIV/0!";
    CString message;
    EXPECT_FALSE(m_grid.RefreshUpdatedCells(TRUE, &message, FALSE));
    EXPECT_STREQ(message.GetString(), "#DIV/0!");
    EXPECT_TRUE(m_data->m_error.IsEmpty());
    EXPECT_TRUE(ui.Shown().empty());

    m_data->m_pendingError = "#REF!";
    EXPECT_FALSE(m_grid.RefreshUpdatedCells(TRUE, nullptr, FALSE));
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_STREQ(ui.Shown()[0].text.GetString(), "#REF!");

    // Without recalculating the error is not looked at.
    m_data->m_error = "#N/A";
    m_data->m_pendingError = "#N/A";
    EXPECT_TRUE(m_grid.RefreshUpdatedCells(FALSE, nullptr, FALSE));
}
