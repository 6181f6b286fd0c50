/*
 * Turns the raw keys and clicks of an open list into a few messages to the combo's window. Presses
 * only record the selection and a flag; the releases compare or act on them, so a press that began
 * elsewhere is not taken for a choice. Notify sends at once, while Tab's keys and the focus loss
 * are posted.
 */
#include "grid/controls/GXComboListBox.h"

#include "grid/controls/GXComboBox.h"
#include "platform/ui/window/WinUserConstants.h"

#include <cctype>

IMPLEMENT_DYNAMIC(CGXComboListBox, CListBox)

CGXComboListBox::CGXComboListBox(CGXComboBox* pOwner) : m_pOwner(pOwner) {}

LRESULT CGXComboListBox::Notify(UINT message, LPARAM lParam)
{
    CWnd* owner = m_pOwner != nullptr ? m_pOwner->GetWndPtr() : nullptr;
    if (owner == nullptr || owner->GetSafeHwnd() == nullptr)
        return 0;
    return owner->SendMessage(message, 0, lParam);
}

LRESULT CGXComboListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The combo destroys this list while it takes a choice or closes: nothing of the object
    // may be touched after a message that closes it.
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        m_bKeyboardUsed = TRUE;
        // Auto-repeat sends several presses before one release; only the first records the
        // selection, so the release compares against where the sequence began.
        if (m_nPendingKeys == 0)
            m_nStartSelection = GetCurSel();
        ++m_nPendingKeys;
        m_bLastKeyAlphanumeric = std::isalnum(static_cast<unsigned char>(LOBYTE(wParam))) != 0;
        break;
    case WM_LBUTTONDOWN:
        m_bMouseDown = TRUE;
        m_nStartSelection = GetCurSel();
        break;
    case WM_LBUTTONUP: {
        const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        // A release without a press in this list, or with no item selected, chooses nothing.
        if (!m_bMouseDown || GetCurSel() == LB_ERR)
            return result;
        m_bMouseDown = FALSE;
        Notify(GXM_LISTBOX_CHOSEN);
        return result;
    }
    case WM_KEYUP:
        if (!m_bKeyboardUsed)
            break;
        switch (wParam) {
        case VK_TAB: {
            // The grid moves on once the choice is taken.
            if (CWnd* owner = m_pOwner->GetWndPtr()) {
                // Posted before the choice is sent, since that may destroy the list; the keys wait
                // in the owner's queue until it is done.
                owner->PostMessage(WM_KEYDOWN, VK_TAB, 1);
                owner->PostMessage(WM_KEYUP, VK_TAB, 1);
            }
            Notify(GXM_LISTBOX_CHOSEN);
            return 0;
        }
        case VK_RETURN:
            Notify(GXM_LISTBOX_CHOSEN);
            return 0;
        case VK_ESCAPE:
            Notify(GXM_LISTBOX_CLOSE, 0);
            return 0;
        default: {
            const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
            const int selection = GetCurSel();
            m_nPendingKeys = 0;
            // Holding Down from entry 2 to 5 reports once, at the release.
            if (selection != m_nStartSelection) {
                m_nStartSelection = selection;
                Notify(GXM_LISTBOX_CHANGED);
            }
            return result;
        }
        }
    case WM_SYSKEYUP:
        if (m_bKeyboardUsed && wParam == VK_DOWN) {
            Notify(GXM_LISTBOX_CLOSE, 0);
            return 0;
        }
        break;
    case WM_KILLFOCUS: {
        const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        // Posted, not sent, so that the combo decides after this handler has returned.
        if (CWnd* owner = m_pOwner->GetWndPtr(); owner != nullptr && owner->GetSafeHwnd() != nullptr)
            owner->PostMessage(GXM_LISTBOX_KILLFOCUS, wParam, 0);
        return result;
    }
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}
