#include "platform/win32/LibusbDriverBackend.h"

#include "platform/core/Endian.h"
#include "platform/win32/SerialBackend.h"
#include "platform/win32/UsbDriverControl.h"

#include <libusb.h>

#include <cstring>

namespace {

constexpr unsigned int kTimeoutMs = 5000;

// The bus and port path that key a device across opens.
std::vector<BYTE> Location(libusb_device* device)
{
    uint8_t ports[8];
    const int n = libusb_get_port_numbers(device, ports, sizeof ports);
    std::vector<BYTE> key{libusb_get_bus_number(device)};
    for (int i = 0; i < n; ++i)
        key.push_back(ports[i]);
    return key;
}

UsbDeviceSummary Summarize(libusb_device* device)
{
    UsbDeviceSummary s;
    const std::vector<BYTE> key = Location(device);
    s.bus = key[0];
    s.portPath.assign(key.begin() + 1, key.end());
    libusb_device_descriptor dd{};
    if (libusb_get_device_descriptor(device, &dd) == 0) {
        s.vendorId = dd.idVendor;
        s.productId = dd.idProduct;
    }
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) == 0) {
        if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0)
            s.interface0Class = config->interface[0].altsetting[0].bInterfaceClass;
        libusb_free_config_descriptor(config);
    }
    return s;
}

} // namespace

struct CLibusbDriverBackend::Context
{
    libusb_context* ctx = nullptr;
    ~Context()
    {
        if (ctx)
            libusb_exit(ctx);
    }
};

struct CLibusbDriverBackend::Device
{
    std::shared_ptr<Context> context;  // keeps libusb alive while a call runs
    libusb_device_handle* handle = nullptr;
    std::vector<BYTE> location;
    ~Device()
    {
        if (handle) {
            libusb_release_interface(handle, 0);
            libusb_close(handle);
        }
    }
};

CLibusbDriverBackend::CLibusbDriverBackend(const CUsbCableIds& ids)
    : m_ids(ids), m_context(std::make_shared<Context>())
{
    if (libusb_init(&m_context->ctx) != 0)
        m_context->ctx = nullptr;
}

CLibusbDriverBackend::~CLibusbDriverBackend() = default;

std::vector<CString> CLibusbDriverBackend::ListDevices()
{
    std::vector<CString> names;
    if (!m_context->ctx)
        return names;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(m_context->ctx, &list);
    if (count < 0)
        return names;
    std::vector<UsbDeviceSummary> summaries;
    for (ssize_t i = 0; i < count; ++i) {
        summaries.push_back(Summarize(list[i]));
    }
    libusb_free_device_list(list, 1);
    const std::vector<size_t> order = OrderDriverCables(summaries, m_ids);
    for (size_t slot = 0; slot < order.size(); ++slot) {
        CString name;
        name.Format("VTOUusb-%d", static_cast<int>(slot));
        names.push_back(name);
    }
    return names;
}

DWORD CLibusbDriverBackend::Open(const CString& deviceName, HANDLE* handle)
{
    *handle = nullptr;
    const int slot = UsbDriverDeviceSlot(deviceName);
    if (slot < 0 || !m_context->ctx)
        return ERROR_FILE_NOT_FOUND;

    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(m_context->ctx, &list);
    if (count < 0)
        return Win32ErrorFromLibusb(static_cast<int>(count));
    std::vector<UsbDeviceSummary> summaries;
    for (ssize_t i = 0; i < count; ++i) {
        summaries.push_back(Summarize(list[i]));
    }
    const std::vector<size_t> order = OrderDriverCables(summaries, m_ids);
    if (static_cast<size_t>(slot) >= order.size()) {
        libusb_free_device_list(list, 1);
        return ERROR_FILE_NOT_FOUND;
    }
    libusb_device* device = list[order[slot]];
    auto opened = std::make_shared<Device>();
    opened->context = m_context;
    opened->location = Location(device);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const auto& [h, d] : m_open) {
            if (d->location == opened->location) {
                libusb_free_device_list(list, 1);
                return ERROR_BUSY;
            }
        }
    }
    const int r = libusb_open(device, &opened->handle);
    libusb_free_device_list(list, 1);
    if (r != 0) {
        opened->handle = nullptr;
        return Win32ErrorFromLibusb(r);
    }
    // Another driver holds the interface: leave it, as the kernel driver's exclusive open would.
    if (libusb_kernel_driver_active(opened->handle, 0) == 1) {
        libusb_close(opened->handle);
        opened->handle = nullptr;
        return ERROR_BUSY;
    }
    const int claim = libusb_claim_interface(opened->handle, 0);
    if (claim != 0) {
        libusb_close(opened->handle);
        opened->handle = nullptr;
        return Win32ErrorFromLibusb(claim);
    }
    std::lock_guard<std::mutex> guard(m_lock);
    const auto alt = m_altSettings.find(opened->location);
    if (alt != m_altSettings.end() && alt->second != 0)
        libusb_set_interface_alt_setting(opened->handle, 0, alt->second);
    HANDLE h = reinterpret_cast<HANDLE>(m_nextHandle++);
    m_open[h] = opened;
    *handle = h;
    return 0;
}

std::shared_ptr<CLibusbDriverBackend::Device> CLibusbDriverBackend::Find(HANDLE handle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_open.find(handle);
    return it == m_open.end() ? nullptr : it->second;
}

void CLibusbDriverBackend::Close(HANDLE handle)
{
    // The libusb handle closes when the last running call lets go of it.
    std::lock_guard<std::mutex> guard(m_lock);
    m_open.erase(handle);
}

DWORD CLibusbDriverBackend::DeviceIoControl(HANDLE handle, DWORD code, const BYTE* input,
                                            DWORD inputSize, BYTE* output, DWORD outputSize,
                                            DWORD* returned)
{
    if (returned)
        *returned = 0;
    const std::shared_ptr<Device> device = Find(handle);
    if (!device)
        return ERROR_INVALID_HANDLE;
    libusb_device_handle* h = device->handle;

    // The current setting of interface 0, for the pipe information and the pipe checks.
    auto withSetting = [&](auto&& use) -> DWORD {
        libusb_config_descriptor* config = nullptr;
        const int r = libusb_get_active_config_descriptor(libusb_get_device(h), &config);
        if (r != 0)
            return Win32ErrorFromLibusb(r);
        int alt = 0;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            const auto it = m_altSettings.find(device->location);
            if (it != m_altSettings.end())
                alt = it->second;
        }
        const libusb_interface_descriptor* setting = nullptr;
        if (config->bNumInterfaces > 0) {
            for (int i = 0; i < config->interface[0].num_altsetting; ++i) {
                if (config->interface[0].altsetting[i].bAlternateSetting == alt)
                    setting = &config->interface[0].altsetting[i];
            }
        }
        const DWORD result = setting ? use(*setting) : ERROR_GEN_FAILURE;
        libusb_free_config_descriptor(config);
        return result;
    };
    // The endpoint of the pipe in `input`, when it is a bulk endpoint of the current setting
    // in the direction asked (0x80 in, 0 out, -1 either).
    auto pipeEndpoint = [&](int direction, BYTE* endpoint) -> DWORD {
        if (input == nullptr || inputSize < 4)
            return ERROR_INVALID_PARAMETER;
        const DWORD pipe = ReadU32LE(input);
        const BYTE address = UsbPipeEndpoint(pipe);
        if (address == 0 || (direction >= 0 && (address & 0x80) != direction))
            return ERROR_INVALID_PARAMETER;
        return withSetting([&](const libusb_interface_descriptor& s) -> DWORD {
            for (int i = 0; i < s.bNumEndpoints; ++i) {
                if (s.endpoint[i].bEndpointAddress == address &&
                    (s.endpoint[i].bmAttributes & 0x03) == LIBUSB_TRANSFER_TYPE_BULK) {
                    *endpoint = address;
                    return 0;
                }
            }
            return ERROR_INVALID_PARAMETER;
        });
    };

    switch (code) {
    case IOCTL_EZUSB_GET_PIPE_INFO:
        return withSetting([&](const libusb_interface_descriptor& s) -> DWORD {
            const DWORD size = 9 + 7 * static_cast<DWORD>(s.bNumEndpoints);
            if (output == nullptr || outputSize < size)
                return ERROR_INVALID_PARAMETER;
            const BYTE head[9] = {s.bLength, s.bDescriptorType, s.bInterfaceNumber,
                                  s.bAlternateSetting, s.bNumEndpoints, s.bInterfaceClass,
                                  s.bInterfaceSubClass, s.bInterfaceProtocol, s.iInterface};
            std::memcpy(output, head, 9);
            for (int i = 0; i < s.bNumEndpoints; ++i) {
                const libusb_endpoint_descriptor& e = s.endpoint[i];
                BYTE* p = output + 9 + 7 * i;
                p[0] = e.bLength;
                p[1] = e.bDescriptorType;
                p[2] = e.bEndpointAddress;
                p[3] = e.bmAttributes;
                WriteU16LE(p + 4, e.wMaxPacketSize);
                p[6] = e.bInterval;
            }
            if (returned)
                *returned = size;
            return 0;
        });
    case IOCTL_EZUSB_GET_DEVICE_DESCRIPTOR: {
        if (output == nullptr || outputSize < 18)
            return ERROR_INVALID_PARAMETER;
        libusb_device_descriptor d{};
        const int r = libusb_get_device_descriptor(libusb_get_device(h), &d);
        if (r != 0)
            return Win32ErrorFromLibusb(r);
        output[0] = d.bLength;
        output[1] = d.bDescriptorType;
        WriteU16LE(output + 2, d.bcdUSB);
        output[4] = d.bDeviceClass;
        output[5] = d.bDeviceSubClass;
        output[6] = d.bDeviceProtocol;
        output[7] = d.bMaxPacketSize0;
        WriteU16LE(output + 8, d.idVendor);
        WriteU16LE(output + 10, d.idProduct);
        WriteU16LE(output + 12, d.bcdDevice);
        output[14] = d.iManufacturer;
        output[15] = d.iProduct;
        output[16] = d.iSerialNumber;
        output[17] = d.bNumConfigurations;
        if (returned)
            *returned = 18;
        return 0;
    }
    case IOCTL_EZUSB_RESETPIPE: {
        BYTE endpoint = 0;
        if (const DWORD e = pipeEndpoint(-1, &endpoint))
            return e;
        return Win32ErrorFromLibusb(libusb_clear_halt(h, endpoint));
    }
    case IOCTL_EZUSB_SETINTERFACE: {
        if (input == nullptr || inputSize < 2 || input[0] != 0)
            return ERROR_INVALID_PARAMETER;
        const int r = libusb_set_interface_alt_setting(h, 0, input[1]);
        if (r == 0) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_altSettings[device->location] = input[1];
        }
        return Win32ErrorFromLibusb(r);
    }
    case IOCTL_EZUSB_BULK_READ:
    case IOCTL_EZUSB_BULK_WRITE: {
        const bool in = code == IOCTL_EZUSB_BULK_READ;
        BYTE endpoint = 0;
        if (const DWORD e = pipeEndpoint(in ? 0x80 : 0x00, &endpoint))
            return e;
        if (output == nullptr && outputSize > 0)
            return ERROR_INVALID_PARAMETER;
        int transferred = 0;
        const int r = libusb_bulk_transfer(h, endpoint, output, static_cast<int>(outputSize),
                                           &transferred, kTimeoutMs);
        if (r != 0)
            return Win32ErrorFromLibusb(r);
        if (returned)
            *returned = static_cast<DWORD>(transferred);
        return 0;
    }
    case IOCTL_EZUSB_VENDOR_OR_CLASS_REQUEST: {
        UsbControlSetup setup;
        if (!UsbSetupFromRequestBlock(input, inputSize, outputSize, &setup))
            return ERROR_INVALID_PARAMETER;
        if (output == nullptr && outputSize > 0)
            return ERROR_INVALID_PARAMETER;
        const int r = libusb_control_transfer(h, setup.bmRequestType, setup.bRequest,
                                              setup.wValue, setup.wIndex, output, setup.wLength,
                                              kTimeoutMs);
        if (r < 0)
            return Win32ErrorFromLibusb(r);
        if (returned)
            *returned = static_cast<DWORD>(r);
        return 0;
    }
    case IOCTL_EZUSB_DRIVER_QUERY:
        // No driver of the cable's own here: an empty reply, so the caller sets the interface.
        return 0;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}
