/*
 * Checks the pure conversions behind the USB driver calls, with no device involved. They cover
 * libusb results to Win32 codes, pipe numbers to endpoint addresses, device names to slots, and
 * request blocks to setup packets. The last tests feed made-up device lists to the cable filter,
 * which answers with indexes into its input.
 */
#include "platform/win32/UsbDriverControl.h"

#include "platform/win32/SerialBackend.h"
#include "platform/win32/UsbCableIds.h"
#include "platform/win32/UsbDriverBackend.h"

#include <gtest/gtest.h>

#include <libusb.h>

namespace {

TEST(UsbDriverControl, LibusbResultsBecomeWin32Codes)
{
    struct Case
    {
        int result;
        DWORD code;
    };
    const Case cases[] = {
        {LIBUSB_SUCCESS, 0},
        {12, 0},  // a byte count
        {LIBUSB_ERROR_TIMEOUT, ERROR_OPERATION_ABORTED},
        {LIBUSB_ERROR_NO_DEVICE, ERROR_DEVICE_NOT_CONNECTED},
        {LIBUSB_ERROR_INVALID_PARAM, ERROR_INVALID_PARAMETER},
        {LIBUSB_ERROR_ACCESS, ERROR_ACCESS_DENIED},
        {LIBUSB_ERROR_NOT_FOUND, ERROR_FILE_NOT_FOUND},
        {LIBUSB_ERROR_BUSY, ERROR_BUSY},
        {LIBUSB_ERROR_IO, ERROR_IO_DEVICE},
        {LIBUSB_ERROR_PIPE, ERROR_GEN_FAILURE},
        {LIBUSB_ERROR_OVERFLOW, ERROR_GEN_FAILURE},
        {LIBUSB_ERROR_NO_MEM, ERROR_GEN_FAILURE},
        {LIBUSB_ERROR_OTHER, ERROR_GEN_FAILURE},
    };
    // Zero and positive results both count as success, so a transfer's byte count such as 12 must
    // give code 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(Win32ErrorFromLibusb(c.result), c.code);
    }
}

TEST(UsbDriverControl, PipesAreTheEndpointsTheirLabelsName)
{
    // EP2_IN, EP2_OUT, EP4_IN, EP4_OUT, EP6_IN, EP6_OUT; pipe 0 and 7 are none.
    const BYTE expected[] = {0, 0x82, 0x02, 0x84, 0x04, 0x86, 0x06, 0};
    // Odd pipes are the IN side, with bit 7 set, and even ones the OUT side: pipe 3 gives 0x84 and
    // pipe 4 gives 0x04.
    for (DWORD pipe = 0; pipe < 8; ++pipe) {
        SCOPED_TRACE(pipe);
        EXPECT_EQ(UsbPipeEndpoint(pipe), expected[pipe]);
    }
}

TEST(UsbDriverControl, DeviceNamesAddressSlots)
{
    struct Case
    {
        const char* name;
        int slot;
    };
    // The prefix matches in either case, and after the hyphen there must be digits up to the end:
    // "ezusb-12" gives 12, while "VTOUusb-1a" gives -1 rather than slot 1.
    const Case cases[] = {
        {"VTOUusb-0", 0}, {"ezusb-12", 12}, {"EZUSB-3", 3},  {"vtouUSB-1", 1},
        {"VTOUusb", -1},  {"VTOUusb-", -1}, {"VTOUusb-1a", -1}, {"VTOUusb0", -1},
        {"COM1", -1},     {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UsbDriverDeviceSlot(CString(c.name)), c.slot);
    }
}

TEST(UsbDriverControl, RequestBlockBecomesSetupPacket)
{
    struct Case
    {
        const char* name;
        BYTE block[10];  // direction, type, recipient, 0, request, 0, value LE, index LE
        DWORD blockSize;
        // The length travels outside the block and becomes wLength, a 16-bit field: 0xFFFF still
        // fits, 0x10000 is refused.
        DWORD length;
        bool ok;
        UsbControlSetup setup;
    };
    const Case cases[] = {
        // In (0x80) | vendor (2 << 5 = 0x40) | device (0) = 0xC0.
        {"LoggerPresence", {1, 2, 0, 0, 0xD7, 0, 0, 0, 0, 0}, 10, 1, true,
         {0xC0, 0xD7, 0x0000, 0x0000, 1}},
        // Out (0) | vendor (0x40) | interface (1) = 0x41; value 0x1234, index 0x5678.
        {"VendorOutToInterface", {0, 2, 1, 0, 0xD6, 0, 0x34, 0x12, 0x78, 0x56}, 10, 64, true,
         {0x41, 0xD6, 0x1234, 0x5678, 64}},
        // In (0x80) | class (1 << 5 = 0x20) | endpoint (2) = 0xA2.
        {"ClassInToEndpoint", {1, 1, 2, 0, 0x01, 0, 0xFF, 0xFF, 0, 0x80}, 10, 0xFFFF, true,
         {0xA2, 0x01, 0xFFFF, 0x8000, 0xFFFF}},
        {"ShortBlock", {1, 2, 0, 0, 0xD7, 0, 0, 0, 0, 0}, 9, 1, false, {}},
        {"LengthBeyondSixteenBits", {1, 2, 0, 0, 0xD7, 0, 0, 0, 0, 0}, 10, 0x10000, false, {}},
        {"DirectionOutOfRange", {2, 2, 0, 0, 0xD7, 0, 0, 0, 0, 0}, 10, 1, false, {}},
        {"TypeOutOfRange", {1, 4, 0, 0, 0xD7, 0, 0, 0, 0, 0}, 10, 1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsbControlSetup setup;
        ASSERT_EQ(UsbSetupFromRequestBlock(c.block, c.blockSize, c.length, &setup) != FALSE,
                  c.ok);
        // A refused block has no expected packet, so its fields are not compared.
        if (!c.ok)
            continue;
        EXPECT_EQ(setup.bmRequestType, c.setup.bmRequestType);
        EXPECT_EQ(setup.bRequest, c.setup.bRequest);
        EXPECT_EQ(setup.wValue, c.setup.wValue);
        EXPECT_EQ(setup.wIndex, c.setup.wIndex);
        EXPECT_EQ(setup.wLength, c.setup.wLength);
    }
}

TEST(UsbDriverControl, DriverListKeepsCablePairsInBusAndPortOrder)
{
    CUsbCableIds ids;
    ids.vendorId = 0x1234;
    ids.driverCables = {{0x1234, 0x0100}, {0x1234, 0x0200}};
    // Fields: bus, port path from the root, vendor, product, class of interface 0.
    const std::vector<UsbDeviceSummary> devices = {
        {2, {1}, 0x1234, 0x0100, 0xFF},     // 0: second bus
        {1, {3, 2}, 0x1234, 0x0200, 0xFF},  // 1: behind a hub on port 3
        {1, {3}, 0x1234, 0x0100, 0xFF},     // 2: port 3 itself, before its hub's ports
        {1, {1}, 0x1234, 0x0100, 3},        // 3: a cable pair whose interface 0 is HID
        {1, {2}, 0x4321, 0x0100, 0xFF},     // 4: another maker
        {1, {4}, 0x1234, 0x0101, 3},        // 5: the HID cable
    };
    // Bus 1 comes before bus 2, and port path {3} before the longer {3, 2}, which gives 2, 1, 0.
    // Entry 3 drops out by its interface class, 4 by its vendor and 5 by its product.
    EXPECT_EQ(OrderDriverCables(devices, ids), (std::vector<size_t>{2, 1, 0}));
}

TEST(UsbDriverControl, VendorZeroMatchesNothing)
{
    CUsbCableIds ids;
    ids.vendorId = 0;
    ids.driverCables = {{0x0000, 0x0100}};
    // This device equals the listed pair exactly, so only the zero vendor can keep it out.
    const std::vector<UsbDeviceSummary> devices = {{1, {1}, 0x0000, 0x0100, 0xFF}};
    EXPECT_TRUE(OrderDriverCables(devices, ids).empty());
    EXPECT_FALSE(ids.IsHidCable(0x0000, 0x0101));
}

} // namespace
