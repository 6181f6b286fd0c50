#include "grid/controls/GXRadioButton.h"

#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXStyle.h"
#include "tests/grid/controls/CellControlsFixture.h"
#include "tests/support/RecordingDC.h"

#include "platform/ui/window/WinUserConstants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using grid_test::CCellControlsTest;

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
        style.SetControl(52515).SetChoicesList(choices).SetValue(value).SetReadOnly(bReadOnly);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &style, 0, 0));
        m_grid.GetParam()->m_bLockReadOnly = TRUE;
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        Radio()->Init(1, 1);
        CRecordingDC dc(220, 80);
        Radio()->Draw(&dc, CRect(0, 0, 200, 60), 1, 1, m_grid.GetComposedStyle(1, 1), nullptr);
    }

    CGXRadioButton* Radio() { return static_cast<CGXRadioButton*>(Control(52515)); }

    std::string Value() { return static_cast<LPCTSTR>(m_grid.GetComposedStyle(1, 1).GetValue()); }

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
    style.SetControl(52515).SetChoicesList("a\nwide item\n\nb");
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
    style.SetControl(52515).SetChoicesList("a\nb").SetValue("1").SetInterior(RGB(0, 255, 0));
    Radio()->Draw(&dc, CRect(0, 0, 100, 40), 1, 1, style, nullptr);
    const int line = CGXRadioButton::LineHeight(&dc);
    EXPECT_EQ(dc.GetPixel(9, line + line / 2), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(9, line / 2), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(60, 2), RGB(0, 255, 0));
}
