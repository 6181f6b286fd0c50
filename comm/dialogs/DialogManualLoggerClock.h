#pragma once

#include "comm/LoggerStatus.h"
#include "comm/dialogs/LoggerDialogSupport.h"
#include "platform/ui/framework/Dialog.h"

// Reads a logger's clock, lets the user type a new date and time, and sets the clock to
// exactly those fields. Ends with IDOK only once the logger took the new time.
class CDialogManualLoggerClock : public CDialog
{
public:
    explicit CDialogManualLoggerClock(CWnd* pParent = nullptr);
    ~CDialogManualLoggerClock() override;

    void SetPortName(const CString& portName) { m_portName = portName; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg LRESULT OnShowMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCmdEnd(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCmdErr(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void SetProgress(UINT nID);
    void EditAndSetClock();

    CDialogLoggerInterface m_interface;
    CLoggerStatus m_status;
    CString m_portName;
};
