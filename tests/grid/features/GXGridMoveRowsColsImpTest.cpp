// Moving blocks of rows and columns: what travels with them, what undo puts back, and where
// the current cell and the view end up.

#include "grid/features/GXGridMoveRowsColsImp.h"

#include "grid/engine/GXGridParam.h"
#include "tests/grid/features/MoveGridFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using grid_features_test::CMoveGridFixture;
using grid_features_test::CUndoGridFixture;

class MoveRowsCols : public CMoveGridFixture
{
};

TEST_F(MoveRowsCols, BlockTakesSizesHiddenStateAndCoveredRangesAlong)
{
    CGXGridParam* param = m_grid->GetParam();
    param->EnableUndo(FALSE);
    ASSERT_TRUE(m_grid->SetRowHeight(4, 4, 40));
    ASSERT_TRUE(m_grid->HideRows(5, 5));
    ASSERT_TRUE(m_grid->SetCoveredCells(4, 2, 4, 3));    // B4:C4
    param->EnableUndo(TRUE);
    const int tall = m_grid->GetRowHeight(4);
    ASSERT_EQ(tall, 40);
    ASSERT_NE(m_grid->GetRowHeight(1), tall);

    ASSERT_TRUE(m_grid->MoveRows(3, 5, 1));
    EXPECT_EQ(RowOrder(), "34512678");
    EXPECT_EQ(m_grid->GetRowHeight(2), tall);    // row 4 became row 2
    EXPECT_EQ(m_grid->GetRowHeight(3), 0);       // hidden row 5 became row 3
    EXPECT_TRUE(m_grid->IsRowHidden(3));
    EXPECT_FALSE(m_grid->IsRowHidden(5));
    EXPECT_EQ(Covered(), "2,2:2,3 ");
    ASSERT_EQ(UndoList().GetCount(), 1);

    ASSERT_TRUE(m_grid->Undo());
    EXPECT_EQ(RowOrder(), "12345678");
    EXPECT_EQ(m_grid->GetRowHeight(4), tall);
    EXPECT_TRUE(m_grid->IsRowHidden(5));
    EXPECT_FALSE(m_grid->IsRowHidden(3));
    EXPECT_EQ(Covered(), "4,2:4,3 ");

    ASSERT_TRUE(m_grid->Redo());
    EXPECT_EQ(RowOrder(), "34512678");
}

// A covered range pushed past the last row is cut there; moving the rows back alone would
// leave it cut.
TEST_F(MoveRowsCols, UndoPutsACutCoveredRangeBackWhole)
{
    m_grid->GetParam()->EnableUndo(FALSE);
    ASSERT_TRUE(m_grid->SetCoveredCells(5, 2, 7, 3));    // B5:C7
    m_grid->GetParam()->EnableUndo(TRUE);
    ASSERT_TRUE(m_grid->MoveRows(5, 5, 8));
    EXPECT_EQ(Covered(), "8,2:8,3 ");
    ASSERT_TRUE(m_grid->Undo());
    EXPECT_EQ(Covered(), "5,2:7,3 ");
}

TEST_F(MoveRowsCols, SelectionFollowsItsRows)
{
    CGXRangeList& selection = m_grid->GetParam()->m_SelRects;
    selection.AddTail(new CGXRange(CGXRange().SetWholeRows(3, 5)));
    ASSERT_TRUE(m_grid->MoveRows(3, 5, 6));
    ASSERT_EQ(selection.GetCount(), 1);
    const CGXRange* r = selection.GetHead();
    EXPECT_TRUE(r->IsRows());
    EXPECT_EQ(r->top, 6u);
    EXPECT_EQ(r->bottom, 8u);
    EXPECT_EQ(RowOrder(), "12678345");
}

TEST_F(MoveRowsCols, ColumnsWithTheirWidths)
{
    m_grid->GetParam()->EnableUndo(FALSE);
    ASSERT_TRUE(m_grid->SetColWidth(4, 4, 90));
    m_grid->GetParam()->EnableUndo(TRUE);
    const int wide = m_grid->GetColWidth(4);
    ASSERT_EQ(wide, 90);
    ASSERT_TRUE(m_grid->MoveCols(3, 4, 1));
    EXPECT_EQ(ColOrder(), "3412");
    EXPECT_EQ(m_grid->GetColWidth(2), wide);
    ASSERT_TRUE(m_grid->Undo());
    EXPECT_EQ(ColOrder(), "1234");
    EXPECT_EQ(m_grid->GetColWidth(4), wide);
}

struct CurrentCase
{
    ROWCOL from, to, dest;
    ROWCOL current, expected;
};

// Worked out by hand: inside the block a row keeps its place in it; a row the block passes
// shifts by the block's size the other way; others stay.
const CurrentCase kCurrentCases[] = {
    {3, 5, 1, 4, 2}, {3, 5, 1, 2, 5}, {3, 5, 1, 7, 7},
    {2, 3, 6, 2, 6}, {2, 3, 6, 5, 3}, {2, 3, 6, 8, 8},
};

TEST_F(MoveRowsCols, CurrentCellFollowsItsRow)
{
    for (const CurrentCase& c : kCurrentCases) {
        SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to) + " to " +
                     std::to_string(c.dest) + ", current " + std::to_string(c.current));
        EXPECT_EQ(CGXGridMoveRowsColsImp::MovedIndex(c.current, c.from, c.to, c.dest),
                  c.expected);
        ASSERT_TRUE(m_grid->SetCurrentCell(c.current, 2));
        ASSERT_TRUE(m_grid->MoveRows(c.from, c.to, c.dest));
        ROWCOL row = 0;
        ROWCOL col = 0;
        ASSERT_TRUE(m_grid->GetCurrentCell(row, col));
        EXPECT_EQ(row, c.expected);
        EXPECT_EQ(col, 2u);
        ASSERT_TRUE(m_grid->Undo());
        ASSERT_EQ(RowOrder(), "12345678");
    }
}

TEST_F(MoveRowsCols, MovesTheNumberingCannotHoldAreRefused)
{
    struct Refused
    {
        const char* name;
        ROWCOL from, to, dest;
    };
    const Refused cases[] = {
        {"HeaderRow", 0, 2, 4},     {"Inverted", 5, 3, 1},   {"PastLastRow", 7, 9, 1},
        {"LandsPastEnd", 3, 5, 7},  {"OntoItself", 3, 5, 3}, {"DestZero", 3, 5, 0},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(m_grid->MoveRows(c.from, c.to, c.dest));
        EXPECT_EQ(RowOrder(), "12345678");
        EXPECT_EQ(UndoList().GetCount(), 0);
    }
}

TEST_F(MoveRowsCols, BlockFromAboveTheViewKeepsTheSameRowsInView)
{
    Fill(30, 4);
    m_grid->SetTopRow(10, kGXUpdateNone);
    ASSERT_EQ(m_grid->GetTopRow(), 10u);
    // Rows 2..3 go to 14..15: rows 4..15 move up by two, so what was row 10 is now row 8.
    // Update flags 2 (as a drop moves): a full redraw (flags 1) leaves the top row alone.
    ASSERT_TRUE(m_grid->MoveRows(2, 3, 14, kGXUpdateNow));
    EXPECT_EQ(m_grid->GetTopRow(), 8u);
    EXPECT_EQ(Value(8, 1), "10,1");
}

TEST_F(MoveRowsCols, DataTheCallerMovedIsNotMovedAgain)
{
    m_grid->GetParam()->EnableUndo(FALSE);
    ASSERT_TRUE(m_grid->HideRows(5, 5));
    ASSERT_TRUE(m_grid->StoreMoveRows(3, 5, 1, TRUE));
    EXPECT_EQ(RowOrder(), "12345678");
    EXPECT_TRUE(m_grid->IsRowHidden(3));
    EXPECT_FALSE(m_grid->IsRowHidden(5));
}

TEST_F(MoveRowsCols, ReadOnlyGridKeepsItsRows)
{
    m_grid->SetReadOnly(TRUE);
    EXPECT_FALSE(m_grid->MoveRows(3, 5, 1));
    m_grid->SetReadOnly(FALSE);
    EXPECT_EQ(RowOrder(), "12345678");
    EXPECT_EQ(UndoList().GetCount(), 0);
}

class MoveWithoutFeature : public CUndoGridFixture<>
{
};

TEST_F(MoveWithoutFeature, TheDefaultFactoryInstallsNoMoving)
{
    EXPECT_EQ(m_grid->m_pMoveRowsColsImp, nullptr);
    EXPECT_FALSE(m_grid->MoveRows(1, 2, 4));
    EXPECT_FALSE(m_grid->StoreMoveCols(1, 2, 3));
    EXPECT_EQ(Value(1, 1), "1,1");
}

} // namespace
