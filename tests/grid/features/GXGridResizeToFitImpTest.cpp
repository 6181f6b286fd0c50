#include "grid/features/GXGridResizeToFitImp.h"

#include "grid/engine/GXAbstractLongOperationImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXLongOperation.h"
#include "tests/grid/features/SizeFitFixture.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using grid_test::CSizeFitTest;

namespace {

using case_print::PrintTo;

constexpr const char* kThreeLines = "one\ntwo\nthree";
constexpr const char* kTwelveLines = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12";

// --- row heights

struct RowFitCase
{
    const char* name;
    ROWCOL row;                                         // fitted over columns 1..4
    std::function<void(CSizeFitTest&, CGXGridCore&)> setUp;
    UINT flags;
    std::function<int(CSizeFitTest&, CGXGridCore&)> expected;
};

void PrintTo(const RowFitCase& c, std::ostream* os)
{
    *os << c.name;
}

class RowHeightsFit : public CSizeFitTest, public testing::WithParamInterface<RowFitCase>
{
};

CGXStyle Wrapped(const char* text)
{
    return CGXStyle().SetValue(text).SetWrapText(TRUE);
}

// Expected heights: tmHeight + tmExternalLeading per line, one pixel more, then the borders.
// A row may not take more than the grid shows below the header and frozen rows, less a pixel.
const RowFitCase kRowFitCases[] = {
    {"EmptyRowTakesOneLine", 2, nullptr, 0,
     [](CSizeFitTest& t, CGXGridCore&) { return t.EmptyHeight(2); }},
    {"GrowOnlyKeepsTallerRow", 2,
     [](CSizeFitTest&, CGXGridCore& g) { ASSERT_TRUE(g.SetRowHeight(2, 2, 60)); }, 8,
     [](CSizeFitTest&, CGXGridCore&) { return 60; }},
    {"TallerRowShrinksWithoutGrowOnly", 2,
     [](CSizeFitTest&, CGXGridCore& g) { ASSERT_TRUE(g.SetRowHeight(2, 2, 60)); }, 0,
     [](CSizeFitTest& t, CGXGridCore&) { return t.EmptyHeight(2); }},
    {"GrowOnlyGrowsLowRow", 2,
     [](CSizeFitTest&, CGXGridCore& g) { ASSERT_TRUE(g.SetRowHeight(2, 2, 5)); }, 8,
     [](CSizeFitTest& t, CGXGridCore&) { return t.EmptyHeight(2); }},
    {"WrappedThreeLines", 2,
     [](CSizeFitTest& t, CGXGridCore&) {
         t.SetCell(2, 3, Wrapped(kThreeLines));
     },
     0,
     [](CSizeFitTest& t, CGXGridCore&) {
         return t.WithBorders(2, 3, 3 * t.LineHeight(2, 3) + 1);
     }},
    // Without wrapping (the standard style wraps) the text is drawn on one line, breaks or not.
    {"LineBreaksWithoutWrapAreOneLine", 2,
     [](CSizeFitTest& t, CGXGridCore&) {
         t.SetCell(2, 3, CGXStyle().SetValue(kThreeLines).SetWrapText(FALSE));
     },
     0,
     [](CSizeFitTest& t, CGXGridCore&) { return t.EmptyHeight(2); }},
    {"LargerFontDecides", 2,
     [](CSizeFitTest& t, CGXGridCore&) {
         t.SetCell(
             2, 4, CGXStyle().SetValue("x").SetFont(CGXFont().SetSize(24)));
     },
     0,
     [](CSizeFitTest& t, CGXGridCore&) {
         return t.WithBorders(2, 4, t.LineHeight(2, 4) + 1);
     }},
    {"HiddenColumnDoesNotCount", 2,
     [](CSizeFitTest& t, CGXGridCore& g) {
         t.SetCell(2, 3, Wrapped(kThreeLines));
         ASSERT_TRUE(g.SetColWidth(3, 3, 0));
     },
     0,
     [](CSizeFitTest& t, CGXGridCore&) { return t.EmptyHeight(2); }},
    {"CappedBelowHeaderRow", 2,
     [](CSizeFitTest& t, CGXGridCore&) {
         t.SetCell(2, 1, Wrapped(kTwelveLines));
     },
     0,
     [](CSizeFitTest& t, CGXGridCore& g) {
         return t.GridHeight() - g.GetRowHeight(0) - 1;
     }},
    // A frozen row keeps the rows above it in view.
    {"FrozenRowCappedBelowRowsAbove", 2,
     [](CSizeFitTest& t, CGXGridCore& g) {
         ASSERT_TRUE(g.SetFrozenRows(3));
         t.SetCell(2, 1, Wrapped(kTwelveLines));
     },
     0,
     [](CSizeFitTest& t, CGXGridCore& g) {
         return t.GridHeight() - g.SumRowHeights(0, 1) - 1;
     }},
    // A scrolling row keeps the header and every frozen row in view.
    {"ScrollingRowCappedBelowFrozenRows", 5,
     [](CSizeFitTest& t, CGXGridCore& g) {
         ASSERT_TRUE(g.SetFrozenRows(2));
         t.SetCell(5, 1, Wrapped(kTwelveLines));
     },
     0,
     [](CSizeFitTest& t, CGXGridCore& g) {
         return t.GridHeight() - g.SumRowHeights(0, 2) - 1;
     }},
};

TEST_P(RowHeightsFit, SetsTheHeightTheCellsNeed)
{
    const RowFitCase& c = GetParam();
    ASSERT_EQ(GridHeight(), 100);    // the host's window, sized
    if (c.setUp)
        c.setUp(*this, m_grid);
    ASSERT_FALSE(HasFatalFailure());
    const int expected = c.expected(*this, m_grid);
    const int other = m_grid.GetRowHeight(c.row + 1);
    m_grid.ResetCounts();

    EXPECT_TRUE(m_grid.ResizeRowHeightsToFit(CGXRange(c.row, 1, c.row, 4), TRUE, c.flags));
    EXPECT_EQ(m_grid.GetRowHeight(c.row), expected);
    EXPECT_EQ(m_grid.GetRowHeight(c.row + 1), other);
    EXPECT_EQ(m_grid.m_nBegin, 1);
    EXPECT_EQ(m_grid.m_nCommit, 1);
    EXPECT_EQ(m_grid.m_nRollback, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RowHeightsFit, testing::ValuesIn(kRowFitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- covered cells

struct SpanCase
{
    const char* name;
    ROWCOL firstRow;          // rows firstRow..3 fitted over columns 1..4
    BOOL spans;               // the spanned-cells flag
    bool row3TakesTheRest;    // row 3 gets the three lines less row 2's height
};

void PrintTo(const SpanCase& c, std::ostream* os)
{
    *os << c.name;
}

const SpanCase kSpanCases[] = {
    {"BottomRowTakesWhatRowsAboveLeave", 2, TRUE, true},
    {"IgnoredWithoutSpanFlag", 2, FALSE, false},
    {"IgnoredWhenTopRowOutsideRange", 3, TRUE, false},
};

class CoveredCellFit : public CSizeFitTest, public testing::WithParamInterface<SpanCase>
{
};

TEST_P(CoveredCellFit, CountsOnceAtTheBottomRow)
{
    const SpanCase& c = GetParam();
    SCOPED_TRACE(c.name);
    m_grid.m_bCoverB2B3 = TRUE;
    SetCell(2, 2, Wrapped(kThreeLines));
    const int threeLines = WithBorders(2, 2, 3 * LineHeight(2, 2) + 1);
    const int row2Before = m_grid.GetRowHeight(2);

    EXPECT_TRUE(m_grid.ResizeRowHeightsToFit(CGXRange(c.firstRow, 1, 3, 4), c.spans, 0));
    const int row2 = m_grid.GetRowHeight(2);
    // Row 2 has only empty cells besides the span, and is fitted to them when in the range.
    EXPECT_EQ(row2, c.firstRow == 2 ? EmptyHeight(2) : row2Before);
    ASSERT_GT(threeLines - row2, EmptyHeight(3));    // else the case shows nothing
    EXPECT_EQ(m_grid.GetRowHeight(3), c.row3TakesTheRest ? threeLines - row2 : EmptyHeight(3));
}

INSTANTIATE_TEST_SUITE_P(Cases, CoveredCellFit, testing::ValuesIn(kSpanCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- whole rows and headers

TEST_F(CSizeFitTest, WholeRowsFitTheRowHeaderToo)
{
    // The row header of row 3 in a large font: only a range that includes column 0 sees it.
    SetCell(3, 0, CGXStyle().SetFont(CGXFont().SetSize(24)));
    const int header = WithBorders(3, 0, LineHeight(3, 0) + 1);
    ASSERT_GT(header, EmptyHeight(3));

    EXPECT_TRUE(m_grid.ResizeRowHeightsToFit(CGXRange(3, 1, 3, 4), TRUE, 0));
    EXPECT_EQ(m_grid.GetRowHeight(3), EmptyHeight(3));
    EXPECT_TRUE(m_grid.ResizeRowHeightsToFit(CGXRange().SetWholeRows(3, 3), TRUE, 0));
    EXPECT_EQ(m_grid.GetRowHeight(3), header);
}

// --- column widths

struct ColFitCase
{
    const char* name;
    std::function<void(CSizeFitTest&, CGXGridCore&)> setUp;    // cells of column 2
    UINT flags;
    std::function<int(CSizeFitTest&, CGXGridCore&)> expected;  // width of column 2
};

void PrintTo(const ColFitCase& c, std::ostream* os)
{
    *os << c.name;
}

class ColWidthsFit : public CSizeFitTest, public testing::WithParamInterface<ColFitCase>
{
public:
    using CSizeFitTest::SetCell;
    using CSizeFitTest::TextWidth;
};

// Expected widths: the widest text extent in the cell's font, with the static cell's margins
// and the borders.
const ColFitCase kColFitCases[] = {
    {"EmptyColumnTakesWidestCharacter", nullptr, 0,
     [](CSizeFitTest& t, CGXGridCore&) {
         return t.FittedWidth(2, t.Metrics(1, 2).tmMaxCharWidth);
     }},
    {"WidestTextDecides",
     [](CSizeFitTest& t, CGXGridCore&) {
         t.SetCell(1, 2, CGXStyle().SetValue("ab"));
         t.SetCell(4, 2, CGXStyle().SetValue("a longer text"));
     },
     0, [](CSizeFitTest& t, CGXGridCore&) { return t.FittedWidth(2, t.TextWidth(4, 2, "a longer text")); }},
    {"WidestLineBetweenBreaks",
     [](CSizeFitTest& t, CGXGridCore&) {
         t.SetCell(3, 2, CGXStyle().SetValue("ab\r\nsomething longer\nc"));
     },
     0,
     [](CSizeFitTest& t, CGXGridCore&) {
         return t.FittedWidth(2, t.TextWidth(3, 2, "something longer"));
     }},
    {"HiddenRowDoesNotCount",
     [](CSizeFitTest& t, CGXGridCore& g) {
         t.SetCell(1, 2, CGXStyle().SetValue("ab"));
         t.SetCell(4, 2, CGXStyle().SetValue("a longer text"));
         ASSERT_TRUE(g.SetRowHeight(4, 4, 0));
     },
     0, [](CSizeFitTest& t, CGXGridCore&) { return t.FittedWidth(2, t.TextWidth(1, 2, "ab")); }},
    // Wrapped lines that fit the row's height: as wide as the widest of them (a line keeps the
    // blank before the word that moved down).
    {"WrappedLinesThatFit",
     [](CSizeFitTest& t, CGXGridCore& g) {
         t.SetCell(1, 2, Wrapped("aaaa bbb"));
         ASSERT_TRUE(g.SetColWidth(2, 2, t.TextWidth(1, 2, "aaaa bb")));
         ASSERT_TRUE(g.SetRowHeight(1, 1, 80));
     },
     0,
     [](CSizeFitTest& t, CGXGridCore&) {
         return t.FittedWidth(2, std::max(t.TextWidth(1, 2, "aaaa "), t.TextWidth(1, 2, "bbb")));
     }},
    // Wrapped lines taller than the row: the text's own lines.
    {"WrappedLinesTooTall",
     [](CSizeFitTest& t, CGXGridCore& g) {
         t.SetCell(1, 2, Wrapped("aaaa bbb"));
         ASSERT_TRUE(g.SetColWidth(2, 2, t.TextWidth(1, 2, "aaaa bb")));
         ASSERT_TRUE(g.SetRowHeight(1, 1, 10));
     },
     0,
     [](CSizeFitTest& t, CGXGridCore&) { return t.FittedWidth(2, t.TextWidth(1, 2, "aaaa bbb")); }},
    // A column may not take more than the grid shows beside the row headers, less a pixel.
    {"CappedBesideRowHeaders",
     [](CSizeFitTest& t, CGXGridCore&) {
         t.SetCell(2, 2, CGXStyle().SetValue(CString('x', 200)));
     },
     0,
     [](CSizeFitTest& t, CGXGridCore& g) { return t.GridRect().Width() - g.GetColWidth(0) - 1; }},
    {"GrowOnlyKeepsWiderColumn",
     [](CSizeFitTest& t, CGXGridCore& g) {
         t.SetCell(1, 2, CGXStyle().SetValue("ab"));
         ASSERT_TRUE(g.SetColWidth(2, 2, 300));
     },
     8, [](CSizeFitTest&, CGXGridCore&) { return 300; }},
};

TEST_P(ColWidthsFit, SetsTheWidthTheCellsNeed)
{
    const ColFitCase& c = GetParam();
    if (c.setUp)
        c.setUp(*this, m_grid);
    ASSERT_FALSE(HasFatalFailure());
    const int expected = c.expected(*this, m_grid);
    const int other = m_grid.GetColWidth(3);

    EXPECT_TRUE(m_grid.ResizeColWidthsToFit(CGXRange(1, 2, 6, 2), TRUE, c.flags));
    EXPECT_EQ(m_grid.GetColWidth(2), expected);
    EXPECT_EQ(m_grid.GetColWidth(3), other);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColWidthsFit, testing::ValuesIn(kColFitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- cancel

// A long-operation feature whose cancel check answers what the test says.
class CCancelingLongOperation : public CGXAbstractLongOperationImp
{
public:
    void Enter(CGXLongOperation* pScope) override
    {
        pScope->m_dwTicksStart = pScope->m_dwTicksLast = GetTickCount();
        ++CGXLongOperation::s_state.nLevel;
    }
    void Leave(CGXLongOperation*) override { --CGXLongOperation::s_state.nLevel; }
    void FreeLevelText() override {}
    void SetStatusText(CGXLongOperation*, LPCTSTR, BOOL) override {}
    BOOL DoMessages(CGXLongOperation*, BOOL& bCanceled) override
    {
        ++m_nChecks;
        bCanceled = m_bCancel;
        return TRUE;
    }
    BOOL ShowProgress(CGXLongOperation*) override { return FALSE; }
    void PumpMessages() override {}

    BOOL m_bCancel = TRUE;
    int m_nChecks = 0;
};

TEST_F(CSizeFitTest, CancelRollsBackAndAnswersFalse)
{
    CVirtualClock clock;
    CClockScope clockScope(&clock);
    CCancelingLongOperation longOp;
    GXGetAppData()->m_pLongOperationImp = &longOp;
    for (ROWCOL row = 1; row <= 6; ++row)
        ASSERT_TRUE(m_grid.SetRowHeight(row, row, 40));
    m_grid.ResetCounts();
    // The user waits past the first display after the first row is set, then cancels.
    std::vector<ROWCOL> set;
    m_grid.m_onSetRowHeight = [&](ROWCOL row) {
        set.push_back(row);
        clock.Advance(1000);
    };

    EXPECT_FALSE(m_grid.ResizeRowHeightsToFit(CGXRange(1, 1, 6, 4), TRUE, 0));
    GXGetAppData()->m_pLongOperationImp = nullptr;
    // Row 1 was fitted, then the rollback's undo put its height back; no other row was set.
    EXPECT_EQ(set, (std::vector<ROWCOL>{1, 1}));
    EXPECT_EQ(longOp.m_nChecks, 1);    // nothing asked before the wait was over
    EXPECT_EQ(m_grid.m_nBegin, 1);
    EXPECT_EQ(m_grid.m_nRollback, 1);
    EXPECT_EQ(m_grid.m_nCommit, 0);
    for (ROWCOL row = 1; row <= 6; ++row)
        EXPECT_EQ(m_grid.GetRowHeight(row), 40) << row;
}

// Fitting is one step of the undo list, and none when the grid records no undo (the tables
// fill and fit their grids with undo off).
TEST_F(CSizeFitTest, FittingIsOneUndoStepOrNone)
{
    for (ROWCOL row = 1; row <= 6; ++row)
        ASSERT_TRUE(m_grid.SetRowHeight(row, row, 40));
    CGXGridParam* param = m_grid.GetParam();
    ASSERT_NE(m_grid.m_pUndoImp, nullptr);

    param->EnableUndo(FALSE);
    const INT_PTR before = param->GetUndoList().GetCount();
    EXPECT_TRUE(m_grid.ResizeRowHeightsToFit(CGXRange(1, 1, 6, 4), TRUE, 0));
    EXPECT_EQ(param->GetUndoList().GetCount(), before);

    for (ROWCOL row = 1; row <= 6; ++row)
        ASSERT_TRUE(m_grid.SetRowHeight(row, row, 40));
    param->EnableUndo(TRUE);
    const INT_PTR enabled = param->GetUndoList().GetCount();
    EXPECT_TRUE(m_grid.ResizeRowHeightsToFit(CGXRange(1, 1, 6, 4), TRUE, 0));
    EXPECT_EQ(param->GetUndoList().GetCount(), enabled + 1);
    EXPECT_EQ(m_grid.GetRowHeight(2), EmptyHeight(2));
    EXPECT_TRUE(m_grid.Undo());
    for (ROWCOL row = 1; row <= 6; ++row)
        EXPECT_EQ(m_grid.GetRowHeight(row), 40) << row;

    // As the tables fit their columns after filling: only growing (flag 8).
    SetCell(1, 2, CGXStyle().SetValue("a text wider than five pixels"));
    for (const BOOL undo : {FALSE, TRUE}) {
        SCOPED_TRACE(undo ? "undo on" : "undo off");
        ASSERT_TRUE(m_grid.SetColWidth(2, 2, 5));
        param->EnableUndo(undo);
        const INT_PTR entries = param->GetUndoList().GetCount();
        EXPECT_TRUE(m_grid.ResizeColWidthsToFit(CGXRange().SetWholeCols(1, 4), TRUE, 8));
        EXPECT_GT(m_grid.GetColWidth(2), 5);
        EXPECT_EQ(param->GetUndoList().GetCount(), entries + (undo ? 1 : 0));
    }
    EXPECT_TRUE(m_grid.Undo());
    EXPECT_EQ(m_grid.GetColWidth(2), 5);
}

// --- installation

TEST_F(CSizeFitTest, DefaultFactoryInstallsFitAndSizeCalculation)
{
    EXPECT_NE(dynamic_cast<CGXGridResizeToFitImp*>(m_grid.m_pResizeToFitImp), nullptr);
    EXPECT_NE(m_grid.m_pCalcSizeImp, nullptr);
}

// A grid that has a fitting feature of its own still gets the size calculation.
TEST(ResizeToFitMaker, InstallsSizeCalculationBesideAnyFitFeature)
{
    grid_test::CSizeFitLibraryScope library;
    CGXGridResizeToFitImp own;
    CGridTestHost grid;
    grid.m_pResizeToFitImp = &own;
    grid.InstallResizeToFit();
    EXPECT_EQ(grid.m_pResizeToFitImp, &own);
    EXPECT_NE(grid.m_pCalcSizeImp, nullptr);
    grid.m_pResizeToFitImp = nullptr;
}

} // namespace
