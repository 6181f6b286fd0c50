#pragma once

#include "platform/ui/framework/ListBox.h"

class CGXComboBox;

// The list of an open combo cell. It reports to the combo's window: a released click on an
// item, Enter or Tab takes the choice (Tab then moves on in the grid), Esc and Alt+Down close
// the list, a key that moved the selection hands the new entry over at once, and losing the
// focus asks the combo whether to close.
class CGXComboListBox : public CListBox
{
    DECLARE_DYNAMIC(CGXComboListBox)

public:
    explicit CGXComboListBox(CGXComboBox* pOwner);

    CGXComboBox* GetOwnerCombo() const { return m_pOwner; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Sends one of the combo's list messages to its window.
    LRESULT Notify(UINT message, LPARAM lParam = 0);

    BOOL m_bKeyboardUsed = FALSE;
    BOOL m_bMouseDown = FALSE;
    CGXComboBox* m_pOwner;
    int m_nStartSelection = -1;        // the selection when the key sequence or press began
    BOOL m_bLastKeyAlphanumeric = FALSE;
    int m_nPendingKeys = 0;            // key presses since the last release
};
