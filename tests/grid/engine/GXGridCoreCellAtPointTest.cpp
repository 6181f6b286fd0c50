#include "grid/engine/GXGridCore.h"

#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/grid/engine/MeasuredGrid.h"

#include <gtest/gtest.h>

using grid_test::CGridLibraryScope;
using grid_test::CMeasuredGrid;

namespace {

constexpr ROWCOL kNone = static_cast<ROWCOL>(-1);

} // namespace

// The measured grid with 3 rows and 3 columns: rows at y 0 (header, 18 px), 18, 33, 48 to 63;
// columns at x 0 (header, 42 px), 42, 112, 182 to 252. Points right of or below the cells
// find no column or row; the clamped form takes the last one instead.
TEST(GXGridCoreCellAtPoint, FindsTheCellOrClampsToTheLast)
{
    CGridLibraryScope library;
    CMeasuredGrid grid;
    ASSERT_TRUE(grid.CreateHidden());
    grid.MoveWindow(0, 0, 400, 160, FALSE);
    ASSERT_TRUE(grid.Initialize());
    ASSERT_TRUE(grid.SetRowCount(3));
    ASSERT_TRUE(grid.SetColCount(3));

    struct Case
    {
        CPoint point;
        ROWCOL row, col;                 // -1: outside
        CRect rect;                      // when both are found
        ROWCOL clampedRow, clampedCol;
    };
    const Case cases[] = {
        {{0, 0}, 0, 0, {0, 0, 42, 18}, 0, 0},
        {{50, 20}, 1, 1, {42, 18, 112, 33}, 1, 1},
        {{251, 62}, 3, 3, {182, 48, 252, 63}, 3, 3},
        {{300, 20}, 1, kNone, {}, 1, 3},
        {{50, 100}, kNone, 1, {}, 3, 1},
        {{300, 100}, kNone, kNone, {}, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ',' << c.point.y);
        ROWCOL row = 99, col = 99;
        CRect rect(-5, -5, -5, -5);
        const bool inside = c.row != kNone && c.col != kNone;
        EXPECT_EQ(grid.GetCellAtPoint(c.point, row, col, &rect), inside ? TRUE : FALSE);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, c.col);
        if (inside) {
            EXPECT_EQ(rect, c.rect);
        }
        grid.GetCellAtPointClamped(c.point, row, col);
        EXPECT_EQ(row, c.clampedRow);
        EXPECT_EQ(col, c.clampedCol);
    }
}
