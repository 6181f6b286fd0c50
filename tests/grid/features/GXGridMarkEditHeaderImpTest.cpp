// Marking the current cell's headers: what is repainted when the current cell moves, and
// which header cells a header control draws marked.

#include "grid/features/GXGridMarkEditHeaderImp.h"

#include "grid/engine/GXProperties.h"
#include "tests/grid/features/SelectionGridFixture.h"
#include "tests/support/PaintSpy.h"

#include <gtest/gtest.h>

using grid_features_test::CSelectionGridTest;

namespace {

class GXGridMarkEditHeader : public CSelectionGridTest
{
protected:
    // Whether any paint since the spy started covered the point.
    static bool Painted(const CPaintSpyHook& spy, CPoint point)
    {
        for (const CPaintRegion& region : spy.Paints())
            for (const RECT& r : region)
                if (CRect(r).PtInRect(point))
                    return true;
        return false;
    }
};

struct ProbeCase
{
    const char* name;
    CPoint point;    // the centre of a header cell
    bool painted;
};

} // namespace

// Moving the current cell from B3 to C5 repaints the headers of rows 3 and 5 and of columns B
// and C, and nothing else.
TEST_F(GXGridMarkEditHeader, MovingTheCurrentCellRepaintsBothCellsHeaders)
{
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 2, kGXUpdateNow));
    m_grid.UpdateWindow();
    CPaintSpyHook spy(m_grid.GetSafeHwnd());
    ASSERT_TRUE(m_grid.SetCurrentCell(5, 3, kGXUpdateNow));
    m_grid.UpdateWindow();

    const ProbeCase probes[] = {
        {"Row3Header", CPoint(25, 70), true},      {"Row5Header", CPoint(25, 110), true},
        {"ColumnBHeader", CPoint(125, 10), true},  {"ColumnCHeader", CPoint(175, 10), true},
        {"Row4Header", CPoint(25, 90), false},     {"ColumnDHeader", CPoint(225, 10), false},
        {"CellD4", CPoint(225, 90), false},
    };
    for (const ProbeCase& p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(Painted(spy, p.point), p.painted);
    }
}

// With the options off nothing is repainted for the headers.
TEST_F(GXGridMarkEditHeader, OptionsOffRepaintNoHeaders)
{
    m_grid.GetParamProperties()->SetMarkRowHeader(FALSE);
    m_grid.GetParamProperties()->SetMarkColHeader(FALSE);
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 2, kGXUpdateNow));
    m_grid.UpdateWindow();
    CPaintSpyHook spy(m_grid.GetSafeHwnd());
    ASSERT_TRUE(m_grid.SetCurrentCell(5, 3, kGXUpdateNow));
    m_grid.UpdateWindow();
    EXPECT_FALSE(Painted(spy, CPoint(25, 110)));
    EXPECT_FALSE(Painted(spy, CPoint(175, 10)));
}

struct MarkCase
{
    const char* name;
    ROWCOL row, col;        // the header cell
    bool rowOption, colOption;
    WORD listMode;
    bool marked;
};

// A header cell is marked when the current cell's row (column) lies in its span and the
// matching option is on; list mode drops the row marking. Current cell C5.
TEST_F(GXGridMarkEditHeader, HeaderCellsOfTheCurrentCellAreMarked)
{
    const MarkCase cases[] = {
        {"RowHeaderOfTheCurrentRow", 5, 0, true, true, 0, true},
        {"RowHeaderOfAnotherRow", 4, 0, true, true, 0, false},
        {"ColumnHeaderOfTheCurrentColumn", 0, 3, true, true, 0, true},
        {"ColumnHeaderOfAnotherColumn", 0, 2, true, true, 0, false},
        {"RowOptionOff", 5, 0, false, true, 0, false},
        {"ColumnOptionOff", 0, 3, true, false, 0, false},
        {"ListModeDropsTheRow", 5, 0, true, true, 1, false},
        {"ListModeKeepsTheColumn", 0, 3, true, true, 2, true},
        {"TheCornerIsNeverMarked", 0, 0, true, true, 0, false},
    };
    ASSERT_TRUE(m_grid.SetCurrentCell(5, 3));
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid.GetParamProperties()->SetMarkRowHeader(c.rowOption);
        m_grid.GetParamProperties()->SetMarkColHeader(c.colOption);
        Param().SetCurrentCellSelectFlags(c.listMode);
        EXPECT_EQ(m_grid.m_pMarkEditHeaderImp->IsHeaderMarked(&m_grid, nullptr, c.row, c.col) !=
                      FALSE,
                  c.marked);
    }
}

struct ResizeMarkCase
{
    const char* name;
    int what;               // 1 rows, 2 columns
    WORD resizeFlags;       // the resize word of both directions (the default 178 has 16)
    ROWCOL row, col;        // the header cell asked
    bool marked;
};

// While a column (row) is resized its header shows marked, with no current cell, unless bit 16
// of its resize word asks otherwise.
TEST_F(GXGridMarkEditHeader, TheHeaderBeingResizedIsMarked)
{
    const ResizeMarkCase cases[] = {
        {"ResizedColumnsHeader", 2, 178 & ~16, 0, 3, true},
        {"AnotherColumnsHeader", 2, 178 & ~16, 0, 4, false},
        {"DefaultWordKeepsItPlain", 2, 178, 0, 3, false},
        {"ResizedRowsHeader", 1, 178 & ~16, 3, 0, true},
        {"RowBit16KeepsItPlain", 1, 178, 3, 0, false},
        {"AColumnDragMarksNoRow", 2, 178 & ~16, 3, 0, false},
    };
    m_grid.GetParamProperties()->SetMarkRowHeader(FALSE);
    m_grid.GetParamProperties()->SetMarkColHeader(FALSE);
    for (const ResizeMarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        Param().SetColResizeFlags(c.resizeFlags);
        Param().SetRowResizeFlags(c.resizeFlags);
        m_grid.GetResizeState().nWhat = c.what;
        m_grid.GetResizeState().nRow = 3;
        m_grid.GetResizeState().nCol = 3;
        m_grid.m_bResizeRunning = TRUE;
        EXPECT_EQ(m_grid.m_pMarkEditHeaderImp->IsHeaderMarked(&m_grid, nullptr, c.row, c.col) !=
                      FALSE,
                  c.marked);
        m_grid.m_bResizeRunning = FALSE;
        EXPECT_FALSE(m_grid.m_pMarkEditHeaderImp->IsHeaderMarked(&m_grid, nullptr, c.row, c.col));
    }
}
