/*
 * Answers the cable code's calls from atomic flags that a test sets and reads. Setting the
 * detection or quiet flag to non-zero also latches a matching "seen" flag, which stays set once
 * the flag itself is cleared. One device search returns a preset result, while the other asks the
 * installed device manager.
 */
#include "tests/support/FakeCableHost.h"

#include "comm/UsbDeviceManager.h"

int CFakeCableHost::TestAndSetUsbIoBusy()
{
    // The swap is one atomic step, so of two racing callers only one gets 0 back.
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
    // Read after the callback, so onDetect can still change this search's result.
    return found;
}

int CFakeCableHost::DetectUSBDevice(int* loggerState, int checkLogger, int b, int c, int d,
                                    BOOL)
{
    ++detections;
    *loggerState = 2;
    int n = 0;
    for (const char* name : {"VTOUusb", "ezusb"}) {
        CString foundName;
        n = GetUsbDeviceManager()->FindMyUSBDevices(0x101, name, foundName, loggerState,
                                                    checkLogger, b, c, d);
        if (n > 0)
            break;
    }
    return n;
}

BOOL CFakeCableHost::IsFirmwareUpdateQuiet()
{
    return quiet;
}

void CFakeCableHost::SetFirmwareUpdateQuiet(int q)
{
    quiet = q;
    if (q)
        quietSeen = 1;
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
