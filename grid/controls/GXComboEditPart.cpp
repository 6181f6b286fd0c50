/*
 * Hooks two messages of the edit window, key presses and focus loss, for the combo set by
 * SetCombo; without one it behaves as a plain edit.
 */
#include "grid/controls/GXComboEditPart.h"

#include "grid/controls/GXComboBoxWnd.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

IMPLEMENT_DYNAMIC(CGXComboEditPart, CEdit)

LRESULT CGXComboEditPart::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pCombo == nullptr)
        return CEdit::WindowProc(message, wParam, lParam);
    switch (message) {
    case WM_KEYDOWN:
        if (m_pCombo->FilterKey(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)))
            return 0;
        return CEdit::WindowProc(message, wParam, lParam);
    case WM_KILLFOCUS: {
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        const auto next = reinterpret_cast<HWND>(wParam);
        const HWND combo = m_pCombo->GetSafeHwnd();
        // A move to the combo or to one of its direct children stays inside the cell; a null
        // window means the focus left altogether, so it counts as a loss.
        if (combo != nullptr && next != combo && (next == nullptr || ::GetParent(next) != combo))
            m_pCombo->SendMessage(WM_KILLFOCUS, wParam, 0);
        return result;
    }
    default:
        return CEdit::WindowProc(message, wParam, lParam);
    }
}
