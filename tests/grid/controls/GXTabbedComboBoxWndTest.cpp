#include "grid/controls/GXTabbedComboBoxWnd.h"

#include "grid/controls/GXCellControls.h"
#include "grid/controls/GXComboBoxWndButton.h"
#include "grid/controls/GXTabbedComboBox.h"
#include "grid/controls/GXTabbedLBoxHeader.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXGridWnd.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/win32/SystemMetrics.h"
#include "resources/Bitmaps.h"
#include "tests/grid/controls/ComboWndGridFixture.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/PaintSpy.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr WORD kEditable = 52539;
constexpr WORD kListOnly = 52540;

const char* const kFruit = "1\tApple\n2\tBanana";

// The shared grid of combo cells, with this cell's own helpers.
class GXTabbedComboBoxWndTest
    : public ComboWndGridTest<CGXTabbedComboBoxWnd, CGXGridWnd, kEditable, kListOnly>
{
protected:
    // A cell of rows "value TAB display" unless the columns say otherwise.
    void SetCell(ROWCOL nRow, ROWCOL nCol, WORD nID, const char* pszChoices, const char* pszValue,
                 const char* pszDisplay = "1", const char* pszWidths = nullptr,
                 const char* pszTitle = nullptr)
    {
        CGXStyle style;
        style.SetControl(nID);
        style.SetChoicesList(pszChoices);
        style.SetValue(pszValue);
        style.SetUserAttribute(CGXTabbedComboBox::kValueColumnAttribute, "0");
        style.SetUserAttribute(CGXTabbedComboBox::kDisplayColumnAttribute, pszDisplay);
        if (pszWidths != nullptr)
            style.SetUserAttribute(CGXTabbedComboBox::kColumnWidthsAttribute, pszWidths);
        if (pszTitle != nullptr)
            style.SetUserAttribute(CGXTabbedComboBox::kHasTitleLineAttribute, pszTitle);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(nRow, nCol), &style, CGXStyle::mergeOverride));
    }

    void Leave()
    {
        EXPECT_TRUE(m_grid.SetCurrentCell(9, 5));
        Settle();
    }

    static CRect ListRect(CGXTabbedComboBoxWnd* combo)
    {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        EXPECT_TRUE(::GetComboBoxInfo(combo->GetSafeHwnd(), &info));
        RECT r{};
        ::GetWindowRect(info.hwndList, &r);
        return CRect(r);
    }

};

} // namespace

// Both ids make an owner-drawn combo with strings at once; only the list-only one opens its
// list on a click.
TEST_F(GXTabbedComboBoxWndTest, FactoryMakesBothKinds)
{
    const struct
    {
        WORD id;
        DWORD kind;
        bool editPart;
        BOOL dropOnClick;
    } cases[] = {{kEditable, CBS_DROPDOWN, true, FALSE}, {kListOnly, CBS_DROPDOWNLIST, false, TRUE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CGXTabbedComboBoxWnd* combo = Combo(c.id);
        ASSERT_NE(combo, nullptr);
        ASSERT_NE(combo->GetSafeHwnd(), nullptr);
        const DWORD style = static_cast<DWORD>(combo->GetStyle());
        EXPECT_EQ(style & 3u, c.kind);
        EXPECT_EQ(style & 0x620u, 0x620u);
        EXPECT_EQ(combo->GetDlgCtrlID(), c.id);
        EXPECT_EQ(combo->GetTabbedEdit().GetSafeHwnd() != nullptr, c.editPart);
        EXPECT_EQ(combo->m_bDropOnButtonClick, c.dropOnClick);
        EXPECT_TRUE(combo->m_bHasStrings);
        EXPECT_TRUE(combo->IsKindOfControl(&CGXComboBoxWnd::ctrlClassCGXComboBoxWnd));
    }
}

// The value column is stored, the display column shown; with the display column 1 the item
// carries the display text in front, so the value is read one column further on.
TEST_F(GXTabbedComboBoxWndTest, ValueShowsItsRowsDisplayText)
{
    const struct
    {
        WORD id;
        const char* display;
        const char* value;
        int selected;
        const char* shown;
        const char* got;
    } cases[] = {
        {kEditable, "1", "2", 1, "Banana", "2"},
        {kListOnly, "1", "2", 1, "Banana", "2"},
        {kEditable, "1", "1", 0, "Apple", "1"},
        {kEditable, "1", "9", -1, "", ""},
        {kListOnly, "1", "", -1, "", ""},
        // Value and display both column 0: the row's first column is both.
        {kEditable, "0", "2", 1, "2", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.display + " " + c.value);
        SetCell(1, 1, c.id, kFruit, c.value, c.display);
        CGXTabbedComboBoxWnd* combo = Combo(c.id);
        combo->Init(1, 1);
        EXPECT_EQ(combo->GetCurSel(), c.selected);
        CString text;
        EXPECT_TRUE(combo->GetCurrentText(text));
        EXPECT_STREQ(text, c.shown);
        CString value;
        EXPECT_TRUE(combo->GetValue(value));
        EXPECT_STREQ(value, c.got);
        EXPECT_FALSE(combo->GetModify());
    }
}

// Inactive cells show the display text of the stored value; pasted display texts become
// their row's value, and a text no row shows is refused.
TEST_F(GXTabbedComboBoxWndTest, ConvertsBetweenValueAndDisplayText)
{
    SetCell(1, 1, kEditable, kFruit, "2");
    CGXTabbedComboBoxWnd* combo = Combo(kEditable);
    const CGXStyle& style = m_grid.GetComposedStyle(1, 1);
    const struct
    {
        const char* value;
        BOOL ok;
        const char* shown;
    } shownCases[] = {{"2", TRUE, "Banana"}, {"1", TRUE, "Apple"}, {"9", FALSE, ""},
                      {"Banana", FALSE, ""}};
    for (const auto& c : shownCases) {
        SCOPED_TRACE(c.value);
        CString text;
        EXPECT_EQ(combo->GetControlText(text, 1, 1, c.value, style), c.ok);
        EXPECT_STREQ(text, c.shown);
    }
    const struct
    {
        const char* text;
        BOOL ok;
        const char* value;
    } convertCases[] = {{"Banana", TRUE, "2"}, {"", TRUE, ""}, {"Cherry", FALSE, "Cherry"},
                        {"banana", FALSE, "banana"}};
    for (const auto& c : convertCases) {
        SCOPED_TRACE(c.text);
        CString text = c.text;
        EXPECT_EQ(combo->ConvertControlTextToValue(text, 1, 1, &style), c.ok);
        EXPECT_STREQ(text, c.value);
    }
}

// Typing completes from the display texts; a character that continues no display text is
// refused and the text stays as it was. The completed row is stored by its value.
TEST_F(GXTabbedComboBoxWndTest, TypingCompletesAndRefusesDeadEnds)
{
    const struct
    {
        const char* keys;
        const char* text;
        int selStart;
        int selEnd;
        const char* stored;
    } cases[] = {
        {"b a n", "Banana", 3, 6, "2"},
        {"a", "Apple", 1, 5, "1"},
        {"x", "", 0, 0, ""},
        {"b x", "Banana", 1, 6, "2"},
        {"b a x", "Banana", 2, 6, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        SetCell(1, 1, kEditable, kFruit, "");
        CGXTabbedComboBoxWnd* combo = Activate(1, 1, kEditable);
        CGXTabbedCBEditWnd& edit = combo->GetTabbedEdit();
        ASSERT_EQ(::GetFocus(), edit.GetSafeHwnd());
        user_input::Type(edit.GetSafeHwnd(), c.keys);
        CString text;
        edit.GetWindowText(text);
        EXPECT_STREQ(text, c.text);
        int start = -1;
        int end = -1;
        edit.GetSel(start, end);
        EXPECT_EQ(start, c.selStart);
        EXPECT_EQ(end, c.selEnd);
        Leave();
        EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), c.stored);
    }
}

// A shown text no row begins with makes the active, changed cell invalid.
TEST_F(GXTabbedComboBoxWndTest, TextOfNoRowIsInvalid)
{
    SetCell(1, 1, kEditable, kFruit, "1");
    CGXTabbedComboBoxWnd* combo = Activate(1, 1, kEditable);
    const struct
    {
        const char* text;
        BOOL valid;
    } cases[] = {{"Cherry", FALSE}, {"Ban", TRUE}, {"", TRUE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        combo->SetWindowText(c.text);
        combo->SetModify(TRUE);
        EXPECT_EQ(combo->Validate(), c.valid);
        EXPECT_EQ(combo->ValidateString(c.text), c.valid);
    }
    combo->SetModify(FALSE);
}

// Esc gives the cell its stored text back, unchanged, and the focus to the grid.
TEST_F(GXTabbedComboBoxWndTest, EscCancelsTheTyping)
{
    SetCell(1, 1, kEditable, kFruit, "1");
    CGXTabbedComboBoxWnd* combo = Activate(1, 1, kEditable);
    HWND edit = combo->GetTabbedEdit().GetSafeHwnd();
    combo->GetTabbedEdit().SetSel(0, -1);
    user_input::Type(edit, "b a n");
    CString text;
    combo->GetWindowText(text);
    ASSERT_STREQ(text, "Banana");
    ASSERT_TRUE(combo->GetModify());
    user_input::Type(edit, "Esc");
    combo->GetWindowText(text);
    EXPECT_STREQ(text, "Apple");
    EXPECT_FALSE(combo->GetModify());
    EXPECT_EQ(::GetFocus(), m_grid.GetSafeHwnd());
    Leave();
    EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), "1");
}

// The dropped list of a narrow cell is as wide as all columns and a scroll bar; a title line
// goes to the header at the list's top and the rows move down under it.
TEST_F(GXTabbedComboBoxWndTest, DroppedListIsAsWideAsItsColumns)
{
    const char* const kRows = "1\tApple\tRed\n2\tBanana\tYellow";
    const int bar = ::GetSystemMetrics(SM_CXVSCROLL);
    ASSERT_TRUE(m_grid.SetColWidth(1, 1, 50));
    // Columns narrower than the cell leave the list as wide as the combo.
    const struct
    {
        const char* widths;
        int totalWidth;
        bool widened;
    } cases[] = {{"40,0,80", 120 + bar, true}, {"10,5,5", 20 + bar, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widths);
        SetCell(1, 1, kListOnly, kRows, "1", "0", c.widths);
        CGXTabbedComboBoxWnd* combo = Activate(1, 1, kListOnly);
        EXPECT_EQ(combo->GetTotalWidth(), c.totalWidth);
        CRect window;
        combo->GetWindowRect(&window);
        combo->ShowDropDown(TRUE);
        Settle();
        ASSERT_TRUE(combo->GetDroppedState());
        EXPECT_EQ(ListRect(combo).Width(), c.widened ? c.totalWidth : window.Width());
        EXPECT_EQ(ListRect(combo).left, window.left);
        combo->ShowDropDown(FALSE);
        Leave();
    }
}

// The list part shows at most 8 rows, each one text line high plus 2.
TEST_F(GXTabbedComboBoxWndTest, ListPartShowsAtMostEightRows)
{
    const struct
    {
        int count;
        int shown;
    } cases[] = {{2, 2}, {8, 8}, {20, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        CString rows;
        for (int i = 1; i <= c.count; ++i) {
            CString row;
            row.Format("%d\tItem %d\n", i, i);
            rows += row;
        }
        SetCell(1, 1, kListOnly, rows, "1");
        CGXTabbedComboBoxWnd* combo = Activate(1, 1, kListOnly);
        CClientDC dc(&m_grid);
        CFont* old = m_grid.LoadFont(&dc, m_grid.GetComposedStyle(1, 1));
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        if (old != nullptr)
            dc.SelectObject(old);
        CRect field;
        combo->GetWindowRect(&field);
        CRect dropped;
        combo->GetDroppedControlRect(&dropped);
        EXPECT_EQ(dropped.Height() - field.Height(), c.shown * (tm.tmHeight + 2) + 3);
        Leave();
    }
}

TEST_F(GXTabbedComboBoxWndTest, TitleLineHeadsTheDroppedList)
{
    SetCell(1, 1, kListOnly, "No\tFruit\n1\tApple\n2\tBanana", "2", "1", nullptr, "1");
    CGXTabbedComboBoxWnd* combo = Activate(1, 1, kListOnly);
    EXPECT_EQ(combo->CComboBox::GetCount(), 2);
    CRect field;
    combo->GetWindowRect(&field);
    combo->ShowDropDown(TRUE);
    Settle();
    CGXTabbedLBoxHeader* header = combo->GetHeader();
    ASSERT_NE(header->GetSafeHwnd(), nullptr);
    EXPECT_TRUE(header->IsWindowVisible());
    EXPECT_STREQ(header->GetTitleLine(), "Fruit\tNo\tFruit");
    CRect title;
    header->GetWindowRect(&title);
    const CRect list = ListRect(combo);
    EXPECT_EQ(title.bottom, list.top);
    EXPECT_EQ(title.left, list.left);
    EXPECT_EQ(title.Width(), list.Width());
    EXPECT_GE(title.top, field.top);
    combo->ShowDropDown(FALSE);
    Settle();
    EXPECT_FALSE(header->IsWindowVisible());
}

// A cell near the bottom of the work area opens its list above the field; the title line then
// heads the list from above it, not inside it.
TEST_F(GXTabbedComboBoxWndTest, TitleLineHeadsAListThatOpensAbove)
{
    SetCell(6, 1, kListOnly, "No\tFruit\n1\tApple\n2\tBanana", "2", "1", nullptr, "1");
    CGXTabbedComboBoxWnd* combo = Activate(6, 1, kListOnly);
    CRect field;
    combo->GetWindowRect(&field);
    AfxSetMonitorTable({CMonitorDesc{{0, 0, 1024, 768}, {0, 0, 1024, field.bottom + 10}, true}});
    combo->ShowDropDown(TRUE);
    Settle();
    ASSERT_TRUE(combo->GetDroppedState());
    const CRect list = ListRect(combo);
    EXPECT_LE(list.bottom, field.top);
    CGXTabbedLBoxHeader* header = combo->GetHeader();
    ASSERT_NE(header->GetSafeHwnd(), nullptr);
    EXPECT_TRUE(header->IsWindowVisible());
    CRect title;
    header->GetWindowRect(&title);
    EXPECT_EQ(title.bottom, list.top);
    EXPECT_EQ(title.left, list.left);
    EXPECT_EQ(title.Width(), list.Width());
    EXPECT_GT(title.Height(), 4);
    combo->ShowDropDown(FALSE);
    Settle();
    EXPECT_FALSE(header->IsWindowVisible());
}

// Items draw their row in columns, a grid line in the line colour 2 pixels inside each
// column's right edge, on the list colours or the highlight when selected.
TEST_F(GXTabbedComboBoxWndTest, ItemsDrawTheirColumnsWithGridLines)
{
    SetCell(1, 1, kListOnly, "1\tApple\tRed\n2\tBanana\tYellow", "1", "1", "40,60,80");
    CGXTabbedComboBoxWnd* combo = Activate(1, 1, kListOnly);
    const CRect item(10, 100, 250, 118);
    const struct
    {
        UINT state;
        COLORREF back;
    } cases[] = {{0, RGB(255, 255, 255)},
                 {ODS_SELECTED, static_cast<COLORREF>(::GetSysColor(COLOR_HIGHLIGHT))}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        CClientDC dc(&m_grid);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_COMBOBOX;
        dis.itemID = 1;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = c.state;
        dis.hwndItem = combo->GetSafeHwnd();
        dis.hDC = dc.GetSafeHdc();
        dis.rcItem = item;
        combo->DrawItem(&dis);
        for (const int edge : {40, 100}) {
            SCOPED_TRACE(edge);
            EXPECT_EQ(dc.GetPixel(item.left + edge - 2, item.top + 1) & 0xFFFFFF, 0xC0C0C0u);
        }
        EXPECT_EQ(dc.GetPixel(item.left + 40 - 4, item.top) & 0xFFFFFF, c.back & 0xFFFFFF);
        EXPECT_EQ(dc.GetPixel(item.right - 1, item.bottom - 1) & 0xFFFFFF, c.back & 0xFFFFFF);
        // The row's own columns are drawn, not the display text put in front of it: the
        // first column holds "2", narrow ink near its left edge only.
        int ink = 0;
        for (int x = item.left + 20; x < item.left + 36; ++x)
            for (int y = item.top; y < item.bottom; ++y)
                ink += (dc.GetPixel(x, y) & 0xFFFFFF) != (c.back & 0xFFFFFF) ? 1 : 0;
        EXPECT_EQ(ink, 0);
    }
}

// The button of a current, inactive cell activates it and opens the list of both kinds: the
// editable combo through a click on its own button, the list-only one through
// DropOnButtonClick.
TEST_F(GXTabbedComboBoxWndTest, ButtonOpensTheList)
{
    for (WORD id : {kEditable, kListOnly}) {
        SCOPED_TRACE(id);
        SetCell(1, 1, id, kFruit, "1");
        m_grid.SetFocus();
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        CGXTabbedComboBoxWnd* combo = Combo(id);
        ASSERT_FALSE(combo->IsActive());
        combo->OnClickedButton(combo->GetDropButton());
        Settle();
        EXPECT_TRUE(combo->GetDroppedState());
        combo->ShowDropDown(FALSE);
        Settle();
        Leave();
    }
}

// Alt+Down and Alt+Up work the list of the editable combo, also while its text is edited.
TEST_F(GXTabbedComboBoxWndTest, AltArrowsOpenAndCloseTheList)
{
    SetCell(2, 2, kEditable, kFruit, "1");
    ExpectAltArrowsToggleTheList(2, 2, kEditable);
}

// A changed choice list or column on the current cell refills the combo at once.
TEST_F(GXTabbedComboBoxWndTest, NewRowsOnTheCurrentCellRefillIt)
{
    SetCell(1, 1, kListOnly, kFruit, "2");
    CGXTabbedComboBoxWnd* combo = Activate(1, 1, kListOnly);
    ASSERT_EQ(combo->CComboBox::GetCount(), 2);
    SetCell(1, 1, kListOnly, "1\tApple\n2\tBanana\n3\tCherry", "3");
    Settle();
    EXPECT_EQ(combo->CComboBox::GetCount(), 3);
    CString text;
    EXPECT_TRUE(combo->GetCurrentText(text));
    EXPECT_STREQ(text, "Cherry");
    Leave();
    EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), "3");
}

// A display text naming a bitmap of the pool shows the bitmap in an inactive cell, as the
// list's rows do; other texts show as text.
TEST_F(GXTabbedComboBoxWndTest, InactiveCellDrawsAPoolBitmap)
{
    ASSERT_TRUE(RegisterResourceBitmaps());
    const CString picture = "#BMP(212)";
    HGLOBAL dib = nullptr;
    CSize bitmap;
    ASSERT_TRUE(CGXTabbedComboBox::GetPoolBitmap(picture, dib, bitmap));
    // The cell stretches the picture to its size.
    ASSERT_TRUE(m_grid.SetRowHeight(1, 1, 40));
    const struct
    {
        const char* value;
        bool picture;
    } cases[] = {{"1", true}, {"2", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        SetCell(1, 1, kListOnly, "1\t" + picture + "\n2\tBanana", c.value);
        ASSERT_TRUE(m_grid.SetCurrentCell(2, 1));
        CClientDC dc(&m_grid);
        const CRect rect = m_grid.CalcCellRectNoSpan(1, 1);
        dc.FillSolidRect(&rect, RGB(255, 255, 255));
        Combo(kListOnly)->Draw(&dc, rect, 1, 1, m_grid.GetComposedStyle(1, 1), nullptr);
        int coloured = 0;
        for (int x = rect.left + 2; x < rect.right - 2; ++x)
            for (int y = rect.top + 2; y < rect.bottom - 2; ++y) {
                const COLORREF p = dc.GetPixel(x, y);
                coloured += GetRValue(p) != GetGValue(p) || GetGValue(p) != GetBValue(p) ? 1 : 0;
            }
        if (c.picture)
            EXPECT_GT(coloured, 20);
        else
            EXPECT_EQ(coloured, 0);
    }
}

// Where the cell owns the grid lines at its left and top, the active combo lies one pixel
// inside each line shown.
TEST_F(GXTabbedComboBoxWndTest, ActiveComboKeepsClearOfTheCellsGridLines)
{
    const struct
    {
        BOOL vertical;
        BOOL horizontal;
        int left;
        int top;
    } cases[] = {{FALSE, FALSE, 0, 0}, {TRUE, FALSE, 1, 0}, {FALSE, TRUE, 0, 1},
                 {TRUE, TRUE, 1, 1}};
    CGXProperties* properties = m_grid.GetParam()->GetProperties();
    ASSERT_NE(properties, nullptr);
    ASSERT_EQ(m_grid.GetParam()->m_nGridLineStyle, 0);
    SetCell(2, 2, kEditable, kFruit, "1");
    CRect plain;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.vertical) + std::to_string(c.horizontal));
        properties->SetDisplayVertLines(c.vertical);
        properties->SetDisplayHorzLines(c.horizontal);
        CGXTabbedComboBoxWnd* combo = Activate(2, 2, kEditable);
        CRect window;
        combo->GetWindowRect(&window);
        m_grid.ScreenToClient(&window);
        window.OffsetRect(-m_grid.CalcCellRectNoSpan(2, 2).TopLeft());
        if (!c.vertical && !c.horizontal)
            plain = window;
        EXPECT_EQ(window.left - plain.left, c.left);
        EXPECT_EQ(window.top - plain.top, c.top);
        EXPECT_EQ(window.right, plain.right);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 1));
        Settle();
    }
}

// Taking the focus from the grid, the combo repaints itself whole, also in a frozen row where
// the grid's paint leaves it alone: the list-only combo and the editable one with its edit part.
TEST_F(GXTabbedComboBoxWndTest, TakingTheFocusFromTheGridRepaintsTheCombo)
{
    ASSERT_TRUE(m_grid.SetFrozenRows(1));
    for (const WORD id : {kListOnly, kEditable}) {
        SCOPED_TRACE(id);
        SetCell(1, 2, id, kFruit, "1");
        CGXTabbedComboBoxWnd* combo = Activate(1, 2, id);
        m_grid.SetFocus();
        Settle();
        ASSERT_EQ(::GetFocus(), m_grid.GetSafeHwnd());
        CPaintSpyHook spy(combo->GetSafeHwnd());
        m_grid.RedrawRowCol(1, 2);
        m_grid.UpdateWindow();
        Settle();
        const HWND focus = ::GetFocus();
        EXPECT_TRUE(focus == combo->GetSafeHwnd() || ::IsChild(combo->GetSafeHwnd(), focus));
        ASSERT_FALSE(spy.Paints().empty());
        CRect client;
        combo->GetClientRect(&client);
        const RECT painted = BoundsOf(spy.Paints().front());
        EXPECT_EQ(CRect(painted), client);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 1));
        Settle();
    }
}
