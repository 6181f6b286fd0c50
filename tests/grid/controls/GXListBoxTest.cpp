#include "grid/controls/GXListBox.h"

#include "grid/controls/GXCellControls.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXGridWnd.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// For the case structs at file scope; the unnamed namespace brings the printer in too.
using case_print::PrintTo;

namespace {

using case_print::PrintTo;

constexpr WORD kListBoxId = 52522;
constexpr UINT kGridId = 1;

// "Item 1" to "Item 20", one a line.
CString TwentyItems()
{
    CString list;
    for (int i = 1; i <= 20; ++i) {
        CString entry;
        entry.Format("Item %d\n", i);
        list += entry;
    }
    return list;
}

// A grid window that notes the keys it handles itself.
class CKeyNotingGrid : public CGXGridWnd
{
public:
    BOOL OnGridKeyDown(UINT nChar, UINT nRepCnt, UINT flags) override
    {
        m_keys.push_back(nChar);
        return CGXGridWnd::OnGridKeyDown(nChar, nRepCnt, flags);
    }
    std::vector<UINT> m_keys;
};

// The real controls in a shown grid window that paints itself and has the focus: 5 rows of
// list cells in column 1 and 2, each three text lines high, column 3 plain.
class GXListBoxTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                                      nullptr, nullptr));
        ASSERT_TRUE(m_grid.Create(WS_VISIBLE, CRect(0, 0, 400, 300), &m_parent, kGridId));
        m_grid.Initialize();
        ASSERT_TRUE(m_grid.SetRowCount(5));
        ASSERT_TRUE(m_grid.SetColCount(3));
        ASSERT_TRUE(m_grid.SetColWidth(1, 2, 100));
        m_lineHeight = LineHeight();
        // Three lines of text inside the cell's borders and grid line.
        ASSERT_TRUE(m_grid.SetRowHeight(1, 5, 3 * m_lineHeight + 3));
        CGXStyle style;
        style.SetControl(kListBoxId).SetChoicesList(TwentyItems());
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1, 5, 2), &style, CGXStyle::mergeOverride));
        m_grid.SetFocus();
        AfxPumpPendingMessages();
    }

    void TearDown() override
    {
        m_grid.DestroyWindow();
        m_parent.DestroyWindow();
    }

    CGXListBox* List()
    {
        return dynamic_cast<CGXListBox*>(m_grid.GetRegisteredControl(kListBoxId));
    }

    void SetCell(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue, LPCTSTR pszChoices = nullptr)
    {
        CGXStyle style;
        style.SetValue(pszValue);
        if (pszChoices != nullptr)
            style.SetChoicesList(pszChoices);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(nRow, nCol), &style, CGXStyle::mergeOverride));
    }

    int LineHeight()
    {
        CClientDC dc(&m_grid);
        CFont* old = m_grid.LoadFont(&dc, m_grid.GetComposedStyle(1, 1));
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        if (old != nullptr)
            dc.SelectObject(old);
        return tm.tmHeight + tm.tmExternalLeading;
    }

    // The texts an inactive cell draws, in order, and the one drawn inverted ("" for none).
    struct Drawn
    {
        std::vector<std::string> texts;
        std::string inverted;
    };
    Drawn DrawInactive(ROWCOL nRow, ROWCOL nCol)
    {
        CRecordingDC dc;
        const CRect rect = m_grid.CalcCellRectNoSpan(nRow, nCol);
        List()->Draw(&dc, rect, nRow, nCol, m_grid.GetComposedStyle(nRow, nCol), nullptr);
        Drawn drawn;
        for (const std::string& line : dc.Log()) {
            if (line.rfind("DrawText ", 0) == 0) {
                const size_t open = line.find('"');
                drawn.texts.push_back(line.substr(open + 1, line.size() - open - 2));
            } else if (line.rfind("InvertRect ", 0) == 0 && !drawn.texts.empty()) {
                drawn.inverted = drawn.texts.back();
            }
        }
        return drawn;
    }

    // A point of the grid window at the middle of text line nLine (0 first) of a cell.
    CPoint LinePoint(ROWCOL nRow, ROWCOL nCol, int nLine)
    {
        const CRect text = List()->GetCellRect(nRow, nCol);
        return CPoint(text.left + 10, text.top + nLine * m_lineHeight + m_lineHeight / 2);
    }

    void Click(CPoint client)
    {
        m_grid.ClientToScreen(&client);
        user_input::LeftPress(m_grid.GetSafeHwnd(), client);
        user_input::LeftRelease(m_grid.GetSafeHwnd(), client);
        AfxPumpPendingMessages();
    }

    CString SelectedText()
    {
        CString text;
        const int selected = List()->GetCurSel();
        if (selected >= 0)
            List()->GetText(selected, text);
        return text;
    }

    ROWCOL CurrentCol()
    {
        ROWCOL row = 0;
        ROWCOL col = 0;
        m_grid.GetCurrentCell(row, col);
        return col;
    }

    // Activates the list of a current cell by a key pressed on the grid, as a user does.
    void ActivateByKey(ROWCOL nRow, ROWCOL nCol)
    {
        ASSERT_TRUE(m_grid.SetCurrentCell(nRow, nCol));
        AfxPumpPendingMessages();
        user_input::Key(m_grid.GetSafeHwnd(), VK_HOME);
        AfxPumpPendingMessages();
        ASSERT_TRUE(List()->IsActive());
        ASSERT_TRUE(List()->IsWindowVisible());
    }

private:
    struct CRegistration
    {
        CRegistration() { GXRegisterCellControls(); }
    };
    CRegistration m_registration;
    grid_test::CGridLibraryScope m_library;

protected:
    CScriptedUiServices m_ui;
    CWnd m_parent;
    CKeyNotingGrid m_grid;
    int m_lineHeight = 0;
};

} // namespace

// The factory makes the list cell for 52522; its "LISTBOX" window comes with the first Init,
// a child of the grid with the list box's id, scroll bars and notifications.
TEST_F(GXListBoxTest, WindowIsMadeAtTheFirstInit)
{
    CGXControl* control = m_grid.GetRegisteredControl(kListBoxId);
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->GetControlClass()->m_lpszClassName, "CGXListBox");
    EXPECT_TRUE(control->IsWndKindOf(RUNTIME_CLASS(CListBox)));
    EXPECT_EQ(List()->GetSafeHwnd(), nullptr);

    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    ASSERT_NE(List()->GetSafeHwnd(), nullptr);
    EXPECT_EQ(List()->GetStyle() & 0x300001u, 0x300001u);
    EXPECT_EQ(List()->GetDlgCtrlID(), static_cast<int>(kListBoxId));
    EXPECT_EQ(List()->GetParent(), static_cast<CWnd*>(&m_grid));
    EXPECT_FALSE(List()->IsWindowVisible());
    EXPECT_EQ(List()->SendMessage(WM_GETDLGCODE) & 0x83, 0x83);
}

struct InactiveCase
{
    const char* name;
    const char* value;
    std::vector<std::string> firstTexts;    // the first three lines drawn
    const char* inverted;
};

// The cell is three lines high: an entry further down is brought up to the last whole line;
// only an entry equal to the value, case and all, is marked.
const InactiveCase kInactiveCases[] = {
    {"TenthOfTwentyScrolledIntoView", "Item 10", {"Item 8", "Item 9", "Item 10"}, "Item 10"},
    {"SecondEntryNeedsNoScroll", "Item 2", {"Item 1", "Item 2", "Item 3"}, "Item 2"},
    {"ThirdEntryOnTheLastLine", "Item 3", {"Item 1", "Item 2", "Item 3"}, "Item 3"},
    {"LastEntry", "Item 20", {"Item 18", "Item 19", "Item 20"}, "Item 20"},
    {"OtherCaseMarksNothing", "item 10", {"Item 1", "Item 2", "Item 3"}, ""},
    {"ValueNotInTheList", "Cherry", {"Item 1", "Item 2", "Item 3"}, ""},
};

class GXListBoxInactive : public GXListBoxTest,
                          public testing::WithParamInterface<InactiveCase>
{
};

TEST_P(GXListBoxInactive, DrawsTheValuesEntryInvertedAndVisible)
{
    const InactiveCase& c = GetParam();
    SetCell(2, 1, c.value);
    const Drawn drawn = DrawInactive(2, 1);
    ASSERT_GE(drawn.texts.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(drawn.texts.begin(), drawn.texts.begin() + 3),
              c.firstTexts);
    EXPECT_EQ(drawn.inverted, c.inverted);
    // The drawing stops after the first line that passes the cell's bottom.
    EXPECT_LE(drawn.texts.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Values, GXListBoxInactive, testing::ValuesIn(kInactiveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A cell squeezed to a pixel draws nothing at all.
TEST_F(GXListBoxTest, TinyCellDrawsNothing)
{
    SetCell(2, 1, "Item 1");
    CRecordingDC dc;
    const CRect cell = m_grid.CalcCellRectNoSpan(2, 1);
    List()->Draw(&dc, CRect(cell.left, cell.top, cell.left + 1, cell.bottom), 2, 1,
                 m_grid.GetComposedStyle(2, 1), nullptr);
    EXPECT_TRUE(dc.Log().empty());
}

// The list's own search ignores case: the active list selects the entry that the inactive
// cell did not mark.
TEST_F(GXListBoxTest, FillListSelectsAValueOfAnotherCase)
{
    SetCell(2, 1, "item 10");
    ASSERT_TRUE(m_grid.SetCurrentCell(2, 1));
    List()->FillList();
    EXPECT_EQ(List()->CListBox::GetCount(), 20);
    EXPECT_EQ(List()->GetCurSel(), 9);
}

// One click on an inactive list cell shows the list and selects the entry under the mouse;
// leaving the cell stores that entry.
TEST_F(GXListBoxTest, ClickActivatesAndSelectsInOneClick)
{
    SetCell(1, 1, "");
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    AfxPumpPendingMessages();
    ASSERT_FALSE(List()->IsActive());

    const CPoint point = LinePoint(1, 1, 1);
    Click(point);
    ASSERT_TRUE(List()->IsActive());
    ASSERT_TRUE(List()->IsWindowVisible());
    const int selected = List()->GetCurSel();
    ASSERT_GE(selected, 0);
    // The entry under the click, in the list window's own layout.
    const CRect text = List()->GetCellRect(1, 1);
    CRect item;
    List()->GetItemRect(selected, &item);
    EXPECT_TRUE(item.PtInRect(CPoint(point.x - text.left, point.y - text.top)));
    EXPECT_TRUE(List()->GetModify());

    const CString chosen = SelectedText();
    ASSERT_TRUE(m_grid.MoveCurrentCell(kGXRight));    // right
    EXPECT_STREQ(m_grid.GetCellValue(1, 1), chosen);
}

struct ActivationCase
{
    const char* name;
    WORD activate;           // the grid parameter's activation options
    BOOL activeAfterClick;
    BOOL activeAfterDoubleClick;
};

const ActivationCase kActivationCases[] = {
    {"ClickOnText", 0x01, TRUE, FALSE},
    {"AnyClick", 0x02, TRUE, FALSE},
    {"DoubleClickOnly", 0x08, FALSE, TRUE},
    {"Neither", 0x00, FALSE, FALSE},
};

class GXListBoxActivation : public GXListBoxTest,
                            public testing::WithParamInterface<ActivationCase>
{
};

TEST_P(GXListBoxActivation, FollowsTheGridsClickOptions)
{
    const ActivationCase& c = GetParam();
    m_grid.GetParam()->m_wActivateCell = c.activate;
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    const CPoint point = LinePoint(1, 1, 0);
    EXPECT_TRUE(List()->LButtonUp(MK_LBUTTON, point, 0x10 | 0x40));
    EXPECT_EQ(List()->IsActive(), c.activeAfterClick);

    ASSERT_TRUE(m_grid.SetCurrentCell(2, 1));
    List()->LButtonDblClk(MK_LBUTTON, LinePoint(2, 1, 0));
    EXPECT_EQ(List()->IsActive(), c.activeAfterDoubleClick);
}

INSTANTIATE_TEST_SUITE_P(Options, GXListBoxActivation, testing::ValuesIn(kActivationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A hit flagged 0x02 leaves the cell as it is.
TEST_F(GXListBoxTest, FlaggedReleaseDoesNotActivate)
{
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    EXPECT_TRUE(List()->LButtonUp(MK_LBUTTON, LinePoint(1, 1, 0), 0x02));
    EXPECT_FALSE(List()->IsActive());
}

// Editing refused by the grid: a click neither activates nor counts as handled.
class CRefusingGrid : public CKeyNotingGrid
{
public:
    BOOL OnStartEditing(ROWCOL, ROWCOL) override { return FALSE; }
};

TEST(GXListBoxRefused, ClickAndKeyLeaveTheCellInactive)
{
    struct CRegistration
    {
        CRegistration() { GXRegisterCellControls(); }
    } registration;
    grid_test::CGridLibraryScope library;
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                nullptr));
    CRefusingGrid grid;
    ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 200, 100), &parent, kGridId));
    grid.Initialize();
    ASSERT_TRUE(grid.SetRowCount(2));
    ASSERT_TRUE(grid.SetColCount(2));
    CGXStyle style;
    style.SetControl(kListBoxId).SetChoicesList("Apple\nBanana").SetValue("Apple");
    ASSERT_TRUE(grid.SetStyleRange(CGXRange(1, 1), &style, CGXStyle::mergeOverride));
    ASSERT_TRUE(grid.SetCurrentCell(1, 1));
    auto* list = dynamic_cast<CGXListBox*>(grid.GetRegisteredControl(kListBoxId));
    ASSERT_NE(list, nullptr);
    const CRect text = list->GetCellRect(1, 1);
    EXPECT_FALSE(list->LButtonUp(MK_LBUTTON, text.TopLeft() + CPoint(2, 2), 0x10 | 0x40));
    EXPECT_FALSE(list->KeyPressed(WM_KEYDOWN, VK_DOWN));
    EXPECT_FALSE(list->IsActive());
    grid.DestroyWindow();
    parent.DestroyWindow();
}

struct KeyCase
{
    const char* name;
    int key;
    BOOL toGrid;    // the grid's own key handling gets it; else the list keeps it
};

const KeyCase kKeyCases[] = {
    {"Tab", VK_TAB, TRUE},     {"Enter", VK_RETURN, TRUE}, {"Left", VK_LEFT, TRUE},
    {"Right", VK_RIGHT, TRUE}, {"Escape", VK_ESCAPE, TRUE}, {"Up", VK_UP, FALSE},
    {"Down", VK_DOWN, FALSE},  {"Home", VK_HOME, FALSE}, {"End", VK_END, FALSE},
};

class GXListBoxKeys : public GXListBoxTest, public testing::WithParamInterface<KeyCase>
{
};

// With the list focused, keys that end or move the editing go to the grid; the list keeps
// the keys that move its selection.
TEST_P(GXListBoxKeys, GoToTheGridOrStayInTheList)
{
    const KeyCase& c = GetParam();
    SetCell(1, 2, "Item 5");
    ActivateByKey(1, 2);
    ASSERT_EQ(SelectedText(), CString("Item 5"));
    m_grid.m_keys.clear();

    user_input::Key(List()->GetSafeHwnd(), c.key);
    AfxPumpPendingMessages();
    const bool reached = !m_grid.m_keys.empty() && m_grid.m_keys.front() == static_cast<UINT>(c.key);
    EXPECT_EQ(reached, c.toGrid != FALSE);
    if (!c.toGrid) {
        EXPECT_EQ(CurrentCol(), 2u);
        EXPECT_NE(SelectedText(), CString("Item 5"));
        EXPECT_TRUE(List()->GetModify());
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, GXListBoxKeys, testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Delete on the focused list is the grid's: the list does not swallow it.
TEST_F(GXListBoxTest, DeleteGoesToTheGrid)
{
    SetCell(1, 2, "Item 5");
    ActivateByKey(1, 2);
    m_grid.m_keys.clear();
    List()->SendMessage(WM_KEYDOWN, VK_DELETE, MAKELPARAM(1, 0));
    ASSERT_FALSE(m_grid.m_keys.empty());
    EXPECT_EQ(m_grid.m_keys.front(), static_cast<UINT>(VK_DELETE));
}

// Tab from the list moves the current cell right after the chosen entry is stored.
TEST_F(GXListBoxTest, TabStoresTheChoiceAndMovesRight)
{
    SetCell(1, 1, "Item 5");
    ActivateByKey(1, 1);
    user_input::Key(List()->GetSafeHwnd(), VK_DOWN);
    AfxPumpPendingMessages();
    ASSERT_EQ(SelectedText(), CString("Item 6"));
    user_input::Key(List()->GetSafeHwnd(), VK_TAB);
    AfxPumpPendingMessages();
    EXPECT_EQ(CurrentCol(), 2u);
    EXPECT_STREQ(m_grid.GetCellValue(1, 1), "Item 6");
    EXPECT_FALSE(List()->IsWindowVisible());
}

// With Ctrl held every key is the grid's, the arrows too.
TEST_F(GXListBoxTest, CtrlKeysGoToTheGrid)
{
    SetCell(1, 2, "Item 5");
    ActivateByKey(1, 2);
    m_grid.m_keys.clear();
    user_input::Type(List()->GetSafeHwnd(), "Ctrl+Down");
    AfxPumpPendingMessages();
    EXPECT_NE(std::find(m_grid.m_keys.begin(), m_grid.m_keys.end(), static_cast<UINT>(VK_DOWN)),
              m_grid.m_keys.end());
    // The grid moved to the last row; the list did not move its selection meanwhile.
    ROWCOL row = 0;
    ROWCOL col = 0;
    m_grid.GetCurrentCell(row, col);
    EXPECT_EQ(row, 5u);
    EXPECT_STREQ(m_grid.GetCellValue(1, 2), "Item 5");
}

// The size a list cell asks for: the widest entry across, every entry (empty ones too) a
// line down.
TEST_F(GXListBoxTest, SizeCoversTheWidestEntryAndEveryLine)
{
    CClientDC dc(&m_grid);
    const auto sizeFor = [&](LPCTSTR pszChoices) {
        CGXStyle style = m_grid.GetComposedStyle(1, 1);
        style.SetChoicesList(pszChoices);
        return List()->CalcSize(&dc, 1, 1, style, nullptr, FALSE);
    };
    const CSize one = sizeFor("A rather wide entry");
    const CSize three = sizeFor("a\n\nA rather wide entry");
    EXPECT_EQ(three.cx, one.cx);
    EXPECT_EQ(three.cy - one.cy, 2 * m_lineHeight);
    EXPECT_LT(sizeFor("a").cx, one.cx);
}

struct PassCase
{
    const char* name;
    const char* value;
};

// Values the list shows otherwise than they are stored: a text the list does not hold, a
// prefix of an entry, another case. Passing through the cell without choosing keeps them.
const PassCase kPassCases[] = {
    {"NotInTheList", "Cherry"},
    {"PrefixOfAnEntry", "Item 1"},
    {"OtherCase", "item 7"},
};

class GXListBoxPassing : public GXListBoxTest, public testing::WithParamInterface<PassCase>
{
};

TEST_P(GXListBoxPassing, LeavesTheValueAsItWas)
{
    const PassCase& c = GetParam();
    SetCell(1, 1, c.value);
    ActivateByKey(1, 1);
    EXPECT_FALSE(List()->GetModify());
    user_input::Key(List()->GetSafeHwnd(), VK_TAB);
    AfxPumpPendingMessages();
    ASSERT_EQ(CurrentCol(), 2u);
    EXPECT_STREQ(m_grid.GetCellValue(1, 1), c.value);
}

INSTANTIATE_TEST_SUITE_P(Values, GXListBoxPassing, testing::ValuesIn(kPassCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct CurrentTextCase
{
    const char* name;
    const char* choices;
    const char* text;
    const char* stored;    // the value after leaving the cell
    BOOL modified;
};

// The text chooses an entry: an equal one first, else the first one it begins (case aside);
// a text that begins none changes nothing; an empty one clears the choice.
const CurrentTextCase kCurrentTextCases[] = {
    {"PrefixChoosesTheEntry", "Apple\nBanana\nCherry", "Ban", "Banana", TRUE},
    {"CaseIsIgnored", "Apple\nBanana\nCherry", "cherry", "Cherry", TRUE},
    {"EqualEntryBeforeALongerOne", "Bandana\nBan", "ban", "Ban", TRUE},
    {"NoMatchChangesNothing", "Apple\nBanana\nCherry", "x", "Apple", FALSE},
    {"EmptyClearsTheChoice", "Apple\nBanana\nCherry", "", "", TRUE},
};

class GXListBoxCurrentText : public GXListBoxTest,
                             public testing::WithParamInterface<CurrentTextCase>
{
};

TEST_P(GXListBoxCurrentText, ChoosesAnEntryAndStoresIt)
{
    const CurrentTextCase& c = GetParam();
    SetCell(1, 1, "Apple", c.choices);
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    List()->SetCurrentText(c.text);
    EXPECT_EQ(List()->GetModify(), c.modified);
    CString current;
    List()->GetCurrentText(current);
    EXPECT_STREQ(current, c.modified ? c.stored : "Apple");
    // A paint of the active cell fills the list afresh and keeps the choice.
    m_grid.Invalidate();
    m_grid.UpdateWindow();
    ASSERT_TRUE(List()->IsWindowVisible());
    ASSERT_TRUE(m_grid.MoveCurrentCell(kGXRight));
    EXPECT_STREQ(m_grid.GetCellValue(1, 1), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Texts, GXListBoxCurrentText, testing::ValuesIn(kCurrentTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A read-only cell keeps its value whatever was chosen in its list.
TEST_F(GXListBoxTest, ReadOnlyCellStoresNothing)
{
    SetCell(1, 1, "Item 2");
    CGXStyle readOnly;
    readOnly.SetReadOnly(TRUE);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &readOnly, CGXStyle::mergeOverride));
    ActivateByKey(1, 1);
    user_input::Key(List()->GetSafeHwnd(), VK_DOWN);
    AfxPumpPendingMessages();
    EXPECT_FALSE(List()->GetModify());
    List()->SetCurrentText("Item 9");
    EXPECT_TRUE(List()->Store());
    EXPECT_FALSE(List()->GetModify());
    EXPECT_STREQ(m_grid.GetCellValue(1, 1), "Item 2");
}
