/*
 * Runs a chain of logger commands driven by window messages: OnOK starts the clock command, and
 * OnCmdEnd uses the code of the finished command to pick the next one until it closes the dialog
 * with IDOK. OnOK does nothing until OnInitDialog has created the interface. m_status carries the
 * new texts to the description command, m_bCancelled stops the chain, and m_bPcZone remembers that
 * the time zone is switched.
 */
#include "comm/dialogs/DlgInitLogger.h"

#include "services/TimeZoneHelper.h"
#include "services/UserMessages.h"
#include "comm/DevicePort.h"
#include "comm/LoggerInterface.h"
#include "comm/dialogs/LoggerDialogSupport.h"
#include "platform/core/Clock.h"
#include "platform/core/Time.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"

namespace {

const char* const kInitialDescription = "VARN VIZ Logger";

} // namespace

BEGIN_MESSAGE_MAP(CDlgInitLogger, CDialog)
    ON_MESSAGE(UM_SHOW_MESSAGE, OnShowMessage)
    ON_MESSAGE(UM_CMD_END, OnCmdEnd)
    ON_MESSAGE(UM_CMD_ERR, OnCmdErr)
END_MESSAGE_MAP()

CDlgInitLogger::CDlgInitLogger(CWnd* pParent) : CDialog(IDD_INIT_LOGGER, pParent) {}

CDlgInitLogger::~CDlgInitLogger()
{
    // A dialog destroyed during the clock step would otherwise leave the program in the PC's zone.
    if (m_bPcZone)
        CTimeZoneHelper::SetFixedTimeZone();
    m_interface.Delete();
}

BOOL CDlgInitLogger::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString portName;
    if (!FindLoggerPort(portName)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    if (GetPortTypeOf(m_interface.Create(portName, m_hWnd)) == 0) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    SetStatusText(IDS_INIT_READY);
    return TRUE;
}

void CDlgInitLogger::SetStatusText(UINT nID)
{
    VERIFY(m_statusText.LoadString(nID));
    SetDlgItemText(IDC_LOGGER_STATUS_TEXT, m_statusText);
    // Paints at once, because several callers sleep next and a sleeping thread handles no paint
    // messages.
    UpdateWindow();
}

void CDlgInitLogger::PostStatusDisplay()
{
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->PostMessage(WM_COMMAND, ID_DISPLAY_LOGGER_STATUS);
}

// Leaves out the base class call, which would close the dialog; it has to stay open to receive the
// end messages that carry the chain on.
void CDlgInitLogger::OnOK()
{
    CLoggerInterface* iface = m_interface.Get();
    if (iface == nullptr)
        return;
    if (!iface->GetDevicePort()->WakeUp(1)) {
        AfxMessageBox(IDS_LOGGER_COMM_ERROR, MB_OK);
        OnCancel();
        return;
    }
    SetStatusText(IDS_INIT_SETTING_TIME);
    // The logger gets the PC's wall-clock time.
    CTimeZoneHelper::RestoreTimeZone();
    // Set before the command starts, so that every exit from here on knows the zone must go back.
    m_bPcZone = true;
    if (!iface->StartSetClock(CTime::GetCurrentTime())) {
        CTimeZoneHelper::SetFixedTimeZone();
        m_bPcZone = false;
        AfxMessageBox(IDS_CLOCK_SET_FAILED, MB_OK);
    }
    Sleep(500);
}

LRESULT CDlgInitLogger::OnShowMessage(WPARAM wParam, LPARAM)
{
    AfxMessageBox(static_cast<UINT>(wParam), MB_OK);
    return 0;
}

LRESULT CDlgInitLogger::OnCmdEnd(WPARAM wParam, LPARAM lParam)
{
    // An end message that arrives after a cancel must not start the next command. IsOwn also
    // ensures that Get returns a live interface below.
    if (m_bCancelled || !m_interface.IsOwn(lParam))
        return 0;
    CLoggerInterface* iface = m_interface.Get();
    // The logger needs a moment between commands.
    Sleep(2000);
    switch (wParam) {
    case CMD_SET_CLOCK: {
        // Restored before the time is read below, so the serial number takes its date from the
        // fixed zone.
        CTimeZoneHelper::SetFixedTimeZone();
        m_bPcZone = false;
        SetStatusText(IDS_INIT_SETTING_DESCRIPTION);
        m_status.m_description = kInitialDescription;
        const CTime now = CTime::GetCurrentTime();
        // Year 2031, month 4, day 7 gives "310407-".
        m_status.m_serialNumber.Format("%02d%02d%02d-", now.GetYear() % 100, now.GetMonth(),
                                       now.GetDay());
        iface->StartSetDescription(&m_status);
        break;
    }
    case CMD_WRITE_DESCRIPTION:
        if (IsUsbPort(iface)) {
            // A USB logger keeps no memory or counts to clear here.
            SetStatusText(IDS_INIT_DONE);
            PostStatusDisplay();
            Sleep(2000);
            EndDialog(IDOK);
        } else {
            SetStatusText(IDS_INIT_CLEARING_MEMORY);
            if (!iface->StartClearMemory())
                AfxMessageBox(IDS_RESET_FAILED, MB_OK);
        }
        break;
    case CMD_CLEAR_MEMORY:
        SetStatusText(IDS_INIT_RESETTING_COUNTS);
        if (!iface->StartResetCounts())
            AfxMessageBox(IDS_RESET_FAILED, MB_OK);
        break;
    case CMD_RESET_SPECIAL_COUNTS:
        SetStatusText(IDS_INIT_DONE);
        PostStatusDisplay();
        EndDialog(IDOK);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CDlgInitLogger::OnCmdErr(WPARAM, LPARAM lParam)
{
    if (!m_interface.IsOwn(lParam))
        return 0;
    OnCancel();
    return 0;
}

void CDlgInitLogger::OnCancel()
{
    // Set before CancelCommand, so that an end message handled while the cancel runs is dropped by
    // OnCmdEnd.
    m_bCancelled = 1;
    if (CLoggerInterface* iface = m_interface.Get())
        iface->CancelCommand();
    if (m_bPcZone) {
        CTimeZoneHelper::SetFixedTimeZone();
        m_bPcZone = false;
    }
    CDialog::OnCancel();
}
