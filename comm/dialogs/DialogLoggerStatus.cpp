/*
 * Reads a logger's status through a worker and shows it as text. Opening the dialog creates the
 * interface and starts one read; each finished read comes back as UM_CMD_END, whose handler fills
 * the texts and either stops or starts the next read. The updating flag, the stop flag and the
 * repeat counter decide which. The worker writes into m_status, so a new read may start only after
 * the texts are filled, and the interface must be deleted before that member goes.
 */
#include "comm/dialogs/DialogLoggerStatus.h"

#include "services/UserMessages.h"
#include "comm/LoggerInterface.h"
#include "comm/dialogs/LoggerDialogSupport.h"
#include "platform/core/Clock.h"
#include "platform/core/OleDateTime.h"
#include "platform/ui/gdi/Rect.h"
#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CDialogLoggerStatus, CDialog)
    ON_MESSAGE(UM_SHOW_MESSAGE, OnShowMessage)
    ON_MESSAGE(UM_CMD_START, OnCmdStart)
    ON_MESSAGE(UM_CMD_END, OnCmdEnd)
    ON_MESSAGE(UM_CMD_ERR, OnCmdErr)
    ON_COMMAND(IDC_LOGGER_UPDATE, OnUpdate)
END_MESSAGE_MAP()

CDialogLoggerStatus::CDialogLoggerStatus(CWnd* pParent) : CDialog(IDD_LOGGER_STATUS, pParent) {}

CDialogLoggerStatus::~CDialogLoggerStatus()
{
    // Before m_status goes: a worker still running writes into it until it is joined.
    m_interface.Delete();
}

BOOL CDialogLoggerStatus::OnInitDialog()
{
    CDialog::OnInitDialog();
    CLoggerInterface* iface = m_interface.Create(m_portName, m_hWnd);
    // Without a usable port the dialog ends before it is shown; the destructor deletes the
    // interface.
    if (GetPortTypeOf(iface) == 0) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // Decides how the first read ends: on a serial port the updating flag stays 0, so one read is
    // made, while USB sets it and goes on reading.
    m_bSerial = !IsUsbPort(iface);
    if (m_bSerial) {
        m_readingPicture.LoadBitmap(IDB_STATUS_UPDATE_RUNNING);
        m_idlePicture.LoadBitmap(IDB_STATUS_UPDATE_IDLE);
        ShowUpdatePicture(false);
        GetDlgItem(IDC_LOGGER_UPDATE)->ShowWindow(SW_SHOW);
    } else {
        // A USB logger's status is cheap to read: it is refreshed until the dialog closes.
        m_bUpdating = 1;
        GetDlgItem(IDC_LOGGER_UPDATE)->ShowWindow(SW_HIDE);
        MoveCloseButtonUp();
    }
    m_nRepeatCount = 10;
    m_nRepeatsLeft = m_nRepeatCount;
    if (!iface->StartReadStatus(&m_status))
        EndDialog(IDCANCEL);
    return TRUE;
}

void CDialogLoggerStatus::MoveCloseButtonUp()
{
    // Centred, and up by its own height and 6 pixels: the Update row is given up.
    CWnd* pClose = GetDlgItem(IDCANCEL);
    CRect dialog;
    GetWindowRect(&dialog);
    CRect button;
    pClose->GetWindowRect(&button);
    const int width = button.Width();
    const int height = button.Height();
    // Worked out in screen coordinates. With a dialog at 100 that is 400 wide and a button of 80
    // by 23 at top 300, left is 100 + 320 / 2 = 260 and top is 300 - 23 - 6 = 271.
    CRect moved(dialog.left + (dialog.Width() - width) / 2, button.top - height - 6, 0, 0);
    moved.right = moved.left + width;
    moved.bottom = moved.top + height;
    // MoveWindow places a child in its parent's client coordinates, so the conversion comes last.
    ScreenToClient(&moved);
    pClose->MoveWindow(&moved);
}

LRESULT CDialogLoggerStatus::OnShowMessage(WPARAM wParam, LPARAM)
{
    // The message carries a string table id, not a text.
    AfxMessageBox(static_cast<UINT>(wParam), MB_OK);
    return 0;
}

LRESULT CDialogLoggerStatus::OnCmdStart(WPARAM, LPARAM)
{
    return 0;
}

void CDialogLoggerStatus::FillTexts()
{
    SetDlgItemText(IDC_LOGGER_DESCRIPTION, m_status.m_description);
    SetDlgItemText(IDC_LOGGER_SERIAL_NUMBER, m_status.m_serialNumber);

    const COleDateTime& clock = m_status.m_clock;
    // The clock is split into a date without time and a time without date, because they go into
    // separate fields.
    const COleDateTime date(clock.GetYear(), clock.GetMonth(), clock.GetDay(), 0, 0, 0);
    COleDateTime time;
    time.SetTime(clock.GetHour(), clock.GetMinute(), clock.GetSecond());
    SetDlgItemText(IDC_LOGGER_DATE, date.Format());
    SetDlgItemText(IDC_LOGGER_TIME, time.Format());

    CString state;
    VERIFY(state.LoadString(m_status.m_bOn ? IDS_LOGGER_ON : IDS_LOGGER_OFF));
    SetDlgItemText(IDC_LOGGER_STATUS_TEXT, state);

    const COleDateTime& reset = m_status.m_resetTime;
    const COleDateTime resetDate(reset.GetYear(), reset.GetMonth(), reset.GetDay(), 0, 0, 0);
    COleDateTime resetTime;
    resetTime.SetTime(reset.GetHour(), reset.GetMinute(), reset.GetSecond());
    CString text;
    text.Format("%s    %s", static_cast<LPCSTR>(resetDate.Format()),
                static_cast<LPCSTR>(resetTime.Format()));
    SetDlgItemText(IDC_LOGGER_LAST_RESET, text);

    CLoggerInterface* iface = m_interface.Get();
    // A negative count means there is none to show, whether the interface is gone or gave no
    // number; the maximum is asked for only beside a real count.
    m_nRecordsInMemory = iface != nullptr ? iface->GetRecordsInMemory() : -1;
    if (m_nRecordsInMemory >= 0) {
        m_nMaxRecordCount = iface->GetMaxRecordCount();
        text.Format("%d (of %d maximum records)", m_nRecordsInMemory, m_nMaxRecordCount);
    } else {
        VERIFY(text.LoadString(IDS_NO_SERIAL_RECORD_COUNT));
    }
    SetDlgItemText(IDC_LOGGER_RECORD_COUNT, text);

    // The on-time is held in tenths of an hour: 1234 shows as 123.4 hours.
    text.Format("%.1f hours", m_status.m_onTimeTenths / 10.0);
    SetDlgItemText(IDC_LOGGER_ON_TIME, text);
    // Paints at once, since the caller may go straight into its half-second sleep.
    UpdateWindow();
}

LRESULT CDialogLoggerStatus::OnCmdEnd(WPARAM, LPARAM lParam)
{
    // Tested first, so that a message that is not from this dialog's interface neither changes the
    // texts nor starts a read.
    if (!m_interface.IsOwn(lParam))
        return 0;
    CLoggerInterface* iface = m_interface.Get();
    iface->GetStatus(&m_status);
    // An invalid status ends the repetition, on USB too, and leaves the earlier texts standing.
    if (!m_status.m_bValid) {
        ShowUpdatePicture(false);
        m_bUpdating = 0;
        return 0;
    }
    FillTexts();
    m_bReReadPending = 0;

    // The old value is tested. After Update sets 10, the reads end with 10, 9 and so on to 0, so
    // the eleventh is the last. USB ignores the counter and stops only through the flags.
    const int left = m_nRepeatsLeft--;
    if ((left == 0 && m_bSerial) || m_bStopRequested || !m_bUpdating) {
        ShowUpdatePicture(false);
        m_bUpdating = 0;
        return 0;
    }
    // Spaces the reads. This is the window's own thread, so a click on Update or Cancel is handled
    // only after the handler returns.
    Sleep(500);
    if (!iface->StartReadStatus(&m_status)) {
        m_bUpdating = 0;
        EndDialog(IDCANCEL);
        return 0;
    }
    m_bReReadPending = 1;
    return 0;
}

// Works as a switch: the first press starts a series of reads, a press during the series ends it.
// Stopping only sets flags, which OnCmdEnd looks at when the current read finishes.
void CDialogLoggerStatus::OnUpdate()
{
    CLoggerInterface* iface = m_interface.Get();
    if (iface == nullptr)
        return;
    if (!m_bUpdating) {
        ShowUpdatePicture(true);
        m_bUpdating = 1;
        m_bStopRequested = 0;
        iface->StartReadStatus(&m_status);
        m_nRepeatsLeft = m_nRepeatCount;
    } else {
        // The read under way still completes and fills the texts.
        ShowUpdatePicture(false);
        m_bUpdating = 0;
        m_bStopRequested = 1;
    }
}

void CDialogLoggerStatus::ShowUpdatePicture(bool reading)
{
    // USB has no visible Update button and its pictures are never loaded.
    if (!m_bSerial)
        return;
    const HBITMAP picture = reading ? m_readingPicture : m_idlePicture;
    SendDlgItemMessage(IDC_LOGGER_UPDATE, BM_SETIMAGE, IMAGE_BITMAP,
                       reinterpret_cast<LPARAM>(picture));
}

LRESULT CDialogLoggerStatus::OnCmdErr(WPARAM, LPARAM lParam)
{
    if (!m_interface.IsOwn(lParam))
        return 0;
    // The box comes before OnCancel, so the user reads the reason while the dialog is still there.
    AfxMessageBox(m_bSerial ? IDS_LOGGER_COMM_ERROR : IDS_USB_LOGGER_COMM_ERROR, MB_OK);
    OnCancel();
    return 0;
}

void CDialogLoggerStatus::OnCancel()
{
    // Set before the cancel, so a read that still finishes does not start another. The interface
    // itself stays until the destructor joins the worker.
    m_bStopRequested = 1;
    if (CLoggerInterface* iface = m_interface.Get())
        iface->CancelCommand();
    CDialog::OnCancel();
}
