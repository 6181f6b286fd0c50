#include "grid/controls/GXArrowButton.h"
#include "grid/controls/GXDownArrowButton.h"
#include "grid/controls/GXUpArrowButton.h"

#include "grid/engine/GXStyle.h"
#include "tests/grid/controls/ButtonCellFixture.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/VirtualClock.h"

#include "platform/ui/window/WinUserConstants.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using grid_test::ButtonCellTest;
using grid_test::CButtonScheme;
using grid_test::PixelRow;
using grid_test::PixelsIn;
using grid_test::PixelsOf;
using testing::ElementsAre;

namespace {

using case_print::PrintTo;

// The arrow's clock: virtual, starting away from 0 so that a tick count of 0 means nothing.
class GXArrowButtonRepeat : public ButtonCellTest
{
protected:
    static constexpr ULONGLONG kStart = 100000;

    // Moves reported every millisecond for `ms` milliseconds at the point.
    void HoldFor(int ms, CPoint at)
    {
        for (int i = 0; i < ms; ++i) {
            m_clock.Advance(1);
            m_control.MouseMove(MK_LBUTTON, at, 0);
        }
    }
    // Click times since the start.
    std::vector<DWORD> Clicks() const
    {
        std::vector<DWORD> since;
        for (DWORD t : m_control.m_clicks)
            since.push_back(t - static_cast<DWORD>(kStart));
        return since;
    }

    CVirtualClock m_clock{kStart};
    CClockScope m_clockScope{&m_clock};
};

} // namespace

// Held, the arrow clicks at once, after 500 ms, then after 150 ms and 5 ms less each time; the
// release clicks nothing more and later moves click nothing.
TEST_F(GXArrowButtonRepeat, HeldArrowClicksFasterAndFaster)
{
    Give<CGXUpArrowButton>();
    EXPECT_TRUE(m_control.LButtonDown(MK_LBUTTON, m_inside, 0));
    HoldFor(1000, m_inside);
    EXPECT_THAT(Clicks(), ElementsAre(0u, 500u, 650u, 795u, 935u));
    m_control.LButtonUp(0, m_inside, 0);
    HoldFor(1000, m_inside);
    EXPECT_EQ(Clicks().size(), 5u);
}

// The delay stops shrinking at 50 ms: from 150 it takes 20 steps of 5.
TEST_F(GXArrowButtonRepeat, DelayShrinksToFiftyMilliseconds)
{
    Give<CGXDownArrowButton>();
    m_control.LButtonDown(MK_LBUTTON, m_inside, 0);
    HoldFor(5000, m_inside);
    const std::vector<DWORD> clicks = Clicks();
    ASSERT_GT(clicks.size(), 30u);
    // The clicks after 500 come 150, 145, ... 55, then 50 apart for good.
    for (std::size_t i = 2; i < clicks.size(); ++i) {
        const DWORD expected = i - 2 < 21 ? 150 - 5 * static_cast<DWORD>(i - 2) : 50;
        EXPECT_EQ(clicks[i] - clicks[i - 1], expected) << "click " << i;
    }
}

// Off the arrow the repeat waits; back on it, the click that is due comes at once.
TEST_F(GXArrowButtonRepeat, HeldBesideTheArrowClicksNothing)
{
    Give<CGXUpArrowButton>();
    m_control.LButtonDown(MK_LBUTTON, m_inside, 0);
    HoldFor(1000, m_beside);
    EXPECT_THAT(Clicks(), ElementsAre(0u));
    HoldFor(1, m_inside);
    EXPECT_THAT(Clicks(), ElementsAre(0u, 1001u));
    // Released beside it: the press clicked already, the release adds nothing.
    m_control.LButtonUp(0, m_beside, 0);
    EXPECT_EQ(Clicks().size(), 2u);
}

namespace {

struct ArrowCase
{
    const char* name;
    bool up;
    int height;
    bool pressed;
    std::vector<PixelRow> triangle;    // black rows at the unpressed place
};

// An arrow button 11 pixels wide at the origin. Four rows of widths up to 7 from a height of 8,
// centred at x = (11 - 7) / 2 = 2 and at y = (h - 5) / 2 (up) or (h - 4) / 2 (down); three
// rows of widths up to 5 from 5 to 7 pixels, at x = 3 and y = (h - 3) / 2 or (h - 2) / 2; none
// below 5. Pressed, everything moves one pixel right and down.
const ArrowCase kArrowCases[] = {
    {"Up8", true, 8, false, {{1, 5, 5}, {2, 4, 6}, {3, 3, 7}, {4, 2, 8}}},
    {"Down8", false, 8, false, {{2, 2, 8}, {3, 3, 7}, {4, 4, 6}, {5, 5, 5}}},
    {"Up14", true, 14, false, {{4, 5, 5}, {5, 4, 6}, {6, 3, 7}, {7, 2, 8}}},
    {"Down14", false, 14, false, {{5, 2, 8}, {6, 3, 7}, {7, 4, 6}, {8, 5, 5}}},
    {"Up7", true, 7, false, {{2, 5, 5}, {3, 4, 6}, {4, 3, 7}}},
    {"Down7", false, 7, false, {{2, 3, 7}, {3, 4, 6}, {4, 5, 5}}},
    // The spin arrows of a 14-pixel cell are 5 (up) and 6 (down) high: the edge leaves them
    // one or two rows of face, so the triangle reaches into the edge.
    {"Up6", true, 6, false, {{1, 5, 5}, {2, 4, 6}, {3, 3, 7}}},
    {"Down6", false, 6, false, {{2, 3, 7}, {3, 4, 6}, {4, 5, 5}}},
    {"Up5", true, 5, false, {{1, 5, 5}, {2, 4, 6}, {3, 3, 7}}},
    {"Down5", false, 5, false, {{1, 3, 7}, {2, 4, 6}, {3, 5, 5}}},
    {"Up4", true, 4, false, {}},
    {"Down4", false, 4, false, {}},
    {"Up8Pressed", true, 8, true, {{1, 5, 5}, {2, 4, 6}, {3, 3, 7}, {4, 2, 8}}},
    {"Down5Pressed", false, 5, true, {{1, 3, 7}, {2, 4, 6}, {3, 5, 5}}},
};

class GXArrowButtonDraw : public ButtonCellTest, public testing::WithParamInterface<ArrowCase>
{
};

} // namespace

TEST_P(GXArrowButtonDraw, TriangleOfOnePixelRows)
{
    const ArrowCase& c = GetParam();
    CGXArrowButton* arrow = c.up ? static_cast<CGXArrowButton*>(Give<CGXUpArrowButton>())
                                 : static_cast<CGXArrowButton*>(Give<CGXDownArrowButton>());
    const CRect rect(0, 0, 11, c.height);
    if (c.pressed) {
        m_control.SetCapturedChild(arrow);
        arrow->OnKeyDown(VK_SPACE, 1, 0);
    }
    arrow->SetRect(rect);
    CRecordingDC dc(11, c.height);
    dc.FillSolidRect(&rect, RGB(255, 255, 255));
    constexpr COLORREF kCallersBack = RGB(12, 34, 56);
    dc.SetBkColor(kCallersBack);
    dc.ClearLog();
    arrow->Draw(&dc, TRUE, CGXStyle());
    // The fills went through the background colour; the caller's is back.
    EXPECT_EQ(dc.GetBkColor(), kCallersBack);
    const int shift = c.pressed ? 1 : 0;
    EXPECT_EQ(PixelsOf(dc, rect, RGB(0, 0, 0)), PixelsIn(c.triangle, shift, shift));
    // The face is filled, and the edge drawn round it: raised, or sunken when pressed.
    EXPECT_THAT(dc.Log(), testing::Contains("FillSolidRect 0,0,11," + std::to_string(c.height) +
                                            " #0A141E"));
    EXPECT_EQ(dc.GetPixel(10, c.height / 2),
              c.pressed ? CButtonScheme::kHighlight : CButtonScheme::kDarkShadow);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GXArrowButtonDraw, testing::ValuesIn(kArrowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An arrow draws only on the active cell.
TEST_F(ButtonCellTest, ArrowsDrawNothingOnAnInactiveCell)
{
    CGXArrowButton* arrows[] = {Give<CGXUpArrowButton>(), Give<CGXDownArrowButton>()};
    for (CGXArrowButton* arrow : arrows) {
        arrow->SetRect(CRect(0, 0, 11, 10));
        CRecordingDC dc(11, 10);
        arrow->Draw(&dc, FALSE, CGXStyle());
        EXPECT_TRUE(dc.Log().empty());
    }
}
