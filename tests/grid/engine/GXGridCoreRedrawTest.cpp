#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXGridParam.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/grid/engine/MeasuredGrid.h"

#include "platform/ui/window/WinUserConstants.h"

#include <gtest/gtest.h>

using grid_test::CGridLibraryScope;
using grid_test::CMeasuredGrid;

namespace {

// A measured grid whose cell-range redraws go to the core instead of the test log, on a
// shown 100 x 100 window: rows are 15 pixels below an 18-pixel header, columns 70 pixels
// right of a 42-pixel header.
class CInvalidatingGrid : public CMeasuredGrid
{
public:
    void RedrawCellRange(ROWCOL nTopRow, ROWCOL nLeftCol, ROWCOL nBottomRow, ROWCOL nRightCol,
                         UINT flags, BOOL bCreateHint) override
    {
        CGXGridCore::RedrawCellRange(nTopRow, nLeftCol, nBottomRow, nRightCol, flags,
                                     bCreateHint);
    }
};

class GXGridCoreRedraw : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.Initialize());
        ASSERT_TRUE(m_grid.SetRowCount(10));
        ASSERT_TRUE(m_grid.SetColCount(4));
        m_grid.ShowWindow(SW_SHOWNA);
        m_grid.ValidateRect(nullptr);
    }
    CRect Invalid()
    {
        CRect rect;
        m_grid.GetUpdateRect(&rect);
        return rect;
    }

    CGridLibraryScope m_library;
    CInvalidatingGrid m_grid;
};

} // namespace

TEST_F(GXGridCoreRedraw, CellRangeInvalidatesItsRectangle)
{
    struct Case
    {
        const char* name;
        ROWCOL top, left, bottom, right;
        UINT flags;
        CRect invalid;
    };
    const Case cases[] = {
        // Row 2 from y 33 to 48; column 1 from x 42 to 112, cut by the window.
        {"OneCell", 2, 1, 2, 1, 1, CRect(42, 33, 100, 48)},
        {"Headers", 0, 0, 1, 0, 1, CRect(0, 0, 42, 33)},
        {"NoFlags", 2, 1, 2, 1, 0, CRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid.ValidateRect(nullptr);
        m_grid.RedrawCellRange(c.top, c.left, c.bottom, c.right, c.flags, FALSE);
        EXPECT_EQ(Invalid(), c.invalid);
    }
}

TEST_F(GXGridCoreRedraw, FlagTwoPaintsAtOnce)
{
    m_grid.RedrawCellRange(2, 1, 2, 1, 2, FALSE);
    EXPECT_TRUE(Invalid().IsRectEmpty());
    m_grid.Redraw(kGXUpdateNow);
    EXPECT_TRUE(Invalid().IsRectEmpty());
}

TEST_F(GXGridCoreRedraw, LockedUpdatesAndHiddenWindowsInvalidateNothing)
{
    m_grid.GetParam()->m_bLockUpdate = TRUE;
    m_grid.RedrawCellRange(2, 1, 2, 1, 1, FALSE);
    m_grid.Redraw(kGXInvalidate);
    EXPECT_TRUE(Invalid().IsRectEmpty());
    m_grid.GetParam()->m_bLockUpdate = FALSE;

    m_grid.ShowWindow(SW_HIDE);
    m_grid.RedrawCellRange(2, 1, 2, 1, 1, FALSE);
    EXPECT_TRUE(Invalid().IsRectEmpty());
}

TEST_F(GXGridCoreRedraw, RedrawInvalidatesTheGridAndFollowsShrunkCounts)
{
    m_grid.Redraw(kGXUpdateNone);
    EXPECT_TRUE(Invalid().IsRectEmpty());
    m_grid.Redraw(kGXInvalidate);
    EXPECT_EQ(Invalid(), CRect(0, 0, 100, 100));

    // Rows removed below the top row: the last row becomes the top row.
    ASSERT_TRUE(m_grid.SetTopRow(8, kGXUpdateNone));
    ASSERT_TRUE(m_grid.StoreRowCount(5));
    ASSERT_TRUE(m_grid.StoreColCount(0));
    m_grid.Redraw(kGXInvalidate);
    EXPECT_EQ(m_grid.GetTopRow(), 5u);
    EXPECT_EQ(m_grid.GetLeftCol(), 1u);
}
