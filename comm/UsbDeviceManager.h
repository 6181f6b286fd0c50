#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

class ILoggerCable;

// What the transport facade asks of the application's USB device manager: whether detection
// is running, whether a driver cable was found, the cables by name, and the present flag of
// the current device. The application installs the real manager with the cable issues; until
// then, and in tests without a fake, nothing is connected.
class IUsbDeviceManager
{
public:
    virtual ~IUsbDeviceManager() = default;

    virtual BOOL IsUSBDetectionRunning() = 0;
    // The manager's found flag: a driver cable was seen by the last detection.
    virtual BOOL IsDriverCableFound() = 0;
    // The cable of exactly that name among the manager's slots, or nullptr.
    virtual ILoggerCable* FindDeviceByName(const CString& name) = 0;
    // The current device's slot, or a negative number when there is none.
    virtual int GetCurrentDeviceIndex() = 0;
    virtual BOOL IsDevicePresent(int index) = 0;
};

// The manager in use: the installed one, or one that knows no device.
IUsbDeviceManager* GetUsbDeviceManager();
// Installs a manager (nullptr: none) and returns the previous one (nullptr when none was).
IUsbDeviceManager* SetUsbDeviceManager(IUsbDeviceManager* manager);
