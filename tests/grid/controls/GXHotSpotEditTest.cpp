#include "grid/controls/GXHotSpotEdit.h"

#include "grid/controls/GXHotSpotButton.h"
#include "tests/grid/controls/EditVariantFixture.h"

using grid_test::EditVariantTest;

namespace {

class GXHotSpotEditTest : public EditVariantTest
{
protected:
    CGXHotSpotEdit* HotSpot()
    {
        return dynamic_cast<CGXHotSpotEdit*>(
            static_cast<CWnd*>(m_grid.GetRegisteredControl(52518)->GetWndPtr()));
    }
};

} // namespace

// The button is 13 x 13, one pixel in from the right, clipped to the cell and moved one
// pixel down unless the cell is hardly higher than the button.
TEST_F(GXHotSpotEditTest, ButtonSitsAtTheTopRight)
{
    struct Case
    {
        CRect cell;
        CRect button;
    };
    const Case cases[] = {
        {CRect(0, 0, 100, 20), CRect(86, 1, 99, 14)},
        {CRect(0, 0, 100, 14), CRect(86, 0, 99, 13)},
        {CRect(0, 0, 10, 20), CRect(0, 1, 9, 14)},
        {CRect(0, 0, 100, 10), CRect(86, 0, 99, 10)},
    };
    CGXHotSpotEdit* hotSpot = HotSpot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell.Height() * 1000 + c.cell.Width());
        hotSpot->OnInitChildren(1, 1, c.cell);
        EXPECT_EQ(hotSpot->GetButton()->GetRect(), c.button);
    }
}

// The text keeps 13 pixels clear of the button; the size grows by as much; the text never
// floats.
TEST_F(GXHotSpotEditTest, TextKeepsClearOfTheButton)
{
    CGXHotSpotEdit* hotSpot = HotSpot();
    const CGXStyle& style = m_grid.GetComposedStyle(1, 1);
    const CRect item(0, 0, 100, 20);
    const CRect text = hotSpot->GetCellRect(1, 1, &item, &style);
    const CRect plain = hotSpot->CGXStatic::GetCellRect(1, 1, &item, &style);
    EXPECT_EQ(text, CRect(plain.left, plain.top, plain.right - 13, plain.bottom));
    EXPECT_EQ(hotSpot->AddBorders(CSize(50, 14), style),
              hotSpot->CGXStatic::AddBorders(CSize(63, 14), style));
    EXPECT_FALSE(hotSpot->CanFloatCell(1, 1, style, TRUE));
    EXPECT_FALSE(hotSpot->CanFloatCell(1, 1, style, FALSE));
}

// A click on the button reaches the grid for that cell; a click on the text does not.
TEST_F(GXHotSpotEditTest, ButtonClickReachesTheGrid)
{
    CGXStyle style;
    style.SetControl(kGXControlHotSpotEdit).SetValue("abc");
    Style(1, 1, style);
    Style(2, 2, style);
    CGXHotSpotEdit* hotSpot = HotSpot();

    const CRect cell = m_grid.CalcCellRectNoSpan(2, 2);
    Click(CPoint(cell.left + 3, cell.CenterPoint().y));
    EXPECT_TRUE(m_grid.m_clicks.empty());

    hotSpot->OnInitChildren(1, 1, hotSpot->CGXControl::GetCellRect(1, 1));
    Click(hotSpot->GetButton()->GetRect().CenterPoint());
    ASSERT_EQ(m_grid.m_clicks.size(), 1u);
    EXPECT_EQ(m_grid.m_clicks[0].row, 1u);
    EXPECT_EQ(m_grid.m_clicks[0].col, 1u);
}
