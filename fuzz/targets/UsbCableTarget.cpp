#include "fuzz/FuzzCommands.h"
#include "fuzz/FuzzServices.h"
#include "fuzz/FuzzTarget.h"

#include "comm/DevicePort.h"
#include "comm/LoggerInterface.h"
#include "comm/LoggerMessages.h"
#include "comm/USBDevice.h"
#include "comm/USBHid.h"
#include "comm/UsbCableHost.h"
#include "comm/UsbDeviceManager.h"
#include "comm/UsbTransferEngine.h"
#include "platform/win32/HidBackend.h"
#include "platform/win32/UsbDriverBackend.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr WORD kVendorId = 0x1234;
constexpr WORD kHidProductId = 0x0101;
constexpr DWORD kReportBytes = 65;
constexpr WPARAM kMaxUsbRecords = 32576;
constexpr DWORD kErrorGenFailure = 31;
constexpr DWORD kErrorOperationAborted = 995;

// The cable's side of the wire, answering with the input: every read takes the next chunk,
// a length byte and then that many bytes (0xFF: the device went away, 0xFE: the transfer
// failed). An input used up answers as a silent cable: a read that times out at once.
class CReplyStream
{
public:
    void Reset(const std::uint8_t* data, std::size_t size)
    {
        m_data = data;
        m_left = size;
    }
    bool Empty() const { return m_left == 0; }
    // The chunk's length byte; its bytes follow through Take.
    BYTE Header()
    {
        const BYTE b = *m_data;
        ++m_data;
        --m_left;
        return b;
    }
    // Up to n bytes into out, the rest of out zero; the count taken.
    DWORD Take(BYTE* out, DWORD n)
    {
        const DWORD got = static_cast<DWORD>(std::min<std::size_t>(n, m_left));
        if (got > 0)
            std::memcpy(out, m_data, got);
        m_data += got;
        m_left -= got;
        return got;
    }

private:
    const std::uint8_t* m_data = nullptr;
    std::size_t m_left = 0;
};

class CFuzzHidCable final : public IHidBackend
{
public:
    explicit CFuzzHidCable(CReplyStream& replies) : m_replies(replies) {}

    std::vector<HidDeviceInfo> Enumerate() override
    {
        HidDeviceInfo info;
        info.path = "/dev/hidraw-fuzz";
        info.vendorId = kVendorId;
        info.productId = kHidProductId;
        info.caps.InputReportByteLength = kReportBytes;
        info.caps.OutputReportByteLength = kReportBytes;
        return {info};
    }
    DWORD Open(const CString&, BOOL, HANDLE* handle) override
    {
        ++m_opens;
        *handle = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(m_opens));
        return 0;
    }
    DWORD Read(HANDLE, BYTE* report, DWORD size, DWORD, DWORD* received) override
    {
        *received = 0;
        if (m_replies.Empty())
            return ERROR_TIMEOUT;
        const BYTE length = m_replies.Header();
        if (length == 0xFF)
            return ERROR_DEVICE_NOT_CONNECTED;
        const DWORD n = std::min<DWORD>({length, size, kReportBytes});
        std::memset(report, 0, size);
        m_replies.Take(report, n);
        *received = n;
        return 0;
    }
    DWORD Write(HANDLE, const BYTE*, DWORD size) override
    {
        FUZZ_CHECK(size == kReportBytes);    // whole output reports only
        return 0;
    }
    void Close(HANDLE) override { ++m_closes; }

    int m_opens = 0;
    int m_closes = 0;

private:
    CReplyStream& m_replies;
};

class CFuzzDriverCable final : public IUsbDriverBackend
{
public:
    explicit CFuzzDriverCable(CReplyStream& replies) : m_replies(replies) {}

    DWORD Open(const CString&, HANDLE* handle) override
    {
        ++m_opens;
        *handle = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x100 + m_opens));
        return 0;
    }
    DWORD DeviceIoControl(HANDLE, DWORD code, const BYTE*, DWORD, BYTE* output,
                          DWORD outputSize, DWORD* returned) override
    {
        *returned = 0;
        if (code == IOCTL_EZUSB_BULK_WRITE || code == IOCTL_EZUSB_RESETPIPE ||
            code == IOCTL_EZUSB_SETINTERFACE)
            return 0;
        if (m_replies.Empty())
            return kErrorOperationAborted;    // the driver's answer to a silent cable
        const BYTE length = m_replies.Header();
        if (length == 0xFF)
            return ERROR_DEVICE_NOT_CONNECTED;
        if (length == 0xFE)
            return kErrorGenFailure;
        const DWORD n = std::min<DWORD>(length, outputSize);
        if (output != nullptr && n > 0)
            *returned = m_replies.Take(output, n);
        return 0;
    }
    void Close(HANDLE) override { ++m_closes; }

    int m_opens = 0;
    int m_closes = 0;

private:
    CReplyStream& m_replies;
};

class CFuzzCableHost final : public IUsbCableHost
{
public:
    int TestAndSetUsbIoBusy() override { return std::exchange(m_busy, 1); }
    void SetUsbIoBusy(int busy) override { m_busy = busy; }
    int IsUSBIoBusy() override { return m_busy; }
    int IsUSBDetectionRunning() override { return 0; }
    void SetUSBDetectionRunning(int) override {}
    int DetectUSBDevice() override { return 1; }
    int DetectUSBDevice(int* loggerState, int, int, int, int, BOOL) override
    {
        *loggerState = 1;
        return 1;
    }
    BOOL IsFirmwareUpdateQuiet() override { return FALSE; }
    void SetFirmwareUpdateQuiet(int) override {}
    int GetProgrammingError() const override { return 10; }
    void SetProgrammingError(int) override {}
    void SetProgrammingErrorWhile(int, int) override {}

    int m_busy = 0;
};

// The device manager of the run: one cable, found under any name.
class CFuzzDeviceManager final : public IUsbDeviceManager
{
public:
    explicit CFuzzDeviceManager(ILoggerCable* cable) : m_cable(cable) {}
    BOOL IsUSBDetectionRunning() override { return FALSE; }
    BOOL IsDriverCableFound() override { return TRUE; }
    ILoggerCable* FindDeviceByName(const CString&) override { return m_cable; }
    int GetCurrentDeviceIndex() override { return 0; }
    BOOL IsDevicePresent(int index) override { return index == 0; }
    int FindMyUSBDevices(int, const CString&, CString&, int* loggerState, int, int, int,
                         int) override
    {
        if (loggerState != nullptr)
            *loggerState = 1;
        return 1;
    }
    int GetCableKind() override { return m_cable->GetCableKind(); }

private:
    ILoggerCable* m_cable;
};

// The logger commands and the cable maintenance reads a user runs over the cable.
void RunOverCable(const CString& portName)
{
    {
        CLoggerInterface iface(portName, nullptr);
        const bool statusRead = ReadStatusThreadProc(&iface) == 1;
        FUZZ_CHECK(FuzzCheckPostedCommand(CMD_READ_STATUS, kMaxUsbRecords) == statusRead);
        RetrieveDataThreadProc(&iface);
        FuzzCheckPostedCommand(CMD_RETRIEVE_DATA, kMaxUsbRecords);
    }
    CDevicePort port(portName);
    int vendorId = 0;
    int productId = 0;
    int release = 0;
    CString serial;
    CString version;
    port.GetCommCableInfo(&vendorId, &productId, &release, &serial, &version);
    CString serialNumber, description, maxRecords, firmware;
    port.GetLoggerInfoStrings(serialNumber, description, maxRecords, firmware);
    std::vector<BYTE> memory(255);
    int cableUpdated = 0;
    port.ReadLoggerMemory(0x300, memory.data(), static_cast<WORD>(memory.size()),
                          &cableUpdated);
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

} // namespace

// A USB Communication Cable that answers with the input: its first byte picks the HID cable
// (even) or the driver cable (odd), the rest are its replies. The status command and the
// retrieval each end once, clearly; the cable's reads give what they got or fail; the busy
// flag is released and every handle the program opened is closed again.
TORVELLAN_FUZZ_TARGET(usbcable)
{
    FuzzClock();
    FuzzUiServices();
    if (size < 1)
        return 0;
    static CReplyStream replies;
    static auto hidCable = std::make_shared<CFuzzHidCable>(replies);
    static auto driverCable = std::make_shared<CFuzzDriverCable>(replies);
    static CFuzzCableHost host;
    CUsbTransferEngine::SetWorkersInline(true);
    replies.Reset(data + 1, size - 1);
    const bool hid = (data[0] & 1) == 0;

    const int hidOpens = hidCable->m_opens;
    const int hidCloses = hidCable->m_closes;
    {
        CTOUHID protocol(hidCable, kVendorId, &host);
        protocol.SetReadInline(true);
        CUSBDevice cable(driverCable, &host);
        cable.SetName(hid ? "VTOUHIDusb" : "VTOUusb-0");
        cable.SetCableKind(hid ? 1 : 2);
        if (hid) {
            FUZZ_CHECK(protocol.FindHIDDevice(kHidProductId, nullptr, nullptr));
            cable.SetHidProtocol(&protocol);
        }
        CFuzzDeviceManager manager(&cable);
        IUsbDeviceManager* previous = SetUsbDeviceManager(&manager);
        RunOverCable(cable.GetDeviceName());
        SetUsbDeviceManager(previous);
        FUZZ_CHECK(!protocol.IsReaderRunning());
    }
    FUZZ_CHECK(host.m_busy == 0);
    FUZZ_CHECK(driverCable->m_opens == driverCable->m_closes);
    FUZZ_CHECK(hidCable->m_opens - hidOpens == hidCable->m_closes - hidCloses);
    return 0;
}
