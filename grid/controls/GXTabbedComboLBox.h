#pragma once

#include "grid/controls/GXComboListBox.h"

class CGXTabbedComboBox;

// The open list of a multi-column combo cell: owner-drawn rows in the combo's columns, with
// grid lines between them; items keep the order they were added in.
class CGXTabbedComboLBox : public CGXComboListBox
{
    DECLARE_DYNAMIC(CGXTabbedComboLBox)

public:
    explicit CGXTabbedComboLBox(CGXTabbedComboBox* pCombo);

    CGXTabbedComboBox* GetCombo() const { return m_pCombo; }
    // The list is kept while hidden: the next drop starts without a pending key or press.
    void ClearInputState()
    {
        m_bKeyboardUsed = FALSE;
        m_bMouseDown = FALSE;
        m_nPendingKeys = 0;
    }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;

protected:
    CGXTabbedComboBox* m_pCombo;
};
