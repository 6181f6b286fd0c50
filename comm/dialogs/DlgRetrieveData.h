#pragma once

#include "comm/LoggerStatus.h"
#include "comm/dialogs/LoggerDialogSupport.h"
#include "platform/ui/framework/Dialog.h"

// Reads a logger's status and then its records, and hands them to the main window as a new
// data set (UM_NEW_LOGGER_DATA, sent). Stays open on a failed retrieval until cancelled.
class CDlgRetrieveData : public CDialog
{
public:
    // checkRecords: check the records before handing them on (service mode 2); retrieveAll:
    // read the whole memory, not only what was stored since the last clear.
    CDlgRetrieveData(int checkRecords, int retrieveAll, CWnd* pParent = nullptr);
    ~CDlgRetrieveData() override;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    afx_msg LRESULT OnShowMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCmdEnd(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCmdErr(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCmdProgress(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void ShowTexts();
    void SetStatusText(UINT nID);
    void StartRetrieval();
    void HandOnRecords();

    CString m_description;
    CString m_serialNumber;
    CString m_recordsRetrieved;
    CString m_statusText;
    CLoggerStatus m_status;
    CDialogLoggerInterface m_interface;
    int m_bRetrieving = 0;
    int m_bDone = 0;
    int m_bRetrieveAll;
    int m_bCheckRecords;
    int m_bCancelled = 0;
};
