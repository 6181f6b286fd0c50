#include "grid/controls/GXEditControl.h"

#include "grid/controls/GXCellControls.h"
#include "grid/controls/GXMaskControl.h"
#include "grid/engine/GXAbstractGridFindReplaceImp.h"
#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/LocaleInfo.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/ui/window/WndQt.h"
#include "platform/win32/LocaleInformation.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/GridTestHost.h"
#include "tests/support/HeldKeys.h"
#include "tests/support/ScriptedUiServices.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

using case_print::PrintTo;

// User attribute: the cell reads right to left ("1" or "0").
constexpr WORD kRtlReading = 52570;

// A grid whose store refuses one cell, as a grid that vetoes a change would.
class CRefusingHost : public CGridTestHost
{
public:
    BOOL StoreCellStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode,
                        int nType) override
    {
        if (nRow == m_nRefuseRow && nCol == m_nRefuseCol)
            return FALSE;
        return CGridTestHost::StoreCellStyle(nRow, nCol, pStyle, mode, nType);
    }
    ROWCOL m_nRefuseRow = 0;
    ROWCOL m_nRefuseCol = 0;
};

// The real controls on a shown 5 x 5 grid whose cell (1, 1) holds "abc"; the grid has the
// focus, as it has when the user works in it.
class GXEditControlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.Initialize());
        ASSERT_TRUE(m_grid.SetRowCount(5));
        ASSERT_TRUE(m_grid.SetColCount(5));
        m_grid.ShowWindow(SW_SHOW);
        m_grid.SetFocus();
        ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), "abc"));
        ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 2), "abc"));
    }

    CGXEditControl* Edit()
    {
        return dynamic_cast<CGXEditControl*>(static_cast<CWnd*>(
            m_grid.GetRegisteredControl(52512)->GetWndPtr()));
    }

    void Style(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style)
    {
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(nRow, nCol), &style, CGXStyle::mergeOverride));
    }

    // What a paint of the cell does: the active control lays its editor over the cell.
    void PaintCell(ROWCOL nRow, ROWCOL nCol, CPoint offset = CPoint(0, 0))
    {
        CClientDC dc(&m_grid);
        CRect rect = m_grid.CalcCellRectNoSpan(nRow, nCol);
        rect.OffsetRect(offset);
        m_grid.GetCellControl(nRow, nCol)->Draw(&dc, rect, nRow, nCol,
                                                m_grid.GetComposedStyle(nRow, nCol), nullptr);
    }

    // Makes (nRow, nCol) current and starts editing with the caret at nCaret.
    void EditAt(ROWCOL nRow, ROWCOL nCol, int nCaret)
    {
        ASSERT_TRUE(m_grid.SetCurrentCell(nRow, nCol));
        CGXEditControl* edit = Edit();
        ASSERT_TRUE(edit->OnKeyDown(VK_HOME, 1, 0));
        PaintCell(nRow, nCol);
        ASSERT_TRUE(edit->IsWindowVisible());
        edit->CEdit::SetSel(nCaret, nCaret);
    }

    void TypeIntoGrid(const char* text)
    {
        for (const char* p = text; *p != '\0'; ++p)
            m_grid.ProcessKeyMessage(&m_grid, WM_CHAR, static_cast<BYTE>(*p), 1, 0);
    }

    static LPARAM KeyParam() { return MAKELPARAM(1, 0); }

    CString EditorText()
    {
        CString text;
        Edit()->GetWindowText(text);
        return text;
    }

    // A point of the grid window in cell (nRow, nCol) as the static cell lays out its
    // left-aligned one-line text: at the boundary before character nPos (just right of it, so
    // inside the next character's left half), or, with nPos -1, near the cell's right edge,
    // past the text.
    CPoint TextPoint(ROWCOL nRow, ROWCOL nCol, int nPos)
    {
        CGXControl* control = m_grid.GetRegisteredControl(52512);
        const CRect rect = control->GetCellRect(nRow, nCol);
        const int y = rect.top + rect.Height() / 2;
        if (nPos < 0)
            return CPoint(rect.right - 2, y);
        CClientDC dc(&m_grid);
        CFont* old = control->LoadFont(&dc, m_grid.GetComposedStyle(nRow, nCol));
        const int x = dc.GetTextExtent(m_grid.GetCellValue(nRow, nCol).Left(nPos)).cx;
        dc.SelectObject(old);
        return CPoint(rect.left + x + 1, y);
    }

    void ExpectSelection(int nStart, int nEnd)
    {
        int start = -1;
        int end = -1;
        Edit()->CEdit::GetSel(start, end);
        EXPECT_EQ(start, nStart);
        EXPECT_EQ(end, nEnd);
    }

    ROWCOL CurrentCol()
    {
        ROWCOL row = 0;
        ROWCOL col = 0;
        m_grid.GetCurrentCell(row, col);
        return col;
    }

    // The application data's separators for one test, put back whatever the test does.
    class CSeparatorsScope
    {
    public:
        CSeparatorsScope(char decimal, char thousands)
        {
            GXGetAppData()->m_cDecimalSep[0] = decimal;
            GXGetAppData()->m_cThousandSep[0] = thousands;
        }
        ~CSeparatorsScope()
        {
            GXGetAppData()->m_cDecimalSep[0] = '.';
            GXGetAppData()->m_cThousandSep[0] = ',';
        }
        CSeparatorsScope(const CSeparatorsScope&) = delete;
        CSeparatorsScope& operator=(const CSeparatorsScope&) = delete;
    };

private:
    struct CRegistration
    {
        CRegistration() { GXRegisterCellControls(); }
    };
    CRegistration m_registration;
    grid_test::CGridLibraryScope m_library;

protected:
    CScriptedUiServices m_ui;
    CRefusingHost m_grid;
};

} // namespace

// The factory makes the edit control for 52512 and for any id it has no row for, one object
// whose window part is its CEdit.
TEST_F(GXEditControlTest, FactoryMakesTheEditForItsIdAndUnknownIds)
{
    for (const WORD id : {WORD{52512}, WORD{40000}}) {
        SCOPED_TRACE(id);
        CGXControl* control = m_grid.GetRegisteredControl(id);
        ASSERT_NE(control, nullptr);
        EXPECT_STREQ(control->GetControlClass()->m_lpszClassName, "CGXEditControl");
        EXPECT_TRUE(control->IsKindOfControl(&CGXStatic::classCGXStatic));
        EXPECT_TRUE(control->IsWndKindOf(RUNTIME_CLASS(CEdit)));
    }
}

// A typed character on the inactive current cell replaces the value and leaves the caret
// after it.
TEST_F(GXEditControlTest, TypingReplacesTheValue)
{
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    TypeIntoGrid("x");
    CGXEditControl* edit = Edit();
    EXPECT_TRUE(edit->IsActive());
    EXPECT_EQ(EditorText(), "x");
    DWORD start = 9;
    DWORD end = 9;
    edit->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 1u);
    EXPECT_TRUE(edit->GetModify());
}

struct ArrowCase
{
    const char* name;
    int caret;
    UINT key;
    ROWCOL col;     // the current column afterwards (editing starts in column 2)
    int newCaret;   // when the caret moved inside the text
};

// Left at position 0 and Right at the end go to the grid; inside the text they move the caret.
const ArrowCase kArrowCases[] = {
    {"LeftAtStart", 0, VK_LEFT, 1, -1},
    {"LeftInside", 2, VK_LEFT, 2, 1},
    {"RightAtEnd", 3, VK_RIGHT, 3, -1},
    {"RightInside", 1, VK_RIGHT, 2, 2},
};

TEST_F(GXEditControlTest, ArrowsLeaveTheCellOnlyAtTheEnds)
{
    for (const ArrowCase& c : kArrowCases) {
        SCOPED_TRACE(c.name);
        EditAt(1, 2, c.caret);
        Edit()->SendMessage(WM_KEYDOWN, c.key, KeyParam());
        EXPECT_EQ(CurrentCol(), c.col);
        if (c.newCaret >= 0) {
            int start = 0;
            int end = 0;
            Edit()->CEdit::GetSel(start, end);
            EXPECT_EQ(start, c.newCaret);
            EXPECT_TRUE(Edit()->IsActive());
        }
    }
}

// Right at the end of a typed text stores it and moves on.
TEST_F(GXEditControlTest, RightStoresTheTypedTextAndMovesRight)
{
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    TypeIntoGrid("x");
    PaintCell(1, 1);
    Edit()->SendMessage(WM_KEYDOWN, VK_RIGHT, KeyParam());
    EXPECT_EQ(CurrentCol(), 2u);
    EXPECT_EQ(m_grid.GetCellValue(1, 1), "x");
}

struct EnterCase
{
    const char* name;
    BOOL wrap;
    BOOL allowEnter;
    const char* afterCtrlEnter;
    bool enterStays;
};

// Ctrl+Enter breaks the line only in a wrapping cell that allows Enter; a plain Enter stays
// in an editor that wants it (AllowEnter) and otherwise stores and moves on.
const EnterCase kEnterCases[] = {
    {"WrapAndAllowEnter", TRUE, TRUE, "a\r\nbc", true},
    {"AllowEnterOnly", FALSE, TRUE, "abc", true},
    {"WrapOnly", TRUE, FALSE, "abc", false},
    {"Neither", FALSE, FALSE, "abc", false},
};

TEST_F(GXEditControlTest, EnterKeysFollowWrapAndAllowEnter)
{
    for (const EnterCase& c : kEnterCases) {
        SCOPED_TRACE(c.name);
        CGXStyle style;
        style.SetWrapText(c.wrap).SetAllowEnter(c.allowEnter);
        Style(1, 1, style);
        EditAt(1, 1, 1);
        {
            CHeldKeys held;
            held.Press(VK_CONTROL);
            Edit()->SendMessage(WM_CHAR, 10, KeyParam());
        }
        EXPECT_EQ(EditorText(), c.afterCtrlEnter);

        Edit()->SendMessage(WM_KEYDOWN, VK_RETURN, KeyParam());
        ROWCOL row = 0;
        ROWCOL col = 0;
        m_grid.GetCurrentCell(row, col);
        EXPECT_EQ(col == 1 && Edit()->IsActive(), c.enterStays);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), "abc"));
    }
}

// With ',' as the locale's decimal separator a numeric cell edits and stores numbers in the
// locale's form; a text that is no number stays text.
TEST_F(GXEditControlTest, DecimalCommaLocale)
{
    CLocaleInformation locale;
    locale.SetInfo(LOCALE_SDECIMAL, ",");
    locale.SetInfo(LOCALE_STHOUSAND, ".");
    CLocaleInfoScope scope(&locale);
    GXGetAppData()->m_cDecimalSep[0] = ',';
    GXGetAppData()->m_cThousandSep[0] = '.';
    CGXStyle numeric;
    numeric.SetFormat(1);
    Style(1, 1, numeric);

    struct Case
    {
        const char* typed;
        const char* stored;
        unsigned type;
    };
    const Case cases[] = {{"1,5", "1.5", CGXStyle::valueNumber}, {"abc", "abc", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        TypeIntoGrid(c.typed);
        ASSERT_TRUE(m_grid.SetCurrentCell(2, 2));
        EXPECT_EQ(m_grid.GetCellValue(1, 1), c.stored);
        EXPECT_EQ(m_grid.GetComposedStyle(1, 1).GetValueType(), c.type);
    }

    // A stored "1.5" shows in the editor as the user writes it.
    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), "1.5"));
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    EXPECT_EQ(EditorText(), "1,5");
    GXGetAppData()->m_cDecimalSep[0] = '.';
    GXGetAppData()->m_cThousandSep[0] = ',';
}

struct StoredNumberCase
{
    const char* name;
    char decimal;              // the locale's decimal separator ('.' or ',')
    unsigned format;
    unsigned places;
    const char* value;
    unsigned type;
    WORD displayOptions;       // bit value 1: the editor shows the value unformatted
    const char* edited;
};

// A stored value edits in the locale's form: a number formatted by the cell's numeric format,
// a text or an unformatted value with its '.' as the locale writes it.
const StoredNumberCase kStoredNumberCases[] = {
    {"CommaFixed", ',', 2, 1, "1.5", CGXStyle::valueNumber, 0, "1,5"},
    {"CommaGeneral", ',', 3, 15, "1.5", CGXStyle::valueNumber, 0, "1,5"},
    {"CommaGrouped", ',', 5, 2, "1234.5", CGXStyle::valueNumber, 0, "1.234,50 "},
    {"CommaText", ',', 2, 1, "1.5", CGXStyle::valueText, 0, "1,5"},
    {"CommaUnformatted", ',', 2, 1, "1.5", CGXStyle::valueNumber, 1, "1,5"},
    {"PointFixed", '.', 2, 1, "1.5", CGXStyle::valueNumber, 0, "1.5"},
    {"PointGrouped", '.', 5, 2, "1234.5", CGXStyle::valueNumber, 0, "1,234.50 "},
};

void PrintTo(const StoredNumberCase& c, std::ostream* os)
{
    *os << c.name;
}

class GXEditControlStoredNumber : public GXEditControlTest,
                                  public testing::WithParamInterface<StoredNumberCase>
{
};

TEST_P(GXEditControlStoredNumber, EditsInTheLocaleForm)
{
    const StoredNumberCase& c = GetParam();
    const char thousands = c.decimal == ',' ? '.' : ',';
    CLocaleInformation locale;
    locale.SetInfo(LOCALE_SDECIMAL, CString(c.decimal));
    locale.SetInfo(LOCALE_STHOUSAND, CString(thousands));
    CLocaleInfoScope scope(&locale);
    CSeparatorsScope separators(c.decimal, thousands);
    m_grid.GetParam()->m_wDisplayOptions = c.displayOptions;
    CGXStyle style;
    style.SetFormat(c.format).SetPlaces(c.places).SetValue(c.value).SetValueType(c.type);
    Style(1, 1, style);

    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    EXPECT_STREQ(EditorText().GetString(), c.edited);
    // Unchanged, the editor stores nothing: the value keeps its form and type.
    ASSERT_TRUE(m_grid.SetCurrentCell(2, 2));
    EXPECT_STREQ(m_grid.GetCellValue(1, 1).GetString(), c.value);
    EXPECT_EQ(m_grid.GetComposedStyle(1, 1).GetValueType(), c.type);
}

INSTANTIATE_TEST_SUITE_P(Separators, GXEditControlStoredNumber,
                         testing::ValuesIn(kStoredNumberCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A value below the minimum is refused once with the cell's own message; the cell stays
// current with the text as typed.
TEST_F(GXEditControlTest, MinimumRefusesWithItsMessageOnce)
{
    CGXStyle style;
    style.SetUserAttribute(CGXControl::kMinimumAttribute, "10");
    style.SetUserAttribute(CGXControl::kValidateMessageAttribute, "At least 10");
    Style(1, 1, style);
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    TypeIntoGrid("9");
    EXPECT_FALSE(m_grid.SetCurrentCell(2, 2));
    EXPECT_EQ(CurrentCol(), 1u);
    EXPECT_EQ(EditorText(), "9");
    EXPECT_EQ(m_grid.GetCellValue(1, 1), "abc");
    ASSERT_EQ(m_ui.ShownTexts().size(), 1u);
    EXPECT_EQ(m_ui.ShownTexts()[0], "At least 10");
}

// A grid that refuses the store keeps the cell current and the control bound, active and
// modified with the edited text.
TEST_F(GXEditControlTest, RefusedStoreRebindsWithTheEditedText)
{
    m_grid.m_nRefuseRow = 1;
    m_grid.m_nRefuseCol = 1;
    ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
    TypeIntoGrid("xy");
    EXPECT_FALSE(m_grid.SetCurrentCell(2, 2));
    EXPECT_EQ(CurrentCol(), 1u);
    CGXEditControl* edit = Edit();
    EXPECT_TRUE(edit->IsInitAt(1, 1));
    EXPECT_TRUE(edit->IsActive());
    EXPECT_TRUE(edit->GetModify());
    EXPECT_EQ(EditorText(), "xy");
}

struct ControlTextCase
{
    const char* name;
    WORD maxLength;
    BOOL readOnly;
    BOOL result;
    const char* stored;
};

// Text set from outside the editor is cut to MaxLength; a read-only cell under the read-only
// lock keeps its value.
const ControlTextCase kControlTextCases[] = {
    {"CutToMaxLength", 3, FALSE, TRUE, "abc"},
    {"NoLimit", 0, FALSE, TRUE, "abcdef"},
    {"ReadOnly", 0, TRUE, FALSE, "old"},
};

TEST_F(GXEditControlTest, SetControlTextCutsAndHonoursReadOnly)
{
    for (const ControlTextCase& c : kControlTextCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(3, 3), nullptr, CGXStyle::mergeRemove));
        ASSERT_TRUE(m_grid.SetValueRange(CGXRange(3, 3), "old"));
        CGXStyle style;
        if (c.maxLength != 0)
            style.SetMaxLength(c.maxLength);
        style.SetReadOnly(c.readOnly);
        Style(3, 3, style);
        EXPECT_EQ(m_grid.GetRegisteredControl(52512)->SetControlText(3, 3, "abcdef"), c.result);
        EXPECT_EQ(m_grid.GetCellValue(3, 3), c.stored);
    }
}

// A store that fails elsewhere shows "Error!" in the current cell's editor without changing
// whether that editor counts as modified, so "Error!" is never stored unless typed.
TEST_F(GXEditControlTest, FailedStoreShowsErrorWithoutMarkingTheEditorModified)
{
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "EditorModified" : "EditorUntouched");
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        if (typed)
            TypeIntoGrid("q");
        m_grid.m_nRefuseRow = 3;
        m_grid.m_nRefuseCol = 3;
        EXPECT_FALSE(m_grid.GetRegisteredControl(52512)->SetControlText(3, 3, "text"));
        m_grid.m_nRefuseRow = 0;
        EXPECT_EQ(EditorText(), "Error!");
        EXPECT_EQ(Edit()->GetModify(), typed ? TRUE : FALSE);
        ASSERT_TRUE(m_grid.SetCurrentCell(2, 2));
        EXPECT_EQ(m_grid.GetCellValue(1, 1), typed ? "Error!" : "abc");
        ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), "abc"));
    }
}

// While an IME composition is open a redraw of the cell leaves the editor where it is; once
// it ends the editor follows the cell again.
TEST_F(GXEditControlTest, ImeCompositionFreezesTheEditor)
{
    EditAt(1, 1, 0);
    CGXEditControl* edit = Edit();
    CRect before;
    edit->GetWindowRect(&before);

    edit->SendMessage(WM_IME_STARTCOMPOSITION);
    PaintCell(1, 1, CPoint(7, 5));
    CRect during;
    edit->GetWindowRect(&during);
    EXPECT_EQ(during, before);

    edit->SendMessage(WM_IME_ENDCOMPOSITION);
    PaintCell(1, 1, CPoint(7, 5));
    CRect after;
    edit->GetWindowRect(&after);
    EXPECT_EQ(after.left, before.left + 7);
}

// A right-aligned text wider than the cell edits left-aligned with horizontal scrolling; a
// short one keeps its alignment.
TEST_F(GXEditControlTest, WideRightAlignedTextEditsFromTheLeft)
{
    struct Case
    {
        const char* value;
        DWORD align;
    };
    const Case cases[] = {{"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 0}, {"1", ES_RIGHT}};
    CGXStyle style;
    style.SetHorizontalAlignment(DT_RIGHT);
    Style(1, 1, style);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 1), c.value));
        EditAt(1, 1, 0);
        const DWORD windowStyle = Edit()->GetStyle();
        EXPECT_NE(windowStyle & ES_AUTOHSCROLL, 0u);
        EXPECT_EQ(windowStyle & (ES_RIGHT | ES_CENTER), c.align);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    }
}

// An empty edit cell is floated over but does not float; a cell with a value floats.
TEST_F(GXEditControlTest, CanFloatCellByValue)
{
    struct Case
    {
        const char* value;
        BOOL bFloat;
        BOOL result;
    };
    const Case cases[] = {{"", TRUE, FALSE}, {"", FALSE, TRUE}, {"x", TRUE, TRUE},
                          {"x", FALSE, FALSE}};
    CGXControl* edit = m_grid.GetRegisteredControl(52512);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + (c.bFloat ? " float" : " flood"));
        CGXStyle style;
        style.SetValue(c.value);
        EXPECT_EQ(edit->CanFloatCell(1, 1, style, c.bFloat), c.result);
    }
}

// A right click on the editor opens no menu: neither the edit's own nor any other.
TEST_F(GXEditControlTest, RightClickOnTheEditorOpensNoMenu)
{
    EditAt(1, 1, 0);
    QWidget* native = WidgetFromHandle(Edit()->GetSafeHwnd());
    ASSERT_NE(native, nullptr);
    QWidget* part = native->findChild<QPlainTextEdit*>() != nullptr
                        ? native->findChild<QPlainTextEdit*>()->viewport()
                        : static_cast<QWidget*>(native->findChild<QLineEdit*>());
    ASSERT_NE(part, nullptr);
    const QPoint at(3, 3);
    QTest::mousePress(part, Qt::RightButton, Qt::NoModifier, at);
    AfxPumpPendingMessages();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, part->mapToGlobal(at));
    QApplication::sendEvent(part, &menuEvent);
    QTest::mouseRelease(part, Qt::RightButton, Qt::NoModifier, at);
    AfxPumpPendingMessages();
    QWidget* popup = QApplication::activePopupWidget();
    EXPECT_EQ(popup, nullptr);
    if (popup != nullptr)
        popup->close();
}

struct FindCase
{
    const char* name;
    const char* find;
    BOOL matchCase;
    BOOL found;
};

// Another cell is searched in its whole text, in upper case unless the case must match.
const FindCase kFindInCellCases[] = {
    {"IgnoringCase", "B", FALSE, TRUE},
    {"CaseDiffers", "B", TRUE, FALSE},
    {"CaseMatches", "b", TRUE, TRUE},
    {"Absent", "x", FALSE, FALSE},
    {"LongerThanText", "abcd", FALSE, FALSE},
};

TEST_F(GXEditControlTest, FindTextSearchesAnotherCellsText)
{
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    CGXControl* edit = m_grid.GetRegisteredControl(52512);
    for (const FindCase& c : kFindInCellCases) {
        SCOPED_TRACE(c.name);
        GX_FR_STATE find;
        find.strFind = c.find;
        find.bCase = c.matchCase;
        find.PrepareSearchText();
        EXPECT_EQ(edit->FindText(find, 1, 2, FALSE, FALSE), c.found);
        EXPECT_EQ(CurrentCol(), 3u);    // only a search that selects moves the current cell
    }
}

// The state's current cell style, when the search gives one, is the text searched.
TEST_F(GXEditControlTest, FindTextSearchesTheStatesCellStyle)
{
    CGXStyle style = m_grid.GetComposedStyle(1, 2);
    style.SetValue("zzz");
    GX_FR_STATE find;
    find.strFind = "ZZ";
    find.PrepareSearchText();
    CGXControl* edit = m_grid.GetRegisteredControl(52512);
    EXPECT_FALSE(edit->FindText(find, 1, 2, FALSE, FALSE));
    find.pStyle = &style;
    EXPECT_TRUE(edit->FindText(find, 1, 2, FALSE, FALSE));
}

// A hit that is to be selected makes its cell current and selects it in the editor.
TEST_F(GXEditControlTest, FindTextSelectsTheHitInTheNewCurrentCell)
{
    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(2, 2), "xyABCabc"));
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    GX_FR_STATE find;
    find.strFind = "abc";
    find.bCase = TRUE;
    find.PrepareSearchText();
    EXPECT_TRUE(m_grid.GetRegisteredControl(52512)->FindText(find, 2, 2, FALSE, TRUE));
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_TRUE(m_grid.GetCurrentCell(row, col));
    EXPECT_EQ(row, 2u);
    EXPECT_EQ(col, 2u);
    CGXEditControl* edit = Edit();
    EXPECT_TRUE(edit->IsActive());
    int start = 0;
    int end = 0;
    edit->CEdit::GetSel(start, end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 8);
}

struct FindInEditorCase
{
    const char* name;
    int caret;
    const char* find;
    BOOL matchCase;
    BOOL fromCaret;    // the search may take a hit at the caret itself
    BOOL found;
    int start;         // the selection afterwards
    int end;
};

// In the active cell the editor's text is searched from the selection start; a repeated
// search starts one character further, so it finds the next hit and not the same one again.
// An empty search text matches where the search starts, up to the end of the text.
const FindInEditorCase kFindInEditorCases[] = {
    {"EmptyAtCaret", 2, "", FALSE, TRUE, TRUE, 2, 2},
    {"EmptyPastCaret", 2, "", FALSE, FALSE, TRUE, 3, 3},
    {"EmptyAtTheEnd", 6, "", FALSE, TRUE, TRUE, 6, 6},
    {"EmptyNothingPastTheEnd", 6, "", FALSE, FALSE, FALSE, 6, 6},
    {"AtCaret", 0, "abc", FALSE, TRUE, TRUE, 0, 3},
    {"PastCaret", 0, "abc", FALSE, FALSE, TRUE, 3, 6},
    {"NothingFurther", 3, "abc", FALSE, FALSE, FALSE, 3, 3},
    {"BeforeCaretIsNotSeen", 4, "ab", FALSE, TRUE, FALSE, 4, 4},
    {"IgnoringCase", 1, "BCA", FALSE, TRUE, TRUE, 1, 4},
    {"CaseDiffers", 1, "BCA", TRUE, TRUE, FALSE, 1, 1},
};

TEST_F(GXEditControlTest, FindTextSearchesTheEditorFromTheSelection)
{
    for (const FindInEditorCase& c : kFindInEditorCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 2), "abcabc"));
        EditAt(1, 2, c.caret);
        GX_FR_STATE find;
        find.strFind = c.find;
        find.bCase = c.matchCase;
        find.PrepareSearchText();
        EXPECT_EQ(Edit()->FindText(find, 1, 2, c.fromCaret, TRUE), c.found);
        int start = 0;
        int end = 0;
        Edit()->CEdit::GetSel(start, end);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(CurrentCol(), 2u);
    }
}

struct ReplaceCase
{
    const char* name;
    const char* value;
    const char* find;
    BOOL matchCase;
    BOOL replaced;
    const char* stored;
};

// Every occurrence in another cell is replaced; the text around them keeps its own case.
const ReplaceCase kReplaceCases[] = {
    {"IgnoringCase", "abcABCxAbC", "abc", FALSE, TRUE, "ZZxZ"},
    {"MatchingCase", "abcABCxAbC", "abc", TRUE, TRUE, "ZABCxAbC"},
    {"AroundKeepsCase", "xYabcYx", "ABC", FALSE, TRUE, "xYZYx"},
    {"NoOverlap", "aaaa", "aa", FALSE, TRUE, "ZZ"},
    {"Absent", "abc", "q", FALSE, FALSE, "abc"},
};

TEST_F(GXEditControlTest, ReplaceTextReplacesEveryMatchInAnotherCell)
{
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    CGXControl* edit = m_grid.GetRegisteredControl(52512);
    for (const ReplaceCase& c : kReplaceCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 2), c.value));
        GX_FR_STATE find;
        find.strFind = c.find;
        find.strReplace = "Z";
        find.bCase = c.matchCase;
        find.PrepareSearchText();
        EXPECT_EQ(edit->ReplaceText(find, 1, 2), c.replaced);
        EXPECT_STREQ(m_grid.GetCellValue(1, 2).GetString(), c.stored);
    }
}

// In the active cell only the text from the selection start on is replaced; the result is
// stored in the cell.
TEST_F(GXEditControlTest, ReplaceTextInTheEditorStartsAtTheSelection)
{
    ASSERT_TRUE(m_grid.SetValueRange(CGXRange(1, 2), "abcabc"));
    EditAt(1, 2, 2);
    GX_FR_STATE find;
    find.strFind = "abc";
    find.strReplace = "Z";
    find.PrepareSearchText();
    EXPECT_TRUE(Edit()->ReplaceText(find, 1, 2));
    EXPECT_EQ(m_grid.GetCellValue(1, 2), "abcZ");
}

// The state's current cell style gives the text replaced and the limits of the store.
TEST_F(GXEditControlTest, ReplaceTextUsesTheStatesCellStyle)
{
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    CGXStyle style = m_grid.GetComposedStyle(1, 2);
    style.SetValue("xbxbxb").SetMaxLength(4);
    GX_FR_STATE find;
    find.strFind = "b";
    find.strReplace = "Q";
    find.pStyle = &style;
    find.PrepareSearchText();
    EXPECT_TRUE(m_grid.GetRegisteredControl(52512)->ReplaceText(find, 1, 2));
    EXPECT_EQ(m_grid.GetCellValue(1, 2), "xQxQ");
}

struct MouseCase
{
    const char* name;
    WORD activate;     // the grid param's activation word
    int at;            // the character boundary clicked, -1 beside the text
    bool active;
    int start;         // the selection afterwards, when active
    int end;
};

// A click released on the current cell starts editing by the activation word: bit value 1 on
// the text only, 2 or 4 anywhere (beside the text the whole text is selected); 8 wants a
// double click. The caret goes where the click was.
const MouseCase kButtonUpCases[] = {
    {"OnTextWord1", 1, 1, true, 1, 1},
    {"BesideTextWord1", 1, -1, false, 0, 0},
    {"OnTextWord2", 2, 2, true, 2, 2},
    {"BesideTextWord2", 2, -1, true, 0, 3},
    {"OnTextWord4", 4, 1, true, 1, 1},
    {"OnTextWord8", 8, 1, false, 0, 0},
};

TEST_F(GXEditControlTest, ButtonUpActivatesByTheActivationWord)
{
    ASSERT_TRUE(m_grid.SetColWidth(1, 1, 150));
    for (const MouseCase& c : kButtonUpCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        m_grid.GetParam()->m_wActivateCell = c.activate;
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        EXPECT_TRUE(Edit()->LButtonUp(MK_LBUTTON, TextPoint(1, 1, c.at), 0));
        EXPECT_EQ(Edit()->IsActive() != FALSE, c.active);
        if (c.active)
            ExpectSelection(c.start, c.end);
    }
    m_grid.GetParam()->m_wActivateCell = kGXActivateClickText;
}

// In an active cell a click on the text moves the caret there.
TEST_F(GXEditControlTest, ButtonUpInTheActiveCellMovesTheCaret)
{
    ASSERT_TRUE(m_grid.SetColWidth(1, 1, 150));
    EditAt(1, 1, 0);
    EXPECT_TRUE(Edit()->LButtonUp(MK_LBUTTON, TextPoint(1, 1, 2), 0));
    EXPECT_TRUE(Edit()->IsActive());
    ExpectSelection(2, 2);
}

// The columns in which two shots of one window look clearly different, -1 -1 when none.
std::pair<int, int> DifferingColumns(const QImage& shotA, const QImage& shotB)
{
    const QImage a = shotA.convertToFormat(QImage::Format_RGB32);
    const QImage b = shotB.convertToFormat(QImage::Format_RGB32);
    int first = -1;
    int last = -1;
    for (int x = 0; x < std::min(a.width(), b.width()); ++x)
        for (int y = 0; y < std::min(a.height(), b.height()); ++y)
            if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
    return {first, last};
}

// A click that opens the editor shows its caret at once, where the click put it: the editor
// shows its rendering over the cell's own background, and that rendering had left the caret
// out, so a following Delete took a character the user could not see go.
TEST_F(GXEditControlTest, ClickThatOpensTheEditorShowsTheCaretAtTheClick)
{
    struct Case { const char* name; WORD control; DWORD align; };
    const Case cases[] = {
        {"Edit", 52512, DT_LEFT},
        // A date as the transition table edits it: masked and centred.
        {"CentredMask", kGXControlMaskEdit, DT_CENTER},
    };
    ASSERT_TRUE(m_grid.SetColWidth(1, 1, 150));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle style;
        // White as the tables' cells: the caret, an inversion, was drawn over nothing and
        // came out as white.
        style.SetControl(c.control)
            .SetValue("12/24/2021")
            .SetHorizontalAlignment(c.align)
            .SetInterior(RGB(255, 255, 255));
        if (c.control == kGXControlMaskEdit)
            style.SetUserAttribute(CGXMaskControl::kPromptAttribute, " ")
                .SetUserAttribute(CGXMaskControl::kMaskAttribute, "&&&&&&&&&&")
                .SetMaxLength(10);
        Style(1, 1, style);
        auto* edit = dynamic_cast<CGXEditControl*>(m_grid.GetRegisteredControl(c.control));
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        m_grid.SetFocus();
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        // The click goes between "12/2" and "4/2021", as the user's did.
        const CRect cell = edit->GetCellRect(1, 1);
        CClientDC dc(&m_grid);
        CFont* old = edit->LoadFont(&dc, m_grid.GetComposedStyle(1, 1));
        const int textWidth = dc.GetTextExtent("12/24/2021").cx;
        const int before = dc.GetTextExtent("12/2").cx;
        dc.SelectObject(old);
        const int left = c.align == DT_CENTER ? cell.left + (cell.Width() - textWidth) / 2
                                              : cell.left;
        const CPoint click(left + before + 1, cell.top + cell.Height() / 2);
        EXPECT_TRUE(edit->LButtonUp(MK_LBUTTON, click, 0));
        PaintCell(1, 1);    // the paint the click asked for lays the editor over the cell
        AfxPumpPendingMessages();
        edit->UpdateWindow();
        ASSERT_TRUE(edit->IsActive());
        ASSERT_EQ(::GetFocus(), edit->m_hWnd);
        int start = -1;
        int end = -1;
        edit->CEdit::GetSel(start, end);
        EXPECT_GT(start, 0);
        EXPECT_EQ(start, end);
        // The editor as it shows, then with its caret hidden: they differ at the caret only.
        QWidget* shown = WidgetFromHandle(edit->m_hWnd);
        const QImage withCaret = shown->grab().toImage();
        ASSERT_TRUE(::HideCaret(edit->m_hWnd));
        AfxPumpPendingMessages();
        edit->UpdateWindow();
        const QImage withoutCaret = shown->grab().toImage();
        ::ShowCaret(edit->m_hWnd);
        const int x = edit->PosFromChar(static_cast<UINT>(start)).x;
        const auto [first, last] = DifferingColumns(withCaret, withoutCaret);
        EXPECT_GE(first, x - 2);
        EXPECT_LE(last, x + 2);
        EXPECT_GE(last, first);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    }
}

// Only activation word 8 starts editing by a double click; beside the text it selects all.
const MouseCase kDoubleClickCases[] = {
    {"OnTextWord8", 8, 1, true, 1, 1},
    {"BesideTextWord8", 8, -1, true, 0, 3},
    {"OnTextWord1", 1, 1, false, 0, 0},
    {"OnTextWord2", 2, 1, false, 0, 0},
};

TEST_F(GXEditControlTest, DoubleClickActivatesOnlyForWord8)
{
    ASSERT_TRUE(m_grid.SetColWidth(1, 1, 150));
    for (const MouseCase& c : kDoubleClickCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
        m_grid.GetParam()->m_wActivateCell = c.activate;
        ASSERT_TRUE(m_grid.SetCurrentCell(1, 1));
        EXPECT_TRUE(Edit()->LButtonDblClk(MK_LBUTTON, TextPoint(1, 1, c.at)));
        EXPECT_EQ(Edit()->IsActive() != FALSE, c.active);
        if (c.active)
            ExpectSelection(c.start, c.end);
    }
    m_grid.GetParam()->m_wActivateCell = kGXActivateClickText;
}

struct EditorClickCase
{
    const char* name;
    int selStart;      // the selection before the click
    int selEnd;
    int at;            // the character boundary clicked in the editor
};

// A whole click in the editor leaves the caret at the click, also inside a selection (kept
// only for a text drag that nothing here starts).
const EditorClickCase kEditorClickCases[] = {
    {"InsideSelection", 0, 3, 1},
    {"OutsideSelection", 0, 1, 2},
    {"NoSelection", 3, 3, 1},
};

TEST_F(GXEditControlTest, EditorClickPutsTheCaretThere)
{
    for (const EditorClickCase& c : kEditorClickCases) {
        SCOPED_TRACE(c.name);
        EditAt(1, 1, 0);
        CGXEditControl* edit = Edit();
        edit->CEdit::SetSel(c.selStart, c.selEnd);
        const CPoint at = edit->PosFromChar(static_cast<UINT>(c.at));
        const LPARAM point = MAKELPARAM(at.x + 1, at.y + 3);
        edit->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, point);
        edit->SendMessage(WM_LBUTTONUP, 0, point);
        EXPECT_TRUE(edit->IsActive());
        ExpectSelection(c.at, c.at);
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    }
}

struct StyleChangeCase
{
    const char* name;
    DWORD cellAlign;       // the cell's alignment before editing
    int type;              // GWL_STYLE or GWL_EXSTYLE
    DWORD remove;
    DWORD add;
    DWORD align;           // the cell's alignment afterwards
    const char* rtl;       // user attribute 52570 afterwards, NULL: not set
};

// While editing, an alignment or reading order set on the editor window is stored in the
// cell: ES_RIGHT newly set stores right, clearing the alignment stores left, the RTL reading
// flag stores "1" or "0". Centring the editor stores nothing.
const StyleChangeCase kStyleChangeCases[] = {
    {"RightSet", DT_LEFT, GWL_STYLE, 0, ES_RIGHT, DT_RIGHT, nullptr},
    {"AlignmentCleared", DT_RIGHT, GWL_STYLE, ES_RIGHT, 0, DT_LEFT, nullptr},
    {"CentreSet", DT_LEFT, GWL_STYLE, 0, ES_CENTER, DT_LEFT, nullptr},
    {"RtlSet", DT_LEFT, GWL_EXSTYLE, 0, WS_EX_RTLREADING, DT_LEFT, "1"},
};

TEST_F(GXEditControlTest, StyleChangedOnTheEditorIsStoredInTheCell)
{
    for (const StyleChangeCase& c : kStyleChangeCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(1, 1), nullptr, CGXStyle::mergeRemove));
        CGXStyle style;
        style.SetValue("abc").SetHorizontalAlignment(c.cellAlign);
        Style(1, 1, style);
        EditAt(1, 1, 0);
        if (c.type == GWL_STYLE)
            Edit()->ModifyStyle(c.remove, c.add);
        else
            Edit()->ModifyStyleEx(c.remove, c.add);
        const CGXStyle& cell = m_grid.GetComposedStyle(1, 1);
        EXPECT_EQ(cell.GetHorizontalAlignment(), c.align);
        EXPECT_EQ(cell.HasUserAttribute(kRtlReading) != FALSE,
                  c.rtl != nullptr);
        if (c.rtl != nullptr) {
            EXPECT_STREQ(cell.GetUserAttribute(kRtlReading).GetValue().GetString(), c.rtl);
        }
        ASSERT_TRUE(m_grid.SetCurrentCell(3, 3));
    }
}

// Reading order cleared on the editor stores "0"; a change while the cell is not being edited
// stores nothing.
TEST_F(GXEditControlTest, StyleChangedStoresRtlOffAndNothingWhileInactive)
{
    CGXStyle style;
    style.SetUserAttribute(kRtlReading, "1");
    Style(1, 1, style);
    EditAt(1, 1, 0);
    ASSERT_NE(Edit()->GetExStyle() & WS_EX_RTLREADING, 0u);
    Edit()->ModifyStyleEx(WS_EX_RTLREADING, 0);
    EXPECT_STREQ(m_grid.GetComposedStyle(1, 1)
                     .GetUserAttribute(kRtlReading)
                     .GetValue()
                     .GetString(),
                 "0");

    ASSERT_TRUE(m_grid.SetCurrentCell(2, 2));
    ASSERT_FALSE(Edit()->IsActive());
    Edit()->ModifyStyle(0, ES_RIGHT);
    EXPECT_EQ(m_grid.GetComposedStyle(2, 2).GetHorizontalAlignment(), DWORD{DT_LEFT});
}
