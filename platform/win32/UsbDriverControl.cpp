/*
 * Translates between the driver's conventions and those of USB, libusb and Win32: pipe numbers,
 * device names, request blocks, result codes and slot order. The functions are independent of each
 * other, keep no state and open no device, so each result depends on the arguments alone.
 */
#include "platform/win32/UsbDriverControl.h"

#include "platform/core/Endian.h"
#include "platform/win32/SerialBackend.h"
#include "platform/win32/UsbCableIds.h"
#include "platform/win32/UsbDriverBackend.h"

#include <algorithm>
#include <cstring>
#include <tuple>

BYTE UsbPipeEndpoint(DWORD pipe)
{
    static const BYTE endpoints[] = {0x82, 0x02, 0x84, 0x04, 0x86, 0x06};
    if (pipe < 1 || pipe > 6)
        return 0;
    return endpoints[pipe - 1];
}

int UsbDriverDeviceSlot(const CString& deviceName)
{
    const char* name = deviceName;
    for (const char* prefix : {"vtouusb-", "ezusb-"}) {
        const size_t n = std::strlen(prefix);
        if (strncasecmp(name, prefix, n) != 0)
            continue;
        const char* digits = name + n;
        // Four digits at most keep the slot within 9999, so the sum below cannot overflow; leading
        // zeros count, so "ezusb-007" is slot 7.
        if (*digits == '\0' || std::strlen(digits) > 4)
            return -1;
        int slot = 0;
        for (const char* p = digits; *p; ++p) {
            if (*p < '0' || *p > '9')
                return -1;
            slot = slot * 10 + (*p - '0');
        }
        return slot;
    }
    return -1;
}

BOOL UsbSetupFromRequestBlock(const BYTE* block, DWORD blockSize, DWORD dataLength,
                              UsbControlSetup* setup)
{
    if (block == nullptr || blockSize < 10 || dataLength > 0xFFFF)
        return FALSE;
    // The limits keep each field inside its own bits below: a type of 4 shifted by 5 would be
    // 0x80, the direction bit.
    if (block[0] > 1 || block[1] > 3 || block[2] > 3)
        return FALSE;
    // Direction 1, type 2, recipient 0 gives 0x80 | 0x40 | 0 = 0xC0.
    setup->bmRequestType = static_cast<BYTE>((block[0] ? 0x80 : 0x00) | (block[1] << 5) | block[2]);
    setup->bRequest = block[4];
    setup->wValue = ReadU16LE(block + 6);
    setup->wIndex = ReadU16LE(block + 8);
    setup->wLength = static_cast<WORD>(dataLength);
    return TRUE;
}

DWORD Win32ErrorFromLibusb(int result)
{
    if (result >= 0)
        return 0;
    switch (result) {
    case -1: return ERROR_IO_DEVICE;             // LIBUSB_ERROR_IO
    case -2: return ERROR_INVALID_PARAMETER;     // LIBUSB_ERROR_INVALID_PARAM
    case -3: return ERROR_ACCESS_DENIED;         // LIBUSB_ERROR_ACCESS
    case -4: return ERROR_DEVICE_NOT_CONNECTED;  // LIBUSB_ERROR_NO_DEVICE
    case -5: return ERROR_FILE_NOT_FOUND;        // LIBUSB_ERROR_NOT_FOUND
    case -6: return ERROR_BUSY;                  // LIBUSB_ERROR_BUSY
    case -7: return ERROR_OPERATION_ABORTED;     // LIBUSB_ERROR_TIMEOUT
    default: return ERROR_GEN_FAILURE;
    }
}

std::vector<size_t> OrderDriverCables(const std::vector<UsbDeviceSummary>& devices,
                                      const CUsbCableIds& ids)
{
    std::vector<size_t> found;
    for (size_t i = 0; i < devices.size(); ++i) {
        const UsbDeviceSummary& d = devices[i];
        if (!ids.IsDriverCable(d.vendorId, d.productId))
            continue;
        if (d.interface0Class == 3 /* HID */)
            continue;
        found.push_back(i);
    }
    // Port paths compare byte by byte, a hub's port before those behind it: on one bus {1}, {1,
    // 2}, {2}. The indexes are sorted, not the devices, and equal positions keep their order in
    // the input.
    std::stable_sort(found.begin(), found.end(), [&](size_t a, size_t b) {
        return std::tie(devices[a].bus, devices[a].portPath) <
               std::tie(devices[b].bus, devices[b].portPath);
    });
    return found;
}
