#include "comm/dialogs/LoggerDialogSupport.h"

#include "services/ApplicationServices.h"
#include "services/ValuesPCSetup.h"
#include "comm/DevicePort.h"
#include "comm/LoggerInterface.h"
#include "platform/core/Clock.h"
#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"

BOOL FindLoggerPort(CString& portName)
{
    CValuesPCSetup values;
    int loggerState = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (values.ResolvePortName(portName, &loggerState, 1))
            return TRUE;
        // A cable that was just plugged in may need a moment before it answers.
        if (attempt < 2)
            Sleep(500);
    }
    AfxMessageBox(IDS_NO_LOGGERS_CONNECTED, MB_OK);
    return FALSE;
}

CLoggerInterface* CreateDialogLoggerInterface(const CString& portName, HWND hNotifyWnd)
{
    return GetApplicationServices()->CreateLoggerInterface(portName, hNotifyWnd);
}

void DeleteDialogLoggerInterface()
{
    GetApplicationServices()->DeleteLoggerInterface();
}

CLoggerInterface* CDialogLoggerInterface::Create(const CString& portName, HWND hNotifyWnd)
{
    CLoggerInterface* iface = CreateDialogLoggerInterface(portName, hNotifyWnd);
    m_serial = iface != nullptr ? iface->GetSerial() : 0;
    return iface;
}

CLoggerInterface* CDialogLoggerInterface::Get() const
{
    return m_serial != 0 ? CLoggerInterface::FromSerial(m_serial) : nullptr;
}

bool CDialogLoggerInterface::IsOwn(LPARAM lParam) const
{
    return m_serial != 0 && CommandSerialOf(lParam) == m_serial && Get() != nullptr;
}

void CDialogLoggerInterface::Delete()
{
    // A Cancel or an error run inside this interface's own cancel pump leaves it to that
    // cancel's caller, which goes on with it once the pump returns; a later Delete (the
    // dialog's end at the latest) deletes it.
    CLoggerInterface* iface = Get();
    if (iface != nullptr && iface->IsCancelInProgress())
        return;
    // One interface at a time: a live one of this serial is still the application's.
    if (iface != nullptr)
        DeleteDialogLoggerInterface();
    m_serial = 0;
}

int GetPortTypeOf(CLoggerInterface* pInterface)
{
    if (pInterface == nullptr || pInterface->GetDevicePort() == nullptr)
        return PORT_TYPE_NONE;
    return pInterface->GetDevicePort()->GetPortType();
}

int IsUsbPort(CLoggerInterface* pInterface)
{
    const int type = GetPortTypeOf(pInterface);
    return type == PORT_TYPE_USB || type == PORT_TYPE_HID;
}
