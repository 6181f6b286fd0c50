#pragma once

#include "platform/ui/framework/ComboBox.h"

// The PC Setup list of the computer's serial ports. PC Setup saves the chosen row as a port
// index, so the rows keep the system's order; with no port at all the list offers "COM1".
class CComboBoxPort : public CComboBox
{
public:
    CComboBoxPort() = default;

    // Refills the list and selects the saved index when it names a row, else row 0. The
    // result of selecting that row.
    int FillPorts(int nSavedIndex);
    int GetSelectedIndex() const { return m_nSelectedIndex; }
    int GetPortCount() const { return m_nPortCount; }

protected:
    void OnSelChange();
    DECLARE_MESSAGE_MAP()

private:
    int m_nSelectedIndex = 0;
    int m_nPortCount = 0;
};
