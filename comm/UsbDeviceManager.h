#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

class ILoggerCable;

// What the transport facade and the application ask of the application's USB device manager:
// whether detection is running, whether a driver cable was found, the cables by name, the
// present flag of the current device, the search for cables and the kind found. The
// application installs its CUSBComm when first asked; tests install their own, and where none
// is installed nothing is connected.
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

    // Looks for cables of the product id whose device name begins with `deviceName`
    // ("VTOUusb", "ezusb"); returns how many it found and puts the current one's name into
    // `foundName`. `*loggerState` becomes 1 when a logger answers on it (checked only with
    // checkLogger), else 2. b, c and d are the search's further options.
    virtual int FindMyUSBDevices(int productId, const CString& deviceName, CString& foundName,
                                 int* loggerState, int checkLogger, int b, int c, int d) = 0;
    // The kind of the cable found last: 1 the HID cable, 0 the driver cable or none.
    virtual int GetCableKind() = 0;
};

// The manager in use: the installed one, or one that knows no device.
IUsbDeviceManager* GetUsbDeviceManager();
// The installed manager, or nullptr when none is.
IUsbDeviceManager* GetInstalledUsbDeviceManager();
// Installs a manager (nullptr: none) and returns the previous one (nullptr when none was).
IUsbDeviceManager* SetUsbDeviceManager(IUsbDeviceManager* manager);
