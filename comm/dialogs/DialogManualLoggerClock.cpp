/*
 * Sets a logger's clock by hand in a chain of steps driven by the worker's messages. Opening
 * starts a status read; its end brings up the entry dialog with the logger's clock, and the
 * accepted time starts the set command, whose end closes the dialog with OK. Failures and refusals
 * close it with Cancel. The handlers post these closings instead of calling them, because OnOK and
 * OnCancel delete the interface the handlers are working with.
 */
#include "comm/dialogs/DialogManualLoggerClock.h"

#include "services/UserMessages.h"
#include "services/ValuesPCSetup.h"
#include "comm/LoggerInterface.h"
#include "comm/dialogs/LoggerDialogSupport.h"
#include "comm/dialogs/SetTimeDlg.h"
#include "platform/core/Time.h"
#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CDialogManualLoggerClock, CDialog)
    ON_MESSAGE(UM_SHOW_MESSAGE, OnShowMessage)
    ON_MESSAGE(UM_CMD_END, OnCmdEnd)
    ON_MESSAGE(UM_CMD_ERR, OnCmdErr)
END_MESSAGE_MAP()

CDialogManualLoggerClock::CDialogManualLoggerClock(CWnd* pParent)
    : CDialog(IDD_MANUAL_LOGGER_CLOCK, pParent)
{
}

CDialogManualLoggerClock::~CDialogManualLoggerClock()
{
    // Before m_status goes: a worker still running writes into it until it is joined.
    m_interface.Delete();
}

void CDialogManualLoggerClock::SetProgress(UINT nID)
{
    CString text;
    VERIFY(text.LoadString(nID));
    SetDlgItemText(IDC_LOGGER_PROGRESS, text);
    // Paints the text now, as the calls that follow may keep this thread from painting.
    UpdateWindow();
}

BOOL CDialogManualLoggerClock::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetProgress(IDS_READING_LOGGER_CLOCK);
    CLoggerInterface* iface = m_interface.Create(m_portName, m_hWnd);
    if (GetPortTypeOf(iface) == 0) {
        // EndDialog does not pass through OnCancel, so the interface is deleted here.
        m_interface.Delete();
        EndDialog(IDCANCEL);
        return TRUE;
    }
    iface->SetCheckMaxRecordCount(1);
    if (!iface->StartReadStatus(&m_status)) {
        m_interface.Delete();
        EndDialog(IDCANCEL);
    }
    return TRUE;
}

LRESULT CDialogManualLoggerClock::OnShowMessage(WPARAM wParam, LPARAM)
{
    AfxMessageBox(static_cast<UINT>(wParam), MB_OK);
    return 0;
}

LRESULT CDialogManualLoggerClock::OnCmdEnd(WPARAM wParam, LPARAM lParam)
{
    if (!m_interface.IsOwn(lParam))
        return 0;
    // wParam names the command that ended and so selects the next step: a status read leads to the
    // entry dialog, a set clock to OnOK.
    if (wParam == CMD_READ_STATUS)
        EditAndSetClock();
    else if (wParam == CMD_SET_CLOCK)
        PostMessage(WM_COMMAND, IDOK);
    return 0;
}

void CDialogManualLoggerClock::EditAndSetClock()
{
    // Works on its own copy, fetched from the interface, rather than on the member the worker
    // writes into.
    CLoggerStatus status;
    m_interface.Get()->GetStatus(&status);
    if (!status.m_bValid) {
        // Ends the dialog quietly: there is no clock to show.
        PostMessage(WM_COMMAND, IDCANCEL);
        return;
    }
    const COleDateTime& clock = status.m_clock;
    // The entry dialog takes a two-digit year: 2024 goes in as 24.
    CSetTimeDlg dlg(clock.GetYear() % 100, clock.GetMonth(), clock.GetDay(), clock.GetHour(),
                    clock.GetMinute(), clock.GetSecond(), status.m_serialNumber,
                    status.m_description, this);
    if (dlg.DoModal() != IDOK) {
        PostMessage(WM_COMMAND, IDCANCEL);
        return;
    }
    // Puts the century back: 91 to 99 become 1991 to 1999, while 24 becomes 2024 and 90 becomes
    // 2090.
    const int year = dlg.m_nYear > 90 ? dlg.m_nYear + 1900 : dlg.m_nYear + 2000;
    // Checked before the CTime is built from these fields.
    if (dlg.m_nDay < 1 || dlg.m_nDay > 31 || dlg.m_nMonth < 1 || dlg.m_nMonth > 12) {
        AfxMessageBox(IDS_INVALID_CLOCK_TIME, MB_OK);
        PostMessage(WM_COMMAND, IDCANCEL);
        return;
    }
    // Built and taken apart in the same fixed zone, so the logger gets the fields typed.
    const CTime time(year, dlg.m_nMonth, dlg.m_nDay, dlg.m_nHour, dlg.m_nMinute, dlg.m_nSecond,
                     -1, TimeZone::Fixed);
    SetProgress(IDS_SETTING_LOGGER_CLOCK);
    // Asked again: the entry dialog's loop ran since the status read.
    CLoggerInterface* iface = m_interface.Get();
    // On success the dialog just waits: OnCmdEnd closes it when the set command ends.
    if (iface == nullptr || !iface->StartSetClock(time)) {
        AfxMessageBox(IDS_CLOCK_SET_FAILED, MB_OK);
        PostMessage(WM_COMMAND, IDCANCEL);
    }
}

LRESULT CDialogManualLoggerClock::OnCmdErr(WPARAM, LPARAM lParam)
{
    if (!m_interface.IsOwn(lParam))
        return 0;
    // A detail of zero closes the dialog without a message.
    if (CommandDetailOf(lParam) != 0) {
        CValuesPCSetup values;
        CString portName;
        int loggerState = 0;
        // The port is resolved afresh only to choose the wording: a name starting with "VTOU" gets
        // the USB text. If it cannot be resolved, neither box appears.
        if (values.ResolvePortName(portName, &loggerState, 1)) {
            AfxMessageBox(portName.Left(4) == "VTOU" ? IDS_USB_LOGGER_COMM_ERROR
                                                     : IDS_LOGGER_COMM_ERROR,
                          MB_OK);
            AfxMessageBox(IDS_CLOCK_SET_FAILED, MB_OK);
        }
    }
    PostMessage(WM_COMMAND, IDCANCEL);
    return 0;
}

void CDialogManualLoggerClock::OnCancel()
{
    // Shown first, because deleting the interface waits for a worker that is still running.
    SetProgress(IDS_CANCELING_LOGGER_OPERATION);
    if (CLoggerInterface* iface = m_interface.Get())
        iface->CancelCommand();
    // Cancel comes before Delete, so the worker has been asked to stop by the time it is joined.
    m_interface.Delete();
    EndDialog(IDCANCEL);
}

// Reached through the IDOK that OnCmdEnd posts after the clock is set; it tidies up as OnCancel
// does, but without a progress text.
void CDialogManualLoggerClock::OnOK()
{
    if (CLoggerInterface* iface = m_interface.Get())
        iface->CancelCommand();
    m_interface.Delete();
    EndDialog(IDOK);
}
