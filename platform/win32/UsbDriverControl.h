#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <vector>

struct CUsbCableIds;

// The pieces of the driver backend that need no device: names, pipes, request blocks, results.

// The endpoint address of driver pipe 1-6 (0x82, 0x02, 0x84, 0x04, 0x86, 0x06); 0 for another.
BYTE UsbPipeEndpoint(DWORD pipe);

// The slot N of "VTOUusb-N" or "ezusb-N" (either case); -1 for another name.
int UsbDriverDeviceSlot(const CString& deviceName);

// A setup packet built from the 10-byte vendor-request block (direction, type, recipient, 0,
// request, 0, value LE, index LE) and the data buffer's length.
struct UsbControlSetup
{
    BYTE bmRequestType = 0;
    BYTE bRequest = 0;
    WORD wValue = 0;
    WORD wIndex = 0;
    WORD wLength = 0;
};
// FALSE for a block shorter than 10 bytes, a length above 0xFFFF, or fields out of range
// (direction above 1, type above 3, recipient above 3).
BOOL UsbSetupFromRequestBlock(const BYTE* block, DWORD blockSize, DWORD dataLength,
                              UsbControlSetup* setup);

// The Win32 error for a libusb result (0 for success and any count).
DWORD Win32ErrorFromLibusb(int result);

// What the driver list needs of one present USB device.
struct UsbDeviceSummary
{
    BYTE bus = 0;
    std::vector<BYTE> portPath;
    WORD vendorId = 0;
    WORD productId = 0;
    // bInterfaceClass of interface 0, setting 0; -1 when the device has none.
    int interface0Class = -1;
};
// The indexes of the driver cables among `devices`, in slot order (bus, then port path). A
// device whose interface 0 is a HID interface belongs to the HID layer and is never listed.
std::vector<size_t> OrderDriverCables(const std::vector<UsbDeviceSummary>& devices,
                                      const CUsbCableIds& ids);
