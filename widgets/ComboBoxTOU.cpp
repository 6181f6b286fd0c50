#include "widgets/ComboBoxTOU.h"

#include "services/UserMessages.h"

#include "platform/core/StringTable.h"
#include "platform/ui/framework/MessageMap.h"

BEGIN_MESSAGE_MAP(CComboBoxTOU, CComboBox)
    ON_CONTROL_REFLECT(CBN_CLOSEUP, OnCloseUpReflect)
    ON_CONTROL_REFLECT(CBN_SELCHANGE, OnSelChangeReflect)
END_MESSAGE_MAP()

int CComboBoxTOU::SetValue(int value)
{
    FillList();
    const int row = FindRow(value);
    if (row < 0)
        return row;
    return SetCurSel(row);
}

int CComboBoxTOU::GetSelectedValue() const
{
    if (m_pValues == nullptr)
        return -1;
    const int row = GetCurSel();
    if (row < 0 || row >= m_nRows)
        return -1;
    return m_pValues[row][0];
}

int CComboBoxTOU::FindRow(int value) const
{
    for (int row = 0; row < m_nRows; ++row) {
        if (m_pValues[row][0] == value)
            return row;
    }
    return -1;
}

void CComboBoxTOU::OnCloseUp()
{
    // Closing on the row that was already chosen reports it again: the frame may have been
    // told another value since by code.
    const int row = GetCurSel();
    CWnd* parent = GetParent();
    if (row < 0 || parent == nullptr)
        return;
    parent->PostMessage(UM_COMBO_SELECTION, static_cast<WPARAM>(m_nMessage),
                        static_cast<LPARAM>(GetSelectedValue()));
}

LRESULT CComboBoxTOU::SelectValue(WPARAM wParam, LPARAM)
{
    SetValue(static_cast<int>(wParam));
    return 0;
}

void CComboBoxTOU::FillList()
{
    if (m_bFilled)
        return;
    m_bFilled = 1;
    ResetContent();
    for (int row = 0; row < m_nRows; ++row) {
        CString label;
        VERIFY(label.LoadString(static_cast<UINT>(m_pValues[row][1])));
        AddString(label);
    }
}

void CComboBoxTOU::OnCloseUpReflect()
{
    OnCloseUp();
}

void CComboBoxTOU::OnSelChangeReflect()
{
    // A change made while the list is closed (the arrow, page and Home/End keys, a letter)
    // has no close-up to follow it, so it is reported at once. In the open list the selection
    // moves with the keys and the close-up reports where it ends.
    if (!GetDroppedState())
        OnCloseUp();
}
