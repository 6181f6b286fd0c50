/*
 * Steps in front of the edit control's own handling of text, keys and focus on behalf of the combo
 * window. Key presses are offered to the combo first, typed characters go through OnTypedChar, and
 * a loss of focus is passed on when it leaves the whole control.
 */
#include "grid/controls/GXTabbedCBEditWnd.h"

#include "grid/controls/GXTabbedComboBox.h"
#include "grid/controls/GXTabbedComboBoxWnd.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CGXTabbedCBEditWnd, CEdit)

LRESULT CGXTabbedCBEditWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Until SetCombo has been called the window behaves as a plain edit.
    if (m_pCombo == nullptr)
        return CEdit::WindowProc(message, wParam, lParam);
    switch (message) {
    case WM_SETTEXT: {
        // A chosen row arrives whole: only its display text (before the first TAB) shows.
        const auto* text = reinterpret_cast<LPCSTR>(lParam);
        if (text == nullptr)
            return CEdit::WindowProc(message, wParam, lParam);
        // Only the first 255 bytes are searched; a text whose first TAB lies beyond them is passed
        // on whole.
        const size_t length = ::strnlen(text, 255);
        const void* tab = std::memchr(text, '\t', length);
        if (tab == nullptr)
            return CEdit::WindowProc(message, wParam, lParam);
        const CString shown(text, static_cast<int>(static_cast<const char*>(tab) - text));
        return CEdit::WindowProc(message, wParam,
                                 reinterpret_cast<LPARAM>(static_cast<LPCSTR>(shown)));
    }
    case WM_KEYDOWN:
        if (m_pCombo->FilterKey(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)))
            return 0;
        return CEdit::WindowProc(message, wParam, lParam);
    case WM_CHAR:
        return OnTypedChar(wParam, lParam);
    case WM_KILLFOCUS: {
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        const auto next = reinterpret_cast<HWND>(wParam);
        const HWND combo = m_pCombo->GetSafeHwnd();
        // Focus moving to the combo itself or to a direct child of it stays inside the control, so
        // the combo is told only when it goes elsewhere or nowhere.
        if (combo != nullptr && next != combo && (next == nullptr || ::GetParent(next) != combo))
            m_pCombo->SendMessage(WM_KILLFOCUS, wParam, 0);
        return result;
    }
    default:
        return CEdit::WindowProc(message, wParam, lParam);
    }
}

LRESULT CGXTabbedCBEditWnd::OnTypedChar(WPARAM wParam, LPARAM lParam)
{
    if (m_pCombo->IsReadOnly())
        return 0;
    // Text and selection are saved before the edit takes the character, as a refusal has to
    // restore both.
    CString before;
    GetWindowText(before);
    const DWORD oldSel = GetSel();
    const LRESULT result = CEdit::WindowProc(WM_CHAR, wParam, lParam);
    const UINT ch = static_cast<UINT>(wParam);
    // Control characters (Backspace among them) only edit; they complete nothing.
    if (ch < 32 || ch == 127 || !m_pCombo->m_bUseChoiceList)
        return result;
    CString typed;
    GetWindowText(typed);
    const int item = m_pCombo->FindString(-1, typed);
    if (item < 0) {
        // No row goes on this way: the character is refused.
        SetWindowText(before);
        SetSel(static_cast<int>(LOWORD(oldSel)), static_cast<int>(HIWORD(oldSel)));
        return result;
    }
    CString row;
    m_pCombo->GetLBText(item, row);
    const CString shown = CGXTabbedComboBox::GetColumnText(row, 0);
    // Typing "B" with a row "Bern\t7" shows "Bern" with the caret at 1 and "ern" selected, so the
    // next character typed replaces the completed part.
    const int caret = std::min(typed.GetLength(), shown.GetLength());
    SetWindowText(shown);
    SetSel(caret, shown.GetLength());
    return result;
}
