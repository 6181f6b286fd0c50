/*
 * Holds the process-wide pointer to the current device manager, swapped atomically, with a
 * fallback that reports no cable whenever the pointer is null. Replacing a manager deletes nothing
 * here, so whoever installs one must keep it alive while callers may still use it.
 */
#include "comm/UsbDeviceManager.h"

#include <atomic>

namespace {

// No cable, no detection: what a program without the USB layer sees.
class CNoUsbDeviceManager final : public IUsbDeviceManager
{
public:
    BOOL IsUSBDetectionRunning() override { return FALSE; }
    BOOL IsDriverCableFound() override { return FALSE; }
    ILoggerCable* FindDeviceByName(const CString&) override { return nullptr; }
    int GetCurrentDeviceIndex() override { return -1; }
    BOOL IsDevicePresent(int) override { return FALSE; }
    int FindMyUSBDevices(int, const CString&, CString&, int* loggerState, int, int, int,
                         int) override
    {
        if (loggerState != nullptr)
            *loggerState = 2;    // no logger
        return 0;
    }
    int GetCableKind() override { return 0; }
};

std::atomic<IUsbDeviceManager*> g_manager{nullptr};

}

IUsbDeviceManager* GetUsbDeviceManager()
{
    static CNoUsbDeviceManager none;
    IUsbDeviceManager* manager = g_manager.load(std::memory_order_acquire);
    return manager != nullptr ? manager : &none;
}

IUsbDeviceManager* GetInstalledUsbDeviceManager()
{
    return g_manager.load(std::memory_order_acquire);
}

IUsbDeviceManager* SetUsbDeviceManager(IUsbDeviceManager* manager)
{
    // One exchange both installs and fetches the old pointer, so an installation on another thread
    // can't slip in between and go unreported.
    return g_manager.exchange(manager, std::memory_order_acq_rel);
}
