/*
 * Finds the connected cable and keeps the table of cable objects that other code borrows by
 * pointer. A search tries the HID cable first, which takes slot 0, and otherwise opens numbered
 * driver names until one succeeds, so it reports at most one cable. m_searchLock is held for a
 * whole search, while m_lock is taken only for short accesses to the table and never across a
 * device call or a box. Replaced objects move to m_retired instead of being destroyed, which keeps
 * borrowed pointers valid.
 */
#include "comm/USBComm.h"

#include "comm/USBDevice.h"
#include "comm/USBHid.h"
#include "comm/UsbCableHost.h"
#include "platform/core/Clock.h"
#include "platform/ui/window/UiServices.h"
#include "platform/win32/SerialBackend.h"
#include "platform/win32/UsbDriverBackend.h"

namespace {

// This name also marks slot 0 as holding the HID object: AddHIDCable compares against it to decide
// whether the object can be kept.
const char kHidName[] = "VTOUHIDusb";

} // namespace

CUSBComm::CUSBComm(std::shared_ptr<IUsbDriverBackend> driver, std::shared_ptr<IHidBackend> hid,
                   const CUsbCableIds& ids, IUsbCableHost* host)
    : m_driver(std::move(driver)), m_ids(ids), m_host(host),
      m_hid(std::make_unique<CTOUHID>(std::move(hid), ids.vendorId, host))
{
}

// Defined here because the unique_ptr members need the complete CTOUHID and CUSBDevice types,
// which the header only declares.
CUSBComm::~CUSBComm() = default;

BOOL CUSBComm::IsUSBDetectionRunning()
{
    return m_host->IsUSBDetectionRunning() ? TRUE : FALSE;
}

BOOL CUSBComm::IsDriverCableFound()
{
    std::lock_guard guard(m_lock);
    return m_nCableKind == 2 ? TRUE : FALSE;
}

// The pointer outlives the lock because table objects are destroyed only together with the
// manager.
ILoggerCable* CUSBComm::FindDeviceByName(const CString& name)
{
    std::lock_guard guard(m_lock);
    for (const auto& device : m_devices) {
        if (device != nullptr && device->GetDeviceName() == name)
            return device.get();
    }
    return nullptr;
}

int CUSBComm::GetCurrentDeviceIndex()
{
    std::lock_guard guard(m_lock);
    return m_nCurrentDevice;
}

BOOL CUSBComm::IsDevicePresent(int index)
{
    std::lock_guard guard(m_lock);
    return index >= 0 && index < kSlots && m_present[index] ? TRUE : FALSE;
}

int CUSBComm::GetCableKind()
{
    std::lock_guard guard(m_lock);
    // A driver cable gives 0 here, the same as no cable; IsDriverCableFound tells the two apart.
    return m_nCableKind == 1 ? 1 : 0;
}

CUSBDevice* CUSBComm::GetDevice(int slot)
{
    std::lock_guard guard(m_lock);
    return slot >= 0 && slot < kSlots ? m_devices[slot].get() : nullptr;
}

void CUSBComm::ShowRightsNotice()
{
    {
        std::lock_guard guard(m_lock);
        if (m_rightsNoticeShown)
            return;
        // Set under the lock before the box opens, so a second thread cannot show the notice too,
        // and the lock is not held while the user reads.
        m_rightsNoticeShown = true;
    }
    AfxMessageBox(kUsbRightsNotice, MB_OK | MB_ICONWARNING);
}

int CUSBComm::FindMyUSBDevices(int productId, const CString& deviceName, CString& foundName,
                               int* loggerState, int checkLogger, int /*b*/, int /*c*/,
                               int /*d*/)
{
    std::lock_guard search(m_searchLock);
    *loggerState = 2;
    // A running transfer is not disturbed: the previous count is returned, foundName stays
    // untouched and the logger state reads 2.
    if (m_host->IsUSBIoBusy()) {
        std::lock_guard guard(m_lock);
        return m_nDeviceCount;
    }
    {
        std::lock_guard guard(m_lock);
        m_nDeviceCount = 0;
        m_nCableKind = 0;
        m_strFoundName.Empty();
    }
    foundName.Empty();

    HIDP_CAPS caps;
    const BOOL hidFound = m_hid->FindHIDDevice(static_cast<WORD>(productId), &caps, nullptr);
    {
        std::lock_guard guard(m_lock);
        m_hidCaps = caps;
    }
    if (hidFound) {
        AddHIDCable(foundName, loggerState, checkLogger);
        std::lock_guard guard(m_lock);
        return m_nDeviceCount;
    }

    {
        std::lock_guard guard(m_lock);
        m_nCurrentDevice = -1;
    }
    // While this flag is set, OpenDriverDevice does not ask the host for another detection from
    // inside this one.
    m_host->SetUSBDetectionRunning(1);
    bool opened = false;
    for (int slot = 0; slot < kSlots && !opened; ++slot) {
        CString name;
        // For a device name "X" the names tried are "X-0" to "X-31".
        name.Format("%s-%d", deviceName.GetString(), slot);
        HANDLE handle = nullptr;
        const DWORD error = CUSBDevice::OpenShared(m_driver.get(), name, &handle);
        if (error != 0) {
            // Called before m_lock is taken below, since ShowRightsNotice locks the same
            // non-recursive mutex.
            if (error == ERROR_ACCESS_DENIED)
                ShowRightsNotice();
            std::lock_guard guard(m_lock);
            m_present[slot] = 0;
            if (slot == m_nCurrentDevice)
                *loggerState = 2;
            if (name == m_strFoundName) {
                m_strFoundName.Empty();
                foundName.Empty();
            }
            continue;
        }
        opened = true;
        CUSBDevice* device = nullptr;
        bool known = false;
        {
            std::lock_guard guard(m_lock);
            m_strFoundName = name;
            m_nCableKind = 2;
            // An object is reused only if its slot was present and it is not the HID object, which
            // may occupy slot 0 from an earlier search.
            known = m_present[slot] && m_devices[slot] != nullptr &&
                    m_devices[slot]->GetCableKind() != 1;
            if (!known) {
                // A slot's earlier object stays alive: the facade may still hold it.
                if (m_devices[slot] != nullptr)
                    m_retired.push_back(std::move(m_devices[slot]));
                m_devices[slot] = std::make_unique<CUSBDevice>(m_driver, m_host);
                m_devices[slot]->SetDeviceIndex(slot);
            }
            device = m_devices[slot].get();
            device->SetName(name);
        }
        foundName = name;
        // Only a new object is set up; USBSetInterface is the fallback when InitInterface does not
        // get the answer it wants.
        if (!known && !device->InitInterface(handle) && !device->USBSetInterface(handle))
            AfxMessageBox("FindMyUSBDevices(): Call to USBSetInterface() failed", MB_OK);
        {
            std::lock_guard guard(m_lock);
            m_nCurrentDevice = slot;
            m_present[slot] = 1;
        }
        int attached = 0;
        if (device->IsLoggerConnected(&attached))
            *loggerState = attached ? 1 : 2;
        {
            std::lock_guard guard(m_lock);
            m_nDeviceCount = 1;
        }
        // Held until now so that the logger query above shares this open handle.
        CUSBDevice::CloseShared(m_driver.get(), handle);
    }
    int count = 0;
    {
        std::lock_guard guard(m_lock);
        if (!opened)
            m_nCurrentDevice = -1;
        count = m_nDeviceCount;
    }
    m_host->SetUSBDetectionRunning(0);
    return count;
}

// Called without m_lock held. The logger state keeps the caller's 2 unless the check is wanted and
// the cable answers it.
void CUSBComm::AddHIDCable(CString& foundName, int* loggerState, int checkLogger)
{
    CUSBDevice* device = nullptr;
    {
        std::lock_guard guard(m_lock);
        m_nDeviceCount = 1;
        m_strFoundName = kHidName;
        m_nCableKind = 1;
        // A driver cable's object is retired here, which leaves the slot null so that the next
        // test builds the HID object.
        if (m_devices[0] != nullptr && m_devices[0]->GetDeviceName() != kHidName)
            m_retired.push_back(std::move(m_devices[0]));
        if (m_devices[0] == nullptr) {
            m_devices[0] = std::make_unique<CUSBDevice>(m_driver, m_host);
            m_devices[0]->SetDeviceIndex(0);
            m_devices[0]->SetName(kHidName);
            m_devices[0]->SetCableKind(1);
            m_devices[0]->SetHidProtocol(m_hid.get());
        }
        device = m_devices[0].get();
        m_nCurrentDevice = 0;
        m_present[0] = 1;
    }
    foundName = kHidName;
    // The cable needs a moment after it was opened before it answers.
    Sleep(1000);
    int attached = 0;
    if (checkLogger && device->IsLoggerConnected(&attached))
        *loggerState = attached ? 1 : 2;
}
