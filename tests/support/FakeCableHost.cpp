#include "tests/support/FakeCableHost.h"

int CFakeCableHost::TestAndSetUsbIoBusy()
{
    return busy.exchange(1);
}

void CFakeCableHost::SetUsbIoBusy(int b)
{
    busy = b;
}

int CFakeCableHost::IsUSBIoBusy()
{
    return busy;
}

int CFakeCableHost::IsUSBDetectionRunning()
{
    return detecting;
}

void CFakeCableHost::SetUSBDetectionRunning(int running)
{
    detecting = running;
    if (running)
        detectingSeen = 1;
}

int CFakeCableHost::DetectUSBDevice()
{
    ++detections;
    if (onDetect)
        onDetect();
    return found;
}

BOOL CFakeCableHost::IsFirmwareUpdateQuiet()
{
    return quiet;
}

void CFakeCableHost::SetProgrammingErrorWhile(int whileIs, int code)
{
    // Only the first failure of an update is kept.
    programmingError.compare_exchange_strong(whileIs, code);
}

CUsbCableIds SimulatedCableIds()
{
    CUsbCableIds ids;
    ids.vendorId = 0x1234;
    ids.driverCables = {{0x1234, 0x0100}};
    return ids;
}
