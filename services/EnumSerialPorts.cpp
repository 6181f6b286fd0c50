/*
 * Joins the port paths the platform reports into one comma-separated text, counting them in the
 * same pass.
 */
#include "services/EnumSerialPorts.h"

#include "platform/win32/SerialPorts.h"

int EnumSerialPorts(CString& strPortList, int& nPortCount)
{
    strPortList.Empty();
    nPortCount = 0;
    for (const CString& path : AfxGetSerialPortPaths()) {
        if (nPortCount > 0)
            strPortList += ",";
        strPortList += path;
        ++nPortCount;
    }
    return 1;
}
