// The edit control's side of the keyboard and the mouse: the editor window's own messages,
// the character filter and the keys and clicks the grid routes to the cell.

#include "grid/controls/GXEditControl.h"

#include "grid/controls/GXEditorSupport.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXKeyState.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <cstdlib>
#include <vector>

namespace {

// Decides, for keys, characters and clicks, whether the editor window, the grid or this control
// deals with them. Messages to the editor arrive in WindowProc and go to the OnEdit handlers,
// which use DefaultEdit for the normal edit behaviour and ProcessKeyMessage to pass keys to the
// grid. A typed character is first checked by ProcessChar, which leaves accepted text in
// m_strTextToInsert for InsertPendingText. OnKeyDown, OnChar, LButtonUp and LButtonDblClk can
// instead start editing in a cell that is not active yet, after asking OnStartEditing.
constexpr UINT kDlgCodeWanted = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;

} // namespace

LRESULT CGXEditControl::DefaultEdit(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Names the base class explicitly, so a handler can fall back to the default without entering
    // the switch in WindowProc again.
    return CEdit::WindowProc(message, wParam, lParam);
}

LRESULT CGXEditControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Key messages carry the repeat count in the low word and the key flags in the high word. The
    // handlers put them together again with MAKELPARAM before calling DefaultEdit.
    const auto repeat = static_cast<UINT>(LOWORD(lParam));
    const auto flags = static_cast<UINT>(HIWORD(lParam));
    switch (message) {
    case WM_GETDLGCODE:
        // Adding these codes keeps a dialog's keyboard handling from taking arrows and Tab before
        // the editor sees them.
        return DefaultEdit(message, wParam, lParam) | kDlgCodeWanted;
    case WM_KEYDOWN:
        OnEditKeyDown(static_cast<UINT>(wParam), repeat, flags);
        return 0;
    case WM_KEYUP:
        OnEditKeyUp(static_cast<UINT>(wParam), repeat, flags);
        return 0;
    case WM_CHAR:
        OnEditChar(static_cast<UINT>(wParam), repeat, flags);
        return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        if (m_pGrid->ProcessKeyMessage(this, message, static_cast<UINT>(wParam), repeat, flags))
            return 0;
        return DefaultEdit(message, wParam, lParam);
    case WM_ERASEBKGND:
        return OnEditEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
    case WM_SHOWWINDOW:
        // A re-created editor is shown already; the old handle has nothing left to do.
        if (wParam != 0 && UpdateEditStyle())
            return 0;
        return DefaultEdit(message, wParam, lParam);
    case WM_SETFOCUS: {
        // The default runs first, while the window that received the message still exists:
        // UpdateEditStyle may destroy and re-create it.
        const LRESULT result = DefaultEdit(message, wParam, lParam);
        UpdateEditStyle();
        return result;
    }
    case WM_KILLFOCUS: {
        const LRESULT result = DefaultEdit(message, wParam, lParam);
        SendKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        return result;
    }
    case WM_LBUTTONDOWN:
        OnEditLButtonDown(static_cast<UINT>(wParam),
                          CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    case WM_STYLECHANGED: {
        const LRESULT result = DefaultEdit(message, wParam, lParam);
        OnEditStyleChanged(static_cast<int>(wParam),
                           reinterpret_cast<const STYLESTRUCT*>(lParam));
        return result;
    }
    case WM_CONTEXTMENU:
        // Deliberate: no menu over the editor; the grid's commands act on the cell.
        return 0;
    case WM_IME_STARTCOMPOSITION:
        // While this flag is set, Draw returns without touching an active editor. It is static, so
        // a composition in one edit control holds back the others as well.
        s_bImeComposition = TRUE;
        return DefaultEdit(message, wParam, lParam);
    case WM_IME_ENDCOMPOSITION:
        s_bImeComposition = FALSE;
        return DefaultEdit(message, wParam, lParam);
    default:
        return DefaultEdit(message, wParam, lParam);
    }
}

BOOL CGXEditControl::OnEditEraseBkgnd(CDC* pDC)
{
    return GXEraseEditorBackground(m_pGrid, this, pDC, m_bInit ? LoadStyle() : nullptr);
}

// Sorts keys into those the editor keeps and those that go to the grid. A key stays while it still
// has something to do in the text; at the edge of the text it goes to ProcessKeyMessage. Ctrl
// combinations, and keys pressed while the control is inactive, skip the sorting and go straight
// to the grid.
void CGXEditControl::OnEditKeyDown(UINT nChar, UINT nRepCnt, UINT flags)
{
    const LPARAM lParam = MAKELPARAM(nRepCnt, flags);
    if (nChar == VK_CONTROL || nChar == VK_SHIFT) {
        DefaultEdit(WM_KEYDOWN, nChar, lParam);
        return;
    }
    const BOOL ctrl = KeyDown(VK_CONTROL);
    const BOOL shift = KeyDown(VK_SHIFT);
    if (m_bIsActive && !ctrl) {
        m_pGrid->MakeCellVisible(m_nRow, m_nCol);
        int start = 0;
        int end = 0;
        CEdit::GetSel(start, end);
        const int length = GetWindowTextLength();
        BOOL stays = TRUE;
        switch (nChar) {
        case VK_TAB:
        case VK_ESCAPE:
        case VK_PRIOR:
        case VK_NEXT:
            stays = FALSE;
            break;
        case VK_RETURN:
            // The window has ES_WANTRETURN only when CalcEditRect found m_bAllowEnter set, so
            // Enter otherwise goes to the grid.
            stays = (GetStyle() & ES_WANTRETURN) != 0;
            break;
        case VK_LEFT:
            // Left leaves the editor only with the caret at position 0. A selection from 0 to 3
            // has end 3, so the key stays and can collapse the selection. Right-to-left reading
            // swaps the two tests, because Left then moves towards the end of the text.
            stays = m_bRTL ? start < length : end > 0;
            break;
        case VK_RIGHT:
            stays = m_bRTL ? end > 0 : start < length;
            break;
        case VK_UP:
            // Up leaves from the first line and Down from the last, so the arrows still move
            // between the lines of a wrapped text.
            stays = LineFromChar(start) > 0;
            break;
        case VK_DOWN:
            stays = LineFromChar(end) < GetLineCount() - 1;
            break;
        case VK_INSERT:
            if (shift) {
                CGXControl::Paste();
                return;
            }
            break;
        case VK_DELETE:
            // Shift+Delete cuts only when something is selected; without a selection it is left to
            // the editor like a plain Delete.
            if (shift && start != end) {
                EmptyTheClipboard(GetSafeHwnd());
                CGXControl::Cut();
                return;
            }
            break;
        default:
            stays = !(nChar >= VK_F1 && nChar <= VK_F24);
            break;
        }
        if (stays) {
            DefaultEdit(WM_KEYDOWN, nChar, lParam);
            return;
        }
    }
    m_pGrid->ProcessKeyMessage(this, WM_KEYDOWN, nChar, nRepCnt, flags);
}

void CGXEditControl::OnEditKeyUp(UINT nChar, UINT nRepCnt, UINT flags)
{
    // A nonzero result means the grid has dealt with the key, and the editor does not see it.
    if (m_pGrid->ProcessKeyMessage(this, WM_KEYUP, nChar, nRepCnt, flags))
        return;
    DefaultEdit(WM_KEYUP, nChar, MAKELPARAM(nRepCnt, flags));
    // The text may be wider or narrower after the key, which can change the alignment bits that
    // CalcEditRect chooses. The keys listed here do not change the text, so they skip that work.
    if (nChar != VK_SHIFT && nChar != VK_END && nChar != VK_HOME && nChar != VK_UP &&
        nChar != VK_DOWN)
        UpdateEditStyle();
}

void CGXEditControl::OnEditChar(UINT nChar, UINT nRepCnt, UINT flags)
{
    // Cleared before the character is processed, so that InsertPendingText sees only a float
    // change caused by this character.
    m_bFloatChanged = FALSE;
    if (ProcessChar(nChar, nRepCnt, flags)) {
        DefaultEdit(WM_CHAR, nChar, MAKELPARAM(nRepCnt, flags));
        m_pGrid->ProcessKeyMessage(this, WM_CHAR, nChar, nRepCnt, flags);
        return;
    }
    if (!m_strTextToInsert.IsEmpty())
        InsertPendingText();
}

void CGXEditControl::InsertPendingText()
{
    int start = 0;
    int end = 0;
    CEdit::GetSel(start, end);
    // The text is copied first, so the insertion and the caret sum do not depend on the member
    // staying unchanged during ReplaceSel. Meanwhile m_bInsertingChar keeps ProcessChar from
    // emptying the member once it is past its opening checks.
    const CString text = m_strTextToInsert;
    m_bInsertingChar = TRUE;
    ReplaceSel(text);
    m_bInsertingChar = FALSE;
    // The caret goes behind the inserted text: replacing the selection 2 to 5 with two bytes puts
    // it at 4.
    const int caret = start + text.GetLength();
    if (m_bFloatChanged) {
        // The floated range changed under the editor: the grid repaints before the caret
        // shows again.
        CEdit::SetSel(0, 0, TRUE);
        if (CWnd* grid = GridWnd())
            grid->UpdateWindow();
    }
    CEdit::SetSel(caret, caret);
}

BOOL CGXEditControl::ProcessChar(UINT nChar, UINT nRepCnt, UINT /*flags*/)
{
    const BOOL ctrl = KeyDown(VK_CONTROL);
    const BOOL readOnly = IsReadOnly() || (GetStyle() & ES_READONLY) != 0;
    // Ctrl+C, code 3, is let through in a read-only cell because copying changes nothing. A repeat
    // count of zero is refused except for Backspace. Pending text is emptied on refusal, or
    // OnEditChar would insert text left from an earlier character.
    if (!m_bInit || !m_bIsActive || (readOnly && !(ctrl && nChar == 3)) ||
        (nRepCnt == 0 && nChar != VK_BACK)) {
        m_strTextToInsert.Empty();
        return FALSE;
    }
    m_pGrid->MakeCellVisible(m_nRow, m_nCol);
    if (!m_bInsertingChar)
        m_strTextToInsert.Empty();

    if (ctrl) {
        // With Ctrl held, letters arrive as control codes: 3 is C, 22 is V and 24 is X. They run
        // the cell's own clipboard operations, and FALSE keeps the editor from doing the same
        // again.
        switch (nChar) {
        case 3:
            EmptyTheClipboard(GetSafeHwnd());
            CGXControl::Copy();
            return FALSE;
        case 22:
            CGXControl::Paste();
            return FALSE;
        case 24:
            EmptyTheClipboard(GetSafeHwnd());
            CGXControl::Cut();
            return FALSE;
        // A line break is queued only when the window accepts Enter and the cell wraps; otherwise
        // the key is swallowed.
        case 13:
        case 10:
            if ((GetStyle() & ES_WANTRETURN) != 0 && m_bWordWrap)
                m_strTextToInsert = "\r\n";
            return FALSE;
        default:
            return TRUE;
        }
    }

    CString sChar;
    if (GetMultiByteChar(nChar, sChar, &m_bLeadByte, m_nLeadByte)) {
        if (sChar.IsEmpty())
            return FALSE;    // the first bytes of a character: wait for the rest
    } else if (nChar < 32) {
        return TRUE;         // Backspace and the like: the editor's own handling
    }
    // Limit and validation look at the whole text as it would become, not at the character alone.
    // With a limit of 10 and 3 of 10 bytes selected, typing one byte gives 8 and passes.
    const CString after = TextAfterReplace(sChar);
    if (static_cast<UINT>(after.GetLength()) > GetLimitText())
        return FALSE;
    if (!ValidateString(after)) {
        OnInvalidText(sChar);
        return FALSE;
    }
    // FALSE is returned for accepted text too: OnEditChar inserts it through InsertPendingText,
    // and TRUE would make the editor insert the character a second time.
    m_strTextToInsert = sChar;
    return FALSE;
}

BOOL CGXEditControl::OnChar(UINT nChar, UINT nRepCnt, UINT flags)
{
    if (GetSafeHwnd() == nullptr)
        return FALSE;
    if (nChar < 32 || nChar == 127)
        return CGXStatic::OnChar(nChar, nRepCnt, flags);
    CString sChar;
    AssignChar(sChar, nChar);
    return OnCharString(sChar, nRepCnt, flags);
}

BOOL CGXEditControl::OnCharString(const CString& sChar, UINT, UINT)
{
    if (IsReadOnly())
        return FALSE;
    if (m_bIsActive) {
        // In an active cell the text goes in at the selection, so the combined result is
        // validated.
        if (!ValidateString(TextAfterReplace(sChar)))
            return FALSE;
        int start = 0;
        int end = 0;
        CEdit::GetSel(start, end);
        m_bInsertingChar = TRUE;
        ReplaceSel(sChar);
        m_bInsertingChar = FALSE;
        const int caret = start + sChar.GetLength();
        CEdit::SetSel(caret, caret);
        return TRUE;
    }
    // In an inactive cell the typed text becomes the whole value and is validated alone.
    // OnStartEditing comes second, so editing is not started for text that would be refused.
    if (!ValidateString(sChar) || !OnStartEditing())
        return FALSE;
    // The typed text replaces the old value.
    SetActive(TRUE);
    SetCurrentText(sChar);
    CEdit::SetSel(sChar.GetLength(), sChar.GetLength());
    Refresh();
    return TRUE;
}

BOOL CGXEditControl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT flags)
{
    if (GetSafeHwnd() == nullptr)
        return FALSE;
    if (KeyDown(VK_CONTROL))
        return CGXStatic::OnKeyDown(nChar, nRepCnt, flags);
    BOOL handled = FALSE;
    switch (nChar) {
    case VK_END:
    case VK_HOME:
        // Home and End open the editor with the caret at the start or the end, and keep the
        // existing text.
        if (OnStartEditing()) {
            if (!m_bInit)
                Init(m_nRow, m_nCol);
            SetActive(TRUE);
            const int caret = nChar == VK_END ? GetWindowTextLength() : 0;
            CEdit::SetSel(caret, caret);
            handled = TRUE;
        }
        break;
    case VK_DELETE: {
        const CGXGridParam* param = m_pGrid->GetParam();
        // The order matters: OnDeleteCell and OnStartEditing are asked only once the cell is known
        // to be writable and Shift is up. When m_bPasteStyles is set the key is reported as not
        // handled.
        if (!(param != nullptr && param->m_bPasteStyles) && !IsReadOnly() &&
            !KeyDown(VK_SHIFT) && OnDeleteCell() && OnStartEditing()) {
            SetActive(TRUE);
            SetModify(TRUE);
            SetCurrentText("");
            handled = TRUE;
        }
        break;
    }
    default:
        return CGXStatic::OnKeyDown(nChar, nRepCnt, flags);
    }
    if (handled) {
        UpdateEditStyle();
        if (!m_pGrid->MakeCellVisible(m_nRow, m_nCol))
            Refresh();
    }
    return handled;
}

// --- mouse

void CGXEditControl::SetCaretAt(int nPos)
{
    if (nPos < 0)
        CEdit::SetSel(0, -1);
    else
        CEdit::SetSel(nPos, nPos);
}

// Repeats the static cell's layout to find the character: breaks the text into lines with the
// cell's font, picks the line by height, then compares the point with the middle of one character
// after another. The early returns come before GetDC, so past that point there is one exit, which
// restores the font and releases the DC.
int CGXEditControl::CharFromPoint(CPoint point)
{
    if (!m_bInit)
        return -1;
    CWnd* grid = GridWnd();
    if (grid == nullptr || grid->GetSafeHwnd() == nullptr)
        return -1;
    const CGXStyle* style = LoadStyle();
    CString text;
    GetCurrentText(text);
    if (text.IsEmpty())
        return -1;
    CRect rect = GetCellRect(m_nRow, m_nCol, nullptr, style);
    if (!rect.PtInRect(point))
        return -1;

    CDC* dc = grid->GetDC();
    if (dc == nullptr)
        return -1;
    CFont* old = LoadFont(dc, *style);
    const BOOL wrap = style->GetIncludeWrapText() && style->GetWrapText();
    const DWORD horz = style->GetIncludeHorizontalAlignment() ? style->GetHorizontalAlignment()
                                                              : DT_LEFT;
    UINT format = style->GetVerticalAlignment() | (wrap ? DT_WORDBREAK : DT_SINGLELINE);
    constexpr int kMaxLines = 256;
    std::vector<int> starts(kMaxLines);
    std::vector<int> lengths(kMaxLines);
    CRect layout = rect;
    const int lines = GetDrawingAndFormatting()->BreakTextLines(
        dc, text, text.GetLength(), &layout, format, starts.data(), lengths.data(), kMaxLines);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    const int lineHeight = tm.tmHeight + tm.tmExternalLeading;
    int result = -1;
    const int line = lineHeight > 0 ? (point.y - layout.top) / lineHeight : -1;
    if (point.y >= layout.top && line >= 0 && line < lines) {
        const CString lineText = text.Mid(starts[line], lengths[line]);
        const int width = dc->GetTextExtent(lineText).cx;
        // Finds where the line starts. In a cell from 10 to 110, a 40-pixel line starts at 10, at
        // 70 when right-aligned and at 40 when centred. Right-to-left reading overrides these and
        // starts it at the right edge.
        int x = rect.left;
        if (horz == DT_RIGHT)
            x = rect.right - width;
        else if (horz == DT_CENTER)
            x = rect.left + (rect.Width() - width) / 2;
        if (m_bRTL)
            x = rect.right - width;
        if (point.x >= x && point.x < x + width) {
            // The caret goes before the character whose right half is not yet reached.
            int pos = 0;
            while (pos < lineText.GetLength()) {
                // Steps over whole UTF-8 sequences, so the caret cannot land inside a multi-byte
                // character. The minimum of 1 guarantees that the loop advances.
                const int next =
                    pos + std::max(1, Utf8SequenceLength(static_cast<BYTE>(lineText[pos])));
                const int left = dc->GetTextExtent(lineText.Left(pos)).cx;
                const int right = dc->GetTextExtent(lineText.Left(next)).cx;
                // For a character spanning 20 to 30, an offset of 24 puts the caret before it and
                // 26 moves on. Past the middle of the last character, the caret ends up behind it.
                if (point.x - x < (left + right) / 2)
                    break;
                pos = next;
            }
            result = starts[line] + pos;
        }
    }
    if (old != nullptr)
        dc->SelectObject(old);
    grid->ReleaseDC(dc);
    return result;
}

BOOL CGXEditControl::LButtonUp(UINT nFlags, CPoint point, UINT nHitState)
{
    if (GetSafeHwnd() != nullptr) {
        const int pos = CharFromPoint(point);
        const CGXGridParam* param = m_pGrid->GetParam();
        const WORD activate = param != nullptr ? param->m_wActivateCell : kGXActivateClickText;
        // Activation by clicking text needs a character under the point, while the other two modes
        // accept a click elsewhere in the cell. The position is then -1, and SetCaretAt selects
        // the whole text.
        if ((pos >= 0 && (activate & kGXActivateClickText) != 0) ||
            (activate & (kGXActivateClick | kGXActivateInit)) != 0) {
            if (m_bIsActive) {
                SetCaretAt(pos);
            } else if (OnStartEditing()) {
                SetActive(TRUE);
                SetCaretAt(pos);
            }
        }
        if (m_bIsActive && ::GetFocus() != GetSafeHwnd())
            Refresh();
    }
    CGXStatic::LButtonUp(nFlags, point, nHitState);
    return TRUE;
}

BOOL CGXEditControl::LButtonDblClk(UINT nFlags, CPoint point)
{
    const CGXGridParam* param = m_pGrid->GetParam();
    const WORD activate = param != nullptr ? param->m_wActivateCell : kGXActivateClickText;
    if (GetSafeHwnd() != nullptr && !m_bIsActive && (activate & kGXActivateDblClk) != 0 &&
        OnStartEditing()) {
        SetActive(TRUE);
        SetCaretAt(CharFromPoint(point));
        Refresh();
    }
    CGXStatic::LButtonDblClk(nFlags, point);
    return TRUE;
}

void CGXEditControl::OnEditLButtonDown(UINT nFlags, CPoint point)
{
    // The selection is read before the default handling, because the click itself replaces it.
    int start = 0;
    int end = 0;
    CEdit::GetSel(start, end);
    const BOOL wasVisible = IsWindowVisible();
    DefaultEdit(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
    if (!wasVisible) {
        SetActive(TRUE);
        Refresh();
    }
    if (start == end)
        return;
    int now = 0;
    int nowEnd = 0;
    CEdit::GetSel(now, nowEnd);
    // Only a plain click inside the old selection goes on. With 2 to 6 selected, a click at 4
    // restores the selection and then, in the current cell, sets the caret to 4; a click at 8 ends
    // here.
    if (now != nowEnd || now < start || now > end)
        return;
    // A click into the selection keeps it for a text drag. No feature drags text out of the
    // editor, so the caret then goes where the click was.
    CEdit::SetSel(start, end, TRUE);
    if (m_bInit && m_bIsActive && m_pGrid->IsCurrentCell(m_nRow, m_nCol))
        CEdit::SetSel(now, now);
}

// Carries a change of alignment or reading direction made on the editor window over into the
// cell's style.
void CGXEditControl::OnEditStyleChanged(int nStyleType, const STYLESTRUCT* pStyle)
{
    if (!m_bIsActive || !m_bInit || pStyle == nullptr)
        return;
    CGXStyle* change = m_pGrid->AllocStyle();
    BOOL store = FALSE;
    if (nStyleType == GWL_STYLE) {
        const DWORD oldAlign = pStyle->styleOld & (ES_CENTER | ES_RIGHT);
        const DWORD newAlign = pStyle->styleNew & (ES_CENTER | ES_RIGHT);
        // Only gaining ES_RIGHT or losing both alignment bits is stored.
        if ((newAlign & ES_RIGHT) != 0 && (oldAlign & ES_RIGHT) == 0) {
            change->SetHorizontalAlignment(DT_RIGHT);
            store = TRUE;
        } else if (newAlign == 0 && oldAlign != 0) {
            change->SetHorizontalAlignment(DT_LEFT);
            store = TRUE;
        }
    } else if (nStyleType == GWL_EXSTYLE) {
        const BOOL wasRtl = (pStyle->styleOld & WS_EX_RTLREADING) != 0;
        const BOOL isRtl = (pStyle->styleNew & WS_EX_RTLREADING) != 0;
        if (wasRtl != isRtl) {
            // Draw reads this attribute back into m_bRTL the next time it lays out the editor.
            change->SetUserAttribute(kRtlReadingAttribute, isRtl ? "1" : "0");
            store = TRUE;
        }
    }
    if (store)
        StoreStyle(m_nRow, m_nCol, change, CGXStyle::mergeOverride, 0, nullptr);
    // The temporary style is given back whether or not it was stored, so no path may return
    // between AllocStyle and here.
    m_pGrid->FreeStyle(change);
}
