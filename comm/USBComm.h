#pragma once

#include "comm/UsbDeviceManager.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"
#include "platform/win32/HidBackend.h"
#include "platform/win32/UsbCableIds.h"

#include <array>
#include <memory>
#include <mutex>
#include <vector>

class CTOUHID;
class CUSBDevice;
class IUsbCableHost;
class IUsbDriverBackend;

// The application's USB device manager: looks for a Communication Cable (the HID cable first,
// then driver cables slot by slot), keeps up to 32 cable objects that live until it ends, and
// holds the HID protocol object that serves the HID cable. The application owns the one
// instance; the facade borrows cables by name. Its state is read and written under one lock;
// searches run one at a time.
class CUSBComm final : public IUsbDeviceManager
{
public:
    static constexpr int kSlots = 32;

    CUSBComm(std::shared_ptr<IUsbDriverBackend> driver, std::shared_ptr<IHidBackend> hid,
             const CUsbCableIds& ids, IUsbCableHost* host);
    ~CUSBComm() override;
    CUSBComm(const CUSBComm&) = delete;
    CUSBComm& operator=(const CUSBComm&) = delete;

    BOOL IsUSBDetectionRunning() override;
    BOOL IsDriverCableFound() override;
    ILoggerCable* FindDeviceByName(const CString& name) override;
    int GetCurrentDeviceIndex() override;
    BOOL IsDevicePresent(int index) override;
    int FindMyUSBDevices(int productId, const CString& deviceName, CString& foundName,
                         int* loggerState, int checkLogger, int b, int c, int d) override;
    int GetCableKind() override;

    // The cable object of a slot (nullptr when never used) and the HID protocol object.
    CUSBDevice* GetDevice(int slot);
    CTOUHID* GetHid() { return m_hid.get(); }

private:
    void AddHIDCable(CString& foundName, int* loggerState, int checkLogger);
    // Says once per run that a cable is there but this user may not open it.
    void ShowRightsNotice();

    std::shared_ptr<IUsbDriverBackend> m_driver;
    CUsbCableIds m_ids;
    IUsbCableHost* m_host;
    std::unique_ptr<CTOUHID> m_hid;
    std::mutex m_searchLock;              // one search at a time
    std::mutex m_lock;                    // everything below
    int m_nCurrentDevice = -1;
    int m_nDeviceCount = 0;
    int m_nCableKind = 0;                 // 0 none, 1 the HID cable, 2 a driver cable
    HIDP_CAPS m_hidCaps;
    CString m_strFoundName;
    std::array<int, kSlots> m_present{};
    std::array<std::unique_ptr<CUSBDevice>, kSlots> m_devices;
    // Objects a slot gave up: the facade may still hold them.
    std::vector<std::unique_ptr<CUSBDevice>> m_retired;
    bool m_rightsNoticeShown = false;
};
