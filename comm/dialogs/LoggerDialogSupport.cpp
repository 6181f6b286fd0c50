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
