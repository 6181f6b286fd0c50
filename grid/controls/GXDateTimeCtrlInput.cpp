/*
 * Turns clicks, keys and searches on a date cell into focus moves and messages for the field
 * gadgets of its window. A click or first character in an inactive cell starts editing through
 * OnStartEditing and SetActive, then is replayed as a window message, so the fields meet it as
 * ordinary input. While the window has the focus, OnWndMsg divides keys between the fields and the
 * grid. The mouse paths hold the grid's m_bLockKillFocus during this and put its former value
 * back. FindText records cell, text and next field, which lets a repeated search go on inside the
 * same cell.
 */
#include "grid/controls/GXDateTimeCtrl.h"

#include "grid/controls/GXEditorSupport.h"
#include "grid/engine/GXAbstractGridFindReplaceImp.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXKeyState.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/IntegerText.h"
#include "grid/widgets/GXBDTListGadget.h"
#include "grid/widgets/GXBDTNumericGadget.h"
#include "grid/widgets/GXCaptiveDateTimeCtrl.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>
#include <cctype>

namespace {

// Attribute and typed numbers are read as atoi reads them, into a 32-bit int.
} // namespace

// With bKeepCurrent set, the current gadget stays if its style has kTakesFocus; otherwise the
// first gadget with that style is chosen. If gadget 1 is current but takes no focus and gadget 0
// does, the choice falls on 0. If none takes it, all gadgets lose the focus and MoveFocusTo is not
// called.
void CGXDateTimeCtrl::FocusFirstGadget(BOOL bKeepCurrent)
{
    int current = GetCurrentGadget();
    auto takes = [this](int i) {
        const CGXBDTGadget* gadget = GetGadget(i);
        return gadget != nullptr && (gadget->GetStyle() & CGXBDTGadget::kTakesFocus) != 0;
    };
    if (!bKeepCurrent || !takes(current)) {
        current = -1;
        for (int i = 0; i < GetGadgetCount() && current < 0; ++i)
            if (takes(i))
                current = i;
    }
    // The other gadgets let go before the chosen one takes over, so that no two show the focus at
    // once.
    for (int i = 0; i < GetGadgetCount(); ++i)
        if (i != current)
            GetGadget(i)->SetFocus(FALSE);
    if (current >= 0)
        MoveFocusTo(current);
}

BOOL CGXDateTimeCtrl::OnStartEditing()
{
    if (!CGXStatic::OnStartEditing())
        return FALSE;
    FocusFirstGadget(TRUE);
    return TRUE;
}

// Commit comes before the base class validates, because digits still pending in the field are not
// yet part of its value.
BOOL CGXDateTimeCtrl::Validate()
{
    // Digits typed into a field count once the field lets go of them.
    if (GetSafeHwnd() != nullptr && IsTyping())
        if (auto* numeric = dynamic_cast<CGXBDTNumericGadget*>(GetGadget(GetCurrentGadget())))
            numeric->Commit();
    return CGXStatic::Validate();
}

BOOL CGXDateTimeCtrl::GetCurrentText(CString& strResult)
{
    // Unsaved changes exist only in the fields, so their date is formatted with the cell's style;
    // in the other cases the base class supplies the text.
    if (IsInit() && m_bModified && m_pStyle != nullptr)
        return GetControlText(strResult, m_nRow, m_nCol, GetDateTime().Format(), *m_pStyle);
    return CGXStatic::GetCurrentText(strResult);
}

// Starts editing and replays a click, given in grid coordinates, on the editor window. bAlways
// lets the hit test run in an empty cell too; without it such a cell counts as hit on gadget 0.
// FALSE means that there is no window, no cell, or that editing was refused.
BOOL CGXDateTimeCtrl::ForwardClick(UINT nFlags, int x, int y, BOOL bAlways)
{
    if (GetSafeHwnd() == nullptr || !IsInit())
        return FALSE;
    // The window stands where the cell's fields were drawn, so the click meets the same field.
    const CRect inner = GetCellRect(m_nRow, m_nCol);
    const CGXStyle* style = LoadStyle();
    // Look, position and layout are brought up to date before the hit test, which has to find the
    // fields where this cell shows them.
    ApplyCellLook(*style, nullptr);
    MoveWindow(&inner, FALSE);
    LayoutGadgets();
    CPoint point(x, y);
    // With the cell's corner at (100, 40), a click at (130, 45) becomes (30, 5) in the window. A
    // point outside the cell is left unshifted.
    if (inner.PtInRect(point))
        point.Offset(-inner.left, -inner.top);
    const BOOL empty = !style->GetIncludeValue() || style->GetValue().IsEmpty();
    // An empty cell shows no fields to click on.
    const int hit = bAlways || !empty ? GadgetFromPoint(point.x, point.y) : 0;
    // Setting the gadget first makes both FocusFirstGadget(TRUE) here and the one in
    // OnStartEditing keep the clicked field. A hit that takes no focus leaves the former gadget
    // current.
    if (TakesFocus(hit))
        m_nCurGadget = hit;
    FocusFirstGadget(TRUE);
    if (!OnStartEditing())
        return FALSE;
    SetActive(TRUE);
    Refresh();
    CWnd* grid = GridWnd();
    if (hit >= 0 && grid != nullptr && grid->GetSafeHwnd() != nullptr)
        grid->UpdateWindow();
    const LPARAM at = MAKELPARAM(point.x, point.y);
    // SendMessage returns only after the window has handled the message, so the focus lock held by
    // the callers still covers both halves of the click. Posted messages would arrive after the
    // lock was released.
    SendMessage(WM_LBUTTONDOWN, nFlags | MK_LBUTTON, at);
    SendMessage(WM_LBUTTONUP, nFlags & ~static_cast<UINT>(MK_LBUTTON), at);
    return TRUE;
}

BOOL CGXDateTimeCtrl::LButtonUp(UINT nFlags, CPoint point, UINT nHitState)
{
    if (GetSafeHwnd() == nullptr || GetGadgetCount() == 0)
        return FALSE;
    if (!GetCellRect(m_nRow, m_nCol).PtInRect(point))
        return FALSE;
    const CGXGridParam* param = m_pGrid->GetParam();
    // Without grid parameters kGXActivateClickText stands in for the setting. The click reaches
    // the fields only if the setting shares a bit with kGXActivateAnyClick.
    const WORD activate = param != nullptr ? param->m_wActivateCell : kGXActivateClickText;
    {
        // The editing window takes the focus from the grid, which must not leave the cell.
        const BOOL guard = m_pGrid->m_bLockKillFocus;
        m_pGrid->m_bLockKillFocus = TRUE;
        if ((activate & kGXActivateAnyClick) != 0)
            ForwardClick(nFlags, point.x, point.y, FALSE);
        // The former value goes back instead of FALSE, so an outer caller that already holds the
        // lock keeps it.
        m_pGrid->m_bLockKillFocus = guard;
    }
    CGXStatic::LButtonUp(nFlags, point, nHitState);
    return TRUE;
}

// A double click in an inactive cell starts editing without asking m_wActivateCell, and passes
// bAlways so that an empty cell is hit-tested as well.
BOOL CGXDateTimeCtrl::LButtonDblClk(UINT nFlags, CPoint point)
{
    if (GetSafeHwnd() == nullptr)
        return FALSE;
    if (m_bActive)
        return CGXStatic::LButtonDblClk(nFlags, point);
    {
        const BOOL guard = m_pGrid->m_bLockKillFocus;
        m_pGrid->m_bLockKillFocus = TRUE;
        ForwardClick(nFlags, point.x, point.y, TRUE);
        m_pGrid->m_bLockKillFocus = guard;
    }
    CGXStatic::LButtonDblClk(nFlags, point);
    return TRUE;
}

BOOL CGXDateTimeCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT flags)
{
    if (GetSafeHwnd() == nullptr)
        return FALSE;
    // Control characters start no editing here; they are left to the base class.
    if (nChar < 32 || nChar == 127)
        return CGXStatic::OnChar(nChar, nRepCnt, flags);
    CString sChar;
    AssignChar(sChar, nChar);
    return OnCharString(sChar, nRepCnt, flags);
}

BOOL CGXDateTimeCtrl::OnCharString(const CString& sChar, UINT /*nRepCnt*/, UINT /*flags*/)
{
    // An active window receives its characters itself as WM_CHAR, so this one is reported as
    // handled and dropped.
    if (m_bActive)
        return TRUE;
    if (GetSafeHwnd() == nullptr || IsReadOnly() || !OnStartEditing())
        return FALSE;
    SetActive(TRUE);
    Refresh();
    // OnStartEditing kept the current field; typing into an inactive cell begins at the first one
    // instead.
    FocusFirstGadget(FALSE);
    // The character is queued and so reaches the window after editing has fully started. The BYTE
    // cast keeps a character such as 0xE9 from being sign-extended in the WPARAM.
    if (sChar.GetLength() == 1)
        PostMessage(WM_CHAR, static_cast<BYTE>(sChar[0]), 0);
    return TRUE;
}

// Alt+Down starts editing and opens the calendar if the style has a drop button. The key is used
// up even when editing is refused.
BOOL CGXDateTimeCtrl::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT flags)
{
    if (nChar != VK_DOWN || GetSafeHwnd() == nullptr)
        return CGXStatic::OnSysKeyDown(nChar, nRepCnt, flags);
    if (OnStartEditing()) {
        SetActive(TRUE);
        Refresh();
        if ((GetStyle() & kStyleDropButton) != 0)
            ShowDropDownCalendar();
    }
    return TRUE;
}

// Returns the first matching field from nStart on, or -1. A numeric field compares values, so "07"
// finds 7, and the text must begin with a digit. A list field compares the start of its item, so
// "Mar" finds "March"; a list value of -1 is passed over.
int CGXDateTimeCtrl::FindField(const CGXBDateTimeCtrl& widget, const CString& text, BOOL bCase,
                               int nStart)
{
    for (int i = std::max(nStart, 0); i < widget.GetGadgetCount(); ++i) {
        CGXBDTGadget* gadget = widget.GetGadget(i);
        if (dynamic_cast<CGXBDTNumericGadget*>(gadget) != nullptr) {
            // An empty search text matches every field, as it matches every static cell; it
            // once matched none, so a search skipped the date cells.
            if (text.IsEmpty())
                return i;
            if (std::isdigit(static_cast<unsigned char>(text[0]))
                && ReadLongText(text) == gadget->GetValue())
                return i;
        } else if (auto* list = dynamic_cast<CGXBDTListGadget*>(gadget)) {
            if (list->GetValue() == -1)
                continue;
            CString item = list->GetItemText(list->GetValue());
            // Only the item is raised to upper case, so for a search without case the caller must
            // hand in upper-case text, as FindText does.
            if (!bCase)
                item.MakeUpper();
            if (item.GetLength() >= text.GetLength() && item.Left(text.GetLength()) == text)
                return i;
        }
    }
    return -1;
}

BOOL CGXDateTimeCtrl::FindText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol,
                               BOOL /*bCurrentPos*/, BOOL bSetCell)
{
    const CString& text = find.bCase ? find.strFind : find.strFindUpper;
    if (IsInitAt(nRow, nCol) && m_bActive && GetSafeHwnd() != nullptr) {
        // The same cell and text continue at m_nFindGadget: after a match in field 0 the search
        // starts at field 1. Anything else starts at field 0.
        const BOOL again = m_nFindRow == nRow && m_nFindCol == nCol && m_strFind == text;
        const int found = FindField(*this, text, find.bCase, again ? m_nFindGadget : 0);
        if (found < 0) {
            // Only a continued search that runs out clears the record; a fresh miss leaves it
            // alone.
            if (again)
                ClearSearch();
            return FALSE;
        }
        m_nFindRow = nRow;
        m_nFindCol = nCol;
        m_strFind = text;
        m_nFindGadget = found + 1;
        m_bFindMatched = TRUE;
        MoveFocusTo(found);
        return TRUE;
    }
    const CGXStyle& style = find.pStyle != nullptr ? *find.pStyle
                                                   : m_pGrid->GetComposedStyle(nRow, nCol);
    if (!style.GetIncludeValue() || m_pFormatter == nullptr)
        return FALSE;
    CString shown;
    // The text itself is not searched. The match is made on the fields of m_pFormatter, after this
    // call has succeeded.
    if (!GetControlText(shown, nRow, nCol, nullptr, style))
        return FALSE;
    const int found = FindField(*m_pFormatter, text, find.bCase, 0);
    if (found < 0)
        return FALSE;
    // Recorded as in the active cell: once the cell is edited, the next search goes on after
    // this field instead of finding it again.
    m_nFindRow = nRow;
    m_nFindCol = nCol;
    m_strFind = text;
    m_nFindGadget = found + 1;
    m_bFindMatched = TRUE;
    if (bSetCell) {
        m_pGrid->MakeCellVisible(nRow, nCol);
        // Moving the current cell can be refused or end with another control, so editing starts
        // only if this control now holds the cell. The match is reported as found either way.
        if (m_pGrid->SetCurrentCell(nRow, nCol, kGXUpdateScroll | kGXCCKeepFocus) &&
            m_pGrid->GetCurrentCellControl() == this && IsInitAt(nRow, nCol) && OnStartEditing()) {
            SetActive(TRUE);
            MoveFocusTo(found);
            Refresh();
        }
    }
    return TRUE;
}

void CGXDateTimeCtrl::NotifyChanged()
{
    CGXBDateTimeCtrl::NotifyChanged();
    if (!IsInit())
        return;
    Refresh();
    // A change made while m_bModified is unset repaints the cell without calling OnModifyCell.
    if (m_bModified)
        OnModifyCell();
}

BOOL CGXDateTimeCtrl::OnFocusOrEraseMsg(UINT message, WPARAM wParam, LPARAM lParam,
                                        LRESULT* pResult)
{
    switch (message) {
    case WM_SETFOCUS:
        // The fields start unscrolled: the cell shows them from the first.
        m_nScrollOffset = 0;
        CGXBDateTimeCtrl::OnWndMsg(message, wParam, lParam, pResult);
        return TRUE;
    case WM_KILLFOCUS:
        CGXBDateTimeCtrl::OnWndMsg(message, wParam, lParam, pResult);
        // For WM_KILLFOCUS wParam names the window that gains the focus. The fields have already
        // handled the loss when the grid hears of it.
        SendKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        return TRUE;
    case WM_ERASEBKGND: {
        GXEraseEditorBackground(m_pGrid, this, CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                IsInit() ? LoadStyle() : nullptr);
        // A nonzero result tells Windows that the background is already erased.
        if (pResult != nullptr)
            *pResult = TRUE;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Focus and erase messages are settled first, then the button release, then keys. Other messages,
// and keys arriving before a cell is initialised, go straight to the widget.
BOOL CGXDateTimeCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (OnFocusOrEraseMsg(message, wParam, lParam, pResult))
        return TRUE;
    if (message == WM_LBUTTONUP) {
        {
            // A released drop button opens the calendar, which takes the focus: the grid
            // must not take that for the user leaving the cell.
            const BOOL guard = m_pGrid->m_bLockKillFocus;
            m_pGrid->m_bLockKillFocus = TRUE;
            CGXBDateTimeCtrl::OnWndMsg(message, wParam, lParam, pResult);
            m_pGrid->m_bLockKillFocus = guard;
        }
        if (IsInit() && m_bModified)
            OnModifyCell();
        return TRUE;
    }
    if (!IsInit()
        || (message != WM_KEYDOWN && message != WM_CHAR && message != WM_KEYUP
            && message != WM_SYSKEYDOWN && message != WM_SYSKEYUP && message != WM_SYSCHAR))
        return CGXBDateTimeCtrl::OnWndMsg(message, wParam, lParam, pResult);
    const UINT nChar = static_cast<UINT>(wParam);
    const UINT nRepCnt = LOWORD(lParam);
    const UINT flags = HIWORD(lParam);
    if (pResult != nullptr)
        *pResult = 0;
    const BOOL ctrl = KeyDown(VK_CONTROL);
    if (message == WM_KEYDOWN) {
        // In an active cell without Ctrl, the keys listed below go to the grid and the rest to the
        // fields. With Ctrl held, or in an inactive cell, each key-down goes to the grid.
        if (m_bActive && !ctrl) {
            m_pGrid->MakeCellVisible(m_nRow, m_nCol);
            BOOL toGrid = FALSE;
            switch (nChar) {
            case VK_TAB:
            case VK_RETURN:
            case VK_ESCAPE:
            case VK_PRIOR:
            case VK_NEXT:
                toGrid = TRUE;
                break;
            case VK_DELETE:
                if (IsReadOnly())
                    return TRUE;
                // Editing ends and m_bModified is cleared before the cell is emptied, so
                // GetCurrentText no longer offers the date that was being edited.
                SetActive(FALSE);
                m_bModified = FALSE;
                m_pGrid->SetCellTextViaControl(m_nRow, m_nCol, "", 2, nullptr);
                return TRUE;
            default:
                // F1 to F24 belong to the grid except F4, which stays with the widget.
                toGrid = nChar >= VK_F1 && nChar <= VK_F1 + 23 && nChar != VK_F1 + 3;
                break;
            }
            if (!toGrid)
                return CGXBDateTimeCtrl::OnWndMsg(message, wParam, lParam, pResult);
        }
        m_pGrid->ProcessKeyMessage(this, WM_KEYDOWN, nChar, nRepCnt, flags);
        return TRUE;
    }
    // This stands before the general Alt branch, so the grid is not offered Alt+Down.
    if (message == WM_SYSKEYDOWN && nChar == VK_DOWN && GetGadgetCount() > 0) {
        if ((GetStyle() & kStyleDropButton) != 0)
            ShowDropDownCalendar();
        return TRUE;
    }
    if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP || message == WM_SYSCHAR) {
        // Alt with a key may be the grid's or its frame's (a menu's access key).
        if (!m_pGrid->ProcessKeyMessage(this, message, nChar, nRepCnt, flags))
            CGXBDateTimeCtrl::OnWndMsg(message, wParam, lParam, pResult);
        return TRUE;
    }
    if (message == WM_KEYUP) {
        if (!m_pGrid->ProcessKeyMessage(this, WM_KEYUP, nChar, nRepCnt, flags))
            CGXBDateTimeCtrl::OnWndMsg(message, wParam, lParam, pResult);
        if (m_bModified)
            OnModifyCell();
        return TRUE;
    }
    // WM_CHAR; a read-only cell still copies.
    if (m_bActive && ctrl && OnClipboardChar(nChar))
        return TRUE;
    if (!m_bActive || IsReadOnly() || nChar == VK_BACK)
        return TRUE;
    m_pGrid->MakeCellVisible(m_nRow, m_nCol);
    if (nChar == '\r' || nChar == '\n')
        return TRUE;
    // Set before the field sees the character, so that a NotifyChanged raised on the way already
    // calls OnModifyCell.
    m_bModified = TRUE;
    CGXBDateTimeCtrl::OnWndMsg(message, wParam, lParam, pResult);
    OnModifyCell();
    m_pGrid->ProcessKeyMessage(this, WM_CHAR, nChar, nRepCnt, flags);
    return TRUE;
}
