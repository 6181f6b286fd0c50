/*
 * Shows and edits cells whose text is typed through an input mask. Two mask data objects carry the
 * work: m_pMask holds the bound cell's text, from which the editor window is rewritten, and
 * m_pFormatMask is scratch space for formatting, converting and replacing in cells not being
 * edited. SetupMask prepares either one from a cell style. Typed characters, the stored form, go
 * through PutInputText and GetInputText; the displayed text with its literals goes through
 * PutDataText and GetDataText. Window offsets count bytes and mask data counts positions, so
 * selections and matches are converted between the two.
 */
#include "grid/controls/GXMaskControl.h"

#include "grid/controls/GXMaskData.h"
#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXFindText.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "platform/core/GlobalMemory.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>
#include <climits>
#include <cstring>

IMPLEMENT_DYNAMIC(CGXMaskControl, CEdit)

const GXControlClass CGXMaskControl::ctrlClassCGXMaskControl = {"CGXMaskControl",
                                                            &CGXStatic::classCGXStatic};

namespace {

// Copy and Paste must register the same name: a block in this format holds typed characters
// without literals, which Paste then puts in as input.
constexpr char kMaskDataFormat[] = "GX_MASKDATA";

// The caller owns the result. Null comes back for a null class, for a class that creates nothing
// and for an object that is no CGXMaskData, which is deleted here.
CGXMaskData* MakeMaskData(CRuntimeClass* pClass)
{
    if (pClass == nullptr)
        return nullptr;
    CObject* object = pClass->CreateObject();
    auto* mask = dynamic_cast<CGXMaskData*>(object);
    if (mask == nullptr)
        delete object;
    return mask;
}

// The characters of a UTF-8 text.
int CharCount(const CString& text)
{
    int count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped. For C3 A9, C3 & C0 is C0
    // and counts, A9 & C0 is 80 and does not, so the two bytes make one character.
    for (int i = 0; i < text.GetLength(); ++i)
        if ((static_cast<BYTE>(text[i]) & 0xC0) != 0x80)
            ++count;
    return count;
}

// Whether typed characters placed from nStart up to nReached took an input position each: a
// text cut short must not pass for the whole.
bool PlacedWhole(const CGXMaskData& mask, int nStart, int nReached, const CString& text)
{
    // A negative nReached is a placing the mask data refused, so nothing counts as placed.
    if (nStart < 0 || nReached < nStart)
        return false;
    // Literals passed on the way take no character. From 0 to 4 with a literal at 2, three
    // positions count: a text of three characters was placed whole, one of four was cut short.
    int placed = 0;
    for (int pos = nStart; pos < nReached; ++pos)
        if (!mask.IsLiteral(pos))
            ++placed;
    return placed >= CharCount(text);
}

} // namespace

CGXMaskControl::CGXMaskControl(CGXGridCore* pGrid, UINT nID, CRuntimeClass* pMaskDataClass)
    : CGXEditControl(pGrid, nID)
{
    // A class that makes no mask data still leaves the control a working mask.
    if (!SetMaskDataClass(pMaskDataClass))
        SetMaskDataClass(RUNTIME_CLASS(CGXMaskData));
}

CGXMaskControl::~CGXMaskControl()
{
    delete m_pMask;
    delete m_pFormatMask;
}

CRuntimeClass* CGXMaskControl::GetWndRuntimeClass()
{
    return RUNTIME_CLASS(CGXMaskControl);
}

BOOL CGXMaskControl::SetMaskDataClass(CRuntimeClass* pMaskDataClass)
{
    // Both objects are made before an old one is deleted, so a failure leaves the control with the
    // pair it had.
    CGXMaskData* mask = MakeMaskData(pMaskDataClass);
    CGXMaskData* format = MakeMaskData(pMaskDataClass);
    if (mask == nullptr || format == nullptr) {
        delete mask;
        delete format;
        return FALSE;
    }
    // On the constructor's first call both pointers are still null and the deletes do nothing.
    delete m_pMask;
    delete m_pFormatMask;
    m_pMask = mask;
    m_pFormatMask = format;
    // The remembered texts came from the old formatting object, and another class may format the
    // same value differently.
    m_formatMemo = CFormatMemo();
    return TRUE;
}

void CGXMaskControl::SetupMask(CGXMaskData* pMask, const CGXStyle& style)
{
    // A missing, zero or negative MaxLength means no limit, held as INT_MAX so that it can be
    // compared with the mask data's own limit below.
    const int maxLength = style.GetIncludeMaxLength() ? style.GetMaxLength() : 0;
    const int limit = maxLength > 0 ? maxLength : INT_MAX;
    // A prompt of more than one character is refused; the one set before stays. The same
    // prompt again, as every cell of a column gives it, needs no setting.
    bool promptKept = true;
    const CGXAbstractUserAttribute& prompt = style.GetUserAttribute(kPromptAttribute);
    const CString& oldPrompt = pMask->GetPromptChar();
    // An empty prompt in the style counts as "_", so a mask data already showing "_" is left alone
    // for it.
    if (!prompt.IsValueText(oldPrompt) && !(oldPrompt == '_' && prompt.IsValueText(CString()))) {
        // oldPrompt is a reference, so the text is copied before SetPromptChar can change what it
        // refers to. If the new prompt is refused, the two are equal and the built positions can
        // still be kept.
        const CString before = oldPrompt;
        pMask->SetPromptChar(prompt.GetValue());
        promptKept = pMask->GetPromptChar() == before;
    }
    // Formatting a column sets up the same mask for every cell: building it costs a string per
    // position, so positions built from the same mask, prompt and limit are kept and only
    // their data cleared. The attributes are compared where they lie, read only to build.
    const CGXAbstractUserAttribute& mask = style.GetUserAttribute(kMaskAttribute);
    // Null means there is no mask text to compare with, and the mask is built anew.
    const CString* builtFrom = pMask->GetBuiltFrom();
    if (builtFrom != nullptr && mask.IsValueText(*builtFrom) && promptKept &&
        pMask->GetMaxLength() == limit) {
        pMask->ClearData();
        return;
    }
    const CString building = mask.GetValue();
    pMask->ClearMask();
    pMask->SetMask(building);
    // A different limit alone also leads here, so it is set with every rebuild.
    pMask->SetMaxLength(limit);
}

void CGXMaskControl::AddUserAttributes(CGXStylesMap* pStylesMap)
{
    CGXStyle maskEdit;
    maskEdit.SetWrapText(TRUE);
    maskEdit.SetAutoSize(TRUE);
    pStylesMap->AddUserAttributeInfo(kMaskAttribute, &maskEdit);
    pStylesMap->AddUserAttributeInfo(kPromptAttribute);
}

// --- binding and values

void CGXMaskControl::Init(ROWCOL nRow, ROWCOL nCol)
{
    CGXStatic::Init(nRow, nCol);
    // The window is created once, with an empty rectangle, and reused for the cells bound later.
    if (GetSafeHwnd() == nullptr)
        CreateControl(0, CRect(0, 0, 0, 0));
    const CGXStyle* style = LoadStyle();
    SetValue(style->GetIncludeValue() ? static_cast<LPCTSTR>(style->GetValue()) : "");
    // Selecting comes after SetValue, which replaces the window text and with it any selection.
    if (GetSafeHwnd() != nullptr)
        CEdit::SetSel(0, -1, TRUE);
    // Loading a value is no edit: Store and Validate go by this flag, so it is cleared last.
    SetModify(FALSE);
}

void CGXMaskControl::SetValue(LPCTSTR pszRawValue)
{
    if (!m_bInit)
        return;
    SetupMask(m_pMask, *LoadStyle());
    m_pMask->PutInputText(pszRawValue != nullptr ? pszRawValue : "", -1, FALSE);
    // The mask data takes the value even without a window, so GetValue and GetCurrentText work
    // from it alone.
    if (GetSafeHwnd() != nullptr) {
        CString text;
        m_pMask->GetDataText(text);
        SetWindowText(text);
    }
}

BOOL CGXMaskControl::GetValue(CString& strResult)
{
    if (!m_bInit)
        return FALSE;
    // This is the form the cell stores, without literals; GetCurrentText gives the text as
    // displayed.
    m_pMask->GetInputText(strResult, 0, -1, TRUE);
    return TRUE;
}

BOOL CGXMaskControl::GetCurrentText(CString& strResult)
{
    strResult.Empty();
    if (!m_bInit)
        return FALSE;
    m_pMask->GetDataText(strResult);
    return TRUE;
}

void CGXMaskControl::SetCurrentText(const CString& str)
{
    if (!m_bInit || GetSafeHwnd() == nullptr)
        return;
    SetActive(TRUE);
    if (!ValidateString(str))
        return;
    // The string is taken as displayed text, literals included. The window then gets what the mask
    // made of it, not the string itself.
    m_pMask->PutDataText(str, -1, FALSE);
    CString text;
    m_pMask->GetDataText(text);
    SetWindowText(text);
    SetModify(TRUE);
    OnModifyCell();
}

// Tries the cheapest way first: the shortcut for any-character masks, the empty value, the
// library's own formatting, the memo, and last the full placing through the mask. FALSE comes back
// only when that placing refuses the value.
BOOL CGXMaskControl::GetControlText(CString& strResult, ROWCOL, ROWCOL, LPCTSTR pszRawValue,
                                    const CGXStyle& style)
{
    strResult.Empty();
    // The style's value is read where it lies: every shown cell passes here.
    CString rawValue;
    const CString* value = &rawValue;
    if (pszRawValue != nullptr)
        rawValue = pszRawValue;
    else if (style.GetIncludeValue())
        value = &style.GetValue();
    if (FormatAnyCharsAtOnce(style, *value, strResult))
        return TRUE;
    SetupMask(m_pFormatMask, style);
    // An empty value shows an empty cell, without prompts or literals; strResult was emptied at
    // the start.
    if (value->IsEmpty())
        return TRUE;
    // The data class's own formatting is asked unless it is this library's, which can say
    // at once, without the memo, what an any-character mask shows.
    if (m_pFormatMask->GetRuntimeClass() == RUNTIME_CLASS(CGXMaskData) &&
        m_pFormatMask->FormatAsAnyChars(*value, strResult))
        return TRUE;
    // The memo holds while the formatting data is built as it was for it; what SetupMask made
    // is checked, not what the style asks for.
    CFormatMemo& memo = m_formatMemo;
    const CString* builtFrom = m_pFormatMask->GetBuiltFrom();
    // SetupMask is virtual, and an override may build another mask than the style names. The memo
    // is then emptied and nothing is added to it.
    const bool setUp = builtFrom != nullptr &&
                       style.GetUserAttribute(kMaskAttribute).IsValueText(*builtFrom);
    // The test of setUp must stay first: it guards the use of builtFrom, which may be null.
    if (!setUp || memo.mask != *builtFrom || memo.prompt != m_pFormatMask->GetPromptChar() ||
        memo.maxLength != m_pFormatMask->GetMaxLength()) {
        // With count at 0 the old entries are out of reach; their strings are overwritten as new
        // ones come in.
        memo.count = 0;
        memo.next = 0;
        if (setUp) {
            memo.mask = *builtFrom;
            memo.prompt = m_pFormatMask->GetPromptChar();
            memo.maxLength = m_pFormatMask->GetMaxLength();
        }
    }
    for (int i = 0; i < memo.count; ++i) {
        if (memo.values[i] == *value) {
            strResult = memo.texts[i];
            return TRUE;
        }
    }
    // A refused value is not remembered, so it is tried again each time it is shown.
    if (m_pFormatMask->PutInputText(*value, -1, FALSE) < 0)
        return FALSE;
    m_pFormatMask->GetDataText(strResult);
    if (setUp) {
        memo.values[memo.next] = *value;
        memo.texts[memo.next] = strResult;
        // The entries form a ring: with two of them next runs 0, 1, 0, so a third value replaces
        // the oldest, while count stays at 2.
        memo.next = (memo.next + 1) % CFormatMemo::kEntries;
        memo.count = std::min(memo.count + 1, CFormatMemo::kEntries);
    }
    return TRUE;
}

BOOL CGXMaskControl::FormatAnyCharsAtOnce(const CGXStyle& style, const CString& value,
                                          CString& strResult)
{
    // A derived mask data class may format in its own way, so only the exact library class takes
    // the shortcut.
    if (m_pFormatMask->GetRuntimeClass() != RUNTIME_CLASS(CGXMaskData))
        return FALSE;
    const CString& prompt = m_pFormatMask->GetPromptChar();
    // The formatting data must already have the style's prompt, because nothing is set up here. It
    // must be one byte long, since only the first byte is handed on below.
    if (prompt.GetLength() != 1 || !style.GetUserAttribute(kPromptAttribute).IsValueText(prompt))
        return FALSE;
    const CGXAbstractUserAttribute& mask = style.GetUserAttribute(kMaskAttribute);
    // The kept mask was checked when it was stored, so a cell with the same mask skips the scan.
    if (m_anyCharsMask.IsEmpty() || !mask.IsValueText(m_anyCharsMask)) {
        const CString& text = mask.GetValue();
        if (text.IsEmpty())
            return FALSE;
        for (int i = 0; i < text.GetLength(); ++i) {
            // One other character sends the whole mask to the full route. The kept mask is then
            // left as it was, ready for the next column that matches it.
            if (text[i] != '&')
                return FALSE;
        }
        m_anyCharsMask = text;
    }
    if (value.IsEmpty()) {
        strResult.Empty();
        return TRUE;
    }
    // Each "&" is one byte and one position, so the length is the number of positions: "&&&&"
    // passes 4.
    return CGXMaskData::FormatAsAnyChars(value, m_anyCharsMask.GetLength(),
                                         prompt.GetString()[0], strResult);
}

BOOL CGXMaskControl::ConvertControlTextToValue(CString& str, ROWCOL nRow, ROWCOL nCol,
                                               const CGXStyle* pOldStyle)
{
    CGXStyle* composed = nullptr;
    if (pOldStyle == nullptr) {
        composed = m_pGrid->AllocStyle();
        m_pGrid->ComposeCellStyle(nRow, nCol, *composed, TRUE);
        pOldStyle = composed;
    }
    SetupMask(m_pFormatMask, *pOldStyle);
    // The text is first tried as displayed, with its literals, and must then satisfy the mask as a
    // whole.
    BOOL fits = m_pFormatMask->PutDataText(str, -1, FALSE) >= 0 && m_pFormatMask->IsValid();
    if (!fits) {
        // As typed characters every one must find its input position.
        const int reached = m_pFormatMask->PutInputText(str, -1, FALSE);
        fits = PlacedWhole(*m_pFormatMask, 0, reached, str);
    }
    // str is changed only on success; a caller that gets FALSE still has its own text.
    if (fits)
        m_pFormatMask->GetInputText(str, 0, -1, TRUE);
    // composed is null when the caller gave a style, so the caller's style is never released here.
    m_pGrid->FreeStyle(composed);
    return fits;
}

BOOL CGXMaskControl::ConvertEditTextToValue(const CString&, const CGXStyle&, CString&)
{
    return FALSE;
}

BOOL CGXMaskControl::Store()
{
    CString text;
    // Nothing modified, or no cell bound, counts as stored.
    if (!GetModify() || !GetValue(text))
        return TRUE;
    // The text is already copied out, so deactivating and dropping the cached style cannot affect
    // what is written.
    SetActive(FALSE);
    FreeStyle(FALSE);
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), text, CGXStyle::mergeOverride);
}

// An inactive or unmodified cell goes straight to the base check, even if the value it was loaded
// with does not satisfy the mask.
BOOL CGXMaskControl::Validate()
{
    // Silent: the editor keeps the text and the user sees where it does not fit.
    if (m_bIsActive && GetModify() && !m_pMask->IsValid())
        return FALSE;
    return CGXStatic::Validate();
}

// --- drawing

void CGXMaskControl::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                          const CGXStyle* pStandardStyle)
{
    const BOOL editing = IsInitAt(nRow, nCol) && m_bIsActive && !m_pGrid->IsPrinting() &&
                         GetSafeHwnd() != nullptr;
    // The mask's text never floats: the editor is always placed anew.
    if (editing)
        m_bFloatChanged = FALSE;
    CGXEditControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    // The mask limits the text itself; MaxLength is its free-text limit, not the editor's.
    if (editing && m_nLimitText != 0) {
        // The field and the window's own limit are lifted together. With the field at 0, later
        // draws skip this until it is set again.
        m_nLimitText = 0;
        LimitText(0);
    }
}

DWORD CGXMaskControl::CalcEditRect(CRect& rect, int& dyHeight)
{
    GetClientRect(&rect);
    CString text;
    GetWindowText(text);
    int textWidth = 0;
    // Used only when no device context can be had; otherwise the font's metrics replace it.
    dyHeight = m_dyHeight + 1;
    if (CDC* dc = GetDC()) {
        // The editor's font must be selected before measuring, and the old one is put back before
        // the context is released.
        CFont* old = m_pFont != nullptr ? dc->SelectObject(m_pFont) : nullptr;
        TEXTMETRIC tm{};
        dc->GetTextMetrics(&tm);
        dyHeight = tm.tmHeight + tm.tmExternalLeading + 1;
        m_dxMaxCharWidth = tm.tmMaxCharWidth;
        textWidth = dc->GetTextExtent(text).cx;
        if (old != nullptr)
            dc->SelectObject(old);
        ReleaseDC(dc);
    }
    // Alignment needs room for one more widest character: with a width of 100 and a widest
    // character of 12, a text of 88 is still aligned and one of 89 starts at the left.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOHSCROLL |
                  ES_NOHIDESEL;
    // A text wider than the cell scrolls from its start, whatever the alignment.
    if (textWidth <= rect.Width() - m_dxMaxCharWidth)
        style |= m_nHorzAlign == 2 ? ES_RIGHT : m_nHorzAlign == 1 ? ES_CENTER : 0;
    // The editor is at least one line high: with top 10, bottom 20 and a line of 17, bottom
    // becomes 27.
    rect.bottom = std::max(rect.bottom, static_cast<LONG>(rect.top + dyHeight));
    return style;
}

// --- positions and the editor

void CGXMaskControl::GetSelPos(int& nStart, int& nEnd)
{
    int start = 0;
    int end = 0;
    CEdit::GetSel(start, end);
    // The editor counts bytes: after one two-byte character its offset is 2, but the mask position
    // is 1.
    nStart = m_pMask->ByteOffsetToPos(start);
    nEnd = m_pMask->ByteOffsetToPos(end);
}

void CGXMaskControl::SetSelPos(int nStart, int nEnd)
{
    CEdit::SetSel(m_pMask->PosToByteOffset(nStart), m_pMask->PosToByteOffset(nEnd));
}

void CGXMaskControl::ShowData(int nCaretPos)
{
    CString text;
    m_pMask->GetDataText(text);
    SetWindowText(text);
    // An edit control clears its modified flag when its text is set, so the flag is raised
    // afterwards.
    SetModify(TRUE);
    // A multiline edit sends no EN_CHANGE for a text set by the program, so the grid is told here.
    if (CWnd* grid = GridWnd())
        grid->SendMessage(WM_COMMAND, MAKEWPARAM(m_nID, EN_CHANGE),
                          reinterpret_cast<LPARAM>(GetSafeHwnd()));
    // Setting the text moved the caret, so it is placed last.
    SetSelPos(nCaretPos, nCaretPos);
}

// Serves as undo: callers change the mask data first and the window only in ShowData, so until
// then the window holds the earlier text.
void CGXMaskControl::RestoreFromWindow()
{
    CString text;
    if (GetSafeHwnd() != nullptr)
        GetWindowText(text);
    m_pMask->PutDataText(text, -1, FALSE);
}

int CGXMaskControl::InputPosAtOrAfter(int nPos) const
{
    const int count = m_pMask->GetDataCount();
    // Without a mask the text is free, and the position just after it takes input too, up to the
    // limit. With 3 characters and a limit of 5, positions 0 to 3 are good and 4 gives -1; with a
    // limit of 3, position 3 gives -1 as well.
    if (m_pMask->IsMaskEmpty())
        return nPos >= 0 && nPos <= count && nPos < m_pMask->GetMaxLength() ? nPos : -1;
    if (nPos < 0)
        return m_pMask->GetNextInputPos(-1);
    if (nPos < count && !m_pMask->IsLiteral(nPos))
        return nPos;
    return m_pMask->GetNextInputPos(nPos);
}

int CGXMaskControl::InputPosAtOrBefore(int nPos) const
{
    const int count = m_pMask->GetDataCount();
    // In free text each position is an input position, so only the upper end is cut: 7 in a text
    // of 3 gives 3.
    if (m_pMask->IsMaskEmpty())
        return std::min(nPos, count);
    if (nPos >= 0 && nPos < count && !m_pMask->IsLiteral(nPos))
        return nPos;
    return m_pMask->GetPrevInputPos(nPos);
}

int CGXMaskControl::EndOfData() const
{
    return m_pMask->GetEndOfInput(m_pMask->GetDataCount());
}

// --- replacing and the clipboard

void CGXMaskControl::ReplaceSel(LPCTSTR pszReplaceText)
{
    if (!m_bInit || IsReadOnly())
        return;
    if (!m_bIsActive || GetSafeHwnd() == nullptr) {
        CGXStatic::ReplaceSel(pszReplaceText);
        return;
    }
    int start = 0;
    int end = 0;
    GetSelPos(start, end);
    const int target = InputPosAtOrAfter(start);
    // A selection covering only literals has nothing to replace: for 3 to 5 with the next input
    // position at 5, nothing changes.
    if (target < 0 || (end > start && target >= end))
        return;
    const CString text = pszReplaceText != nullptr ? pszReplaceText : "";
    // Called before each of the two tries, because RestoreFromWindow brings the deleted characters
    // back.
    auto deleteSelection = [&]() {
        if (end > start)
            m_pMask->DeleteRange(end, start);
    };
    deleteSelection();
    int reached = -1;
    // The first try takes the text as displayed, literals included. A raw paste holds typed
    // characters only and skips it.
    if (!m_bRawPaste) {
        reached = m_pMask->PutDataText(text, target, TRUE);
        if (reached >= 0 && !m_pMask->IsValid())
            reached = -1;
    }
    if (reached < 0) {
        RestoreFromWindow();
        deleteSelection();
        reached = m_pMask->PutInputText(text, target, TRUE);
        if (reached < 0 || !m_pMask->IsValid()) {
            // Both tries failed: the mask data returns to the window's text, and the window was
            // never touched.
            RestoreFromWindow();
            return;
        }
    }
    ShowData(reached);
}

BOOL CGXMaskControl::CanPaste()
{
    if (CGXStatic::CanPaste())
        return TRUE;
    const CGXGridParam* param = m_pGrid->GetParam();
    // While the grid pastes styles and its own format is on the clipboard, this control does not
    // take the paste.
    if (param != nullptr && param->m_bPasteStyles &&
        IsClipboardFormatAvailable(GXGetAppData()->m_uiClipboardFormat))
        return FALSE;
    // Typed characters can go only into an open editor, so this format alone counts just while the
    // cell is being edited.
    return m_bInit && m_bIsActive && !IsReadOnly() &&
           IsClipboardFormatAvailable(RegisterClipboardFormat(kMaskDataFormat));
}

BOOL CGXMaskControl::Paste()
{
    if (!CanPaste())
        return FALSE;
    // Another window may hold the clipboard open already (a paste of several cells).
    bool opened = false;
    if (GetOpenClipboardWindow() == nullptr) {
        CWnd* grid = GridWnd();
        if (!OpenClipboard(grid != nullptr ? grid->GetSafeHwnd() : nullptr))
            return FALSE;
        opened = true;
    }
    // Typed characters are preferred over plain text, since they need no matching against
    // literals.
    HANDLE data = GetClipboardData(RegisterClipboardFormat(kMaskDataFormat));
    const BOOL raw = data != nullptr;
    if (data == nullptr)
        data = GetClipboardData(CF_TEXT);
    if (data == nullptr)
        data = GetClipboardData(CF_OEMTEXT);
    CString text;
    BOOL found = FALSE;
    if (data != nullptr) {
        if (const auto* bytes = static_cast<const char*>(GlobalLock(data))) {
            // The block may lack its terminator: read no further than its size.
            const SIZE_T size = GlobalSize(data);
            SIZE_T length = 0;
            while (length < size && bytes[length] != '\0')
                ++length;
            text = CString(bytes, static_cast<int>(length));
            GlobalUnlock(data);
            found = TRUE;
        }
    }
    // The text has been copied out, so the clipboard can close before the replacing starts. Only a
    // clipboard opened here is closed here.
    if (opened)
        CloseClipboard();
    if (!found)
        return FALSE;
    // The flag must cover this one call only; left set, it would make later replacements skip the
    // try as displayed text.
    m_bRawPaste = raw;
    ReplaceSel(text);
    m_bRawPaste = FALSE;
    // TRUE says that text was found, not that the mask took it: ReplaceSel reports nothing back.
    return TRUE;
}

BOOL CGXMaskControl::Copy()
{
    if (!m_bInit || !m_pGrid->IsCurrentCell(m_nRow, m_nCol))
        return FALSE;
    int start = 0;
    int end = 0;
    if (m_bIsActive && GetSafeHwnd() != nullptr)
        GetSelPos(start, end);
    // Without an open editor or a selection, the base class copies alone.
    if (start == end)
        return CGXStatic::Copy();

    // The typed characters for a paste into another masked cell; the displayed ones as text.
    CString typed;
    // The last position is inclusive here while the selection's end is not: a selection from 2 to
    // 5 reads positions 2 to 4.
    m_pMask->GetInputText(typed, start, end - 1, TRUE);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(typed.GetLength()) + 1);
    if (block == nullptr)
        return FALSE;
    if (auto* bytes = static_cast<char*>(GlobalLock(block))) {
        std::memcpy(bytes, static_cast<LPCSTR>(typed), static_cast<size_t>(typed.GetLength()) + 1);
        GlobalUnlock(block);
    }
    CWnd* grid = GridWnd();
    if (!OpenClipboard(grid != nullptr ? grid->GetSafeHwnd() : nullptr)) {
        GlobalFree(block);
        return FALSE;
    }
    const BOOL set = SetClipboardData(RegisterClipboardFormat(kMaskDataFormat), block) != nullptr;
    // Once SetClipboardData succeeds the system owns the block; until then it must be freed here.
    if (!set)
        GlobalFree(block);
    CloseClipboard();
    // The base copy stands first so that it runs even when the typed characters could not be set.
    return CGXStatic::Copy() && set;
}

// --- find and replace

BOOL CGXMaskControl::ReplaceTextInCell(const CString& sFind, const CString& sReplace,
                                       BOOL bMatchCase, const CGXStyle* pStyle, ROWCOL nRow,
                                       ROWCOL nCol)
{
    if (sFind.IsEmpty())
        return FALSE;
    const BOOL editing = m_bIsActive && IsInitAt(nRow, nCol) && GetSafeHwnd() != nullptr;
    CGXMaskData* mask = m_pMask;
    int from = 0;
    CGXStyle* composed = nullptr;
    if (editing) {
        int end = 0;
        // While editing, the search begins at the selection's start. from stays a byte offset,
        // like the offsets found in the text.
        CEdit::GetSel(from, end);
    } else {
        if (pStyle == nullptr) {
            composed = m_pGrid->AllocStyle();
            m_pGrid->ComposeCellStyle(nRow, nCol, *composed, TRUE);
        }
        const CGXStyle& style = pStyle != nullptr ? *pStyle : *composed;
        mask = m_pFormatMask;
        SetupMask(mask, style);
        const CString value = style.GetIncludeValue() ? style.GetValue() : CString();
        mask->PutInputText(value, -1, FALSE);
    }
    BOOL replaced = FALSE;
    for (;;) {
        CString text;
        mask->GetDataText(text);
        int length = 0;
        const int at = GXFindTextIn(text, sFind, bMatchCase, from, length);
        if (at < 0)
            break;
        const int start = mask->ByteOffsetToPos(at);
        const int end = mask->ByteOffsetToPos(at + length);
        mask->DeleteRange(end, start);
        int reached = mask->PutDataText(sReplace, start, TRUE);
        if (reached < 0 || !mask->IsValid()) {
            // Puts back the whole text from before the deletion, so the second try starts from the
            // same state as the first.
            mask->PutDataText(text, -1, FALSE);
            mask->DeleteRange(end, start);
            // A replacement the mask takes only in part would delete the rest of the match.
            reached = mask->PutInputText(sReplace, start, TRUE);
            if (!PlacedWhole(*mask, start, reached, sReplace) || !mask->IsValid()) {
                mask->PutDataText(text, -1, FALSE);
                // Neither way fits: the match stays as it was and the search goes on behind it.
                from = at + length;
                continue;
            }
        }
        replaced = TRUE;
        // Moves on by at least one byte so that the loop ends: with a match at 4 and reached also
        // at offset 4, the search resumes at 5.
        from = std::max(mask->PosToByteOffset(reached), at + 1);
    }
    CString typed;
    mask->GetInputText(typed, 0, -1, TRUE);
    // The bound cell's mask data served as scratch space. It goes back to the window's text, and
    // the result reaches the cell through the grid below.
    if (editing)
        RestoreFromWindow();
    if (replaced)
        m_pGrid->SetCellTextViaControl(nRow, nCol, typed, 1,
                                       pStyle != nullptr ? pStyle
                                       : composed != nullptr ? composed
                                                             : m_pStyle);
    m_pGrid->FreeStyle(composed);
    return replaced;
}
