#pragma once

#include "comm/UsbCableHost.h"
#include "platform/win32/UsbCableIds.h"

#include <atomic>
#include <functional>

// The application's side of the cable objects for tests and benchmarks: plain flags the
// caller sets and reads. Flags are atomic because transfers and searches run on their own
// threads while the test thread watches them.
class CFakeCableHost final : public IUsbCableHost
{
public:
    std::atomic<int> busy{0};
    std::atomic<int> detecting{0};
    std::atomic<int> detectingSeen{0};    // the detection flag was set at some point
    std::atomic<int> detections{0};       // DetectUSBDevice calls
    std::atomic<int> found{0};            // what DetectUSBDevice returns
    std::atomic<BOOL> quiet{FALSE};       // a firmware update runs quietly
    std::atomic<int> quietSeen{0};        // quiet mode was switched on at some point
    std::atomic<int> programmingError{10};
    std::function<void()> onDetect;       // runs inside DetectUSBDevice, before it returns

    int TestAndSetUsbIoBusy() override;
    void SetUsbIoBusy(int b) override;
    int IsUSBIoBusy() override;
    int IsUSBDetectionRunning() override;
    void SetUSBDetectionRunning(int running) override;
    int DetectUSBDevice() override;
    // Searches with the installed device manager, as the application does ("VTOUusb", then
    // "ezusb"); counted in `detections` too.
    int DetectUSBDevice(int* loggerState, int checkLogger, int b, int c, int d,
                        BOOL showNotice) override;
    BOOL IsFirmwareUpdateQuiet() override;
    void SetFirmwareUpdateQuiet(int q) override;
    int GetProgrammingError() const override { return programmingError; }
    void SetProgrammingError(int code) override { programmingError = code; }
    void SetProgrammingErrorWhile(int whileIs, int code) override;
};

// Ids the simulated cables carry: vendor 0x1234 (HID product 0x0101), driver pair
// (0x1234, 0x0100).
CUsbCableIds SimulatedCableIds();
