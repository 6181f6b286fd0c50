#pragma once

#include "platform/ui/framework/CheckListBox.h"

class CGXComboBox;

// The check list of an open check-list combo cell. Clicks and Space toggle the entries and
// keep it open; Enter, Esc, Tab (which then moves on in the grid), Alt+Down and losing the
// focus close it, and the combo takes the checks.
class CGXCheckListComboLBox : public CCheckListBox
{
    DECLARE_DYNAMIC(CGXCheckListComboLBox)

public:
    explicit CGXCheckListComboLBox(CGXComboBox* pOwner);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Sends one of the combo's list messages to its window.
    void Notify(UINT message);

    BOOL m_bKeyboardUsed = FALSE;
    BOOL m_bMouseDown = FALSE;
    CGXComboBox* m_pOwner;
    int m_nReserved = 0;
    int m_nStartSelection = -1;
    BOOL m_bLastKeyAlphanumeric = FALSE;
};
