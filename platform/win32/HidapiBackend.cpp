#include "platform/win32/HidapiBackend.h"

#include "platform/core/FileSystemCalls.h"
#include "platform/win32/HidReportDescriptor.h"
#include "platform/win32/SerialBackend.h"
#include "platform/win32/UsbDriverBackend.h"

#include <hidapi.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <unistd.h>

namespace {

// The sysfs report descriptor of a hidraw node ("/dev/hidraw3").
bool ReadReportDescriptor(const std::string& path, std::vector<BYTE>* bytes)
{
    const size_t slash = path.rfind('/');
    const std::string node = slash == std::string::npos ? path : path.substr(slash + 1);
    if (node.rfind("hidraw", 0) != 0)
        return false;
    // The kernel keeps at most 4096 bytes of a descriptor: a longer file is none.
    constexpr std::size_t kMaxDescriptorBytes = 4096;
    std::string read;
    if (!ReadFileContents("/sys/class/hidraw/" + node + "/device/report_descriptor", read,
                          nullptr, kMaxDescriptorBytes) ||
        read.size() > kMaxDescriptorBytes)
        return false;
    bytes->assign(read.begin(), read.end());
    return !bytes->empty();
}

} // namespace

struct CHidapiBackend::Device
{
    hid_device* device = nullptr;
    bool numbered = false;
    ~Device()
    {
        if (device)
            hid_close(device);
    }
};

CHidapiBackend::CHidapiBackend()
{
    m_initialised = hid_init() == 0;
}

CHidapiBackend::~CHidapiBackend()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_open.clear();
    }
    if (m_initialised)
        hid_exit();
}

std::vector<HidDeviceInfo> CHidapiBackend::Enumerate()
{
    std::vector<HidDeviceInfo> found;
    if (!m_initialised)
        return found;
    hid_device_info* list = hid_enumerate(0, 0);
    for (hid_device_info* d = list; d; d = d->next) {
        if (d->path == nullptr)
            continue;
        const CString path(d->path);
        // hidapi lists a node once per top-level collection; the node is one interface.
        if (std::any_of(found.begin(), found.end(),
                        [&](const HidDeviceInfo& i) { return i.path == path; }))
            continue;
        HidDeviceInfo info;
        info.path = path;
        info.vendorId = d->vendor_id;
        info.productId = d->product_id;
        std::vector<BYTE> descriptor;
        BOOL numbered = FALSE;
        if (!ReadReportDescriptor(d->path, &descriptor) ||
            !ParseHidReportDescriptor(descriptor.data(), descriptor.size(), &info.caps,
                                      &numbered))
            info.caps = UnreadableHidCaps();
        found.push_back(info);
    }
    hid_free_enumeration(list);
    std::sort(found.begin(), found.end(), [](const HidDeviceInfo& a, const HidDeviceInfo& b) {
        return std::string(static_cast<const char*>(a.path)) <
               std::string(static_cast<const char*>(b.path));
    });
    return found;
}

DWORD CHidapiBackend::Open(const CString& path, BOOL forWrite, HANDLE* handle)
{
    (void)forWrite;  // hidraw nodes open for both directions
    *handle = nullptr;
    if (!m_initialised)
        return ERROR_GEN_FAILURE;
    const char* p = path;
    auto device = std::make_shared<Device>();
    device->device = hid_open_path(p);
    if (device->device == nullptr) {
        // hidapi keeps no errno; the node itself says why.
        if (access(p, F_OK) != 0)
            return ERROR_DEVICE_NOT_CONNECTED;
        if (access(p, R_OK | W_OK) != 0)
            return ERROR_ACCESS_DENIED;
        return ERROR_GEN_FAILURE;
    }
    std::vector<BYTE> descriptor;
    HIDP_CAPS caps;
    BOOL numbered = FALSE;
    if (ReadReportDescriptor(p, &descriptor))
        ParseHidReportDescriptor(descriptor.data(), descriptor.size(), &caps, &numbered);
    device->numbered = numbered;
    std::lock_guard<std::mutex> guard(m_lock);
    HANDLE h = reinterpret_cast<HANDLE>(m_nextHandle++);
    m_open[h] = device;
    *handle = h;
    return 0;
}

std::shared_ptr<CHidapiBackend::Device> CHidapiBackend::Find(HANDLE handle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_open.find(handle);
    return it == m_open.end() ? nullptr : it->second;
}

DWORD CHidapiBackend::Read(HANDLE handle, BYTE* report, DWORD size, DWORD timeoutMs,
                           DWORD* received)
{
    *received = 0;
    const std::shared_ptr<Device> device = Find(handle);
    if (!device)
        return ERROR_INVALID_HANDLE;
    if (report == nullptr || size < 2)
        return ERROR_INVALID_PARAMETER;
    // hidraw gives the id only for numbered reports; byte 0 is always the id here.
    BYTE* target = device->numbered ? report : report + 1;
    const size_t room = device->numbered ? size : size - 1;
    const int n = hid_read_timeout(device->device, target, room,
                                   static_cast<int>(std::min<DWORD>(timeoutMs, 0x7FFFFFFF)));
    if (n < 0)
        return ERROR_DEVICE_NOT_CONNECTED;
    if (n == 0)
        return ERROR_TIMEOUT;
    if (!device->numbered)
        report[0] = 0;
    *received = static_cast<DWORD>(device->numbered ? n : n + 1);
    return 0;
}

DWORD CHidapiBackend::Write(HANDLE handle, const BYTE* report, DWORD size)
{
    const std::shared_ptr<Device> device = Find(handle);
    if (!device)
        return ERROR_INVALID_HANDLE;
    if (report == nullptr || size == 0)
        return ERROR_INVALID_PARAMETER;
    const int n = hid_write(device->device, report, size);
    if (n < 0)
        return ERROR_DEVICE_NOT_CONNECTED;
    return static_cast<DWORD>(n) == size ? 0 : ERROR_IO_DEVICE;
}

void CHidapiBackend::Close(HANDLE handle)
{
    // A read or write still running keeps the device until it returns.
    std::lock_guard<std::mutex> guard(m_lock);
    m_open.erase(handle);
}
