// What the screen repaints after rows and columns were inserted, removed or resized. The
// window is 400 x 300: the header row at y 0..20, row r at 20r - 20 * (top - 1) onwards, 20
// pixels each; the header column at x 0..50, column c at 50c.

#include "grid/features/GXGridOptimizedUpdateImp.h"

#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "tests/grid/features/SizedGridFixture.h"
#include "tests/support/PaintSpy.h"

#include <gtest/gtest.h>

#include <functional>

namespace grid_features_test {
namespace {

class GXGridOptimizedUpdate : public CSizedGridFixture
{
protected:
    void SetUp() override
    {
        CSizedGridFixture::SetUp();
        ASSERT_NE(m_grid->m_pOptimizedUpdateImp, nullptr);
        m_grid->GetParam()->EnableUndo(FALSE);
    }
    // Everything painted, and the window's pixels settled, before the step under test.
    void Settle(CPaintSpyHook& spy)
    {
        m_grid->UpdateWindow();
        AfxPumpPendingMessages();
        spy.Clear();
        m_grid->m_redrawn.clear();
    }
    // The bounds of all paints since the spy was cleared, the window painted first.
    CRect PaintedBounds(CPaintSpyHook& spy)
    {
        m_grid->UpdateWindow();
        CRect bounds;
        for (const CPaintRegion& region : spy.Paints())
            bounds.UnionRect(bounds, CRect(BoundsOf(region)));
        return bounds;
    }
};

// Two rows inserted above top row 10: the same rows stay on screen as rows 12.., nothing moves
// and no data cell is repainted; only the row headers' numbers are.
TEST_F(GXGridOptimizedUpdate, InsertAboveTheTopRowOnlyRenumbers)
{
    m_grid->SetTopRow(10);
    CPaintSpyHook spy(m_grid->GetSafeHwnd());
    Settle(spy);
    ASSERT_TRUE(m_grid->InsertRows(3, 2));
    EXPECT_EQ(m_grid->GetTopRow(), 12u);
    m_grid->UpdateWindow();
    for (const CPaintRegion& region : spy.Paints())
        for (const RECT& rect : region)
            EXPECT_LE(rect.right, 50) << "a data cell repainted at x " << rect.left;
    ASSERT_FALSE(m_grid->m_redrawn.empty());
    EXPECT_EQ(m_grid->m_redrawn.front().top, 12u);
    EXPECT_EQ(m_grid->m_redrawn.front().left, 0u);
    EXPECT_EQ(m_grid->m_redrawn.front().right, 0u);
}

// The column form of the same: a column inserted left of left column 5 only renames the
// column headers.
TEST_F(GXGridOptimizedUpdate, InsertLeftOfTheLeftColumnOnlyRenames)
{
    m_grid->SetLeftCol(5);
    CPaintSpyHook spy(m_grid->GetSafeHwnd());
    Settle(spy);
    ASSERT_TRUE(m_grid->InsertCols(2, 1));
    EXPECT_EQ(m_grid->GetLeftCol(), 6u);
    m_grid->UpdateWindow();
    for (const CPaintRegion& region : spy.Paints())
        for (const RECT& rect : region)
            EXPECT_LE(rect.bottom, 20) << "a data cell repainted at y " << rect.top;
}

// An editing control in a resized row is hidden, so that the next paint places it again; a
// control in another row stays.
TEST_F(GXGridOptimizedUpdate, ActiveControlInAResizedRowIsHidden)
{
    class CActiveControl : public CGridTestControl
    {
    public:
        using CGridTestControl::CGridTestControl;
        BOOL IsActive() override { return TRUE; }
        void Hide() override { ++m_nHidden; }
        int m_nHidden = 0;
    };
    auto* control = new CActiveControl(m_grid.get());
    m_grid->RegisterControl(m_grid->GetStandardStyle()->GetControl(), control, TRUE);
    ASSERT_TRUE(m_grid->SetCurrentCell(5, 2));
    control->m_nHidden = 0;
    m_grid->SetRowHeight(7, 7, 30, nullptr, kGXUpdateNow);
    EXPECT_EQ(control->m_nHidden, 0);
    m_grid->SetRowHeight(4, 5, 30, nullptr, kGXUpdateNow);
    EXPECT_EQ(control->m_nHidden, 1);
}

// Row 5 (y 100..120) grown to 30 pixels with flags 2: only its new rectangle repaints, and a
// mark drawn in row 6 travels down 10 pixels with the scrolled pixels.
TEST_F(GXGridOptimizedUpdate, GrownRowRepaintsItselfAndMovesTheRowsBelow)
{
    CPaintSpyHook spy(m_grid->GetSafeHwnd());
    Settle(spy);
    {
        CClientDC dc(m_grid.get());
        dc.FillSolidRect(CRect(100, 125, 110, 128), RGB(255, 0, 0));
    }
    ASSERT_TRUE(m_grid->SetRowHeight(5, 5, 30, nullptr, kGXUpdateNow));
    ASSERT_EQ(spy.Paints().size(), 1u);
    EXPECT_EQ(CRect(BoundsOf(spy.Paints()[0])), CRect(0, 100, 400, 130));
    EXPECT_EQ(spy.Paints()[0].size(), 1u) << "one rectangle, not a scrolled-in strip beside";
    EXPECT_EQ(Pixel(105, 136), RGB(255, 0, 0)) << "row 6's pixels moved down 10";
    EXPECT_NE(Pixel(105, 126), RGB(255, 0, 0)) << "inside row 5, repainted";
}

struct RepaintCase
{
    const char* name;
    ROWCOL top;
    std::function<void(CSizedGridWnd&)> change;
    CRect painted;
};

// Which part of the window repaints: the whole grid when every row moved or when spans may
// follow the change, a band otherwise.
TEST_F(GXGridOptimizedUpdate, RepaintedAreaFollowsTheChange)
{
    const RepaintCase cases[] = {
        {"top row's height", 5,
         [](CSizedGridWnd& g) { g.SetRowHeight(5, 5, 30, nullptr, kGXUpdateNow); },
         CRect(0, 0, 400, 300)},
        {"row inserted at 5: rows 5.. scroll, headers renumbered", 1,
         [](CSizedGridWnd& g) { g.InsertRows(5, 1, nullptr, nullptr, nullptr, 0, kGXUpdateNow); },
         CRect(0, 100, 400, 300)},
        {"row inserted with merging on", 1,
         [](CSizedGridWnd& g) {
             g.GetParam()->m_wMergeCellsMode = 1;
             g.InsertRows(5, 1, nullptr, nullptr, nullptr, 0, kGXUpdateNow);
             g.GetParam()->m_wMergeCellsMode = 0;
         },
         CRect(0, 0, 400, 300)},
        {"column 2 (x 100..150) grown to 60", 1,
         [](CSizedGridWnd& g) { g.SetColWidth(2, 2, 60, nullptr, kGXUpdateNow); },
         CRect(100, 0, 160, 300)},
        {"row below the window grown", 1,
         [](CSizedGridWnd& g) { g.SetRowHeight(30, 30, 30, nullptr, kGXUpdateNow); }, CRect()},
    };
    CPaintSpyHook spy(m_grid->GetSafeHwnd());
    for (const RepaintCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid->SetTopRow(c.top);
        Settle(spy);
        c.change(*m_grid);
        EXPECT_EQ(PaintedBounds(spy), c.painted);
    }
}

// Removals, the row headers unnumbered so that only the data's repaint shows. Rows 3..4
// (y 60..100) removed with their heights: the rows below scroll up 40 and only the strip at the
// bottom repaints; with flag 1 the whole grid. The last rows removed while the end shows:
// the area below the new last row.
TEST_F(GXGridOptimizedUpdate, RemovedRowsScrollTheRestUp)
{
    const RepaintCase cases[] = {
        {"3..4, flags 2", 1, [](CSizedGridWnd& g) { g.RemoveRows(3, 4, kGXUpdateNow); },
         CRect(0, 260, 400, 300)},
        {"3..4, flags 1", 1, [](CSizedGridWnd& g) { g.RemoveRows(3, 4, kGXInvalidate); },
         CRect(0, 0, 400, 300)},
        {"above the top row", 20, [](CSizedGridWnd& g) { g.RemoveRows(3, 4, kGXUpdateNow); },
         CRect()},
        {"the last two of 12", 1,
         [](CSizedGridWnd& g) {
             g.SetRowCount(12, kGXUpdateNone);
             g.RemoveRows(11, 12, kGXUpdateNow);
         },
         CRect(0, 220, 400, 300)},
    };
    m_grid->GetParam()->m_bNumberedRowHeaders = FALSE;
    CPaintSpyHook spy(m_grid->GetSafeHwnd());
    for (const RepaintCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid->SetRowCount(50);
        m_grid->SetTopRow(c.top);
        Settle(spy);
        const ROWCOL top = m_grid->GetTopRow();
        c.change(*m_grid);
        EXPECT_EQ(PaintedBounds(spy), c.painted);
        if (c.top == 20) {
            EXPECT_EQ(m_grid->GetTopRow(), top - 2) << "the same rows stay on screen";
        }
    }
}

// A covered block B2:D4 that began above removed row 3 got shorter: it repaints whole, row 1
// included, though the removal itself only scrolls the rows from row 3 on.
TEST_F(GXGridOptimizedUpdate, CoveredBlockReachingIntoRemovedRowsRepaints)
{
    CGXGridParam* param = m_grid->GetParam();
    param->m_bNumberedRowHeaders = FALSE;
    param->m_CoveredCellsList.AddTail(new CGXRange(2, 2, 4, 4));
    CPaintSpyHook spy(m_grid->GetSafeHwnd());
    Settle(spy);
    ASSERT_TRUE(m_grid->RemoveRows(3, 3, kGXUpdateNow));
    m_grid->UpdateWindow();
    bool blockTopPainted = false;    // B2's top left corner, y 40..60, above the removed row
    for (const CPaintRegion& region : spy.Paints())
        for (const RECT& rect : region)
            blockTopPainted = blockTopPainted || CRect(rect).PtInRect(CPoint(105, 45));
    EXPECT_TRUE(blockTopPainted);
}

// A grid without columns shows no row header cells, so the first columns it gets bring the
// row headers on screen too: they repaint with the new columns, not only the columns' area.
TEST_F(GXGridOptimizedUpdate, FirstColumnsBringTheRowHeaders)
{
    ASSERT_TRUE(m_grid->SetColCount(0));
    CPaintSpyHook spy(m_grid->GetSafeHwnd());
    Settle(spy);
    ASSERT_TRUE(m_grid->SetColCount(8));
    m_grid->UpdateWindow();
    bool headerPainted = false;    // row 10's header cell, x 0..50, y 180..200
    for (const CPaintRegion& region : spy.Paints())
        for (const RECT& rect : region)
            headerPainted = headerPainted || CRect(rect).PtInRect(CPoint(25, 190));
    EXPECT_TRUE(headerPainted);
}

} // namespace
} // namespace grid_features_test
