#include "grid/controls/GXHotSpotButton.h"

#include "grid/engine/GXStyle.h"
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

// The glyph, from the button's top-left corner: a bar 6 x 2 at (3, 3), a block 3 x 3 at
// (6, 4), and rows 7, 5, 3, 1 wide at (4 + i, 7 + i); only on a button 12 pixels high or more,
// one pixel right and down when pressed, nothing at all on an inactive cell.
TEST_F(ButtonCellTest, HotSpotGlyphOnButtonsTallEnough)
{
    const std::vector<PixelRow> glyph = {{3, 3, 8},  {4, 3, 8},  {5, 6, 8},  {6, 6, 8},
                                         {7, 4, 10}, {8, 5, 9},  {9, 6, 8},  {10, 7, 7}};
    struct Case
    {
        const char* name;
        int height;
        BOOL active;
        bool pressed;
        std::vector<PixelRow> black;
        bool drawn;
    };
    const Case cases[] = {
        {"Tall", 20, TRUE, false, glyph, true},
        {"Twelve", 12, TRUE, false, glyph, true},
        {"Eleven", 11, TRUE, false, {}, true},
        {"Pressed", 20, TRUE, true, glyph, true},
        {"Inactive", 20, FALSE, false, {}, false},
    };
    CGXHotSpotButton* button = Give<CGXHotSpotButton>();
    m_control.SetCapturedChild(button);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button->OnGridCancelMode();
        if (c.pressed)
            button->OnKeyDown(VK_SPACE, 1, 0);
        const CRect rect(0, 0, 14, c.height);
        button->SetRect(rect);
        CRecordingDC dc(14, c.height);
        dc.FillSolidRect(&rect, RGB(255, 255, 255));
        button->Draw(&dc, c.active, CGXStyle());
        const int shift = c.pressed ? 1 : 0;
        EXPECT_EQ(PixelsOf(dc, rect, RGB(0, 0, 0)), PixelsIn(c.black, shift, shift));
        EXPECT_EQ(dc.GetPixel(1, 1), c.drawn ? c.pressed ? CButtonScheme::kDarkShadow
                                                         : CButtonScheme::kHighlight
                                             : RGB(255, 255, 255));
    }
}
