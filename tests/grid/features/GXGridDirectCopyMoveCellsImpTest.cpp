// Direct copy and move of stored cells inside one grid: the grid-level operations with their
// undo, and the data-level work on rows that are missing or shorter than the block.

#include "grid/features/GXGridDirectCopyMoveCellsImp.h"

#include "grid/engine/GXData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/features/GXDataCopyMoveCellsImp.h"
#include "grid/features/GXDataUndoMoveCellsInfo.h"
#include "grid/formula/GXFormulaSheet.h"
#include "grid/formula/GXGridCoreFormula.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/features/UndoGridFixture.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

using grid_features_test::CUndoGridFixture;

// A 6 x 5 grid of "r,c" cells with both copy-and-move features installed by the library.
class DirectCopyMoveGrid : public CUndoGridFixture<>
{
protected:
    void SetUp() override
    {
        CUndoGridFixture::SetUp();
        Fill(6, 5);
        ASSERT_NE(m_grid->m_pDirectCopyMoveCellsImp, nullptr);
        ASSERT_NE(GXGetAppData()->m_pDataCopyMoveCellsImp, nullptr);
    }
    // Removes a cell's stored style without an undo record.
    void Empty(ROWCOL r, ROWCOL c)
    {
        m_grid->GetParam()->EnableUndo(FALSE);
        ASSERT_TRUE(m_grid->SetStyleRange(CGXRange(r, c), nullptr, CGXStyle::mergeDelete));
        m_grid->GetParam()->EnableUndo(TRUE);
    }
    bool HasStyle(ROWCOL r, ROWCOL c)
    {
        CGXStyle style;
        return m_grid->GetParamData()->GetCellStyle(r, c, style, CGXStyle::mergeCopy, 0) != FALSE;
    }
    // The values of a block, row by row, "|" between cells ("" for an empty cell).
    std::string Block(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right)
    {
        std::string out;
        for (ROWCOL r = top; r <= bottom; ++r)
            for (ROWCOL c = left; c <= right; ++c)
                out += (r == top && c == left ? "" : "|") + Value(r, c);
        return out;
    }
    BOOL Move(const CGXRange& source, ROWCOL row, ROWCOL col)
    {
        CObject* undoInfo = nullptr;
        const BOOL moved = m_grid->MoveCells(source, row, col, undoInfo);
        EXPECT_EQ(undoInfo, nullptr);    // recorded in the command, or not kept
        return moved;
    }
};

TEST_F(DirectCopyMoveGrid, CopyThenUndoPutsBackTheFourOldStylesEmptyOnesToo)
{
    Empty(5, 4);
    ASSERT_TRUE(m_grid->CopyCells(CGXRange(1, 1, 2, 2), 4, 3));
    EXPECT_EQ(Block(4, 3, 5, 4), "1,1|1,2|2,1|2,2");
    EXPECT_EQ(UndoList().GetCount(), 1);

    ASSERT_TRUE(m_grid->Undo());
    EXPECT_EQ(Block(4, 3, 5, 4), "4,3|4,4|5,3|");
    EXPECT_FALSE(HasStyle(5, 4));
    EXPECT_EQ(Block(1, 1, 2, 2), "1,1|1,2|2,1|2,2");
}

// B2:C3 copied to C3 overlaps it below and to the right: the destination must show the source
// as it was before the copy, not cells the copy itself had just written.
TEST_F(DirectCopyMoveGrid, OverlappingCopyGivesTheSourceCells)
{
    ASSERT_TRUE(m_grid->CopyCells(CGXRange(2, 2, 3, 3), 3, 3));
    EXPECT_EQ(Block(3, 3, 4, 4), "2,2|2,3|3,2|3,3");
    EXPECT_EQ(Block(2, 2, 2, 3), "2,2|2,3");    // the source's part outside is unchanged
    EXPECT_EQ(Value(3, 2), "3,2");
}

TEST_F(DirectCopyMoveGrid, CopyFromRowsWithoutStylesEmptiesTheDestination)
{
    m_grid->GetParam()->EnableUndo(FALSE);
    m_grid->SetRowCount(8);    // rows 7 and 8 hold nothing
    m_grid->GetParam()->EnableUndo(TRUE);
    ASSERT_TRUE(m_grid->CopyCells(CGXRange(7, 1, 8, 2), 1, 1));
    EXPECT_EQ(Block(1, 1, 2, 2), "|||");
    EXPECT_FALSE(HasStyle(1, 1));
    EXPECT_FALSE(HasStyle(2, 2));
    ASSERT_TRUE(m_grid->Undo());
    EXPECT_EQ(Block(1, 1, 2, 2), "1,1|1,2|2,1|2,2");
}

TEST_F(DirectCopyMoveGrid, CopyPastTheLastRowIsCutThere)
{
    ASSERT_TRUE(m_grid->CopyCells(CGXRange(1, 1, 3, 1), 5, 1));
    EXPECT_EQ(Block(5, 1, 6, 1), "1,1|2,1");
    EXPECT_EQ(m_grid->GetRowCount(), 6u);
    EXPECT_EQ(m_grid->GetParamData()->m_apapCellStyle.GetRow(7), nullptr);
}

TEST_F(DirectCopyMoveGrid, ReadOnlyGridRefusesBoth)
{
    m_grid->GetParam()->m_bReadOnly = TRUE;
    EXPECT_FALSE(m_grid->CopyCells(CGXRange(1, 1, 2, 2), 4, 3));
    EXPECT_FALSE(Move(CGXRange(1, 1, 2, 2), 4, 3));
    m_grid->GetParam()->m_bReadOnly = FALSE;
    EXPECT_EQ(Block(4, 3, 5, 4), "4,3|4,4|5,3|5,4");
    EXPECT_TRUE(UndoList().IsEmpty());
}

struct TooLargeCase
{
    const char* name;
    int answer;
    BOOL result;
    const char* secondColumn;    // rows 1 and 40,000 of column 2 afterwards
};

// A destination of more than 32,767 rows is too large to keep for undo: the user decides.
const TooLargeCase kTooLargeCases[] = {
    {"CancelCopiesNothing", IDCANCEL, FALSE, "1,2|"},
    {"OkCopiesWithoutUndo", IDOK, TRUE, "1,1|"},
};

class DirectCopyTooLarge : public DirectCopyMoveGrid,
                           public testing::WithParamInterface<TooLargeCase>
{
};

TEST_P(DirectCopyTooLarge, AsksBeforeCopyingWithoutUndo)
{
    const TooLargeCase& c = GetParam();
    m_grid->GetParam()->EnableUndo(FALSE);
    m_grid->SetRowCount(40000);
    m_grid->GetParam()->EnableUndo(TRUE);
    CScriptedUiServices ui;
    ui.Answer(c.answer);
    EXPECT_EQ(m_grid->CopyCells(CGXRange(1, 1, 40000, 1), 1, 2), c.result);
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_EQ(ui.Shown()[0].nType & MB_TYPEMASK, static_cast<UINT>(MB_OKCANCEL));
    EXPECT_EQ(Value(1, 2) + "|" + Value(40000, 2), c.secondColumn);
    EXPECT_TRUE(UndoList().IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Answers, DirectCopyTooLarge, testing::ValuesIn(kTooLargeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// B2:C3 moved to C3: every moved cell survives the overlap, undo puts back the block and the
// cells it overwrote (D3, C4, D4), redo moves again.
TEST_F(DirectCopyMoveGrid, OverlappingMoveUndoAndRedo)
{
    const std::string before = Block(1, 1, 6, 5);
    ASSERT_TRUE(Move(CGXRange(2, 2, 3, 3), 3, 3));
    EXPECT_EQ(Block(3, 3, 4, 4), "2,2|2,3|3,2|3,3");
    EXPECT_EQ(Block(2, 2, 3, 3), "|||2,2");    // B2, C2 and B3 are left empty
    EXPECT_FALSE(HasStyle(2, 2));
    EXPECT_EQ(UndoList().GetCount(), 1);

    ASSERT_TRUE(m_grid->Undo());
    EXPECT_EQ(Block(1, 1, 6, 5), before);
    ASSERT_TRUE(m_grid->Redo());
    EXPECT_EQ(Block(3, 3, 4, 4), "2,2|2,3|3,2|3,3");
    EXPECT_EQ(Value(2, 2), "");
    ASSERT_TRUE(m_grid->Undo());
    EXPECT_EQ(Block(1, 1, 6, 5), before);
}

TEST_F(DirectCopyMoveGrid, MoveInARolledBackTransactionLeavesEverything)
{
    const std::string before = Block(1, 1, 6, 5);
    m_grid->BeginTrans("Move");
    ASSERT_TRUE(Move(CGXRange(1, 1, 2, 2), 2, 2));
    m_grid->Rollback();
    EXPECT_EQ(Block(1, 1, 6, 5), before);
    EXPECT_TRUE(UndoList().IsEmpty());
}

TEST_F(DirectCopyMoveGrid, MoveWithoutUndoRecordsNothing)
{
    m_grid->GetParam()->EnableUndo(FALSE);
    ASSERT_TRUE(Move(CGXRange(1, 1, 1, 2), 6, 4));
    EXPECT_EQ(Block(6, 4, 6, 5), "1,1|1,2");
    EXPECT_EQ(Block(1, 1, 1, 2), "|");
    EXPECT_TRUE(UndoList().IsEmpty());
}

// A formula grid's data object copies its own cells: references follow the copy, and undo and
// redo bring back the formulas and their results.
class DirectCopyFormulaGrid : public DirectCopyMoveGrid
{
protected:
    void Prepare(CGridTestHost& grid) override
    {
        GXRegisterFormulaEngine();
        grid.EnableFormulaEngine();
    }
    // The value a cell shows: a formula's result.
    std::string Shown(ROWCOL r, ROWCOL c)
    {
        CString value;
        m_grid->GetFormulaSheet()->GetValueTextRowCol(r, c, value);
        return value.GetString();
    }
};

TEST_F(DirectCopyFormulaGrid, CopyAndUndoKeepTheFormulas)
{
    m_grid->GetParam()->EnableUndo(FALSE);
    m_grid->SetValueRowCol(1, 1, "7");
    m_grid->SetValueRowCol(2, 1, "=A1*2");
    m_grid->SetValueRowCol(1, 3, "5");
    m_grid->SetValueRowCol(2, 3, "=C1+1");
    m_grid->GetParam()->EnableUndo(TRUE);
    ASSERT_EQ(Shown(2, 1), "14");
    ASSERT_EQ(Shown(2, 3), "6");

    ASSERT_TRUE(m_grid->CopyCells(CGXRange(1, 1, 2, 1), 1, 3));
    EXPECT_EQ(Shown(1, 3), "7");
    EXPECT_EQ(Shown(2, 3), "14");
    EXPECT_EQ(UndoList().GetCount(), 1);

    ASSERT_TRUE(m_grid->Undo());
    EXPECT_EQ(Shown(1, 3), "5");
    EXPECT_EQ(Shown(2, 3), "6");
    ASSERT_TRUE(m_grid->Redo());
    EXPECT_EQ(Shown(2, 3), "14");
}

// The data-level work on a bare data object: rows missing from the rows array, rows shorter
// than the block.
class DataCopyMoveCells : public testing::Test
{
protected:
    void SetUp() override
    {
        m_data.m_nRows = 6;
        m_data.m_nCols = 4;
    }
    void Put(ROWCOL r, ROWCOL c, const char* value)
    {
        CGXStyle style;
        style.SetValue(value);
        ASSERT_TRUE(m_data.SetCellStyle(r, c, &style, CGXStyle::mergeCopy, 0));
    }
    std::string At(ROWCOL r, ROWCOL c)
    {
        const CGXStylePtrArray* row = m_data.m_apapCellStyle.GetRow(r);
        const CGXStyle* style = row != nullptr ? row->GetStyle(c) : nullptr;
        return style == nullptr ? "-" : style->GetValue().GetString();
    }
    CGXData m_data;
    CGXDataCopyMoveCellsImp m_imp;
};

TEST_F(DataCopyMoveCells, CopyFromMissingRowPastTheArrayCreatesNothing)
{
    Put(1, 1, "a");
    const INT_PTR rows = m_data.m_apapCellStyle.GetSize();
    ASSERT_EQ(rows, 7);    // row count + 1
    m_data.m_apapCellStyle.SetSize(3);    // rows 3.. are not reached
    ASSERT_TRUE(m_imp.CopyCells(m_data, CGXRange(2, 1, 2, 2), 5, 1));
    EXPECT_EQ(m_data.m_apapCellStyle.GetSize(), 3);
}

TEST_F(DataCopyMoveCells, CopyFromShortRowLeavesTheRestEmpty)
{
    Put(4, 1, "x");
    Put(4, 2, "y");
    Put(4, 3, "z");
    Put(1, 1, "a");
    m_data.m_apapCellStyle.GetRow(1)->SetSize(2);    // only columns 0 and 1
    ASSERT_TRUE(m_imp.CopyCells(m_data, CGXRange(1, 1, 1, 3), 4, 1));
    EXPECT_EQ(At(4, 1) + At(4, 2) + At(4, 3), "a--");
}

TEST_F(DataCopyMoveCells, CopyIntoMissingRowCreatesIt)
{
    Put(1, 2, "b");
    m_data.m_apapCellStyle.SetSize(2);
    ASSERT_TRUE(m_imp.CopyCells(m_data, CGXRange(1, 1, 1, 2), 5, 3));
    EXPECT_EQ(At(5, 3) + At(5, 4), "-b");
}

TEST_F(DataCopyMoveCells, MoveIntoMissingAndShortRowsAndBack)
{
    Put(1, 1, "a");
    Put(1, 2, "b");
    Put(3, 1, "old");
    m_data.m_apapCellStyle.GetRow(3)->SetSize(2);    // row 3 ends at column 1
    CObject* info = nullptr;
    // Columns 1..2 of row 1 go to columns 1..2 of row 3 (short); row 2 is missing.
    ASSERT_TRUE(m_imp.MoveCells(m_data, CGXRange(1, 1, 2, 2), 3, 1, &info, TRUE, 0));
    EXPECT_EQ(At(3, 1) + At(3, 2) + At(1, 1) + At(1, 2), "ab--");
    auto* record = DYNAMIC_DOWNCAST(CGXDataUndoMoveCellsInfo, info);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->m_pFirst, nullptr);
    EXPECT_EQ(record->m_pFirst->nRow, 3u);
    EXPECT_EQ(record->m_pFirst->pNext, nullptr);

    ASSERT_TRUE(m_imp.MoveCells(m_data, CGXRange(3, 1, 4, 2), 1, 1, &info, TRUE, 2));
    EXPECT_EQ(At(3, 1) + At(1, 1) + At(1, 2), "oldab");
    EXPECT_EQ(record->m_pFirst, nullptr);    // the move back overwrote nothing
    delete info;
}

TEST_F(DataCopyMoveCells, BlockPastTheLastNumberIsRefused)
{
    EXPECT_FALSE(m_imp.CopyCells(m_data, CGXRange(1, 1, 3, 1), 0xFFFFFFFE, 1));
    CObject* info = nullptr;
    EXPECT_FALSE(m_imp.MoveCells(m_data, CGXRange(1, 1, 1, 3), 1, 0xFFFFFFFF, &info, TRUE, 0));
    EXPECT_EQ(info, nullptr);
}

} // namespace
