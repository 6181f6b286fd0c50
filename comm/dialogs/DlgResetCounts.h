#pragma once

#include "comm/LoggerStatus.h"
#include "comm/dialogs/LoggerDialogSupport.h"
#include "platform/ui/framework/Dialog.h"

// Shows a serial logger's two special counts (SWI and reset) and clears them on request.
class CDlgResetCounts : public CDialog
{
public:
    explicit CDlgResetCounts(CWnd* pParent = nullptr);
    ~CDlgResetCounts() override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg LRESULT OnShowMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCmdEnd(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCmdErr(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CString m_swiCount;
    CString m_resetCount;
    CLoggerStatus m_status;
    CDialogLoggerInterface m_interface;
};
