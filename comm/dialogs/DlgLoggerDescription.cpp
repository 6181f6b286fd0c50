/*
 * Reads the logger's status when the dialog opens, fills the controls when that read ends, and on
 * OK sends the edited texts back. m_status serves both as the read buffer and as the write
 * request, so in mode 0 the serial number goes back as m_status holds it. OnOK leaves the dialog
 * open; IDOK is returned only when the write's end message arrives. Wait cursors begun by OnOK are
 * counted in m_nWaitDepth and taken down by the end, error and cancel handlers.
 */
#include "comm/dialogs/DlgLoggerDescription.h"

#include "services/UserMessages.h"
#include "services/ValuesPCSetup.h"
#include "comm/LoggerInterface.h"
#include "comm/dialogs/LoggerDialogSupport.h"
#include "platform/core/Time.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CDlgLoggerDescription, CDialog)
    ON_MESSAGE(UM_SHOW_MESSAGE, OnShowMessage)
    ON_MESSAGE(UM_CMD_END, OnCmdEnd)
    ON_MESSAGE(UM_CMD_ERR, OnCmdErr)
END_MESSAGE_MAP()

CDlgLoggerDescription::CDlgLoggerDescription(int mode, CWnd* pParent)
    : CDialog(IDD_LOGGER_DESCRIPTION, pParent), m_nMode(mode)
{
}

CDlgLoggerDescription::~CDlgLoggerDescription()
{
    m_interface.Delete();
}

BOOL CDlgLoggerDescription::OnInitDialog()
{
    CDialog::OnInitDialog();
    // These limits apply to what the user types or pastes; text set by SetDlgItemText is not cut
    // to them.
    SendDlgItemMessage(IDC_LOGGER_DESCRIPTION, EM_LIMITTEXT, 40);
    SendDlgItemMessage(IDC_LOGGER_SERIAL_ENTRY, EM_LIMITTEXT, 10);
    CWnd* pDisplay = GetDlgItem(IDC_LOGGER_SERIAL_DISPLAY);
    CWnd* pEntry = GetDlgItem(IDC_LOGGER_SERIAL_ENTRY);
    BOOL focusSet = FALSE;
    if (m_nMode == 1) {
        CString title;
        VERIFY(title.LoadString(IDS_SET_SERIAL_NUMBER_TITLE));
        SetWindowText(title);
        pDisplay->ShowWindow(SW_HIDE);
        pEntry->ShowWindow(SW_SHOW);
        GotoDlgCtrl(pEntry);
        focusSet = TRUE;
    } else {
        pDisplay->ShowWindow(SW_SHOW);
        pEntry->ShowWindow(SW_HIDE);
    }

    CLoggerInterface* iface = m_interface.Create(m_portName, m_hWnd);
    if (GetPortTypeOf(iface) == 0) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    iface->SetCheckMaxRecordCount(1);
    if (iface->StartReadStatus(&m_status))
        m_bCancelled = 0;
    else
        EndDialog(IDCANCEL);
    // FALSE tells the framework that the focus was placed here; TRUE would let it move the focus
    // to the first control.
    return !focusSet;
}

void CDlgLoggerDescription::EndWait()
{
    // Ends as many waits as were begun, so a second call is harmless: after an error, OnCmdErr
    // calls this and OnCancel calls it again with the depth already at 0.
    while (m_nWaitDepth > 0) {
        EndWaitCursor();
        --m_nWaitDepth;
    }
}

LRESULT CDlgLoggerDescription::OnShowMessage(WPARAM wParam, LPARAM)
{
    AfxMessageBox(static_cast<UINT>(wParam), MB_OK);
    return 0;
}

LRESULT CDlgLoggerDescription::OnCmdEnd(WPARAM wParam, LPARAM lParam)
{
    EndWait();
    if (!m_interface.IsOwn(lParam))
        return 0;
    if (wParam == CMD_READ_STATUS) {
        m_interface.Get()->GetStatus(&m_status);
        if (!m_status.m_bValid)
            return 0;
        m_serialEntry = m_status.m_serialNumber;
        if (m_nMode == 1 && m_status.m_serialNumber.IsEmpty()) {
            // A logger without a serial number is offered today's date as its start.
            const CTime now = CTime::GetCurrentTime();
            // Year 2031, month 4, day 7 gives "310407-", seven characters, which leaves three of
            // the entry's ten for the user.
            m_serialEntry.Format("%02d%02d%02d-", now.GetYear() % 100, now.GetMonth(),
                                 now.GetDay());
        }
        m_description = m_status.m_description;
        m_serialDisplay = m_status.m_serialNumber;
        SetDlgItemText(IDC_LOGGER_DESCRIPTION, m_description);
        SetDlgItemText(IDC_LOGGER_SERIAL_DISPLAY, m_serialDisplay);
        SetDlgItemText(IDC_LOGGER_SERIAL_ENTRY, m_serialEntry);
        CWnd* pDescription = GetDlgItem(IDC_LOGGER_DESCRIPTION);
        GotoDlgCtrl(pDescription);
        // Selecting the whole text lets the first key typed replace the old description.
        if (m_bQuickSetup)
            pDescription->SendMessage(EM_SETSEL, 0, -1);
        UpdateWindow();
        return 0;
    }
    if (wParam == CMD_WRITE_DESCRIPTION) {
        if (!m_bQuickSetup) {
            if (CWnd* pMain = AfxGetMainWnd())
                pMain->PostMessage(WM_COMMAND, ID_DISPLAY_LOGGER_STATUS);
        }
        // Not through cancel: the write went through.
        EndDialog(IDOK);
    }
    return 0;
}

void CDlgLoggerDescription::OnOK()
{
    GetDlgItemText(IDC_LOGGER_DESCRIPTION, m_description);
    GetDlgItemText(IDC_LOGGER_SERIAL_ENTRY, m_serialEntry);
    if (m_interface.Get() == nullptr)
        return;
    // Only mode 0 asks about a blank description. Answering No returns to the open dialog with
    // nothing sent.
    if (m_nMode == 0 && m_description.IsEmpty() &&
        AfxMessageBox(IDS_ASK_BLANK_DESCRIPTION, MB_YESNO | MB_ICONEXCLAMATION) == IDNO)
        return;
    m_status.m_description = m_description;
    if (m_nMode == 1)
        m_status.m_serialNumber = m_serialEntry;
    // Asked again: the question's loop ran since.
    CLoggerInterface* iface = m_interface.Get();
    if (iface == nullptr)
        return;
    // Counted rather than flagged, so that pressing OK twice before an end message still leaves
    // each wait cursor paired with its end.
    BeginWaitCursor();
    ++m_nWaitDepth;
    iface->StartSetDescription(&m_status);
}

LRESULT CDlgLoggerDescription::OnCmdErr(WPARAM, LPARAM lParam)
{
    EndWait();
    if (!m_interface.IsOwn(lParam))
        return 0;
    // Detail 0: the worker has shown its box; the user may try again.
    if (CommandDetailOf(lParam) == 0)
        return 0;
    CValuesPCSetup values;
    CString portName;
    int loggerState = 0;
    // The port is looked up again only to choose the wording of the box. If no port is found there
    // is no box, but the dialog is cancelled either way.
    if (values.ResolvePortName(portName, &loggerState, 0)) {
        const bool usb = portName.Left(4) == "VTOU" || portName.Left(4) == "ezus";
        AfxMessageBox(usb ? IDS_USB_LOGGER_COMM_ERROR : IDS_LOGGER_COMM_ERROR, MB_OK);
    }
    OnCancel();
    return 0;
}

void CDlgLoggerDescription::OnCancel()
{
    EndWait();
    if (CLoggerInterface* iface = m_interface.Get())
        iface->CancelCommand();
    m_bCancelled = 1;
    CDialog::OnCancel();
}
