/*
 * Edits, reads as plain text and reformats cells whose value is RTF. Init creates the windows if
 * needed, loads the cell's value into the main window and may activate it. While active, that
 * window is the source for GetValue and GetCurrentText; otherwise the cached style is. Store
 * writes an edited value back to the grid. For cells not being edited, GetControlText and
 * StoreStyle share m_wndPlain, and StoreValueToStyle uses m_wndFormat; a string beside each window
 * remembers the RTF loaded into it, to spare reloading. StyleToFormat and FormatToStyle translate
 * between style attributes and rich edit formats.
 */
#include "grid/controls/GXRichEditCtrl.h"

#include "grid/controls/GXStatic.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/controls/Rtf.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>
#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CGXRichEditCtrl, CRichEditCtrl)

const GXControlClass CGXRichEditCtrl::ctrlClassCGXRichEditCtrl = {"CGXRichEditCtrl",
                                                                  &CGXControl::classCGXControl};

namespace {

// A read position in RTF that the caller owns. StreamIn makes its callbacks before it returns, so
// the pointer need only live as long as GXStreamInRtf's string argument.
struct CStreamSource
{
    const char* data;
    size_t size;
    size_t done;
};

// Hands out the next piece, at most cb bytes; a piece of 0 bytes tells the control that the text
// has ended. A 10-byte text read 4 bytes at a time gives 4, 4, 2 and then 0. The return value 0
// means no error.
DWORD ReadSource(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb)
{
    auto* source = reinterpret_cast<CStreamSource*>(dwCookie);
    const size_t n = std::min(static_cast<size_t>(std::max<LONG>(cb, 0)),
                              source->size - source->done);
    std::memcpy(pbBuff, source->data + source->done, n);
    source->done += n;
    *pcb = static_cast<LONG>(n);
    return 0;
}

// Appends each piece to the string and reports all of it as taken, so that the streaming goes on.
DWORD WriteTarget(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb)
{
    auto* target = reinterpret_cast<std::string*>(dwCookie);
    target->append(reinterpret_cast<const char*>(pbBuff), static_cast<size_t>(cb));
    *pcb = cb;
    return 0;
}

} // namespace

// Without bSelection the whole contents are replaced, with it only the current selection.
void GXStreamInRtf(CRichEditCtrl& wnd, const CString& rtf, BOOL bSelection)
{
    CStreamSource source{rtf.GetString(), static_cast<size_t>(rtf.GetLength()), 0};
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&source), 0, &ReadSource};
    wnd.StreamIn(SF_RTF | (bSelection ? SFF_SELECTION : 0), es);
}

CString GXStreamOutRtf(CRichEditCtrl& wnd)
{
    std::string out;
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&out), 0, &WriteTarget};
    wnd.StreamOut(SF_RTF, es);
    return CString(out.c_str());
}

UINT CGXRichEditCtrl::ClipboardFormat()
{
    // Registered on the first call and kept from then on; the constructor makes that call, so the
    // format exists before a control can copy or paste.
    static const UINT format = ::RegisterClipboardFormat(CF_RTF);
    return format;
}

CGXRichEditCtrl::CGXRichEditCtrl(CGXGridCore* pGrid) : CGXControl(pGrid)
{
    ClipboardFormat();
}

CGXRichEditCtrl::~CGXRichEditCtrl()
{
    // The helpers are children of the main window: they go first, while their objects live.
    for (CRichEditCtrl* wnd : {&m_wndText, &m_wndPlain, &m_wndMeasure, &m_wndFormat})
        if (wnd->GetSafeHwnd() != nullptr)
            wnd->DestroyWindow();
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

CRuntimeClass* CGXRichEditCtrl::GetWndRuntimeClass()
{
    return RUNTIME_CLASS(CGXRichEditCtrl);
}

CWnd* CGXRichEditCtrl::GetWndPtr() const
{
    // The control is itself the window; the cast only drops the const that this method adds.
    return const_cast<CGXRichEditCtrl*>(this);
}

// Can be called again: only windows without a handle are created, so a later call fills in what
// failed before. The grid must already have its window, because that is the parent of the main
// window, which in turn is the parent of the helpers.
BOOL CGXRichEditCtrl::CreateRichEditWindow(DWORD dwStyle, UINT nID)
{
    CWnd* grid = GridWnd();
    if (grid == nullptr || grid->GetSafeHwnd() == nullptr)
        return FALSE;
    const DWORD mainStyle = (dwStyle & ~(WS_VISIBLE | WS_BORDER)) | WS_CHILD;
    if (GetSafeHwnd() == nullptr && !Create(mainStyle, CRect(0, 0, 10, 10), grid, nID))
        return FALSE;
    const CRect hidden(kHiddenAt, kHiddenAt, kHiddenAt + 100, kHiddenAt + 100);
    const DWORD helperStyle = ((dwStyle | WS_BORDER | ES_MULTILINE) & ~WS_VISIBLE) | WS_CHILD;
    // A helper that fails does not keep the others from being tried; the failure stays in the
    // result.
    BOOL all = TRUE;
    // The measuring window takes the caller's border and line styles as they are, whereas the
    // other helpers get a border and multiple lines in any case.
    if (m_wndMeasure.GetSafeHwnd() == nullptr)
        all &= m_wndMeasure.Create((dwStyle & ~WS_VISIBLE) | WS_CHILD, hidden, this, 0);
    for (CRichEditCtrl* wnd : {&m_wndText, &m_wndPlain, &m_wndFormat})
        if (wnd->GetSafeHwnd() == nullptr)
            all &= wnd->Create(helperStyle, hidden, this, nID);
    // Helpers report their size to this window only while a measurement asks for it.
    m_wndMeasure.SetEventMask(ENM_REQUESTRESIZE);
    return all;
}

// --- formats

BOOL CGXRichEditCtrl::StyleToFormat(const CGXStyle& style, CHARFORMAT& cf, PARAFORMAT& pf)
{
    // Both structures start from zero, and a mask bit is set only for an attribute the style
    // includes, so applying them leaves the rest of the text's formatting alone. A style that only
    // says "not bold" gives CFM_BOLD in the mask and no effect bit, which turns bold off.
    cf = CHARFORMAT{};
    cf.cbSize = sizeof(CHARFORMAT);
    pf = PARAFORMAT{};
    pf.cbSize = sizeof(PARAFORMAT);
    if (style.GetIncludeHorizontalAlignment()) {
        pf.dwMask |= PFM_ALIGNMENT;
        switch (style.GetHorizontalAlignment()) {
        case DT_RIGHT: pf.wAlignment = PFA_RIGHT; break;
        case DT_CENTER: pf.wAlignment = PFA_CENTER; break;
        default: pf.wAlignment = PFA_LEFT; break;
        }
    }
    if (style.GetIncludeFont()) {
        const CGXFont font = style.GetFont();
        if (font.GetIncludeWeight()) {
            cf.dwMask |= CFM_BOLD;
            if (font.GetBold())
                cf.dwEffects |= CFE_BOLD;
        }
        if (font.GetIncludeItalic()) {
            cf.dwMask |= CFM_ITALIC;
            if (font.GetItalic())
                cf.dwEffects |= CFE_ITALIC;
        }
        if (font.GetIncludeUnderline()) {
            cf.dwMask |= CFM_UNDERLINE;
            if (font.GetUnderline())
                cf.dwEffects |= CFE_UNDERLINE;
        }
        if (font.GetIncludeStrikeOut()) {
            cf.dwMask |= CFM_STRIKEOUT;
            if (font.GetStrikeOut())
                cf.dwEffects |= CFE_STRIKEOUT;
        }
        if (font.GetIncludeFaceName() && font.GetFaceName() != nullptr) {
            cf.dwMask |= CFM_FACE | CFM_CHARSET;
            const LOGFONT& lf = font.GetLogFont();
            const char* name = font.GetFaceName();
            // At most LF_FACESIZE - 1 characters are copied; the zeroed structure supplies the
            // terminator.
            std::memcpy(cf.szFaceName, name, strnlen(name, LF_FACESIZE - 1));
            cf.bCharSet = lf.lfCharSet;
            cf.bPitchAndFamily = lf.lfPitchAndFamily;
        }
        if (font.GetIncludeSize()) {
            cf.dwMask |= CFM_SIZE;
            // Heights are in twips, 20 to the point, rounded to the nearest: 8.33 pt is 166.6
            // twips and becomes 167.
            cf.yHeight = static_cast<LONG>(font.GetSize() * 20.0 + 0.5);
        }
    }
    if (style.GetIncludeTextColor()) {
        cf.dwMask |= CFM_COLOR;
        cf.crTextColor = style.GetTextColorValue();
    }
    return cf.dwMask != 0 || pf.dwMask != 0;
}

// Sets only what the masks name. Rich edit leaves a mask bit clear where a selection is mixed, so
// for partly bold text the style's bold is not touched.
void CGXRichEditCtrl::FormatToStyle(const CHARFORMAT& cf, const PARAFORMAT& pf, CGXStyle& style)
{
    if ((pf.dwMask & PFM_ALIGNMENT) != 0) {
        switch (pf.wAlignment) {
        case PFA_RIGHT: style.SetHorizontalAlignment(DT_RIGHT); break;
        case PFA_CENTER: style.SetHorizontalAlignment(DT_CENTER); break;
        default: style.SetHorizontalAlignment(DT_LEFT); break;
        }
    }
    CGXFont font;
    BOOL anyFont = FALSE;
    if ((cf.dwMask & CFM_BOLD) != 0) {
        font.SetBold((cf.dwEffects & CFE_BOLD) != 0);
        anyFont = TRUE;
    }
    if ((cf.dwMask & CFM_ITALIC) != 0) {
        font.SetItalic((cf.dwEffects & CFE_ITALIC) != 0);
        anyFont = TRUE;
    }
    if ((cf.dwMask & CFM_UNDERLINE) != 0) {
        font.SetUnderline((cf.dwEffects & CFE_UNDERLINE) != 0);
        anyFont = TRUE;
    }
    if ((cf.dwMask & CFM_STRIKEOUT) != 0) {
        font.SetStrikeOut((cf.dwEffects & CFE_STRIKEOUT) != 0);
        anyFont = TRUE;
    }
    if ((cf.dwMask & CFM_FACE) != 0 && cf.szFaceName[0] != '\0') {
        char face[LF_FACESIZE] = {};
        std::memcpy(face, cf.szFaceName, strnlen(cf.szFaceName, LF_FACESIZE - 1));
        font.SetFaceName(face);
        anyFont = TRUE;
    }
    if ((cf.dwMask & CFM_SIZE) != 0 && cf.yHeight > 0) {
        font.SetSize(cf.yHeight / 20.0);
        anyFont = TRUE;
    }
    // Without this test a style would get a font that specifies nothing.
    if (anyFont)
        style.SetFont(font);
    // An automatic colour is the system's text colour, so crTextColor is not a colour chosen for
    // the text.
    if ((cf.dwMask & CFM_COLOR) != 0 && (cf.dwEffects & CFE_AUTOCOLOR) == 0)
        style.SetTextColor(cf.crTextColor);
}

// --- state

void CGXRichEditCtrl::SetActive(BOOL bActive)
{
    const BOOL was = m_bActive;
    m_bActive = bActive && GetSafeHwnd() != nullptr;
    // Only the step from inactive to active frees and reloads the cached style; a repeated
    // activation keeps the one in use.
    if (!was && m_bActive) {
        FreeStyle(FALSE);
        LoadStyle();
    }
}

// The modified flag lives in the window, so without one GetModify gives FALSE and Store has
// nothing to do. The base class is named in the call because the plain name would call this
// override again.
void CGXRichEditCtrl::SetModify(BOOL bModified)
{
    if (GetSafeHwnd() != nullptr)
        CRichEditCtrl::SetModify(bModified);
}

BOOL CGXRichEditCtrl::GetModify()
{
    return GetSafeHwnd() != nullptr ? CRichEditCtrl::GetModify() : FALSE;
}

void CGXRichEditCtrl::Init(ROWCOL nRow, ROWCOL nCol)
{
    CGXControl::Init(nRow, nCol);
    if (GetSafeHwnd() == nullptr)
        CreateRichEditWindow(ES_MULTILINE, kGXControlRichEdit);
    const CGXStyle* style = LoadStyle();
    if (GetSafeHwnd() == nullptr || style == nullptr)
        return;
    const CGXGridParam* param = m_pGrid->GetParam();
    const WORD activate = param != nullptr ? param->m_wActivateCell : kGXActivateClickText;
    // OnStartEditing is asked only when the grid activates cells on initialization. If it refuses,
    // the value is still loaded below but the control stays inactive.
    SetActive((activate & kGXActivateInit) != 0 && OnStartEditing());

    // Loading the value must not resize the row nor report a change.
    const DWORD mask = SetEventMask(ENM_NONE);
    CHARFORMAT cf{};
    PARAFORMAT pf{};
    StyleToFormat(*style, cf, pf);
    // Set before the load, so that text without formatting of its own takes the cell's font and
    // colour.
    SetDefaultCharFormat(cf);
    GXStreamInRtf(*this, style->GetIncludeValue() ? style->GetValue() : CString());
    SetSel(0, 0);
    if (pf.dwMask != 0) {
        // Paragraph formats apply to the selection, so the alignment has to wait until the text is
        // there and all of it is selected.
        SetSel(0, -1);
        SetParaFormat(pf);
    }
    SetSel(0, -1);
    // Loading and aligning can set the modified flag; it is cleared after both so that Store does
    // not take them for an edit.
    CRichEditCtrl::SetModify(FALSE);
    SetEventMask(mask);
    m_nInitRowHeight = m_bRestoreRowHeight ? m_pGrid->GetRowHeight(nRow) : 0;
}

// Having nothing to store counts as success; FALSE comes only from the grid turning the value
// down.
BOOL CGXRichEditCtrl::Store()
{
    if (!m_bInit || m_pStyle == nullptr || !GetModify())
        return TRUE;
    CString value;
    if (!GetValue(value))
        return TRUE;
    // The value had to be read before this: once inactive, GetValue returns the cached style's
    // value instead of the window's contents.
    SetActive(FALSE);
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), value, CGXStyle::mergeOverride);
}

CRect CGXRichEditCtrl::GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem,
                                   const CGXStyle* pStyle)
{
    CRect rect = CGXControl::GetCellRect(nRow, nCol, rectItem, pStyle);
    // The right side gets half the margin in whole pixels: a margin of 3 takes 3 off the left and
    // 1 off the right. AddBorders adds the same 4 to a width, so the two must change together.
    const int m = CGXStatic::TextMargin();
    rect.left += m;
    rect.right -= m / 2;
    return rect;
}

CSize CGXRichEditCtrl::AddBorders(CSize size, const CGXStyle& style)
{
    const int m = CGXStatic::TextMargin();
    return m_pGrid->AddBorders(CSize(size.cx + m + m / 2, size.cy), style);
}

// --- values and texts

CString CGXRichEditCtrl::PlainTextOf(CRichEditCtrl& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    return text;
}

// While active the text includes edits not stored yet; otherwise it is made from the cached
// style's value.
BOOL CGXRichEditCtrl::GetCurrentText(CString& strResult)
{
    if (m_bInit && m_bActive && GetSafeHwnd() != nullptr) {
        strResult = PlainTextOf(*this);
        return TRUE;
    }
    if (!m_bInit)
        return FALSE;
    return GetControlText(strResult, m_nRow, m_nCol, nullptr, *LoadStyle());
}

void CGXRichEditCtrl::SetCurrentText(const CString& str)
{
    if (!m_bInit || GetSafeHwnd() == nullptr)
        return;
    // Activated first, so that GetValue and Store take the new text from the window. A string that
    // ValidateString turns down leaves the control active with its old contents.
    SetActive(TRUE);
    // Typed or pasted text is text: a backslash or brace in it is no RTF of its own.
    const std::string escaped =
        Rtf::EscapeText(std::string_view(str.GetString(), static_cast<size_t>(str.GetLength())));
    const CString rtf = "{\\rtf1 " + CString(escaped.c_str()) + "}";
    // An override of ValidateString is given the RTF here, not the plain text.
    if (!ValidateString(rtf))
        return;
    GXStreamInRtf(*this, rtf);
    CRichEditCtrl::SetModify(TRUE);
    OnModifyCell();
}

BOOL CGXRichEditCtrl::GetValue(CString& strResult)
{
    if (!m_bInit)
        return FALSE;
    if (m_bActive && GetSafeHwnd() != nullptr) {
        strResult = GXStreamOutRtf(*this);
        return TRUE;
    }
    const CGXStyle* style = LoadStyle();
    strResult = style != nullptr ? style->GetValue() : CString();
    return TRUE;
}

// Changes the window but not the cached style, so GetValue returns the new contents only while the
// control is active. Null empties the window.
void CGXRichEditCtrl::SetValue(LPCTSTR pszRawValue)
{
    if (GetSafeHwnd() != nullptr)
        GXStreamInRtf(*this, pszRawValue != nullptr ? CString(pszRawValue) : CString());
}

BOOL CGXRichEditCtrl::GetControlText(CString& strResult, ROWCOL, ROWCOL, LPCTSTR pszRawValue,
                                     const CGXStyle& style)
{
    strResult.Empty();
    // A raw value from the caller takes precedence over the style's. FALSE with an empty result
    // means that there is no value to show.
    if (pszRawValue == nullptr) {
        if (!style.GetIncludeValue())
            return FALSE;
        pszRawValue = style.GetValue();
    }
    const CString value(pszRawValue);
    if (value.IsEmpty())
        return FALSE;
    if (m_wndPlain.GetSafeHwnd() == nullptr) {
        // No window yet: the same reader gives the same text.
        strResult = Rtf::PlainText(Rtf::Read(value.GetString(),
                                             static_cast<size_t>(value.GetLength())))
                        .c_str();
        return TRUE;
    }
    // Loading RTF is the costly part, so asking again for the same value only reads the window's
    // text.
    if (value != m_strPlainCache) {
        GXStreamInRtf(m_wndPlain, value);
        m_strPlainCache = value;
    }
    strResult = PlainTextOf(m_wndPlain);
    return TRUE;
}

BOOL CGXRichEditCtrl::SetControlText(ROWCOL nRow, ROWCOL nCol, const CString& str, UINT nFlags,
                                     const CGXStyle* pOldStyle)
{
    CGXStyle* composed = nullptr;
    // The full cell style is composed only when the caller brings none; it supplies the read-only
    // state and the maximum length used below.
    if (pOldStyle == nullptr) {
        composed = m_pGrid->AllocStyle();
        m_pGrid->ComposeCellStyle(nRow, nCol, *composed, TRUE);
        pOldStyle = composed;
    }
    const CGXGridParam* param = m_pGrid->GetParam();
    BOOL result = FALSE;
    // A read-only grid or cell blocks the change only while m_bLockReadOnly is on; the result is
    // then FALSE and the value stays as it was.
    if (!(param != nullptr && param->m_bLockReadOnly &&
          (m_pGrid->IsReadOnly() || pOldStyle->GetReadOnly()))) {
        CString value = str;
        if (ConvertControlTextToValue(value, nRow, nCol, pOldStyle))
            result = m_pGrid->SetValueRange(CGXRange(nRow, nCol), value,
                                            CGXStyle::mergeOverride, 0, nFlags);
    }
    m_pGrid->FreeStyle(composed);
    return result;
}

BOOL CGXRichEditCtrl::ConvertControlTextToValue(CString& str, ROWCOL, ROWCOL,
                                                const CGXStyle* pOldStyle)
{
    CString text = str;
    // The limit counts the plain text's characters and is applied before escaping, so that no
    // escape is cut in half. With a limit of 3, "a{bc" is cut to "a{b" and stored as "{a\{b}".
    if (pOldStyle != nullptr && pOldStyle->GetIncludeMaxLength() &&
        pOldStyle->GetMaxLength() > 0 && text.GetLength() > pOldStyle->GetMaxLength())
        text = text.Left(pOldStyle->GetMaxLength());
    // Wrapped as it stood, "a\b" read back as a bold "a" and braces lost characters: the
    // text's own backslashes, braces, line breaks and non-ASCII characters are escaped.
    const std::string escaped =
        Rtf::EscapeText(std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())));
    str = "{" + CString(escaped.c_str()) + "}";
    return TRUE;
}

// --- style into RTF

BOOL CGXRichEditCtrl::StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode,
                                 int nType, const CGXStyle* pOldStyle)
{
    // Removing attributes adds no formatting to the text.
    if (pStyle == nullptr || mode == CGXStyle::mergeCopy || mode == CGXStyle::mergeRemove ||
        mode == CGXStyle::mergeDelete)
        return CGXControl::StoreStyle(nRow, nCol, pStyle, mode, nType, pOldStyle);
    CHARFORMAT cf{};
    PARAFORMAT pf{};
    const BOOL formats = StyleToFormat(*pStyle, cf, pf);
    CHARFORMAT oldCf{};
    PARAFORMAT oldPf{};
    if (pOldStyle != nullptr)
        StyleToFormat(*pOldStyle, oldCf, oldPf);
    const BOOL hasValue = pStyle->GetIncludeValue();
    const BOOL hasControl = pStyle->GetIncludeControl();
    // A style that also sets the control is stored with its attributes unchanged, as is one
    // without formats to move into the text. Without a window there is nothing to do the
    // formatting.
    if (!formats || hasControl || GetSafeHwnd() == nullptr)
        return CGXControl::StoreStyle(nRow, nCol, pStyle, mode, nType, pOldStyle);

    // The caller's style must stay as it is; the copy loses the attributes that go into the RTF
    // and may gain a new value.
    CGXStyle* copy = pStyle->Clone();
    // In the cell being edited only the selection is formatted, and the RTF is not stored yet: the
    // modified flag makes Store write it later. A style that brings its own value takes the other
    // branch, because its formats are meant for that value and not for the text in the editor.
    if (IsInitAt(nRow, nCol) && m_bActive && !hasValue && m_pGrid->IsCurrentCell(nRow, nCol)) {
        if (cf.dwMask != 0)
            SetSelectionCharFormat(cf);
        if (pf.dwMask != 0)
            SetParaFormat(pf);
        CRichEditCtrl::SetModify(TRUE);
        OnModifyCell();
    } else {
        const CString value = hasValue ? pStyle->GetValue()
                                       : (pOldStyle != nullptr ? pOldStyle->GetValue() : CString());
        if (value != m_strPlainCache) {
            m_wndPlain.SetDefaultCharFormat(oldCf);
            GXStreamInRtf(m_wndPlain, value);
        }
        // The format calls work on the selection, and here the formats are meant for the whole
        // text.
        m_wndPlain.SetSel(0, -1);
        if (cf.dwMask != 0)
            m_wndPlain.SetSelectionCharFormat(cf);
        if (pf.dwMask != 0)
            m_wndPlain.SetParaFormat(pf);
        const CString rtf = GXStreamOutRtf(m_wndPlain);
        // The window now holds the formatted text, not the value it had.
        m_strPlainCache.Empty();
        copy->SetValue(rtf);
    }
    // The formatting is in the RTF now and must not be stored a second time as attributes.
    copy->SetIncludeFont(FALSE);
    copy->SetIncludeTextColor(FALSE);
    copy->SetIncludeHorizontalAlignment(FALSE);
    BOOL stored = TRUE;
    // Making the selection bold in the active cell leaves the copy empty, so the base class is not
    // called and the result is TRUE. For another cell the copy carries the new RTF and is stored.
    if (!copy->IsEmpty())
        stored = CGXControl::StoreStyle(nRow, nCol, copy, mode, nType, pOldStyle);
    delete copy;
    return stored;
}

void CGXRichEditCtrl::StoreValueToStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style)
{
    CHARFORMAT cf{};
    cf.cbSize = sizeof(CHARFORMAT);
    PARAFORMAT pf{};
    pf.cbSize = sizeof(PARAFORMAT);
    // During editing the formats reported are those of the selection, in other cells those of the
    // whole text.
    if (IsInitAt(nRow, nCol) && m_bActive && m_pGrid->IsCurrentCell(nRow, nCol)) {
        GetSelectionCharFormat(cf);
        GetParaFormat(pf);
    } else {
        CGXStyle* composed = m_pGrid->AllocStyle();
        m_pGrid->ComposeCellStyle(nRow, nCol, *composed, TRUE);
        const CString value = composed->GetValue();
        m_pGrid->FreeStyle(composed);
        // Without a value there is no text to take formats from, and the caller's style is left
        // untouched.
        if (value.IsEmpty() || m_wndFormat.GetSafeHwnd() == nullptr)
            return;
        // This method only reads formats from the window, so unlike m_wndPlain in StoreStyle it
        // still matches its cached value afterwards.
        if (value != m_strFormatCache) {
            GXStreamInRtf(m_wndFormat, value);
            m_strFormatCache = value;
        }
        m_wndFormat.SetSel(0, -1);
        m_wndFormat.GetSelectionCharFormat(cf);
        m_wndFormat.GetParaFormat(pf);
    }
    FormatToStyle(cf, pf, style);
}

void CGXRichEditCtrl::Hide()
{
    if (GetSafeHwnd() == nullptr || !IsWindowVisible())
        return;
    // Hiding a window that has the focus can set off focus messages, so the lock is held
    // meanwhile. Its former value is put back, not FALSE, so that a lock set by a caller stays in
    // force.
    const BOOL old = m_pGrid->m_bLockKillFocus;
    m_pGrid->m_bLockKillFocus = TRUE;
    ShowWindow(SW_HIDE);
    m_pGrid->m_bLockKillFocus = old;
}

BOOL CGXRichEditCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The helpers are children of this window and send their notifications here too; comparing the
    // handle keeps their changes from counting as edits. A change in the main window is reported
    // as a cell edit only while the control is active and initialized.
    if (GetSafeHwnd() != nullptr && reinterpret_cast<HWND>(lParam) == GetSafeHwnd() &&
        HIWORD(wParam) == EN_CHANGE) {
        if (m_bActive && m_bInit)
            OnModifyCell();
        return TRUE;
    }
    return CRichEditCtrl::OnCommand(wParam, lParam);
}
