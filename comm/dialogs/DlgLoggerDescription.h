#pragma once

#include "comm/LoggerStatus.h"
#include "comm/dialogs/LoggerDialogSupport.h"
#include "platform/ui/framework/Dialog.h"

// Reads a logger's texts and writes back a new description (mode 0) or a new serial number
// (mode 1). The opener sets the port before showing it and reads the cancelled flag after.
class CDlgLoggerDescription : public CDialog
{
public:
    CDlgLoggerDescription(int mode, CWnd* pParent = nullptr);
    ~CDlgLoggerDescription() override;

    void SetQuickSetup(int quickSetup) { m_bQuickSetup = quickSetup; }
    void SetPortType(int portType) { m_nPortType = portType; }
    void SetPortName(const CString& portName) { m_portName = portName; }
    // 0 once the status read started and the dialog was not cancelled afterwards.
    int GetCancelled() const { return m_bCancelled; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg LRESULT OnShowMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCmdEnd(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCmdErr(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void EndWait();

    CString m_description;
    CString m_serialDisplay;
    CString m_serialEntry;
    CLoggerStatus m_status;
    CDialogLoggerInterface m_interface;
    int m_nMode;
    int m_bQuickSetup = 0;
    int m_nPortType = 0;
    CString m_portName;
    // Closing before the status read started counts as cancelled, so the opener still runs
    // its firmware check.
    int m_bCancelled = 1;
    int m_nWaitDepth = 0;
};
