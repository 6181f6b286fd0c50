#include "grid/controls/GXComboBoxButton.h"
#include "grid/controls/GXComboBoxWndButton.h"

#include "grid/engine/GXStyle.h"
#include "grid/engine/GXSysColors.h"
#include "resources/Bitmaps.h"
#include "tests/grid/controls/ButtonCellFixture.h"
#include "tests/support/RecordingDC.h"

#include "platform/ui/window/WinUserConstants.h"

#include <string>
#include <vector>

using grid_test::ButtonCellTest;
using grid_test::CButtonScheme;
using grid_test::PixelRow;
using grid_test::PixelsIn;
using grid_test::PixelsOf;

namespace {

// The drop-down buttons of both combos, told to show on every cell or not.
template <class Base>
class CShownButton : public Base
{
public:
    using Base::Base;
    BOOL ShowsButtonOnEveryCell() override { return m_bAlways; }
    BOOL m_bAlways = FALSE;
};

// The arrow pictures are registered before the library starts: its colour refresh loads them.
class GXComboBoxButtonDraw : public ButtonCellTest
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(RegisterResourceBitmaps()); }

    // Draws the button at (0, 0, width, height) on a white memory DC; the pixels of the given
    // colour.
    template <class Button>
    std::set<std::pair<int, int>> Draw(Button& button, CRect rect, BOOL active,
                                       const CGXStyle& style, COLORREF colour)
    {
        button.SetRect(rect);
        CRecordingDC dc(rect.right, rect.bottom);
        dc.FillSolidRect(&rect, RGB(255, 255, 255));
        dc.ClearLog();
        button.Draw(&dc, active, style);
        m_drawn = !dc.Log().empty();
        return PixelsOf(dc, rect, colour);
    }

    bool m_drawn = false;
};

// The arrow (7 x 4, black, taking the button text colour) centred in the button less 2 pixels
// at the top and bottom: in (0, 0, 17, 20) at x (17 - 7) / 2 = 5, y 2 + (16 - 4) / 2 = 8.
const std::vector<PixelRow> kArrowAt5x8 = {{8, 5, 11}, {9, 6, 10}, {10, 7, 9}, {11, 8, 8}};

} // namespace

TEST_F(GXComboBoxButtonDraw, ArrowCentredOnTheActiveCell)
{
    struct Case
    {
        const char* name;
        BOOL active;
        bool pressed;
        bool drawn;
    };
    const Case cases[] = {
        {"Active", TRUE, false, true},
        {"Pressed", TRUE, true, true},
        {"Inactive", FALSE, false, false},
    };
    auto* combo = Give<CGXComboBoxButton>();
    auto* wnd = Give<CGXComboBoxWndButton>();
    CGXButton* buttons[] = {combo, wnd};
    for (CGXButton* button : buttons) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(button == combo ? "Combo" : "Wnd") + c.name);
            m_control.SetCapturedChild(button);
            button->OnGridCancelMode();
            if (c.pressed)
                button->OnKeyDown(VK_SPACE, 1, 0);
            const auto text = Draw(*button, CRect(0, 0, 17, 20), c.active, CGXStyle(),
                                   CButtonScheme::kText);
            EXPECT_EQ(m_drawn, c.drawn);
            const int shift = c.pressed ? 1 : 0;
            const std::set<std::pair<int, int>> expected =
                c.drawn ? PixelsIn(kArrowAt5x8, shift, shift) : std::set<std::pair<int, int>>{};
            EXPECT_EQ(text, expected);
        }
    }
}

// The Windows combo's OnDraw draws as its Draw does with an empty style.
TEST_F(GXComboBoxButtonDraw, WndButtonOnDrawDrawsTheArrow)
{
    auto* button = Give<CGXComboBoxWndButton>();
    button->SetRect(CRect(0, 0, 17, 20));
    CRecordingDC dc(17, 20);
    button->OnDraw(&dc, TRUE);
    EXPECT_EQ(PixelsOf(dc, CRect(0, 0, 17, 20), CButtonScheme::kText), PixelsIn(kArrowAt5x8));
}

// A button shown on every cell draws on inactive cells too; on a disabled cell it takes the
// disabled picture: the triangle in the shadow colour over a highlight copy one pixel right
// and down (8 x 5, at x (17 - 8) / 2 = 4, y 2 + (16 - 5) / 2 = 7).
TEST_F(GXComboBoxButtonDraw, ShownOnEveryCellWithItsDisabledLook)
{
    auto* button = Give<CShownButton<CGXComboBoxButton>>();
    button->m_bAlways = TRUE;
    const CRect rect(0, 0, 17, 20);
    EXPECT_EQ(Draw(*button, rect, FALSE, CGXStyle(), CButtonScheme::kText),
              PixelsIn(kArrowAt5x8));

    CGXStyle disabled;
    disabled.SetEnabled(FALSE);
    EXPECT_TRUE(Draw(*button, rect, FALSE, disabled, CButtonScheme::kText).empty());
    // The edge's inner lines share the shadow colour: look inside them only.
    std::set<std::pair<int, int>> grey;
    for (const auto& p : Draw(*button, rect, FALSE, disabled, CButtonScheme::kShadow))
        if (CRect(2, 2, 15, 18).PtInRect(CPoint(p.first, p.second)))
            grey.insert(p);
    EXPECT_EQ(grey, PixelsIn({{7, 4, 10}, {8, 5, 9}, {9, 6, 8}, {10, 7, 7}}));
    // The white copy shows where the grey one leaves it: the row under each grey row ends one
    // pixel further right, and the last row lies below the grey triangle.
    const auto white = Draw(*button, rect, FALSE, disabled, CButtonScheme::kHighlight);
    EXPECT_TRUE(white.count({11, 8}) == 1 && white.count({8, 11}) == 1);
    EXPECT_TRUE(white.count({7, 10}) == 0);

    // Disabled only matters where the button shows because of every-cell: the current cell
    // of a combo that shows it only there keeps the normal arrow.
    auto* current = Give<CGXComboBoxButton>();
    EXPECT_EQ(Draw(*current, rect, TRUE, disabled, CButtonScheme::kText), PixelsIn(kArrowAt5x8));
}

// A button too low for the arrow shows the part that fits between 2 pixels from its top and
// bottom: in (0, 0, 9, 6) the arrow would start at y 2 + (2 - 4) / 2 = 1, x 1, so only its
// rows 1 and 2 show, at y 2 and 3.
TEST_F(GXComboBoxButtonDraw, ArrowClippedToTheButton)
{
    auto* button = Give<CGXComboBoxButton>();
    EXPECT_EQ(Draw(*button, CRect(0, 0, 9, 6), TRUE, CGXStyle(), CButtonScheme::kText),
              PixelsIn({{2, 2, 6}, {3, 3, 5}}));
}

// The colour refresh reloads the arrow in the new button text colour.
TEST_F(GXComboBoxButtonDraw, ColourRefreshRecoloursTheArrow)
{
    auto* button = Give<CGXComboBoxButton>();
    const INT which[] = {COLOR_BTNTEXT};
    const COLORREF newText[] = {RGB(1, 2, 3)};
    ASSERT_TRUE(SetSysColorsTable(1, which, newText));
    GXGetSysColors()->UpdateSysColors();
    EXPECT_EQ(Draw(*button, CRect(0, 0, 17, 20), TRUE, CGXStyle(), RGB(1, 2, 3)),
              PixelsIn(kArrowAt5x8));
}

// The library's end frees the arrows.
TEST(GXComboBoxButtonBitmaps, FreedWithTheLibrary)
{
    ASSERT_TRUE(RegisterResourceBitmaps());
    {
        grid_test::CGridLibraryScope library;
        EXPECT_NE(GXGetSysColors()->GetDropDownBitmap(), nullptr);
        EXPECT_NE(GXGetSysColors()->GetDropDownDisabledBitmap(), nullptr);
    }
    EXPECT_EQ(GXGetSysColors()->GetDropDownBitmap(), nullptr);
    EXPECT_EQ(GXGetSysColors()->GetDropDownDisabledBitmap(), nullptr);
}
