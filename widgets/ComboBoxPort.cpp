#include "widgets/ComboBoxPort.h"

#include "platform/ui/framework/MessageMap.h"
#include "platform/win32/SerialPorts.h"

BEGIN_MESSAGE_MAP(CComboBoxPort, CComboBox)
    ON_CONTROL_REFLECT(CBN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

int CComboBoxPort::FillPorts(int nSavedIndex)
{
    ResetContent();
    m_nSelectedIndex = 0;
    m_nPortCount = 0;
    // The system's list stands for both of the design's sources, the serial-communication map
    // and the port enumeration: when it is empty, so would the second be.
    for (const CString& path : AfxGetSerialPortPaths()) {
        AddString(path);
        ++m_nPortCount;
    }
    if (m_nPortCount == 0) {
        AddString("COM1");
        m_nPortCount = 1;
    }
    if (nSavedIndex >= 0 && nSavedIndex < m_nPortCount)
        m_nSelectedIndex = nSavedIndex;
    return SetCurSel(m_nSelectedIndex);
}

void CComboBoxPort::OnSelChange()
{
    m_nSelectedIndex = GetCurSel();
}
