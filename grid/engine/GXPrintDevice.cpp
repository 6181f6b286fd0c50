#include "grid/engine/GXPrintDevice.h"

IMPLEMENT_DYNCREATE(CGXPrintDevice, CObject)

CGXPrintDevice& CGXPrintDevice::operator=(const CGXPrintDevice& /*src*/)
{
    // No device data yet: the print-device feature brings it.
    return *this;
}
