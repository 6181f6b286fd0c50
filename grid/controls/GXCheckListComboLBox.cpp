/*
 * Watches the keys and the focus of an open check list and tells the combo's window when to close
 * it. A press records that the keyboard was used here, and the closing itself waits for a release,
 * so a release whose press went to another window does nothing. Every other message keeps the
 * check list's standard handling, which does the toggling.
 */
#include "grid/controls/GXCheckListComboLBox.h"

#include "grid/controls/GXComboBox.h"
#include "platform/ui/window/WinUserConstants.h"

#include <cctype>

IMPLEMENT_DYNAMIC(CGXCheckListComboLBox, CCheckListBox)

CGXCheckListComboLBox::CGXCheckListComboLBox(CGXComboBox* pOwner) : m_pOwner(pOwner) {}

void CGXCheckListComboLBox::Notify(UINT message)
{
    CWnd* owner = m_pOwner != nullptr ? m_pOwner->GetWndPtr() : nullptr;
    if (owner != nullptr && owner->GetSafeHwnd() != nullptr)
        owner->SendMessage(message, 0, 0);
}

LRESULT CGXCheckListComboLBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The combo destroys this list when it closes: nothing of the object may be touched
    // after a message that closes it.
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        m_bKeyboardUsed = TRUE;
        m_nStartSelection = GetCurSel();
        m_bLastKeyAlphanumeric = std::isalnum(static_cast<unsigned char>(LOBYTE(wParam))) != 0;
        break;
    case WM_LBUTTONDOWN:
        m_bMouseDown = TRUE;
        m_nStartSelection = GetCurSel();
        break;
    case WM_LBUTTONUP:
        // Several entries may be toggled: the list stays open.
        m_bMouseDown = FALSE;
        break;
    case WM_KEYUP:
        if (!m_bKeyboardUsed)
            break;
        switch (wParam) {
        case VK_TAB:
            if (CWnd* owner = m_pOwner->GetWndPtr(); owner != nullptr && owner->GetSafeHwnd()) {
                // Tab is posted before the close is sent, since the list may be gone once Notify
                // returns. The posted pair waits in the queue, so the grid moves on after the
                // checks were taken.
                owner->PostMessage(WM_KEYDOWN, VK_TAB, 1);
                owner->PostMessage(WM_KEYUP, VK_TAB, 1);
            }
            Notify(GXM_LISTBOX_CHOSEN);
            return 0;
        case VK_RETURN:
        case VK_ESCAPE:
            // There is no cancel: closing always takes the checks.
            Notify(GXM_LISTBOX_CHOSEN);
            return 0;
        default:
            // Releasing any other key, such as Space, disarms the list until the next press.
            m_bKeyboardUsed = FALSE;
            break;
        }
        break;
    case WM_SYSKEYUP:
        // Alt+Down opens the list on its press, so its release can arrive here. Without the flag
        // that release would close the list at once.
        if (m_bKeyboardUsed && wParam == VK_DOWN) {
            Notify(GXM_LISTBOX_CHOSEN);
            return 0;
        }
        break;
    case WM_KILLFOCUS: {
        // The base class finishes its focus handling first, and the close is posted, not sent, so
        // the list is not destroyed inside its own message.
        const LRESULT result = CCheckListBox::WindowProc(message, wParam, lParam);
        if (CWnd* owner = m_pOwner->GetWndPtr(); owner != nullptr && owner->GetSafeHwnd())
            owner->PostMessage(GXM_LISTBOX_CHOSEN, 0, 0);
        return result;
    }
    default:
        break;
    }
    return CCheckListBox::WindowProc(message, wParam, lParam);
}
