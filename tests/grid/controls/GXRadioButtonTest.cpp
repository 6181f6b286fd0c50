#include "grid/controls/GXRadioButton.h"

#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXStyle.h"
#include "grid/widgets/VisualStyles.h"
#include "tests/grid/controls/CellControlsFixture.h"
#include "tests/grid/controls/RadioButtonFixture.h"
#include "tests/support/FakeThemeModule.h"
#include "tests/support/RecordingDC.h"

#include "platform/ui/framework/DC.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/win32/SysColors.h"
#include "platform/ui/window/WinUserConstants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using grid_test::CCellControlsTest;
using grid_test::CCoveredFirstRows;
using grid_test::RegisterButtonStrip;

namespace {

class GXRadioButtonTest : public CCellControlsTest
{
protected:
    // Cell (1, 1) holds a plain radio group, current and drawn once, its column wide.
    void Group(const char* choices, const char* value, BOOL bReadOnly = FALSE)
    {
        ASSERT_TRUE(m_grid.SetColWidth(1, 1, 200));
        ASSERT_TRUE(m_grid.SetRowHeight(1, 1, 60));
        CGXStyle style;
        style.SetControl(kGXControlRadioButton)
            .SetChoicesList(choices)
            .SetValue(value)
            .SetReadOnly(bReadOnly);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &style, CGXStyle::mergeOverride, 0));
        m_grid.GetParam()->m_bLockReadOnly = TRUE;
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        Radio()->Init(1, 1);
        CRecordingDC dc(220, 80);
        Radio()->Draw(&dc, CRect(0, 0, 200, 60), 1, 1, m_grid.GetComposedStyle(1, 1), nullptr);
    }

    CGXRadioButton* Radio() { return static_cast<CGXRadioButton*>(Control(52515)); }

    std::string Value() { return static_cast<LPCTSTR>(m_grid.GetComposedStyle(1, 1).GetValue()); }

    // The line height of a style's font, as the drawing measures it.
    int LineOf(CDC* dc, const CGXStyle& style)
    {
        CFont* oldFont = Radio()->LoadFont(dc, style, nullptr);
        const int line = CGXRadioButton::LineHeight(dc);
        if (oldFont != nullptr)
            dc->SelectObject(oldFont);
        return line;
    }

    // The circle's 12 x 12 box of item i of a group drawn from (left, top).
    static CRect Circle(int left, int top, int line, int i)
    {
        const int y = top + i * line + (line - 12) / 2;
        return CRect(left + 3, y, left + 15, y + 12);
    }

    int Line()
    {
        CDC* dc = m_grid.GetGridDC();
        const int line = CGXRadioButton::LineHeight(dc);
        m_grid.ReleaseGridDC();
        return line;
    }
};

} // namespace

TEST_F(GXRadioButtonTest, FactoryMakesPlainAnd3dGroups)
{
    for (WORD id : {WORD{52515}, WORD{52524}}) {
        CGXControl* control = Control(id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_STREQ(control->GetControlClass()->m_lpszClassName, "CGXRadioButton");
        EXPECT_EQ(static_cast<CGXRadioButton*>(control)->m_bDraw3d, id == 52524 ? TRUE : FALSE);
    }
}

// Empty pieces between separators are no items.
TEST_F(GXRadioButtonTest, ItemsSkipEmptyLines)
{
    struct Case
    {
        const char* choices;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"a\n\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"\n\rone\r\r", {"one"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const CString& item : CGXRadioButton::SplitItems(c.choices))
            got.emplace_back(static_cast<LPCTSTR>(item));
        EXPECT_EQ(got, c.items) << c.choices;
    }
}

// Space moves to the next item and from the last back to the first; read-only cells keep
// their value.
TEST_F(GXRadioButtonTest, SpaceCyclesTheChoice)
{
    struct Case
    {
        const char* value;
        BOOL readOnly;
        const char* after;
    };
    const Case cases[] = {{"1", FALSE, "0"}, {"0", FALSE, "1"}, {"", FALSE, "0"},
                          {"1", TRUE, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + (c.readOnly ? " read-only" : ""));
        Group("a\n\nb", c.value, c.readOnly);
        EXPECT_EQ(Radio()->m_nItems, 2);
        Radio()->KeyPressed(WM_CHAR, ' ');
        EXPECT_EQ(Value(), c.after);
    }
}

// A click on an item's button or text chooses it; right of the measured text, or on a
// read-only cell, nothing is stored.
TEST_F(GXRadioButtonTest, ClickChoosesTheItemHit)
{
    struct Case
    {
        const char* name;
        int x;
        int line;
        BOOL readOnly;
        const char* after;
    };
    const Case cases[] = {
        {"SecondButton", 8, 1, FALSE, "1"},
        {"SecondText", 20, 1, FALSE, "1"},
        {"RightOfText", 180, 1, FALSE, ""},
        {"ReadOnly", 8, 1, TRUE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Group("a\n\nb", "", c.readOnly);
        const CRect cell = Radio()->CGXControl::GetCellRect(1, 1);
        const CPoint point(cell.left + c.x, cell.top + c.line * Line() + Line() / 2);
        Radio()->LButtonDown(MK_LBUTTON, point, CGXRadioButton::kHitOverCell);
        Radio()->LButtonUp(0, point, CGXRadioButton::kHitOverCell);
        EXPECT_EQ(Value(), c.after);
    }
}

TEST_F(GXRadioButtonTest, CalcSizeFitsWidestTextAndEveryLine)
{
    CDC* dc = m_grid.GetGridDC();
    CGXStyle style;
    style.SetControl(kGXControlRadioButton).SetChoicesList("a\nwide item\n\nb");
    const CSize size = Radio()->CalcSize(dc, 1, 1, style, nullptr, TRUE);
    CFont* oldFont = Radio()->LoadFont(dc, style, nullptr);
    const CSize expected = Radio()->AddBorders(
        CSize(dc->GetTextExtent(CString("wide item")).cx + 22,
              CGXRadioButton::LineHeight(dc) * 3 + 4),
        style);
    if (oldFont != nullptr)
        dc->SelectObject(oldFont);
    m_grid.ReleaseGridDC();
    EXPECT_EQ(size, expected);
}

// The plain look draws ellipses, the chosen one with a black dot.
TEST_F(GXRadioButtonTest, ChosenItemShowsTheDot)
{
    CRecordingDC dc(100, 40);
    CGXStyle style;
    style.SetControl(kGXControlRadioButton)
        .SetChoicesList("a\nb")
        .SetValue("1")
        .SetInterior(RGB(0, 255, 0));
    Radio()->Draw(&dc, CRect(0, 0, 100, 40), 1, 1, style, nullptr);
    const int line = CGXRadioButton::LineHeight(&dc);
    EXPECT_EQ(dc.GetPixel(9, line + line / 2), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(9, line / 2), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(60, 2), RGB(0, 255, 0));
}

// With visual styles and a window's DC each button is the "BUTTON" theme's radio part, chosen
// or not, whatever the look; the theme is closed after each.
TEST_F(GXRadioButtonTest, ThemedLookDrawsTheRadioPart)
{
    CFakeThemeModule fake;
    ASSERT_TRUE(fake.Installed());
    VsEnableVisualStyles(1);
    for (WORD id : {WORD{52515}, WORD{52524}}) {
        SCOPED_TRACE(id);
        fake.m_drawn.clear();
        fake.m_closed = 0;
        CGXStyle style;
        style.SetControl(id).SetChoicesList("a\nb").SetValue("1").SetInterior(RGB(0, 255, 0));
        CClientDC dc(&m_grid);
        const CRect rect(0, 0, 100, 40);
        Control(id)->Draw(&dc, rect, 1, 1, style, nullptr);
        const std::vector<CFakeThemeModule::CDrawn> expected = {{"BUTTON", 2, 1},
                                                                {"BUTTON", 2, 5}};
        EXPECT_EQ(fake.m_drawn, expected);
        EXPECT_EQ(fake.m_closed, 2);
        const int line = LineOf(&dc, style);
        for (int i = 0; i < 2; ++i) {
            const CRect box = Circle(rect.left, rect.top, line, i);
            EXPECT_EQ(dc.GetPixel(box.left, box.top), CFakeThemeModule::kMarker) << i;
            EXPECT_EQ(dc.GetPixel(box.right - 1, box.bottom - 1), CFakeThemeModule::kMarker) << i;
        }
    }
}

// Without a theme the 3-D look copies the strip's 14 x 13 images: the face colour fills the
// corners the plain circle leaves to the background, and only the chosen image has the dot.
// Without the strip nothing of the group is drawn, not even the texts.
TEST_F(GXRadioButtonTest, ThreeDLookDrawsFromTheStrip)
{
    const COLORREF back = RGB(0, 0, 255);
    struct Case
    {
        const char* name;
        WORD id;
        bool strip;
        COLORREF corner;      // right of the circle's box, inside the strip image
        COLORREF dot[2];      // the centre of item 0 (not chosen) and item 1 (chosen)
    };
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF white = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF black = GetSysColor(COLOR_BTNTEXT);
    const Case cases[] = {
        {"Strip", 52524, true, face, {white, black}},
        {"NoStrip", 52524, false, back, {back, back}},
        {"PlainIgnoresTheStrip", 52515, false, back, {RGB(255, 255, 255), RGB(0, 0, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegisterButtonStrip(c.strip);
        GXFreeButtonStripBitmap();
        CGXStyle style;
        style.SetControl(c.id).SetChoicesList("a\nb").SetValue("1").SetInterior(back);
        CRecordingDC dc(100, 40);
        const CRect rect(0, 0, 100, 40);
        Control(c.id)->Draw(&dc, rect, 1, 1, style, nullptr);
        const int line = LineOf(&dc, style);
        for (int i = 0; i < 2; ++i) {
            const CRect box = Circle(rect.left, rect.top, line, i);
            EXPECT_EQ(dc.GetPixel(box.left + 13, box.top + 6), c.corner) << i;
            EXPECT_EQ(dc.GetPixel(box.left + 6, box.top + 6), c.dot[i]) << i;
        }
        if (!c.strip && c.id == 52524) {
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 100; ++x)
                    ASSERT_EQ(dc.GetPixel(x, y), back) << x << "," << y;
        }
    }
}

// Printing in black and white draws on white in black, whatever the cell's colours.
TEST_F(GXRadioButtonTest, BlackAndWhitePrintingDropsTheColours)
{
    struct Case
    {
        BOOL blackWhite;
        COLORREF back;
        bool colouredInk;
    };
    const Case cases[] = {{FALSE, RGB(0, 255, 0), true}, {TRUE, RGB(255, 255, 255), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blackWhite ? "BlackWhite" : "Colour");
        CGXProperties* properties = m_grid.GetParamProperties();
        ASSERT_NE(properties, nullptr);
        properties->SetPrinting(c.blackWhite);
        properties->SetBlackWhite(c.blackWhite);
        CGXStyle style;
        style.SetControl(kGXControlRadioButton).SetChoicesList("WWW\nb").SetValue("").SetInterior(
            RGB(0, 255, 0));
        style.SetTextColor(RGB(255, 0, 0));
        CRecordingDC dc(100, 40);
        Radio()->Draw(&dc, CRect(0, 0, 100, 40), 1, 1, style, nullptr);
        properties->SetPrinting(FALSE);
        properties->SetBlackWhite(FALSE);
        EXPECT_EQ(dc.GetPixel(90, 38), c.back);
        const int line = LineOf(&dc, style);
        int ink = 0;
        int coloured = 0;
        for (int y = 0; y < line; ++y) {
            for (int x = CGXRadioButton::kButtonWidth; x < 100; ++x) {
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
TEST_F(GXRadioButtonTest, ClickInAScrolledCoveredCellCountsTheHiddenRows)
{
    ASSERT_TRUE(m_grid.SetRowCount(40));
    auto* covered = new CCoveredFirstRows;
    m_grid.m_pCoveredCellsImp = covered;
    m_grid.AddToDeleteList(covered);
    ASSERT_TRUE(m_grid.SetColWidth(1, 1, 60));
    ASSERT_TRUE(m_grid.SetRowHeight(1, 3, 20));
    CGXStyle style;
    style.SetControl(kGXControlRadioButton).SetChoicesList("a\nb\nc\nd").SetValue("");
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &style, CGXStyle::mergeOverride, 0));
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    Radio()->Init(1, 1);
    ASSERT_TRUE(m_grid.SetTopRow(2));
    ASSERT_EQ(m_grid.GetTopRow(), 2U);
    const int line = Line();
    ASSERT_LT(line, 20);
    // The third item's line in the whole cell, shown 20 pixels (row 1) higher.
    const CRect cell = Radio()->CGXControl::GetCellRect(1, 1);
    const int y = 2 * line + line / 2 - m_grid.GetRowHeight(1);
    ASSERT_GE(y, 0);
    const CPoint point(cell.left + 8, cell.top + y);
    Radio()->LButtonDown(MK_LBUTTON, point, CGXRadioButton::kHitOverCell);
    Radio()->LButtonUp(0, point, CGXRadioButton::kHitOverCell);
    EXPECT_EQ(Value(), "2");
    EXPECT_EQ(m_grid.GetTopRow(), 2U);
}
