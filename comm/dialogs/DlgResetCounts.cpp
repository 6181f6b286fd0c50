/*
 * Reads the two counts when the dialog opens and shows them when the read's end message arrives.
 * OK asks for confirmation, wakes the logger and starts a reset, whose end message starts a fresh
 * read into the same m_status. OnOK does not call the base class, so the dialog stays open to show
 * the new counts.
 */
#include "comm/dialogs/DlgResetCounts.h"

#include "services/UserMessages.h"
#include "comm/DevicePort.h"
#include "comm/LoggerInterface.h"
#include "comm/dialogs/LoggerDialogSupport.h"
#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CDlgResetCounts, CDialog)
    ON_MESSAGE(UM_SHOW_MESSAGE, OnShowMessage)
    ON_MESSAGE(UM_CMD_END, OnCmdEnd)
    ON_MESSAGE(UM_CMD_ERR, OnCmdErr)
END_MESSAGE_MAP()

CDlgResetCounts::CDlgResetCounts(CWnd* pParent) : CDialog(IDD_RESET_COUNTS, pParent) {}

CDlgResetCounts::~CDlgResetCounts()
{
    // Joins a worker that still runs while m_status, which its read was given, still exists.
    m_interface.Delete();
}

BOOL CDlgResetCounts::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString portName;
    if (!FindLoggerPort(portName)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    CLoggerInterface* iface = m_interface.Create(portName, m_hWnd);
    if (GetPortTypeOf(iface) == 0) {
        EndDialog(0);
        return TRUE;
    }
    // The counts are a serial logger's.
    if (IsUsbPort(iface)) {
        AfxMessageBox(IDS_NO_USB_COUNTS, MB_OK);
        EndDialog(0);
        return TRUE;
    }
    iface->StartReadSpecialCounts(&m_status);
    return TRUE;
}

LRESULT CDlgResetCounts::OnShowMessage(WPARAM wParam, LPARAM)
{
    AfxMessageBox(static_cast<UINT>(wParam), MB_OK);
    return 0;
}

LRESULT CDlgResetCounts::OnCmdEnd(WPARAM wParam, LPARAM lParam)
{
    if (!m_interface.IsOwn(lParam))
        return 0;
    if (wParam == CMD_READ_SPECIAL_COUNTS) {
        // After an invalid read the texts keep their last values.
        if (m_status.m_bValid) {
            m_swiCount = m_status.m_swiCount;
            m_resetCount = m_status.m_resetCount;
        }
    } else if (wParam == CMD_RESET_SPECIAL_COUNTS) {
        // The cleared counts are read back from the logger, not assumed.
        m_interface.Get()->StartReadSpecialCounts(&m_status);
    } else {
        return 0;
    }
    // Reached after a reset too: the old texts are then shown again until the new read's own end
    // message brings the cleared counts.
    SetDlgItemText(IDC_SWI_COUNT, m_swiCount);
    SetDlgItemText(IDC_RESET_COUNT, m_resetCount);
    UpdateWindow();
    return 0;
}

LRESULT CDlgResetCounts::OnCmdErr(WPARAM, LPARAM lParam)
{
    if (!m_interface.IsOwn(lParam))
        return 0;
    OnCancel();
    return 0;
}

void CDlgResetCounts::OnOK()
{
    CString portName;
    // Looks for the port again because the cable may have been pulled since the dialog opened.
    // FindLoggerPort has already told the user when it fails.
    if (!FindLoggerPort(portName)) {
        OnCancel();
        return;
    }
    if (m_interface.Get() == nullptr ||
        AfxMessageBox(IDS_ASK_CLEAR_COUNTS, MB_YESNO | MB_ICONQUESTION) == IDNO)
        return;
    // Asked again: the question's loop ran since.
    CLoggerInterface* iface = m_interface.Get();
    if (iface == nullptr || !iface->GetDevicePort()->WakeUp(1))
        return;
    if (!iface->StartResetCounts())
        AfxMessageBox(IDS_RESET_FAILED, MB_OK);
}

void CDlgResetCounts::OnCancel()
{
    if (CLoggerInterface* iface = m_interface.Get())
        iface->CancelCommand();
    CDialog::OnCancel();
}
