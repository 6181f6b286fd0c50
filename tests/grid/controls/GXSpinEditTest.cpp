#include "grid/controls/GXSpinEdit.h"

#include "grid/controls/GXDownArrowButton.h"
#include "grid/controls/GXUpArrowButton.h"
#include "grid/engine/GXControlFactory.h"
#include "grid/engine/GXStylesMap.h"
#include "tests/grid/controls/EditVariantFixture.h"
#include "tests/support/VirtualClock.h"

#include <gmock/gmock.h>

#include <string>

using grid_test::EditVariantTest;
using testing::ElementsAre;

namespace {

class GXSpinEditTest : public EditVariantTest
{
protected:
    CGXSpinEdit* Spin()
    {
        return dynamic_cast<CGXSpinEdit*>(
            static_cast<CWnd*>(m_grid.GetRegisteredControl(52519)->GetWndPtr()));
    }

    // The middle of an arrow of cell (1, 1), laid out where the cell is.
    CPoint ArrowPoint(bool bUp)
    {
        CGXSpinEdit* spin = Spin();
        spin->OnInitChildren(1, 1, spin->CGXControl::GetCellRect(1, 1));
        const CGXChild* arrow = bUp ? static_cast<CGXChild*>(spin->GetUpArrow())
                                    : static_cast<CGXChild*>(spin->GetDownArrow());
        return arrow->GetRect().CenterPoint();
    }

    // The stored value once the current cell has moved on.
    CString StoredAfterLeaving()
    {
        EXPECT_TRUE(m_grid.SetCurrentCell(3, 3));
        return m_grid.GetCellValue(1, 1);
    }
};

struct SpinCase
{
    const char* name;
    const char* value;
    const char* min;    // nullptr: not set
    const char* max;
    const char* wrap;
    const char* start;
    bool up;
    const char* stored;
};

const SpinCase kSpinCases[] = {
    {"MaxWrapsToMin", "10", "1", "10", "1", nullptr, true, "1"},
    {"MaxWithoutWrapStays", "10", nullptr, "10", "0", nullptr, true, "10"},
    {"WrapWithoutMinStays", "10", nullptr, "10", "1", nullptr, true, "10"},
    {"MinWrapsToMax", "1", "1", "10", "1", nullptr, false, "10"},
    {"EmptyTakesStartUp", "", nullptr, nullptr, nullptr, "5", true, "5"},
    {"EmptyTakesStartDown", "", nullptr, nullptr, nullptr, "5", false, "5"},
    {"TextStepsFromZero", "abc", nullptr, nullptr, nullptr, nullptr, true, "1"},
    {"AboveMaxLowered", "15", "1", "10", "0", nullptr, true, "10"},
    {"BelowMinRaised", "-5", "0", nullptr, nullptr, nullptr, true, "0"},
    {"PlainUp", "7", nullptr, nullptr, nullptr, nullptr, true, "8"},
    {"PlainDown", "7", nullptr, nullptr, nullptr, nullptr, false, "6"},
    {"HighestSaturates", "2147483647", nullptr, nullptr, nullptr, nullptr, true, "2147483647"},
    {"LowestSaturates", "-2147483648", nullptr, nullptr, nullptr, nullptr, false,
     "-2147483648"},
};

} // namespace

// One click on an arrow of a cell that is not yet current makes it current, steps its value
// by the limits its style gives and stores the result when the cell is left.
TEST_F(GXSpinEditTest, ArrowStepsWithinTheStyleLimits)
{
    for (const SpinCase& c : kSpinCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        CGXStyle style;
        style.SetControl(kGXControlSpinEdit).SetValue(c.value);
        const std::pair<WORD, const char*> limits[] = {
            {CGXSpinEdit::kMinimumAttribute, c.min},
            {CGXSpinEdit::kMaximumAttribute, c.max},
            {CGXSpinEdit::kWrapAttribute, c.wrap},
            {CGXSpinEdit::kStartAttribute, c.start}};
        for (const auto& [id, text] : limits)
            style.SetUserAttribute(id, text != nullptr ? text : "");
        Style(1, 1, style);

        Click(ArrowPoint(c.up));
        EXPECT_EQ(std::string(StoredAfterLeaving()), c.stored);
    }
}

// Held, an arrow clicks at once, after 500 ms and then faster; each click steps the value and
// reaches the grid. The release clicks nothing more.
TEST_F(GXSpinEditTest, HeldArrowRepeatsOnTheClock)
{
    constexpr ULONGLONG kStart = 100000;
    CVirtualClock clock(kStart);
    CClockScope clockScope(&clock);
    CGXStyle style;
    style.SetControl(kGXControlSpinEdit).SetValue("0");
    Style(1, 1, style);

    const CPoint up = ArrowPoint(true);
    m_grid.OnGridLButtonDown(MK_LBUTTON, up);
    for (int ms = 0; ms < 1000; ++ms) {
        clock.Advance(1);
        m_grid.OnGridMouseMove(MK_LBUTTON, up);
    }
    m_grid.OnGridLButtonUp(0, up);
    for (int ms = 0; ms < 1000; ++ms) {
        clock.Advance(1);
        m_grid.OnGridMouseMove(0, up);
    }
    std::vector<DWORD> since;
    for (const auto& click : m_grid.m_clicks) {
        EXPECT_EQ(click.row, 1u);
        EXPECT_EQ(click.col, 1u);
        since.push_back(click.tick - static_cast<DWORD>(kStart));
    }
    EXPECT_THAT(since, ElementsAre(0u, 500u, 650u, 795u, 935u));
    EXPECT_EQ(std::string(StoredAfterLeaving()), "5");
}

// A click on the text stores nothing: only the arrows step.
TEST_F(GXSpinEditTest, ClickBesideTheArrowsDoesNotStep)
{
    CGXStyle style;
    style.SetControl(kGXControlSpinEdit).SetValue("7");
    Style(1, 1, style);
    const CRect cell = m_grid.CalcCellRectNoSpan(1, 1);
    Click(CPoint(cell.left + 3, cell.CenterPoint().y));
    EXPECT_TRUE(m_grid.m_clicks.empty());
    EXPECT_EQ(std::string(StoredAfterLeaving()), "7");
}

// A read-only cell's arrows step nothing, though the grid still hears the click.
TEST_F(GXSpinEditTest, ReadOnlyCellKeepsItsValue)
{
    CGXStyle style;
    style.SetControl(kGXControlSpinEdit).SetValue("7").SetReadOnly(TRUE);
    Style(1, 1, style);
    Click(ArrowPoint(true));
    EXPECT_EQ(m_grid.m_clicks.size(), 1u);
    EXPECT_EQ(std::string(StoredAfterLeaving()), "7");
}

// The arrows share a column 14 wide one pixel in from the right, top and bottom; the up arrow
// has the upper half. The text keeps 14 pixels clear of them.
TEST_F(GXSpinEditTest, ArrowsLayOutAtTheRight)
{
    struct Case
    {
        CRect cell;
        CRect up;
        CRect down;
    };
    const Case cases[] = {
        {CRect(0, 0, 100, 20), CRect(85, 1, 99, 10), CRect(85, 10, 99, 19)},
        {CRect(10, 30, 60, 51), CRect(45, 31, 59, 40), CRect(45, 40, 59, 50)},
        {CRect(0, 0, 10, 20), CRect(0, 1, 9, 10), CRect(0, 10, 9, 19)},
    };
    CGXSpinEdit* spin = Spin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell.Width());
        spin->OnInitChildren(1, 1, c.cell);
        EXPECT_EQ(spin->GetUpArrow()->GetRect(), c.up);
        EXPECT_EQ(spin->GetDownArrow()->GetRect(), c.down);
    }
    const CGXStyle& style = m_grid.GetComposedStyle(1, 1);
    const CRect item(0, 0, 100, 20);
    EXPECT_EQ(spin->GetCellRect(1, 1, &item, &style).right,
              spin->CGXStatic::GetCellRect(1, 1, &item, &style).right - 14);
    EXPECT_EQ(spin->AddBorders(CSize(50, 14), style),
              spin->CGXStatic::AddBorders(CSize(64, 14), style));
    EXPECT_FALSE(spin->CanFloatCell(1, 1, style, TRUE));
    EXPECT_FALSE(spin->CanFloatCell(1, 1, style, FALSE));
}

// The spin cell's user attributes get their editors from the factory's registration: the
// limits and the start value a spin edit, the wrap flag a check box.
TEST_F(GXSpinEditTest, UserAttributesRegisterTheirEditors)
{
    CGXStylesMap map;
    CGXControlFactory factory;
    factory.RegisterAllUserAttributes(&map);
    const std::pair<WORD, WORD> expected[] = {
        {CGXSpinEdit::kMinimumAttribute, 52519},
        {CGXSpinEdit::kMaximumAttribute, 52519},
        {CGXSpinEdit::kStartAttribute, 52519},
        {CGXSpinEdit::kWrapAttribute, 52523},
    };
    for (const auto& [id, control] : expected) {
        SCOPED_TRACE(id);
        CGXUserAttributeInfo* info = nullptr;
        ASSERT_TRUE(map.GetUserAttributeInfoMap().Lookup(id, info));
        ASSERT_NE(info->m_pStyle, nullptr);
        EXPECT_EQ(info->m_pStyle->GetControl(), control);
    }
}
