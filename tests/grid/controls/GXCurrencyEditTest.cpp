#include "grid/controls/GXCurrencyEdit.h"

#include "grid/engine/GXAbstractGridFindReplaceImp.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/LocaleInfo.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/WinUserConstants.h"
#include "resources/Bitmaps.h"
#include "tests/grid/controls/CellControlsFixture.h"

#include <gtest/gtest.h>

#include <map>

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
    const Case inactive[] = {{"1,234", TRUE}, {"$1", TRUE}, {"1234", FALSE}, {"", FALSE}};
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
