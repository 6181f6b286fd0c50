#pragma once

#include "comm/LoggerStatus.h"
#include "comm/dialogs/LoggerDialogSupport.h"
#include "platform/ui/framework/Dialog.h"

// Initialises a logger in one run: its clock from the PC, a new description and serial
// number, then (serial loggers) a cleared memory and cleared special counts. Each step starts
// when the previous one's end message arrives.
class CDlgInitLogger : public CDialog
{
public:
    explicit CDlgInitLogger(CWnd* pParent = nullptr);
    ~CDlgInitLogger() override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;    // "Initialize"
    void OnCancel() override;
    afx_msg LRESULT OnShowMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCmdEnd(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCmdErr(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void SetStatusText(UINT nID);
    void PostStatusDisplay();

    CString m_statusText;
    CLoggerStatus m_status;
    CDialogLoggerInterface m_interface;
    int m_bCancelled = 0;
    // The clock step runs in the PC's zone; every way out of it comes back to the fixed one.
    bool m_bPcZone = false;
};
