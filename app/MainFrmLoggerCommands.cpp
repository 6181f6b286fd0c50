// The Logger menu's commands that change the logger (clock, memory, description, serial
// number, initialisation, counts, Quick Setup) and the end messages of the commands the
// frame starts itself.

#include "app/MainFrm.h"

#include "app/TorvellanApp.h"
#include "services/DebugTrace.h"
#include "services/TimeZoneHelper.h"
#include "services/UserMessages.h"
#include "comm/DevicePort.h"
#include "comm/LoggerInterface.h"
#include "comm/dialogs/DialogManualLoggerClock.h"
#include "comm/dialogs/DlgInitLogger.h"
#include "comm/dialogs/DlgLoggerDescription.h"
#include "comm/dialogs/DlgResetCounts.h"
#include "platform/core/Exception.h"
#include "platform/core/Time.h"
#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"

#include <algorithm>
#include <iterator>

namespace {

const char* const kQuickSetupQuestion =
    "Click OK to set the logger to the time on this PC, clear the logged data, and set the "
    "description line.";
const char* const kLoggerStatusCaption = "Kestrion Status";

// The menu's logger, cable and firmware items: each makes the application's logger interface
// again, or uses the one it made.
constexpr UINT kLoggerCommandIds[] = {
    ID_RETRIEVE_DATA,           ID_RETRIEVE_ALL_DATA,        ID_DISPLAY_LOGGER_STATUS,
    ID_EDIT_LOGGER_DESCRIPTION, ID_CLEAR_LOGGER_MEMORY,      ID_MANUALLY_SET_LOGGER_TIME,
    ID_SYNCHRONIZE_TIME,        ID_INITIALIZE_LOGGER,        ID_SPECIAL_COUNTS,
    ID_SET_SERIAL_NUMBER,       ID_QUICK_SETUP,              ID_WRITE_USB_LOGGER_DISPLAY,
    ID_SET_CABLE_SERIAL_NUMBER, ID_SET_CABLE_VID_AND_PID,    ID_DISPLAY_CABLE_INFO,
    ID_USB_DEBUG_TESTS,         ID_UPDATE_CABLE_FIRMWARE,    ID_UPDATE_LOGGER_FIRMWARE,
    ID_ABOUT_CABLE,             ID_ABOUT_LOGGER,             ID_CHECK_LOGGER_FIRMWARE};

} // namespace

// A logger command or end message under way on the frame; the messages kept meanwhile are
// posted again once the outermost one has returned, however it returns.
class CMainFrame::CLoggerCommandRun
{
public:
    explicit CLoggerCommandRun(CMainFrame& frame) : m_frame(frame)
    {
        ++m_frame.m_nLoggerCommandDepth;
    }
    ~CLoggerCommandRun()
    {
        if (--m_frame.m_nLoggerCommandDepth > 0)
            return;
        std::vector<MSG> deferred;
        deferred.swap(m_frame.m_deferredLoggerMessages);
        for (const MSG& msg : deferred)
            m_frame.PostMessage(msg.message, msg.wParam, msg.lParam);
    }
    CLoggerCommandRun(const CLoggerCommandRun&) = delete;
    CLoggerCommandRun& operator=(const CLoggerCommandRun&) = delete;

private:
    CMainFrame& m_frame;
};

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    const bool logger = nCode == CN_COMMAND && pHandlerInfo == nullptr &&
                        std::find(std::begin(kLoggerCommandIds), std::end(kLoggerCommandIds),
                                  nID) != std::end(kLoggerCommandIds);
    if (!logger)
        return CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // The status display a finished clock or description write asks for, or Retrieve Data
    // from the firmware offer, reached the loop of a dialog that holds its own interface.
    if (DeferWhileLoggerCommandRuns(WM_COMMAND, nID, 0))
        return TRUE;
    CLoggerCommandRun run(*this);
    return CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

bool CMainFrame::DeferWhileLoggerCommandRuns(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_nLoggerCommandDepth == 0)
        return false;
    MSG msg{};
    msg.hwnd = GetSafeHwnd();
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    m_deferredLoggerMessages.push_back(msg);
    return true;
}

bool CMainFrame::IsCurrentCommandMessage(LPARAM lParam) const
{
    // One interface at a time: the application's, which the next command replaces.
    CTorvellanApp* app = TheApp();
    const CLoggerInterface* current = app != nullptr ? app->GetLoggerInterface() : nullptr;
    return current != nullptr && current->GetSerial() == CommandSerialOf(lParam);
}

void CMainFrame::OnEditLoggerDescription()
{
    DropQuickSetupChain();
    int portType = 0;
    CString portName;
    if (!ConnectToLogger(&portType, &portName))
        return;
    CDlgLoggerDescription dlg(0, this);
    dlg.SetQuickSetup(m_nQuickSetup);
    dlg.SetPortType(portType);
    dlg.SetPortName(portName);
    dlg.DoModal();
    // A description that was written leads to the status display instead.
    if (dlg.GetCancelled())
        RunLoggerFirmwareCheck();
}

void CMainFrame::OnSetSerialNumber()
{
    DropQuickSetupChain();
    int portType = 0;
    CString portName;
    if (!ConnectToLogger(&portType, &portName))
        return;
    CDlgLoggerDescription dlg(1, this);
    dlg.SetQuickSetup(0);
    dlg.SetPortType(portType);
    dlg.SetPortName(portName);
    dlg.DoModal();
    RunLoggerFirmwareCheck();
}

void CMainFrame::OnClearLoggerMemory()
{
    DropQuickSetupChain();
    StartClearLoggerMemory(m_nQuickSetup == 0);
}

BOOL CMainFrame::StartClearLoggerMemory(BOOL bAsk)
{
    int portType = 0;
    CString portName;
    if (!ConnectToLogger(&portType, &portName))
        return FALSE;
    if (bAsk && AfxMessageBox(IDS_ASK_CLEAR_LOGGER_DATA, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        RunLoggerFirmwareCheck();
        return FALSE;
    }
    CTorvellanApp* app = TheApp();
    if (app == nullptr)
        return FALSE;
    m_pLoggerInterface = app->CreateLoggerInterface(portName, GetSafeHwnd());
    if (m_pLoggerInterface == nullptr)
        return FALSE;
    CDevicePort* port = m_pLoggerInterface->GetDevicePort();
    switch (port->GetPortType()) {
    case PORT_TYPE_USB:
    case PORT_TYPE_HID: {
        // A cable that cannot answer the question lets the command try anyway.
        int attached = 0;
        if (port->IsLoggerConnected(&attached) && attached == 0) {
            CString text;
            VERIFY(text.LoadString(IDS_NO_LOGGER_ON_CABLE));
            MessageBox(text, kLoggerStatusCaption, MB_ICONEXCLAMATION);
            return FALSE;
        }
        break;
    }
    case PORT_TYPE_SERIAL:
        if (!port->WakeUp(1)) {
            AfxMessageBox(IDS_LOGGER_COMM_ERROR);
            return FALSE;
        }
        break;
    default:
        return FALSE;
    }
    if (!m_pLoggerInterface->StartClearMemory()) {
        AfxMessageBox(IDS_RESET_FAILED);
        return FALSE;
    }
    return TRUE;
}

void CMainFrame::OnManuallySetLoggerTime()
{
    DropQuickSetupChain();
    int portType = 0;
    CString portName;
    if (!ConnectToLogger(&portType, &portName))
        return;
    if (AfxMessageBox(IDS_ASK_CHANGE_LOGGER_TIME, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        RunLoggerFirmwareCheck();
        return;
    }
    CDialogManualLoggerClock dlg(this);
    dlg.SetPortName(portName);
    if (dlg.DoModal() == IDOK)
        PostMessage(WM_COMMAND, ID_DISPLAY_LOGGER_STATUS);
    else
        RunLoggerFirmwareCheck();
}

void CMainFrame::OnSynchronizeTime()
{
    DropQuickSetupChain();
    SynchronizeLoggerClock(m_nQuickSetup == 0);
}

void CMainFrame::SynchronizeLoggerClock(BOOL bAsk)
{
    int portType = 0;
    CString portName;
    if (!ConnectToLogger(&portType, &portName))
        return;
    if (bAsk && AfxMessageBox(IDS_ASK_CHANGE_LOGGER_TIME, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        RunLoggerFirmwareCheck();
        return;
    }
    CTorvellanApp* app = TheApp();
    if (app == nullptr)
        return;
    m_pLoggerInterface = app->CreateLoggerInterface(portName, GetSafeHwnd());
    if (m_pLoggerInterface == nullptr)
        return;
    if (!m_pLoggerInterface->GetDevicePort()->WakeUp(1)) {
        AfxMessageBox(IDS_LOGGER_COMM_ERROR);
        return;
    }
    // The logger gets the PC's wall-clock time. The worker keeps the zone of its start, so
    // the fixed one comes back at once: the command's end may never be handled (a later
    // command can replace the interface first, which makes its end stale).
    CTimeZoneHelper::RestoreTimeZone();
    const int started = m_pLoggerInterface->StartSetClock(CTime::GetCurrentTime());
    CTimeZoneHelper::SetFixedTimeZone();
    if (!started)
        AfxMessageBox(IDS_CLOCK_SET_FAILED);
}

void CMainFrame::OnInitializeLogger()
{
    DropQuickSetupChain();
    int portType = 0;
    CString portName;
    if (!ConnectToLogger(&portType, &portName))
        return;
    {
        CDlgInitLogger dlg(this);
        dlg.DoModal();
    }
    RunLoggerFirmwareCheck();
}

void CMainFrame::OnSpecialCounts()
{
    DropQuickSetupChain();
    int portType = 0;
    CString portName;
    if (!ConnectToLogger(&portType, &portName))
        return;
    try {
        CDlgResetCounts dlg(this);
        dlg.DoModal();
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
        return;
    }
    RunLoggerFirmwareCheck();
}

void CMainFrame::OnQuickSetup()
{
    DropQuickSetupChain();
    m_nQuickSetup = 1;
    if (AfxMessageBox(kQuickSetupQuestion, MB_OKCANCEL) != IDOK) {
        m_nQuickSetup = 0;
        return;
    }
    OnEditLoggerDescription();
    // The clock step needs an interface of its own, and taking one would delete the one whose
    // clear command still runs: it waits for the clear's end or error message instead.
    if (StartClearLoggerMemory(FALSE)) {
        m_bQuickSetupClockPending = true;
        return;
    }
    ContinueQuickSetup();
}

void CMainFrame::DropQuickSetupChain()
{
    // A command started while Quick Setup waits for its clear replaces the interface the
    // clear runs on: its end will never come. Left pending, the chain would skip this
    // command's question and set the clock at the end of some later clear.
    if (!m_bQuickSetupClockPending)
        return;
    m_bQuickSetupClockPending = false;
    m_nQuickSetup = 0;
}

void CMainFrame::ContinueQuickSetup()
{
    m_bQuickSetupClockPending = false;
    // The clear's worker posts its end before it puts the logger to sleep: that last byte
    // goes out before the clock step touches the port, and the port is free again for the
    // connection check's probe. The interface is the application's, asked again: the
    // frame's pointer may be stale after the box before this.
    CTorvellanApp* app = TheApp();
    if (CLoggerInterface* current = app != nullptr ? app->GetLoggerInterface() : nullptr) {
        current->CancelCommand();
        app->DeleteLoggerInterface();
    }
    m_pLoggerInterface = nullptr;
    m_nQuickSetup = 0;
    SynchronizeLoggerClock(FALSE);
}

LRESULT CMainFrame::OnCommandEnd(WPARAM wParam, LPARAM lParam)
{
    // The end of an interface a later command replaced: that command has the logger now.
    if (!IsCurrentCommandMessage(lParam) ||
        DeferWhileLoggerCommandRuns(UM_CMD_END, wParam, lParam))
        return 0;
    CLoggerCommandRun run(*this);
    switch (wParam) {
    case CMD_CLEAR_MEMORY:
        AfxMessageBox(IDS_LOGGER_MEMORY_CLEARED);
        // Within Quick Setup the firmware check would replace the interface under the chain.
        if (m_bQuickSetupClockPending)
            ContinueQuickSetup();
        else
            RunLoggerFirmwareCheck();
        break;
    case CMD_SET_CLOCK:
        if (m_nFirmwareUpdate == 0)
            PostMessage(WM_COMMAND, ID_DISPLAY_LOGGER_STATUS);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CMainFrame::OnCommandErr(WPARAM wParam, LPARAM lParam)
{
    ODSLog("CMainFrame:OnCommandErr\r\n");
    if (!IsCurrentCommandMessage(lParam) ||
        DeferWhileLoggerCommandRuns(UM_CMD_ERR, wParam, lParam))
        return 0;
    CLoggerCommandRun run(*this);
    switch (wParam) {
    case CMD_SET_CLOCK:
        AfxMessageBox(IDS_CLOCK_SET_FAILED);
        break;
    case CMD_CLEAR_MEMORY:
        // The worker has reported the failure; Quick Setup still sets the clock.
        if (m_bQuickSetupClockPending)
            ContinueQuickSetup();
        break;
    default:
        break;
    }
    return 0;
}
