#pragma once

#include "platform/win32/UsbCableIds.h"
#include "platform/win32/UsbDriverBackend.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

struct libusb_context;

// The driver cable over libusb-1.0, in place of its kernel driver. Device names address the
// present driver cables by slot; an open claims interface 0 (never detaching a kernel driver),
// so a device is open once at a time. Calls time out after 5 s. The context ends only after
// every open handle has been closed and its last call has returned.
class CLibusbDriverBackend : public IUsbDriverBackend
{
public:
    explicit CLibusbDriverBackend(const CUsbCableIds& ids);
    ~CLibusbDriverBackend() override;

    // The names of the present driver cables ("VTOUusb-0", ...), in slot order.
    std::vector<CString> ListDevices();

    DWORD Open(const CString& deviceName, HANDLE* handle) override;
    DWORD DeviceIoControl(HANDLE handle, DWORD code, const BYTE* input, DWORD inputSize,
                          BYTE* output, DWORD outputSize, DWORD* returned) override;
    void Close(HANDLE handle) override;

private:
    struct Context;
    struct Device;

    std::shared_ptr<Device> Find(HANDLE handle);

    CUsbCableIds m_ids;
    std::shared_ptr<Context> m_context;
    std::mutex m_lock;
    std::map<HANDLE, std::shared_ptr<Device>> m_open;
    // The alternate setting last set per device location; a release resets it, so each open
    // sets it again.
    std::map<std::vector<BYTE>, int> m_altSettings;
    uintptr_t m_nextHandle = 1;
};
