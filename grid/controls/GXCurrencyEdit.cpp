/*
 * Edits and draws a cell that holds a currency amount. One object is both the grid's cell control
 * and the edit window, which Draw lays over the active cell; other cells are drawn as static text.
 * The cell's user attributes become a format, through which the plain stored number is parsed and
 * shown, and edits go back in that plain form. Init loads a cell, SetActive opens it once
 * OnStartEditing agrees, edits raise the modified flag, and Store writes only when it is set. The
 * updating flag keeps the object's own changes from counting as edits.
 */
#include "grid/controls/GXCurrencyEdit.h"

#include "grid/controls/GXEditorSupport.h"
#include "grid/controls/GXFrozenPaneClip.h"
#include "grid/engine/GXAbstractGridFindReplaceImp.h"
#include "grid/engine/GXFindText.h"
#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXKeyState.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "grid/widgets/GXCaptiveCurEdit.h"
#include "platform/core/IntegerText.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>
#include <cmath>
#include <memory>

IMPLEMENT_DYNAMIC(CGXCurrencyEdit, CGXBCurrencyEdit)

BEGIN_MESSAGE_MAP(CGXCurrencyEdit, CGXBCurrencyEdit)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(CGXBCurrencyEdit::kCalculatorResult, OnCalculatorResult)
    // A parent window that is not a grid reflects the editor's notifications back to it.
    ON_CONTROL_REFLECT(EN_CHANGE, OnEditChange)
    ON_MESSAGE(WM_KEYDOWN, OnEditorKeyDown)
    ON_MESSAGE(WM_CHAR, OnEditorChar)
    ON_WM_GETDLGCODE()
    ON_WM_ERASEBKGND()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

const GXControlClass CGXCurrencyEdit::ctrlClassCGXCurrencyEdit = {"CGXCurrencyEdit",
                                                              &CGXStatic::classCGXStatic};

namespace {

// What an edit style may carry that a single-line amount cannot use.
constexpr DWORD kDroppedEditStyles = 0x107C;
constexpr WORD kDropButtonBitmap = 20036;
// StoreStyle scans this list to see whether a change touches the format, so an attribute that
// BuildFormat reads has to be listed here as well.
constexpr WORD kFormatAttributes[] = {
    CGXCurrencyEdit::kFlagsAttribute,           CGXCurrencyEdit::kPositivePatternAttribute,
    CGXCurrencyEdit::kNegativePatternAttribute, CGXCurrencyEdit::kDigitLimitAttribute,
    CGXCurrencyEdit::kDecimalPlacesAttribute,   CGXCurrencyEdit::kSymbolAttribute,
    CGXCurrencyEdit::kSeparatorsAttribute,
};

// A missing attribute comes back as empty text, which BuildFormat takes as "keep the locale's
// setting".
CString Attribute(const CGXStyle& style, WORD nId)
{
    if (!style.HasUserAttribute(nId))
        return CString();
    return style.GetUserAttribute(nId).GetValue();
}

// The plain stored form: an optional '-', digits, optionally '.' and digits.
bool IsPlainNumber(const CString& text)
{
    // At least one digit is required, on either side of the point: "-12.5", ".5" and "5." pass,
    // while "-", ".", "+5" and "1,234" do not.
    const char* p = text.GetString();
    if (*p == '-')
        ++p;
    bool digits = false;
    while (*p >= '0' && *p <= '9') {
        ++p;
        digits = true;
    }
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') {
            ++p;
            digits = true;
        }
    }
    return digits && *p == '\0';
}

// The format a cell's attributes give, on top of the user's locale.
void BuildFormat(CGXBCurrencyFormat& format, const CGXStyle& style)
{
    format = CGXBCurrencyFormat(TRUE);
    format.SetRightToLeftEntry(FALSE);
    format.SetPadBeforeGrouping(FALSE);

    CString flags = Attribute(style, CGXCurrencyEdit::kFlagsAttribute);
    // Four characters: leading zero, decimal line, pad character and drop button, the last read by
    // WantsDropButton. Text of another length is replaced as a whole by "11 1". For example "01*0"
    // gives no leading zero, a decimal line and '*' as the pad character.
    if (!flags.IsEmpty()) {
        if (flags.GetLength() != 4)
            flags = "11 1";
        format.SetLeadingZero(flags[0] - '0' != 0);
        format.SetDecimalLine(flags[1] - '0' != 0);
        format.SetPadChar(flags[2]);
    }
    if (CString t = Attribute(style, CGXCurrencyEdit::kPositivePatternAttribute); !t.IsEmpty())
        format.SetPositivePattern(static_cast<int>(ReadLongText(t)));
    if (CString t = Attribute(style, CGXCurrencyEdit::kNegativePatternAttribute); !t.IsEmpty())
        format.SetNegativePattern(static_cast<int>(ReadLongText(t)));
    if (CString t = Attribute(style, CGXCurrencyEdit::kDigitLimitAttribute); !t.IsEmpty())
        format.m_nDigitLimit = static_cast<int>(ReadLongText(t));
    if (CString t = Attribute(style, CGXCurrencyEdit::kDecimalPlacesAttribute); !t.IsEmpty())
        format.m_nDecimalPlaces = static_cast<int>(ReadLongText(t));
    // An empty attribute already means the locale's symbol, so a leading '0' is the way to ask for
    // no symbol at all.
    if (CString t = Attribute(style, CGXCurrencyEdit::kSymbolAttribute); !t.IsEmpty())
        format.m_strCurrencySymbol = t[0] == '0' ? CString() : t;
    if (CString t = Attribute(style, CGXCurrencyEdit::kSeparatorsAttribute); !t.IsEmpty()) {
        // The first character groups thousands, the second is the decimal separator: ".," shows
        // 1.234,50 and "0," turns grouping off. Text that is not two characters long falls back to
        // ",.".
        if (t.GetLength() != 2)
            t = ",.";
        format.SetThousandsSeparator(t[0] == '0' ? '\0' : t[0]);
        format.m_cDecimalSeparator = t[1];
    }
}

// The drop button follows the flags text itself, whatever its length.
bool WantsDropButton(const CGXStyle& style)
{
    // For the five characters "00#10" BuildFormat falls back to its default flags, yet the button
    // is decided here by the '1' at position 3.
    const CString flags = Attribute(style, CGXCurrencyEdit::kFlagsAttribute);
    return flags.GetLength() > 3 && flags[3] != '0';
}

} // namespace

CGXCurrencyEdit::CGXCurrencyEdit(CGXGridCore* pGrid, UINT nID)
    : CGXStatic(pGrid), m_nID(nID), m_pFormatter(new CGXCaptiveCurEdit)
{
}

// The object owns the font, the formatter and both windows. The windows are destroyed explicitly
// while their objects still exist, the formatter's before the formatter itself is deleted.
CGXCurrencyEdit::~CGXCurrencyEdit()
{
    delete m_pFont;
    if (m_pFormatter->GetSafeHwnd() != nullptr)
        m_pFormatter->DestroyWindow();
    delete m_pFormatter;
    if (CGXBCurrencyEdit::GetSafeHwnd() != nullptr)
        CGXBCurrencyEdit::DestroyWindow();
}

CRuntimeClass* CGXCurrencyEdit::GetWndRuntimeClass()
{
    return RUNTIME_CLASS(CGXCurrencyEdit);
}

// The control is its own window, so this is the same object seen through its window base, and the
// caller must not delete it.
CWnd* CGXCurrencyEdit::GetWndPtr() const
{
    return const_cast<CGXCurrencyEdit*>(this);
}

// The amount comes back as a magnitude and a separate sign, which callers join as negative ?
// -magnitude : magnitude. FALSE means that the text holds no number under this format, and callers
// then ignore both outputs.
BOOL CGXCurrencyEdit::ParseStoredValue(const Format& format, const CString& value,
                                       double* pdValue, BOOL* pbNegative)
{
    CString text = value;
    // Only the plain form has a '.' that means the decimal point; in a display text it may
    // be the grouping.
    if (IsPlainNumber(text)) {
        // The parser expects the format's own separator: with ',' as the decimal, a stored
        // "1234.5" is handed on as "1234,5".
        if (const int at = text.Find('.'); at >= 0)
            text.SetAt(at, format.m_cDecimalSeparator);
    }
    return format.ParseValue(text, pdValue, pbNegative);
}

// The result does not depend on the format's separators or symbol, only on its decimal places:
// 1234.5 with two places gives "1234.50". A negative number of places is taken as none.
CString CGXCurrencyEdit::StoredForm(const Format& format, double dValue)
{
    return FormatDoubleC('f', format.m_nDecimalPlaces < 0 ? 0 : format.m_nDecimalPlaces, dValue);
}

void CGXCurrencyEdit::AddUserAttributes(CGXStylesMap* pStylesMap)
{
    CGXStyle flags;
    flags.SetControl(kGXControlMaskEdit).SetUserAttribute(51023, "##AAAA#");
    pStylesMap->AddUserAttributeInfo(kFlagsAttribute, &flags);
    CGXStyle positive;
    positive.SetControl(kGXControlComboBoxIndexText).SetChoicesList(CString());
    pStylesMap->AddUserAttributeInfo(kPositivePatternAttribute, &positive);
    CGXStyle negative;
    negative.SetControl(kGXControlComboBoxIndexText).SetChoicesList(CString());
    pStylesMap->AddUserAttributeInfo(kNegativePatternAttribute, &negative);
    pStylesMap->AddUserAttributeInfo(kDigitLimitAttribute);
    pStylesMap->AddUserAttributeInfo(kDecimalPlacesAttribute);
    pStylesMap->AddUserAttributeInfo(kSymbolAttribute);
    pStylesMap->AddUserAttributeInfo(kSeparatorsAttribute);
}

// The whole format is rebuilt from the style, so settings left from an earlier cell do not linger.
// A null target means this editor.
void CGXCurrencyEdit::ApplyStyleFormat(CGXBCurrencyEdit* pTarget, const CGXStyle& style)
{
    Format format;
    BuildFormat(format, style);
    (pTarget != nullptr ? pTarget : this)->SetFormat(format);
}

// Can be called again at any time: a window that already exists is kept, and only a missing one is
// made. The formatter takes the control id after the editor's, so that id must be free in the grid
// window too.
BOOL CGXCurrencyEdit::CreateControl(DWORD dwStyle)
{
    CWnd* grid = GridWnd();
    if (grid == nullptr || grid->GetSafeHwnd() == nullptr)
        return FALSE;
    const DWORD style = dwStyle & ~kDroppedEditStyles;
    BOOL created = CGXBCurrencyEdit::GetSafeHwnd() != nullptr ||
                   CGXBCurrencyEdit::Create(style, CRect(0, 0, 0, 0), grid, m_nID);
    // Create stands before "&& created" so that the formatter is still attempted when the editor's
    // window failed; the result is TRUE only if neither failed.
    if (m_pFormatter->GetSafeHwnd() == nullptr)
        created = m_pFormatter->Create(style, CRect(0, 0, 0, 0), grid, m_nID + 1) && created;
    return created;
}

// Without a window the control stays inactive whatever is asked, so code that finds m_bIsActive
// set may count on a window having existed at that moment.
void CGXCurrencyEdit::SetActive(BOOL bActive)
{
    m_bIsActive = bActive && CGXBCurrencyEdit::GetSafeHwnd() != nullptr;
}

void CGXCurrencyEdit::Init(ROWCOL nRow, ROWCOL nCol)
{
    // Loading the cell makes the widget report changes that no user made; OnEditChange ignores
    // them while this flag is set. The modified flag is cleared last for the same reason, so that
    // leaving an untouched cell writes nothing.
    m_bUpdating = TRUE;
    CGXStatic::Init(nRow, nCol);
    if (CGXBCurrencyEdit::GetSafeHwnd() == nullptr)
        CreateControl(0);
    const CGXStyle* style = LoadStyle();
    const CString value = style->GetIncludeValue() ? style->GetValue() : CString();
    // The format goes in before the value, because SetValue reads it back from the widget to parse
    // the stored text with the right decimal separator.
    ApplyStyleFormat(nullptr, *style);
    SetValue(value);
    if (style->GetIncludeHorizontalAlignment()) {
        const DWORD align = style->GetHorizontalAlignment();
        SetAlignment(align == DT_CENTER ? 1 : align == DT_RIGHT ? 2 : 0);
    }
    if (CGXBCurrencyEdit::GetSafeHwnd() != nullptr) {
        SelectAll();
        // Grids that start editing on entry activate the cell here, but only if OnStartEditing
        // allows it.
        if ((m_pGrid->GetParam()->m_wActivateCell & kGXActivateInit) != 0 && OnStartEditing())
            SetActive(TRUE);
    }
    m_bUpdating = FALSE;
    m_bModified = FALSE;
}

// Cuts an amount with too many whole digits down to its leading ones and keeps the fraction. With
// a limit of 3, 12345.67 has k = 4 and drop = 4 - 2 = 2; 12345 / 100 keeps 123, and the result is
// 123.67. The sign is taken off first because the logarithm needs a positive number, and zero
// returns early for the same reason.
double CGXCurrencyEdit::LimitedValue() const
{
    double value = CGXBCurrencyEdit::GetValue();
    Format format;
    GetFormat(format);
    const int limit = format.m_nDigitLimit;
    if (value == 0.0 || limit <= 0)
        return value;
    const bool negative = value < 0.0;
    double magnitude = std::fabs(value);
    double whole = 0.0;
    const double fraction = std::modf(magnitude, &whole);
    double k = 0.0;
    std::modf(std::log10(magnitude), &k);
    const double drop = k - (limit - 1);
    // A magnitude within the limit skips this: 123.4 under a limit of 3 has k = 2 and drop = 0, so
    // it passes unchanged.
    if (k != 0.0 && drop > 0.0) {
        double divisor = 0.0;
        std::modf(std::pow(10.0, drop), &divisor);
        double kept = 0.0;
        std::modf(whole / divisor, &kept);
        magnitude = fraction + kept;
    }
    return negative ? -magnitude : magnitude;
}

// Gives the widget's current amount in the stored form, already cut to the digit limit. FALSE
// before Init, when the widget holds no cell's amount.
BOOL CGXCurrencyEdit::GetValue(CString& strResult)
{
    if (!m_bInit)
        return FALSE;
    Format format;
    GetFormat(format);
    strResult = StoredForm(format, LimitedValue());
    return TRUE;
}

void CGXCurrencyEdit::SetValue(LPCTSTR pszRawValue)
{
    Format format;
    GetFormat(format);
    double magnitude = 0.0;
    BOOL negative = FALSE;
    const CString value = pszRawValue != nullptr ? pszRawValue : "";
    // A value that holds no number shows as an empty amount would, not as the amount of the
    // cell edited before.
    if (!ParseStoredValue(format, value, &magnitude, &negative)) {
        magnitude = 0.0;
        negative = FALSE;
    }
    // The former state is put back instead of FALSE, because Init and Draw keep the flag set
    // around larger steps and a call from within them must not end that early.
    const BOOL updating = m_bUpdating;
    m_bUpdating = TRUE;
    CGXBCurrencyEdit::SetValue(magnitude, negative, TRUE);
    m_bUpdating = updating;
}

// A raw value passed in takes precedence over the style's own. FALSE with an empty result means
// there is nothing to show: no value, or one that is not a number in this format. The editor's
// widget is not touched, so other cells can be formatted while one is being edited.
BOOL CGXCurrencyEdit::GetControlText(CString& strResult, ROWCOL, ROWCOL, LPCTSTR pszRawValue,
                                     const CGXStyle& style)
{
    strResult.Empty();
    CString value;
    if (pszRawValue != nullptr)
        value = pszRawValue;
    else if (style.GetIncludeValue())
        value = style.GetValue();
    if (value.IsEmpty())
        return FALSE;
    Format format;
    BuildFormat(format, style);
    m_pFormatter->SetFormat(format);
    double magnitude = 0.0;
    BOOL negative = FALSE;
    if (!ParseStoredValue(format, value, &magnitude, &negative))
        return FALSE;
    format.FormatValue(magnitude, strResult, negative);
    return !strResult.IsEmpty();
}

// Turns typed or pasted text into the stored form, using the cell's own format. Without a style
// from the caller the cell's style is composed here. Empty text is accepted and stays empty; text
// without a number returns FALSE and is left as it was.
BOOL CGXCurrencyEdit::ConvertControlTextToValue(CString& str, ROWCOL nRow, ROWCOL nCol,
                                                const CGXStyle* pOldStyle)
{
    CGXStyle* composed = nullptr;
    if (pOldStyle == nullptr) {
        composed = m_pGrid->AllocStyle();
        m_pGrid->ComposeCellStyle(nRow, nCol, *composed);
        pOldStyle = composed;
    }
    Format format;
    BuildFormat(format, *pOldStyle);
    // Given back as soon as the format is built, so that none of the returns below can leave it
    // allocated.
    if (composed != nullptr)
        m_pGrid->FreeStyle(composed);
    if (str.IsEmpty())
        return TRUE;
    double magnitude = 0.0;
    BOOL negative = FALSE;
    if (!ParseStoredValue(format, str, &magnitude, &negative))
        return FALSE;
    // The plain form, which every later read takes back whole.
    str = StoredForm(format, negative ? -magnitude : magnitude);
    return TRUE;
}

void CGXCurrencyEdit::GetSortKey(ROWCOL, ROWCOL, int, const CGXStyle& style, CString& sKey)
{
    sKey = style.GetIncludeValue() ? style.GetValue() : CString();
    if (sKey.IsEmpty())
        return;
    Format format;
    BuildFormat(format, style);
    double magnitude = 0.0;
    BOOL negative = FALSE;
    if (ParseStoredValue(format, sKey, &magnitude, &negative))
        format.FormatValue(magnitude, sKey, negative);
}

// An unloaded or unmodified cell counts as stored and returns TRUE without touching the grid.
// Otherwise the text is read while the cell is still active, and only then is editing ended and
// the value written.
BOOL CGXCurrencyEdit::Store()
{
    CString text;
    if (m_pStyle == nullptr || !m_bModified || !GetValue(text))
        return TRUE;
    SetActive(FALSE);
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), text, CGXStyle::mergeOverride);
}

// The active cell answers with the live text, including changes not yet stored. A loaded but
// inactive cell answers with its style's value in display form, and a control without a cell gives
// FALSE.
BOOL CGXCurrencyEdit::GetCurrentText(CString& strResult)
{
    if (m_bIsActive) {
        strResult = GetText();
        return TRUE;
    }
    if (m_bInit && m_pStyle != nullptr)
        return GetControlText(strResult, m_nRow, m_nCol, nullptr, *m_pStyle);
    strResult.Empty();
    return FALSE;
}

// Keeps the open editor in step when the current cell's style changes from elsewhere. The base
// class stores first; if it refuses, the editor keeps what it shows.
BOOL CGXCurrencyEdit::StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode,
                                 int nType, const CGXStyle* pOldStyle)
{
    if (!CGXStatic::StoreStyle(nRow, nCol, pStyle, mode, nType, pOldStyle))
        return FALSE;
    if ((mode == CGXStyle::mergeOverride || mode == CGXStyle::mergeFill) && pStyle != nullptr &&
        IsInitAt(nRow, nCol)) {
        // A new value reloads the cell only when the user has not changed it, so typing in
        // progress is not thrown away. A change of the control type reloads it in either case.
        if ((pStyle->GetIncludeValue() && !m_bModified) || pStyle->GetIncludeControl()) {
            Reset();
        } else {
            // Every attribute of the format, the symbol and separators too: the editor
            // would otherwise show the old ones until the cell is left.
            for (const WORD id : kFormatAttributes) {
                if (pStyle->HasUserAttribute(id)) {
                    // The incoming style may carry just the one changed attribute, so the full
                    // style is composed for the rest of the format. One match is enough, as this
                    // applies the whole set at once.
                    CGXStyle* composed = m_pGrid->AllocStyle();
                    m_pGrid->ComposeCellStyle(nRow, nCol, *composed);
                    ApplyStyleFormat(nullptr, *composed);
                    m_pGrid->FreeStyle(composed);
                    break;
                }
            }
        }
    }
    return TRUE;
}

void CGXCurrencyEdit::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol,
                           const CGXStyle& style, const CGXStyle* pStandardStyle)
{
    // The widget serves only the active current cell on the screen; other cells, and this one when
    // printing, are drawn as static text.
    if (!(IsInitAt(nRow, nCol) && m_bIsActive && !m_pGrid->IsPrinting() &&
          CGXBCurrencyEdit::GetSafeHwnd() != nullptr)) {
        CGXStatic::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
        return;
    }
    // Placing the widget sets its format, font and text state again, and reports from those steps
    // are not edits. The flag is put back at the end because Draw may run inside a larger update.
    const BOOL updating = m_bUpdating;
    m_bUpdating = TRUE;
    LoadStyle();

    // The cell's font at the grid's zoom, made again for every placement.
    delete m_pFont;
    m_pFont = GXCreateEditorFont(m_pGrid, style, pStandardStyle);

    // The editor takes the cell's colours; black on white when printing in black and white.
    COLORREF text = style.GetTextColorValue();
    COLORREF back = style.GetInterior().GetColor();
    if (m_pGrid->IsPrintingBlackWhite()) {
        text = RGB(0, 0, 0);
        back = RGB(255, 255, 255);
    }

    DrawBackground(pDC, rect, style, TRUE);
    CRect inner = GetCellRect(nRow, nCol, &rect, &style);
    {
        CFont* old = m_pFont != nullptr ? pDC->SelectObject(m_pFont) : nullptr;
        TEXTMETRIC tm{};
        pDC->GetTextMetrics(&tm);
        // One line plus a pixel, kept for placing the editor below: text 16 high without leading
        // gives 17.
        m_dyHeight = tm.tmHeight + tm.tmExternalLeading + 1;
        m_dxMaxCharWidth = tm.tmMaxCharWidth;
        if (old != nullptr)
            pDC->SelectObject(old);
    }

    // One line high, placed where the static cell puts its line.
    if (!(style.GetIncludeWrapText() && style.GetWrapText())) {
        // In a cell from 100 to 130 with a line of 17, centring moves the top by (30 - 17) / 2 = 6
        // to 106, and bottom alignment puts it at 113. The editor is then 16 high, to 122 or 129.
        // A cell lower than the line keeps its own top and ends at its own bottom.
        const DWORD vert = style.GetVerticalAlignment();
        const int down = (inner.Height() - m_dyHeight) / 2;
        if (vert == DT_VCENTER && down >= 0)
            inner.top += down;
        else if (vert == DT_BOTTOM && inner.bottom - m_dyHeight >= inner.top)
            inner.top = inner.bottom - m_dyHeight;
        inner.bottom = std::min(inner.bottom, static_cast<LONG>(inner.top + m_dyHeight - 1));
    }

    // The widget is only lent the font handle; m_pFont stays the owner until the next placement or
    // the destructor.
    CGXBCurrencyEdit::SendMessage(
        WM_SETFONT, m_pFont != nullptr ? reinterpret_cast<WPARAM>(m_pFont->GetSafeHandle()) : 0,
        FALSE);
    SetButtonBitmap();
    // This also decides the keyboard side: OnSysKeyDown opens the calculator only when the widget
    // has a button bitmap.
    if (WantsDropButton(style))
        SetButtonBitmap(kDropButtonBitmap);
    CGXBCurrencyEdit::MoveWindow(inner, FALSE);

    Format format;
    // The widget's format is read, given the colours and set again, so that patterns, separators
    // and symbol stay. Both signs take the cell's text colour, and a negative amount is not
    // coloured differently.
    GetFormat(format);
    format.SetBackgroundColor(back);
    format.SetNegativeColor(text);
    format.SetPositiveColor(text);
    SetFormat(format);

    SetActive(TRUE);
    CWnd* grid = GridWnd();
    // Focus is taken only from the grid itself, so a repaint while another window is in use does
    // not pull it away. The lock flag is raised because the grid loses the focus to its own editor
    // here, and its former state is put back.
    if (grid != nullptr && ::GetFocus() == grid->GetSafeHwnd()) {
        // The widget selects everything when it gets the focus; a caret the user placed with
        // the click that started editing stays where it is.
        int start = 0;
        int end = 0;
        GetSel(start, end);
        const int caret = GetCaret();
        const BOOL guard = m_pGrid->m_bLockKillFocus;
        m_pGrid->m_bLockKillFocus = TRUE;
        CGXBCurrencyEdit::SetFocus();
        m_pGrid->m_bLockKillFocus = guard;
        // A start of -1 with an end of 0 is how the widget reports that nothing is selected, so it
        // is answered with ClearSel, not passed to SetSel.
        if (start == -1 && end == 0)
            ClearSel();
        else
            SetSel(start, end);
        CreateAndShowCaret(caret);
        CGXBCurrencyEdit::Invalidate();
        CGXBCurrencyEdit::UpdateWindow();
    }
    CGXBCurrencyEdit::ShowWindow(SW_SHOW);
    SetReadOnly(CGXStatic::IsReadOnly());

    // Comes after the window is placed and shown, as it works on the final rectangle; the
    // immediate update then paints the editor before the rest of the cell is drawn.
    GXClipEditorToVisiblePart(m_pGrid, pDC, static_cast<CGXBCurrencyEdit*>(this), nRow, nCol,
                              inner);
    CGXBCurrencyEdit::UpdateWindow();
    CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    AddGridRect(rect);
    m_bUpdating = updating;
}

// Does nothing for a window that is missing or already hidden. Hiding a focused window can move
// the focus, so the grid's lock flag is raised for these steps and put back afterwards.
void CGXCurrencyEdit::Hide()
{
    if (CGXBCurrencyEdit::GetSafeHwnd() == nullptr || !CGXBCurrencyEdit::IsWindowVisible())
        return;
    const BOOL guard = m_pGrid->m_bLockKillFocus;
    m_pGrid->m_bLockKillFocus = TRUE;
    CGXBCurrencyEdit::HideCaret();
    CGXBCurrencyEdit::MoveWindow(0, 0, 0, 0, FALSE);
    CGXBCurrencyEdit::ShowWindow(SW_HIDE);
    m_pGrid->m_bLockKillFocus = guard;
}

// Finds the byte position in the shown text for a click, or -1 when the click is not on the text:
// no cell loaded, an empty value, or a point beside the line. SetCaretAt turns -1 into "select
// everything".
int CGXCurrencyEdit::CharFromPoint(CPoint point)
{
    if (!m_bInit)
        return -1;
    CWnd* grid = GridWnd();
    if (grid == nullptr || grid->GetSafeHwnd() == nullptr)
        return -1;
    const CGXStyle* style = LoadStyle();
    if (!m_bModified && (!style->GetIncludeValue() || style->GetValue().IsEmpty()))
        return -1;
    CString text;
    GetCurrentText(text);
    const CRect rect = GetCellRect(m_nRow, m_nCol, nullptr, style);
    if (text.IsEmpty() || !rect.PtInRect(point))
        return -1;

    CDC* dc = grid->GetDC();
    if (dc == nullptr)
        return -1;
    CFont* old = LoadFont(dc, *style);
    // One line, placed as the static cell places it.
    int lineStart = 0;
    int lineLength = 0;
    CRect layout = rect;
    const int lines = GetDrawingAndFormatting()->BreakTextLines(
        dc, text, text.GetLength(), &layout, style->GetVerticalAlignment() | DT_SINGLELINE,
        &lineStart, &lineLength, 1);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    const int lineHeight = tm.tmHeight + tm.tmExternalLeading;
    int result = -1;
    if (lines > 0 && point.y >= layout.top && point.y < layout.top + lineHeight) {
        const int width = dc->GetTextExtent(text).cx;
        const DWORD horz = style->GetIncludeHorizontalAlignment()
                               ? style->GetHorizontalAlignment()
                               : DT_LEFT;
        // The text is assumed to start where the static cell draws it: width 40 in a cell from 100
        // to 200 starts at 160 when right-aligned and at 130 when centred.
        int x = rect.left;
        if (horz == DT_RIGHT)
            x = rect.right - width;
        else if (horz == DT_CENTER)
            x = rect.left + (rect.Width() - width) / 2;
        if (point.x >= x && point.x < x + width) {
            // The caret goes before the character whose right half is not yet reached.
            int pos = 0;
            // Steps by whole UTF-8 characters, and by at least one byte so the loop ends. With
            // characters 8 wide and a click 13 from the start, the midpoints are 4, 12 and 20; 13
            // is first below 20, so the caret goes to position 2.
            while (pos < text.GetLength()) {
                const int next =
                    pos + std::max(1, Utf8SequenceLength(static_cast<BYTE>(text[pos])));
                const int left = dc->GetTextExtent(text.Left(pos)).cx;
                const int right = dc->GetTextExtent(text.Left(next)).cx;
                if (point.x - x < (left + right) / 2)
                    break;
                pos = next;
            }
            result = pos;
        }
    }
    // The old font goes back before the context is released, so that the context does not hold a
    // font that is no longer its own.
    if (old != nullptr)
        dc->SelectObject(old);
    grid->ReleaseDC(dc);
    return result;
}

void CGXCurrencyEdit::SetCaretAt(int nPos)
{
    if (nPos < 0)
        SelectAll();
    else
        SetSel(nPos, nPos);
}

// A click on the text opens the cell under the click-text setting; under the click or init setting
// a click anywhere in the cell does. The cell is made active first and the caret placed next. The
// static cell's handling follows in either case, and the click counts as handled.
BOOL CGXCurrencyEdit::LButtonUp(UINT nFlags, CPoint point, UINT nHitState)
{
    if (CGXBCurrencyEdit::GetSafeHwnd() != nullptr) {
        const int pos = CharFromPoint(point);
        const CGXGridParam* param = m_pGrid->GetParam();
        const WORD activate = param != nullptr ? param->m_wActivateCell : kGXActivateClickText;
        if ((pos >= 0 && (activate & kGXActivateClickText) != 0) ||
            (activate & (kGXActivateClick | kGXActivateInit)) != 0) {
            if (m_bIsActive || OnStartEditing()) {
                SetActive(TRUE);
                SetCaretAt(pos);
            }
        }
        // An active cell whose editor lacks the focus is refreshed, since Draw is where the editor
        // is placed and given the focus.
        if (m_bIsActive && ::GetFocus() != CGXBCurrencyEdit::GetSafeHwnd())
            Refresh();
    }
    CGXStatic::LButtonUp(nFlags, point, nHitState);
    return TRUE;
}

// Matters only for a cell that is not yet being edited and a grid that activates on double clicks;
// other cases go to the static cell and return its answer. When OnStartEditing refuses, the click
// is still reported as handled.
BOOL CGXCurrencyEdit::LButtonDblClk(UINT nFlags, CPoint point)
{
    const CGXGridParam* param = m_pGrid->GetParam();
    const WORD activate = param != nullptr ? param->m_wActivateCell : kGXActivateClickText;
    if (CGXBCurrencyEdit::GetSafeHwnd() == nullptr || m_bIsActive ||
        (activate & kGXActivateDblClk) == 0)
        return CGXStatic::LButtonDblClk(nFlags, point);
    if (OnStartEditing()) {
        SetActive(TRUE);
        Refresh();
    }
    CGXStatic::LButtonDblClk(nFlags, point);
    return TRUE;
}

// The grid gets the first say on key releases and Alt combinations, and what it handles never
// reaches the widget. Plain key presses and characters are not listed because they have their own
// handlers, OnEditorKeyDown and OnEditorChar.
BOOL CGXCurrencyEdit::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        if (m_pGrid->ProcessKeyMessage(this, message, static_cast<UINT>(wParam), LOWORD(lParam),
                                       HIWORD(lParam))) {
            if (pResult != nullptr)
                *pResult = 0;
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CGXBCurrencyEdit::OnWndMsg(message, wParam, lParam, pResult);
}

// Serves keys that reach the cell control, as opposed to OnEditorKeyDown, which serves those that
// arrive at the widget's window. A press of Home or End starts editing instead of moving in the
// grid, unless Ctrl is held.
BOOL CGXCurrencyEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT flags)
{
    if (CGXBCurrencyEdit::GetSafeHwnd() == nullptr)
        return FALSE;
    if (nChar == VK_SPACE && !KeyDown(VK_CONTROL) && m_pStyle != nullptr) {
        Format format;
        GetFormat(format);
        double magnitude = 0.0;
        BOOL negative = FALSE;
        const CString value = m_pStyle->GetIncludeValue() ? m_pStyle->GetValue() : CString();
        if (ParseStoredValue(format, value, &magnitude, &negative) &&
            !CGXStatic::IsReadOnly()) {
            CGXBCurrencyEdit::SetValue(magnitude, !negative, TRUE);
            // A sign the user switched is an edit: leaving the cell keeps it.
            m_bModified = TRUE;
            m_pGrid->OnModifyCell(m_nRow, m_nCol);
        }
        return TRUE;
    }
    if ((nChar == VK_END || nChar == VK_HOME) && !KeyDown(VK_CONTROL)) {
        if (OnStartEditing()) {
            if (!m_bInit)
                Init(m_nRow, m_nCol);
            SetActive(TRUE);
            m_pGrid->RedrawCellRange(m_nRow, m_nCol, m_nRow, m_nCol);
        }
        return TRUE;
    }
    return CGXStatic::OnKeyDown(nChar, nRepCnt, flags);
}

// A change notice reaches the control here when the grid hands it on, and through the message map
// when the parent reflects it; both end in OnEditChange. The window handle is compared so that
// another child's notice is not taken for this editor's.
BOOL CGXCurrencyEdit::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CGXBCurrencyEdit::GetSafeHwnd() != nullptr &&
        reinterpret_cast<HWND>(lParam) == CGXBCurrencyEdit::GetSafeHwnd() &&
        HIWORD(wParam) == EN_CHANGE) {
        OnEditChange();
        return TRUE;
    }
    return CGXBCurrencyEdit::OnCommand(wParam, lParam);
}

// The one gate for notices from the widget: changes made while the cell is being loaded or drawn,
// or while it is inactive, do not mark it as modified.
void CGXCurrencyEdit::OnEditChange()
{
    if (!m_bIsActive || m_bUpdating)
        return;
    m_bModified = TRUE;
    m_pGrid->OnModifyCell(m_nRow, m_nCol);
}

LRESULT CGXCurrencyEdit::OnSetText(WPARAM wParam, LPARAM lParam)
{
    return CGXBCurrencyEdit::OnSetText(wParam, lParam);
}

// A read-only cell drops the result but still answers TRUE. An accepted result marks the cell
// itself instead of waiting for a change notice, which OnEditChange would ignore if the cell were
// not active.
LRESULT CGXCurrencyEdit::OnCalculatorResult(WPARAM wParam, LPARAM lParam)
{
    if (m_bInit && CGXStatic::IsReadOnly())
        return TRUE;
    const LRESULT result = CGXBCurrencyEdit::OnSetText(wParam, lParam);
    if (result != 0 && m_bInit) {
        m_bModified = TRUE;
        m_pGrid->OnModifyCell(m_nRow, m_nCol);
    }
    return result;
}

// Typing a printable character over an inactive cell opens it, and that character becomes the
// first input. Control codes below 32 and code 127 do not open it.
BOOL CGXCurrencyEdit::OnChar(UINT nChar, UINT nRepCnt, UINT flags)
{
    if (CGXBCurrencyEdit::GetSafeHwnd() == nullptr)
        return FALSE;
    if (nChar >= 32 && nChar != 127 && !m_bIsActive && !CGXStatic::IsReadOnly() &&
        OnStartEditing()) {
        SetActive(TRUE);
        // Posted, so that it arrives after this call has returned; the cell must be active by
        // then, because OnEditorChar drops characters for an inactive one. The repeat count and
        // flags are packed the way OnEditorChar takes them apart.
        CGXBCurrencyEdit::PostMessage(WM_CHAR, nChar, MAKELPARAM(nRepCnt, flags));
        m_pGrid->RedrawCellRange(m_nRow, m_nCol, m_nRow, m_nCol);
    }
    return CGXStatic::OnChar(nChar, nRepCnt, flags);
}

BOOL CGXCurrencyEdit::OnSysKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*flags*/)
{
    if (CGXBCurrencyEdit::GetSafeHwnd() == nullptr)
        return FALSE;
    if (nChar == VK_UP) {
        CGXBCurrencyEdit::SetFocus();
    } else if (nChar == VK_DOWN && OnStartEditing()) {
        if (!m_bInit)
            Init(m_nRow, m_nCol);
        SetActive(TRUE);
        // Drawn at once, not later, because drawing places the editor and sets its button bitmap,
        // and both are needed before the calculator is asked for.
        m_pGrid->RedrawCellRange(m_nRow, m_nCol, m_nRow, m_nCol, kGXUpdateNow);
        if (GetButtonBitmap() != nullptr)
            ShowCalculator();
    }
    return FALSE;
}

// Puts text into the editor as if the user had entered it, opening the cell if needed. Text that
// fails validation, or that the widget refuses by answering 0, leaves the modified flag as it was.
void CGXCurrencyEdit::SetCurrentText(const CString& str)
{
    if (!m_bInit || CGXBCurrencyEdit::GetSafeHwnd() == nullptr)
        return;
    if (!m_bIsActive)
        SetActive(TRUE);
    if (!ValidateString(str))
        return;
    if (CGXBCurrencyEdit::SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(str.GetString())) ==
        0)
        return;
    m_bModified = TRUE;
    m_pGrid->OnModifyCell(m_nRow, m_nCol);
}

// Rebuilds the whole text and sets it again, so that the widget judges the complete amount and not
// only the inserted piece. If it answers 0, the cell is not marked as modified.
void CGXCurrencyEdit::ReplaceSel(LPCTSTR pszReplaceText)
{
    if (!m_bIsActive) {
        CGXStatic::ReplaceSel(pszReplaceText);
        return;
    }
    int start = 0;
    int end = 0;
    GetSel(start, end);
    CString text = GetText();
    if (start == -1 && end == 0) {
        // Nothing selected: the text goes in at the caret.
        start = GetCaret();
        end = start;
    }
    if (start < 0)
        start = 0;
    if (end < 0 || end > text.GetLength())
        end = text.GetLength();
    // A selection made leftwards ends before it starts.
    if (end < start)
        std::swap(start, end);
    // With "1234", a selection from 1 to 3 and "9" as the replacement, this gives "1" + "9" + "4"
    // = "194". A null replacement deletes the selection.
    const CString replaced = text.Left(start) + (pszReplaceText != nullptr ? pszReplaceText : "") +
                             text.Mid(end);
    if (CGXBCurrencyEdit::SendMessage(WM_SETTEXT, 0,
                                      reinterpret_cast<LPARAM>(replaced.GetString())) == 0)
        return;
    m_bModified = TRUE;
    m_pGrid->OnModifyCell(m_nRow, m_nCol);
}

// TRUE only when part of the active editor's text is selected. With FALSE the result still holds
// the whole text, so callers must look at the return value. A negative end means up to the end of
// the text.
BOOL CGXCurrencyEdit::GetSelectedText(CString& strResult)
{
    if (!m_bIsActive) {
        GetCurrentText(strResult);
        return FALSE;
    }
    strResult = GetText();
    int start = 0;
    int end = 0;
    GetSel(start, end);
    if (end < 0)
        end = strResult.GetLength();
    // A selection made leftwards ends before it starts.
    if (start > end)
        std::swap(start, end);
    if (start < 0 || start >= end)
        return FALSE;
    strResult = strResult.Mid(start, end - start);
    return TRUE;
}

// Sorts the keys typed into the widget between the widget and the grid. Those that would leave the
// cell go straight to the grid; others go to the widget, and then also to the grid if
// WidgetTakesKey does not claim them. The answer is 0 in every case, so the message goes no
// further.
LRESULT CGXCurrencyEdit::OnEditorKeyDown(WPARAM wParam, LPARAM lParam)
{
    const UINT nChar = static_cast<UINT>(wParam);
    const UINT nRepCnt = LOWORD(lParam);
    const UINT nFlags = HIWORD(lParam);
    if (m_bInit)
        m_pGrid->MakeCellVisible(m_nRow, m_nCol);
    // With Ctrl the widget comes first, so its copy, cut, paste and undo keys work, and the grid
    // sees just the combinations the widget has no use for.
    if (KeyDown(VK_CONTROL)) {
        CGXBCurrencyEdit::OnKeyDown(nChar, nRepCnt, nFlags);
        if (m_bInit && !WidgetTakesKey(nChar, TRUE))
            m_pGrid->ProcessKeyMessage(this, WM_KEYDOWN, nChar, nRepCnt, nFlags);
        return 0;
    }
    // Both are read before the widget acts on the key. In a text of length 4, Right at caret 3
    // moves to 4 and stays in the cell; only the next press finds 4 >= 4 and goes to the grid.
    const int caret = GetCaret();
    const int length = GetText().GetLength();
    bool toGrid = false;
    switch (nChar) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
        // One line: up and down always leave it.
        toGrid = true;
        break;
    case VK_LEFT:
        toGrid = caret <= 0;
        break;
    case VK_RIGHT:
        toGrid = caret >= length;
        break;
    case VK_SPACE:
        if (!(m_bInit && CGXStatic::IsReadOnly())) {
            // Space switches the sign of the amount now in the widget: the magnitude is set again
            // with the opposite sign, and OnEditChange marks the cell.
            CGXBCurrencyEdit::SetValue(std::fabs(CGXBCurrencyEdit::GetValue()), !IsNegative(),
                                       TRUE);
            OnEditChange();
        }
        return 0;
    case VK_INSERT:
        if (KeyDown(VK_SHIFT)) {
            if (m_bInit)
                CGXStatic::Paste();
            return 0;
        }
        break;
    case VK_DELETE:
        m_bModified = TRUE;
        if (KeyDown(VK_SHIFT))
            CGXBCurrencyEdit::SendMessage(WM_COMMAND, ID_EDIT_CUT, 0);
        else
            DoDelete();
        return 0;
    default:
        toGrid = nChar >= VK_F1 && nChar <= VK_F24;
        break;
    }
    if (toGrid && m_bInit) {
        m_pGrid->ProcessKeyMessage(this, WM_KEYDOWN, nChar, nRepCnt, nFlags);
        return 0;
    }
    CGXBCurrencyEdit::OnKeyDown(nChar, nRepCnt, nFlags);
    if (m_bInit && !WidgetTakesKey(nChar, FALSE))
        m_pGrid->ProcessKeyMessage(this, WM_KEYDOWN, nChar, nRepCnt, nFlags);
    return 0;
}

// Says whether the widget has a use for a key, so that OnEditorKeyDown does not hand it to the
// grid a second time. The letters count only together with Ctrl; F2 counts only while the drop
// button is there.
BOOL CGXCurrencyEdit::WidgetTakesKey(UINT nChar, BOOL bCtrl) const
{
    switch (nChar) {
    case VK_BACK:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_INSERT:
    case VK_DELETE:
    case VK_F4:
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
        return TRUE;
    case VK_F2:
        return GetButtonBitmap() != nullptr;
    case 'C':
    case 'V':
    case 'X':
    case 'Z':
        return bCtrl;
    default:
        return FALSE;
    }
}

// Lets a character through only for a loaded, active and writable cell. Backspace is dropped
// because WidgetTakesKey already gives it to the widget as a key press. Return, line feed and Ctrl
// combinations are no text for an amount either.
LRESULT CGXCurrencyEdit::OnEditorChar(WPARAM wParam, LPARAM lParam)
{
    const UINT nChar = static_cast<UINT>(wParam);
    const UINT nRepCnt = LOWORD(lParam);
    const UINT nFlags = HIWORD(lParam);
    if (!m_bInit || !m_bIsActive || CGXStatic::IsReadOnly() || nChar == VK_BACK)
        return 0;
    m_pGrid->MakeCellVisible(m_nRow, m_nCol);
    if (KeyDown(VK_CONTROL) || nChar == '\r' || nChar == '\n')
        return 0;
    CGXBCurrencyEdit::OnChar(nChar, nRepCnt, nFlags);
    return 0;
}

UINT CGXCurrencyEdit::OnGetDlgCode()
{
    // The base class's answer is kept and bits are only added, so the keys it already asks for
    // stay with the editor.
    return CGXBCurrencyEdit::OnGetDlgCode() | 0x83;
}

BOOL CGXCurrencyEdit::OnEraseBkgnd(CDC* /*pDC*/)
{
    // Reports the background as done, because Draw paints the cell's background before it places
    // the editor; erasing again would only flicker.
    return TRUE;
}

// The widget finishes its own focus handling first; only then is the loss passed on through the
// control.
void CGXCurrencyEdit::OnKillFocus(CWnd* pNewWnd)
{
    CGXBCurrencyEdit::OnKillFocus(pNewWnd);
    SendKillFocus(pNewWnd);
}

// The active cell is searched in its live text from the selection on; another cell is searched
// from the start in its display text. With bSetCell the match is also selected, which for an
// inactive cell means making it current and opening it first.
BOOL CGXCurrencyEdit::FindText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos,
                               BOOL bSetCell)
{
    // An empty search text matches, as in the static cells; so does the symbol alone.
    CString sFind = find.strFindUpper;
    int length = 0;
    if (m_bIsActive && IsInitAt(nRow, nCol) && CGXBCurrencyEdit::GetSafeHwnd() != nullptr) {
        Format format;
        GetFormat(format);
        const CString symbol = find.bCase ? format.m_strCurrencySymbol
                                          : GXUpperCaseText(format.m_strCurrencySymbol);
        // A symbol typed in front is left out of the search: with "$" as the symbol, "$12" looks
        // for "12".
        if (!symbol.IsEmpty() && sFind.Left(symbol.GetLength()) == symbol)
            sFind = sFind.Mid(symbol.GetLength());
        const CString text = GetText();
        int start = 0;
        int end = 0;
        GetSel(start, end);
        // Finding the next match starts one whole character after the selection's start, or the
        // same match would be found again. In "1212" with the selection at 0, "12" is then looked
        // for from 1 and found at 2.
        int from = start < 0 ? 0 : start;
        if (!bCurrentPos && from < text.GetLength())
            from += Utf8SequenceLength(static_cast<BYTE>(text[from]));
        else if (!bCurrentPos)
            ++from;
        if (from > text.GetLength())
            return FALSE;
        const int at = GXFindTextIn(text, sFind, find.bCase, from, length);
        if (at < 0)
            return FALSE;
        if (bSetCell)
            SetSel(at, at + length);
        return TRUE;
    }
    CGXStyle* composed = m_pGrid->AllocStyle();
    m_pGrid->ComposeCellStyle(nRow, nCol, *composed);
    CString text;
    GetControlText(text, nRow, nCol, nullptr, *composed);
    m_pGrid->FreeStyle(composed);
    const int at = GXFindTextIn(text, sFind, find.bCase, 0, length);
    if (at < 0)
        return FALSE;
    m_nLastFoundRow = nRow;
    if (bSetCell) {
        m_pGrid->MakeCellVisible(nRow, nCol);
        // Moving to the cell can be refused, or another control may serve it, so both are checked
        // before the cell is opened for editing.
        if (m_pGrid->SetCurrentCell(nRow, nCol, kGXUpdateScroll | kGXCCKeepFocus) &&
            m_pGrid->GetCurrentCellControl() == this && OnStartEditing()) {
            SetActive(TRUE);
            SetSel(at, at + length);
            m_pGrid->RedrawCellRange(nRow, nCol, nRow, nCol);
        }
    }
    return TRUE;
}

// Replaces the matches and stores the result straight in the grid, from the selection's start in
// the active cell and from the beginning in others. An empty search text is refused up front; it
// would match without moving on in the loop below.
BOOL CGXCurrencyEdit::ReplaceText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol)
{
    if (find.strFindUpper.IsEmpty())
        return FALSE;
    const bool active = m_bIsActive && IsInitAt(nRow, nCol) &&
                        CGXBCurrencyEdit::GetSafeHwnd() != nullptr;
    CGXStyle* composed = m_pGrid->AllocStyle();
    m_pGrid->ComposeCellStyle(nRow, nCol, *composed);
    Format format;
    if (active)
        GetFormat(format);
    else
        BuildFormat(format, *composed);
    CString text;
    int from = 0;
    if (active) {
        text = GetText();
        int end = 0;
        GetSel(from, end);
        if (from < 0)
            from = 0;
    } else {
        GetControlText(text, nRow, nCol, nullptr, *composed);
        // A cell without a displayable amount takes part as "0", so a search for "0" can fill it.
        if (text.IsEmpty())
            text = "0";
    }
    m_pGrid->FreeStyle(composed);

    CString sReplace = find.strReplace;
    const char decimal = format.m_cDecimalSeparator;
    if (find.strFind.Find(decimal) >= 0 && sReplace.Find(decimal) < 0)
        sReplace += '.';
    CString result = text.Left(from);
    BOOL replaced = FALSE;
    int pos = from;
    int length = 0;
    // The search goes on behind each match in the original text, so inserted text is not searched
    // again. For "1212" with "12" replaced by "3", pos goes from 0 to 2 to 4 and the result is
    // "33".
    for (int at = GXFindTextIn(text, find.strFindUpper, find.bCase, pos, length); at >= 0;
         at = GXFindTextIn(text, find.strFindUpper, find.bCase, pos, length)) {
        result += text.Mid(pos, at - pos) + sReplace;
        pos = at + length;
        replaced = TRUE;
    }
    if (!replaced)
        return FALSE;
    result += text.Mid(pos);
    double magnitude = 0.0;
    BOOL negative = FALSE;
    // A result that is no longer an amount is given up here, before anything in the cell or the
    // editor has changed.
    if (!format.ParseValue(result, &magnitude, &negative))
        return FALSE;
    // The plain form: display text stored as the value would read back as another number
    // where '.' groups digits.
    const CString value = StoredForm(format, negative ? -magnitude : magnitude);
    if (active) {
        // The new value goes to the grid directly, so Store must not write the editor's old amount
        // over it. StoreStyle also reloads the cell for a new value only when this flag is clear.
        SetActive(FALSE);
        m_bModified = FALSE;
    }
    return m_pGrid->SetValueRange(CGXRange(nRow, nCol), value, CGXStyle::mergeOverride, 0,
                                  kGXUpdateNow);
}
