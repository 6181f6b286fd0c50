#include "grid/controls/GXComboBoxWnd.h"

#include "grid/controls/GXCellControls.h"
#include "grid/controls/GXComboBoxWndButton.h"
#include "grid/engine/GXAbstractGridFindReplaceImp.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXGridWnd.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/controls/ComboWndGridFixture.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One 1024 x 768 screen whose work area is the whole screen.
constexpr WORD kEditable = 52528;
constexpr WORD kListOnly = 52529;

const char* const kFruit = "Apple\nBanana\nCherry";

// "Item 1" to "Item n", one a line.
CString Items(int n)
{
    CString list;
    for (int i = 1; i <= n; ++i) {
        CString entry;
        entry.Format("Item %d\n", i);
        list += entry;
    }
    return list;
}

// A grid whose answer to OnStartEditing the test decides.
class CComboHost : public CGXGridWnd
{
public:
    BOOL OnStartEditing(ROWCOL nRow, ROWCOL nCol) override
    {
        return m_bAllowEditing && CGXGridWnd::OnStartEditing(nRow, nCol);
    }
    BOOL m_bAllowEditing = TRUE;
};

// The shared grid of combo cells, with this cell's own helpers.
class GXComboBoxWndTest
    : public ComboWndGridTest<CGXComboBoxWnd, CComboHost, kEditable, kListOnly>
{
protected:
    void SetCell(ROWCOL nRow, ROWCOL nCol, WORD nID, const char* pszChoices,
                 const char* pszValue = "", BOOL bReadOnly = FALSE)
    {
        CGXStyle style;
        style.SetControl(nID);
        style.SetChoicesList(pszChoices);
        style.SetValue(pszValue);
        style.SetReadOnly(bReadOnly);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(nRow, nCol), &style, CGXStyle::mergeOverride));
    }

    // Makes the cell current and drops its list down with Alt+Down.
    CGXComboBoxWnd* Open(ROWCOL nRow, ROWCOL nCol, WORD nID)
    {
        m_grid.SetFocus();
        EXPECT_TRUE(m_grid.SetCurrentCell(nRow, nCol));
        CGXComboBoxWnd* combo = Combo(nID);
        EXPECT_TRUE(combo->OnSysKeyDown(VK_DOWN, 1, 0));
        Settle();
        EXPECT_TRUE(combo->GetDroppedState());
        return combo;
    }

    // The window that takes the combo's keys: the edit part, or the list-only combo itself.
    static HWND KeyWindow(CGXComboBoxWnd* combo)
    {
        return combo->GetEditPart().GetSafeHwnd() != nullptr ? combo->GetEditPart().GetSafeHwnd()
                                                              : combo->GetSafeHwnd();
    }

    CGXComboBoxWnd* Leave(WORD nID)
    {
        EXPECT_TRUE(m_grid.SetCurrentCell(9, 5));
        Settle();
        return Combo(nID);
    }

    std::pair<ROWCOL, ROWCOL> CurrentCell()
    {
        ROWCOL row = 0;
        ROWCOL col = 0;
        EXPECT_TRUE(m_grid.GetCurrentCell(row, col));
        return {row, col};
    }

    int TextHeight()
    {
        CClientDC dc(&m_grid);
        CFont* old = m_grid.LoadFont(&dc, m_grid.GetComposedStyle(1, 1));
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        if (old != nullptr)
            dc.SelectObject(old);
        return tm.tmHeight;
    }

};

} // namespace

// --- the factory's combos

// Both ids make the combo with its window at once: editable with an edit part, or list only;
// the choice list fills it, the arrow keys belong to the grid.
TEST_F(GXComboBoxWndTest, FactoryMakesBothKinds)
{
    const struct
    {
        WORD id;
        DWORD kind;
        bool editPart;
    } cases[] = {{kEditable, CBS_DROPDOWN, true}, {kListOnly, CBS_DROPDOWNLIST, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CGXComboBoxWnd* combo = Combo(c.id);
        ASSERT_NE(combo, nullptr);
        ASSERT_NE(combo->GetSafeHwnd(), nullptr);
        EXPECT_EQ(combo->GetStyle() & 3u, c.kind);
        EXPECT_EQ(combo->GetDlgCtrlID(), c.id);
        EXPECT_EQ(combo->GetParent(), static_cast<CWnd*>(&m_grid));
        EXPECT_EQ(combo->GetEditPart().GetSafeHwnd() != nullptr, c.editPart);
        EXPECT_TRUE(combo->m_bUseChoiceList);
        EXPECT_FALSE(combo->m_bArrowKeysStayInCombo);
        EXPECT_TRUE(combo->m_bHasStrings);
        EXPECT_EQ(combo->GetWndPtr(), static_cast<CWnd*>(combo));
        EXPECT_TRUE(combo->IsKindOfControl(&CGXStatic::classCGXStatic));
        EXPECT_FALSE(combo->IsWindowVisible());
    }
}

// --- values and text

// What a cell's value selects and what the control then answers, in text and index mode.
TEST_F(GXComboBoxWndTest, ValueSelectsAnItem)
{
    const struct
    {
        WORD id;
        int indexBase;
        const char* value;
        int selected;
        const char* text;
        const char* got;
    } cases[] = {
        {kListOnly, -1, "Banana", 1, "Banana", "Banana"},
        {kListOnly, -1, "ch", 2, "Cherry", "Cherry"},
        {kListOnly, -1, "Kiwi", -1, "", ""},
        {kEditable, -1, "banana", 1, "Banana", "Banana"},
        {kEditable, -1, "Kiwi", -1, "Kiwi", "Kiwi"},
        {kEditable, -1, "", -1, "", ""},
        {kListOnly, 0, "1", 1, "Banana", "1"},
        {kListOnly, 1, "3", 2, "Cherry", "3"},
        {kListOnly, 1, "0", -1, "", ""},
        // The whole number: no item 1 from 65537.
        {kListOnly, 1, "65538", -1, "", ""},
        {kListOnly, 0, "", -1, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.indexBase) + " " + c.value);
        CGXComboBoxWnd* combo = Combo(c.id);
        combo->m_nIndexBase = c.indexBase;
        SetCell(1, 1, c.id, kFruit, c.value);
        combo->Init(1, 1);
        EXPECT_EQ(combo->GetCurSel(), c.selected);
        CString text;
        EXPECT_TRUE(combo->GetCurrentText(text));
        EXPECT_STREQ(text, c.text);
        CString value;
        EXPECT_TRUE(combo->GetValue(value));
        EXPECT_STREQ(value, c.got);
        EXPECT_FALSE(combo->GetModify());
        combo->m_nIndexBase = -1;
    }
}

// A stored index shows as its entry with ShowChoiceText; the number is read whole, so 65536
// is no entry 0, and an index beyond the list shows nothing.
TEST_F(GXComboBoxWndTest, StoredIndexShowsItsEntry)
{
    const struct
    {
        int indexBase;
        BOOL showChoiceText;
        const char* value;
        BOOL result;
        const char* shown;
    } cases[] = {
        {0, TRUE, "1", TRUE, "Banana"},   {0, TRUE, "0", TRUE, "Apple"},
        {0, TRUE, "3", TRUE, ""},         {0, TRUE, "65536", TRUE, ""},
        {0, TRUE, "65537", TRUE, ""},     {0, TRUE, "-1", TRUE, ""},
        {0, TRUE, "", FALSE, ""},         {1, TRUE, "1", TRUE, "Apple"},
        {1, TRUE, "3", TRUE, "Cherry"},   {1, TRUE, "0", TRUE, ""},
        {1, TRUE, "65537", TRUE, ""},     {1, TRUE, "65538", TRUE, ""},
        {0, FALSE, "1", TRUE, "1"},       {-1, TRUE, "1", TRUE, "1"},
    };
    CGXComboBoxWnd* combo = Combo(kListOnly);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.indexBase) + " " + std::to_string(c.showChoiceText) + " " +
                     c.value);
        combo->m_nIndexBase = c.indexBase;
        combo->m_bShowChoiceText = c.showChoiceText;
        SetCell(1, 1, kListOnly, kFruit, c.value);
        CString shown = "unchanged";
        EXPECT_EQ(combo->GetControlText(shown, 1, 1, nullptr, m_grid.GetComposedStyle(1, 1)),
                  c.result);
        EXPECT_STREQ(shown, c.result ? c.shown : "");
    }
}

// Text pasted or set from outside becomes an index with ShowChoiceText, an entry in index
// mode without it, and stays as it is in text mode; only list text is valid with
// ShowChoiceText in index mode.
TEST_F(GXComboBoxWndTest, TextFromOutsideBecomesTheValue)
{
    const struct
    {
        int indexBase;
        BOOL showChoiceText;
        const char* text;
        const char* value;
        BOOL valid;
    } cases[] = {
        {-1, FALSE, "ban", "ban", TRUE},   {-1, TRUE, "ban", "1", TRUE},
        {0, TRUE, "ban", "1", TRUE},       {1, TRUE, "CHERRY", "3", TRUE},
        {1, TRUE, "x", "", FALSE},         {1, TRUE, "", "", TRUE},
        {0, FALSE, "ch", "Cherry", TRUE},  {0, FALSE, "x", "", TRUE},
    };
    CGXComboBoxWnd* combo = Combo(kEditable);
    SetCell(1, 1, kEditable, kFruit);
    combo->Init(1, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.indexBase) + " " + std::to_string(c.showChoiceText) + " " +
                     c.text);
        combo->m_nIndexBase = c.indexBase;
        combo->m_bShowChoiceText = c.showChoiceText;
        CString text = c.text;
        EXPECT_TRUE(combo->ConvertControlTextToValue(text, 1, 1, nullptr));
        EXPECT_STREQ(text, c.value);
        EXPECT_EQ(combo->ValidateString(c.text), c.valid);
    }
}

// An empty text set from outside leaves a list-only combo's choice; an editable one is
// emptied.
TEST_F(GXComboBoxWndTest, EmptyTextFromOutside)
{
    const struct
    {
        WORD id;
        const char* stored;
    } cases[] = {{kListOnly, "Banana"}, {kEditable, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        SetCell(1, 1, c.id, kFruit, "Banana");
        CGXComboBoxWnd* combo = Activate(1, 1, c.id);
        EXPECT_TRUE(m_grid.SetCellTextViaControl(1, 1, "", 1, nullptr));
        Settle();
        EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), c.stored);
        if (c.id == kListOnly) {
            EXPECT_EQ(combo->GetCurSel(), 1);
        }
        Leave(c.id);
    }
}

// The current text set from outside: a list-only combo chooses the first item beginning
// with it and changes nothing when none does; an editable one takes any text.
TEST_F(GXComboBoxWndTest, CurrentTextChoosesAnItem)
{
    const struct
    {
        WORD id;
        const char* text;
        BOOL modified;
        const char* stored;
    } cases[] = {
        {kListOnly, "ch", TRUE, "Cherry"},
        {kListOnly, "Kiwi", FALSE, "Apple"},
        {kEditable, "Kiwi", TRUE, "Kiwi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.id));
        SetCell(1, 1, c.id, kFruit, "Apple");
        CGXComboBoxWnd* combo = Activate(1, 1, c.id);
        combo->SetCurrentText(c.text);
        EXPECT_EQ(combo->GetModify(), c.modified);
        Leave(c.id);
        EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), c.stored);
    }
}

// --- the list

// The window holds the field and a list of at most 8 items of text height plus margins.
TEST_F(GXComboBoxWndTest, ListPartShowsAtMostEightItems)
{
    const int itemHeight = TextHeight() + 2 * 3 + 2;
    const struct
    {
        int count;
        int shown;
    } cases[] = {{3, 3}, {8, 8}, {20, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        SetCell(1, 1, kListOnly, Items(c.count));
        CGXComboBoxWnd* combo = Open(1, 1, kListOnly);
        CRect field;
        combo->GetWindowRect(&field);
        CRect dropped;
        combo->GetDroppedControlRect(&dropped);
        EXPECT_EQ(dropped.Height() - field.Height(), c.shown * itemHeight);
        combo->ShowDropDown(FALSE);
        Leave(kListOnly);
    }
}

// With IndexBase 1 choosing the third item in the list stores 3.
TEST_F(GXComboBoxWndTest, ChosenItemStoresItsIndexPlusBase)
{
    const struct
    {
        int indexBase;
        const char* stored;
    } cases[] = {{1, "3"}, {0, "2"}, {-1, "Cherry"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.indexBase);
        Combo(kListOnly)->m_nIndexBase = c.indexBase;
        SetCell(1, 1, kListOnly, kFruit);
        CGXComboBoxWnd* combo = Open(1, 1, kListOnly);
        user_input::Type(combo->GetSafeHwnd(), "Down Down Down Enter");
        Settle();
        EXPECT_FALSE(combo->GetDroppedState());
        EXPECT_EQ(combo->GetCurSel(), 2);
        EXPECT_TRUE(combo->GetModify());
        Leave(kListOnly);
        EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), c.stored);
        Combo(kListOnly)->m_nIndexBase = -1;
    }
}

// A read-only cell gets its text and selection back after a change in the list, and stores
// nothing.
TEST_F(GXComboBoxWndTest, ReadOnlyCellTakesNoChange)
{
    for (WORD id : {kListOnly, kEditable}) {
        SCOPED_TRACE(id);
        // A read-only cell refuses a new style: each kind has its own.
        const ROWCOL row = id == kListOnly ? 1 : 3;
        SetCell(row, 1, id, kFruit, "Apple", TRUE);
        CGXComboBoxWnd* combo = Open(row, 1, id);
        user_input::Type(KeyWindow(combo), "Down");
        Settle();
        EXPECT_EQ(combo->GetCurSel(), 0);
        CString text;
        combo->GetCurrentText(text);
        EXPECT_STREQ(text, "Apple");
        EXPECT_FALSE(combo->GetModify());
        combo->ShowDropDown(FALSE);
        Settle();
        combo->GetCurrentText(text);
        EXPECT_STREQ(text, "Apple");
        Leave(id);
        EXPECT_STREQ(m_grid.GetStoredCellValue(row, 1), "Apple");
    }
}

// Alt+Down on a cell whose editing the grid refuses opens nothing and answers FALSE.
TEST_F(GXComboBoxWndTest, RefusedEditingOpensNoList)
{
    SetCell(1, 1, kListOnly, kFruit);
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    m_grid.m_bAllowEditing = FALSE;
    CGXComboBoxWnd* combo = Combo(kListOnly);
    EXPECT_FALSE(combo->OnSysKeyDown(VK_DOWN, 1, 0));
    combo->OnClickedButton(combo->GetDropButton());
    Settle();
    EXPECT_FALSE(combo->GetDroppedState());
    EXPECT_FALSE(combo->IsActive());
    EXPECT_FALSE(m_grid.m_bDropDownPending);
}

// The button activates the cell and opens the list once the combo lies over the cell; the
// grid knows of the open list until it closes.
TEST_F(GXComboBoxWndTest, ButtonOpensTheList)
{
    for (WORD id : {kListOnly, kEditable}) {
        SCOPED_TRACE(id);
        SetCell(1, 1, id, kFruit, "Apple");
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        CGXComboBoxWnd* combo = Combo(id);
        combo->OnClickedButton(combo->GetDropButton());
        Settle();
        EXPECT_TRUE(combo->IsActive());
        EXPECT_TRUE(combo->IsWindowVisible());
        EXPECT_TRUE(combo->GetDroppedState());
        EXPECT_TRUE(m_grid.m_bDropDownPending);
        combo->ShowDropDown(FALSE);
        EXPECT_FALSE(m_grid.m_bDropDownPending);
        Leave(id);
        EXPECT_FALSE(combo->IsWindowVisible());
    }
}

// --- keys

// Which keys move the grid's current cell from an active combo: Left and Right in an
// editable combo only where the caret can go no further; with an open list or
// ArrowKeysStayInCombo the arrows stay.
TEST_F(GXComboBoxWndTest, ArrowKeysMoveTheCurrentCellAtTheTextsEnds)
{
    const struct
    {
        WORD id;
        int caret;            // -1: the list open
        BOOL stay;
        const char* key;
        ROWCOL row;
        ROWCOL col;
    } cases[] = {
        {kEditable, 5, FALSE, "Right", 2, 3},
        {kEditable, 2, FALSE, "Right", 2, 2},
        {kEditable, 0, FALSE, "Left", 2, 1},
        {kEditable, 2, FALSE, "Left", 2, 2},
        {kEditable, 5, TRUE, "Right", 2, 2},
        {kEditable, 5, FALSE, "Down", 3, 2},
        {kEditable, 5, TRUE, "Down", 2, 2},
        {kListOnly, 0, FALSE, "Right", 2, 3},
        {kListOnly, 0, FALSE, "Left", 2, 1},
        {kListOnly, 0, TRUE, "Left", 2, 2},
        {kListOnly, -1, FALSE, "Right", 2, 2},
        {kListOnly, -1, FALSE, "Up", 2, 2},
        {kEditable, 5, FALSE, "Tab", 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.caret) + " " + c.key);
        Combo(c.id)->m_bArrowKeysStayInCombo = c.stay;
        SetCell(2, 2, c.id, kFruit, "Apple");
        CGXComboBoxWnd* combo = c.caret < 0 ? Open(2, 2, c.id) : Activate(2, 2, c.id);
        if (c.caret >= 0 && c.id == kEditable)
            combo->SetEditSel(c.caret, c.caret);
        user_input::Type(KeyWindow(combo), c.key);
        Settle();
        EXPECT_EQ(CurrentCell(), std::make_pair(c.row, c.col));
        if (c.id == kEditable && c.row == 2 && c.col == 2 && c.key == std::string("Right") &&
            !c.stay) {
            EXPECT_EQ(LOWORD(combo->GetEditSel()), c.caret + 1);
        }
        combo->ShowDropDown(FALSE);
        Combo(c.id)->m_bArrowKeysStayInCombo = FALSE;
        Leave(c.id);
    }
}

// Alt+Down and Alt+Up work the list of an editable combo, also while its text is edited.
TEST_F(GXComboBoxWndTest, AltArrowsOpenAndCloseTheList)
{
    SetCell(2, 2, kEditable, kFruit, "Apple");
    ExpectAltArrowsToggleTheList(2, 2, kEditable);
}

// Enter closes an open list and keeps the cell; on a closed list it goes to the grid.
TEST_F(GXComboBoxWndTest, EnterClosesAnOpenList)
{
    SetCell(2, 2, kListOnly, kFruit, "Apple");
    CGXComboBoxWnd* combo = Open(2, 2, kListOnly);
    user_input::Type(combo->GetSafeHwnd(), "Enter");
    Settle();
    EXPECT_FALSE(combo->GetDroppedState());
    EXPECT_EQ(CurrentCell(), std::make_pair(ROWCOL{2}, ROWCOL{2}));
    EXPECT_TRUE(combo->IsActive());
}

// Typing on an inactive cell: an editable combo takes the character as its text; a list-only
// one steps through the items beginning with it.
TEST_F(GXComboBoxWndTest, TypingStartsEditing)
{
    const char* const kBerries = "Apple\nBanana\nBlueberry\nCherry";
    const struct
    {
        WORD id;
        const char* value;
        const char* typed;
        const char* stored;
    } cases[] = {
        {kEditable, "Apple", "b", "b"},
        {kListOnly, "Apple", "b", "Banana"},
        {kListOnly, "Banana", "b", "Blueberry"},
        {kListOnly, "Blueberry", "b", "Banana"},
        {kListOnly, "Apple", "x", "Apple"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " " + c.typed + " " + std::to_string(c.id));
        SetCell(1, 1, c.id, kBerries, c.value);
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        CGXComboBoxWnd* combo = Combo(c.id);
        EXPECT_TRUE(combo->OnChar(static_cast<UINT>(c.typed[0]), 1, 0));
        Settle();
        EXPECT_TRUE(combo->IsActive());
        Leave(c.id);
        EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), c.stored);
    }
}

// A read-only cell takes no typing.
TEST_F(GXComboBoxWndTest, ReadOnlyCellTakesNoTyping)
{
    SetCell(1, 1, kEditable, kFruit, "Apple", TRUE);
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    EXPECT_FALSE(Combo(kEditable)->OnChar('b', 1, 0));
    Leave(kEditable);
    EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), "Apple");
}

// --- layout

// The text of a cell leaves room for the button where one shows: on the current cell, and
// on every cell with ShowButtonInAllCells; the active cell is covered by the window whole.
TEST_F(GXComboBoxWndTest, CellRectLeavesRoomForTheButton)
{
    const struct
    {
        BOOL hideWhenInactive;
        BOOL showInAll;
        bool current;
        int rightCut;
    } cases[] = {
        {TRUE, FALSE, false, 0},  {TRUE, FALSE, true, 15}, {TRUE, TRUE, false, 15},
        {FALSE, FALSE, false, 15},
    };
    CGXComboBoxWnd* combo = Combo(kEditable);
    SetCell(1, 1, kEditable, kFruit, "Apple");
    SetCell(2, 1, kEditable, kFruit, "Apple");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hideWhenInactive) + std::to_string(c.showInAll) +
                     std::to_string(c.current));
        combo->m_bHideButtonWhenInactive = c.hideWhenInactive;
        combo->m_bShowButtonInAllCells = c.showInAll;
        ASSERT_TRUE(m_grid.SetCurrentCell(c.current ? 2 : 1, 1));
        const CRect base = combo->CGXControl::GetCellRect(2, 1);
        const CRect rect = combo->GetCellRect(2, 1);
        EXPECT_EQ(rect.left, base.left + 2);
        EXPECT_EQ(rect.right, base.right - c.rightCut);
        EXPECT_EQ(combo->GetDropButton()->ShowsButtonOnEveryCell(), c.showInAll);
    }
    combo->m_bHideButtonWhenInactive = TRUE;
    combo->m_bShowButtonInAllCells = FALSE;
    CGXComboBoxWnd* active = Activate(2, 1, kEditable);
    EXPECT_EQ(active->GetCellRect(2, 1), active->CGXControl::GetCellRect(2, 1));
}

// The active combo lies over the cell, grown by the item margin above and below, and takes
// the focus from the grid.
TEST_F(GXComboBoxWndTest, ActiveComboCoversTheCell)
{
    SetCell(2, 2, kEditable, kFruit, "Apple");
    CGXComboBoxWnd* combo = Activate(2, 2, kEditable);
    CRect cell = combo->CGXControl::GetCellRect(2, 2);
    m_grid.ClientToScreen(&cell);
    CRect window;
    combo->GetWindowRect(&window);
    EXPECT_EQ(window.left, cell.left);
    EXPECT_EQ(window.right, cell.right);
    EXPECT_EQ(window.top, cell.top - combo->m_nItemMargin);
    EXPECT_EQ(window.bottom, cell.bottom + combo->m_nItemMargin);
    EXPECT_EQ(::GetFocus(), combo->GetEditPart().GetSafeHwnd());
    CString text;
    combo->GetWindowText(text);
    EXPECT_STREQ(text, "Apple");
    Leave(kEditable);
    EXPECT_FALSE(combo->IsWindowVisible());
    EXPECT_EQ(::GetFocus(), m_grid.GetSafeHwnd());
}

// Tab takes what the combo shows and moves on, also from the open list; Esc gives the grid
// the cell back as it was.
TEST_F(GXComboBoxWndTest, TabTakesTheChoiceAndEscCancels)
{
    const struct
    {
        WORD id;
        bool open;
        const char* keys;
        const char* stored;
        ROWCOL col;
    } cases[] = {
        {kListOnly, true, "Down Tab", "Banana", 2},
        {kEditable, true, "Down Tab", "Banana", 2},
        {kEditable, false, "x Tab", "Applex", 2},
        {kEditable, false, "x Esc", "Apple", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.keys);
        SetCell(1, 1, c.id, kFruit, "Apple");
        CGXComboBoxWnd* combo = c.open ? Open(1, 1, c.id) : Activate(1, 1, c.id);
        user_input::Type(KeyWindow(combo), c.keys);
        Settle();
        EXPECT_FALSE(combo->GetDroppedState());
        EXPECT_EQ(CurrentCell(), std::make_pair(ROWCOL{1}, c.col));
        Leave(c.id);
        EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), c.stored);
    }
}

// --- find and replace

// The displayed text of another cell is searched; a replacement is stored through the grid;
// an owner-drawn combo has no text to search.
TEST_F(GXComboBoxWndTest, FindAndReplaceInACell)
{
    CGXComboBoxWnd* combo = Combo(kEditable);
    SetCell(3, 1, kEditable, kFruit, "Banana");
    GX_FR_STATE find;
    find.strFind = "NAN";
    find.strReplace = "-";
    find.PrepareSearchText();
    EXPECT_TRUE(combo->FindText(find, 3, 1, TRUE, FALSE));
    find.bCase = TRUE;
    find.PrepareSearchText();
    EXPECT_FALSE(combo->FindText(find, 3, 1, TRUE, FALSE));
    find.bCase = FALSE;
    find.strFind = "an";
    find.PrepareSearchText();
    EXPECT_TRUE(combo->ReplaceText(find, 3, 1));
    EXPECT_STREQ(m_grid.GetStoredCellValue(3, 1), "B--a");
    find.strFind = "x";
    find.PrepareSearchText();
    EXPECT_FALSE(combo->ReplaceText(find, 3, 1));
    combo->m_bHasStrings = FALSE;
    find.strFind = "B";
    find.PrepareSearchText();
    EXPECT_FALSE(combo->FindText(find, 3, 1, TRUE, FALSE));
    EXPECT_FALSE(combo->ReplaceText(find, 3, 1));
    combo->m_bHasStrings = TRUE;
}

// --- mouse

// A click on the current cell activates the combo; a list-only one opens its list as well. A
// click the grid marks as on its own (hit state 0x02) or without the click options does
// nothing.
TEST_F(GXComboBoxWndTest, ClickActivatesAndOpensAListOnlyCombo)
{
    const struct
    {
        WORD id;
        UINT hitState;
        WORD activate;
        bool active;
        bool open;
    } cases[] = {
        {kListOnly, 0, 1, true, true},    {kEditable, 0, 1, true, false},
        {kListOnly, 0x02, 1, false, false}, {kListOnly, 0, 8, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.hitState) + " " +
                     std::to_string(c.activate));
        m_grid.GetParam()->m_wActivateCell = c.activate;
        SetCell(1, 1, c.id, kFruit, "Apple");
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        CGXComboBoxWnd* combo = Combo(c.id);
        const CRect cell = combo->CGXControl::GetCellRect(1, 1);
        combo->LButtonUp(0, cell.CenterPoint(), c.hitState);
        Settle();
        EXPECT_EQ(combo->IsActive() != FALSE, c.active);
        EXPECT_EQ(combo->GetDroppedState() != FALSE, c.open);
        combo->ShowDropDown(FALSE);
        Leave(c.id);
    }
    m_grid.GetParam()->m_wActivateCell = kGXActivateClickText;
}

// With activation option 0x04 the combo is active as soon as its cell is current, unless the
// grid refuses the editing.
TEST_F(GXComboBoxWndTest, CellBecomingCurrentActivatesWithOption4)
{
    for (const BOOL allow : {TRUE, FALSE}) {
        SCOPED_TRACE(allow);
        m_grid.GetParam()->m_wActivateCell = kGXActivateInit;
        m_grid.m_bAllowEditing = allow;
        SetCell(1, 1, kEditable, kFruit, "Apple");
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        m_grid.UpdateWindow();
        Settle();
        CGXComboBoxWnd* combo = Combo(kEditable);
        EXPECT_EQ(combo->IsActive(), allow);
        EXPECT_EQ(combo->IsWindowVisible(), allow);
        m_grid.m_bAllowEditing = TRUE;
        Leave(kEditable);
    }
    m_grid.GetParam()->m_wActivateCell = kGXActivateClickText;
}
