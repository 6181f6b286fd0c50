#include "grid/controls/GXTabbedComboBox.h"

#include "grid/controls/GXCellControls.h"
#include "grid/controls/GXGridCombo.h"
#include "grid/controls/GXTabbedComboLBox.h"
#include "grid/controls/GXTabbedLBoxHeader.h"
#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "platform/core/MapStringToString.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/window/WinUserConstants.h"
#include "resources/Bitmaps.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/GridTestHost.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const CMonitorDesc kScreen{{0, 0, 1024, 768}, {0, 0, 1024, 768}, true};
constexpr WORD kTabbed = 52541;
const char* const kFruit = "1\tApple\n2\tBanana";

struct CCellSettings
{
    const char* valueColumn = "0";
    const char* displayColumn = "1";
    const char* titleLine = nullptr;
    const char* widths = nullptr;
    const char* sortColumn = nullptr;
    const char* cacheId = nullptr;
    const char* showAll = nullptr;
};

// The real controls on a shown 400 x 200 grid of 10 x 5 cells, 100 pixels wide, that has the
// focus, on one known screen.
class GXTabbedComboBoxTest : public testing::Test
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
        if (CGXTabbedComboBox* combo = Combo(); combo != nullptr && combo->IsDroppedDown())
            combo->ShowDropDown(FALSE);
        Settle();
        AfxSetMonitorTable({});
    }

    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            AfxPumpPendingMessages();
    }

    CGXTabbedComboBox* Combo()
    {
        return dynamic_cast<CGXTabbedComboBox*>(m_grid.GetRegisteredControl(kTabbed));
    }

    void SetCell(ROWCOL nRow, ROWCOL nCol, const char* pszChoices, const char* pszValue,
                 const CCellSettings& settings = {})
    {
        CGXStyle style;
        style.SetControl(kTabbed);
        style.SetChoicesList(pszChoices);
        style.SetValue(pszValue);
        const std::pair<WORD, const char*> attributes[] = {
            {CGXTabbedComboBox::kValueColumnAttribute, settings.valueColumn},
            {CGXTabbedComboBox::kDisplayColumnAttribute, settings.displayColumn},
            {CGXTabbedComboBox::kHasTitleLineAttribute, settings.titleLine},
            {CGXTabbedComboBox::kColumnWidthsAttribute, settings.widths},
            {CGXTabbedComboBox::kSortColumnAttribute, settings.sortColumn},
            {CGXTabbedComboBox::kLookupCacheAttribute, settings.cacheId},
            {CGXTabbedComboBox::kShowAllColumnsAttribute, settings.showAll},
        };
        for (const auto& [id, text] : attributes)
            if (text != nullptr)
                style.SetUserAttribute(id, text);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(nRow, nCol), &style, CGXStyle::mergeOverride));
    }

    CString Shown(ROWCOL nRow, ROWCOL nCol)
    {
        CString text;
        Combo()->GetControlText(text, nRow, nCol, nullptr, m_grid.GetComposedStyle(nRow, nCol));
        return text;
    }

    CString EditText()
    {
        CString text;
        Combo()->GetWindowText(text);
        return text;
    }

    // Makes the cell current and opens its list with Alt+Down.
    CGXTabbedComboLBox* Open(ROWCOL nRow, ROWCOL nCol)
    {
        m_grid.SetFocus();
        EXPECT_TRUE(m_grid.SetCurrentCell(nRow, nCol));
        EXPECT_TRUE(Combo()->OnSysKeyDown(VK_DOWN, 1, 0));
        Settle();
        CGXGridCombo* dropDown = Combo()->GetListBox();
        return dropDown != nullptr ? dynamic_cast<CGXTabbedComboLBox*>(dropDown->GetListBox())
                                   : nullptr;
    }

    std::vector<std::string> Items(CListBox* list)
    {
        std::vector<std::string> items;
        for (int i = 0; i < list->GetCount(); ++i) {
            CString item;
            list->GetText(i, item);
            items.emplace_back(item.GetString());
        }
        return items;
    }

    CRect WindowRect(CWnd* pWnd)
    {
        CRect rect;
        pWnd->GetWindowRect(&rect);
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
    CGridTestHost m_grid;
};

} // namespace

// Columns are split at TAB and cut at 127 characters, never inside a character.
TEST(GXTabbedComboBoxRows, ColumnTexts)
{
    const std::string long128(128, 'x');
    const std::string accented = std::string(126, 'a') + "\xC3\xA9";
    const struct
    {
        std::string row;
        int column;
        std::string text;
    } cases[] = {
        {"1\tApple\tRed", 0, "1"},   {"1\tApple\tRed", 1, "Apple"}, {"1\tApple\tRed", 2, "Red"},
        {"1\tApple", 2, ""},         {"1\t\tRed", 1, ""},           {"1\tApple", -1, ""},
        {long128, 0, std::string(127, 'x')},
        {accented, 0, std::string(126, 'a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.substr(0, 20) + " " + std::to_string(c.column));
        EXPECT_EQ(std::string(CGXTabbedComboBox::GetColumnText(c.row.c_str(), c.column).GetString()),
                  c.text);
    }
}

// A column lookup counts rows after the title line; exact means equal with case, otherwise a
// beginning of any case.
TEST(GXTabbedComboBoxRows, FindInColumn)
{
    const char* const titled = "Id\tName\n1\tApple\n2\tBanana";
    const struct
    {
        const char* list;
        BOOL title;
        const char* text;
        int column;
        BOOL exact;
        int row;
        const char* whole;
    } cases[] = {
        {kFruit, FALSE, "Banana", 1, TRUE, 1, "2\tBanana"},
        {kFruit, FALSE, "banana", 1, TRUE, -1, ""},
        {kFruit, FALSE, "BAN", 1, FALSE, 1, "2\tBanana"},
        {kFruit, FALSE, "2", 0, TRUE, 1, "2\tBanana"},
        {kFruit, FALSE, "Cherry", 1, FALSE, -1, ""},
        {titled, TRUE, "Apple", 1, TRUE, 0, "1\tApple"},
        {titled, TRUE, "Name", 1, TRUE, -1, ""},
        {titled, FALSE, "Name", 1, TRUE, 0, "Id\tName"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.title ? " titled" : ""));
        CString row = "stale";
        EXPECT_EQ(CGXTabbedComboBox::FindInColumn(c.text, c.column, c.list, c.title, row, c.exact),
                  c.row);
        EXPECT_STREQ(row, c.whole);
    }
}

// Sorting keeps the title first, ignores case and ends every line with CR LF.
TEST(GXTabbedComboBoxRows, SortByColumn)
{
    const struct
    {
        const char* list;
        int column;
        BOOL title;
        const char* sorted;
    } cases[] = {
        {"1\tcherry\n2\tApple\n3\tbanana", 1, FALSE, "2\tApple\r\n3\tbanana\r\n1\tcherry\r\n"},
        {"Id\tName\n3\tC\n1\tB\n2\tA", 1, TRUE, "Id\tName\r\n2\tA\r\n1\tB\r\n3\tC\r\n"},
        {"b\t1\nA\t2\na\t3", 0, FALSE, "A\t2\r\na\t3\r\nb\t1\r\n"},
        {"", 1, FALSE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_STREQ(CGXTabbedComboBox::SortByColumn(c.list, c.column, c.title), c.sorted);
    }
}

// The factory makes the cell for 52541 with that id for both windows, and registers the
// cell's settings with the check-box style for the two switches.
TEST_F(GXTabbedComboBoxTest, FactoryMakesTheCell)
{
    CGXTabbedComboBox* combo = Combo();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetListBoxId(), 52541u);
    EXPECT_EQ(combo->GetComboFlags(), 0x02u);
    EXPECT_FALSE(combo->m_bFitButtonToFont);
    EXPECT_TRUE(combo->IsKindOfControl(&CGXComboBox::ctrlClassCGXComboBox));
}

// The cell shows the display column of the row whose value column holds its value, exactly.
TEST_F(GXTabbedComboBoxTest, ValueShowsItsDisplayText)
{
    const struct
    {
        const char* value;
        const char* cacheId;
        const char* shown;
    } cases[] = {
        {"2", nullptr, "Banana"}, {"1", nullptr, "Apple"}, {"3", nullptr, ""},
        {"", nullptr, ""},        {"2", "1", "Banana"},    {"3", "1", ""},
        {"Banana", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + (c.cacheId != nullptr ? " cached" : ""));
        CCellSettings settings;
        settings.cacheId = c.cacheId;
        SetCell(1, 1, kFruit, c.value, settings);
        EXPECT_STREQ(Shown(1, 1), c.shown);
        // The current cell's editor shows the same.
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        EXPECT_STREQ(EditText(), c.shown);
        ASSERT_TRUE(m_grid.SetCurrentCell(2, 2));
    }
}

// Typing completes from the display column; leaving the cell stores the row's value.
TEST_F(GXTabbedComboBoxTest, TypingCompletesAndStoresTheValue)
{
    for (const char* cacheId : {static_cast<const char*>(nullptr), "1"}) {
        SCOPED_TRACE(cacheId != nullptr ? "cached" : "searched");
        CCellSettings settings;
        settings.cacheId = cacheId;
        SetCell(1, 1, kFruit, "1", settings);
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        CGXTabbedComboBox* combo = Combo();
        for (const char ch : std::string("ban"))
            combo->KeyPressed(WM_CHAR, static_cast<UINT>(ch), 1, 0);
        ASSERT_TRUE(combo->IsActive());
        EXPECT_STREQ(EditText(), "Banana");
        int start = 0;
        int end = 0;
        combo->GetSel(start, end);
        EXPECT_EQ(start, 3);
        EXPECT_EQ(end, 6);
        CString value;
        EXPECT_TRUE(combo->GetValue(value));
        EXPECT_STREQ(value, "2");
        ASSERT_TRUE(m_grid.SetCurrentCell(2, 2));
        EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), "2");
    }
}

// A character that continues no display text is refused and leaves the text as it was.
TEST_F(GXTabbedComboBoxTest, DeadEndCharacterIsRefused)
{
    SetCell(1, 1, kFruit, "");
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    CGXTabbedComboBox* combo = Combo();
    EXPECT_FALSE(combo->ValidateString("x"));
    EXPECT_TRUE(combo->ValidateString("APP"));
    EXPECT_TRUE(combo->ValidateString(""));
    combo->KeyPressed(WM_CHAR, 'a', 1, 0);
    combo->KeyPressed(WM_CHAR, 'x', 1, 0);
    EXPECT_STREQ(EditText(), "Apple");
}

// A shown text that is no row's display text makes the active, changed cell invalid; text
// from outside becomes its row's value or is refused.
TEST_F(GXTabbedComboBoxTest, TextMatchingNoRowIsInvalid)
{
    SetCell(1, 1, kFruit, "1");
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    CGXTabbedComboBox* combo = Combo();
    combo->SetActive(TRUE);
    combo->SetWindowText("Cherry");
    combo->SetModify(TRUE);
    CString value;
    EXPECT_FALSE(combo->GetValue(value));
    EXPECT_FALSE(combo->Validate());
    combo->SetWindowText("Banana");
    EXPECT_TRUE(combo->Validate());
    combo->SetWindowText("");
    EXPECT_TRUE(combo->GetValue(value));
    EXPECT_STREQ(value, "");

    const struct
    {
        const char* text;
        BOOL converted;
        const char* result;
    } cases[] = {{"Banana", TRUE, "2"}, {"", TRUE, ""}, {"Cherry", FALSE, "Cherry"},
                 {"banana", FALSE, "banana"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CString text = c.text;
        EXPECT_EQ(combo->ConvertControlTextToValue(text, 1, 1, nullptr), c.converted);
        EXPECT_STREQ(text, c.result);
    }
}

// The list holds the rows in columns: with a display column after the first, each item
// starts with its display text; a title line goes to the header, and rows count after it.
TEST_F(GXTabbedComboBoxTest, ListHoldsTheRowsAndTheHeaderTheTitle)
{
    CCellSettings settings;
    settings.titleLine = "1";
    SetCell(1, 1, "Id\tName\n1\tApple\n2\tBanana", "2", settings);
    CGXTabbedComboLBox* list = Open(1, 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"Apple\t1\tApple", "Banana\t2\tBanana"}));
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_NE(list->GetStyle() & (LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS), 0u);
    CGXTabbedLBoxHeader* header = Combo()->GetHeader();
    ASSERT_NE(header->GetSafeHwnd(), nullptr);
    EXPECT_TRUE(header->IsWindowVisible());
    EXPECT_STREQ(header->GetTitleLine(), "Name\tId\tName");
    // Under the cell, the header lies at the list's top.
    const CRect headerRect = WindowRect(header);
    const CRect listRect = WindowRect(Combo()->GetListBox());
    EXPECT_EQ(headerRect.bottom, listRect.top);
    EXPECT_EQ(headerRect.Height(), Combo()->GetItemHeight() + 4);
    CRect cell = Combo()->CGXControl::GetCellRect(1, 1);
    m_grid.ClientToScreen(&cell);
    EXPECT_EQ(headerRect.top, cell.bottom);
    // Closing hides the header with the list.
    Combo()->ShowDropDown(FALSE);
    Settle();
    EXPECT_FALSE(Combo()->IsDroppedDown());
    EXPECT_FALSE(header->IsWindowVisible());
    // The value "1" is the first row after the title.
    ASSERT_TRUE(m_grid.SetCurrentCell(2, 2));
    SetCell(1, 1, "Id\tName\n1\tApple\n2\tBanana", "1", settings);
    EXPECT_STREQ(Shown(1, 1), "Apple");
}

// A list that opens above the cell has its header above it.
TEST_F(GXTabbedComboBoxTest, HeaderLiesAboveAListThatOpensAbove)
{
    CCellSettings settings;
    settings.titleLine = "1";
    SetCell(3, 1, "Id\tName\n1\tApple\n2\tBanana\n3\tCherry", "", settings);
    const CRect client = m_grid.CalcCellRectNoSpan(3, 1);
    m_grid.MoveWindow(0, 768 - client.bottom - 2, 400, 200, FALSE);
    ASSERT_NE(Open(3, 1), nullptr);
    const CRect headerRect = WindowRect(Combo()->GetHeader());
    const CRect listRect = WindowRect(Combo()->GetListBox());
    CRect cell = Combo()->CGXControl::GetCellRect(3, 1);
    m_grid.ClientToScreen(&cell);
    EXPECT_EQ(listRect.bottom, cell.top);
    EXPECT_EQ(headerRect.bottom, listRect.top);
    EXPECT_GE(headerRect.top, 0);
}

// Given widths replace the measured ones in column order, 0 hiding a column; the list is at
// least as wide as all columns and a scroll bar.
TEST_F(GXTabbedComboBoxTest, ColumnWidthsAndListWidth)
{
    const char* const rows = "1\tApple\tRed\n2\tBanana\tYellow";
    const struct
    {
        const char* widths;
        const char* showAll;
        std::vector<int> edges;
    } cases[] = {
        {"40,0,80", nullptr, {40, 40, 120}},
        {"40; 0 ;80", nullptr, {40, 40, 120}},
        {"0,25", "0", {0, 25, 25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widths);
        CCellSettings settings;
        settings.widths = c.widths;
        settings.showAll = c.showAll;
        SetCell(1, 1, rows, "1", settings);
        ASSERT_TRUE(m_grid.SetColWidth(1, 1, 50));
        ASSERT_NE(Open(1, 1), nullptr);
        CGXTabbedComboBox* combo = Combo();
        if (c.showAll == nullptr) {
            EXPECT_EQ(combo->GetColumnEdges(), c.edges);
            EXPECT_EQ(combo->GetTotalWidth(), c.edges.back() + 17);
            EXPECT_GE(WindowRect(combo->GetListBox()).Width(), c.edges.back() + 17);
        } else {
            // Without the other columns a column without a width is hidden; the display
            // column keeps its measure.
            EXPECT_EQ(combo->GetColumnEdges()[0], 0);
            EXPECT_EQ(combo->GetColumnEdges()[1], 25);
            EXPECT_EQ(combo->GetColumnEdges()[2], 25);
        }
        combo->ShowDropDown(FALSE);
        Settle();
        ASSERT_TRUE(m_grid.SetCurrentCell(2, 2));
    }
    // Measured columns grow by 4 pixels.
    SetCell(1, 1, rows, "1");
    ASSERT_NE(Open(1, 1), nullptr);
    CClientDC dc(&m_grid);
    const std::vector<int>& edges = Combo()->GetColumnEdges();
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_GT(edges[1] - edges[0], 4);
}

// A sort column sorts the rows once when the list is first filled and leaves -1 behind.
TEST_F(GXTabbedComboBoxTest, SortColumnSortsOnce)
{
    CCellSettings settings;
    settings.sortColumn = "1";
    SetCell(1, 1, "1\tCherry\n2\tapple\n3\tBanana", "3", settings);
    CGXTabbedComboLBox* list = Open(1, 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"apple\t2\tapple", "Banana\t3\tBanana",
                                                     "Cherry\t1\tCherry"}));
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(Combo()->GetSortColumn(), -1);
    const CGXStyle& loaded = *Combo()->LoadStyle();
    EXPECT_STREQ(loaded.GetUserAttribute(CGXTabbedComboBox::kSortColumnAttribute).GetValue(),
                 "-1");
    EXPECT_STREQ(loaded.GetChoicesList(), "2\tapple\r\n3\tBanana\r\n1\tCherry\r\n");
    // Closing and opening again keeps the filled list.
    Combo()->ShowDropDown(FALSE);
    Settle();
    list = Open(1, 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_TRUE(Combo()->IsListFilled());
}

// Choosing a row shows its display text and stores its value; the pop-up is kept hidden for
// the next drop.
TEST_F(GXTabbedComboBoxTest, ChosenRowIsStored)
{
    SetCell(1, 1, kFruit, "1");
    CGXTabbedComboLBox* list = Open(1, 1);
    ASSERT_NE(list, nullptr);
    CGXGridCombo* dropDown = Combo()->GetListBox();
    list->SetCurSel(1);
    Combo()->SendMessage(GXM_LISTBOX_CHOSEN, 0, 0);
    Settle();
    EXPECT_FALSE(Combo()->IsDroppedDown());
    EXPECT_FALSE(dropDown->IsWindowVisible());
    EXPECT_STREQ(EditText(), "Banana");
    ASSERT_TRUE(m_grid.SetCurrentCell(2, 2));
    EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), "2");
    EXPECT_EQ(Open(1, 1), list);
    EXPECT_EQ(Combo()->GetListBox(), dropDown);
    EXPECT_EQ(list->GetCurSel(), 1);
}

// Cells with one cache number share one cache in the grid parameter; a change of any such
// cell's rows drops it and counts the version on.
TEST_F(GXTabbedComboBoxTest, CellsShareOneLookupCache)
{
    CCellSettings settings;
    settings.cacheId = "1";
    SetCell(1, 1, kFruit, "2", settings);
    SetCell(2, 1, kFruit, "1", settings);
    CGXGridParam* param = m_grid.GetParam();
    EXPECT_STREQ(Shown(1, 1), "Banana");
    CMapStringToString* cache = param->GetLookupCache(1, CGXGridParam::lookupValue, FALSE);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->GetCount(), 2);
    EXPECT_STREQ(Shown(2, 1), "Apple");
    EXPECT_EQ(param->GetLookupCache(1, CGXGridParam::lookupValue, FALSE), cache);
    EXPECT_EQ(param->GetLookupCache(2, CGXGridParam::lookupValue, FALSE), nullptr);

    // The rows of a cell that is not current change: the cache goes.
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    const int version = param->GetLookupCacheVersion();
    SetCell(1, 1, "1\tApple\n2\tBerry", "2", settings);
    EXPECT_EQ(param->GetLookupCacheVersion(), version + 1);
    EXPECT_EQ(param->GetLookupCache(1, CGXGridParam::lookupValue, FALSE), nullptr);
    EXPECT_STREQ(Shown(1, 1), "Berry");
    // A value alone keeps it.
    CGXStyle value;
    value.SetValue("1");
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &value, CGXStyle::mergeOverride));
    EXPECT_EQ(param->GetLookupCacheVersion(), version + 1);
    EXPECT_STREQ(Shown(1, 1), "Apple");
}

// The current cell drops its cache, is set up afresh and fills its list again.
TEST_F(GXTabbedComboBoxTest, StoreStyleOnTheCurrentCellRefillsTheList)
{
    CCellSettings settings;
    settings.cacheId = "1";
    SetCell(1, 1, kFruit, "2", settings);
    CGXTabbedComboLBox* list = Open(1, 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 2);
    Combo()->ShowDropDown(FALSE);
    Settle();
    const int version = m_grid.GetParam()->GetLookupCacheVersion();
    SetCell(1, 1, "1\tApple\n2\tBanana\n3\tCherry", "3", settings);
    EXPECT_EQ(m_grid.GetParam()->GetLookupCacheVersion(), version + 1);
    list = Open(1, 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_STREQ(EditText(), "Cherry");
    EXPECT_EQ(list->GetCurSel(), 2);
}

// The size fits the widest display text, not whole rows, and one line of the font.
TEST_F(GXTabbedComboBoxTest, SizeFitsTheDisplayColumn)
{
    const char* const rows = "1\tA\n22222222222222222222\tBanana";
    CClientDC dc(&m_grid);
    CCellSettings byName;
    SetCell(1, 1, rows, "1", byName);
    const CSize name = Combo()->CalcSize(&dc, 1, 1, m_grid.GetComposedStyle(1, 1), nullptr, TRUE);
    CCellSettings byNumber;
    byNumber.displayColumn = "0";
    SetCell(1, 1, rows, "1", byNumber);
    const CSize number =
        Combo()->CalcSize(&dc, 1, 1, m_grid.GetComposedStyle(1, 1), nullptr, TRUE);
    SetCell(1, 1, "", "", byName);
    const CSize empty = Combo()->CalcSize(&dc, 1, 1, m_grid.GetComposedStyle(1, 1), nullptr, TRUE);
    EXPECT_GT(name.cx, empty.cx);
    EXPECT_GT(number.cx, name.cx * 2 - empty.cx);
    EXPECT_EQ(name.cy, number.cy);
    EXPECT_EQ(name.cy, empty.cy);
    EXPECT_GT(name.cy, 0);
}

// The open list draws a grid line in the line colour 2 pixels inside each column's right
// edge, and the header draws the titles.
TEST_F(GXTabbedComboBoxTest, ListDrawsColumnLinesAndHeaderTitles)
{
    CCellSettings settings;
    settings.titleLine = "1";
    settings.widths = "40,60,80";
    SetCell(1, 1, "Id\tName\tColour\n1\tApple\tRed\n2\tBanana\tYellow", "", settings);
    CGXTabbedComboLBox* list = Open(1, 1);
    ASSERT_NE(list, nullptr);
    list->SetCurSel(-1);
    list->Invalidate();
    list->UpdateWindow();
    Combo()->GetHeader()->UpdateWindow();
    CRect item;
    ASSERT_NE(list->GetItemRect(0, &item), LB_ERR);
    HDC dc = ::GetDC(list->GetSafeHwnd());
    const int y = item.top + item.Height() / 2;
    for (const int edge : {40, 100}) {
        SCOPED_TRACE(edge);
        EXPECT_EQ(::GetPixel(dc, item.left + edge - 2, y) & 0xFFFFFF, 0xC0C0C0u);
    }
    // Beside the line, the list's background.
    EXPECT_NE(::GetPixel(dc, item.left + 40 - 4, item.top) & 0xFFFFFF, 0xC0C0C0u);
    ::ReleaseDC(list->GetSafeHwnd(), dc);

    // The header's second box holds ink of its title.
    CGXTabbedLBoxHeader* header = Combo()->GetHeader();
    CRect client;
    header->GetClientRect(&client);
    HDC headerDc = ::GetDC(header->GetSafeHwnd());
    int ink = 0;
    for (int x = 42; x < 98; ++x)
        for (int yy = client.top + 2; yy < client.bottom - 2; ++yy) {
            const COLORREF c = ::GetPixel(headerDc, x, yy);
            ink += GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96 ? 1 : 0;
        }
    ::ReleaseDC(header->GetSafeHwnd(), headerDc);
    EXPECT_GT(ink, 5);
}

// Keys typed into the editor complete the same way; Enter stores the row's value.
TEST_F(GXTabbedComboBoxTest, KeysTypedIntoTheEditorComplete)
{
    SetCell(1, 1, "1\tApple\n2\tBanana\n3\tBlueberry", "1");
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    CGXTabbedComboBox* combo = Combo();
    // The first character starts editing through the grid; the rest goes to the editor.
    ASSERT_TRUE(m_grid.ProcessKeyMessage(&m_grid, WM_CHAR, 'b', 1, 0));
    ASSERT_TRUE(combo->IsActive());
    CClientDC dc(&m_grid);
    combo->Draw(&dc, m_grid.CalcCellRectNoSpan(1, 1), 1, 1, m_grid.GetComposedStyle(1, 1),
                nullptr);
    ASSERT_EQ(::GetFocus(), combo->GetSafeHwnd());
    EXPECT_STREQ(EditText(), "Banana");
    user_input::Type(combo->GetSafeHwnd(), "l");
    Settle();
    EXPECT_STREQ(EditText(), "Blueberry");
    int start = 0;
    int end = 0;
    combo->GetSel(start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 9);
    user_input::Type(combo->GetSafeHwnd(), "Enter");
    Settle();
    EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), "3");
}

// The registration lists the cell's settings; the two switches are edited as centred check
// boxes.
TEST(GXTabbedComboBoxSettings, RegistrationListsTheSettings)
{
    CGXStylesMap map;
    CGXTabbedComboBox::AddUserAttributes(&map);
    const auto& infos = map.GetUserAttributeInfoMap();
    const struct
    {
        WORD id;
        bool registered;
        bool checkBox;
    } cases[] = {{51028, true, false}, {51029, true, false}, {51030, true, true},
                 {51031, true, true},  {51033, true, false}, {51055, true, false},
                 {51032, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CGXUserAttributeInfo* info = nullptr;
        ASSERT_EQ(infos.Lookup(c.id, info) != FALSE, c.registered);
        if (!c.registered)
            continue;
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->m_pStyle != nullptr, c.checkBox);
        if (c.checkBox) {
            EXPECT_EQ(info->m_pStyle->GetControl(), kGXControlCheckBox3d);
            EXPECT_EQ(info->m_pStyle->GetHorizontalAlignment(), static_cast<DWORD>(DT_CENTER));
            EXPECT_EQ(info->m_pStyle->GetVerticalAlignment(), static_cast<DWORD>(DT_VCENTER));
        }
    }
}

// A short list is as high as its rows, each one line of the cell font, and half a row more.
TEST_F(GXTabbedComboBoxTest, ListIsAsHighAsItsRows)
{
    SetCell(1, 1, "1\tApple\n2\tBanana\n3\tCherry", "1");
    CGXTabbedComboLBox* list = Open(1, 1);
    ASSERT_NE(list, nullptr);
    const int rowHeight = Combo()->GetItemHeight();
    EXPECT_GT(rowHeight, 10);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list->GetItemHeight(i), rowHeight);
    EXPECT_EQ(WindowRect(Combo()->GetListBox()).Height(), 3 * rowHeight + rowHeight / 2);
}

// Opening leaves the selected row where the list shows it from its first row on, scrolled only
// as far as the row needs to be seen, never to the top; each time the list opens.
TEST_F(GXTabbedComboBoxTest, OpeningDoesNotScrollTheSelectionToTheTop)
{
    CString rows;
    for (int i = 0; i < 20; ++i) {
        CString row;
        row.Format("%d\tItem %02d\n", i, i);
        rows += row;
    }
    for (const int value : {3, 15, 2}) {
        SCOPED_TRACE(value);
        SetCell(1, 1, rows, std::to_string(value).c_str());
        CGXTabbedComboLBox* list = Open(1, 1);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCurSel(), value);
        CRect client;
        list->GetClientRect(&client);
        const int visible = client.Height() / list->GetItemHeight(0);
        ASSERT_GT(visible, 3);
        ASSERT_LT(visible, 15);
        const int top = list->GetTopIndex();
        EXPECT_EQ(top, value < visible ? 0 : value - visible + 1);
        Combo()->ShowDropDown(FALSE);
        Settle();
        ASSERT_TRUE(m_grid.SetCurrentCell(5, 5));
    }
}

// A column text naming a bitmap of the pool is measured by the bitmap: the row, the header
// and the cell grow to its height, and the inactive cell draws it instead of the text.
TEST_F(GXTabbedComboBoxTest, PoolBitmapsSizeTheirRowsAndCells)
{
    ASSERT_TRUE(RegisterResourceBitmaps());
    const CString picture = "#BMP(212)";
    HGLOBAL dib = nullptr;
    CSize size;
    ASSERT_TRUE(CGXTabbedComboBox::GetPoolBitmap(picture, dib, size));
    ASSERT_GT(size.cy, 20);
    EXPECT_FALSE(CGXTabbedComboBox::GetPoolBitmap("Banana", dib, size));
    CSize bitmap;
    CGXTabbedComboBox::GetPoolBitmap(picture, dib, bitmap);

    CCellSettings settings;
    settings.titleLine = "1";
    SetCell(1, 1, "Id\t" + picture + "\n1\t" + picture + "\n2\tBanana", "1", settings);
    CClientDC dc(&m_grid);
    const CSize cell = Combo()->CalcSize(&dc, 1, 1, m_grid.GetComposedStyle(1, 1), nullptr, TRUE);
    EXPECT_GE(cell.cy, bitmap.cy);
    EXPECT_GE(cell.cx, bitmap.cx);
    CGXTabbedComboLBox* list = Open(1, 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemHeight(0), bitmap.cy);
    EXPECT_EQ(list->GetItemHeight(1), Combo()->GetItemHeight());
    EXPECT_EQ(WindowRect(Combo()->GetHeader()).Height(), bitmap.cy + 4);
    Combo()->ShowDropDown(FALSE);
    Settle();

    // Drawn inactive, the cell shows the picture's colours rather than only text on white.
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    ASSERT_TRUE(m_grid.SetRowHeight(1, 1, bitmap.cy + 4));
    const CRect rect = m_grid.CalcCellRectNoSpan(1, 1);
    Combo()->Draw(&dc, rect, 1, 1, m_grid.GetComposedStyle(1, 1), nullptr);
    int coloured = 0;
    for (int x = rect.left + 2; x < rect.right - 2; ++x)
        for (int y = rect.top + 2; y < rect.bottom - 2; ++y) {
            const COLORREF c = dc.GetPixel(x, y);
            coloured += GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c) ? 1 : 0;
        }
    EXPECT_GT(coloured, 20);
}

// A read-only cell takes no typing and completes nothing; with completion off the typed
// beginning stays, and the cell cannot be left with it (no row shows it).
TEST_F(GXTabbedComboBoxTest, CompletionOnlyOnWritableCellsThatAskForIt)
{
    const struct
    {
        BOOL readOnly;
        BOOL autoComplete;
        const char* text;
        BOOL leaves;
        const char* stored;
    } cases[] = {{TRUE, TRUE, "Apple", TRUE, "1"},
                 {FALSE, FALSE, "b", FALSE, "1"},
                 {FALSE, TRUE, "Banana", TRUE, "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.readOnly) + std::to_string(c.autoComplete));
        CGXStyle style;
        style.SetControl(kTabbed).SetChoicesList(kFruit).SetValue("1").SetReadOnly(c.readOnly);
        style.SetUserAttribute(CGXTabbedComboBox::kDisplayColumnAttribute, "1");
        m_grid.GetParam()->m_bLockReadOnly = FALSE;
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &style, CGXStyle::mergeOverride));
        m_grid.GetParam()->m_bLockReadOnly = TRUE;
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        CGXTabbedComboBox* combo = Combo();
        combo->m_bAutoComplete = c.autoComplete;
        combo->KeyPressed(WM_CHAR, 'b', 1, 0);
        combo->m_bAutoComplete = TRUE;
        EXPECT_STREQ(EditText(), c.text);
        EXPECT_EQ(m_grid.SetCurrentCell(2, 2), c.leaves);
        if (!c.leaves) {
            EXPECT_FALSE(combo->Validate());
            combo->SetWindowText("Apple");
            ASSERT_TRUE(m_grid.SetCurrentCell(2, 2));
        }
        EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), c.stored);
    }
}
