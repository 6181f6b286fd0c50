// Clearing cells: values through their controls or whole styles, headers kept, one undo step,
// and only the cells of the ranges given.

#include "grid/features/GXGridClearCellsImp.h"

#include "grid/engine/GXAbstractLongOperationImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRangeList.h"
#include "tests/grid/features/UndoGridFixture.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/GridPrinters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using case_print::PrintTo;

using grid_features_test::CUndoGridFixture;

// A control for which an empty value is "0", as a check box stores one: clearing must go
// through it.
class CZeroWhenEmptyControl : public CGridTestControl
{
public:
    using CGridTestControl::CGridTestControl;
    BOOL ConvertControlTextToValue(CString& str, ROWCOL, ROWCOL, const CGXStyle*) override
    {
        if (str.IsEmpty())
            str = "0";
        return TRUE;
    }
};

constexpr WORD kZeroControlId = 30001;

// A 6 x 4 grid of "r,c" cells with a column header text in row 0.
class ClearCellsGrid : public CUndoGridFixture<>
{
protected:
    void SetUp() override
    {
        CUndoGridFixture::SetUp();
        Fill(6, 4);
        ASSERT_NE(m_grid->m_pClearCellsImp, nullptr);
        m_grid->GetParam()->EnableUndo(FALSE);
        for (ROWCOL c = 1; c <= 4; ++c)
            m_grid->SetValueRowCol(0, c, Cell(0, c).c_str());
        m_grid->GetParam()->EnableUndo(TRUE);
    }
    void Select(const CGXRange& range)
    {
        m_grid->GetParam()->m_SelRects.AddTail(new CGXRange(range));
    }
    std::string Column(ROWCOL c)
    {
        std::string out;
        for (ROWCOL r = 0; r <= m_grid->GetRowCount(); ++r)
            out += (r == 0 ? "" : "|") + Value(r, c);
        return out;
    }
    std::string All()
    {
        std::string out;
        for (ROWCOL c = 1; c <= m_grid->GetColCount(); ++c)
            out += Column(c) + "\n";
        return out;
    }
};

TEST_F(ClearCellsGrid, ValueIsClearedThroughItsControl)
{
    m_grid->RegisterControl(kZeroControlId, new CZeroWhenEmptyControl(m_grid.get()));
    m_grid->GetParam()->EnableUndo(FALSE);
    CGXStyle style;
    style.SetControl(kZeroControlId);
    ASSERT_TRUE(m_grid->SetStyleRange(CGXRange(2, 2), &style, CGXStyle::mergeOverride));
    m_grid->GetParam()->EnableUndo(TRUE);

    Select(CGXRange(2, 2, 3, 2));
    ASSERT_TRUE(m_grid->ClearCells(FALSE));
    EXPECT_EQ(Value(2, 2), "0");
    EXPECT_EQ(Value(3, 2), "");
}

TEST_F(ClearCellsGrid, AnAlreadyEmptyCellAddsNoUndoRecord)
{
    m_grid->GetParam()->EnableUndo(FALSE);
    m_grid->SetValueRowCol(4, 4, "");
    m_grid->GetParam()->EnableUndo(TRUE);
    ASSERT_TRUE(m_grid->ClearRangeOnly(CGXRange(4, 4), FALSE));
    EXPECT_TRUE(UndoList().IsEmpty());
}

struct HeaderCase
{
    const char* name;
    CGXRange range;
    BOOL styles;
};

const HeaderCase kHeaderCases[] = {
    {"WholeColumnValues", CGXRange().SetWholeCols(2, 2), FALSE},
    {"WholeColumnStyles", CGXRange().SetWholeCols(2, 2), TRUE},
    {"CellsFromRowZero", CGXRange(0, 2, 6, 2), FALSE},
};

// Printed by its name: compiled alone, this file leaves gtest printing the case's ranges as bytes.
void PrintTo(const HeaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClearCellsHeaders : public ClearCellsGrid, public testing::WithParamInterface<HeaderCase>
{
};

TEST_P(ClearCellsHeaders, KeepTheirTexts)
{
    const HeaderCase& c = GetParam();
    Select(c.range);
    ASSERT_TRUE(m_grid->ClearCells(c.styles));
    EXPECT_EQ(Column(2), "0,2||||||");
    EXPECT_EQ(Column(1), "0,1|1,1|2,1|3,1|4,1|5,1|6,1");
}

INSTANTIATE_TEST_SUITE_P(Ranges, ClearCellsHeaders, testing::ValuesIn(kHeaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// B2:B3 and D5:D6 share neither rows nor columns: B5:B6 and D2:D3 are not part of either and
// keep their values, and the clearing is one undo step.
TEST_F(ClearCellsGrid, TwoRangesClearOnlyTheirCellsInOneUndoStep)
{
    const std::string before = All();
    Select(CGXRange(2, 2, 3, 2));
    Select(CGXRange(5, 4, 6, 4));
    ASSERT_TRUE(m_grid->ClearCells(FALSE));
    EXPECT_EQ(Column(2), "0,2|1,2|||4,2|5,2|6,2");
    EXPECT_EQ(Column(4), "0,4|1,4|2,4|3,4|4,4||");
    EXPECT_EQ(UndoList().GetCount(), 1);
    ASSERT_TRUE(m_grid->Undo());
    EXPECT_EQ(All(), before);
}

TEST_F(ClearCellsGrid, OverlappingRangesClearTheirUnion)
{
    Select(CGXRange(1, 1, 2, 2));
    Select(CGXRange(2, 2, 3, 3));
    ASSERT_TRUE(m_grid->ClearCells(TRUE));
    EXPECT_EQ(Column(1), "0,1|||3,1|4,1|5,1|6,1");
    EXPECT_EQ(Column(2), "0,2||||4,2|5,2|6,2");
    EXPECT_EQ(Column(3), "0,3|1,3|||4,3|5,3|6,3");
    EXPECT_EQ(UndoList().GetCount(), 1);
}

TEST_F(ClearCellsGrid, StylesFromRowOneToTheLastRemoveEveryColumnsBaseStyle)
{
    CGXData* data = m_grid->GetParamData();
    m_grid->GetParam()->EnableUndo(FALSE);
    CGXStyle base;
    base.SetValue("base");
    for (ROWCOL c = 1; c <= 4; ++c)
        ASSERT_TRUE(data->SetCellStyle(0, c, &base, CGXStyle::mergeCopy, kGXStoreRowColStyle));
    ASSERT_TRUE(data->SetCellStyle(3, 0, &base, CGXStyle::mergeCopy, kGXStoreRowColStyle));
    m_grid->GetParam()->EnableUndo(TRUE);

    ASSERT_TRUE(m_grid->ClearSingleRange(CGXRange(1, 2, 6, 3), TRUE));
    CGXStyle style;
    for (ROWCOL c = 1; c <= 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(data->GetCellStyle(0, c, style, CGXStyle::mergeCopy, kGXStoreRowColStyle));
    }
    // The range does not span all columns: the row styles stay.
    EXPECT_TRUE(data->GetCellStyle(3, 0, style, CGXStyle::mergeCopy, kGXStoreRowColStyle));
    EXPECT_EQ(Value(1, 1), "1,1");
    EXPECT_EQ(Value(1, 2), "");
}

TEST_F(ClearCellsGrid, CanClearNeedsAWritableGridAndSomethingToClear)
{
    m_grid->StoreCurrentCell(FALSE);
    EXPECT_FALSE(m_grid->CanClear());
    EXPECT_FALSE(m_grid->ClearCells(FALSE));
    Select(CGXRange(1, 1));
    EXPECT_TRUE(m_grid->CanClear());
    m_grid->GetParam()->m_bReadOnly = TRUE;
    EXPECT_FALSE(m_grid->CanClear());
}

// A long-operation feature whose user cancels at the nth message pump and answers the cancel
// question with Retry (roll back) or not.
class CCancelingLongOperation : public CGXAbstractLongOperationImp
{
public:
    CCancelingLongOperation(int nCancelAt, BOOL bRollback)
        : m_nCancelAt(nCancelAt), m_bRollback(bRollback)
    {
    }
    void Enter(CGXLongOperation*) override { ++CGXLongOperation::s_state.nLevel; }
    void Leave(CGXLongOperation*) override { --CGXLongOperation::s_state.nLevel; }
    void FreeLevelText() override {}
    void SetStatusText(CGXLongOperation*, LPCTSTR, BOOL) override {}
    BOOL DoMessages(CGXLongOperation*, BOOL& bCanceled) override
    {
        if (++m_nPumps == m_nCancelAt) {
            bCanceled = TRUE;
            CGXLongOperation::s_state.bRollbackChosen = m_bRollback;
        }
        return TRUE;
    }
    BOOL ShowProgress(CGXLongOperation*) override { return TRUE; }
    void PumpMessages() override {}

private:
    int m_nCancelAt;
    BOOL m_bRollback;
    int m_nPumps = 0;
};

struct CancelCase
{
    const char* name;
    BOOL rollback;
    const char* column;    // column 2 afterwards
    INT_PTR undoSteps;
};

// B2:B4 cleared, cancelled after the second cell: without Retry what was cleared stays
// cleared and can be undone as one step; with Retry the clearing is rolled back.
const CancelCase kCancelCases[] = {
    {"CancelKeepsWhatWasCleared", FALSE, "0,2|1,2|||4,2|5,2|6,2", 1},
    {"RetryRollsBack", TRUE, "0,2|1,2|2,2|3,2|4,2|5,2|6,2", 0},
};

class ClearCellsCancel : public ClearCellsGrid, public testing::WithParamInterface<CancelCase>
{
protected:
    void TearDown() override
    {
        CGXLongOperation::s_state.bRollbackChosen = FALSE;
        ClearCellsGrid::TearDown();
    }
};

TEST_P(ClearCellsCancel, EndsTheClearing)
{
    const CancelCase& c = GetParam();
    CCancelingLongOperation canceling(2, c.rollback);
    CGXAbstractLongOperationImp*& slot = GXGetAppData()->m_pLongOperationImp;
    CGXAbstractLongOperationImp* const real = slot;
    slot = &canceling;
    const BOOL cleared = m_grid->ClearRangeOnly(CGXRange(2, 2, 4, 2), FALSE);
    slot = real;
    EXPECT_FALSE(cleared);
    EXPECT_EQ(Column(2), c.column);
    EXPECT_EQ(UndoList().GetCount(), c.undoSteps);
    EXPECT_FALSE(m_grid->m_bInStore);
}

INSTANTIATE_TEST_SUITE_P(Answers, ClearCellsCancel, testing::ValuesIn(kCancelCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
