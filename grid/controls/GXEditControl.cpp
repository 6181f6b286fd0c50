/*
 * Edits text cells in a native EDIT window that is moved from cell to cell. Init reads the stored
 * value, puts it into the locale's form and fills the window; a change notification then reaches
 * OnEditChange, and Store turns the text back into a number or plain text for the grid.
 * m_bIsActive decides which text counts: the window's while editing, the formatted cell value
 * otherwise. Search and replace follow the same division. The window's own modify flag tells Store
 * whether there is anything to write.
 */
#include "grid/controls/GXEditControl.h"

#include "grid/engine/GXAbstractGridFindReplaceImp.h"
#include "grid/engine/GXFindText.h"
#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/window/WinUserConstants.h"

#include <cstdio>

IMPLEMENT_DYNAMIC(CGXEditControl, CEdit)

BEGIN_MESSAGE_MAP(CGXEditControl, CEdit)
    // A parent window that is not a grid reflects the editor's notifications back to it.
    ON_CONTROL_REFLECT(EN_CHANGE, OnEditChange)
END_MESSAGE_MAP()

const GXControlClass CGXEditControl::ctrlClassCGXEditControl = {"CGXEditControl",
                                                            &CGXStatic::classCGXStatic};

// One flag is shared by all edit controls, and Init clears it whenever a cell is taken up.
BOOL CGXEditControl::s_bImeComposition = FALSE;

namespace {

// The decimal separator of the user's locale, '.' when the service has none.
char LocaleDecimalSeparator()
{
    // There is room for one character and the terminator. A longer separator makes GetLocaleInfoA
    // fail with 0, and '.' is used.
    char separator[2] = {'\0', '\0'};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 2) > 0 &&
        separator[0] != '\0')
        return separator[0];
    return '.';
}

// The first locale decimal separator of an edited number back to '.'; a text that already
// has a '.' is in the C form.
CString InStoredForm(CString text)
{
    const char separator = LocaleDecimalSeparator();
    const int at = text.Find(separator);
    // With ',' as separator "1,5" becomes "1.5", while "1.234,5" stays as it is because it already
    // holds a '.'.
    if (separator != '.' && at >= 0 && text.Find('.') < 0)
        text.SetAt(at, '.');
    return text;
}

} // namespace

CGXEditControl::CGXEditControl(CGXGridCore* pGrid, UINT nID) : CGXStatic(pGrid), m_nID(nID) {}

CGXEditControl::~CGXEditControl()
{
    // The window goes before the font, which it may still be using.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    delete m_pFont;
}

CRuntimeClass* CGXEditControl::GetWndRuntimeClass()
{
    return RUNTIME_CLASS(CGXEditControl);
}

CWnd* CGXEditControl::GetWndPtr() const
{
    return const_cast<CGXEditControl*>(this);
}

// The window is made as a child of the grid's window and cannot exist without it. It starts hidden
// unless dwStyle contains WS_VISIBLE.
BOOL CGXEditControl::CreateControl(DWORD dwStyle, const RECT& rect)
{
    CWnd* grid = GridWnd();
    if (grid == nullptr || grid->GetSafeHwnd() == nullptr)
        return FALSE;
    const DWORD exStyle = m_bRTL ? WS_EX_RTLREADING : 0;
    return CWnd::CreateEx(exStyle, "EDIT", nullptr, WS_CHILD | dwStyle, rect, grid, m_nID);
}

void CGXEditControl::SetActive(BOOL bActive)
{
    const BOOL wasActive = m_bIsActive;
    // A control without a window cannot become active, so the methods that read the window can
    // rely on m_bIsActive once it is set here.
    m_bIsActive = bActive && GetSafeHwnd() != nullptr;
    // The style may have changed while the cell was shown: editing starts from a fresh one.
    if (!wasActive && m_bIsActive) {
        FreeStyle(FALSE);
        LoadStyle();
    }
    // Floating is worked out for m_nRow and m_nCol, which mean something only after Init.
    if (GetSafeHwnd() != nullptr && m_bInit)
        EvaluateFloatingText();
}

// The flag is kept by the EDIT window itself. Without a window nothing is recorded and GetModify
// answers FALSE.
void CGXEditControl::SetModify(BOOL bModified)
{
    if (GetSafeHwnd() != nullptr)
        CEdit::SetModify(bModified);
}

BOOL CGXEditControl::GetModify()
{
    return GetSafeHwnd() != nullptr ? CEdit::GetModify() : FALSE;
}

void CGXEditControl::Init(ROWCOL nRow, ROWCOL nCol)
{
    s_bImeComposition = FALSE;
    CGXStatic::Init(nRow, nCol);
    // The window stays hidden and empty-sized until the first paint places it; a single-line
    // edit without ES_AUTOHSCROLL would refuse every character typed before then.
    if (GetSafeHwnd() == nullptr)
        CreateControl(ES_AUTOHSCROLL, CRect(0, 0, 0, 0));

    const CGXStyle* style = LoadStyle();
    CString value = m_pGrid->GetStoredCellValue(nRow, nCol);
    // With ',' as separator a numeric cell's "1.5" becomes "1,5" here. SetValue expects this form
    // and takes it back for the formatter.
    ConvertValueToEditText(value, *style);
    // A style that says nothing about auto-size leaves the former setting in force.
    if (style->GetIncludeAutoSize())
        m_bAutoSize = style->GetAutoSize();
    SetValue(value);

    if (GetSafeHwnd() != nullptr) {
        // Everything is selected, so the first character typed replaces the old text.
        CEdit::SetSel(0, -1, TRUE);
        if (m_bIsActive)
            LineScroll(255);
    }
    // Cleared last, because the text put in above is the cell's own. Store then writes nothing
    // until the text is changed.
    SetModify(FALSE);
}

BOOL CGXEditControl::OnValidate()
{
    // Only accepted text asks for a new float check of the cell; rejected text is not going to be
    // stored.
    const BOOL result = CGXStatic::OnValidate();
    if (result)
        m_pGrid->DeferFloatCellsUpdate(CGXRange(m_nRow, m_nCol), static_cast<ROWCOL>(-1));
    return result;
}

BOOL CGXEditControl::CanFloatCell(ROWCOL, ROWCOL, const CGXStyle& style, BOOL bFloatOrFlood)
{
    // For any one style the two questions have opposite answers: with bFloatOrFlood set a cell
    // with text says yes, without it an empty cell does.
    const BOOL empty = !style.GetIncludeValue() || style.GetValue().IsEmpty();
    return bFloatOrFlood ? !empty : empty;
}

BOOL CGXEditControl::GetCurrentText(CString& strResult)
{
    if (!m_bInit) {
        strResult.Empty();
        return FALSE;
    }
    // While editing, the text is returned just as typed, without formatting. Store depends on this
    // and must read it before it ends the editing.
    if (m_bIsActive && GetSafeHwnd() != nullptr) {
        GetWindowText(strResult);
        return TRUE;
    }
    return GetControlText(strResult, m_nRow, m_nCol, nullptr, *LoadStyle());
}

void CGXEditControl::SetCurrentText(const CString& str)
{
    if (!m_bInit || GetSafeHwnd() == nullptr)
        return;
    // Editing starts before the text is checked, so a rejected text leaves the editor active with
    // its former content.
    SetActive(TRUE);
    if (!ValidateString(str))
        return;
    SetWindowText(str);
    // Marks text set by program as modified, so that Store writes it like typed text.
    SetModify(TRUE);
    OnModifyCell();
    EvaluateFloatingText();
}

BOOL CGXEditControl::GetValue(CString& strResult)
{
    if (!m_bInit)
        return FALSE;
    GetCurrentText(strResult);
    // The result says only that a cell is initialised; the outcome of GetCurrentText is not passed
    // on.
    return TRUE;
}

// Fills the window from a raw value, or from the cell itself when the pointer is null. With
// kGXDisplayStoredInEdit set the value is shown unformatted; otherwise it passes through
// GetControlText.
void CGXEditControl::SetValue(LPCTSTR pszRawValue)
{
    if (GetSafeHwnd() == nullptr)
        return;
    CString text;
    const CGXGridParam* param = m_pGrid->GetParam();
    if (param != nullptr && (param->m_wDisplayOptions & kGXDisplayStoredInEdit) != 0) {
        text = pszRawValue != nullptr ? CString(pszRawValue)
                                      : m_pGrid->GetStoredCellValue(m_nRow, m_nCol);
    } else if (pszRawValue == nullptr) {
        GetControlText(text, m_nRow, m_nCol, nullptr, *LoadStyle());
    } else {
        // Init hands the value over in the editor's form ("1,5" where ',' is the decimal
        // separator), but the formatter reads a number in the stored C form: it took "1,5"
        // for 1 and the editor showed "1,00". A number goes back to the C form to be
        // formatted; a text value is shown as it is and so keeps the editor's form.
        const CGXStyle* style = LoadStyle();
        CString raw = pszRawValue;
        if (style->GetValueType() == CGXStyle::valueNumber && HasNumericFormat(*style))
            raw = InStoredForm(raw);
        GetControlText(text, m_nRow, m_nCol, raw, *style);
    }
    SetWindowText(text);
    // An active editor also puts up all cells from this one to the last row and column for a new
    // float check.
    if (m_bIsActive) {
        EvaluateFloatingText();
        m_pGrid->DeferFloatCellsUpdate(
            CGXRange(m_nRow, m_nCol, m_pGrid->GetRowCount(), m_pGrid->GetColCount()),
            static_cast<ROWCOL>(-1));
    }
}

BOOL CGXEditControl::EvaluateFloatingText()
{
    const CGXRange cell(m_nRow, m_nCol);
    // The cell is first noted for a float check and then evaluated at once. OnEditChange takes a
    // TRUE result as a sign to leave the column width and row height alone.
    m_pGrid->DeferFloatCellsUpdate(cell, static_cast<ROWCOL>(-1));
    CGXRange changed;
    return m_pGrid->EvaluateFloatCells(cell, changed, FALSE, TRUE);
}

void CGXEditControl::Hide()
{
    if (GetSafeHwnd() == nullptr || !IsWindowVisible())
        return;
    // Moving the focus off the editor is the grid's own doing, not a focus loss.
    const BOOL guard = m_pGrid->m_bLockKillFocus;
    // Hiding a focused window moves the focus, and the lock must be in place before that. The
    // window is kept, so Init can use it again without creating another.
    m_pGrid->m_bLockKillFocus = TRUE;
    HideCaret();
    MoveWindow(0, 0, 0, 0, FALSE);
    ShowWindow(SW_HIDE);
    m_pGrid->m_bLockKillFocus = guard;
}

// --- values

BOOL CGXEditControl::HasNumericFormat(const CGXStyle& style)
{
    if (!style.GetIncludeFormat())
        return FALSE;
    const unsigned format = style.GetFormat();
    // This test decides whether '.' and the locale's separator are exchanged and whether typed
    // text may become a number. Under any other format the text is stored as text.
    return (format >= 1 && format <= 5) || format == 23 || format == 28;
}

// Changes the first '.' only: "1234.5" becomes "1234,5" where ',' is the separator. TRUE means
// that the format is numeric, even if nothing had to be changed. The value type is not looked at.
BOOL CGXEditControl::ConvertValueToEditText(CString& sText, const CGXStyle& style)
{
    if (!HasNumericFormat(style))
        return FALSE;
    const char separator = LocaleDecimalSeparator();
    const int at = sText.Find('.');
    if (separator != '.' && at >= 0)
        sText.SetAt(at, separator);
    return TRUE;
}

// FALSE leaves sValue untouched and tells the caller to store the input as text, either because
// the format is not numeric or because the input does not parse.
BOOL CGXEditControl::ConvertEditTextToValue(const CString& sText, const CGXStyle& style,
                                            CString& sValue)
{
    if (!HasNumericFormat(style))
        return FALSE;
    double d = 0;
    if (!GetDrawingAndFormatting()->ParseNumber(sText, d))
        return FALSE;
    char buffer[64];
    // Fourteen significant digits are kept and trailing zeros dropped: 1234.50 is stored as
    // "1234.5", and 123456789012347 as "1.2345678901235e+14".
    std::snprintf(buffer, sizeof buffer, "%.14g", d);
    sValue = buffer;
    // The runtime prints in its own locale; the stored form always has '.'.
    const char separator = LocaleDecimalSeparator();
    const int at = sValue.Find(separator);
    if (separator != '.' && at >= 0)
        sValue.SetAt(at, '.');
    return TRUE;
}

// Having nothing to store counts as success. The text is read while the editor is still active,
// since afterwards GetValue would return the formatted cell value instead of what was typed.
BOOL CGXEditControl::Store()
{
    CString text;
    if (m_pStyle == nullptr || !GetModify() || !GetValue(text))
        return TRUE;
    CString value;
    if (ConvertEditTextToValue(text, *m_pStyle, value)) {
        // The style was needed for the conversion above. It is let go before the grid changes the
        // cell, so the next LoadStyle does not go on with the old value.
        SetActive(FALSE);
        FreeStyle(FALSE);
        CGXStyle* style = m_pGrid->AllocStyle();
        style->SetValue(value);
        style->SetValueType(CGXStyle::valueNumber);
        const BOOL result = m_pGrid->SetStyleRange(CGXRange(m_nRow, m_nCol), style,
                                                   CGXStyle::mergeOverride);
        // The style from AllocStyle still belongs to this method after SetStyleRange and is handed
        // back on success and failure alike.
        m_pGrid->FreeStyle(style);
        return result;
    }
    SetActive(FALSE);
    FreeStyle(FALSE);
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), text, CGXStyle::mergeOverride);
}

// Writes text into any cell, not just the one being edited. Without pOldStyle the cell's style is
// composed here and freed at the end. The checks run in a fixed order: conversion, read-only lock,
// maximum length, number, plain text.
BOOL CGXEditControl::SetControlText(ROWCOL nRow, ROWCOL nCol, const CString& str, UINT nFlags,
                                    const CGXStyle* pOldStyle)
{
    CGXStyle* composed = nullptr;
    if (pOldStyle == nullptr) {
        composed = m_pGrid->AllocStyle();
        m_pGrid->ComposeCellStyle(nRow, nCol, *composed, TRUE);
        pOldStyle = composed;
    }
    CString text = str;
    BOOL result = FALSE;
    if (ConvertControlTextToValue(text, nRow, nCol, pOldStyle)) {
        const CGXGridParam* param = m_pGrid->GetParam();
        const BOOL cellReadOnly = pOldStyle->GetIncludeReadOnly() && pOldStyle->GetReadOnly();
        // Read-only settings of grid or cell block the write only while the grid's parameters have
        // m_bLockReadOnly set.
        const bool locked = param != nullptr && param->m_bLockReadOnly &&
                            (m_pGrid->IsReadOnly() || cellReadOnly);
        CString value;
        // 0 stands for no limit. With a limit of 3, "12345" is cut to "123" and goes to
        // SetValueRange, without trying the number conversion.
        const int maxLength = pOldStyle->GetIncludeMaxLength() ? pOldStyle->GetMaxLength() : 0;
        if (locked) {
            result = FALSE;
        } else if (maxLength > 0 && text.GetLength() > maxLength) {
            result = m_pGrid->SetValueRange(CGXRange(nRow, nCol), text.Left(maxLength),
                                            CGXStyle::mergeOverride, 0, nFlags);
        } else if (ConvertEditTextToValue(text, *pOldStyle, value)) {
            CGXStyle* style = m_pGrid->AllocStyle();
            style->SetValue(value);
            style->SetValueType(CGXStyle::valueNumber);
            result = m_pGrid->StoreCellStyle(nRow, nCol, style, CGXStyle::mergeOverride, 0);
            m_pGrid->FreeStyle(style);
        } else {
            result = m_pGrid->SetValueRange(CGXRange(nRow, nCol), text, CGXStyle::mergeOverride,
                                            0, nFlags);
        }
        // A cell that is read-only by its own style refuses silently. Other failures show
        // "Error!", including a lock that comes from the grid alone.
        if (!result && !cellReadOnly) {
            // The failure shows in the current cell. Showing it must not mark that editor
            // modified: "Error!" would then be stored into whatever cell it edits as if typed.
            if (CGXControl* current = m_pGrid->GetCurrentCellControl()) {
                // SetCurrentText marks the editor modified, so the flag is saved before it and put
                // back after.
                const BOOL modified = current->GetModify();
                current->SetCurrentText("Error!");
                current->SetModify(modified);
            }
        }
    }
    m_pGrid->FreeStyle(composed);
    return result;
}

// --- selection and replacing

CString CGXEditControl::TextAfterReplace(const CString& sInsert)
{
    CString text;
    GetWindowText(text);
    int start = 0;
    int end = 0;
    CEdit::GetSel(start, end);
    // With "abcdef", characters 2 to 4 selected and "X" to insert, the result is "abXef". The
    // window itself is not changed.
    return text.Left(start) + sInsert + text.Mid(end);
}

BOOL CGXEditControl::ValidateReplaceSel(const CString& sEdit)
{
    if (GetSafeHwnd() == nullptr)
        return ValidateString(sEdit);
    int start = 0;
    int end = 0;
    CEdit::GetSel(start, end);
    // When a selection is to be replaced, the whole resulting text is validated, since the insert
    // alone does not show what would remain around it.
    return ValidateString(start == end ? sEdit : TextAfterReplace(sEdit));
}

void CGXEditControl::ReplaceSel(LPCTSTR pszReplaceText)
{
    if (!m_bIsActive) {
        CGXStatic::ReplaceSel(pszReplaceText);
        return;
    }
    if (IsReadOnly())
        return;
    // Set before the replacement, so the editor already counts as modified when the EN_CHANGE it
    // raises arrives.
    SetModify(TRUE);
    CEdit::ReplaceSel(pszReplaceText);
}

// TRUE only for a real selection in an active editor. An inactive cell gives its whole text
// together with FALSE, and an empty selection gives an empty string, so callers must look at the
// result as well as the text.
BOOL CGXEditControl::GetSelectedText(CString& strResult)
{
    if (!m_bIsActive) {
        GetCurrentText(strResult);
        return FALSE;
    }
    int start = 0;
    int end = 0;
    CEdit::GetSel(start, end);
    if (start == end) {
        strResult.Empty();
        return FALSE;
    }
    CString text;
    GetWindowText(text);
    strResult = text.Mid(start, end - start);
    return TRUE;
}

// For a control notification lParam is the control's handle and the high word of wParam the code.
// A parent that passes EN_CHANGE back this way reaches the same OnEditChange as the reflected
// message.
BOOL CGXEditControl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (GetSafeHwnd() != nullptr && reinterpret_cast<HWND>(lParam) == GetSafeHwnd() &&
        HIWORD(wParam) == EN_CHANGE) {
        OnEditChange();
        return TRUE;
    }
    return CEdit::OnCommand(wParam, lParam);
}

void CGXEditControl::OnEditChange()
{
    // Filling the window of an inactive cell, as Init does, also changes its text but is no edit.
    if (!m_bIsActive)
        return;
    OnModifyCell();
    // Floating is tried before resizing: if it changes something, the row and column keep their
    // sizes.
    if (EvaluateFloatingText()) {
        m_bFloatChanged = TRUE;
        return;
    }
    if (!m_bAutoSize)
        return;
    // The span starts as the single cell and lets GetCellSpanRange widen it, so a covered cell is
    // fitted as a whole.
    CGXRange span(m_nRow, m_nCol);
    m_pGrid->GetCellSpanRange(m_nRow, m_nCol, span);
    const CGXStyle* style = LoadStyle();
    // Wrapped text grows downwards and needs a taller row; unwrapped text needs a wider column.
    if (style->GetIncludeWrapText() && style->GetWrapText())
        m_pGrid->ResizeRowHeightsToFit(span, TRUE, kGXUpdateNow | kGXResizeNoShrink);
    else
        m_pGrid->ResizeColWidthsToFit(span, TRUE, kGXUpdateNow | kGXResizeNoShrink);
    LineScroll(255);
}

// --- find and replace

BOOL CGXEditControl::FindText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos,
                              BOOL bSetCell)
{
    return FindTextInCell(find.strFindUpper, find.bCase, find.pStyle, nRow, nCol, bCurrentPos,
                          bSetCell);
}

BOOL CGXEditControl::ReplaceText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol)
{
    return ReplaceTextInCell(find.strFindUpper, find.strReplace, find.bCase, find.pStyle, nRow,
                             nCol);
}

// An active editor is searched in its window text from the selection on, any other cell in its
// formatted text from the start. With bSetCell a match is also made visible and selected, which
// may make the cell current and start editing.
BOOL CGXEditControl::FindTextInCell(const CString& sFind, BOOL bMatchCase,
                                    const CGXStyle* pStyle, ROWCOL nRow, ROWCOL nCol,
                                    BOOL bCurrentPos, BOOL bSetCell)
{
    // An empty search text matches every cell, as it does in the static cells; refusing it
    // here made a search skip every text cell.
    int length = 0;
    if (m_bIsActive && IsInitAt(nRow, nCol) && GetSafeHwnd() != nullptr) {
        CString text;
        GetWindowText(text);
        int start = 0;
        int end = 0;
        CEdit::GetSel(start, end);
        int from = start;
        // A repeated search starts one whole character after the start of the selection, so it
        // does not find the same match again. For a two-byte UTF-8 character the step is 2, which
        // keeps the search from starting inside it.
        if (!bCurrentPos && from < text.GetLength())
            from += Utf8SequenceLength(static_cast<BYTE>(text[from]));
        else if (!bCurrentPos)
            return FALSE;    // one character past the end: an empty search ends there too
        const int at = GXFindTextIn(text, sFind, bMatchCase, from, length);
        if (at < 0)
            return FALSE;
        if (bSetCell) {
            m_pGrid->MakeCellVisible(nRow, nCol);
            // The selection covers the length reported by GXFindTextIn, and its start is where the
            // next search sets out from.
            CEdit::SetSel(at, at + length);
        }
        return TRUE;
    }
    CGXStyle* composed = nullptr;
    if (pStyle == nullptr) {
        composed = m_pGrid->AllocStyle();
        m_pGrid->ComposeCellStyle(nRow, nCol, *composed, TRUE);
        pStyle = composed;
    }
    CString text;
    GetControlText(text, nRow, nCol, nullptr, *pStyle);
    // The composed style is needed only for the text, so it is given back before the search can
    // leave the method.
    m_pGrid->FreeStyle(composed);
    if (GXFindTextIn(text, sFind, bMatchCase, 0, length) < 0)
        return FALSE;
    if (bSetCell) {
        m_pGrid->MakeCellVisible(nRow, nCol);
        if (m_pGrid->SetCurrentCell(nRow, nCol)) {
            CGXControl* current = m_pGrid->GetCurrentCellControl();
            if (current == this && OnStartEditing()) {
                SetActive(TRUE);
                // The caret goes to the start because the nested search begins at the selection,
                // which could lie behind the match.
                CEdit::SetSel(0, 0, TRUE);
                // The cell is now active, so this call takes the branch for the window text and
                // selects the match there. bCurrentPos is TRUE so that a match at position 0 is
                // not skipped.
                FindTextInCell(sFind, bMatchCase, nullptr, nRow, nCol, TRUE, TRUE);
                Refresh();
            }
        }
    }
    return TRUE;
}

// Replaces all matches from the start of the selection in an active editor, or in the whole
// formatted text of another cell. TRUE means that at least one was found; the outcome of the write
// is not part of the result.
BOOL CGXEditControl::ReplaceTextInCell(const CString& sFind, const CString& sReplace,
                                       BOOL bMatchCase, const CGXStyle* pStyle, ROWCOL nRow,
                                       ROWCOL nCol)
{
    // An empty match has length 0, so the loop below would stay at the same position and never
    // end.
    if (sFind.IsEmpty())
        return FALSE;
    CString text;
    int from = 0;
    if (m_bIsActive && IsInitAt(nRow, nCol) && GetSafeHwnd() != nullptr) {
        GetWindowText(text);
        int end = 0;
        CEdit::GetSel(from, end);
    } else {
        CGXStyle* composed = nullptr;
        if (pStyle == nullptr) {
            composed = m_pGrid->AllocStyle();
            m_pGrid->ComposeCellStyle(nRow, nCol, *composed, TRUE);
        }
        GetControlText(text, nRow, nCol, nullptr, pStyle != nullptr ? *pStyle : *composed);
        m_pGrid->FreeStyle(composed);
    }
    // Text before the starting position is carried over unsearched.
    CString result = text.Left(from);
    BOOL replaced = FALSE;
    int pos = from;
    int length = 0;
    for (int at = GXFindTextIn(text, sFind, bMatchCase, pos, length); at >= 0;
         at = GXFindTextIn(text, sFind, bMatchCase, pos, length)) {
        // Replacing "-" by "+" in "a-b-c" builds "a+", then "a+b+", and the tail "c" is added
        // after the loop. The search goes on in the old text behind each match, so replacing "a"
        // by "aa" ends too.
        result += text.Mid(pos, at - pos) + sReplace;
        pos = at + length;
        replaced = TRUE;
    }
    if (!replaced)
        return FALSE;
    result += text.Mid(pos);
    // The new text goes through the cell's control instead of straight into the window, so the
    // usual conversion to a stored value applies.
    m_pGrid->SetCellTextViaControl(nRow, nCol, result, 1,
                                   pStyle != nullptr ? pStyle : m_pStyle);
    return TRUE;
}
