#include "grid/controls/GXComboBox.h"

#include "grid/controls/GXCellControls.h"
#include "grid/controls/GXComboBoxButton.h"
#include "grid/controls/GXComboListBox.h"
#include "grid/controls/GXGridCombo.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/ListBox.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/window/InstanceHandle.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/GridTestHost.h"
#include "tests/support/HeldKeys.h"
#include "tests/support/PaintSpy.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One 1024 x 768 screen whose work area is the whole screen.
const CMonitorDesc kScreen{{0, 0, 1024, 768}, {0, 0, 1024, 768}, true};

constexpr WORD kAnyText = 52517;           // 0x02
constexpr WORD kListText = 52527;          // 0x01
constexpr WORD kZeroBased = 52525;         // 0x04
constexpr WORD kOneBased = 52526;          // 0x08
constexpr WORD kZeroBasedShown = 52532;    // 0x14
constexpr WORD kOneBasedShown = 52531;     // 0x18

const char* const kFruit = "Apple\nBanana\n";

// A grid whose answer to OnStartEditing the test decides.
class CComboHost : public CGridTestHost
{
public:
    BOOL OnStartEditing(ROWCOL nRow, ROWCOL nCol) override
    {
        return m_bAllowEditing && CGridTestHost::OnStartEditing(nRow, nCol);
    }
    BOOL m_bAllowEditing = TRUE;
};

// A combo that notes the texts it refuses.
class CNotingCombo : public CGXComboBox
{
public:
    using CGXComboBox::CGXComboBox;
    void OnInvalidText(LPCTSTR pszInvalid) override { m_refused.emplace_back(pszInvalid); }
    std::vector<std::string> m_refused;
};

// The real controls on a shown 400 x 200 grid of 10 x 5 cells, 100 pixels wide, that has the
// focus, on one known screen.
class GXComboBoxTest : public testing::Test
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
        for (WORD id : {kAnyText, kListText, kZeroBased, kOneBased, kZeroBasedShown,
                        kOneBasedShown})
            if (CGXComboBox* combo = Combo(id); combo != nullptr && combo->IsDroppedDown())
                combo->ShowDropDown(FALSE);
        Settle();
        AfxSetMonitorTable({});
    }

    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            AfxPumpPendingMessages();
    }

    CGXComboBox* Combo(WORD nID)
    {
        return dynamic_cast<CGXComboBox*>(m_grid.GetRegisteredControl(nID));
    }

    void SetCell(ROWCOL nRow, ROWCOL nCol, WORD nID, const char* pszChoices,
                 const char* pszValue = "")
    {
        CGXStyle style;
        style.SetControl(nID);
        style.SetChoicesList(pszChoices);
        style.SetValue(pszValue);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(nRow, nCol), &style, CGXStyle::mergeOverride));
    }

    // The open list of a combo, NULL while it is closed.
    static CListBox* OpenList(CGXComboBox* combo)
    {
        return combo->GetListBox() != nullptr ? combo->GetListBox()->GetListBox() : nullptr;
    }

    // What a paint of the cell does: the active control lays its editor out and shows it.
    void PaintCell(ROWCOL nRow, ROWCOL nCol)
    {
        CClientDC dc(&m_grid);
        const CRect rect = m_grid.CalcCellRectNoSpan(nRow, nCol);
        m_grid.GetCellControl(nRow, nCol)->Draw(&dc, rect, nRow, nCol,
                                                m_grid.GetComposedStyle(nRow, nCol), nullptr);
    }

    CRect ScreenRect(const CRect& client)
    {
        CRect rect = client;
        m_grid.ClientToScreen(&rect);
        return rect;
    }

private:
    struct CRegistration
    {
        CRegistration() { GXRegisterCellControls(); }
    };
    CRegistration m_registration;
    grid_test::CGridLibraryScope m_library;

protected:
    CComboHost m_grid;
};

} // namespace

// --- the factory's combos and the choice list

// Six ids make the combo with their option flags; the list takes the control id; entering a
// combo cell redraws it, since its button shows on the current cell only.
TEST_F(GXComboBoxTest, FactoryMakesTheSixCombos)
{
    const struct
    {
        WORD id;
        uint32_t flags;
    } cases[] = {{kAnyText, 0x02},       {kListText, 0x01},       {kZeroBased, 0x04},
                 {kOneBased, 0x08},      {kZeroBasedShown, 0x14}, {kOneBasedShown, 0x18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CGXComboBox* combo = Combo(c.id);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->GetComboFlags(), c.flags);
        EXPECT_EQ(combo->GetListBoxId(), c.id);
        EXPECT_TRUE(combo->m_bRefreshOnSetCurrentCell);
        EXPECT_TRUE(combo->IsKindOfControl(&CGXEditControl::ctrlClassCGXEditControl));
    }
}

TEST_F(GXComboBoxTest, ChoiceListSplitsIntoEntries)
{
    const struct
    {
        const char* list;
        std::vector<std::string> entries;
    } cases[] = {
        {"Apple\nBanana\n", {"Apple", "Banana"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\rb\nc\r\n", {"a", "b", "c"}},
        {"\n", {""}},
        {"", {}},
        {"one", {"one"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        std::vector<std::string> got;
        for (const CString& entry : GXSplitChoiceList(c.list))
            got.emplace_back(static_cast<const char*>(entry));
        EXPECT_EQ(got, c.entries);
    }
}

// --- values and text

// A stored index shows as its entry under 0x10; the number is read whole, so 65536 is no
// entry 0, and a number outside the list shows nothing.
TEST_F(GXComboBoxTest, StoredIndexShowsItsEntry)
{
    const struct
    {
        WORD id;
        const char* value;
        BOOL result;
        const char* shown;
    } cases[] = {
        {kZeroBasedShown, "1", TRUE, "Banana"},  {kZeroBasedShown, "0", TRUE, "Apple"},
        {kZeroBasedShown, "2", TRUE, ""},        {kZeroBasedShown, "65536", TRUE, ""},
        {kZeroBasedShown, "65537", TRUE, ""},    {kZeroBasedShown, "-1", TRUE, ""},
        {kZeroBasedShown, "", FALSE, ""},        {kOneBasedShown, "1", TRUE, "Apple"},
        {kOneBasedShown, "2", TRUE, "Banana"},   {kOneBasedShown, "0", TRUE, ""},
        {kOneBasedShown, "65537", TRUE, ""},     {kOneBasedShown, "-1", TRUE, ""},
        {kZeroBased, "1", TRUE, "1"},            {kAnyText, "Cherry", TRUE, "Cherry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.value);
        SetCell(1, 1, c.id, kFruit, c.value);
        CString shown = "unchanged";
        EXPECT_EQ(Combo(c.id)->GetControlText(shown, 1, 1, nullptr, m_grid.GetComposedStyle(1, 1)),
                  c.result);
        EXPECT_STREQ(shown, c.result ? c.shown : "");
    }
}

// Text pasted or set from outside becomes what the flags store.
TEST_F(GXComboBoxTest, TextFromOutsideBecomesTheStoredValue)
{
    const struct
    {
        WORD id;
        const char* text;
        const char* value;
    } cases[] = {
        {kListText, "ban", "Banana"},   {kListText, "APPLE", "Apple"}, {kListText, "x", ""},
        {kZeroBasedShown, "ban", "1"},  {kOneBasedShown, "apple", "1"},
        {kOneBasedShown, "x", ""},      {kAnyText, "x", "x"},          {kZeroBased, "x", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
        SetCell(1, 1, c.id, kFruit);
        CString text = c.text;
        EXPECT_TRUE(Combo(c.id)->ConvertControlTextToValue(text, 1, 1, nullptr));
        EXPECT_STREQ(text, c.value);
        // The grid's own paste goes the same way.
        ASSERT_TRUE(m_grid.SetCellTextViaControl(1, 1, c.text, 1, nullptr));
        EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), c.value);
    }
}

TEST_F(GXComboBoxTest, OnlyListTextIsValidWhereTheListRules)
{
    const struct
    {
        WORD id;
        const char* choices;
        const char* text;
        BOOL valid;
    } cases[] = {
        {kListText, kFruit, "ban", TRUE},       {kListText, kFruit, "x", FALSE},
        {kListText, kFruit, "", TRUE},          {kListText, "", "a", FALSE},
        {kZeroBasedShown, kFruit, "x", FALSE},  {kOneBasedShown, kFruit, "APP", TRUE},
        {kAnyText, kFruit, "x", TRUE},          {kZeroBased, kFruit, "x", TRUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
        SetCell(1, 1, c.id, c.choices);
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        EXPECT_EQ(Combo(c.id)->ValidateString(c.text), c.valid);
    }
    // Without the list rules every text goes.
    CGXComboBox* combo = Combo(kListText);
    SetCell(1, 1, kListText, kFruit);
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 2));
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    combo->m_bUseChoiceList = FALSE;
    EXPECT_TRUE(combo->ValidateString("x"));
    combo->m_bUseChoiceList = TRUE;
}

// Typing into a list-only cell: "ban" is stored as the entry, "x" is refused.
TEST_F(GXComboBoxTest, TypedTextIsCheckedAgainstTheList)
{
    auto* noting = new CNotingCombo(&m_grid, kListText, kListText, 0x01);
    m_grid.RegisterControl(kListText, noting);
    SetCell(1, 1, kListText, kFruit);
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    // The first character starts editing through the grid; the rest goes to the editor.
    ASSERT_TRUE(m_grid.ProcessKeyMessage(&m_grid, WM_CHAR, 'b', 1, 0));
    ASSERT_TRUE(noting->IsActive());
    PaintCell(1, 1);
    ASSERT_EQ(::GetFocus(), noting->GetSafeHwnd());
    user_input::Type(noting->GetSafeHwnd(), "a n x");
    Settle();
    CString text;
    noting->GetWindowText(text);
    EXPECT_STREQ(text, "ban");
    EXPECT_EQ(noting->m_refused, std::vector<std::string>{"x"});
    user_input::Type(noting->GetSafeHwnd(), "Enter");
    Settle();
    EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), "Banana");
}

// --- layout

// The text keeps 15 pixels clear of the button, unless only the current cell reserves it;
// sizes grow by as much; combo text never floats.
TEST_F(GXComboBoxTest, TextKeepsClearOfTheButton)
{
    CGXComboBox* combo = Combo(kAnyText);
    SetCell(1, 1, kAnyText, kFruit);
    SetCell(2, 1, kAnyText, kFruit);
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    const CGXStyle& style = m_grid.GetComposedStyle(2, 1);
    const CRect item(0, 0, 100, 20);
    const CRect plain = combo->CGXStatic::GetCellRect(2, 1, &item, &style);
    EXPECT_EQ(combo->GetCellRect(2, 1, &item, &style).right, plain.right - 15);
    combo->m_bReserveButtonOnlyWhenCurrent = TRUE;
    EXPECT_EQ(combo->GetCellRect(2, 1, &item, &style).right, plain.right);
    EXPECT_EQ(combo->GetCellRect(1, 1, &item, &style).right, plain.right - 15);
    combo->m_bShowButtonInAllCells = TRUE;
    EXPECT_EQ(combo->GetCellRect(2, 1, &item, &style).right, plain.right - 15);
    combo->m_bShowButtonInAllCells = FALSE;
    combo->m_bReserveButtonOnlyWhenCurrent = FALSE;
    EXPECT_EQ(combo->AddBorders(CSize(50, 14), style),
              combo->CGXStatic::AddBorders(CSize(65, 14), style));
    EXPECT_FALSE(combo->CanFloatCell(2, 1, style, TRUE));
}

// The size fits the widest entry and the button; the height one line.
TEST_F(GXComboBoxTest, SizeFitsTheWidestEntry)
{
    CGXComboBox* combo = Combo(kAnyText);
    SetCell(1, 1, kAnyText, "a\nA much longer entry\nb");
    const CGXStyle& style = m_grid.GetComposedStyle(1, 1);
    CClientDC dc(&m_grid);
    CFont* old = m_grid.LoadFont(&dc, style, nullptr);
    const int widest = dc.GetTextExtent("A much longer entry").cx;
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    if (old != nullptr)
        dc.SelectObject(old);
    const CSize across = combo->CalcSize(&dc, 1, 1, style, nullptr, FALSE);
    EXPECT_GE(across.cx, combo->AddBorders(CSize(widest, 0), style).cx);
    const CSize down = combo->CalcSize(&dc, 1, 1, style, nullptr, TRUE);
    EXPECT_GE(down.cy, combo->AddBorders(CSize(0, tm.tmHeight + tm.tmExternalLeading + 1), style).cy);
}

// The button: 15 pixels wide at the right, as high as the text and two margins, placed by
// the vertical alignment; without a known style as high as the cell.
TEST_F(GXComboBoxTest, ButtonFollowsTheFont)
{
    CGXComboBox* combo = Combo(kAnyText);
    SetCell(1, 1, kAnyText, kFruit);
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    const int h = combo->GetTextHeight();
    ASSERT_GT(h, 0);
    const CRect cell(0, 0, 100, 40);
    combo->OnInitChildren(1, 1, cell);
    EXPECT_EQ(combo->GetDropDownButton()->GetRect(), CRect(84, 0, 99, h + 3));
    CGXStyle centred;
    centred.SetVerticalAlignment(DT_VCENTER);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &centred, CGXStyle::mergeOverride));
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    combo->OnInitChildren(1, 1, cell);
    const int top = (40 - (h + 2)) / 2 - 1;
    EXPECT_EQ(combo->GetDropDownButton()->GetRect(), CRect(84, top, 99, top + h + 3));
    CGXStyle bottom;
    bottom.SetVerticalAlignment(DT_BOTTOM);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &bottom, CGXStyle::mergeOverride));
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    combo->OnInitChildren(1, 1, cell);
    EXPECT_EQ(combo->GetDropDownButton()->GetRect(), CRect(84, 40 - 2 - (h + 2), 99, 39));
    // Another cell has no style at hand: the button takes the cell's height.
    combo->OnInitChildren(3, 1, cell);
    EXPECT_EQ(combo->GetDropDownButton()->GetRect(), CRect(84, 0, 99, 41));
    // The button reads the every-cell switch.
    EXPECT_FALSE(combo->GetDropDownButton()->ShowsButtonOnEveryCell());
    combo->m_bShowButtonInAllCells = TRUE;
    EXPECT_TRUE(combo->GetDropDownButton()->ShowsButtonOnEveryCell());
    combo->m_bShowButtonInAllCells = FALSE;
}
// --- the drop-down

namespace {

// The cells of column 1 as combos with a font whose text is 16 pixels high.
class GXComboBoxDropDownTest : public GXComboBoxTest
{
protected:
    void SetCell(ROWCOL nRow, ROWCOL nCol, WORD nID, const char* pszChoices,
                 const char* pszValue = "")
    {
        GXComboBoxTest::SetCell(nRow, nCol, nID, pszChoices, pszValue);
        CGXStyle style;
        style.SetFont(CGXFont().SetFaceName("Arial").SetSize(10.5));
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(nRow, nCol), &style, CGXStyle::mergeOverride));
    }

    // Makes the cell current and drops its list down with Alt+Down.
    CListBox* Open(ROWCOL nRow, ROWCOL nCol, WORD nID)
    {
        m_grid.SetFocus();
        EXPECT_TRUE(m_grid.SetCurrentCell(nRow, nCol));
        EXPECT_TRUE(Combo(nID)->OnSysKeyDown(VK_DOWN, 1, 0));
        Settle();
        return OpenList(Combo(nID));
    }

    CRect DropDownRect(WORD nID)
    {
        CRect rect;
        Combo(nID)->GetListBox()->GetWindowRect(&rect);
        return rect;
    }

    // The cell's rectangle on the screen, borders removed and button included.
    CRect CellOnScreen(WORD nID, ROWCOL nRow, ROWCOL nCol)
    {
        return ScreenRect(Combo(nID)->CGXControl::GetCellRect(nRow, nCol));
    }
};

} // namespace

// A short list is as high as its items and half an item more, under the cell and as wide as
// it; a long one stops at the grid's drop-down height.
TEST_F(GXComboBoxDropDownTest, ListIsAsHighAsItsItems)
{
    SetCell(1, 1, kAnyText, "a\nb\nc");
    CListBox* list = Open(1, 1, kAnyText);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(Combo(kAnyText)->GetTextHeight(), 16);
    EXPECT_EQ(::GetFocus(), list->GetSafeHwnd());
    EXPECT_EQ(list->GetCount(), 3);
    const CRect cell = CellOnScreen(kAnyText, 1, 1);
    const CRect dropped = DropDownRect(kAnyText);
    EXPECT_EQ(dropped.Height(), 48 + list->GetItemHeight(0) / 2);
    EXPECT_EQ(dropped.top, cell.bottom);
    EXPECT_EQ(dropped.left, cell.left);
    EXPECT_EQ(dropped.right, cell.right);
    Combo(kAnyText)->ShowDropDown(FALSE);
    Settle();
    EXPECT_FALSE(Combo(kAnyText)->IsDroppedDown());

    std::string many;
    for (int i = 0; i < 20; ++i)
        many += "entry " + std::to_string(i) + "\n";
    SetCell(2, 1, kAnyText, many.c_str());
    list = Open(2, 1, kAnyText);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 20);
    EXPECT_EQ(DropDownRect(kAnyText).Height(), m_grid.GetParam()->m_nDropDownHeight);
}

// Where the screen ends under the cell the list opens above it, ending at the cell's top.
TEST_F(GXComboBoxDropDownTest, CellAtTheBottomOpensTheListAbove)
{
    SetCell(3, 1, kAnyText, "a\nb\nc");
    const CRect client = m_grid.CalcCellRectNoSpan(3, 1);
    m_grid.MoveWindow(0, 768 - client.bottom - 2, 400, 200, FALSE);
    CListBox* list = Open(3, 1, kAnyText);
    ASSERT_NE(list, nullptr);
    const CRect cell = CellOnScreen(kAnyText, 3, 1);
    ASSERT_GT(cell.bottom + 40, 768);
    const CRect dropped = DropDownRect(kAnyText);
    EXPECT_EQ(dropped.bottom, cell.top);
    EXPECT_EQ(dropped.Height(), 48 + list->GetItemHeight(0) / 2);
}

// The pop-up is a tool window of the library's pop-up class, which saves what it covers.
TEST_F(GXComboBoxDropDownTest, PopUpIsAToolWindowThatSavesBits)
{
    SetCell(1, 1, kAnyText, kFruit);
    ASSERT_NE(Open(1, 1, kAnyText), nullptr);
    CGXGridCombo* dropDown = Combo(kAnyText)->GetListBox();
    EXPECT_NE(dropDown->GetStyle() & WS_POPUP, 0u);
    EXPECT_NE(dropDown->GetExStyle() & WS_EX_TOOLWINDOW, 0u);
    char name[64] = {};
    ASSERT_GT(::GetClassName(dropDown->GetSafeHwnd(), name, sizeof name), 0);
    EXPECT_STREQ(name, GXGetAppData()->m_strPopupClass);
    WNDCLASS info{};
    ASSERT_TRUE(::GetClassInfo(AfxGetInstanceHandle(), name, &info));
    EXPECT_NE(info.style & CS_SAVEBITS, 0u);
    EXPECT_EQ(dropDown->GetOwnerWnd(), Combo(kAnyText)->GetWndPtr());
}

// What the list shows and preselects: every entry, empty ones too, and the cell's value.
TEST_F(GXComboBoxDropDownTest, ListShowsTheEntriesAndTheValue)
{
    const struct
    {
        WORD id;
        const char* choices;
        const char* value;
        int count;
        int selected;
    } cases[] = {
        {kAnyText, "a\r\n\r\nb", "b", 3, 2},
        {kAnyText, kFruit, "ban", 2, 1},
        {kListText, kFruit, "Banana", 2, 1},
        {kZeroBased, kFruit, "1", 2, 1},
        {kOneBased, kFruit, "1", 2, 0},
        {kZeroBasedShown, kFruit, "1", 2, 1},
        {kOneBasedShown, kFruit, "2", 2, 1},
        {kZeroBased, kFruit, "65536", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.value);
        SetCell(1, 1, c.id, c.choices, c.value);
        CListBox* list = Open(1, 1, c.id);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetCount(), c.count);
        EXPECT_EQ(list->GetCurSel(), c.selected);
        Combo(c.id)->ShowDropDown(FALSE);
        ASSERT_TRUE(m_grid.SetCurrentCell(5, 5));
    }
}

// Down and Enter in the open list take Banana: each mode shows and stores its own form.
TEST_F(GXComboBoxDropDownTest, EnterTakesTheChoice)
{
    const struct
    {
        WORD id;
        const char* shown;
        const char* stored;
    } cases[] = {
        {kAnyText, "Banana", "Banana"},      {kListText, "Banana", "Banana"},
        {kZeroBased, "1", "1"},              {kOneBased, "2", "2"},
        {kZeroBasedShown, "Banana", "1"},    {kOneBasedShown, "Banana", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        SetCell(1, 1, c.id, kFruit);
        CListBox* list = Open(1, 1, c.id);
        ASSERT_NE(list, nullptr);
        user_input::Type(list->GetSafeHwnd(), "Down Enter");
        Settle();
        CGXComboBox* combo = Combo(c.id);
        EXPECT_FALSE(combo->IsDroppedDown());
        EXPECT_TRUE(combo->IsActive());
        EXPECT_TRUE(combo->GetModify());
        CString text;
        combo->GetWindowText(text);
        EXPECT_STREQ(text, c.shown);
        ASSERT_TRUE(m_grid.SetCurrentCell(5, 5));
        EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), c.stored);
    }
}

// Tab in the open list takes the entry, closes the list and moves the current cell right.
TEST_F(GXComboBoxDropDownTest, TabTakesTheEntryAndMovesOn)
{
    SetCell(1, 1, kAnyText, kFruit, "Apple");
    CListBox* list = Open(1, 1, kAnyText);
    ASSERT_NE(list, nullptr);
    user_input::Type(list->GetSafeHwnd(), "Down Tab");
    Settle();
    EXPECT_FALSE(Combo(kAnyText)->IsDroppedDown());
    EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), "Banana");
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_TRUE(m_grid.GetCurrentCell(row, col));
    EXPECT_EQ(row, 1u);
    EXPECT_EQ(col, 2u);
}

// Esc closes the list and leaves the cell as it was, whatever was selected meanwhile.
TEST_F(GXComboBoxDropDownTest, EscChangesNothing)
{
    SetCell(1, 1, kAnyText, kFruit, "Apple");
    CListBox* list = Open(1, 1, kAnyText);
    ASSERT_NE(list, nullptr);
    user_input::Type(list->GetSafeHwnd(), "Down Esc");
    Settle();
    EXPECT_FALSE(Combo(kAnyText)->IsDroppedDown());
    ASSERT_TRUE(m_grid.SetCurrentCell(5, 5));
    EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), "Apple");
}

// A released click on an item takes it.
TEST_F(GXComboBoxDropDownTest, ClickOnAnItemTakesIt)
{
    SetCell(1, 1, kListText, kFruit, "Apple");
    CListBox* list = Open(1, 1, kListText);
    ASSERT_NE(list, nullptr);
    CRect item;
    ASSERT_NE(list->GetItemRect(1, &item), LB_ERR);
    list->ClientToScreen(&item);
    const HWND hList = list->GetSafeHwnd();
    user_input::LeftPress(hList, item.CenterPoint());
    user_input::LeftRelease(hList, item.CenterPoint());
    Settle();
    EXPECT_FALSE(Combo(kListText)->IsDroppedDown());
    ASSERT_TRUE(m_grid.SetCurrentCell(5, 5));
    EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), "Banana");
}

// Alt+Down on a cell whose editing the grid refuses opens nothing and answers FALSE.
TEST_F(GXComboBoxDropDownTest, RefusedEditingOpensNoList)
{
    SetCell(1, 1, kAnyText, kFruit);
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    m_grid.m_bAllowEditing = FALSE;
    EXPECT_FALSE(Combo(kAnyText)->OnSysKeyDown(VK_DOWN, 1, 0));
    Combo(kAnyText)->OnClickedButton(Combo(kAnyText)->GetDropDownButton());
    Settle();
    EXPECT_FALSE(Combo(kAnyText)->IsDroppedDown());
    EXPECT_FALSE(Combo(kAnyText)->IsActive());
    EXPECT_FALSE(m_grid.m_bDropDownPending);
}

// The button toggles the list; leaving the cell, scrolling and resetting close it.
TEST_F(GXComboBoxDropDownTest, ListClosesWithTheCell)
{
    const char* const closers[] = {"button", "scroll", "reset", "leave", "editor focus"};
    CGXComboBox* combo = Combo(kAnyText);
    for (const char* closer : closers) {
        SCOPED_TRACE(closer);
        SetCell(1, 1, kAnyText, kFruit, "Apple");
        m_grid.SetFocus();
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        combo->OnClickedButton(combo->GetDropDownButton());
        Settle();
        ASSERT_TRUE(combo->IsDroppedDown());
        EXPECT_TRUE(combo->IsActive());
        const std::string what = closer;
        if (what == "button") {
            combo->OnClickedButton(combo->GetDropDownButton());
        } else if (what == "scroll") {
            const MSG msg{m_grid.GetSafeHwnd(), WM_VSCROLL, SB_LINEDOWN, 0, 0, {0, 0}};
            combo->OnGridScroll(msg);
        } else if (what == "reset") {
            combo->Reset();
        } else if (what == "editor focus") {
            combo->SetFocus();
            EXPECT_FALSE(combo->IsDroppedDown());
            EXPECT_TRUE(combo->IsActive());
        } else {
            ASSERT_TRUE(m_grid.SetCurrentCell(2, 2));
        }
        Settle();
        EXPECT_FALSE(combo->IsDroppedDown());
        EXPECT_FALSE(m_grid.m_bDropDownPending);
        ASSERT_TRUE(m_grid.SetCurrentCell(5, 5));
        EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), "Apple");
    }
}

// Drawn as static text, the combo takes an opening parenthesis as the entry it starts.
TEST_F(GXComboBoxDropDownTest, ParenthesisPicksTheEntryOfAStaticCombo)
{
    CGXComboBox* combo = Combo(kAnyText);
    combo->m_bDisplayAsStatic = TRUE;
    SetCell(1, 1, kAnyText, "(none)\nA", "A");
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    EXPECT_TRUE(combo->OnChar('(', 1, 0));
    CString text;
    EXPECT_TRUE(combo->GetCurrentText(text));
    EXPECT_STREQ(text, "(none)");
    ASSERT_TRUE(m_grid.SetCurrentCell(5, 5));
    EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), "(none)");
    combo->m_bDisplayAsStatic = FALSE;
}

// The button shows on the current cell only, so entering a combo cell redraws it where an
// edit cell gets only its frame.
TEST_F(GXComboBoxDropDownTest, EnteringTheCellRedrawsIt)
{
    SetCell(2, 1, kAnyText, kFruit);
    CGXStyle edit;
    edit.SetControl(kGXControlEdit);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(2, 2), &edit, CGXStyle::mergeOverride));
    const struct
    {
        ROWCOL col;
        bool redrawn;
    } cases[] = {{1, true}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.col);
        ASSERT_TRUE(m_grid.SetCurrentCell(4, 3));    // no scrolling on the way back
        m_grid.ValidateRect(nullptr);
        Settle();
        CPaintSpyHook spy(m_grid.GetSafeHwnd());
        ASSERT_TRUE(m_grid.SetCurrentCell(2, c.col));
        m_grid.UpdateWindow();
        const CRect cell = m_grid.CalcCellRectNoSpan(2, c.col);
        // The whole cell, not only the button's corner of it.
        bool painted = false;
        for (const CPaintRegion& region : spy.Paints()) {
            CRect whole;
            const CRect bounds = BoundsOf(region);
            painted = painted || (whole.UnionRect(&bounds, &cell) && whole == bounds);
        }
        EXPECT_EQ(painted, c.redrawn);
    }
}

// A key that moves the selection hands the entry over at once and leaves the list open; a
// read-only cell keeps its text.
TEST_F(GXComboBoxDropDownTest, KeysInTheListShowTheEntryAtOnce)
{
    for (const BOOL readOnly : {FALSE, TRUE}) {
        SCOPED_TRACE(readOnly);
        SetCell(1, 1, kAnyText, kFruit, "Apple");
        CGXStyle style;
        style.SetReadOnly(readOnly);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &style, CGXStyle::mergeOverride));
        CListBox* list = Open(1, 1, kAnyText);
        ASSERT_NE(list, nullptr);
        user_input::Type(list->GetSafeHwnd(), "Down");
        Settle();
        CGXComboBox* combo = Combo(kAnyText);
        EXPECT_TRUE(combo->IsDroppedDown());
        EXPECT_EQ(list->GetCurSel(), 1);
        CString text;
        combo->GetWindowText(text);
        EXPECT_STREQ(text, readOnly ? "Apple" : "Banana");
        EXPECT_EQ(combo->GetModify(), !readOnly);
        combo->ShowDropDown(FALSE);
        ASSERT_TRUE(m_grid.SetCurrentCell(5, 5));
    }
}

// The focus going to another window closes the list and stays there; going to the grid, it
// leaves the list open.
TEST_F(GXComboBoxDropDownTest, FocusElsewhereClosesTheList)
{
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, 500, 500, 50, 50,
                               nullptr, nullptr));
    SetCell(1, 1, kAnyText, kFruit, "Apple");
    CGXComboBox* combo = Combo(kAnyText);
    ASSERT_NE(Open(1, 1, kAnyText), nullptr);
    {
        const BOOL guard = m_grid.m_bLockKillFocus;
        m_grid.m_bLockKillFocus = TRUE;
        m_grid.SetFocus();
        m_grid.m_bLockKillFocus = guard;
    }
    Settle();
    EXPECT_TRUE(combo->IsDroppedDown());

    combo->GetListBox()->GetListBox()->SetFocus();
    other.SetFocus();
    Settle();
    EXPECT_FALSE(combo->IsDroppedDown());
    EXPECT_FALSE(combo->IsActive());
    EXPECT_EQ(::GetFocus(), other.GetSafeHwnd());
    other.DestroyWindow();
}

// A click that activates the grid while the list is open only closes it; editing goes on.
TEST_F(GXComboBoxDropDownTest, ActivatingClickClosesTheListAndKeepsEditing)
{
    SetCell(1, 1, kAnyText, kFruit, "Apple");
    CGXComboBox* combo = Combo(kAnyText);
    ASSERT_NE(Open(1, 1, kAnyText), nullptr);
    EXPECT_EQ(combo->OnMouseActivate(&m_grid, HTCLIENT, WM_LBUTTONDOWN), MA_ACTIVATEANDEAT);
    EXPECT_FALSE(combo->IsDroppedDown());
    EXPECT_TRUE(combo->IsActive());
    EXPECT_FALSE(combo->OnMouseActivate(&m_grid, HTCLIENT, WM_LBUTTONDOWN));
}

// The list shows in the cell's colours, or black on white for black-and-white output.
TEST_F(GXComboBoxDropDownTest, ListTakesTheCellsColours)
{
    SetCell(1, 1, kAnyText, kFruit);
    CGXStyle colours;
    colours.SetTextColor(RGB(200, 0, 0)).SetInterior(RGB(255, 255, 0));
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &colours, CGXStyle::mergeOverride));
    for (const BOOL blackWhite : {FALSE, TRUE}) {
        SCOPED_TRACE(blackWhite);
        m_grid.GetParam()->GetProperties()->SetBlackWhite(blackWhite);
        CListBox* list = Open(1, 1, kAnyText);
        ASSERT_NE(list, nullptr);
        CClientDC dc(list);
        const LRESULT brush = Combo(kAnyText)->GetListBox()->SendMessage(
            WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
            reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
        EXPECT_NE(brush, 0);
        EXPECT_EQ(::GetTextColor(dc.GetSafeHdc()), blackWhite ? RGB(0, 0, 0) : RGB(200, 0, 0));
        EXPECT_EQ(::GetBkColor(dc.GetSafeHdc()), blackWhite ? RGB(255, 255, 255)
                                                            : RGB(255, 255, 0));
        Combo(kAnyText)->ShowDropDown(FALSE);
        ASSERT_TRUE(m_grid.SetCurrentCell(5, 5));
    }
    m_grid.GetParam()->GetProperties()->SetBlackWhite(FALSE);
}

// A combo deleted with its list open takes the pop-up with it.
TEST_F(GXComboBoxDropDownTest, DeletedComboTakesItsListAlong)
{
    SetCell(1, 1, kAnyText, kFruit);
    ASSERT_NE(Open(1, 1, kAnyText), nullptr);
    const HWND dropDown = Combo(kAnyText)->GetListBox()->GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(dropDown));
    m_grid.RegisterControl(kAnyText, new CGXComboBox(&m_grid, kAnyText, kAnyText, 0x02));
    Settle();
    EXPECT_FALSE(::IsWindow(dropDown));
}

// Text replaced in the active editor marks the cell modified and tells the grid; a read-only
// cell keeps its text.
TEST_F(GXComboBoxDropDownTest, ReplacedSelectionModifiesTheCell)
{
    for (const BOOL readOnly : {FALSE, TRUE}) {
        SCOPED_TRACE(readOnly);
        SetCell(1, 1, kAnyText, kFruit, "Apple");
        CGXStyle style;
        style.SetReadOnly(readOnly);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &style, CGXStyle::mergeOverride));
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        CGXComboBox* combo = Combo(kAnyText);
        combo->SetActive(TRUE);
        combo->SetSel(0, -1);
        combo->ReplaceSel("Cherry");
        CString text;
        combo->GetWindowText(text);
        EXPECT_STREQ(text, readOnly ? "Apple" : "Cherry");
        EXPECT_EQ(combo->GetModify(), !readOnly);
        ASSERT_TRUE(m_grid.SetCurrentCell(5, 5));
        EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), readOnly ? "Apple" : "Cherry");
    }
}

// Alt+Down typed into the editor drops the list down; typed in the open list it closes it
// and editing goes on.
TEST_F(GXComboBoxDropDownTest, AltDownOpensAndClosesTheList)
{
    SetCell(1, 1, kAnyText, kFruit, "Apple");
    CGXComboBox* combo = Combo(kAnyText);
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    combo->SetActive(TRUE);
    PaintCell(1, 1);
    ASSERT_EQ(::GetFocus(), combo->GetSafeHwnd());
    user_input::Type(combo->GetSafeHwnd(), "Alt+Down");
    Settle();
    ASSERT_TRUE(combo->IsDroppedDown());
    CListBox* list = OpenList(combo);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(::GetFocus(), list->GetSafeHwnd());
    EXPECT_EQ(list->GetCurSel(), 0);
    user_input::Type(list->GetSafeHwnd(), "Alt+Down");
    Settle();
    EXPECT_FALSE(combo->IsDroppedDown());
    ASSERT_TRUE(m_grid.SetCurrentCell(5, 5));
    EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), "Apple");
}
