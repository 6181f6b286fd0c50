#include "grid/controls/GXRadioButtonEx.h"

#include "grid/controls/GXRadioButton.h"
#include "grid/engine/GXControlFactory.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "grid/engine/GXProperties.h"
#include "grid/widgets/VisualStyles.h"
#include "tests/grid/controls/CellControlsFixture.h"
#include "tests/grid/controls/RadioButtonFixture.h"
#include "tests/support/FakeThemeModule.h"
#include "tests/support/RecordingDC.h"

#include "platform/ui/framework/DC.h"
#include "platform/win32/SysColors.h"
#include "platform/ui/window/WinUserConstants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using grid_test::CCellControlsTest;
using grid_test::CCoveredFirstRows;
using grid_test::RegisterButtonStrip;

namespace {

class GXRadioButtonExTest : public CCellControlsTest
{
protected:
    // Cell (1, 1) holds a plain group side by side with the text right, current.
    void Group(const char* value)
    {
        ASSERT_TRUE(m_grid.SetColWidth(1, 1, 300));
        CGXStyle style;
        style.SetControl(kGXControlRadioButtonEx).SetChoicesList("one\ntwo").SetValue(value);
        style.SetUserAttribute(CGXRadioButtonEx::kOrientationAttribute, "1");
        style.SetUserAttribute(CGXRadioButtonEx::kTextSideAttribute, "1");
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &style, CGXStyle::mergeOverride, 0));
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    }

    CGXRadioButtonEx* Radio() { return static_cast<CGXRadioButtonEx*>(Control(20137)); }

    std::string Value() { return static_cast<LPCTSTR>(m_grid.GetComposedStyle(1, 1).GetValue()); }

    // A group "a\nb" with value "1" in the layout the two attributes give (nullptr: unset).
    static CGXStyle Styled(WORD id, const char* orientation, const char* side)
    {
        CGXStyle style;
        style.SetControl(id).SetChoicesList("a\nb").SetValue("1").SetInterior(RGB(0, 0, 255));
        if (orientation != nullptr)
            style.SetUserAttribute(CGXRadioButtonEx::kOrientationAttribute, orientation);
        if (side != nullptr)
            style.SetUserAttribute(CGXRadioButtonEx::kTextSideAttribute, side);
        return style;
    }

    // The places the drawing gives the items of the style in rect, in its font.
    std::vector<CGXRadioButtonEx::CItemPlace> Places(CDC* dc, const CRect& rect,
                                                     const CGXStyle& style)
    {
        CFont* oldFont = Radio()->LoadFont(dc, style, nullptr);
        auto places = CGXRadioButtonEx::Layout(
            dc, rect, CGXRadioButton::SplitItems(style.GetChoicesList()), style);
        if (oldFont != nullptr)
            dc->SelectObject(oldFont);
        return places;
    }

    // The circle's 12 x 12 box in an item's button rectangle.
    static CRect Circle(const CRect& button)
    {
        const int y = button.top + (button.Height() - 12) / 2;
        return CRect(button.left + 3, y, button.left + 15, y + 12);
    }
};

} // namespace

TEST_F(GXRadioButtonExTest, RegistersItsLayoutAttributes)
{
    EXPECT_STREQ(Radio()->GetControlClass()->m_lpszClassName, "CGXRadioButtonEx");
    EXPECT_TRUE(Radio()->RedirectCoveredCellClick());
    CGXStylesMap map;
    CGXControlFactory factory;
    factory.RegisterAllUserAttributes(&map);
    for (WORD id : {WORD{51057}, WORD{52568}}) {
        CGXUserAttributeInfo* info = nullptr;
        EXPECT_TRUE(map.GetUserAttributeInfoMap().Lookup(id, info)) << id;
    }
}

// Side by side, the second item's text is hit; the choice is stored only when the cell is
// left.
TEST_F(GXRadioButtonExTest, ClickIsStoredWhenTheCellIsLeft)
{
    Group("");
    CDC* dc = m_grid.GetGridDC();
    const CRect cell = Radio()->CGXControl::GetCellRect(1, 1);
    CFont* oldFont = Radio()->LoadFont(dc, m_grid.GetComposedStyle(1, 1), nullptr);
    const auto places = CGXRadioButtonEx::Layout(
        dc, cell, CGXRadioButton::SplitItems("one\ntwo"), m_grid.GetComposedStyle(1, 1));
    if (oldFont != nullptr)
        dc->SelectObject(oldFont);
    m_grid.ReleaseGridDC();
    ASSERT_EQ(places.size(), 2U);
    EXPECT_EQ(places[1].button.left, places[0].text.right + 2);
    const CPoint point = places[1].text.CenterPoint();
    Radio()->LButtonDown(MK_LBUTTON, point, CGXRadioButton::kHitOverCell);
    Radio()->LButtonUp(0, point, CGXRadioButton::kHitOverCell);
    EXPECT_EQ(Value(), "");
    EXPECT_TRUE(Radio()->GetModify());
    ASSERT_TRUE(m_grid.SetCurrentCell(2, 2));
    EXPECT_EQ(Value(), "1");
}

// Space cycles in the control, Delete empties it; nothing reaches the cell before it is left.
TEST_F(GXRadioButtonExTest, SpaceAndDeleteChangeTheCachedChoice)
{
    struct Case
    {
        const char* name;
        UINT message;
        UINT key;
        const char* stored;
    };
    const Case cases[] = {
        {"Space", WM_CHAR, ' ', "0"},
        {"Delete", WM_KEYDOWN, VK_DELETE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Group("1");
        Radio()->m_nItems = 2;
        if (c.message == WM_KEYDOWN)
            Radio()->SetActive(TRUE);
        Radio()->KeyPressed(c.message, c.key);
        EXPECT_EQ(Value(), "1");
        ASSERT_TRUE(m_grid.SetCurrentCell(2, 2));
        EXPECT_EQ(Value(), c.stored);
    }
}

// Sizes by layout: per item the text, the button's 18 and 2 (text right) or a gap and 3 (text
// left); one per line the widest, side by side the sum; a text side of "0" takes a gap and 4
// off the width; 4 more each way, then the borders.
TEST_F(GXRadioButtonExTest, CalcSizeFollowsTheLayout)
{
    struct Case
    {
        const char* name;
        const char* orientation;
        const char* side;
        BOOL vert;
        // From the widths of "a" and "wide item", the gap and the line height.
        std::function<CSize(int a, int wide, int gap, int line)> size;
    };
    const Case cases[] = {
        {"LinesTextRight", nullptr, "1", TRUE,
         [](int, int w, int, int line) { return CSize(w + 20, 2 * line); }},
        {"LinesTextLeftUnset", nullptr, nullptr, TRUE,
         [](int, int w, int gap, int line) { return CSize(w + 21 + gap, 2 * line); }},
        {"LinesTextLeftZeroOneLine", "0", "0", FALSE,
         [](int, int w, int gap, int line) { return CSize(w + 21 + gap - gap - 4, line); }},
        {"SideBySideTextRight", "1", "1", TRUE,
         [](int a, int w, int, int line) { return CSize(a + 20 + w + 20, line); }},
        {"SideBySideTextLeftZero", "1", "0", TRUE,
         [](int a, int w, int gap, int line) {
             return CSize(a + 21 + gap + w + 21 + gap - gap - 4, line);
         }},
    };
    CDC* dc = m_grid.GetGridDC();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle style;
        style.SetControl(kGXControlRadioButtonEx).SetChoicesList("a\n\nwide item");
        if (c.orientation != nullptr)
            style.SetUserAttribute(CGXRadioButtonEx::kOrientationAttribute, c.orientation);
        if (c.side != nullptr)
            style.SetUserAttribute(CGXRadioButtonEx::kTextSideAttribute, c.side);
        const CSize size = Radio()->CalcSize(dc, 1, 1, style, nullptr, c.vert);
        CFont* oldFont = Radio()->LoadFont(dc, style, nullptr);
        TEXTMETRIC tm{};
        dc->GetTextMetrics(&tm);
        const int gap = std::max(12, static_cast<int>(tm.tmMaxCharWidth));
        const CSize inner = c.size(dc->GetTextExtent(CString("a")).cx,
                                   dc->GetTextExtent(CString("wide item")).cx, gap,
                                   CGXRadioButton::LineHeight(dc));
        if (oldFont != nullptr)
            dc->SelectObject(oldFont);
        EXPECT_EQ(size, Radio()->AddBorders(CSize(inner.cx + 4, inner.cy + 4), style));
    }
    m_grid.ReleaseGridDC();
}

// Every layout draws its buttons with the theme's radio part where visual styles are in use,
// the 3-D one from the strip without them, and nothing of a 3-D group without the strip.
TEST_F(GXRadioButtonExTest, LooksFollowThemeAndStrip)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF back = RGB(0, 0, 255);
    struct Case
    {
        const char* name;
        WORD id;
        const char* orientation;
        const char* side;
        bool themed;
        bool strip;
        COLORREF circleCorner;    // the circle box's top-left pixel
        COLORREF dot[2];          // the centres of item 0 and item 1 (chosen)
    };
    const Case cases[] = {
        {"ThemedLinesTextLeft", 20137, nullptr, nullptr, true, false, CFakeThemeModule::kMarker,
         {CFakeThemeModule::kMarker, CFakeThemeModule::kMarker}},
        {"Themed3dSideBySide", 20136, "1", "1", true, false, CFakeThemeModule::kMarker,
         {CFakeThemeModule::kMarker, CFakeThemeModule::kMarker}},
        {"StripSideBySideTextLeft", 20136, "1", "0", false, true, face,
         {GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNTEXT)}},
        {"NoStrip", 20136, "1", "1", false, false, back, {back, back}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CFakeThemeModule> fake;
        if (c.themed) {
            fake = std::make_unique<CFakeThemeModule>();
            ASSERT_TRUE(fake->Installed());
            VsEnableVisualStyles(1);
        }
        RegisterButtonStrip(c.strip);
        GXFreeButtonStripBitmap();
        const CGXStyle style = Styled(c.id, c.orientation, c.side);
        const CRect rect(0, 0, 100, 40);
        std::unique_ptr<CDC> dc;
        if (c.themed)
            dc = std::make_unique<CClientDC>(&m_grid);
        else
            dc = std::make_unique<CRecordingDC>(100, 40);
        Control(c.id)->Draw(dc.get(), rect, 1, 1, style, nullptr);
        const auto places = Places(dc.get(), rect, style);
        ASSERT_EQ(places.size(), 2U);
        for (int i = 0; i < 2; ++i) {
            const CRect box = Circle(places[static_cast<std::size_t>(i)].button);
            EXPECT_EQ(dc->GetPixel(box.left, box.top), c.circleCorner) << i;
            EXPECT_EQ(dc->GetPixel(box.left + 6, box.top + 6), c.dot[i]) << i;
        }
        if (c.themed) {
            const std::vector<CFakeThemeModule::CDrawn> expected = {{"BUTTON", 2, 1},
                                                                    {"BUTTON", 2, 5}};
            EXPECT_EQ(fake->m_drawn, expected);
            EXPECT_EQ(fake->m_closed, 2);
        }
        if (!c.themed && !c.strip) {
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 100; ++x)
                    ASSERT_EQ(dc->GetPixel(x, y), back) << x << "," << y;
        }
    }
}

// Printing in black and white draws on white in black, whatever the cell's colours.
TEST_F(GXRadioButtonExTest, BlackAndWhitePrintingDropsTheColours)
{
    struct Case
    {
        BOOL blackWhite;
        COLORREF back;
        bool colouredInk;
    };
    const Case cases[] = {{FALSE, RGB(0, 0, 255), true}, {TRUE, RGB(255, 255, 255), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blackWhite ? "BlackWhite" : "Colour");
        CGXProperties* properties = m_grid.GetParamProperties();
        ASSERT_NE(properties, nullptr);
        properties->SetPrinting(c.blackWhite);
        properties->SetBlackWhite(c.blackWhite);
        CGXStyle style = Styled(20137, "1", "1");
        style.SetChoicesList("WWW\nMMM").SetTextColor(RGB(255, 0, 0));
        CRecordingDC dc(120, 40);
        Radio()->Draw(&dc, CRect(0, 0, 120, 40), 1, 1, style, nullptr);
        properties->SetPrinting(FALSE);
        properties->SetBlackWhite(FALSE);
        EXPECT_EQ(dc.GetPixel(118, 38), c.back);
        const auto places = Places(&dc, CRect(0, 0, 120, 40), style);
        ASSERT_EQ(places.size(), 2U);
        int ink = 0;
        int coloured = 0;
        const CRect text = places[0].text;
        for (int y = text.top; y < text.bottom; ++y) {
            for (int x = text.left; x < text.right; ++x) {
                const COLORREF p = dc.GetPixel(x, y);
                if (p == c.back)
                    continue;
                ++ink;
                if (GetRValue(p) != GetGValue(p) || GetGValue(p) != GetBValue(p))
                    ++coloured;
            }
        }
        EXPECT_GT(ink, 0);
        if (c.colouredInk)
            EXPECT_GT(coloured, 0);
        else
            EXPECT_EQ(coloured, 0);
    }
}

// A covered cell whose first row is scrolled out is drawn from its hidden top: the click is
// moved down by the hidden row before the items are hit, and the grid does not scroll the cell
// back into view for the click.
TEST_F(GXRadioButtonExTest, ClickInAScrolledCoveredCellCountsTheHiddenRows)
{
    ASSERT_TRUE(m_grid.SetRowCount(40));
    auto* covered = new CCoveredFirstRows;
    m_grid.m_pCoveredCellsImp = covered;
    m_grid.AddToDeleteList(covered);
    ASSERT_TRUE(m_grid.SetColWidth(1, 1, 60));
    ASSERT_TRUE(m_grid.SetRowHeight(1, 3, 20));
    CGXStyle style;
    style.SetControl(kGXControlRadioButtonEx).SetChoicesList("a\nb\nc\nd").SetValue("");
    style.SetUserAttribute(CGXRadioButtonEx::kTextSideAttribute, "1");
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &style, CGXStyle::mergeOverride, 0));
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    ASSERT_TRUE(m_grid.SetTopRow(2));
    ASSERT_EQ(m_grid.GetTopRow(), 2U);
    CDC* dc = m_grid.GetGridDC();
    CFont* oldFont = Radio()->LoadFont(dc, style, nullptr);
    const int line = CGXRadioButton::LineHeight(dc);
    if (oldFont != nullptr)
        dc->SelectObject(oldFont);
    m_grid.ReleaseGridDC();
    ASSERT_LT(line, 20);
    // The third item's line in the whole cell, shown 20 pixels (row 1) higher.
    const CRect cell = Radio()->CGXControl::GetCellRect(1, 1);
    const int y = 2 * line + line / 2 - m_grid.GetRowHeight(1);
    ASSERT_GE(y, 0);
    const CPoint point(cell.left + 8, cell.top + y);
    Radio()->LButtonDown(MK_LBUTTON, point, CGXRadioButton::kHitOverCell);
    Radio()->LButtonUp(0, point, CGXRadioButton::kHitOverCell);
    EXPECT_EQ(m_grid.GetTopRow(), 2U);
    ASSERT_TRUE(Radio()->GetModify());
    ASSERT_TRUE(m_grid.SetCurrentCell(5, 2));
    EXPECT_EQ(Value(), "2");
}
