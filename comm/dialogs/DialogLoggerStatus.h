#pragma once

#include "comm/LoggerStatus.h"
#include "comm/dialogs/LoggerDialogSupport.h"
#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/Dialog.h"

// Shows a logger's decoded status. A serial logger's is read when the dialog opens and, after
// each press of Update, eleven times more; a USB logger's is read again and again until the
// dialog closes.
class CDialogLoggerStatus : public CDialog
{
public:
    explicit CDialogLoggerStatus(CWnd* pParent = nullptr);
    ~CDialogLoggerStatus() override;

    void SetPortType(int portType) { m_nPortType = portType; }
    void SetPortName(const CString& portName) { m_portName = portName; }

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    afx_msg LRESULT OnShowMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCmdStart(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCmdEnd(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCmdErr(WPARAM wParam, LPARAM lParam);
    afx_msg void OnUpdate();
    DECLARE_MESSAGE_MAP()

private:
    void FillTexts();
    void MoveCloseButtonUp();
    // Update's picture on a serial port: the stop sign while it reads, else the start sign.
    void ShowUpdatePicture(bool reading);

    CLoggerStatus m_status;
    CDialogLoggerInterface m_interface;
    int m_nRepeatCount = 10;
    int m_nRepeatsLeft = 10;
    int m_nRecordsInMemory = -1;
    int m_nMaxRecordCount = -1;
    int m_nPortType = 0;
    CString m_portName;
    int m_bStopRequested = 0;
    int m_bUpdating = 0;
    int m_bReReadPending = 0;
    bool m_bSerial = true;
    CBitmap m_idlePicture;
    CBitmap m_readingPicture;
};
