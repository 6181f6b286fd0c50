// The frame's connection checks, run by every logger and cable command before it starts, and
// the logger firmware offer the logger commands end with.

#include "app/MainFrm.h"

#include "app/TorvellanApp.h"
#include "services/ValuesPCSetup.h"
#include "comm/CableFirmware.h"
#include "comm/DevicePort.h"
#include "comm/FirmwareFiles.h"
#include "comm/LoggerInterface.h"
#include "comm/UsbDeviceManager.h"
#include "comm/cabledialogs/TOUFirmwareUpdateAvailableDlg.h"
#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"

namespace {

// Finds the cable or serial port in use, decides whether a logger answers on it, and offers new
// logger firmware. A command enters through ConnectToLogger, which relies on
// CheckLoggerConnection; that picks one of two probes by connection type and turns the outcome
// into -1, 0 or 1. The probes fill in the caller's port type and name, and for a cable they may
// replace the shared m_pLoggerInterface. The firmware offer runs separately, through
// RunLoggerFirmwareCheck, and makes an interface of its own.
constexpr int kLoggerProductId = 0x101;

// A driver cable's device name: the manager appends "-" and a number to either base name.
bool IsDriverCableName(const CString& name)
{
    return name.Left(4) == CString(kUsbDriverDeviceName).Left(4)
        || name.Left(4) == CString(kUsbGenericDeviceName).Left(4);
}

} // namespace

// Returns -1 when the probe fails, 0 when it succeeds without finding a logger, and 1 when a
// logger is there. The present and updated flags are cleared first, so they are valid on every
// return, even without an application object.
int CMainFrame::CheckLoggerConnection(int* pPortType, CString* pPortName, int* pLoggerPresent,
                                      int* pCableUpdated, BOOL bWarn)
{
    int result = -1;
    *pLoggerPresent = 0;
    *pCableUpdated = 0;
    CTorvellanApp* app = TheApp();
    if (app == nullptr)
        return result;

    if (app->GetConnType() == 2) {
        result = ProbeUSBDevice(pPortType, pPortName, pLoggerPresent, pCableUpdated, bWarn);
        // A probe that failed because the cable offer has just updated the cable says nothing
        // more: the update's own box told the user what to do.
        if (result == -1 && *pCableUpdated == 0)
            AfxMessageBox(IDS_NO_COMM_CABLE);
        return result;
    }

    // Kind starts at 2 and only 1 counts as a logger present. As the logger check is requested
    // here, a cable port whose kind stays 2 makes the probe return FALSE, so the result remains
    // -1.
    int kind = 2;
    if (ProbeLoggerPort(pPortName, pPortType, &kind, pCableUpdated, TRUE, bWarn)) {
        if (kind == 1) {
            *pLoggerPresent = 1;
            result = 1;
        } else {
            result = 0;
        }
    }
    if (result == -1) {
        if (*pCableUpdated == 0)
            AfxMessageBox(IDS_NO_COMM_CABLE);
    } else if (*pLoggerPresent == 0 && bWarn) {
        result = 0;
        AfxMessageBox(IDS_NO_LOGGERS_CONNECTED);
    }
    return result;
}

// Passes only on a result of exactly 1 with no cable update during the check. A result of 0, a
// reachable port without a logger, therefore stops the command just as -1 does.
BOOL CMainFrame::ConnectToLogger(int* pPortType, CString* pPortName)
{
    int loggerPresent = 0;
    int cableUpdated = 0;
    return CheckLoggerConnection(pPortType, pPortName, &loggerPresent, &cableUpdated, TRUE) == 1
        && cableUpdated == 0;
}

BOOL CMainFrame::ProbeLoggerPort(CString* pPortName, int* pPortType, int* pKind,
                                 int* pCableUpdated, BOOL bCheckLogger, BOOL bOffer)
{
    *pPortType = PORT_TYPE_NONE;
    *pKind = 2;
    *pCableUpdated = 0;
    CTorvellanApp* app = TheApp();
    if (app == nullptr)
        return FALSE;

    CValuesPCSetup values;
    if (!values.ResolvePortName(*pPortName, pKind, bCheckLogger))
        return FALSE;
    if (*pPortName == kUsbHidPortName) {
        *pPortType = PORT_TYPE_HID;
    } else if (IsDriverCableName(*pPortName)) {
        *pPortType = PORT_TYPE_USB;
    } else {
        // The port resolution has already woken a logger on the serial port.
        *pPortType = PORT_TYPE_SERIAL;
        *pKind = 1;
        // A serial port returns before an interface is made, so m_pLoggerInterface keeps its
        // earlier value and no firmware version is checked. Callers must create their own
        // interface.
        return TRUE;
    }

    m_pLoggerInterface = app->CreateLoggerInterface(*pPortName, GetSafeHwnd());
    if (m_pLoggerInterface == nullptr)
        return FALSE;
    CDevicePort* port = m_pLoggerInterface->GetDevicePort();
    if (*pPortType == PORT_TYPE_HID) {
        CString version;
        if (!port->CheckCommCableFirmwareVersion(version, pCableUpdated, bOffer))
            return FALSE;
    } else {
        ShowUnsupportedCommCableNotice(FALSE);
    }

    // A negative device index or a kind of 2 ends the probe before the logger is asked for its
    // firmware version.
    if (bCheckLogger) {
        if (app->GetUSBComm()->GetCurrentDeviceIndex() < 0 || *pKind == 2)
            return FALSE;
        CString loggerVersion;
        if (!port->CheckLoggerFirmwareVersion(&loggerVersion, bOffer))
            return FALSE;
    }
    return TRUE;
}

// Returns -1 when no device is found or a check fails, 0 for a cable without a logger, and 1 for a
// cable with one.
int CMainFrame::ProbeUSBDevice(int* pPortType, CString* pPortName, int* pLoggerPresent,
                               int* pCableUpdated, BOOL bCheckLogger)
{
    *pPortType = PORT_TYPE_NONE;
    *pLoggerPresent = 0;
    *pCableUpdated = 0;
    CTorvellanApp* app = TheApp();
    if (app == nullptr)
        return -1;

    int kind = 2;
    int found = 0;
    // The generic name is tried only if the driver name finds nothing. With results of 0 and then
    // 1, the second lookup supplies the port name and kind used below.
    for (const char* name : {kUsbDriverDeviceName, kUsbGenericDeviceName}) {
        found = app->FindUSBDevices(kLoggerProductId, name, *pPortName, &kind, 1, 0, 0, 0);
        if (found > 0)
            break;
    }
    if (found <= 0)
        return -1;

    if (pPortName->Left(7) == kUsbDriverDeviceName
        || pPortName->Left(5) == kUsbGenericDeviceName) {
        *pPortType = PORT_TYPE_USB;
    } else if (*pPortName == kUsbHidPortName) {
        *pPortType = PORT_TYPE_HID;
    }

    if (*pPortType == PORT_TYPE_HID) {
        m_pLoggerInterface = app->CreateLoggerInterface(*pPortName, GetSafeHwnd());
        if (m_pLoggerInterface == nullptr)
            return -1;
        CDevicePort* port = m_pLoggerInterface->GetDevicePort();
        CString version;
        if (!port->CheckCommCableFirmwareVersion(version, pCableUpdated, 1))
            return -1;
        // Without a logger on the cable its status cannot be read: that is no missing cable,
        // and the caller learns it from the kind below.
        CString loggerVersion;
        if (bCheckLogger && kind == 1 && !port->CheckLoggerFirmwareVersion(&loggerVersion, 1))
            return -1;
    } else {
        ShowUnsupportedCommCableNotice(FALSE);
    }

    if (kind == 1) {
        *pLoggerPresent = 1;
        return 1;
    }
    return 0;
}

// Makes a new interface on the HID port, which replaces the application's current one, so it must
// not run while a command still needs that interface.
BOOL CMainFrame::CheckLoggerFirmwareUpdate()
{
    CTorvellanApp* app = TheApp();
    if (app == nullptr)
        return FALSE;
    m_pLoggerInterface = app->CreateLoggerInterface(kUsbHidPortName, GetSafeHwnd());
    if (m_pLoggerInterface == nullptr)
        return FALSE;
    return OfferLoggerFirmwareUpdate(m_pLoggerInterface) != FALSE;
}

void CMainFrame::RunLoggerFirmwareCheck()
{
    CTorvellanApp* app = TheApp();
    if (app != nullptr && app->IsLoggerFirmwareUpdateAvailable())
        CheckLoggerFirmwareUpdate();
}

// Returns FALSE only when the user chooses to retrieve the data first. Suppressed, postponed,
// completed and failed updates all return TRUE, so TRUE does not mean that firmware was written.
BOOL CMainFrame::OfferLoggerFirmwareUpdate(CLoggerInterface* pInterface)
{
    CTorvellanApp* app = TheApp();
    if (app == nullptr || pInterface == nullptr)
        return TRUE;
    if (app->GetLoggerUpdateSuppressed())
        return TRUE;

    const CString path = app->GetLoggerFirmwarePath();
    MessageBeep(MB_ICONINFORMATION);
    CTOUFirmwareUpdateAvailableDlg dlg(this);
    // The data was just retrieved for this offer: the box starts clear.
    if (app->IsRetrieveFirstChosen()) {
        dlg.m_bRetrieveFirst = 0;
        app->SetRetrieveFirstChosen(0);
    }
    dlg.DoModal();

    if (dlg.m_bPutOff) {
        app->SetSkipFirmwareCheck(1);
        return TRUE;
    }
    if (dlg.m_bRetrieveFirst) {
        // The flag lasts until the next offer, which clears the dialog's box and resets it. The
        // retrieval is posted rather than called, so it starts after this call has returned; if a
        // logger command is still running by then, OnCmdMsg keeps the message and it is posted
        // again later.
        app->SetRetrieveFirstChosen(1);
        PostMessage(WM_COMMAND, ID_RETRIEVE_DATA, 0);
        return FALSE;
    }
    // A result of 1 reports success and a negative one shows the programming error; 0 ends without
    // a message.
    const int result = pInterface->GetDevicePort()->DownloadFirmwareToTOU(1, path, 0);
    if (result == 1)
        MessageBox("The Logger firmware was updated successfully.", "Logger Firmware Update",
                   MB_ICONINFORMATION);
    else if (result < 0)
        ShowFirmwareUpdateError(kFirmwareKindLogger, app->GetProgrammingError(), path);
    return TRUE;
}
