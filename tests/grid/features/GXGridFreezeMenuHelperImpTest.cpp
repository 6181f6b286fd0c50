// Freezing a selected block of whole columns or rows: moved to the front and frozen in one
// undoable step, and put back on unfreezing.

#include "grid/features/GXGridFreezeMenuHelperImp.h"

#include "grid/engine/GXGridParam.h"
#include "tests/grid/features/MoveGridFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using grid_features_test::CMoveGridFixture;

// Starts each test on a grid of 8 rows and 6 columns. ColOrder and RowOrder spell the current
// order by original number, so "341256" means that the original columns 3 and 4 now stand first,
// followed by 1, 2, 5 and 6.
class FreezeGrid : public CMoveGridFixture
{
protected:
    void SetUp() override
    {
        CMoveGridFixture::SetUp();
        Fill(8, 6);
        ASSERT_NE(m_grid->m_pFreezeMenuHelperImp, nullptr);
    }
    // Appends a copy and keeps what is already selected, so two calls give two blocks. A test that
    // needs a fresh selection must empty the list first.
    void Select(const CGXRange& range)
    {
        m_grid->GetParam()->m_SelRects.AddTail(new CGXRange(range));
    }
};

TEST_F(FreezeGrid, ColumnBlockMovesToTheFrontAndBack)
{
    Select(CGXRange().SetWholeCols(3, 4));
    ASSERT_TRUE(m_grid->CanFreezeCols());
    m_grid->FreezeCols();
    EXPECT_EQ(ColOrder(), "341256");
    EXPECT_EQ(m_grid->GetFrozenCols(), 2u);
    EXPECT_EQ(m_grid->GetHeaderCols(), 0u);
    EXPECT_EQ(UndoList().GetCount(), 1);
    EXPECT_FALSE(m_grid->CanFreezeCols());    // one freeze at a time

    ASSERT_TRUE(m_grid->CanUnfreezeCols());
    m_grid->UnfreezeCols();
    EXPECT_EQ(ColOrder(), "123456");
    EXPECT_EQ(m_grid->GetFrozenCols(), 0u);
    EXPECT_FALSE(m_grid->CanUnfreezeCols());
}

TEST_F(FreezeGrid, OneUndoStepTakesTheFreezeBack)
{
    Select(CGXRange().SetWholeCols(3, 4));
    m_grid->FreezeCols();
    ASSERT_TRUE(m_grid->Undo());
    EXPECT_EQ(ColOrder(), "123456");
    EXPECT_EQ(m_grid->GetFrozenCols(), 0u);
}

TEST_F(FreezeGrid, UnfreezingRowsTakesTwoUndoSteps)
{
    Select(CGXRange().SetWholeRows(4, 5));
    ASSERT_TRUE(m_grid->CanFreezeRows());
    m_grid->FreezeRows();
    EXPECT_EQ(RowOrder(), "45123678");
    EXPECT_EQ(m_grid->GetFrozenRows(), 2u);
    // Drops the entry of the freeze, so that the count at the end covers the unfreeze alone.
    m_grid->GetParam()->EmptyUndoList();
    m_grid->UnfreezeRows();
    EXPECT_EQ(RowOrder(), "12345678");
    EXPECT_EQ(m_grid->GetFrozenRows(), 0u);
    EXPECT_EQ(UndoList().GetCount(), 2);
}

TEST_F(FreezeGrid, AvailableOnlyForOneBlockOfWholeColumns)
{
    struct Case
    {
        const char* name;
        std::vector<CGXRange> selection;
        BOOL available;
    };
    const Case cases[] = {
        {"TwoBlocks", {CGXRange().SetWholeCols(2, 2), CGXRange().SetWholeCols(4, 5)}, FALSE},
        {"CellsOnly", {CGXRange(2, 2, 4, 3)}, FALSE},
        {"Nothing", {}, FALSE},
        {"OneBlock", {CGXRange().SetWholeCols(2, 3)}, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed because Select appends: without it the blocks of earlier cases would pile up and
        // the last case would no longer have a single block.
        m_grid->GetParam()->m_SelRects.DeleteAll();
        for (const CGXRange& r : c.selection)
            Select(r);
        EXPECT_EQ(m_grid->CanFreezeCols(), c.available);
        // Called even where CanFreezeCols said no, to show that the call itself then freezes
        // nothing.
        m_grid->FreezeCols();
        EXPECT_EQ(m_grid->GetFrozenCols() != 0, c.available != FALSE);
        // Only one freeze is possible at a time, so a freeze left standing would make
        // CanFreezeCols fail for a case added after this one.
        if (c.available)
            m_grid->UnfreezeCols();
    }
}

TEST_F(FreezeGrid, RowsGoBelowTheHeaderRows)
{
    // With undo off, making row 1 a header row leaves no step of its own in the undo list.
    m_grid->GetParam()->EnableUndo(FALSE);
    ASSERT_TRUE(m_grid->SetFrozenRows(0, 1));    // row 1 is a header row
    m_grid->GetParam()->EnableUndo(TRUE);
    Select(CGXRange().SetWholeRows(4, 5));
    ASSERT_TRUE(m_grid->CanFreezeRows());
    m_grid->FreezeRows();
    // The block lands below the header row, which stays frozen above it.
    EXPECT_EQ(RowOrder(), "14523678");
    EXPECT_EQ(m_grid->GetHeaderRows(), 0u);
    // One former header row plus the two rows of the block make 3; the header count drops to 0
    // because that row is now counted as frozen.
    EXPECT_EQ(m_grid->GetFrozenRows(), 3u);
    m_grid->UnfreezeRows();
    EXPECT_EQ(RowOrder(), "12345678");
    EXPECT_EQ(m_grid->GetFrozenRows(), 0u);
}

// Takes the row and column mover away from the grid, so a freeze that would have to move its block
// cannot be carried out.
class FreezeWithoutMoving : public FreezeGrid
{
protected:
    void SetUp() override
    {
        FreezeGrid::SetUp();
        m_grid->m_pMoveRowsColsImp = nullptr;    // still freed with the grid
    }
};

TEST_F(FreezeWithoutMoving, OnlyABlockAlreadyInFrontFreezes)
{
    Select(CGXRange().SetWholeCols(3, 4));
    EXPECT_FALSE(m_grid->CanFreezeCols());
    m_grid->FreezeCols();
    EXPECT_EQ(m_grid->GetFrozenCols(), 0u);

    m_grid->GetParam()->m_SelRects.DeleteAll();
    // Columns 1 and 2 already stand in front, so freezing them needs no move and the order stays
    // as it was.
    Select(CGXRange().SetWholeCols(1, 2));
    ASSERT_TRUE(m_grid->CanFreezeCols());
    m_grid->FreezeCols();
    EXPECT_EQ(m_grid->GetFrozenCols(), 2u);
    EXPECT_EQ(ColOrder(), "123456");
}

} // namespace
