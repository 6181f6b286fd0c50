/*
 * Runs two commands in a row: OnInitDialog starts the status read, its end message starts the
 * record retrieval, and the end of that checks the records if asked and sends them to the main
 * window. The worker fills m_status while it runs, so the record array may be freed only once the
 * worker has finished or been joined. Progress messages change just the count text. m_bRetrieving
 * keeps a second retrieval from starting while one runs.
 */
#include "comm/dialogs/DlgRetrieveData.h"

#include "services/UserMessages.h"
#include "comm/LoggerInterface.h"
#include "comm/LoggerRecords.h"
#include "comm/dialogs/LoggerDialogSupport.h"
#include "data/LoggerData.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"

#include <memory>

namespace {

// The box that reports the first record a check refused.
CString RecordErrorText(int code, int index)
{
    CString format, text;
    VERIFY(format.LoadString(IDS_RECORD_ERROR_AT));
    // The index counts from 0 and the user's record numbers from 1, so index 0 is reported as
    // record 1. A code without a case below gets this sentence alone.
    text.Format(format, index + 1);
    UINT detail = 0;
    switch (code) {
    case kRecordsBadState: detail = IDS_RECORD_ERROR_STATE; break;
    case kRecordsBadSequence: detail = IDS_RECORD_ERROR_SEQUENCE; break;
    case kRecordsBadTime: detail = IDS_RECORD_ERROR_TIME; break;
    case kRecordsBadTimeOrder: detail = IDS_RECORD_ERROR_TIME_ORDER; break;
    default: break;
    }
    if (detail != 0) {
        CString more;
        VERIFY(more.LoadString(detail));
        text += more;
    }
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgRetrieveData, CDialog)
    ON_MESSAGE(UM_SHOW_MESSAGE, OnShowMessage)
    ON_MESSAGE(UM_CMD_END, OnCmdEnd)
    ON_MESSAGE(UM_CMD_ERR, OnCmdErr)
    ON_MESSAGE(UM_CMD_PROGRESS, OnCmdProgress)
END_MESSAGE_MAP()

CDlgRetrieveData::CDlgRetrieveData(int checkRecords, int retrieveAll, CWnd* pParent)
    : CDialog(IDD_RETRIEVE_DATA, pParent), m_bRetrieveAll(retrieveAll),
      m_bCheckRecords(checkRecords)
{
}

CDlgRetrieveData::~CDlgRetrieveData()
{
    // Before the records go: a worker still running writes into m_status until it is joined.
    m_interface.Delete();
    // The dialog owns the record array. After a failed retrieval OnCmdErr has already freed it and
    // set the pointer to null, and delete[] on null does nothing.
    delete[] m_status.m_pRecords;
    m_status.m_pRecords = nullptr;
}

BOOL CDlgRetrieveData::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendDlgItemMessage(IDC_LOGGER_STATUS_TEXT, EM_LIMITTEXT, 40);
    SetStatusText(IDS_READING_STATUS);

    CString portName;
    if (!FindLoggerPort(portName)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    CLoggerInterface* iface = m_interface.Create(portName, m_hWnd);
    // The port type is tested first: for a missing interface it comes back as none, and the short
    // circuit then keeps StartReadStatus from being called through a null pointer.
    if (GetPortTypeOf(iface) == 0 || !iface->StartReadStatus(&m_status))
        EndDialog(IDCANCEL);
    return TRUE;
}

void CDlgRetrieveData::ShowTexts()
{
    // Writes all four texts, so a caller only has to change its own string before calling this.
    SetDlgItemText(IDC_LOGGER_DESCRIPTION, m_description);
    SetDlgItemText(IDC_LOGGER_SERIAL_NUMBER, m_serialNumber);
    SetDlgItemText(IDC_LOGGER_RECORDS, m_recordsRetrieved);
    SetDlgItemText(IDC_LOGGER_STATUS_TEXT, m_statusText);
    UpdateWindow();
}

void CDlgRetrieveData::SetStatusText(UINT nID)
{
    VERIFY(m_statusText.LoadString(nID));
    ShowTexts();
}

void CDlgRetrieveData::StartRetrieval()
{
    if (m_bRetrieving)
        return;
    SetStatusText(IDS_READING_DATA);
    m_status.m_bRetrieveAll = m_bRetrieveAll;
    CLoggerInterface* iface = m_interface.Get();
    // A missing interface or a refused start leaves the flag at 0, so the guard above does not
    // block a later call.
    m_bRetrieving = iface != nullptr ? iface->StartRetrieveData(&m_status) : 0;
}

LRESULT CDlgRetrieveData::OnShowMessage(WPARAM wParam, LPARAM)
{
    AfxMessageBox(static_cast<UINT>(wParam), MB_OK);
    return 0;
}

LRESULT CDlgRetrieveData::OnCmdProgress(WPARAM wParam, LPARAM lParam)
{
    // The worker delivers into m_status while progress messages are still on their way;
    // until its end message the status is the interface's to read, under its lock.
    CLoggerInterface* iface = m_interface.Get();
    if (iface == nullptr || !iface->IsDestinationValid())
        return 0;
    // lParam is the total, or 0 when there is none to show: 120 and 500 read "120 (of 500)", while
    // 120 and 0 read "120".
    if (lParam != 0)
        m_recordsRetrieved.Format("%d (of %d)", static_cast<int>(wParam),
                                  static_cast<int>(lParam));
    else
        m_recordsRetrieved.Format("%d", static_cast<int>(wParam));
    ShowTexts();
    return 0;
}

LRESULT CDlgRetrieveData::OnCmdEnd(WPARAM wParam, LPARAM lParam)
{
    if (!m_interface.IsOwn(lParam))
        return 0;
    if (wParam == CMD_READ_STATUS) {
        CLoggerInterface* iface = m_interface.Get();
        iface->GetStatus(&m_status);
        if (m_status.m_bValid) {
            m_description = m_status.m_description;
            m_serialNumber = m_status.m_serialNumber;
            // An empty USB logger ends the dialog here, before any retrieval starts. With
            // m_bRetrieveAll the test is skipped, since that mode reads the whole memory and not
            // just the records stored since the last clear.
            if (IsUsbPort(iface) && iface->GetRecordsInMemory() < 1 &&
                !m_bRetrieveAll) {
                CString text, caption;
                VERIFY(text.LoadString(IDS_RETRIEVE_NO_DATA));
                VERIFY(caption.LoadString(IDS_RETRIEVE_NO_DATA_CAPTION));
                MessageBox(text, caption, MB_OK | MB_ICONEXCLAMATION);
                // Posted, so the dialog closes only after this handler has returned. A dialog
                // takes WM_CLOSE as a Cancel, so this leads to OnCancel.
                PostMessage(WM_CLOSE);
                return 0;
            }
        }
        SetStatusText(IDS_READY_TO_RETRIEVE);
        StartRetrieval();
        if (iface->IsNoCapacity())
            PostMessage(WM_CLOSE);
        return 0;
    }
    if (wParam != CMD_RETRIEVE_DATA)
        return 0;

    m_bDone = 1;
    m_bRetrieving = 0;
    SetStatusText(IDS_DONE_READING_DATA);
    // The check only informs the user: a refused record brings up a box, but whether the records
    // are handed on depends on m_bValid alone.
    if (m_bCheckRecords && m_status.m_bValid) {
        short index = 0;
        const int result = ValidateRecords(m_status.m_pRecords,
                                           static_cast<short>(m_status.m_recordCount), &index);
        m_recordsRetrieved.Format("%d", m_status.m_recordCount);
        ShowTexts();
        if (result != 0)
            AfxMessageBox(RecordErrorText(result, index), MB_OK);
    }
    if (m_status.m_bValid)
        HandOnRecords();
    return 0;
}

void CDlgRetrieveData::HandOnRecords()
{
    // Ownership stays here, and the main window gets a raw pointer that is good only while the
    // send lasts. A posted message would arrive after the object was gone.
    auto data = std::make_unique<CLoggerData>();
    data->SetRecords(m_status.m_pRecords, m_status.m_recordCount);
    data->SetDescription(m_status.m_description);
    data->SetSerialNumber(m_status.m_serialNumber);
    data->SetOnTimeSinceReset(m_status.m_onTimeTenths);
    const COleDateTime& reset = m_status.m_resetTime;
    // The -1 lets the runtime work out whether daylight saving time applies to this date.
    data->SetResetTime(CTime(reset.GetYear(), reset.GetMonth(), reset.GetDay(), reset.GetHour(),
                             reset.GetMinute(), reset.GetSecond(), -1));
    // The receiver copies what it keeps before the send returns.
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->SendMessage(UM_NEW_LOGGER_DATA, 0, reinterpret_cast<LPARAM>(data.get()));
    data.reset();
    PostMessage(WM_CLOSE);
}

LRESULT CDlgRetrieveData::OnCmdErr(WPARAM, LPARAM lParam)
{
    if (!m_interface.IsOwn(lParam))
        return 0;
    // m_bValid also tells which command failed: it is still false if the status was never read,
    // and true if the retrieval went wrong.
    if (!m_status.m_bValid) {
        // The status read failed: the worker did not reach the logger.
        AfxMessageBox(IsUsbPort(m_interface.Get()) ? IDS_USB_LOGGER_COMM_ERROR
                                                   : IDS_LOGGER_COMM_ERROR,
                      MB_OK);
        OnCancel();
        return 0;
    }
    // Drops whatever part of the records had arrived. Pointer and count are cleared together, so
    // the destructor does not free the array twice and no count is left without records.
    delete[] m_status.m_pRecords;
    m_status.m_pRecords = nullptr;
    m_status.m_recordCount = 0;
    m_bRetrieving = 0;
    // While a cancel is running the error is its expected result, so the status text stays as it
    // is.
    if (!m_bCancelled)
        SetStatusText(IDS_ERROR_READING_DATA);
    return 0;
}

void CDlgRetrieveData::OnCancel()
{
    if (CLoggerInterface* iface = m_interface.Get()) {
        // Set before CancelCommand, because an error message handled while the cancel runs reads
        // this flag in OnCmdErr.
        m_bCancelled = 1;
        iface->CancelCommand();
    }
    CDialog::OnCancel();
}
