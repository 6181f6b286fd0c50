#pragma once

#include "platform/win32/HidBackend.h"

#include <map>
#include <memory>
#include <mutex>

// HID interfaces over hidapi's hidraw backend. The enumeration reads each interface's
// capabilities from its sysfs report descriptor, so it opens no device node and needs no rights
// on devices that are not the cable's.
class CHidapiBackend : public IHidBackend
{
public:
    CHidapiBackend();
    ~CHidapiBackend() override;

    std::vector<HidDeviceInfo> Enumerate() override;
    DWORD Open(const CString& path, BOOL forWrite, HANDLE* handle) override;
    DWORD Read(HANDLE handle, BYTE* report, DWORD size, DWORD timeoutMs,
               DWORD* received) override;
    DWORD Write(HANDLE handle, const BYTE* report, DWORD size) override;
    void Close(HANDLE handle) override;

private:
    struct Device;
    std::shared_ptr<Device> Find(HANDLE handle);

    bool m_initialised = false;
    std::mutex m_lock;
    std::map<HANDLE, std::shared_ptr<Device>> m_open;
    uintptr_t m_nextHandle = 1;
};
