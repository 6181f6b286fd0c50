#include "grid/controls/GXCheckListComboBox.h"

#include "grid/controls/GXCellControls.h"
#include "grid/controls/GXGridCombo.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/CheckListBox.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/GridTestHost.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const CMonitorDesc kScreen{{0, 0, 1024, 768}, {0, 0, 1024, 768}, true};
constexpr WORD kCheckList = 52542;
const char* const kColours = "Colours\nRed\nGreen\nBlue";

// The real controls on a shown grid of 10 x 5 cells that has the focus; cell (1, 1) is a
// check-list combo.
class GXCheckListComboBoxTest : public testing::Test
{
protected:
    void SetUp() override
    {
        AfxSetMonitorTable({kScreen});
        ASSERT_TRUE(m_grid.CreateEx(0, nullptr, "grid", WS_POPUP, 0, 0, 400, 200, nullptr,
                                    nullptr));
        ASSERT_TRUE(m_grid.Initialize());
        ASSERT_TRUE(m_grid.SetRowCount(10));
        ASSERT_TRUE(m_grid.SetColCount(5));
        ASSERT_TRUE(m_grid.SetColWidth(1, 5, 100));
        m_grid.ShowWindow(SW_SHOW);
        m_grid.SetFocus();
    }

    void TearDown() override
    {
        if (CGXCheckListComboBox* combo = Combo(); combo != nullptr && combo->IsDroppedDown())
            combo->ShowDropDown(FALSE);
        Settle();
        AfxSetMonitorTable({});
    }

    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            AfxPumpPendingMessages();
    }

    CGXCheckListComboBox* Combo()
    {
        return dynamic_cast<CGXCheckListComboBox*>(m_grid.GetRegisteredControl(kCheckList));
    }

    void SetCell(const char* pszChoices, const char* pszValue)
    {
        CGXStyle style;
        style.SetControl(kCheckList);
        style.SetChoicesList(pszChoices);
        style.SetValue(pszValue);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &style, CGXStyle::mergeOverride));
    }

    // Makes the cell current and opens its list with Alt+Down, as the grid routes the key.
    CCheckListBox* Open()
    {
        m_grid.SetFocus();
        EXPECT_TRUE(m_grid.SetCurrentCell(1, 1));
        EXPECT_TRUE(Combo()->KeyPressed(WM_SYSKEYDOWN, VK_DOWN, 1, 0));
        Settle();
        CGXGridCombo* dropDown = Combo()->GetListBox();
        return dropDown != nullptr ? dynamic_cast<CCheckListBox*>(dropDown->GetListBox())
                                   : nullptr;
    }

    std::string Checks(CCheckListBox* list)
    {
        std::string checks;
        for (int i = 0; i < list->GetCount(); ++i)
            checks += list->GetCheck(i) == 1 ? 'x' : '.';
        return checks;
    }

private:
    struct CRegistration
    {
        CRegistration() { GXRegisterCellControls(); }
    };
    CRegistration m_registration;
    grid_test::CGridLibraryScope m_library;

protected:
    CGridTestHost m_grid;
};

} // namespace

// The factory's check list has ids 0; the cell shows the caption line whatever its value and
// never edits text.
TEST_F(GXCheckListComboBoxTest, CellShowsTheCaption)
{
    CGXCheckListComboBox* combo = Combo();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetListBoxId(), 0u);
    EXPECT_EQ(combo->GetComboFlags(), 0x02u);
    for (const char* value : {"", "5", "x"}) {
        SCOPED_TRACE(value);
        SetCell(kColours, value);
        CString text;
        EXPECT_TRUE(combo->GetControlText(text, 1, 1, nullptr, m_grid.GetComposedStyle(1, 1)));
        EXPECT_STREQ(text, "Colours");
    }
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    EXPECT_FALSE(combo->KeyPressed(WM_CHAR, 'a', 1, 0));
    EXPECT_FALSE(combo->KeyPressed(WM_KEYDOWN, VK_DELETE, 1, 0));
    combo->SetActive(TRUE);
    EXPECT_FALSE(combo->IsActive());
    EXPECT_NE(combo->GetStyle() & ES_READONLY, 0u);
    EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), "x");
}

// The list holds the lines after the caption, checked by the bits of the value.
TEST_F(GXCheckListComboBoxTest, ListShowsTheChecksOfTheValue)
{
    const struct
    {
        const char* value;
        const char* checks;
    } cases[] = {{"", "..."}, {"5", "x.x"}, {"7", "xxx"}, {"8", "..."}, {"2", ".x."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        SetCell(kColours, c.value);
        CCheckListBox* list = Open();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Combo()->GetItemCount(), 3);
        CString first;
        list->GetText(0, first);
        EXPECT_STREQ(first, "Red");
        EXPECT_EQ(Checks(list), c.checks);
        Combo()->ShowDropDown(FALSE);
        Settle();
        ASSERT_TRUE(m_grid.SetCurrentCell(5, 5));
    }
}

// Closing the list stores the checked entries as a mask; Esc stores like Enter; nothing
// checked stores an empty value; a value with no entry of its own is cleared on closing.
TEST_F(GXCheckListComboBoxTest, ClosingStoresTheMask)
{
    const struct
    {
        const char* value;
        const char* keys;
        const char* stored;
    } cases[] = {
        {"", "Space Down Down Space Enter", "5"},
        {"", "Down Space Esc", "2"},
        {"5", "Space Down Down Space Enter", ""},
        {"8", "Enter", ""},
        {"3", "Down Down Space Tab", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        SetCell(kColours, c.value);
        CCheckListBox* list = Open();
        ASSERT_NE(list, nullptr);
        user_input::Type(list->GetSafeHwnd(), c.keys);
        Settle();
        EXPECT_FALSE(Combo()->IsDroppedDown());
        EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), c.stored);
        ASSERT_TRUE(m_grid.SetCurrentCell(5, 5));
    }
}

// Tab closes the list and moves on; a click keeps the list open for further checks.
TEST_F(GXCheckListComboBoxTest, ClickKeepsTheListOpenAndTabMovesOn)
{
    SetCell(kColours, "");
    CCheckListBox* list = Open();
    ASSERT_NE(list, nullptr);
    CRect item;
    ASSERT_NE(list->GetItemRect(1, &item), LB_ERR);
    list->ClientToScreen(&item);
    user_input::LeftPress(list->GetSafeHwnd(), item.CenterPoint());
    user_input::LeftRelease(list->GetSafeHwnd(), item.CenterPoint());
    Settle();
    ASSERT_TRUE(Combo()->IsDroppedDown());
    list->SetCheck(2, 1);
    user_input::Type(list->GetSafeHwnd(), "Tab");
    Settle();
    EXPECT_FALSE(Combo()->IsDroppedDown());
    EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), "4");
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_TRUE(m_grid.GetCurrentCell(row, col));
    EXPECT_EQ(col, 2u);
}

// Only 32 entries have a bit: a 33rd shows unchecked and is not stored, and all checked is
// the whole unsigned mask.
TEST_F(GXCheckListComboBoxTest, MaskHoldsThirtyTwoEntries)
{
    std::string choices = "Many";
    for (int i = 0; i < 33; ++i)
        choices += "\nentry " + std::to_string(i);
    SetCell(choices.c_str(), "");
    CCheckListBox* list = Open();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 33);
    for (int i = 0; i < 33; ++i)
        list->SetCheck(i, 1);
    user_input::Type(list->GetSafeHwnd(), "Enter");
    Settle();
    EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), "4294967295");

    ASSERT_TRUE(m_grid.SetCurrentCell(5, 5));
    list = Open();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Checks(list), std::string(32, 'x') + ".");
}

// Focus moving to another window closes the list and takes the checks.
TEST_F(GXCheckListComboBoxTest, FocusElsewhereTakesTheChecks)
{
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, 500, 500, 50, 50,
                               nullptr, nullptr));
    SetCell(kColours, "");
    CCheckListBox* list = Open();
    ASSERT_NE(list, nullptr);
    list->SetCheck(1, 1);
    other.SetFocus();
    Settle();
    EXPECT_FALSE(Combo()->IsDroppedDown());
    EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), "2");
    other.DestroyWindow();
}
