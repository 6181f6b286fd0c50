#include "grid/controls/GXPushbutton.h"

#include "grid/controls/GXButton.h"
#include "tests/grid/controls/EditVariantFixture.h"

#include <string>

using grid_test::EditVariantTest;

namespace {

// Cell (1, 1) of the shown, focused grid is a push button captioned "Go".
class GXPushbuttonTest : public EditVariantTest
{
protected:
    void SetUp() override
    {
        EditVariantTest::SetUp();
        CGXStyle style;
        style.SetControl(kGXControlPushbutton).SetChoicesList("Go").SetValue("v");
        Style(1, 1, style);
    }
    CGXPushbutton* Push()
    {
        return dynamic_cast<CGXPushbutton*>(m_grid.GetRegisteredControl(52514));
    }
    CPoint ButtonCentre()
    {
        PaintCell(1, 1);
        return Push()->GetButton()->GetRect().CenterPoint();
    }
};

enum class Act { DownIn, UpIn, UpOut, MoveOut };

// The button is the cell: a press and release on it is one click to the grid; a release
// elsewhere is none. The value is never touched.
TEST_F(GXPushbuttonTest, ClickReachesTheGridOnce)
{
    struct Case
    {
        const char* name;
        std::vector<Act> acts;
        std::size_t clicks;
    };
    const Case cases[] = {
        {"PressAndRelease", {Act::DownIn, Act::UpIn}, 1},
        {"ReleasedOutside", {Act::DownIn, Act::MoveOut, Act::UpOut}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        m_grid.m_clicks.clear();
        const CPoint in = ButtonCentre();
        const CRect other = m_grid.CalcCellRectNoSpan(3, 3);
        const CPoint out = other.CenterPoint();
        for (const Act act : c.acts) {
            switch (act) {
            case Act::DownIn: m_grid.OnGridLButtonDown(MK_LBUTTON, in); break;
            case Act::UpIn: m_grid.OnGridLButtonUp(0, in); break;
            case Act::MoveOut: m_grid.OnGridMouseMove(MK_LBUTTON, out); break;
            case Act::UpOut: m_grid.OnGridLButtonUp(0, out); break;
            }
        }
        EXPECT_EQ(m_grid.m_clicks.size(), c.clicks);
        for (const auto& click : m_grid.m_clicks) {
            EXPECT_EQ(click.row, 1u);
            EXPECT_EQ(click.col, 1u);
        }
        EXPECT_EQ(std::string(m_grid.GetCellValue(1, 1)), "v");
    }
}

// Space down and up on the current cell clicks once.
TEST_F(GXPushbuttonTest, SpaceClicksOnce)
{
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    PaintCell(1, 1);
    m_grid.ProcessKeyMessage(&m_grid, WM_KEYDOWN, VK_SPACE, 1, 0);
    m_grid.ProcessKeyMessage(&m_grid, WM_CHAR, VK_SPACE, 1, 0);
    m_grid.ProcessKeyMessage(&m_grid, WM_KEYUP, VK_SPACE, 1, 0);
    ASSERT_EQ(m_grid.m_clicks.size(), 1u);
    EXPECT_EQ(m_grid.m_clicks[0].row, 1u);
    EXPECT_EQ(std::string(m_grid.GetCellValue(1, 1)), "v");
}

// The button fills the cell's inner rectangle, takes the choice list as its caption and is
// the captured child, so that it shows the focus.
TEST_F(GXPushbuttonTest, ButtonFillsTheCellWithTheCaption)
{
    PaintCell(1, 1);
    CGXPushbutton* push = Push();
    EXPECT_EQ(push->GetButton()->GetRect(), push->CGXControl::GetCellRect(1, 1));
    EXPECT_EQ(std::string(push->GetButton()->GetText()), "Go");
    EXPECT_EQ(push->GetCapturedChild(), push->GetButton());
    EXPECT_EQ(push->GetCount(), 1);
}

// Drawing a rectangle under 2 pixels either way leaves it as it was.
TEST_F(GXPushbuttonTest, TinyCellDrawsNothing)
{
    CClientDC dc(&m_grid);
    const CRect cell = m_grid.CalcCellRectNoSpan(1, 1);
    const COLORREF paper = RGB(9, 9, 9);
    for (const CSize size : {CSize(1, 20), CSize(40, 1), CSize(0, 0)}) {
        SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy);
        const CRect rect(cell.TopLeft(), size);
        const CRect around(cell.left, cell.top, cell.left + 45, cell.top + 25);
        dc.FillSolidRect(&around, paper);
        Push()->Draw(&dc, rect, 1, 1, m_grid.GetComposedStyle(1, 1), nullptr);
        for (int y = around.top; y < around.bottom; ++y)
            for (int x = around.left; x < around.right; ++x)
                ASSERT_EQ(dc.GetPixel(x, y), paper) << x << "," << y;
    }
    // A cell of 2 x 2 is drawn.
    const CRect two(cell.TopLeft(), CSize(2, 2));
    dc.FillSolidRect(&two, paper);
    Push()->Draw(&dc, two, 1, 1, m_grid.GetComposedStyle(1, 1), nullptr);
    EXPECT_NE(dc.GetPixel(two.left, two.top), paper);
}

// The current cell gets no frame of the grid's: the button's focus frame marks it.
TEST_F(GXPushbuttonTest, CurrentCellShowsNoGridFrame)
{
    m_grid.m_bActiveFrame = TRUE;    // the grid is active: other cells show the frame
    CClientDC dc(&m_grid);
    const CRect cell = m_grid.CalcCellRectNoSpan(1, 1);
    const COLORREF paper = RGB(9, 9, 9);
    dc.FillSolidRect(&cell, paper);
    Push()->DrawCellFrame(&dc, cell);
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left; x < cell.right; ++x)
            ASSERT_EQ(dc.GetPixel(x, y), paper) << x << "," << y;
    // The base control frames the same cell.
    CGXControl* plain = m_grid.GetRegisteredControl(52513);
    plain->DrawCellFrame(&dc, cell);
    bool framed = false;
    for (int x = cell.left; x < cell.right && !framed; ++x)
        framed = dc.GetPixel(x, cell.top) != paper || dc.GetPixel(x, cell.bottom - 1) != paper;
    EXPECT_TRUE(framed);
}

// The size is the caption's extent in the cell's font with 8 and 4 pixels more, and borders.
TEST_F(GXPushbuttonTest, CalcSizeIsCaptionAndMargins)
{
    CClientDC dc(&m_grid);
    CGXPushbutton* push = Push();
    const CGXStyle& style = m_grid.GetComposedStyle(1, 1);
    CFont* old = push->LoadFont(&dc, style);
    const CSize text = dc.GetTextExtent(CString("Go"));
    dc.SelectObject(old);
    EXPECT_EQ(push->CalcSize(&dc, 1, 1, style, nullptr, FALSE),
              push->AddBorders(CSize(text.cx + 8, text.cy + 4), style));
}

} // namespace
