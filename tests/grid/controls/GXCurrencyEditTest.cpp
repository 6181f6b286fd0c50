#include "grid/controls/GXCurrencyEdit.h"

#include "grid/engine/GXAbstractGridFindReplaceImp.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridParam.h"
#include "platform/core/LocaleInfo.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/window/WinUserConstants.h"
#include "resources/Bitmaps.h"
#include "tests/grid/controls/CellControlsFixture.h"
#include "tests/support/HeldKeys.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

constexpr WORD kCurrency = 52545;

// A euro locale: ',' decimals, '.' grouping, the symbol after the amount.
class CEuroLocale : public ILocaleInfo
{
public:
    BOOL GetInfo(LCID /*lcid*/, LCTYPE lcType, CString& value) override
    {
        static const std::map<LCTYPE, const char*> items = {
            {LOCALE_SCURRENCY, "\xE2\x82\xAC"}, {LOCALE_SMONDECIMALSEP, ","},
            {LOCALE_SMONTHOUSANDSEP, "."},     {LOCALE_SMONGROUPING, "3;0"},
            {LOCALE_ICURRENCY, "3"},           {LOCALE_INEGCURR, "8"},
            {LOCALE_ICURRDIGITS, "2"},         {LOCALE_SDECIMAL, ","},
            {LOCALE_STHOUSAND, "."},           {LOCALE_ILZERO, "1"}};
        const auto it = items.find(lcType);
        if (it == items.end())
            return FALSE;
        value = it->second;
        return TRUE;
    }
    BOOL FormatNumber(LCID, DWORD, LPCSTR, const NUMBERFMTA*, CString&) override { return FALSE; }
};

class GXCurrencyEditTest : public grid_test::CCellControlsTest
{
protected:
    void SetUp() override
    {
        CCellControlsTest::SetUp();
        ASSERT_TRUE(RegisterResourceBitmaps());
        m_grid.ShowWindow(SW_SHOW);
        m_grid.SetFocus();
        CGXStyle style;
        style.SetControl(kCurrency);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1, 3, 3), &style, CGXStyle::mergeOverride));
    }

    CGXCurrencyEdit* Currency()
    {
        return dynamic_cast<CGXCurrencyEdit*>(Control(kCurrency));
    }

    void Attribute(ROWCOL nRow, ROWCOL nCol, WORD nId, const char* text)
    {
        CGXStyle style;
        style.SetUserAttribute(nId, text);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(nRow, nCol), &style, CGXStyle::mergeOverride));
    }

    // What an inactive cell shows.
    CString Display(ROWCOL nRow, ROWCOL nCol)
    {
        CString text;
        Currency()->GetControlText(text, nRow, nCol, nullptr, m_grid.GetComposedStyle(nRow, nCol));
        return text;
    }

    // Makes the cell current and starts editing it.
    void EditAt(ROWCOL nRow, ROWCOL nCol)
    {
        ASSERT_TRUE(m_grid.SetCurrentCell(nRow, nCol));
        ASSERT_TRUE(Currency()->OnKeyDown(VK_HOME, 1, 0));
        ASSERT_TRUE(Currency()->IsActive());
    }

    void TypeIntoEditor(const char* text)
    {
        CWnd* editor = Currency()->GetWndPtr();
        for (const char* p = text; *p != '\0'; ++p)
            editor->SendMessage(WM_CHAR, static_cast<BYTE>(*p), MAKELPARAM(1, 0));
    }

    CString Stored(ROWCOL nRow, ROWCOL nCol)
    {
        return m_grid.GetStoredCellValue(nRow, nCol);
    }
};

TEST_F(GXCurrencyEditTest, TheFactoryMakesTheCurrencyCellWithItsWindows)
{
    ASSERT_NE(Currency(), nullptr);
    EXPECT_STREQ(Currency()->GetControlClass()->m_lpszClassName, "CGXCurrencyEdit");
    EXPECT_NE(Currency()->GetWndPtr()->GetSafeHwnd(), nullptr);
}

// An inactive cell shows its stored number in the currency form the attributes give.
TEST_F(GXCurrencyEditTest, AttributesShapeTheDisplayText)
{
    struct Case
    {
        WORD nAttribute;   // 0: none
        const char* pszAttribute;
        const char* pszStored;
        const char* pszShown;
    };
    const Case cases[] = {
        {0, "", "1234.5", "$1,234.50"},
        {0, "", "-1234.5", "($1,234.50)"},
        {0, "", "", ""},
        {CGXCurrencyEdit::kSeparatorsAttribute, "x", "1234.5", "$1,234.50"},
        {CGXCurrencyEdit::kSeparatorsAttribute, "0.", "1234.5", "$1234.50"},
        {CGXCurrencyEdit::kSymbolAttribute, "0", "1234.5", "1,234.50"},
        {CGXCurrencyEdit::kSymbolAttribute, "EUR ", "1234.5", "EUR 1,234.50"},
        {CGXCurrencyEdit::kDecimalPlacesAttribute, "0", "1234.5", "$1,234"},
        {CGXCurrencyEdit::kDigitLimitAttribute, "4", "123456.78", "$1,234.78"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszStored);
        SCOPED_TRACE(c.pszAttribute);
        CGXStyle style;
        style.SetControl(kCurrency).SetValue(c.pszStored);
        if (c.nAttribute != 0)
            style.SetUserAttribute(c.nAttribute, c.pszAttribute);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(2, 2), &style, CGXStyle::mergeCopy));
        EXPECT_STREQ(Display(2, 2), c.pszShown);
    }
}

TEST_F(GXCurrencyEditTest, EditingAndLeavingStoresTheNumberWithItsDecimalPlaces)
{
    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), "1234.5"));
    EditAt(1, 1);
    Currency()->SelectAll();
    TypeIntoEditor("99");
    EXPECT_TRUE(Currency()->GetModify());
    ASSERT_TRUE(m_grid.SetCurrentCell(2, 2));
    EXPECT_STREQ(Stored(1, 1), "99.00");
}

TEST_F(GXCurrencyEditTest, TheDigitLimitCutsTheStoredValueToItsLeadingDigits)
{
    Attribute(1, 1, CGXCurrencyEdit::kDigitLimitAttribute, "4");
    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), "123456.78"));
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    CString value;
    ASSERT_TRUE(Currency()->GetValue(value));
    EXPECT_STREQ(value, "1234.78");
}

TEST_F(GXCurrencyEditTest, LettersSetIntoTheEditorLeaveNumberAndText)
{
    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), "1234.5"));
    EditAt(1, 1);
    CWnd* editor = Currency()->GetWndPtr();
    const CString before = Currency()->GetText();
    EXPECT_EQ(editor->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abc")), 0);
    EXPECT_STREQ(Currency()->GetText(), before);
    CString value;
    ASSERT_TRUE(Currency()->GetValue(value));
    EXPECT_STREQ(value, "1234.50");
}

TEST_F(GXCurrencyEditTest, SpaceSwitchesTheSignUnlessTheCellIsReadOnly)
{
    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1, 1, 2), "1234.5"));
    CGXStyle readOnly;
    readOnly.SetReadOnly(TRUE);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 2), &readOnly, CGXStyle::mergeOverride));

    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    EXPECT_TRUE(Currency()->OnKeyDown(VK_SPACE, 1, 0));
    EXPECT_STREQ(Currency()->GetText(), "($1,234.50)");
    ASSERT_TRUE(m_grid.SetCurrentCell(2, 2));
    EXPECT_STREQ(Stored(1, 1), "-1234.50");

    ASSERT_TRUE(m_grid.SetCurrentCell(1, 2));
    EXPECT_TRUE(Currency()->OnKeyDown(VK_SPACE, 1, 0));
    EXPECT_STREQ(Currency()->GetText(), "$1,234.50");
}

TEST_F(GXCurrencyEditTest, TheCalculatorsResultIsTakenUnlessTheCellIsReadOnly)
{
    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), "1"));
    EditAt(1, 1);
    CWnd* editor = Currency()->GetWndPtr();
    EXPECT_NE(editor->SendMessage(CGXBCurrencyEdit::kCalculatorResult, 0,
                                  reinterpret_cast<LPARAM>("12.5")), 0);
    EXPECT_STREQ(Currency()->GetText(), "$12.50");
    ASSERT_TRUE(m_grid.SetCurrentCell(2, 2));
    EXPECT_STREQ(Stored(1, 1), "12.50");
}

// Text given to the cell (a paste) is stored in the plain form, whatever form it came in.
TEST_F(GXCurrencyEditTest, ConvertingTextGivesThePlainStoredForm)
{
    struct Case
    {
        const char* pszText;
        const char* pszStored;
        BOOL bResult;
    };
    const Case cases[] = {
        {"$1,234.50", "1234.50", TRUE}, {"1234.5", "1234.50", TRUE},
        {"($7.25)", "-7.25", TRUE},     {"-3", "-3.00", TRUE},
        {"", "", TRUE},                 {"abc", "abc", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        CString text = c.pszText;
        EXPECT_EQ(Currency()->ConvertControlTextToValue(text, 1, 1, nullptr), c.bResult);
        EXPECT_STREQ(text, c.pszStored);
    }
}

// Under ',' decimals a display text stored as it stands read back as another number once its
// '.' was taken for the decimal point; the plain form reads back whole, and display text
// stored before still reads as the number it showed.
TEST_F(GXCurrencyEditTest, ACommaLocaleKeepsPastedAndEarlierStoredAmountsWhole)
{
    CEuroLocale euro;
    CLocaleInfoScope scope(&euro);

    CString pasted = "1.234,50";
    ASSERT_TRUE(Currency()->ConvertControlTextToValue(pasted, 1, 1, nullptr));
    EXPECT_STREQ(pasted, "1234.50");
    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), pasted));
    EXPECT_STREQ(Display(1, 1), "1.234,50 \xE2\x82\xAC");

    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 2), "1.234,50 \xE2\x82\xAC"));
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 2));
    CString value;
    ASSERT_TRUE(Currency()->GetValue(value));
    EXPECT_STREQ(value, "1234.50");
}

TEST_F(GXCurrencyEditTest, TheSortKeyIsTheDisplayForm)
{
    CGXStyle style;
    style.SetValue("1234.5");
    CString key;
    Currency()->GetSortKey(1, 1, 0, style, key);
    EXPECT_STREQ(key, "$1,234.50");
}

TEST_F(GXCurrencyEditTest, TheAmountNeverFloats)
{
    CGXStyle style;
    style.SetValue("1234.5");
    EXPECT_FALSE(Currency()->CanFloatCell(1, 1, style, TRUE));
    EXPECT_FALSE(Currency()->CanFloatCell(1, 1, CGXStyle(), FALSE));
}

} // namespace

namespace {

// Left at the first character and Right at the end leave the editor for the next cell; in
// between they move the caret.
TEST_F(GXCurrencyEditTest, ArrowsAtTheEndsOfTheTextMoveTheCurrentCell)
{
    struct Case
    {
        UINT nKey;
        bool bAtEnd;   // caret at the end (else at the start)
        ROWCOL nCol;   // current column afterwards
    };
    const Case cases[] = {
        {VK_LEFT, false, 1}, {VK_RIGHT, true, 3}, {VK_LEFT, true, 2}, {VK_RIGHT, false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nKey);
        ASSERT_TRUE(m_grid.SetValueRange(CGXRange(2, 2), "1234.5"));
        EditAt(2, 2);
        const int at = c.bAtEnd ? Currency()->GetText().GetLength() : 0;
        Currency()->SetSel(at, at);
        Currency()->GetWndPtr()->SendMessage(WM_KEYDOWN, c.nKey, MAKELPARAM(1, 0));
        ROWCOL row = 0;
        ROWCOL col = 0;
        ASSERT_TRUE(m_grid.GetCurrentCell(row, col));
        EXPECT_EQ(row, 2u);
        EXPECT_EQ(col, c.nCol);
        if (c.nCol == 2) {
            EXPECT_NE(Currency()->GetCaret(), at);
        }
    }
}

TEST_F(GXCurrencyEditTest, SpaceInTheEditorSwitchesTheSignAndIsStored)
{
    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), "5"));
    EditAt(1, 1);
    Currency()->GetWndPtr()->SendMessage(WM_KEYDOWN, VK_SPACE, MAKELPARAM(1, 0));
    EXPECT_STREQ(Currency()->GetText(), "($5.00)");
    ASSERT_TRUE(m_grid.SetCurrentCell(2, 2));
    EXPECT_STREQ(Stored(1, 1), "-5.00");
}

TEST_F(GXCurrencyEditTest, TheSelectedTextIsTheEditorsSelection)
{
    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), "1234.5"));
    EditAt(1, 1);
    CString text;
    Currency()->SetSel(1, 6);
    EXPECT_TRUE(Currency()->GetSelectedText(text));
    EXPECT_STREQ(text, "1,234");
    Currency()->SetSel(2, 2);
    EXPECT_FALSE(Currency()->GetSelectedText(text));
    EXPECT_STREQ(text, "$1,234.50");
    // Selected leftwards.
    Currency()->SetSel(6, 1);
    EXPECT_TRUE(Currency()->GetSelectedText(text));
    EXPECT_STREQ(text, "1,234");
}

} // namespace

namespace {

// The fourth flag character decides the drop button of the active cell.
TEST_F(GXCurrencyEditTest, TheFlagsGiveTheDropButton)
{
    struct Case
    {
        const char* pszFlags;
        bool bButton;
    };
    const Case cases[] = {{"", false}, {"11 1", true}, {"11 0", false}, {"1", false},
                          {"00 1x", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszFlags);
        Attribute(1, 1, CGXCurrencyEdit::kFlagsAttribute, c.pszFlags);
        ASSERT_TRUE(m_grid.SetCurrentCell(2, 2));
        EditAt(1, 1);
        CClientDC dc(&m_grid);
        Currency()->Draw(&dc, m_grid.CalcCellRectNoSpan(1, 1), 1, 1,
                         m_grid.GetComposedStyle(1, 1), nullptr);
        EXPECT_EQ(Currency()->GetButtonBitmap() != nullptr, c.bButton);
    }
}

} // namespace

namespace {

GX_FR_STATE Search(const char* pszFind, const char* pszReplace = "")
{
    GX_FR_STATE find;
    find.strFind = pszFind;
    find.strReplace = pszReplace;
    find.bCase = FALSE;
    find.PrepareSearchText();
    return find;
}

TEST_F(GXCurrencyEditTest, FindLooksAtTheDisplayTextOrTheEditor)
{
    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1, 1, 2), "1234.5"));
    struct Case
    {
        const char* pszFind;
        BOOL bFound;
    };
    const Case inactive[] = {{"1,234", TRUE}, {"$1", TRUE}, {"1234", FALSE}, {"", TRUE}};
    for (const Case& c : inactive) {
        SCOPED_TRACE(c.pszFind);
        GX_FR_STATE find = Search(c.pszFind);
        EXPECT_EQ(Currency()->FindText(find, 1, 2, TRUE, FALSE), c.bFound);
    }

    // The active cell drops the currency symbol from the search text and selects the match.
    EditAt(1, 1);
    Currency()->SetSel(0, 0);
    GX_FR_STATE find = Search("$1,2");
    ASSERT_TRUE(Currency()->FindText(find, 1, 1, TRUE, TRUE));
    CString selected;
    ASSERT_TRUE(Currency()->GetSelectedText(selected));
    EXPECT_STREQ(selected, "1,2");
    // The next search starts one character further and finds nothing more.
    EXPECT_FALSE(Currency()->FindText(find, 1, 1, FALSE, TRUE));
}

// A replacement is stored in the plain form, which a ',' locale reads back whole.
TEST_F(GXCurrencyEditTest, ReplaceStoresThePlainForm)
{
    CEuroLocale euro;
    CLocaleInfoScope scope(&euro);
    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 2), "1234.5"));
    ASSERT_STREQ(Display(1, 2), "1.234,50 \xE2\x82\xAC");

    GX_FR_STATE find = Search("1.2", "9.8");
    ASSERT_TRUE(Currency()->ReplaceText(find, 1, 2));
    EXPECT_STREQ(Stored(1, 2), "9834.50");
    EXPECT_STREQ(Display(1, 2), "9.834,50 \xE2\x82\xAC");

    GX_FR_STATE missing = Search("77", "1");
    EXPECT_FALSE(Currency()->ReplaceText(missing, 1, 2));
    EXPECT_STREQ(Stored(1, 2), "9834.50");
}

} // namespace

namespace {

// A grid that paints the cells it is asked to redraw, as the grid window does, and notes the
// keys its routing gets from the editor.
class CPaintingGrid : public CGridTestHost
{
public:
    void RedrawCellRange(ROWCOL nTopRow, ROWCOL nLeftCol, ROWCOL nBottomRow, ROWCOL nRightCol,
                         UINT flags, BOOL bCreateHint) override
    {
        CGridTestHost::RedrawCellRange(nTopRow, nLeftCol, nBottomRow, nRightCol, flags,
                                       bCreateHint);
        CGXGridCore::RedrawCellRange(nTopRow, nLeftCol, nBottomRow, nRightCol, flags,
                                     bCreateHint);
    }

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (message != WM_PAINT)
            return CGridTestHost::OnWndMsg(message, wParam, lParam, pResult);
        CPaintDC dc(this);
        OnGridDraw(&dc);
        return TRUE;
    }

    BOOL OnGridKeyUp(UINT nChar, UINT, UINT) override { return Routed("KeyUp", nChar); }
    BOOL OnGridSysKeyDown(UINT nChar, UINT, UINT) override { return Routed("SysKeyDown", nChar); }
    BOOL OnGridSysKeyUp(UINT nChar, UINT, UINT) override { return Routed("SysKeyUp", nChar); }
    BOOL OnGridSysChar(UINT nChar, UINT, UINT) override { return Routed("SysChar", nChar); }

    std::vector<std::string> m_routed;
    BOOL m_bTakeKeys = TRUE;

private:
    BOOL Routed(const char* pszWhat, UINT nChar)
    {
        m_routed.push_back(std::string(pszWhat) + " " + std::to_string(nChar));
        return m_bTakeKeys;
    }
};

// One screen, so that the calculator opens under the cell.
const CMonitorDesc kScreen{{0, 0, 1024, 768}, {0, 0, 1024, 740}, true};

// The currency cells of 1..3 x 1..3 on a shown grid that has the focus and repaints.
class GXCurrencyEditOnGridTest : public testing::Test
{
protected:
    void SetUp() override
    {
        AfxSetMonitorTable({kScreen});
        ASSERT_TRUE(RegisterResourceBitmaps());
        ASSERT_TRUE(m_grid.CreateEx(0, nullptr, "grid", WS_POPUP, 0, 0, 400, 200, nullptr,
                                    nullptr));
        ASSERT_TRUE(m_grid.Initialize());
        ASSERT_TRUE(m_grid.SetRowCount(5));
        ASSERT_TRUE(m_grid.SetColCount(5));
        ASSERT_TRUE(m_grid.SetColWidth(1, 3, 120));
        m_grid.ShowWindow(SW_SHOW);
        m_grid.SetFocus();
        CGXStyle style;
        style.SetControl(kCurrency);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1, 3, 3), &style, CGXStyle::mergeOverride));
        ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1, 3, 3), "1234.5"));
        m_grid.m_redrawn.clear();
    }

    void TearDown() override
    {
        for (HWND popup = ::GetFocus(); popup != nullptr && popup != m_grid.GetSafeHwnd() &&
                                        popup != Editor()->GetSafeHwnd();
             popup = ::GetFocus()) {
            ::DestroyWindow(popup);
        }
        m_grid.GetParam()->m_wActivateCell = kGXActivateClickText;
        Settle();
        AfxSetMonitorTable({});
    }

    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            AfxPumpPendingMessages();
    }

    CGXCurrencyEdit* Currency()
    {
        return dynamic_cast<CGXCurrencyEdit*>(m_grid.GetRegisteredControl(kCurrency));
    }

    CWnd* Editor() { return Currency()->GetWndPtr(); }

    // The editor's place in the grid window.
    CRect EditorRect()
    {
        CRect rect;
        Editor()->GetWindowRect(&rect);
        m_grid.ScreenToClient(&rect);
        return rect;
    }

    void DrawCell(ROWCOL nRow, ROWCOL nCol)
    {
        CClientDC dc(&m_grid);
        Currency()->Draw(&dc, m_grid.CalcCellRectNoSpan(nRow, nCol), nRow, nCol,
                         m_grid.GetComposedStyle(nRow, nCol), nullptr);
    }

    // A point on the boundary before character nPos of the text an inactive cell shows; beside
    // the text for a negative nPos.
    CPoint TextPoint(ROWCOL nRow, ROWCOL nCol, int nPos)
    {
        const CRect rect = Currency()->GetCellRect(nRow, nCol);
        const int y = rect.top + rect.Height() / 2;
        if (nPos < 0)
            return CPoint(rect.right - 2, y);
        CString text;
        Currency()->GetControlText(text, nRow, nCol, nullptr,
                                   m_grid.GetComposedStyle(nRow, nCol));
        CClientDC dc(&m_grid);
        CFont* old = Currency()->LoadFont(&dc, m_grid.GetComposedStyle(nRow, nCol));
        const int x = dc.GetTextExtent(text.Left(nPos)).cx;
        dc.SelectObject(old);
        return CPoint(rect.left + x + 1, y);
    }

    void ExpectSelection(int nStart, int nEnd)
    {
        int start = 0;
        int end = 0;
        Currency()->GetSel(start, end);
        EXPECT_EQ(start, nStart);
        EXPECT_EQ(end, nEnd);
    }

private:
    struct CRegistration
    {
        CRegistration() { GXRegisterCellControls(); }
    };
    CRegistration m_registration;
    grid_test::CGridLibraryScope m_library;

protected:
    CPaintingGrid m_grid;
};

// The editor of the active cell is one line of the cell's own font, placed where the static
// cell puts its line; a wrapping cell gets the whole cell.
TEST_F(GXCurrencyEditOnGridTest, TheEditorIsOneLineOfTheCellsFontWhereTheTextStands)
{
    struct Case
    {
        const char* name;
        DWORD vertical;
        double size;
        BOOL wrap;
    };
    const Case cases[] = {
        {"Top", DT_TOP, 10, FALSE},         {"Centre", DT_VCENTER, 10, FALSE},
        {"Bottom", DT_BOTTOM, 10, FALSE},   {"CentreLarge", DT_VCENTER, 20, FALSE},
        {"BottomLarge", DT_BOTTOM, 20, FALSE}, {"Wrapping", DT_VCENTER, 10, TRUE},
    };
    ASSERT_TRUE(m_grid.SetRowHeight(2, 2, 60));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle style;
        style.SetVerticalAlignment(c.vertical).SetWrapText(c.wrap);
        style.SetFont(CGXFont().SetSize(c.size));
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(2, 2), &style, CGXStyle::mergeOverride));
        ASSERT_TRUE(m_grid.SetCurrentCell(2, 2));
        ASSERT_TRUE(Currency()->OnKeyDown(VK_HOME, 1, 0));
        DrawCell(2, 2);

        // The font the static cell draws with, measured as the editor would be.
        const CGXStyle composed = m_grid.GetComposedStyle(2, 2);
        CClientDC dc(&m_grid);
        CFont* old = Currency()->LoadFont(&dc, composed);
        TEXTMETRIC cellFont{};
        dc.GetTextMetrics(&cellFont);
        dc.SelectObject(old);
        const HFONT editorFont =
            reinterpret_cast<HFONT>(Editor()->SendMessage(WM_GETFONT, 0, 0));
        ASSERT_NE(editorFont, nullptr);
        HGDIOBJ previous = ::SelectObject(dc.GetSafeHdc(), editorFont);
        TEXTMETRIC editor{};
        dc.GetTextMetrics(&editor);
        ::SelectObject(dc.GetSafeHdc(), previous);
        EXPECT_EQ(editor.tmHeight, cellFont.tmHeight);

        const CRect inner = Currency()->GetCellRect(2, 2, nullptr, &composed);
        const CRect placed = EditorRect();
        const int line = cellFont.tmHeight + cellFont.tmExternalLeading;
        EXPECT_EQ(placed.left, inner.left);
        EXPECT_EQ(placed.right, inner.right);
        if (c.wrap) {
            EXPECT_EQ(placed, inner);
            continue;
        }
        EXPECT_EQ(placed.Height(), line);
        switch (c.vertical) {
        case DT_TOP:
            EXPECT_EQ(placed.top, inner.top);
            break;
        case DT_BOTTOM:
            EXPECT_EQ(placed.bottom, inner.bottom - 1);
            break;
        default:
            EXPECT_EQ(placed.top, inner.top + (inner.Height() - line - 1) / 2);
            break;
        }
    }
}

// Drawing the active cell gives the editor the focus, and a caret placed by the click that
// started editing stays where it was put.
TEST_F(GXCurrencyEditOnGridTest, AClickOnTheTextStartsEditingWithTheCaretThere)
{
    struct Case
    {
        const char* name;
        WORD activate;    // the grid param's activation word
        const char* value;
        int at;           // the character boundary clicked, -1 beside the text
        bool active;
        int start;        // the selection afterwards, when active
        int end;
    };
    const Case cases[] = {
        {"OnTextWord1", 1, "1234.5", 3, true, 3, 3},
        {"BesideTextWord1", 1, "1234.5", -1, false, 0, 0},
        {"OnTextWord2", 2, "1234.5", 5, true, 5, 5},
        {"BesideTextWord2", 2, "1234.5", -1, true, 0, -1},
        {"OnTextWord4", 4, "1234.5", 4, true, 4, 4},
        {"OnTextWord8", 8, "1234.5", 4, false, 0, 0},
        {"EmptyCellWord1", 1, "", 0, false, 0, 0},
        {"EmptyCellWord2", 2, "", 0, true, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), c.value));
        m_grid.GetParam()->m_wActivateCell = c.activate;
        m_grid.SetFocus();
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        const CPoint at = TextPoint(1, 1, c.at);
        // Word 4 starts editing as soon as the cell is current; the click then places the
        // caret.
        EXPECT_TRUE(Currency()->LButtonUp(MK_LBUTTON, at, 0));
        Settle();
        EXPECT_EQ(Currency()->IsActive() != FALSE, c.active);
        if (!c.active)
            continue;
        EXPECT_EQ(::GetFocus(), Editor()->GetSafeHwnd());
        EXPECT_TRUE(Editor()->IsWindowVisible());
        ExpectSelection(c.start, c.end);
        if (c.start == c.end) {
            EXPECT_EQ(Currency()->GetCaret(), c.at);
        }
    }
}

// Only activation word 8 starts editing with a double click.
TEST_F(GXCurrencyEditOnGridTest, ADoubleClickStartsEditingOnlyForWord8)
{
    struct Case
    {
        WORD activate;
        bool active;
    };
    const Case cases[] = {{8, true}, {1, false}, {2, false}, {9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.activate);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        m_grid.GetParam()->m_wActivateCell = c.activate;
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        const BOOL handled = Currency()->LButtonDblClk(MK_LBUTTON, TextPoint(1, 1, 2));
        Settle();
        EXPECT_EQ(Currency()->IsActive() != FALSE, c.active);
        if (c.active) {
            EXPECT_TRUE(handled);
            EXPECT_EQ(::GetFocus(), Editor()->GetSafeHwnd());
        }
    }
}

// Key releases and system keys in the editor go to the grid first; what the grid leaves
// reaches the widget (Alt+Backspace: its undo).
TEST_F(GXCurrencyEditOnGridTest, KeyUpAndSystemKeysGoToTheGridFirst)
{
    struct Case
    {
        const char* name;
        UINT message;
        UINT key;
        BOOL gridTakes;
        const char* routed;
        const char* shown;    // the editor's text afterwards
    };
    const Case cases[] = {
        {"KeyUp", WM_KEYUP, 'A', TRUE, "KeyUp 65", "$7.00"},
        {"SysKeyUp", WM_SYSKEYUP, 'A', TRUE, "SysKeyUp 65", "$7.00"},
        {"SysChar", WM_SYSCHAR, 'a', TRUE, "SysChar 97", "$7.00"},
        {"AltBackspaceTaken", WM_SYSKEYDOWN, VK_BACK, TRUE, "SysKeyDown 8", "$7.00"},
        {"AltBackspaceLeft", WM_SYSKEYDOWN, VK_BACK, FALSE, "SysKeyDown 8", "$5.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), "5"));
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        ASSERT_TRUE(Currency()->OnKeyDown(VK_HOME, 1, 0));
        Currency()->SelectAll();
        Editor()->SendMessage(WM_CHAR, '7', MAKELPARAM(1, 0));
        ASSERT_STREQ(Currency()->GetText(), "$7.00");
        m_grid.m_bTakeKeys = c.gridTakes;
        m_grid.m_routed.clear();
        {
            CHeldKeys keys;
            keys.Press(VK_MENU);
            Editor()->SendMessage(c.message, c.key, MAKELPARAM(1, 0));
            Settle();
        }
        // Letting go of Alt is a system key too.
        EXPECT_EQ(m_grid.m_routed, (std::vector<std::string>{c.routed, "SysKeyUp 18"}));
        EXPECT_STREQ(Currency()->GetText(), c.shown);
    }
}

// Alt+Down on the cell opens the calculator when the flags ask for the drop button; the
// result of the calculator becomes the amount.
TEST_F(GXCurrencyEditOnGridTest, AltDownOpensTheCalculatorWhoseResultIsTaken)
{
    struct Case
    {
        const char* flags;
        bool opens;
    };
    const Case cases[] = {{"11 1", true}, {"11 0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        CGXStyle style;
        style.SetUserAttribute(CGXCurrencyEdit::kFlagsAttribute, c.flags);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), &style, CGXStyle::mergeOverride));
        m_grid.SetFocus();
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        EXPECT_FALSE(Currency()->OnSysKeyDown(VK_DOWN, 1, 0));
        Settle();
        EXPECT_TRUE(Currency()->IsActive());
        const HWND focus = ::GetFocus();
        if (!c.opens) {
            EXPECT_EQ(focus, Editor()->GetSafeHwnd());
            continue;
        }
        ASSERT_NE(focus, Editor()->GetSafeHwnd());
        ASSERT_NE(focus, m_grid.GetSafeHwnd());
        user_input::Type(focus, "1 2 . 5 Enter");
        Settle();
        EXPECT_STREQ(Currency()->GetText(), "$12.50");
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        EXPECT_STREQ(m_grid.GetStoredCellValue(1, 1), "12.50");
    }
}

} // namespace

namespace {

// Binding to a cell shows its amount in the cell's format, takes its alignment, selects the
// whole text and leaves the cell unedited.
TEST_F(GXCurrencyEditTest, InitShowsTheCellsAmountInItsFormat)
{
    struct Case
    {
        const char* name;
        const char* value;
        WORD attribute;    // 0: none
        const char* attributeText;
        DWORD horizontal;
        const char* shown;
        int alignment;
    };
    const Case cases[] = {
        {"Plain", "1234.5", 0, "", DT_LEFT, "$1,234.50", 0},
        {"NoSymbol", "1234.5", CGXCurrencyEdit::kSymbolAttribute, "0", DT_RIGHT, "1,234.50", 2},
        {"Negative", "-7", 0, "", DT_CENTER, "($7.00)", 1},
        {"Empty", "", 0, "", DT_RIGHT, "$0.00", 2},
        // No number: the editor does not keep the amount of the cell edited before.
        {"NoNumber", "abc", 0, "", DT_LEFT, "$0.00", 0},
    };
    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), "98765"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle style;
        style.SetControl(kCurrency).SetValue(c.value).SetHorizontalAlignment(c.horizontal);
        if (c.attribute != 0)
            style.SetUserAttribute(c.attribute, c.attributeText);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(2, 2), &style, CGXStyle::mergeCopy));
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        ASSERT_STREQ(Currency()->GetText(), "$98,765.00");
        ASSERT_TRUE(m_grid.SetCurrentCell(2, 2));
        EXPECT_STREQ(Currency()->GetText(), c.shown);
        EXPECT_EQ(Currency()->GetAlignment(), c.alignment);
        EXPECT_FALSE(Currency()->IsActive());
        EXPECT_FALSE(Currency()->GetModify());
        int start = 0;
        int end = 0;
        Currency()->GetSel(start, end);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, -1);
        // Leaving the cell unedited stores nothing.
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        EXPECT_STREQ(Stored(2, 2), c.value);
    }
}

TEST_F(GXCurrencyEditTest, InitStartsEditingAtOnceUnderActivationWord4)
{
    m_grid.GetParam()->m_wActivateCell = kGXActivateInit;
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    EXPECT_TRUE(Currency()->IsActive());
    EXPECT_FALSE(Currency()->GetModify());
    m_grid.GetParam()->m_wActivateCell = kGXActivateClickText;
    ASSERT_TRUE(m_grid.SetCurrentCell(2, 2));
    EXPECT_FALSE(Currency()->IsActive());
}

// A style stored into the edited cell: a new amount the user has not overtyped, or another
// control, starts the cell afresh; format attributes reformat the editor in place; a style
// for another cell leaves the editor alone.
TEST_F(GXCurrencyEditTest, AStyleStoredIntoTheCurrentCell)
{
    struct Case
    {
        const char* name;
        bool typed;          // the user typed 99 first
        ROWCOL col;          // the cell given the style (the edited one is column 1)
        const char* value;   // nullptr: none
        WORD attribute;      // 0: none
        const char* attributeText;
        bool bound;          // the control still edits the cell afterwards
        const char* shown;   // the editor's text afterwards, when still bound
    };
    const Case cases[] = {
        {"NewValue", false, 1, "7", 0, "", false, ""},
        {"NewValueOverTyping", true, 1, "7", 0, "", true, "$7.00"},
        {"DecimalPlaces", false, 1, nullptr, CGXCurrencyEdit::kDecimalPlacesAttribute, "3",
         true, "$1,234.500"},
        {"DigitLimit", true, 1, nullptr, CGXCurrencyEdit::kDigitLimitAttribute, "1", true,
         "$9.00"},
        {"Symbol", false, 1, nullptr, CGXCurrencyEdit::kSymbolAttribute, "EUR ", true,
         "EUR 1,234.50"},
        {"Separators", false, 1, nullptr, CGXCurrencyEdit::kSeparatorsAttribute, "0.", true,
         "$1234.50"},
        {"OtherCell", false, 2, "7", CGXCurrencyEdit::kDecimalPlacesAttribute, "3", true,
         "$1,234.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        CGXStyle plain;
        plain.SetControl(kCurrency).SetValue("1234.5");
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1, 1, 2), &plain, CGXStyle::mergeCopy));
        EditAt(1, 1);
        if (c.typed) {
            Currency()->SelectAll();
            TypeIntoEditor("99");
        }
        CGXStyle change;
        if (c.value != nullptr)
            change.SetValue(c.value);
        if (c.attribute != 0)
            change.SetUserAttribute(c.attribute, c.attributeText);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, c.col), &change, CGXStyle::mergeOverride));
        EXPECT_EQ(Currency()->IsInitAt(1, 1) != FALSE, c.bound);
        if (c.bound) {
            EXPECT_STREQ(Currency()->GetText(), c.shown);
            EXPECT_EQ(Currency()->GetModify() != FALSE, c.typed);
        }
    }
}

// Hiding takes the editor off the grid without the grid taking it as the focus leaving.
TEST_F(GXCurrencyEditTest, HideTakesTheEditorOffTheCell)
{
    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), "5"));
    EditAt(1, 1);
    CClientDC dc(&m_grid);
    Currency()->Draw(&dc, m_grid.CalcCellRectNoSpan(1, 1), 1, 1,
                     m_grid.GetComposedStyle(1, 1), nullptr);
    CWnd* editor = Currency()->GetWndPtr();
    ASSERT_TRUE(editor->IsWindowVisible());
    ASSERT_EQ(::GetFocus(), editor->GetSafeHwnd());

    Currency()->Hide();
    EXPECT_FALSE(editor->IsWindowVisible());
    CRect rect;
    editor->GetWindowRect(&rect);
    EXPECT_TRUE(rect.IsRectEmpty());
    EXPECT_FALSE(m_grid.m_bLockKillFocus);
    // Still editing: the cell shows the editor again at its next drawing.
    EXPECT_TRUE(Currency()->IsActive());
    Currency()->Draw(&dc, m_grid.CalcCellRectNoSpan(1, 1), 1, 1,
                     m_grid.GetComposedStyle(1, 1), nullptr);
    EXPECT_TRUE(editor->IsWindowVisible());
}

} // namespace

namespace {

// Text given to the active cell replaces the editor's selection, or goes in at the caret when
// nothing is selected; a text the format refuses changes nothing.
TEST_F(GXCurrencyEditTest, ReplaceSelReplacesTheSelectionOrInsertsAtTheCaret)
{
    struct Case
    {
        const char* name;
        int start;    // the selection; (-1, 0) none, the caret then at `caret`
        int end;
        int caret;
        const char* text;
        const char* shown;
        bool modified;
    };
    const Case cases[] = {
        {"Selection", 1, 6, 0, "77", "$77.50", true},
        {"SelectedLeftwards", 6, 1, 0, "77", "$77.50", true},
        {"Everything", 0, -1, 0, "12", "$12.00", true},
        {"AtTheCaret", -1, 0, 4, "9", "$12,934.50", true},
        {"Refused", 0, -1, 0, "abc", "$1,234.50", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), "1234.5"));
        EditAt(1, 1);
        if (c.start == -1) {
            Currency()->SetSel(c.caret, c.caret);
            Currency()->ClearSel();
            ASSERT_EQ(Currency()->GetCaret(), c.caret);
        } else {
            Currency()->SetSel(c.start, c.end);
        }
        Currency()->ReplaceSel(c.text);
        EXPECT_STREQ(Currency()->GetText(), c.shown);
        EXPECT_EQ(Currency()->GetModify() != FALSE, c.modified);
    }
}

} // namespace

namespace {

// With Ctrl held, keys the editor has no use for move the current cell as the grid moves it;
// the editor's own keys stay with it.
TEST_F(GXCurrencyEditTest, CtrlKeysTheEditorLeavesGoToTheGrid)
{
    struct Case
    {
        const char* name;
        UINT key;
        ROWCOL row;    // the current row afterwards (editing starts in row 2)
        int caret;     // the caret afterwards while the cell stays current
    };
    const Case cases[] = {
        {"CtrlDown", VK_DOWN, 5, 0},
        {"CtrlUp", VK_UP, 1, 0},
        {"CtrlHome", VK_HOME, 2, 0},
        {"CtrlEnd", VK_END, 2, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        ASSERT_TRUE(m_grid.SetValueRange(CGXRange(2, 2), "1234.5"));
        EditAt(2, 2);
        Currency()->SetSel(3, 3);
        {
            CHeldKeys keys;
            keys.Press(VK_CONTROL);
            Currency()->GetWndPtr()->SendMessage(WM_KEYDOWN, c.key, MAKELPARAM(1, 0));
        }
        ROWCOL row = 0;
        ROWCOL col = 0;
        ASSERT_TRUE(m_grid.GetCurrentCell(row, col));
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, 2u);
        if (c.row == 2) {
            EXPECT_EQ(Currency()->GetCaret(), c.caret);
        }
    }
}

} // namespace
