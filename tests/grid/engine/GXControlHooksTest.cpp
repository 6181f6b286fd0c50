#include "grid/engine/GXControl.h"

#include "grid/engine/GXAbstractGridMarkEditHeaderImp.h"
#include "grid/engine/GXStyle.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/GridTestHost.h"
#include "tests/support/RecordingDC.h"

#include "platform/ui/framework/Button.h"
#include "platform/ui/framework/Edit.h"
#include "platform/ui/window/WinUserConstants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using grid_test::CGridLibraryScope;

namespace {

// A grid that records the focus losses its window hears and lets the test read the rectangles
// a windowed control asked the next paint to keep.
class CFocusGrid : public CGridTestHost
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KILLFOCUS)
            m_killFocus.push_back(reinterpret_cast<HWND>(wParam));
        return CGridTestHost::WindowProc(message, wParam, lParam);
    }
    const std::vector<CRect>& Skipped() const { return m_skippedRects; }
    std::vector<HWND> m_killFocus;
};

// A control with a window part of the class the test gives (never created: only its class is
// asked).
class CWindowedControl : public CGXControl
{
public:
    using CGXControl::CGXControl;
    CWnd* GetWndPtr() const override { return m_pWnd; }
    CWnd* m_pWnd = nullptr;
};

class GXControlHooks : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.Initialize());
        ASSERT_TRUE(m_grid.SetRowCount(5));
        ASSERT_TRUE(m_grid.SetColCount(5));
    }

    CGridLibraryScope m_library;
    CFocusGrid m_grid;
};

} // namespace

TEST_F(GXControlHooks, WindowKindIsTheWindowPartsClass)
{
    CEdit edit;
    CButton button;
    CWindowedControl control(&m_grid);
    struct Case
    {
        const char* name;
        CWnd* wnd;
        const CRuntimeClass* asked;
        BOOL expected;
    };
    const Case cases[] = {
        {"NoWindow", nullptr, RUNTIME_CLASS(CWnd), FALSE},
        {"SameClass", &edit, RUNTIME_CLASS(CEdit), TRUE},
        {"BaseClass", &edit, RUNTIME_CLASS(CWnd), TRUE},
        {"OtherClass", &button, RUNTIME_CLASS(CEdit), FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        control.m_pWnd = c.wnd;
        EXPECT_EQ(control.IsWndKindOf(c.asked), c.expected);
    }
}

// The rectangles go to the grid's list of cells a paint leaves out, in order, as copies.
TEST_F(GXControlHooks, GridRectsJoinThePaintsSkippedList)
{
    CGXControl control(&m_grid);
    RECT first = {1, 2, 30, 40};
    control.AddGridRect(first);
    first.left = 99;
    control.AddGridRect(CRect(5, 6, 7, 8));
    ASSERT_EQ(m_grid.Skipped().size(), 2u);
    EXPECT_EQ(m_grid.Skipped()[0], CRect(1, 2, 30, 40));
    EXPECT_EQ(m_grid.Skipped()[1], CRect(5, 6, 7, 8));
}

// A windowed control's lost focus reaches the grid window as its own WM_KILLFOCUS with the
// window that took it, except when no window took it, the grid took it, or the grid moves the
// focus itself.
TEST_F(GXControlHooks, KillFocusIsPassedToTheGridUnlessGuarded)
{
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    CWnd gridAlias;
    gridAlias.m_hWnd = m_grid.GetSafeHwnd();    // another object for the grid's window
    struct Case
    {
        const char* name;
        CWnd* newWnd;
        BOOL guard;
        std::vector<HWND> heard;
    };
    const Case cases[] = {
        {"OtherWindow", &other, FALSE, {other.GetSafeHwnd()}},
        {"NoWindow", nullptr, FALSE, {}},
        {"TheGrid", &m_grid, FALSE, {}},
        {"TheGridsHandle", &gridAlias, FALSE, {}},
        {"GridMovesTheFocus", &other, TRUE, {}},
    };
    CGXControl control(&m_grid);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid.m_killFocus.clear();
        m_grid.m_bLockKillFocus = c.guard;
        control.SendKillFocus(c.newWnd);
        EXPECT_EQ(m_grid.m_killFocus, c.heard);
    }
    m_grid.m_bLockKillFocus = FALSE;
    gridAlias.m_hWnd = nullptr;
    other.DestroyWindow();
}

namespace {

// A marking feature that marks one cell and notes who asked.
class CMarkOne : public CGXAbstractGridMarkEditHeaderImp
{
public:
    void MarkEditHeader(CGXGridCore*, ROWCOL, ROWCOL, int, UINT) override {}
    BOOL IsHeaderMarked(CGXGridCore* pGrid, CGXControl* pControl, ROWCOL nRow,
                        ROWCOL nCol) override
    {
        m_grid = pGrid;
        m_control = pControl;
        return nRow == 0 && nCol == 2;
    }
    CGXGridCore* m_grid = nullptr;
    CGXControl* m_control = nullptr;
};

} // namespace

// Header marking is the marking feature's answer for this grid and control; FALSE without it.
TEST_F(GXControlHooks, MarkStateAsksTheMarkingFeature)
{
    CGXControl control(&m_grid);
    CGXStyle style;
    EXPECT_FALSE(control.GetMarkHeaderState(0, 2, style));
    CMarkOne marks;
    m_grid.m_pMarkEditHeaderImp = &marks;
    EXPECT_TRUE(control.GetMarkHeaderState(0, 2, style));
    EXPECT_EQ(marks.m_grid, &m_grid);
    EXPECT_EQ(marks.m_control, &control);
    EXPECT_FALSE(control.GetMarkHeaderState(0, 3, style));
    m_grid.m_pMarkEditHeaderImp = nullptr;
}

TEST_F(GXControlHooks, BaseControlsTextNeverFloats)
{
    CGXControl control(&m_grid);
    CGXStyle style;
    style.SetValue("long text");
    EXPECT_FALSE(control.CanFloatCell(1, 1, style, FALSE));
    EXPECT_FALSE(control.CanFloatCell(1, 1, style, TRUE));
}

namespace {

// A control that takes room for a button out of its text rectangle, as the hot-spot and spin
// edits do, and notes where its children were laid out.
class CNarrowingControl : public CGXControl
{
public:
    using CGXControl::CGXControl;
    CRect GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem = nullptr,
                      const CGXStyle* pStyle = nullptr) override
    {
        CRect rect = CGXControl::GetCellRect(nRow, nCol, rectItem, pStyle);
        rect.right -= 15;
        return rect;
    }
    void OnInitChildren(ROWCOL, ROWCOL, const CRect& rect) override
    {
        m_layouts.push_back(rect);
    }
    std::vector<CRect> m_layouts;
};

} // namespace

// Children are laid out in the base rectangle, not in the override's narrower text rectangle,
// whether the control is bound, draws or takes a press.
TEST_F(GXControlHooks, ChildrenAreLaidOutInTheBaseRectangle)
{
    CNarrowingControl control(&m_grid);
    const CRect cellRect = m_grid.CalcCellRectNoSpan(2, 2);
    const CRect base = control.CGXControl::GetCellRect(2, 2);
    ASSERT_NE(base, control.GetCellRect(2, 2));

    control.Init(2, 2);
    ASSERT_EQ(control.m_layouts.size(), 1u);
    EXPECT_EQ(control.m_layouts.back(), base) << "Init";

    CRecordingDC dc;
    const CGXStyle& style = m_grid.GetComposedStyle(2, 2);
    control.Draw(&dc, cellRect, 2, 2, style, nullptr);
    ASSERT_EQ(control.m_layouts.size(), 2u);
    EXPECT_EQ(control.m_layouts.back(), control.CGXControl::GetCellRect(2, 2, &cellRect, &style))
        << "Draw";

    control.LButtonDown(MK_LBUTTON, base.CenterPoint(), 0);
    ASSERT_EQ(control.m_layouts.size(), 3u);
    EXPECT_EQ(control.m_layouts.back(), base) << "press";
}
