#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

// Win32 error numbers the USB layers report (the same values as the system's).
#ifndef ERROR_BUSY
#define ERROR_BUSY 170
#endif
#ifndef ERROR_IO_DEVICE
#define ERROR_IO_DEVICE 1117
#endif
#ifndef ERROR_DEVICE_NOT_CONNECTED
#define ERROR_DEVICE_NOT_CONNECTED 1167
#endif

// Control codes of the driver cable's kernel driver, as the cable code sends them.
constexpr DWORD IOCTL_EZUSB_GET_PIPE_INFO = 0x222000;
constexpr DWORD IOCTL_EZUSB_GET_DEVICE_DESCRIPTOR = 0x222004;
constexpr DWORD IOCTL_EZUSB_RESETPIPE = 0x222035;
constexpr DWORD IOCTL_EZUSB_SETINTERFACE = 0x222040;
constexpr DWORD IOCTL_EZUSB_BULK_READ = 0x22204E;
constexpr DWORD IOCTL_EZUSB_BULK_WRITE = 0x222051;
constexpr DWORD IOCTL_EZUSB_VENDOR_OR_CLASS_REQUEST = 0x222059;
constexpr DWORD IOCTL_EZUSB_DRIVER_QUERY = 0x222088;

// The driver cable as its kernel driver presents it: a device opened by name ("VTOUusb-N",
// "ezusb-N"), one device-control call at a time per call site, and close. The libusb backend
// stands in for the driver; tests put a simulated cable behind the same interface. Calls may
// come from several threads; a handle stays usable by calls already running when it is closed.
class IUsbDriverBackend
{
public:
    virtual ~IUsbDriverBackend() = default;

    // 0 and the handle, or a Win32 error (ERROR_FILE_NOT_FOUND: no such device, ERROR_BUSY:
    // opened elsewhere, ERROR_ACCESS_DENIED: no rights).
    virtual DWORD Open(const CString& deviceName, HANDLE* handle) = 0;
    // One control call: `input` as the driver reads it, `output` the buffer it reads into or,
    // for a bulk write, the data it sends. 0 and the returned count, or a Win32 error.
    virtual DWORD DeviceIoControl(HANDLE handle, DWORD code, const BYTE* input, DWORD inputSize,
                                  BYTE* output, DWORD outputSize, DWORD* returned) = 0;
    virtual void Close(HANDLE handle) = 0;
};
