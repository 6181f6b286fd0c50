#include "grid/controls/GXFrozenPaneClip.h"

#include "grid/controls/GXEditControl.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/controls/EditVariantFixture.h"
#include "tests/support/PaintSpy.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Rectangles in failure messages as their edges.
static void PrintTo(const CRect& rect, std::ostream* os)
{
    *os << '(' << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom
        << ')';
}

namespace {

// The edit cell makes its window anew whenever its window style changes, even while it is
// drawn: the paints are noted on each window it makes.
class CPaintNotingEdit : public CGXEditControl
{
public:
    using CGXEditControl::CGXEditControl;

    BOOL CreateControl(DWORD dwStyle, const RECT& rect) override
    {
        m_spy.reset();
        const BOOL made = CGXEditControl::CreateControl(dwStyle, rect);
        if (made)
            m_spy = std::make_unique<CPaintSpyHook>(GetSafeHwnd());
        return made;
    }
    std::unique_ptr<CPaintSpyHook> m_spy;
};

class GXFrozenPaneClipTest : public grid_test::EditVariantTest
{
protected:
    void SetUp() override
    {
        EditVariantTest::SetUp();
        ASSERT_TRUE(m_grid.SetRowCount(10));
        ASSERT_TRUE(m_grid.SetColCount(10));
    }

    // The editor's place in grid window coordinates.
    CRect EditorRect(CWnd* pEditor)
    {
        CRect rect;
        pEditor->GetWindowRect(&rect);
        m_grid.ScreenToClient(&rect);
        return rect;
    }
};

struct ClipCase
{
    const char* name;
    WORD id;
    bool underRows;    // else under the frozen columns
    bool elsewhere;    // drawn in a paint of other cells: the DC's clip misses the cell
};

// The current cell scrolled beneath a frozen row or column while its editor is up: drawn
// through a DC clipped to the scrolling part of the grid, the editor paints only its part in
// there, and leaves the frozen cell alone; drawn in a paint of other cells, it paints nothing.
TEST_F(GXFrozenPaneClipTest, EditorUnderFrozenCellsPaintsOnlyItsVisiblePart)
{
    m_grid.RegisterControl(52512, new CPaintNotingEdit(&m_grid, 52512));
    const ClipCase cases[] = {
        {"EditUnderRow", 52512, true, false},
        {"EditUnderColumn", 52512, false, false},
        {"EditInAnotherPaint", 52512, true, true},
        {"CurrencyUnderRow", 52545, true, false},
        {"CurrencyUnderColumn", 52545, false, false},
        {"CurrencyInAnotherPaint", 52545, false, true},
        {"DateTimeUnderRow", 52543, true, false},
        {"DateTimeUnderColumn", 52543, false, false},
        {"DateTimeInAnotherPaint", 52543, true, true},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetFrozenRows(0));
        ASSERT_TRUE(m_grid.SetFrozenCols(0));
        ASSERT_TRUE(m_grid.SetCurrentCell(5, 5));
        CGXStyle style;
        style.SetControl(c.id).SetValue("40000");
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(2, 2), &style, CGXStyle::mergeCopy));
        ASSERT_TRUE(m_grid.SetCurrentCell(2, 2));
        if (c.underRows) {
            ASSERT_TRUE(m_grid.SetFrozenRows(1));
            m_grid.SetTopRow(3);
            ASSERT_EQ(m_grid.GetTopRow(), 3u);
        } else {
            ASSERT_TRUE(m_grid.SetFrozenCols(1));
            m_grid.SetLeftCol(3);
            ASSERT_EQ(m_grid.GetLeftCol(), 3u);
        }
        CGXControl* control = m_grid.GetCellControl(2, 2);
        ASSERT_TRUE(control->IsInitAt(2, 2));
        control->SetActive(TRUE);
        CWnd* editor = control->GetWndPtr();
        ASSERT_NE(editor, nullptr);

        // Part of the cell lies over the frozen row 1 (or column 1), which ends where the first
        // scrolling row (column) 3 begins; only the rest shows.
        const CRect scrolling = m_grid.CalcCellRectNoSpan(3, 3);
        const LONG edge = c.underRows ? scrolling.top : scrolling.left;
        CRect cell;
        CRect clip;
        if (c.underRows) {
            cell.SetRect(scrolling.left, edge - 8, scrolling.right, edge + 14);
            clip.SetRect(0, edge, 400, 300);
        } else {
            cell.SetRect(edge - 30, scrolling.top, edge + 40, scrolling.bottom);
            clip.SetRect(edge, 0, 400, 300);
        }
        if (c.elsewhere)
            clip.SetRectEmpty();
        // A first drawing gives the editor its window style for the cell; the edit cell may
        // make its window anew for it.
        {
            CClientDC whole(&m_grid);
            control->Draw(&whole, cell, 2, 2, m_grid.GetComposedStyle(2, 2), nullptr);
        }
        CClientDC dc(&m_grid);
        dc.IntersectClipRect(&clip);
        auto* edit = dynamic_cast<CPaintNotingEdit*>(control);
        std::unique_ptr<CPaintSpyHook> hook;
        if (edit == nullptr)
            hook = std::make_unique<CPaintSpyHook>(editor->GetSafeHwnd());
        control->Draw(&dc, cell, 2, 2, m_grid.GetComposedStyle(2, 2), nullptr);
        const CPaintSpyHook& spy = edit != nullptr ? *edit->m_spy : *hook;

        const CRect placed = EditorRect(editor);
        ASSERT_TRUE(editor->IsWindowVisible());
        ASSERT_LT(c.underRows ? placed.top : placed.left, edge)
            << "the editor reaches over the frozen cell";
        CRect expected;
        expected.IntersectRect(&placed, &clip);
        expected.OffsetRect(-placed.left, -placed.top);
        if (expected.IsRectEmpty()) {
            EXPECT_TRUE(spy.Paints().empty());
            continue;
        }
        ASSERT_FALSE(spy.Paints().empty());
        for (const CPaintRegion& paint : spy.Paints()) {
            const CRect bounds = BoundsOf(paint);
            CRect outside;
            outside.UnionRect(&bounds, &expected);
            EXPECT_EQ(outside, expected) << "painted over the frozen cell";
        }
        EXPECT_EQ(CRect(BoundsOf(spy.Paints().back())), expected);
    }
}

// A cell in the frozen rows themselves, or at or after the top row, is no business of the
// clip: the editor's pending paint stays as it was.
TEST_F(GXFrozenPaneClipTest, CellsNotBeneathFrozenCellsAreLeftAlone)
{
    ASSERT_TRUE(m_grid.SetFrozenRows(1));
    ASSERT_TRUE(m_grid.SetFrozenCols(1));
    m_grid.SetTopRow(3);
    m_grid.SetLeftCol(3);
    CWnd editor;
    ASSERT_TRUE(editor.CreateEx(0, PaintSpyClass(), "", WS_CHILD | WS_VISIBLE, 10, 10, 40, 20,
                                m_grid.GetSafeHwnd(), nullptr));
    CClientDC dc(&m_grid);
    const struct
    {
        ROWCOL row, col;
    } cells[] = {{1, 4}, {4, 1}, {3, 3}, {1, 1}, {2, 4}, {4, 2}, {2, 2}};
    for (const auto& cell : cells) {
        SCOPED_TRACE(testing::Message() << cell.row << ", " << cell.col);
        editor.ValidateRect(nullptr);
        const CRect pending(0, 0, 40, 20);
        editor.InvalidateRect(&pending, FALSE);
        const BOOL under = cell.row == 2 || cell.col == 2;
        EXPECT_EQ(GXClipEditorToVisiblePart(&m_grid, &dc, &editor, cell.row, cell.col,
                                            CRect(10, 10, 50, 30)),
                  under);
        CRect update;
        editor.GetUpdateRect(&update, FALSE);
        if (!under) {
            EXPECT_EQ(update, pending);
        }
    }
    editor.DestroyWindow();
}

} // namespace
