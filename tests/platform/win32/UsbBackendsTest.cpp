/*
 * Runs the real USB driver and HID backends on a machine with no cable attached. Each test lists
 * the devices first, then tries an open that must fail, and checks both the error code and the
 * output arguments.
 */
#include "platform/win32/HidapiBackend.h"
#include "platform/win32/LibusbDriverBackend.h"
#include "platform/win32/SerialBackend.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// No cable is connected to the build machines: the real backends must still start, list no
// cable and refuse an open with the codes the cable code tells apart.
TEST(UsbBackends, DriverBackendStartsWithoutCables)
{
    CLibusbDriverBackend backend(CUsbCableIds::Production());
    EXPECT_TRUE(backend.ListDevices().empty());
    // Starts non-null, so the nullptr check below proves that a failed open clears the handle.
    HANDLE handle = reinterpret_cast<HANDLE>(1);
    EXPECT_EQ(backend.Open(CString("VTOUusb-0"), &handle), DWORD{ERROR_FILE_NOT_FOUND});
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(backend.Open(CString("COM1"), &handle), DWORD{ERROR_FILE_NOT_FOUND});
    DWORD returned = 7;
    BYTE buffer[18];
    // No open gave out handle 42; the call must refuse it and still overwrite the 7 in the byte
    // count with 0.
    EXPECT_EQ(backend.DeviceIoControl(reinterpret_cast<HANDLE>(42), 0x222004, nullptr, 0,
                                      buffer, sizeof buffer, &returned),
              DWORD{ERROR_INVALID_HANDLE});
    EXPECT_EQ(returned, 0u);
}

TEST(UsbBackends, HidBackendListsEachPathOnceInOrder)
{
    CHidapiBackend backend;
    const CUsbCableIds ids = CUsbCableIds::Production();
    const std::vector<HidDeviceInfo> list = backend.Enumerate();
    // With no HID device the loop checks nothing. Strict less-than rejects a repeated path as well
    // as a wrong order.
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(static_cast<const char*>(list[i].path));
        EXPECT_FALSE(ids.IsHidCable(list[i].vendorId, list[i].productId));
        if (i > 0) {
            EXPECT_LT(std::string(static_cast<const char*>(list[i - 1].path)),
                      std::string(static_cast<const char*>(list[i].path)));
        }
    }
    HANDLE handle = reinterpret_cast<HANDLE>(1);
    EXPECT_EQ(backend.Open(CString("/dev/hidraw-not-there"), FALSE, &handle),
              DWORD{ERROR_DEVICE_NOT_CONNECTED});
    EXPECT_EQ(handle, nullptr);
}

} // namespace
