#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAbstractGridMergeCellsImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/Clock.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/grid/engine/MeasuredGrid.h"
#include "tests/support/PaintSpy.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

// The platform's test hook (WndQt.h, whose Qt headers this target does not see).
void FailNextSetTimer(HWND hWnd);

using grid_test::CGridLibraryScope;
using grid_test::CMeasuredGrid;

namespace {

// Scrolling takes a direction, never a bare number: `Scroll(7, 1)` (7 is a move to the first
// row, no scroll) does not compile. Each check has its counterpart with a direction, so a
// misspelt call cannot pass for a refused one.
template <class Grid, class Direction>
concept ScrollsBy = requires(Grid& grid, Direction direction) {
    grid.Scroll(direction, ROWCOL{1});
};
template <class Grid, class Direction>
concept DoesScrollBy = requires(Grid& grid, Direction direction) {
    grid.DoScroll(direction, ROWCOL{1});
};
template <class Grid, class Direction>
concept ScrollsForCurrentCellBy = requires(Grid& grid, Direction direction) {
    grid.ScrollForCurrentCell(direction, ROWCOL{1});
};
static_assert(ScrollsBy<CGXGridCore, GXDirection> && !ScrollsBy<CGXGridCore, int>);
static_assert(DoesScrollBy<CGXGridCore, GXDirection> && !DoesScrollBy<CGXGridCore, int>);
static_assert(ScrollsForCurrentCellBy<CGXGridCore, GXDirection> &&
              !ScrollsForCurrentCellBy<CGXGridCore, int>);

// A control that can be told to be editing and records whether a scroll hid it.
class CEditingControl : public CGXControl
{
public:
    using CGXControl::CGXControl;
    BOOL IsActive() override { return m_bActive; }
    void SetActive(BOOL bActive) override { m_bActive = bActive; }
    BOOL KeepWindowOnScroll() override { return m_bKeep; }
    void Hide() override { ++m_nHidden; }

    BOOL m_bActive = FALSE;
    BOOL m_bKeep = FALSE;
    int m_nHidden = 0;
};

// The measured grid (header row 18 pixels, rows 15; header column 42, columns 70) that
// invalidates for real and can refuse a new top row or left column.
class CScrollGrid : public CMeasuredGrid
{
public:
    void RedrawCellRange(ROWCOL nTopRow, ROWCOL nLeftCol, ROWCOL nBottomRow, ROWCOL nRightCol,
                         UINT flags, BOOL bCreateHint) override
    {
        CGXGridCore::RedrawCellRange(nTopRow, nLeftCol, nBottomRow, nRightCol, flags,
                                     bCreateHint);
    }
    BOOL CanChangeTopRow(ROWCOL nNewTopRow) override
    {
        return m_bAllowTopRow && CGXGridCore::CanChangeTopRow(nNewTopRow);
    }
    BOOL CanChangeLeftCol(ROWCOL nNewLeftCol) override
    {
        return m_bAllowLeftCol && CGXGridCore::CanChangeLeftCol(nNewLeftCol);
    }
    BOOL m_bAllowTopRow = TRUE;
    BOOL m_bAllowLeftCol = TRUE;
};

// A 400 x 160 window: the grid rectangle holds the 18-pixel header and rows 1..9 whole
// (y 18 to 153), row 10 partly (153 to 168). No scroll bars unless a test sets a mode.
class GXGridCoreScroll : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.CreateHidden());
        m_grid.MoveWindow(0, 0, 400, 160, FALSE);
        ASSERT_TRUE(m_grid.Initialize());
        m_control = new CEditingControl(&m_grid);
        m_grid.RegisterControl(m_grid.GetStandardStyle()->GetControl(), m_control, TRUE);
        ASSERT_TRUE(m_grid.SetRowCount(50));
        ASSERT_TRUE(m_grid.SetColCount(4));
    }
    // Shows the window and lets it paint everything once.
    void ShowPainted()
    {
        m_grid.ShowWindow(SW_SHOWNA);
        m_grid.UpdateWindow();
    }
    COLORREF Pixel(int x, int y)
    {
        CClientDC dc(&m_grid);
        return dc.GetPixel(x, y);
    }
    // The range of the window's own vertical bar, in bar units.
    std::pair<int, int> BarRange()
    {
        int lo = 0, hi = 0;
        m_grid.CWnd::GetScrollRange(SB_VERT, &lo, &hi);
        return {lo, hi};
    }
    BOOL HasVertBar() { return (m_grid.GetStyle() & WS_VSCROLL) != 0; }

    CGridLibraryScope m_library;
    CScrollGrid m_grid;
    CEditingControl* m_control = nullptr;
};

} // namespace

namespace grid_test {

// Rows 2..5 of column 1 are one merged block.
class CFakeMergedBlock : public CGXAbstractGridMergeCellsImp
{
public:
    void SetMergeCellsMode(CGXGridCore*, WORD, BOOL) override {}
    void DeferMergeCellsUpdate(CGXGridCore*, const CGXRange&, ROWCOL, ROWCOL) override {}
    BOOL EvaluateMergeCells(CGXGridCore*, const CGXRange&, CGXRange&, BOOL, BOOL) override
    {
        return FALSE;
    }
    CGXRange* GetMergedCellRange(CGXGridCore*, ROWCOL nRow, ROWCOL nCol, CGXRange& range,
                                 int) override
    {
        if (nCol != 1 || nRow < 2 || nRow > 5)
            return nullptr;
        range.SetCellRange(2, 1, 5, 1);
        return &range;
    }
    BOOL CanMergeCell(CGXGridCore*, CGXControl*, ROWCOL, ROWCOL, const CGXStyle&, int) override
    {
        return FALSE;
    }
    BOOL CanMergeStyles(CGXGridCore*, const CGXStyle&, const CGXStyle&) override { return FALSE; }
    BOOL SetMergedCells(CGXGridCore*, int, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT) override
    {
        return FALSE;
    }
    void UpdateMergedCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT, BOOL) override {}
    void ExpandRange(CGXGridCore*, CGXRange&) override {}
};

// A window class the tests register as a grid parent, as the tab window is.
class CRegisteredParent : public CWnd
{
    DECLARE_DYNAMIC(CRegisteredParent)
};
IMPLEMENT_DYNAMIC(CRegisteredParent, CWnd)

} // namespace grid_test

using grid_test::CFakeMergedBlock;
using grid_test::CRegisteredParent;

// 100,000 rows: 99,980 / 32,767 + 1 = 4, so the bar runs 1 .. 99,980 / 4 = 24,995 and thumb
// position 1000 stands for row 1 + 999 x 4 = 3997.
TEST_F(GXGridCoreScroll, LargeRangesAreScaledToSixteenBitPositions)
{
    ASSERT_TRUE(m_grid.SetRowCount(100000));
    m_grid.SetScrollBarPolicy(SB_VERT, 1, FALSE);
    m_grid.CGXGridCore::SetScrollRange(SB_VERT, 1, 99980, FALSE);
    EXPECT_EQ(BarRange(), std::make_pair(1, 24995));
    int lo = 0, hi = 0;
    m_grid.CGXGridCore::GetScrollRange(SB_VERT, &lo, &hi);
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(4, 99980));

    EXPECT_TRUE(m_grid.OnGridVScroll(SB_THUMBPOSITION, 1000, nullptr));
    EXPECT_EQ(m_grid.GetTopRow(), 3997u);
    EXPECT_EQ(m_grid.CWnd::GetScrollPos(SB_VERT), 3997 / 4);

    // The previous position comes back times the factor.
    EXPECT_EQ(m_grid.CGXGridCore::SetScrollPos(SB_VERT, 8000, FALSE), 999 * 4);
    EXPECT_EQ(m_grid.CWnd::GetScrollPos(SB_VERT), 2000);
    EXPECT_EQ(m_grid.CGXGridCore::GetScrollPos(SB_VERT), 8000);
}

// The recalculation asks for the largest useful top row: the area below the header is
// 160 - 18 = 142 pixels; rows 99,991 .. 100,000 take 150 >= 142, so one row further down,
// 99,992, shows the last row whole. 99,992 / 32,767 + 1 = 4 and 99,992 / 4 = 24,998.
TEST_F(GXGridCoreScroll, RecalcScrollBarsRangesToTheLargestUsefulTopRow)
{
    ASSERT_TRUE(m_grid.SetRowCount(100000));
    m_grid.SetScrollBarPolicy(SB_VERT, 1, FALSE);
    m_grid.RecalcScrollBars(TRUE, FALSE);
    EXPECT_TRUE(HasVertBar());
    EXPECT_EQ(BarRange(), std::make_pair(1, 24998));
}

// A bar shown when needed goes when the grid fits again and the up arrow reaches row 1.
TEST_F(GXGridCoreScroll, NeededBarDisappearsWhenTheGridFitsAtTheTop)
{
    m_grid.SetScrollBarPolicy(SB_VERT, 2, TRUE);
    m_grid.RecalcScrollBars(TRUE, FALSE);
    ASSERT_TRUE(HasVertBar());    // 50 rows do not fit

    ASSERT_TRUE(m_grid.SetRowCount(5));
    m_grid.SetTopRow(3, kGXUpdateNone);
    m_grid.RecalcScrollBars(TRUE, FALSE);
    EXPECT_TRUE(HasVertBar()) << "the top row is past row 1";
    EXPECT_TRUE(m_grid.OnGridVScroll(SB_LINEUP, 0, nullptr));
    EXPECT_TRUE(HasVertBar());
    EXPECT_TRUE(m_grid.OnGridVScroll(SB_LINEUP, 0, nullptr));
    EXPECT_EQ(m_grid.GetTopRow(), 1u);
    EXPECT_FALSE(HasVertBar());
}

// After rows are removed a proportional bar (mode 8 added) leaves no empty space below the
// last row: 49 rows, rows 40..49 take 150 >= 142 pixels, so the top row comes back to 41.
// Without it the top row stays at the new last row.
TEST_F(GXGridCoreScroll, ProportionalBarPullsTheTopRowBackAfterRemoval)
{
    struct Case
    {
        int mode;
        ROWCOL top;
    };
    for (const Case& c : {Case{1, 49}, Case{9, 41}}) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(m_grid.SetRowCount(100));
        m_grid.SetScrollBarPolicy(SB_VERT, c.mode, TRUE);
        m_grid.SetTopRow(90, kGXUpdateNone);
        ASSERT_TRUE(m_grid.SetRowCount(49));
        EXPECT_EQ(m_grid.GetTopRow(), c.top);
    }
}

// Scrolling moves the drawn pixels and repaints only what the move uncovered. Down by 3
// rows (45 pixels): y 18 .. 153 (rows 1..9, row 10 is cut) moves up, so 108 .. 160 is
// repainted with the partly visible row. Up by 3 from row 10 uncovers 18 .. 63. A move of
// 20 rows is more than the 142-pixel area: the whole area is repainted. Columns alike, with
// 20 of them: right by 2 (140 pixels) moves x 42 .. 392 (columns 1..5, column 6 is cut), so
// 252 .. 400 is repainted; left by 2 from column 5 uncovers 42 .. 182.
TEST_F(GXGridCoreScroll, DoScrollRepaintsOnlyTheUncoveredBand)
{
    struct Case
    {
        const char* name;
        ROWCOL start;
        GXDirection direction;
        ROWCOL count;
        ROWCOL origin;
        CRect repainted;
    };
    const Case cases[] = {
        {"down 3", 1, kGXDown, 3, 4, CRect(0, 108, 400, 160)},
        {"up 3", 10, kGXUp, 3, 7, CRect(0, 18, 400, 63)},
        {"down 20", 1, kGXDown, 20, 21, CRect(0, 18, 400, 160)},
        {"right 2", 1, kGXRight, 2, 3, CRect(252, 0, 400, 160)},
        {"left 2", 5, kGXLeft, 2, 3, CRect(42, 0, 182, 160)},
        {"right 6", 1, kGXRight, 6, 7, CRect(42, 0, 400, 160)},
    };
    ASSERT_TRUE(m_grid.SetColCount(20));
    ShowPainted();
    CPaintSpyHook spy(m_grid.GetSafeHwnd());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool vertical = c.direction == kGXUp || c.direction == kGXDown;
        m_grid.SetTopLeftRowCol(vertical ? c.start : 1, vertical ? 1 : c.start, 0);
        m_grid.Invalidate();
        m_grid.UpdateWindow();
        spy.Clear();
        EXPECT_TRUE(m_grid.DoScroll(c.direction, c.count));
        EXPECT_EQ(vertical ? m_grid.GetTopRow() : m_grid.GetLeftCol(), c.origin);
        ASSERT_EQ(spy.Paints().size(), 1u);
        EXPECT_EQ(CRect(BoundsOf(spy.Paints()[0])), c.repainted);
    }
}

// A mark drawn on row 5 (y 78 .. 93) travels up with the rows: after 3 rows it stands
// 45 pixels higher, and nothing repainted it there.
TEST_F(GXGridCoreScroll, DoScrollMovesThePaintedPixels)
{
    ShowPainted();
    {
        CClientDC dc(&m_grid);
        dc.FillSolidRect(CRect(100, 80, 110, 83), RGB(255, 0, 0));
    }
    ASSERT_TRUE(m_grid.DoScroll(kGXDown, 3));
    EXPECT_EQ(Pixel(105, 81 - 45), RGB(255, 0, 0));
    EXPECT_NE(Pixel(105, 81), RGB(255, 0, 0));
}

TEST_F(GXGridCoreScroll, RefusedTopRowScrollsNothing)
{
    ShowPainted();
    CPaintSpyHook spy(m_grid.GetSafeHwnd());
    m_grid.m_bAllowTopRow = FALSE;
    EXPECT_FALSE(m_grid.DoScroll(kGXDown, 3));
    EXPECT_EQ(m_grid.GetTopRow(), 1u);
    EXPECT_TRUE(spy.Paints().empty());
}

// A new top row (left column) with kGXUpdateNow moves the pixels and repaints only the band
// it uncovers; with kGXInvalidate the whole grid repaints; a refused one changes and paints
// nothing, whichever the flags.
TEST_F(GXGridCoreScroll, NewOriginScrollsRepaintsOrIsRefusedOnEitherAxis)
{
    struct Case
    {
        const char* name;
        bool rows;
        UINT flags;
        BOOL allowed;
        ROWCOL asked;
        BOOL result;
        ROWCOL origin;
        CRect repainted;    // empty: no paint
    };
    const Case cases[] = {
        {"RowsScrolled", true, kGXUpdateNow, TRUE, 4, TRUE, 4, CRect(0, 108, 400, 160)},
        {"RowsInvalidated", true, kGXInvalidate, TRUE, 4, TRUE, 4, CRect(0, 0, 400, 160)},
        {"RowsRefused", true, kGXInvalidate, FALSE, 4, FALSE, 1, CRect()},
        {"RowsScrollRefused", true, kGXUpdateNow, FALSE, 4, FALSE, 1, CRect()},
        {"ColsScrolled", false, kGXUpdateNow, TRUE, 3, TRUE, 3, CRect(252, 0, 400, 160)},
        {"ColsInvalidated", false, kGXInvalidate, TRUE, 3, TRUE, 3, CRect(0, 0, 400, 160)},
        {"ColsRefused", false, kGXInvalidate, FALSE, 3, FALSE, 1, CRect()},
        {"ColsScrollRefused", false, kGXUpdateNow, FALSE, 3, FALSE, 1, CRect()},
    };
    ASSERT_TRUE(m_grid.SetColCount(20));
    ShowPainted();
    CPaintSpyHook spy(m_grid.GetSafeHwnd());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid.m_bAllowTopRow = m_grid.m_bAllowLeftCol = TRUE;
        m_grid.SetTopLeftRowCol(1, 1, 0);
        m_grid.Invalidate();
        m_grid.UpdateWindow();
        spy.Clear();
        (c.rows ? m_grid.m_bAllowTopRow : m_grid.m_bAllowLeftCol) = c.allowed;
        EXPECT_EQ(c.rows ? m_grid.SetTopRow(c.asked, c.flags) : m_grid.SetLeftCol(c.asked, c.flags),
                  c.result);
        m_grid.UpdateWindow();
        EXPECT_EQ(c.rows ? m_grid.GetTopRow() : m_grid.GetLeftCol(), c.origin);
        EXPECT_EQ(c.rows ? m_grid.GetLeftCol() : m_grid.GetTopRow(), 1u);
        if (c.repainted.IsRectEmpty()) {
            EXPECT_TRUE(spy.Paints().empty());
        } else {
            ASSERT_EQ(spy.Paints().size(), 1u);
            EXPECT_EQ(CRect(BoundsOf(spy.Paints()[0])), c.repainted);
        }
    }
}

// Page up at row 1 does nothing; with 3 frozen rows of 4 nothing can scroll, so the bar's
// messages are ignored.
TEST_F(GXGridCoreScroll, ScrollMessagesWithNothingToScroll)
{
    ShowPainted();
    CPaintSpyHook spy(m_grid.GetSafeHwnd());
    EXPECT_TRUE(m_grid.OnGridVScroll(SB_PAGEUP, 0, nullptr));
    EXPECT_EQ(m_grid.GetTopRow(), 1u);
    EXPECT_TRUE(spy.Paints().empty());

    ASSERT_TRUE(m_grid.SetRowCount(4));
    ASSERT_TRUE(m_grid.SetFrozenRows(3));
    for (UINT code : {SB_LINEDOWN, SB_PAGEDOWN, SB_BOTTOM}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(m_grid.OnGridVScroll(code, 0, nullptr));
        EXPECT_EQ(m_grid.GetTopRow(), 4u);
    }
}

// Page down makes the last visible row (10, cut at the bottom) the top row; page up from
// there goes back by the rows that fit above it (142 / 15: 9 whole rows).
TEST_F(GXGridCoreScroll, PageMessagesMoveByTheVisibleRows)
{
    EXPECT_TRUE(m_grid.OnGridVScroll(SB_PAGEDOWN, 0, nullptr));
    EXPECT_EQ(m_grid.GetTopRow(), 10u);
    EXPECT_TRUE(m_grid.OnGridVScroll(SB_PAGEUP, 0, nullptr));
    EXPECT_EQ(m_grid.GetTopRow(), 1u);
}

// An editing window whose cell scrolls out of the area is hidden unless it asks to stay.
TEST_F(GXGridCoreScroll, ActiveControlLeavingTheAreaIsHiddenUnlessKept)
{
    for (BOOL keep : {FALSE, TRUE}) {
        SCOPED_TRACE(keep);
        m_grid.SetTopRow(1, kGXUpdateNone);
        m_grid.StoreCurrentCell(TRUE, 2, 1);
        m_control->m_bActive = TRUE;
        m_control->m_bKeep = keep;
        m_control->m_nHidden = 0;
        ASSERT_TRUE(m_grid.DoScroll(kGXDown, 3));
        EXPECT_EQ(m_control->m_nHidden, keep ? 0 : 1);
    }
}

// Row 20 below the window becomes the last whole row: the smallest top row with rows
// top..20 and the header within 160 pixels is 12 (18 + 9 x 15 = 153). With the skip flag
// set the next call does nothing, the one after it scrolls again.
TEST_F(GXGridCoreScroll, MakeCellVisibleShowsARowBelowAsTheLastWholeRow)
{
    EXPECT_TRUE(m_grid.MakeCellVisible(20, 1));
    EXPECT_EQ(m_grid.GetTopRow(), 12u);
    EXPECT_TRUE(m_grid.MakeCellVisible(5, 1)) << "row 5 lies above";
    EXPECT_EQ(m_grid.GetTopRow(), 5u);

    EXPECT_FALSE(m_grid.SetSkipScrollInView(TRUE));
    EXPECT_FALSE(m_grid.MakeCellVisible(40, 1));
    EXPECT_EQ(m_grid.GetTopRow(), 5u);
    EXPECT_TRUE(m_grid.MakeCellVisible(40, 1));
    EXPECT_EQ(m_grid.GetTopRow(), 32u);
}

// The first tick is posted at once, the next comes 10 ms later on the virtual clock.
TEST_F(GXGridCoreScroll, StartAutoScrollTicksAtOnceAndEveryTenMilliseconds)
{
    CVirtualClock clock(1000);
    CClockScope scope(&clock);
    auto tick = [&] {
        MSG msg{};
        const BOOL got = PeekMessage(&msg, m_grid.GetSafeHwnd(), WM_TIMER, WM_TIMER, PM_REMOVE);
        return got && msg.wParam == 992;
    };
    m_grid.StartAutoScroll(FALSE, TRUE, FALSE);
    EXPECT_TRUE(m_grid.m_bAutoScroll);
    EXPECT_TRUE(tick()) << "posted at once";
    EXPECT_FALSE(tick());
    clock.Advance(9);
    EXPECT_FALSE(tick());
    clock.Advance(1);
    EXPECT_TRUE(tick());
    m_grid.KillTimer(992);

    // Without a timer auto-scrolling stays off and nothing is posted.
    FailNextSetTimer(m_grid.GetSafeHwnd());
    m_grid.StartAutoScroll(FALSE, TRUE, TRUE);
    EXPECT_FALSE(m_grid.m_bAutoScroll);
    EXPECT_FALSE(tick());
}

// With factor 1 the thumb names the row itself. Rows 1..3 have no height: a thumb at row 4
// would show exactly what row 1 shows, so the grid does not move; row 5 is a real move.
TEST_F(GXGridCoreScroll, ThumbAcrossHiddenRowsOnlyDoesNotScroll)
{
    ASSERT_TRUE(m_grid.SetRowHeight(1, 3, 0));
    m_grid.SetScrollBarPolicy(SB_VERT, 1, FALSE);
    m_grid.CGXGridCore::SetScrollRange(SB_VERT, 1, 50, FALSE);
    EXPECT_TRUE(m_grid.OnGridVScroll(SB_THUMBPOSITION, 4, nullptr));
    EXPECT_EQ(m_grid.GetTopRow(), 1u);
    EXPECT_TRUE(m_grid.OnGridVScroll(SB_THUMBPOSITION, 5, nullptr));
    EXPECT_EQ(m_grid.GetTopRow(), 5u);
}

// A hidden sheet under a registered grid parent leaves its bars alone until it is active;
// under any other parent it keeps them up to date.
TEST(GXGridCoreScrollHidden, InactiveHiddenSheetSkipsTheRecalculation)
{
    struct Case
    {
        const char* name;
        bool registered;
        BOOL active;
        bool bar;
    };
    const Case cases[] = {
        {"registered, inactive", true, FALSE, false},
        {"registered, active", true, TRUE, true},
        {"plain parent, inactive", false, FALSE, true},
    };
    CGridLibraryScope library;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.registered)
            GXGetAppData()->AddUniquePtr(RUNTIME_CLASS(CRegisteredParent));
        CRegisteredParent parent;
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 400, 160, nullptr, nullptr));
        CScrollGrid grid;
        ASSERT_TRUE(grid.CreateEx(0, nullptr, "grid", WS_CHILD, 0, 0, 400, 160,
                                  parent.GetSafeHwnd(), nullptr));
        ASSERT_TRUE(grid.Initialize());
        ASSERT_TRUE(grid.SetRowCount(50));
        grid.m_bActiveFrame = c.active;
        grid.SetScrollBarPolicy(SB_VERT, 1, FALSE);
        grid.RecalcScrollBars(TRUE, FALSE);
        EXPECT_EQ((grid.GetStyle() & WS_VSCROLL) != 0, c.bar);
        grid.DestroyWindow();
        parent.DestroyWindow();
        GXGetAppData()->m_parentClasses.RemoveAll();
    }
}

// With merging on, a block cut by the area's top edge is repainted whole after the scroll,
// not only in the uncovered band: from top row 4 up by one, the band is row 3 (y 18 .. 33)
// and the block, rows 3..5 of it visible, is x 42 .. 112, y 18 .. 63.
TEST_F(GXGridCoreScroll, MergedBlockAcrossTheEdgeIsRepaintedWhole)
{
    CFakeMergedBlock merge;
    m_grid.m_pMergeCellsImp = &merge;
    for (WORD mode : {WORD(0), WORD(1)}) {
        SCOPED_TRACE(mode);
        m_grid.GetParam()->m_wMergeCellsMode = mode;
        m_grid.SetTopRow(4, kGXUpdateNone);
        ShowPainted();
        CPaintSpyHook spy(m_grid.GetSafeHwnd());
        ASSERT_TRUE(m_grid.DoScroll(kGXUp, 1));
        ASSERT_EQ(spy.Paints().size(), mode == 0 ? 1u : 2u);
        EXPECT_EQ(CRect(BoundsOf(spy.Paints()[0])), CRect(0, 18, 400, 33));
        if (mode != 0) {
            EXPECT_EQ(CRect(BoundsOf(spy.Paints()[1])), CRect(42, 18, 112, 63));
        }
    }
    m_grid.m_pMergeCellsImp = nullptr;
}
