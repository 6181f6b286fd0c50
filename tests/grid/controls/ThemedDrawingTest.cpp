#include "grid/controls/GXButton.h"
#include "grid/controls/GXCellControls.h"
#include "grid/controls/GXComboBoxButton.h"
#include "grid/controls/GXDownArrowButton.h"
#include "grid/controls/GXHotSpotButton.h"
#include "grid/controls/GXTextCellTipWnd.h"
#include "grid/controls/GXUpArrowButton.h"

#include "grid/engine/GXStyle.h"
#include "grid/widgets/VisualStyles.h"
#include "resources/Bitmaps.h"
#include "tests/grid/controls/ButtonCellFixture.h"
#include "tests/support/FakeThemeModule.h"

#include <string>
#include <vector>

using grid_test::ButtonCellTest;

namespace {

// With a visual-styles module the controls draw the theme's parts where they have a window's
// DC, and their classic look on a memory DC or with the styles switched off.
class ThemedDrawing : public ButtonCellTest
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(RegisterResourceBitmaps()); }

    void SetUp() override
    {
        ButtonCellTest::SetUp();
        ASSERT_TRUE(m_fake.Installed());
        VsEnableVisualStyles(1);
    }
    void TearDown() override { VsEnableVisualStyles(1); }

    template <class Button>
    void Check(const CFakeThemeModule::CDrawn& part, const std::vector<UINT>& edges);

    CFakeThemeModule m_fake;
};

// Draws a new button of the class on the grid window's DC, then on a memory DC and with the
// styles switched off: the theme draws the first time only.
template <class Button>
void ThemedDrawing::Check(const CFakeThemeModule::CDrawn& part, const std::vector<UINT>& edges)
{
    m_fake.m_drawn.clear();
    m_fake.m_edges.clear();
    Button* button = Give<Button>();
    const CRect rect = button->GetRect();
    const CGXStyle style;

    CClientDC dc(&m_grid);
    button->Draw(&dc, TRUE, style);
    ASSERT_EQ(m_fake.m_drawn.size(), 1u);
    EXPECT_EQ(m_fake.m_drawn[0], part);
    EXPECT_EQ(m_fake.m_edges, edges);
    // The top-left corner is face, under no caption or glyph: the theme's marker.
    EXPECT_EQ(dc.GetPixel(rect.left, rect.top), CFakeThemeModule::kMarker);

    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&dc));
    CBitmap picture;
    ASSERT_TRUE(picture.CreateCompatibleBitmap(&dc, rect.right, rect.bottom));
    CBitmap* old = memory.SelectObject(&picture);
    button->Draw(&memory, TRUE, style);
    memory.SelectObject(old);
    VsEnableVisualStyles(0);
    button->Draw(&dc, TRUE, style);
    VsEnableVisualStyles(1);
    EXPECT_EQ(m_fake.m_drawn.size(), 1u) << "classic on a memory DC and when switched off";
    EXPECT_NE(dc.GetPixel(rect.left, rect.top), CFakeThemeModule::kMarker);
}

TEST_F(ThemedDrawing, ButtonsDrawTheThemesPartOnAWindowsDC)
{
    {
        SCOPED_TRACE("PushButton");
        Check<CGXButton>({"BUTTON", 1, 1}, {});
    }
    {
        SCOPED_TRACE("HotSpot");
        Check<CGXHotSpotButton>({"BUTTON", 1, 1}, {});
    }
    {
        SCOPED_TRACE("SpinUp");
        Check<CGXUpArrowButton>({"SPIN", 1, 1}, {});
    }
    {
        SCOPED_TRACE("SpinDown");
        Check<CGXDownArrowButton>({"SPIN", 2, 1}, {});
    }
    {
        // The combo's button also gets the theme's raised edge.
        SCOPED_TRACE("ComboBox");
        Check<CGXComboBoxButton>({"COMBOBOX", 1, 1}, {EDGE_RAISED});
    }
}

TEST_F(ThemedDrawing, TextTipStandsOnTheThemesBackground)
{
    CGXTextCellTipWnd tip(&m_grid);
    ASSERT_TRUE(tip.CreateTipWnd());
    tip.SetWindowText("tip");
    tip.SetWindowPos(nullptr, 10, 10, 60, 20, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    tip.UpdateWindow();
    ASSERT_EQ(m_fake.m_drawn.size(), 1u);
    EXPECT_EQ(m_fake.m_drawn[0], (CFakeThemeModule::CDrawn{"TOOLTIP", 1, 1}));
    CClientDC dc(&tip);
    // Inside the black frame, away from the text.
    EXPECT_EQ(dc.GetPixel(58, 18), CFakeThemeModule::kMarker);
    tip.DestroyWindow();
}

} // namespace
