#include "grid/controls/GXVScrollEdit.h"

#include "platform/win32/SystemMetrics.h"
#include "tests/grid/controls/EditVariantFixture.h"

using grid_test::EditVariantTest;

namespace {

class GXVScrollEditTest : public EditVariantTest
{
protected:
    CGXVScrollEdit* Scroll()
    {
        return dynamic_cast<CGXVScrollEdit*>(
            static_cast<CWnd*>(m_grid.GetRegisteredControl(52521)->GetWndPtr()));
    }
};

} // namespace

// A wrapping cell's editor gets a vertical scroll bar though the style asks for none, and
// the text rectangle, asked with a style, keeps clear of it.
TEST_F(GXVScrollEditTest, WrappingEditorAlwaysScrolls)
{
    CGXStyle style;
    style.SetControl(kGXControlVScrollEdit)
        .SetValue("abc")
        .SetWrapText(TRUE)
        .SetVerticalScrollbar(FALSE);
    Style(1, 1, style);
    m_grid.SetRowHeight(1, 1, 60);
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    CGXVScrollEdit* scroll = Scroll();
    ASSERT_TRUE(scroll->OnKeyDown(VK_HOME, 1, 0));
    PaintCell(1, 1);
    scroll->UpdateEditStyle();
    EXPECT_NE(scroll->GetStyle() & WS_VSCROLL, 0u);

    const CGXStyle& composed = m_grid.GetComposedStyle(1, 1);
    const CRect item(0, 0, 100, 60);
    EXPECT_EQ(scroll->GetCellRect(1, 1, &item, &composed).right,
              scroll->CGXStatic::GetCellRect(1, 1, &item, &composed).right -
                  ::GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(scroll->GetCellRect(1, 1, &item), scroll->CGXStatic::GetCellRect(1, 1, &item));
    EXPECT_FALSE(scroll->CanFloatCell(1, 1, composed, TRUE));
}
