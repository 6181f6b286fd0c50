#pragma once

#include "platform/ui/framework/ComboBox.h"

// A drop-down list of one analysis parameter: a fixed table of values with string-table labels.
// It selects a value when told one (SetValue, or its own message code with the value in wParam)
// and, when its list closes on a row or the keys change its row while the list is closed,
// posts UM_COMBO_SELECTION(code, value) to its parent. The dialog bars, PC Setup and the
// rate-schedule editor own the boxes and subclass their template controls with them.
class CComboBoxTOU : public CComboBox
{
public:
    CComboBoxTOU() = default;

    // Fills the list when needed and selects the value's row: that row, or a negative number
    // (nothing selected) when the value is not in the table.
    int SetValue(int value);
    // The value of the selected row; -1 with no selection or no table.
    int GetSelectedValue() const;
    // The first row holding the value, or -1.
    int FindRow(int value) const;

    virtual void OnCloseUp();
    // The handler of the box's own message code: wParam is the value to select. Returns 0.
    virtual LRESULT SelectValue(WPARAM wParam, LPARAM lParam);
    // Fills the list from the table, once.
    virtual void FillList();

protected:
    // The table is rows of {value, string-table id}, constant data of the derived class.
    CComboBoxTOU(const int (*values)[2], int rows, int message)
        : m_pValues(values), m_nRows(rows), m_nMessage(message)
    {
    }

    void OnCloseUpReflect();
    void OnSelChangeReflect();

    int m_bFilled = 0;
    const int (*m_pValues)[2] = nullptr;
    int m_nRows = 0;
    int m_nMessage = 0;

    DECLARE_MESSAGE_MAP()
};
