#include "grid/controls/GXRadioButtonEx.h"

#include "grid/controls/GXRadioButton.h"
#include "grid/engine/GXControlFactory.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "tests/grid/controls/CellControlsFixture.h"

#include "platform/ui/framework/DC.h"
#include "platform/ui/window/WinUserConstants.h"

#include <gtest/gtest.h>

#include <string>

using grid_test::CCellControlsTest;

namespace {

class GXRadioButtonExTest : public CCellControlsTest
{
protected:
    // Cell (1, 1) holds a plain group side by side with the text right, current.
    void Group(const char* value)
    {
        ASSERT_TRUE(m_grid.SetColWidth(1, 1, 300));
        CGXStyle style;
        style.SetControl(20137).SetChoicesList("one\ntwo").SetValue(value);
        style.SetUserAttribute(CGXRadioButtonEx::kOrientationAttribute, "1");
        style.SetUserAttribute(CGXRadioButtonEx::kTextSideAttribute, "1");
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &style, 0, 0));
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    }

    CGXRadioButtonEx* Radio() { return static_cast<CGXRadioButtonEx*>(Control(20137)); }

    std::string Value() { return static_cast<LPCTSTR>(m_grid.GetComposedStyle(1, 1).GetValue()); }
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
