#pragma once

#include "platform/core/Types.h"

// What the cable objects need of the application: the USB busy flag (tested and set in one
// step, so two transfers never both start), the detection flag and the search for cables.
// The application object provides them; tests give their own.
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
    // A logger firmware update runs quietly: the HID cable records failures as programming
    // errors instead of showing boxes.
    virtual BOOL IsFirmwareUpdateQuiet() = 0;
    // Sets the programming error to `code` only while it is `whileIs`, so the first failure of
    // an update stays recorded.
    virtual void SetProgrammingErrorWhile(int whileIs, int code) = 0;
};
