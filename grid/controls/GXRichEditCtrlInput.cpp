// The rich text cell's keys, mouse, clipboard and text search: the editing window's own
// messages and what the grid routes to the cell.

#include "grid/controls/GXRichEditCtrl.h"

#include "grid/controls/GXEditorSupport.h"
#include "grid/engine/GXAbstractGridFindReplaceImp.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXKeyState.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/WinDialog.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

namespace {

// Tells a dialog's keyboard handling to leave arrows, Tab and characters to this window.
// WindowProc adds these bits to whatever the base class answers.
constexpr LRESULT kRichEditDlgCode = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;

// Without a parameter object the grid behaves as if kGXActivateClickText were set, so callers can
// test the bits without a null check.
WORD ActivateOptions(CGXGridCore* pGrid)
{
    const CGXGridParam* param = pGrid->GetParam();
    return param != nullptr ? param->m_wActivateCell : kGXActivateClickText;
}

} // namespace

// --- the editing window's messages

BOOL CGXRichEditCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam,
                                    LRESULT* pResult)
{
    // The cast is harmless for other messages because the pointer is read only after WM_NOTIFY is
    // confirmed. Comparing hwndFrom keeps the editing window's own size reports, which resize the
    // row, apart from the helpers' reports handled in WindowProc.
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (message == WM_NOTIFY && hdr != nullptr && hdr->code == EN_REQUESTRESIZE &&
        hdr->hwndFrom == GetSafeHwnd()) {
        OnRequestResize(reinterpret_cast<const REQRESIZE*>(lParam)->rc);
        if (pResult != nullptr)
            *pResult = 0;
        return TRUE;
    }
    return CRichEditCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

// Splits the window's messages between the editor and the grid. Key downs and characters go to
// OnEditKeyDown and OnEditChar, which call the base WindowProc themselves when the editor should
// act, so those cases return 0 here.
LRESULT CGXRichEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto nChar = static_cast<UINT>(wParam);
    const auto repeat = static_cast<UINT>(LOWORD(lParam));
    const auto flags = static_cast<UINT>(HIWORD(lParam));
    switch (message) {
    case WM_NOTIFY: {
        // The hidden helpers report the size their text needs.
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr != nullptr && hdr->code == EN_REQUESTRESIZE) {
            // A report that arrives outside CalcSize is swallowed without touching
            // m_rectRequested.
            if (m_bMeasuring)
                m_rectRequested = reinterpret_cast<const REQRESIZE*>(lParam)->rc;
            return 0;
        }
        return CRichEditCtrl::WindowProc(message, wParam, lParam);
    }
    case WM_GETDLGCODE:
        return CRichEditCtrl::WindowProc(message, wParam, lParam) | kRichEditDlgCode;
    case WM_KEYDOWN:
        OnEditKeyDown(nChar, repeat, flags);
        return 0;
    case WM_CHAR:
        OnEditChar(nChar, repeat, flags);
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR:
    case WM_SYSKEYUP:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
        // The grid sees these keys first; the editor gets them only when ProcessKeyMessage returns
        // FALSE.
        if (m_pGrid->ProcessKeyMessage(this, message, nChar, repeat, flags))
            return 0;
        return CRichEditCtrl::WindowProc(message, wParam, lParam);
    case WM_KILLFOCUS: {
        // The base class finishes its own focus handling before the control is told. wParam
        // carries the window that receives the focus, which may be null.
        const LRESULT result = CRichEditCtrl::WindowProc(message, wParam, lParam);
        SendKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        return result;
    }
    case WM_ERASEBKGND:
        return GXEraseEditorBackground(m_pGrid, this, CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                       m_pStyle);
    case WM_LBUTTONDOWN:
        // A selection made with the mouse does not resize the row.
        m_bResizeGuard = TRUE;
        return CRichEditCtrl::WindowProc(message, wParam, lParam);
    default:
        return CRichEditCtrl::WindowProc(message, wParam, lParam);
    }
}

// Decides whether a key belongs to the editor or to the grid. A key stays while the editor can
// still use it; at the edge of the text the arrows go to the grid, which can then move to another
// cell.
void CGXRichEditCtrl::OnEditKeyDown(UINT nChar, UINT nRepCnt, UINT flags)
{
    const LPARAM lParam = MAKELPARAM(nRepCnt, flags);
    if (m_bInit)
        m_pGrid->MakeCellVisible(m_nRow, m_nCol);
    // Typing ends the pause in row resizing that a mouse click began, so the row can follow the
    // text again.
    m_bResizeGuard = FALSE;
    const BOOL ctrl = KeyDown(VK_CONTROL);
    const BOOL shift = KeyDown(VK_SHIFT);
    LONG start = 0;
    LONG end = 0;
    GetSel(start, end);
    BOOL stays = TRUE;
    switch (nChar) {
    case VK_ESCAPE:
    case VK_TAB:
    case VK_PRIOR:
    case VK_NEXT:
        stays = FALSE;
        break;
    case VK_RETURN:
        // Enter stays in the editor with Ctrl held or when the window accepts returns, an option
        // that DrawActive sets from the cell's style.
        stays = ctrl || (GetStyle() & ES_WANTRETURN) != 0 ||
                (GetOptions() & ECO_WANTRETURN) != 0;
        break;
    case VK_LEFT:
        // An existing selection also keeps the key here, since its end is above 0. Only a bare
        // caret at position 0 passes Left on to the grid.
        stays = ctrl || end > 0;
        break;
    case VK_RIGHT:
        // In the one-line text "abcde", a caret at 4 keeps Right in the editor, while a caret at 5
        // hands it to the grid.
        stays = ctrl || start < GetTextLength();
        break;
    case VK_UP:
        stays = ctrl || LineFromChar(start) > 0;
        break;
    case VK_DOWN:
        stays = ctrl || LineFromChar(end) < GetLineCount() - 1;
        break;
    case VK_INSERT:
        if (shift) {
            Paste();
            return;
        }
        if (ctrl && start != end) {
            Copy();
            return;
        }
        break;
    case VK_DELETE:
        if (shift && start != end) {
            Cut();
            return;
        }
        break;
    case 'C':
    case 'V':
    case 'X':
        // With Ctrl held these letters go to the grid as key downs; without it they are ordinary
        // typing.
        stays = !ctrl;
        break;
    default:
        stays = !(nChar >= VK_F1 && nChar <= VK_F24);
        break;
    }
    if (stays)
        CRichEditCtrl::WindowProc(WM_KEYDOWN, nChar, lParam);
    else
        m_pGrid->ProcessKeyMessage(this, WM_KEYDOWN, nChar, nRepCnt, flags);
}

// Checks a typed character against the text it would produce before the window receives it. A
// rejected character goes to OnInvalidText and leaves the text unchanged.
void CGXRichEditCtrl::OnEditChar(UINT nChar, UINT nRepCnt, UINT flags)
{
    if (!m_bInit || !m_bActive || (GetStyle() & ES_READONLY) != 0 ||
        (nChar == VK_BACK && nRepCnt == 0))
        return;
    if (KeyDown(VK_CONTROL)) {
        // Ctrl with a letter arrives as the letter's place in the alphabet: C is 0x03, V is 0x16
        // and X is 0x18.
        switch (nChar) {
        case 0x03: Copy(); return;
        case 0x16: Paste(); return;
        case 0x18: Cut(); return;
        default: break;
        }
    }
    // Codes below 32, such as Backspace, skip validation and go straight to the window.
    if (nChar >= 32) {
        CString sChar;
        if (GetMultiByteChar(nChar, sChar, &m_bLeadByte, m_nLeadByte) && sChar.IsEmpty()) {
            // The first bytes of a character: the window waits for the rest too.
            CRichEditCtrl::WindowProc(WM_CHAR, nChar, MAKELPARAM(nRepCnt, flags));
            return;
        }
        LONG start = 0;
        LONG end = 0;
        GetSel(start, end);
        const CString text = PlainTextOf(*this);
        // Builds the result with the selection replaced. In "120" with the "2" selected, typing
        // "5" gives "1" + "5" + "0", so "150" is validated.
        CString after = text.Left(start) + sChar + text.Mid(end);
        if (!ValidateString(after)) {
            OnInvalidText(sChar);
            return;
        }
    }
    CRichEditCtrl::WindowProc(WM_CHAR, nChar, MAKELPARAM(nRepCnt, flags));
    // The grid is told after the window has handled the character, so it finds the new text in
    // place.
    m_pGrid->ProcessKeyMessage(this, WM_CHAR, nChar, nRepCnt, flags);
}

// --- keys the grid routes to the cell

BOOL CGXRichEditCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT flags)
{
    // Handles keys only while the cell is current but not yet being edited; an active editor, a
    // missing window or Ctrl leaves them to the base class.
    if (GetSafeHwnd() == nullptr || m_bActive || KeyDown(VK_CONTROL))
        return CGXControl::OnKeyDown(nChar, nRepCnt, flags);
    BOOL handled = FALSE;
    switch (nChar) {
    case VK_END:
    case VK_HOME:
        if (OnStartEditing()) {
            SetActive(TRUE);
            // Home and End open the editor with the caret at the matching end and nothing
            // selected, so typing adds to the old value and does not replace it.
            const LONG caret = nChar == VK_END ? GetTextLength() : 0;
            SetSel(caret, caret);
            handled = TRUE;
        }
        break;
    case VK_DELETE: {
        const CGXGridParam* param = m_pGrid->GetParam();
        // The conditions run from left to right: OnDeleteCell may refuse before OnStartEditing is
        // asked, and the text is emptied only when both agree.
        if (!(param != nullptr && param->m_bPasteStyles) && !KeyDown(VK_SHIFT) &&
            !IsReadOnly() && OnDeleteCell() && OnStartEditing()) {
            SetActive(TRUE);
            SetCurrentText("");
            handled = TRUE;
        }
        break;
    }
    default:
        return CGXControl::OnKeyDown(nChar, nRepCnt, flags);
    }
    if (handled && !m_pGrid->MakeCellVisible(m_nRow, m_nCol))
        Refresh();
    return handled;
}

BOOL CGXRichEditCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT flags)
{
    // Control codes and 127, the DEL character, are not text and must not start an edit.
    if (GetSafeHwnd() == nullptr || nChar < 32 || nChar == 127)
        return CGXControl::OnChar(nChar, nRepCnt, flags);
    CString sChar;
    AssignChar(sChar, nChar);
    return OnCharString(sChar, nRepCnt, flags);
}

// Enters text that the grid passes on. An active editor gets it at the end of its text; an
// inactive cell starts editing with it as the whole new value.
BOOL CGXRichEditCtrl::OnCharString(const CString& sChar, UINT, UINT)
{
    if (!m_bInit || IsReadOnly() || GetSafeHwnd() == nullptr)
        return FALSE;
    const CGXStyle* style = LoadStyle();
    if (m_bActive) {
        const CString text = PlainTextOf(*this);
        const CString after = text + sChar;
        // A maximum of 0 means no limit. With a maximum of 5, adding "x" to "hello" makes 6
        // characters and is refused.
        if (style != nullptr && style->GetIncludeMaxLength() && style->GetMaxLength() > 0 &&
            after.GetLength() > style->GetMaxLength())
            return FALSE;
        if (!ValidateString(after))
            return FALSE;
        const LONG length = GetTextLength();
        SetSel(length, length);
        ReplaceSel(sChar);
        return TRUE;
    }
    if (!ValidateString(sChar) || !OnStartEditing())
        return FALSE;
    // The typed text replaces the old value.
    SetActive(TRUE);
    SetCurrentText(sChar);
    // The caret goes behind the first character, so the next one typed follows it.
    const LONG length = GetTextLength();
    SetSel(length, length);
    Refresh();
    return TRUE;
}

// --- mouse

BOOL CGXRichEditCtrl::ActivateWithClick(CPoint point)
{
    if (!m_bActive && !OnStartEditing())
        return FALSE;
    SetActive(TRUE);
    Refresh();
    SetSel(0, 0);
    // The window must lie over the cell before the click reaches it.
    if (CWnd* grid = GridWnd())
        grid->UpdateWindow();
    // The point is in grid coordinates, the message needs window coordinates. With the text area's
    // left at 100, a click at x 130 is sent as 30.
    const CRect text = GetCellRect(m_nRow, m_nCol);
    const LPARAM at = MAKELPARAM(point.x - text.left, point.y - text.top);
    SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(WM_LBUTTONUP, 0, at);
    return TRUE;
}

BOOL CGXRichEditCtrl::LButtonUp(UINT nFlags, CPoint point, UINT nHitState)
{
    if ((nHitState & 0x02) != 0 || (ActivateOptions(m_pGrid) & kGXActivateAnyClick) == 0 ||
        GetSafeHwnd() == nullptr)
        return CGXControl::LButtonUp(nFlags, point, nHitState);
    if (!m_bActive && !OnStartEditing())
        return FALSE;
    SetActive(TRUE);
    Refresh();
    // The base class gets the click after the editor is active. Only when it does not handle the
    // click is it replayed into the window.
    if (CGXControl::LButtonUp(nFlags, point, nHitState))
        return TRUE;
    ActivateWithClick(point);
    return TRUE;
}

BOOL CGXRichEditCtrl::LButtonDblClk(UINT nFlags, CPoint point)
{
    if (!m_bActive && GetSafeHwnd() != nullptr &&
        (ActivateOptions(m_pGrid) & kGXActivateDblClk) != 0 && OnStartEditing())
        return ActivateWithClick(point);
    return CGXControl::LButtonDblClk(nFlags, point);
}

// --- clipboard

BOOL CGXRichEditCtrl::Copy()
{
    // Only the active editor of the current cell copies its own selection; any other state leaves
    // copying to the base class.
    if (GetSafeHwnd() != nullptr && m_bInit && m_pGrid->IsCurrentCell(m_nRow, m_nCol) &&
        m_bActive) {
        SendMessage(WM_COPY);
        return TRUE;
    }
    return CGXControl::Copy();
}

BOOL CGXRichEditCtrl::Cut()
{
    if (GetSafeHwnd() != nullptr && m_bActive) {
        SendMessage(WM_COPY);
        // The removal runs through this class's ReplaceSel, which also marks the text modified and
        // calls OnModifyCell.
        ReplaceSel("");
        return TRUE;
    }
    return CGXControl::Cut();
}

BOOL CGXRichEditCtrl::Paste()
{
    // A window that has the clipboard open now holds it; who put the data there is no matter.
    const HWND open = ::GetOpenClipboardWindow();
    // The editor's own window may hold the clipboard open; any other holder sends the paste to the
    // base class.
    const bool heldElsewhere = open != nullptr && open != GetSafeHwnd();
    if (!m_bInit || GetSafeHwnd() == nullptr || heldElsewhere || IsReadOnly() ||
        !::IsClipboardFormatAvailable(ClipboardFormat()))
        return CGXControl::Paste();
    // Pasting into a cell that is not being edited selects everything first, so the clipboard
    // content replaces the old value.
    if (!m_bActive) {
        SetActive(TRUE);
        SetSel(0, -1);
    }
    SendMessage(WM_PASTE);
    // WM_PASTE does not pass through ReplaceSel, so the change has to be marked and reported here.
    CRichEditCtrl::SetModify(TRUE);
    OnModifyCell();
    Refresh();
    if (CWnd* grid = GridWnd())
        grid->UpdateWindow();
    // Asks the window to report its needed size, which reaches OnRequestResize and lets an
    // auto-sized row fit the pasted text.
    RequestResize();
    return TRUE;
}

BOOL CGXRichEditCtrl::CanPaste()
{
    if (!m_bInit)
        return CGXControl::CanPaste();
    // A read-only cell answers FALSE before the clipboard is looked at, so the base class is not
    // asked either.
    if (IsReadOnly())
        return FALSE;
    if (::IsClipboardFormatAvailable(ClipboardFormat()))
        return TRUE;
    return CGXControl::CanPaste();
}

// --- text

void CGXRichEditCtrl::ReplaceSel(LPCTSTR pszReplaceText)
{
    // Without an active editor this does nothing. A null text is treated as empty and so deletes
    // the selection.
    if (!m_bActive || GetSafeHwnd() == nullptr)
        return;
    CRichEditCtrl::ReplaceSel(pszReplaceText != nullptr ? pszReplaceText : "");
    CRichEditCtrl::SetModify(TRUE);
    OnModifyCell();
}

// TRUE means that the result is a real selection. With FALSE the result is still filled, with the
// cell's whole text.
BOOL CGXRichEditCtrl::GetSelectedText(CString& strResult)
{
    if (m_bActive && GetSafeHwnd() != nullptr) {
        LONG start = 0;
        LONG end = 0;
        GetSel(start, end);
        if (start != end) {
            strResult = GetSelText();
            return TRUE;
        }
        strResult = PlainTextOf(*this);
        return FALSE;
    }
    GetCurrentText(strResult);
    return FALSE;
}

// Searches the live window when the cell is being edited, so unsaved text is found too. Other
// cells are searched from the beginning in the hidden m_wndPlain, and bCurrentPos has no effect
// there.
BOOL CGXRichEditCtrl::FindText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos,
                               BOOL bSetCell)
{
    if (GetSafeHwnd() == nullptr)
        return FALSE;
    // An empty search text matches every cell where the search starts, as in the static
    // cells; it once matched none, so a search skipped the rich text cells. The editor's own
    // search finds nothing for it.
    const bool any = find.strFind.IsEmpty();
    const DWORD flags = FR_DOWN | (find.bCase ? FR_MATCHCASE : 0);
    FINDTEXTEX ft{};
    ft.lpstrText = find.strFind;
    ft.chrg.cpMax = -1;
    if (IsInitAt(nRow, nCol) && m_bActive) {
        LONG start = 0;
        LONG end = 0;
        GetSel(start, end);
        // Starting at the selection's start can find the selected match again; starting at its end
        // moves on to the next one.
        ft.chrg.cpMin = bCurrentPos ? start : end;
        if (any) {
            // Searching on steps one character past an empty match, and ends at the end.
            if (!bCurrentPos && start == end && ++ft.chrg.cpMin > GetTextLength())
                return FALSE;
            ft.chrgText.cpMin = ft.chrgText.cpMax = ft.chrg.cpMin;
        } else if (CRichEditCtrl::FindText(flags, &ft) < 0) {
            return FALSE;
        }
        if (bSetCell)
            SetSel(ft.chrgText.cpMin, ft.chrgText.cpMax);
        return TRUE;
    }
    CGXStyle* composed = m_pGrid->AllocStyle();
    m_pGrid->ComposeCellStyle(nRow, nCol, *composed, TRUE);
    // The value is taken into a local string before the borrowed style goes back to the grid.
    const CString value = composed->GetValue();
    m_pGrid->FreeStyle(composed);
    if (value != m_strPlainCache) {
        GXStreamInRtf(m_wndPlain, value);
        m_strPlainCache = value;
    }
    if (!any && m_wndPlain.FindText(flags, &ft) < 0)
        return FALSE;
    if (bSetCell) {
        // The text was found, so the answer stays TRUE even when the grid refuses to move to the
        // cell; the match is then just not selected.
        if (!m_pGrid->SetCurrentCell(nRow, nCol))
            return TRUE;
        if (IsInitAt(nRow, nCol)) {
            SetActive(TRUE);
            SetSel(ft.chrgText.cpMin, ft.chrgText.cpMax);
            Refresh();
        }
    }
    return TRUE;
}

// Replaces each match in one cell. The active cell is changed in its own window, another cell in
// m_wndPlain, whose RTF is then written back to the grid.
BOOL CGXRichEditCtrl::ReplaceText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol)
{
    if (GetSafeHwnd() == nullptr || find.strFind.IsEmpty())
        return FALSE;
    const DWORD flags = FR_DOWN | (find.bCase ? FR_MATCHCASE : 0);
    const bool here = IsInitAt(nRow, nCol) && m_bActive;
    // Both windows are used through the base type, so one loop serves both cases. The
    // notifications for the active cell follow once, after the loop.
    CRichEditCtrl& wnd = here ? static_cast<CRichEditCtrl&>(*this) : m_wndPlain;
    if (!here) {
        CGXStyle* composed = m_pGrid->AllocStyle();
        m_pGrid->ComposeCellStyle(nRow, nCol, *composed, TRUE);
        const CString value = composed->GetValue();
        m_pGrid->FreeStyle(composed);
        GXStreamInRtf(m_wndPlain, value);
        m_strPlainCache.Empty();
    }
    BOOL replaced = FALSE;
    FINDTEXTEX ft{};
    ft.lpstrText = find.strFind;
    ft.chrg.cpMin = 0;
    ft.chrg.cpMax = -1;
    while (wnd.FindText(flags, &ft) >= 0) {
        wnd.SetSel(ft.chrgText);
        wnd.ReplaceSel(find.strReplace);
        replaced = TRUE;
        // The search goes on behind the inserted text, so a replacement that contains the search
        // text is not matched again. Replacing "a" with "aa" in "banana" finds 1 first and
        // continues at 1 + 2 = 3.
        ft.chrg.cpMin = ft.chrgText.cpMin + find.strReplace.GetLength();
    }
    if (!replaced)
        return FALSE;
    if (here) {
        CRichEditCtrl::SetModify(TRUE);
        OnModifyCell();
        // The edited cell is saved through the control's own Store; the other branch writes the
        // helper's content straight into the grid.
        return Store();
    }
    return m_pGrid->SetValueRange(CGXRange(nRow, nCol), GXStreamOutRtf(m_wndPlain),
                                  CGXStyle::mergeOverride);
}
