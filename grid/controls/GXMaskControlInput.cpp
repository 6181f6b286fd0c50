// The masked edit's side of the keyboard and the mouse: every key and character that would
// change the text is taken from the editor and applied to the working mask data.

#include "grid/controls/GXMaskControl.h"

#include "grid/controls/GXEditorSupport.h"
#include "grid/controls/GXMaskData.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXKeyState.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

LRESULT CGXMaskControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONUP: {
        // The editor handles the click first, so the selection read below is the one the click
        // made.
        const LRESULT result = DefaultEdit(message, wParam, lParam);
        // A click between the typed characters' end and the mask's end would leave the caret
        // where typing cannot go on.
        if (m_bInit && m_bIsActive) {
            int start = 0;
            int end = 0;
            GetSelPos(start, end);
            // Only a bare caret is moved; a selection made by dragging stays as it is.
            if (start == end) {
                const int caret = m_pMask->GetEndOfInput(start);
                if (caret != start)
                    SetSelPos(caret, caret);
            }
        }
        return result;
    }
    case WM_STYLECHANGED:
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
        // The mask keeps its own alignment, and a composition does not stop its placing.
        return DefaultEdit(message, wParam, lParam);
    default:
        return CGXEditControl::WindowProc(message, wParam, lParam);
    }
}

// Handles keys while the cell is being edited. A case that returns has dealt with the key; one
// that breaks leaves it to the end, where toGrid decides between the grid and the editor's own
// handling.
void CGXMaskControl::OnEditKeyDown(UINT nChar, UINT nRepCnt, UINT flags)
{
    const LPARAM lParam = MAKELPARAM(nRepCnt, flags);
    // A modifier pressed alone is no command yet, so it goes to the editor before the cell is
    // scrolled into view.
    if (nChar == VK_CONTROL || nChar == VK_SHIFT) {
        DefaultEdit(WM_KEYDOWN, nChar, lParam);
        return;
    }
    if (!m_bInit || !m_bIsActive) {
        m_pGrid->ProcessKeyMessage(this, WM_KEYDOWN, nChar, nRepCnt, flags);
        return;
    }
    m_pGrid->MakeCellVisible(m_nRow, m_nCol);
    if (KeyDown(VK_CONTROL)) {
        m_pGrid->ProcessKeyMessage(this, WM_KEYDOWN, nChar, nRepCnt, flags);
        return;
    }
    const BOOL shift = KeyDown(VK_SHIFT);
    const BOOL readOnly = IsReadOnly();
    int start = 0;
    int end = 0;
    GetSelPos(start, end);
    const int count = m_pMask->GetDataCount();
    BOOL toGrid = FALSE;
    switch (nChar) {
    case VK_BACK:
        // A read-only cell leaves the key to the editor itself; the mask data is not touched.
        if (readOnly)
            break;
        if (start == end) {
            // Steps back over literals: with the caret at 4 and a literal at 3, the character at 2
            // is deleted and the caret lands on 2.
            const int prev = m_pMask->GetPrevInputPos(start);
            if (prev >= 0) {
                m_pMask->DeleteRange(prev + 1, prev);
                ShowData(prev);
            }
        } else {
            m_pMask->DeleteRange(end, start);
            // The caret goes to the next place that takes typing, or to the old start when there
            // is none.
            const int caret = InputPosAtOrAfter(start);
            ShowData(caret >= 0 ? caret : start);
        }
        return;
    case VK_DELETE:
        if (readOnly)
            break;
        if (start == end) {
            const int at = InputPosAtOrAfter(start);
            // The caret stays where it is while the next input position is cleared: on a literal
            // at 2, the character at 3 goes.
            if (start < count && at >= 0) {
                m_pMask->DeleteRange(at + 1, at);
                ShowData(start);
            }
        } else if (shift) {
            // Shift+Delete is the cut key; a plain Delete replaces the selection with nothing.
            EmptyTheClipboard(GetSafeHwnd());
            CGXControl::Cut();
        } else {
            ReplaceSel("");
        }
        return;
    case VK_END:
        if (shift)
            SetSelPos(start, count);
        else
            SetSelPos(EndOfData(), EndOfData());
        return;
    case VK_HOME:
        if (shift) {
            SetSelPos(0, start);
        } else {
            // A mask may begin with literals, so Home goes to the first input position and to 0
            // only when there is none.
            const int first = InputPosAtOrAfter(0);
            SetSelPos(first >= 0 ? first : 0, first >= 0 ? first : 0);
        }
        return;
    case VK_LEFT:
        if (shift)
            break;
        // A selection collapses to its left end, moved back to an input position if a literal lies
        // there.
        if (start != end) {
            const int caret = InputPosAtOrBefore(start);
            SetSelPos(caret >= 0 ? caret : start, caret >= 0 ? caret : start);
        } else if (start == 0) {
            // At the very start there is nothing further left in the cell, so the grid gets the
            // key.
            toGrid = TRUE;
        } else if (const int prev = m_pMask->GetPrevInputPos(start); prev >= 0) {
            SetSelPos(prev, prev);
        }
        if (!toGrid)
            return;
        break;
    case VK_RIGHT:
        if (shift)
            break;
        if (start != end) {
            const int caret = InputPosAtOrAfter(end);
            SetSelPos(caret >= 0 ? caret : end, caret >= 0 ? caret : end);
        } else if (start < count) {
            // Skips literals on the way; when no input position follows, the caret goes to the end
            // of the typed data.
            const int next = m_pMask->GetNextInputPos(start);
            const int caret = next >= 0 ? next : EndOfData();
            SetSelPos(caret, caret);
        } else {
            toGrid = TRUE;
        }
        if (!toGrid)
            return;
        break;
    case VK_UP:
        // The editor is multiline: Up leaves the cell only from its first line, and Down only from
        // its last. Lines are looked up by byte offset, hence the conversion.
        toGrid = LineFromChar(m_pMask->PosToByteOffset(start)) == 0;
        break;
    case VK_DOWN:
        toGrid = LineFromChar(m_pMask->PosToByteOffset(end)) >= GetLineCount() - 1;
        break;
    case VK_INSERT:
        if (shift) {
            CGXControl::Paste();
            return;
        }
        // The mode is used by TypeChar; the key itself still goes on to the editor.
        m_bInsertMode = !m_bInsertMode;
        break;
    case VK_TAB:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_RETURN:
        toGrid = TRUE;
        break;
    default:
        toGrid = nChar >= VK_F1 && nChar <= VK_F24;
        break;
    }
    if (toGrid)
        m_pGrid->ProcessKeyMessage(this, WM_KEYDOWN, nChar, nRepCnt, flags);
    else
        DefaultEdit(WM_KEYDOWN, nChar, lParam);
}

void CGXMaskControl::OnEditChar(UINT nChar, UINT nRepCnt, UINT flags)
{
    // Backspace was dealt with when the key went down; its character must not act a second time.
    if (!m_bInit || !m_bIsActive || IsReadOnly() || nChar == VK_BACK)
        return;
    m_pGrid->MakeCellVisible(m_nRow, m_nCol);
    const LPARAM lParam = MAKELPARAM(nRepCnt, flags);
    if (KeyDown(VK_CONTROL)) {
        // With Ctrl held, a letter arrives as its place in the alphabet: C is 3, V is 22 and X is
        // 24.
        switch (nChar) {
        case 3:
            EmptyTheClipboard(GetSafeHwnd());
            CGXControl::Copy();
            return;
        case 22:
            CGXControl::Paste();
            return;
        case 24:
            EmptyTheClipboard(GetSafeHwnd());
            CGXControl::Cut();
            return;
        default:
            DefaultEdit(WM_CHAR, nChar, lParam);
            m_pGrid->ProcessKeyMessage(this, WM_CHAR, nChar, nRepCnt, flags);
            return;
        }
    }
    // A line break never becomes part of a masked text.
    if (nChar == '\r' || nChar == '\n')
        return;
    CString sChar;
    if (GetMultiByteChar(nChar, sChar, &m_bLeadByte, m_nLeadByte)) {
        if (sChar.IsEmpty())
            return;    // the first bytes of a character: wait for the rest
    } else if (nChar < 32) {
        // Other control characters are not for the mask; both the editor and the grid get them.
        DefaultEdit(WM_CHAR, nChar, lParam);
        m_pGrid->ProcessKeyMessage(this, WM_CHAR, nChar, nRepCnt, flags);
        return;
    }
    TypeChar(sChar);
}

// Checks the character before anything is deleted, so a refused one leaves the selection and the
// text alone. FALSE means only that the character did not fit; no position to type at, or a full
// mask, gives TRUE.
BOOL CGXMaskControl::TypeChar(const CString& sChar)
{
    int start = 0;
    int end = 0;
    GetSelPos(start, end);
    const int target = InputPosAtOrAfter(start);
    if (target < 0 || (end > start && target >= end)) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return TRUE;
    }
    // ch is what gets checked and placed, while OnInvalidText is given the character as it was
    // typed.
    CString ch = sChar;
    if (!m_pMask->IsValidChar(target, ch)) {
        OnInvalidText(sChar);
        return FALSE;
    }
    int next = target + 1;
    if (m_bInsertMode) {
        if (end > start)
            m_pMask->DeleteRange(end, start);
        // A full mask takes no more characters, silently.
        if (!m_pMask->InsertChar(target, ch, next)) {
            // The selection is already gone from the mask data, so the window must be rewritten
            // even though nothing was inserted.
            if (end > start)
                ShowData(target);
            return TRUE;
        }
    } else {
        // Overwriting puts the character on target itself and deletes only the rest of the
        // selection: for 2 to 5 with target 2, positions 3 and 4 are cleared.
        if (end > target + 1)
            m_pMask->DeleteRange(end, target + 1);
        next = m_pMask->PutInputText(ch, target, FALSE);
        if (next < 0)
            return TRUE;
    }
    ShowData(next);
    return TRUE;
}

// With the editor already active the character is simply typed. Otherwise it starts the editing,
// and the cell becomes active only once the mask has taken the character.
BOOL CGXMaskControl::OnCharString(const CString& sChar, UINT, UINT)
{
    if (IsReadOnly())
        return FALSE;
    if (m_bIsActive) {
        TypeChar(sChar);
        return TRUE;
    }
    if (!m_bInit || GetSafeHwnd() == nullptr || !OnStartEditing())
        return FALSE;
    // The typed character replaces the old value.
    SetupMask(m_pMask, *LoadStyle());
    m_pMask->ClearData();
    const int first = m_pMask->GetNextInputPos(-1);
    CString ch = sChar;
    int next = 0;
    if (first < 0 || !m_pMask->IsValidChar(first, ch) || !m_pMask->InsertChar(first, ch, next)) {
        // The mask data was cleared for the new text, so a refused character must bring the stored
        // value back.
        SetValue(m_pGrid->GetStoredCellValue(m_nRow, m_nCol));
        OnInvalidText(sChar);
        return TRUE;
    }
    SetActive(TRUE);
    CString text;
    m_pMask->GetDataText(text);
    SetWindowText(text);
    SetModify(TRUE);
    OnModifyCell();
    // The caret goes behind the new character, and only after the text is set, since setting it
    // moves the caret.
    SetSelPos(next, next);
    Refresh();
    return TRUE;
}

// Answers keys that can open the editor: Home and End place the caret, Delete empties the cell and
// starts editing. Others, and those pressed with Ctrl, go to the base class.
BOOL CGXMaskControl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT flags)
{
    if (GetSafeHwnd() == nullptr)
        return FALSE;
    if (KeyDown(VK_CONTROL))
        return CGXStatic::OnKeyDown(nChar, nRepCnt, flags);
    BOOL handled = FALSE;
    switch (nChar) {
    case VK_END:
    case VK_HOME:
        if (OnStartEditing()) {
            // The caret positions below come from the mask data, so the cell must be bound before
            // they are asked for.
            if (!m_bInit)
                Init(m_nRow, m_nCol);
            SetActive(TRUE);
            const int first = InputPosAtOrAfter(0);
            const int caret = nChar == VK_END ? EndOfData() : first >= 0 ? first : 0;
            SetSelPos(caret, caret);
            handled = TRUE;
        }
        break;
    case VK_DELETE: {
        const CGXGridParam* param = m_pGrid->GetParam();
        // OnDeleteCell and OnStartEditing stand last, so they are asked only when the grid's
        // settings, the read-only state and Shift do not already rule the deletion out.
        if (!(param != nullptr && param->m_bPasteStyles) && !IsReadOnly() &&
            !KeyDown(VK_SHIFT) && OnDeleteCell() && OnStartEditing()) {
            SetActive(TRUE);
            m_pMask->ClearData();
            CString text;
            m_pMask->GetDataText(text);
            SetWindowText(text);
            SetModify(TRUE);
            OnModifyCell();
            handled = TRUE;
        }
        break;
    }
    default:
        return CGXStatic::OnKeyDown(nChar, nRepCnt, flags);
    }
    if (handled) {
        UpdateEditStyle();
        // Refresh is called only when MakeCellVisible reports FALSE.
        if (!m_pGrid->MakeCellVisible(m_nRow, m_nCol))
            Refresh();
    }
    return handled;
}

// --- mouse

BOOL CGXMaskControl::LButtonUp(UINT nFlags, CPoint point, UINT nHitState)
{
    if (GetSafeHwnd() != nullptr && m_bInit) {
        // Taken before activation, so the caret goes where the text was clicked as it then stood.
        const int offset = CharFromPoint(point);
        const CGXGridParam* param = m_pGrid->GetParam();
        // Without grid parameters, a click on the text activates the cell.
        const WORD activate = param != nullptr ? param->m_wActivateCell : kGXActivateClickText;
        // kGXActivateClickText needs a click that hits a character; the other two flags activate
        // wherever the cell is clicked.
        if ((offset >= 0 && (activate & kGXActivateClickText) != 0) ||
            (activate & (kGXActivateClick | kGXActivateInit)) != 0) {
            // Never beyond the typed characters: typing goes on where they end.
            const int caret =
                offset >= 0 ? m_pMask->GetEndOfInput(m_pMask->ByteOffsetToPos(offset)) : -1;
            // An active editor only gets its caret moved; otherwise OnStartEditing must agree
            // first. A click that hit no character selects the whole text.
            if (m_bIsActive || OnStartEditing()) {
                SetActive(TRUE);
                if (caret >= 0)
                    SetSelPos(caret, caret);
                else
                    CEdit::SetSel(0, -1);
            }
        }
        if (m_bIsActive && ::GetFocus() != GetSafeHwnd())
            Refresh();
    }
    CGXStatic::LButtonUp(nFlags, point, nHitState);
    return TRUE;
}

BOOL CGXMaskControl::LButtonDblClk(UINT nFlags, CPoint point)
{
    const CGXGridParam* param = m_pGrid->GetParam();
    const WORD activate = param != nullptr ? param->m_wActivateCell : kGXActivateClickText;
    // Only a cell that is not yet being edited is activated here; in an active editor the double
    // click goes straight to the base class.
    if (GetSafeHwnd() != nullptr && m_bInit && !m_bIsActive &&
        (activate & kGXActivateDblClk) != 0 && OnStartEditing()) {
        SetActive(TRUE);
        const int offset = CharFromPoint(point);
        // A double click on a literal puts the caret on the next input position; when there is
        // none, or no character was hit, the whole text is selected.
        const int caret = offset >= 0 ? InputPosAtOrAfter(m_pMask->ByteOffsetToPos(offset)) : -1;
        if (caret >= 0)
            SetSelPos(caret, caret);
        else
            CEdit::SetSel(0, -1);
        Refresh();
    }
    CGXStatic::LButtonDblClk(nFlags, point);
    return TRUE;
}
