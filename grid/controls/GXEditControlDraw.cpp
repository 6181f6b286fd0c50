// The edit control's side of drawing: the editor laid over the active cell and its window
// style.

#include "grid/controls/GXEditControl.h"

#include "grid/controls/GXEditorSupport.h"
#include "grid/controls/GXFrozenPaneClip.h"
#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/IntegerText.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Places the real edit window over the cell being edited and keeps its window style in step with
// the text. Draw hands a cell to the static drawing unless it is the active one; otherwise it
// copies font, alignment, wrapping and limits from the cell style into members and then shows the
// window. Showing it sends WM_SHOWWINDOW, which leads through WindowProc to UpdateEditStyle, and
// CalcEditRect there reads those same members. They must therefore be set before ShowWindow.
// UpdateEditStyle destroys and re-creates the window when the computed style differs.
constexpr DWORD kAlignBits = ES_CENTER | ES_RIGHT;

// A zero parameter makes WM_SETFONT fall back to the system font, so a null font is acceptable
// here.
WPARAM FontParam(CFont* pFont)
{
    return pFont != nullptr ? reinterpret_cast<WPARAM>(pFont->GetSafeHandle()) : 0;
}

} // namespace

void CGXEditControl::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                          const CGXStyle* pStandardStyle)
{
    if (!IsInitAt(nRow, nCol) || !m_bIsActive || m_pGrid->IsPrinting() ||
        GetSafeHwnd() == nullptr) {
        CGXStatic::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
        return;
    }
    // A composition window stands over the editor: moving or rebuilding it would tear the
    // composition apart.
    if (s_bImeComposition)
        return;
    LoadStyle();

    // This branch needs a window that is already visible, because it keeps the present font, style
    // and text. The flag is cleared afterwards so that the next ordinary draw takes the full path
    // again.
    if (m_bFloatChanged && IsWindowVisible()) {
        // The text only floats differently: the editor moves, nothing is rebuilt.
        const CRect cell = GetCellRect(nRow, nCol, &rect, &style);
        MoveWindow(&cell, TRUE);
        DrawBackground(pDC, rect, style, TRUE);
        CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
        AddGridRect(cell);
        m_bFloatChanged = FALSE;
        return;
    }

    Hide();
    delete m_pFont;
    m_pFont = GXCreateEditorFont(m_pGrid, style, pStandardStyle);
    m_rgbBackColor = m_pGrid->IsPrintingBlackWhite() ? RGB(255, 255, 255)
                                                     : style.GetInterior().GetColor();
    {
        CFont* old = m_pFont != nullptr ? pDC->SelectObject(m_pFont) : nullptr;
        TEXTMETRIC tm{};
        pDC->GetTextMetrics(&tm);
        m_dyHeight = tm.tmHeight + tm.tmExternalLeading;
        m_dxMaxCharWidth = tm.tmMaxCharWidth;
        if (old != nullptr)
            pDC->SelectObject(old);
    }

    CRect r = GetCellRect(nRow, nCol, &rect, &style);
    const DWORD vert = style.GetVerticalAlignment();
    const BOOL wrap = style.GetIncludeWrapText() && style.GetWrapText();
    if (!wrap) {
        // Without wrapping the editor is only one line high and is shifted to where the static
        // text would stand. With a 40-pixel cell and a 16-pixel line, centring moves the top down
        // by 12 and the bottom ends 16 below that. A cell lower than the line keeps its top in
        // both cases.
        if (vert == DT_VCENTER)
            r.top += std::max(0, (r.Height() - m_dyHeight) / 2);
        else if (vert == DT_BOTTOM && r.bottom - m_dyHeight >= r.top)
            r.top = r.bottom - m_dyHeight;
        r.bottom = std::min(r.bottom, static_cast<LONG>(r.top + m_dyHeight));
    }
    const DWORD horz = style.GetIncludeHorizontalAlignment() ? style.GetHorizontalAlignment()
                                                             : DT_LEFT;
    if (horz == DT_RIGHT)
        r.right += 1;

    DrawBackground(pDC, rect, style, TRUE);
    SendMessage(WM_SETFONT, FontParam(m_pFont), FALSE);
    MoveWindow(&r, FALSE);
    m_nHorzAlign = horz == DT_RIGHT ? 2 : horz == DT_CENTER ? 1 : 0;
    // Scroll bar and auto size keep their previous values when the style does not include them,
    // whereas the settings below fall back to off.
    if (style.GetIncludeVerticalScrollbar())
        m_bVertScrollBar = style.GetVerticalScrollbar();
    if (style.GetIncludeAutoSize())
        m_bAutoSize = style.GetAutoSize();
    m_bAllowEnter = style.GetIncludeAllowEnter() && style.GetAllowEnter();
    m_bWordWrap = wrap;
    m_bRTL = ReadLongText(style.GetUserAttribute(kRtlReadingAttribute).GetValue()) != 0;
    SetActive(TRUE);

    CWnd* grid = GridWnd();
    // The editor takes the focus only when the grid window itself has it, so a repaint does not
    // pull the focus away from some other window.
    if (grid != nullptr && ::GetFocus() == grid->GetSafeHwnd()) {
        CGXFocusChangeGuard guard(m_pGrid);
        SetFocus();
    }
    // The limit is kept in a member because UpdateEditStyle has to apply it again to a re-created
    // window. Zero stands for no limit from the style, and the edit control then uses its own
    // maximum.
    m_nLimitText = style.GetIncludeMaxLength() ? style.GetMaxLength() : 0;
    LimitText(m_nLimitText);
    ShowWindow(SW_SHOW);
    // This comes after ShowWindow, which may have replaced the window. UpdateEditStyle carries
    // over the old window's read-only state, and this call sets the state that belongs to the
    // present cell.
    SetReadOnly(IsReadOnly());

    GXClipEditorToVisiblePart(m_pGrid, pDC, this, nRow, nCol, r);
    UpdateWindow();
    CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    AddGridRect(r);
}

DWORD CGXEditControl::CalcEditRect(CRect& rect, int& dyHeight)
{
    GetClientRect(&rect);
    CString text;
    GetWindowText(text);
    CDC* dc = GetDC();
    int textWidth = 0;
    dyHeight = m_dyHeight;
    if (dc != nullptr) {
        CFont* old = m_pFont != nullptr ? dc->SelectObject(m_pFont) : nullptr;
        TEXTMETRIC tm{};
        dc->GetTextMetrics(&tm);
        dyHeight = tm.tmHeight + tm.tmExternalLeading;
        m_dxMaxCharWidth = tm.tmMaxCharWidth;
        textWidth = dc->GetTextExtent(text).cx;
        if (old != nullptr)
            dc->SelectObject(old);
        ReleaseDC(dc);
    }

    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL |
                  ES_NOHIDESEL;
    if (m_bAllowEnter)
        style |= ES_WANTRETURN;
    style |= m_nHorzAlign == 2 ? ES_RIGHT : m_nHorzAlign == 1 ? ES_CENTER : 0;
    BOOL singleLine = !m_bWordWrap;
    if (m_bWordWrap) {
        // With wrapping but no scroll bar, the cell must have room for one and a third lines to
        // count as multi-line. For a 15-pixel line, a height of 20 gives 20 - 5 = 15 and becomes
        // single-line, while 21 still wraps.
        if (m_bVertScrollBar)
            style |= WS_VSCROLL;
        else if (rect.Height() - dyHeight / 3 <= dyHeight)
            singleLine = TRUE;    // no room for a second line: scroll sideways instead
    }
    if (singleLine) {
        style |= ES_AUTOHSCROLL;
        // A text wider than the cell scrolls from its start, whatever the alignment.
        if (textWidth > rect.Width() - m_dxMaxCharWidth)
            style &= ~kAlignBits;
    }
    rect.bottom = std::max(rect.bottom, static_cast<LONG>(rect.top + dyHeight + 1));
    return style;
}

BOOL CGXEditControl::UpdateEditStyle()
{
    // Re-creating the window and giving it the focus sends messages that call this method again;
    // the flag stops that recursion.
    if (m_bUpdateEditStyle || GetSafeHwnd() == nullptr)
        return FALSE;
    CRect rect;
    int dyHeight = 0;
    // CalcEditRect always asks for WS_VISIBLE, so a window without that bit counts as changed too.
    const DWORD style = CalcEditRect(rect, dyHeight);
    const BOOL rtl = (GetExStyle() & WS_EX_RTLREADING) != 0;
    // The read-only state is kept across a re-creation, so it does not count as a change.
    const BOOL changed = style != (GetStyle() & ~ES_READONLY) || rtl != m_bRTL;
    m_dwEditStyle = style;

    int caretLine = 0;
    if (changed) {
        m_bUpdateEditStyle = TRUE;
        int start = 0;
        int end = 0;
        CEdit::GetSel(start, end);
        const BOOL modified = CEdit::GetModify();
        const BOOL readOnly = (GetStyle() & ES_READONLY) != 0;
        CString text;
        GetWindowText(text);
        const BOOL hadFocus = ::GetFocus() == GetSafeHwnd();
        CRect place;
        GetWindowRect(&place);
        if (CWnd* grid = GridWnd())
            grid->ScreenToClient(&place);
        HideCaret();
        MoveWindow(0, 0, 0, 0, FALSE);
        {
            CGXFocusChangeGuard guard(m_pGrid);
            DestroyWindow();
            CreateControl(style, place);
        }
        // Creation failed, yet the old window is gone, so the answer is still TRUE. The flag must
        // be cleared here or later calls would return at once.
        if (GetSafeHwnd() == nullptr) {
            m_bUpdateEditStyle = FALSE;
            return TRUE;
        }
        SetRect(&rect);
        SendMessage(WM_SETFONT, FontParam(m_pFont), FALSE);
        // Setting the text resets the selection and the modified flag, so both are restored after
        // it.
        SetWindowText(text);
        CEdit::SetSel(start, end, TRUE);
        CEdit::SetModify(modified);
        SetReadOnly(readOnly);
        LimitText(m_nLimitText);
        caretLine = LineFromChar(end);
        ShowCaret();
        SendMessage(EM_SCROLLCARET);
        if (hadFocus) {
            CGXFocusChangeGuard guard(m_pGrid);
            SetFocus();
        }
        m_bUpdateEditStyle = FALSE;
    } else {
        caretLine = LineFromChar(-1);
        SetRectNP(&rect);
    }

    const int first = GetFirstVisibleLine();
    CRect client;
    GetClientRect(&client);
    const int last = first + (dyHeight > 0 ? client.Height() / dyHeight : 0);
    if (caretLine < first)
        LineScroll(caretLine - first);
    else if (caretLine > last)
        LineScroll(caretLine - last);
    SendMessage(EM_SCROLLCARET);
    return changed;
}
