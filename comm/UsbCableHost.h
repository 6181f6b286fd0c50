#pragma once

#include "platform/core/Types.h"

// What the cable objects need of the application: the USB busy flag (tested and set in one
// step, so two transfers never both start), the detection flag, the search for cables, and
// for a logger firmware run its quiet mode and programming error. The application object
// provides them; tests give their own.
class IUsbCableHost
{
public:
    virtual ~IUsbCableHost() = default;
    // Sets the busy flag and returns its previous value.
    virtual int TestAndSetUsbIoBusy() = 0;
    virtual void SetUsbIoBusy(int busy) = 0;
    virtual int IsUSBIoBusy() = 0;
    virtual int IsUSBDetectionRunning() = 0;
    // Set by the device manager while it scans for driver cables: transfers wait for it.
    virtual void SetUSBDetectionRunning(int running) = 0;
    // The search for cables with all options 0: the number found (0 or less: none).
    virtual int DetectUSBDevice() = 0;
    // The search with its options: `*loggerState` becomes 1 when a logger answers on the cable
    // found (asked only with checkLogger), else 2; -1 while a transfer or a search runs.
    virtual int DetectUSBDevice(int* loggerState, int checkLogger, int b, int c, int d,
                                BOOL showNotice) = 0;
    // A logger firmware update runs quietly: the HID cable records failures as programming
    // errors instead of showing boxes.
    virtual BOOL IsFirmwareUpdateQuiet() = 0;
    virtual void SetFirmwareUpdateQuiet(int quiet) = 0;
    // The first failure recorded during a logger firmware update, or its own result.
    virtual int GetProgrammingError() const = 0;
    virtual void SetProgrammingError(int code) = 0;
    // Sets the programming error to `code` only while it is `whileIs`, so the first failure of
    // an update stays recorded.
    virtual void SetProgrammingErrorWhile(int whileIs, int code) = 0;
};
