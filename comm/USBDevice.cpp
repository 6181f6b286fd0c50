/*
 * Talks to one Communication Cable in one of two ways: through the HID protocol object, or through
 * control calls to the driver. Many methods test IsHid() first and hand over; the rest of their
 * body is the driver path. There a request goes out as a bulk write on pipe 2 and the reply comes
 * back on pipe 1, both through StartUSBIoThread. Logger commands are written to cable address
 * 0x0100 and their echo is polled at 0x0200, where the status block is read as well. Handles are
 * shared and counted per name, so each successful open needs its close, and m_nLastError keeps the
 * latest failure for callers.
 */
#include "comm/USBDevice.h"

#include "services/DebugTrace.h"
#include "comm/LoggerMessages.h"
#include "comm/SystemErrorMessage.h"
#include "comm/USBHid.h"
#include "comm/UsbCableHost.h"
#include "platform/core/Endian.h"
#include "platform/core/Clock.h"
#include "platform/ui/window/UiServices.h"
#include "platform/win32/SerialBackend.h"
#include "platform/win32/UsbDriverBackend.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kInvalidParameterText =
    "Driver Error: Invalid parameter/size passed to driver's DeviceIoControl handler.";

// The program opens a device name once: the driver's open is exclusive, and the search asks
// the logger while it holds its own handle. Later opens share the handle; the last close
// closes it.
struct SharedOpen
{
    HANDLE handle = nullptr;
    // Opens not yet closed. An entry stays in g_opens only while this is above zero, so a stored
    // handle is an open one.
    int count = 0;
};
std::mutex g_openLock;
std::map<std::pair<IUsbDriverBackend*, std::string>, SharedOpen> g_opens;

} // namespace

// For example, a search opens a name (count 1), the logger query opens it again (2) and closes it
// (1), and the search's own close brings it to 0 and closes the device. The lock is held across
// the backend's open, so two threads cannot both try the exclusive open.
DWORD CUSBDevice::OpenShared(IUsbDriverBackend* backend, const CString& name, HANDLE* handle)
{
    std::lock_guard<std::mutex> guard(g_openLock);
    SharedOpen& open = g_opens[{backend, std::string(static_cast<const char*>(name))}];
    if (open.count == 0) {
        const DWORD error = backend->Open(name, &open.handle);
        if (error != 0) {
            // The lookup above created an entry with count 0; it is removed so that the table
            // holds open devices only.
            g_opens.erase({backend, std::string(static_cast<const char*>(name))});
            *handle = nullptr;
            return error;
        }
    }
    ++open.count;
    *handle = open.handle;
    return 0;
}

// The entry is found by backend and handle, not by name, so a cable object may change its name
// between open and close.
void CUSBDevice::CloseShared(IUsbDriverBackend* backend, HANDLE handle)
{
    std::lock_guard<std::mutex> guard(g_openLock);
    for (auto it = g_opens.begin(); it != g_opens.end(); ++it) {
        if (it->first.first == backend && it->second.handle == handle) {
            if (--it->second.count == 0) {
                backend->Close(handle);
                // The erase invalidates the iterator, so the loop must be left at once, as the
                // return below does.
                g_opens.erase(it);
            }
            return;
        }
    }
    // A handle that did not come from OpenShared has no count and is closed directly.
    backend->Close(handle);
}

namespace {

// One trace line per control call: caller, operation, pipe, then the bytes, a new line once
// the text passes 70 characters. Built only while the trace is on.
void TraceCall(const char* caller, const char* operation, int pipe, const BYTE* bytes,
               size_t count)
{
    if (!ODSLogIsOn())
        return;
    static const char* const kPipeLabels[] = {"",        "EP2_IN ", "EP2_OUT", "EP4_IN ",
                                              "EP4_OUT", "EP6_IN ", "EP_6_OUT"};
    // Pipe 0, used for calls that concern no pipe, and numbers above 6 get an empty label instead
    // of reading past the table.
    const char* label = pipe >= 1 && pipe <= 6 ? kPipeLabels[pipe] : "";
    CString line;
    line.Format("%s: %s %s ", caller, operation, label);
    for (size_t i = 0; i < count; ++i) {
        CString byte;
        byte.Format("0x%02x ", bytes[i]);
        line += byte;
        // Each byte adds five characters. The heading of a ReadBytes reply takes 30, so its first
        // line goes out after the ninth byte (75); following lines have no heading and go out
        // after the fifteenth.
        if (line.GetLength() > 70) {
            ODSLogString(line);
            line.Empty();
        }
    }
    if (!line.IsEmpty())
        ODSLogString(line);
}

} // namespace

// The backend pointer is copied, not moved, because both this object and its transfer engine keep
// a share of it.
CUSBDevice::CUSBDevice(std::shared_ptr<IUsbDriverBackend> backend, IUsbCableHost* host)
    : m_backend(backend), m_host(host), m_engine(backend, host)
{
}

CUSBDevice::~CUSBDevice() = default;

// Tries the name, lets the host detect a cable if that fails, then tries once more. m_nLastError
// becomes 4 when detection finds nothing and 3 when the second open fails as well.
BOOL CUSBDevice::OpenDriverDevice(HANDLE* handle, const CString& name)
{
    // Copied first because name may refer to m_strDeviceName itself, and because the name is put
    // back if detection fails.
    const CString saved = name;
    m_strDeviceName = name;
    m_nLastError = 0;
    *handle = nullptr;
    if (OpenShared(m_backend.get(), m_strDeviceName, handle) == 0)
        return TRUE;
    // Detection is skipped during a transfer or a running search; the code then goes straight to
    // the second open.
    if (!m_host->IsUSBIoBusy() && !m_host->IsUSBDetectionRunning() &&
        m_host->DetectUSBDevice() <= 0) {
        m_nLastError = 4;
        m_strDeviceName = saved;
        return FALSE;
    }
    if (OpenShared(m_backend.get(), m_strDeviceName, handle) == 0)
        return TRUE;
    *handle = nullptr;
    m_nLastError = 3;
    return FALSE;
}

// A null handle is ignored, so methods that open a handle only when given none can call this
// unconditionally with their own variable.
void CUSBDevice::CloseDevice(HANDLE* handle)
{
    if (*handle != nullptr) {
        CloseShared(m_backend.get(), *handle);
        *handle = nullptr;
    }
}

// True only when the driver's reply starts with the character '1'. A failed call and a different
// answer both give FALSE, and the search then tries USBSetInterface.
BOOL CUSBDevice::InitInterface(HANDLE handle)
{
    // A 16-bit value 1, then an empty text.
    BYTE input[258] = {1, 0};
    BYTE reply[512] = {};
    DWORD returned = 0;
    // The driver is offered one byte less than the reply buffer holds, so the last byte stays zero
    // and the text remains terminated.
    const DWORD error = m_backend->DeviceIoControl(handle, IOCTL_EZUSB_DRIVER_QUERY, input,
                                                   sizeof input, reply, sizeof reply - 1,
                                                   &returned);
    if (error != 0) {
        if (error == ERROR_INVALID_PARAMETER) {
            AfxMessageBox(kInvalidParameterText, MB_OK);
        } else {
            CString text;
            text.Format("Error %d (0x%x) in call to DeviceIoControl", static_cast<int>(error),
                        static_cast<unsigned>(error));
            ShowSystemErrorMessage(error, text, "USBComm Error");
        }
        USBResetPipe(handle, 3);
        USBResetPipe(handle, 4);
        return FALSE;
    }
    return returned > 0 && reply[0] == '1';
}

// Success is remembered in m_nInterfaceSet, so later calls return TRUE without touching the
// device. A null handle makes the method open one for this call; a handle passed in stays open.
BOOL CUSBDevice::USBSetInterface(HANDLE handle)
{
    if (m_nInterfaceSet)
        return TRUE;
    HANDLE own = nullptr;
    if (handle == nullptr) {
        if (!OpenDevice(&own))
            return FALSE;
        handle = own;
    }
    const BYTE input[2] = {0, 1};  // interface 0, alternate setting 1
    DWORD returned = 0;
    TraceCall("USBSetInterface", "SET_INTERF", 0, input, sizeof input);
    const DWORD error = m_backend->DeviceIoControl(handle, IOCTL_EZUSB_SETINTERFACE, input,
                                                   sizeof input, nullptr, 0, &returned);
    // Only the handle opened here is closed, and it is closed before a box can appear, so this
    // method's own open does not outlast the call while the user reads.
    CloseDevice(&own);
    if (error == 0) {
        m_nInterfaceSet = 1;
        return TRUE;
    }
    if (error == ERROR_INVALID_PARAMETER) {
        AfxMessageBox(CString("USBSetInterface: ") + kInvalidParameterText, MB_OK);
    } else {
        CString text;
        text.Format("USBSetInterface: Error %d (0x%x) in call to DeviceIoControl",
                    static_cast<int>(error), static_cast<unsigned>(error));
        ShowSystemErrorMessage(error, text, "CUSBDevice Error");
    }
    return FALSE;
}

// Used mostly to clean up after a bad or missing reply, so its own failures go to the trace only
// and add no further box. As in USBSetInterface, a null handle means open and close one here.
BOOL CUSBDevice::USBResetPipe(HANDLE handle, int pipe)
{
    HANDLE own = nullptr;
    if (handle == nullptr) {
        if (!OpenDevice(&own))
            return FALSE;
        handle = own;
    }
    const BYTE input[4] = {static_cast<BYTE>(pipe), 0, 0, 0};
    DWORD returned = 0;
    TraceCall("USBResetPipe", "RESET_PIPE on", pipe, nullptr, 0);
    const DWORD error = m_backend->DeviceIoControl(handle, IOCTL_EZUSB_RESETPIPE, input,
                                                   sizeof input, nullptr, 0, &returned);
    CloseDevice(&own);
    if (error == ERROR_INVALID_PARAMETER) {
        ODSLog("USBResetPipe: Invalid parameter/size passed to driver's DeviceIoControl "
               "handler.");
    } else if (error != 0) {
        ODSLog("USBResetPipe: Error %d (0x%x) in call to DeviceIoControl",
               static_cast<int>(error), static_cast<unsigned>(error));
    }
    return error == 0;
}

// The single way to the transfer engine for bulk reads and writes; the result is 0 for success and
// is also kept in m_nLastError. Writes pass -1 as requested. Reads pass the number of data bytes,
// while their buffer is two bytes larger for the sum and its complement.
int CUSBDevice::StartUSBIoThread(HANDLE handle, DWORD code, const BYTE* input, DWORD inputSize,
                                 BYTE* output, DWORD outputSize, DWORD* returned, int requested,
                                 const char* caller)
{
    // The first input byte is the pipe number; it is picked out here for the trace alone.
    const int pipe = input != nullptr && inputSize > 0 ? input[0] : 0;
    // A write is traced before the transfer, while the buffer still holds what is being sent; a
    // read can be traced only afterwards, and only if it succeeded.
    if (code == IOCTL_EZUSB_BULK_WRITE)
        TraceCall(caller, "BULK_WRITE", pipe, output, outputSize);
    m_nLastError =
        m_engine.Run(handle, code, input, inputSize, output, outputSize, returned, requested);
    if (code == IOCTL_EZUSB_BULK_READ && m_nLastError == 0 && returned != nullptr)
        TraceCall(caller, "BULK_READ ", pipe, output, *returned);
    return m_nLastError;
}

// Opens the device for a single control call. The handle is given back before the result is looked
// at, so an error box does not keep it open.
BOOL CUSBDevice::DoDeviceIoControl(DWORD code, const BYTE* input, DWORD inputSize,
                                   BYTE* output, DWORD outputSize, DWORD* returned)
{
    HANDLE handle = nullptr;
    if (!OpenDevice(&handle))
        return FALSE;
    const DWORD error = m_backend->DeviceIoControl(handle, code, input, inputSize, output,
                                                   outputSize, returned);
    CloseDevice(&handle);
    if (error == 0)
        return TRUE;
    if (error == ERROR_INVALID_PARAMETER) {
        AfxMessageBox(kInvalidParameterText, MB_OK);
    } else {
        CString text;
        text.Format("Error %d (0x%x) in call to DeviceIoControl", static_cast<int>(error),
                    static_cast<unsigned>(error));
        ShowSystemErrorMessage(error, text, "CUSBDevice Error");
    }
    return FALSE;
}

BOOL CUSBDevice::GetDeviceDescriptorText(CString& text)
{
    BYTE d[18] = {};
    DWORD returned = 0;
    // The same 18 bytes serve as input and output of the call.
    if (!DoDeviceIoControl(IOCTL_EZUSB_GET_DEVICE_DESCRIPTOR, d, sizeof d, d, sizeof d,
                           &returned))
        return FALSE;
    // Two-byte fields are stored low byte first: 0x10 0x01 at offset 2 is read as 0x0110 and
    // printed as 272, because bcdUSB uses a decimal format.
    text.Format("Device Descriptor:\n    bLength:  %d\n    bDescriptorType:  %d\n"
                "    bcdUSB:  %u\n    bDeviceClass:  %#x\n    bDeviceSubClass:  %#x\n"
                "    bDeviceProtocol:  %#x\n    bMaxPacketSize0:  %#x\n    idVendor:  %#x\n"
                "    idProduct:  %#x\n    bcdDevice:  %#x\n    iManufacturer:  %#x\n"
                "    iProduct:  %#x\n    iSerialNumber:  %#x\n    bNumConfigurations:  %#x",
                d[0], d[1], static_cast<unsigned>(ReadU16LE(d + 2)), d[4], d[5], d[6], d[7],
                ReadU16LE(d + 8), ReadU16LE(d + 10), ReadU16LE(d + 12), d[14], d[15], d[16], d[17]);
    return TRUE;
}

// Unlike the device descriptor, a failed call here returns FALSE without a box.
BOOL CUSBDevice::GetInterfaceDescriptorText(CString& text)
{
    HANDLE handle = nullptr;
    if (!OpenDevice(&handle))
        return FALSE;
    std::vector<BYTE> buffer(1024);
    DWORD returned = 0;
    const DWORD error = m_backend->DeviceIoControl(handle, IOCTL_EZUSB_GET_PIPE_INFO,
                                                   buffer.data(), 1024, buffer.data(), 1024,
                                                   &returned);
    CloseDevice(&handle);
    if (error != 0)
        return FALSE;
    // Only the first nine bytes, the interface descriptor, are printed. The buffer starts out
    // zeroed, so a shorter reply shows zeros for the rest.
    const BYTE* i = buffer.data();
    text.Format("Interface Descriptor:\n    bLength:  %d\n    bDescriptorType:  %d\n"
                "    bInterfaceNumber:  %d\n    bAlternateSetting:  %d\n"
                "    bNumEndpoints:  %d\n    bInterfaceClass:  %d\n"
                "    bInterfaceSubclass:  %d\n    bInterfaceProtocol:  %d\n"
                "    iInterface:  %d\n",
                i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7], i[8]);
    return TRUE;
}

// The operation name reaches only the trace; the user sees the same general message for every
// caller.
void CUSBDevice::ShowUsbCommError(const char* operation, BOOL icon)
{
    ODSLog("%s: USBIoThread write did not complete", operation);
    AfxMessageBox(kIdsUsbLoggerCommError, icon ? MB_OK | MB_ICONERROR : MB_OK);
}

BOOL CUSBDevice::HidCommand(BYTE command, const BYTE* data, int length, BYTE* reply,
                            int replyBytes, BOOL showErrors)
{
    if (m_pTOUHID == nullptr)
        return FALSE;
    // The protocol object takes the expected length by pointer, so it works on a copy. Callers of
    // HidCommand therefore learn only success or failure, not a length.
    int expected = replyBytes;
    return m_pTOUHID->SendHIDTOUCommand(command, data, length, reply, &expected, showErrors);
}

// The driver packet is the code, the count, the two address bytes and then the data. With null
// data the count still goes out and tells the cable how much to read: 120 bytes from 0x0200 are
// requested as 1, 120, 2, 0. On the HID path the addresses are not passed on, and null data means
// length 0.
BOOL CUSBDevice::SendCommandPacket(HANDLE handle, BYTE command, BYTE addressHigh,
                                   BYTE addressLow, const BYTE* data, int count)
{
    // The count travels in one byte, so a larger one would be cut to a wrong length.
    if (count < 0 || count > 255)
        return FALSE;
    if (IsHid())
        return HidCommand(command, data, data != nullptr ? count : 0, nullptr, 1, TRUE);
    std::vector<BYTE> packet{command, static_cast<BYTE>(count), addressHigh, addressLow};
    if (data != nullptr)
        packet.insert(packet.end(), data, data + count);
    const BYTE pipe[4] = {2, 0, 0, 0};
    DWORD returned = 0;
    if (StartUSBIoThread(handle, IOCTL_EZUSB_BULK_WRITE, pipe, sizeof pipe, packet.data(),
                         static_cast<DWORD>(packet.size()), &returned, -1,
                         "SendCommandPacket") != 0) {
        ShowUsbCommError("SendCommandPacket", TRUE);
        return FALSE;
    }
    return TRUE;
}

BOOL CUSBDevice::WriteBytes(HANDLE handle, BYTE addressHigh, BYTE addressLow, const BYTE* data,
                            int count)
{
    return SendCommandPacket(handle, 2, addressHigh, addressLow, data, count);
}

// Only a checksum failure is repeated, with pipe 1 reset and the request sent again, three tries
// in all. Other transfer errors show a box and end at once; three bad checksums return FALSE
// without a box from here.
BOOL CUSBDevice::ReadByte(HANDLE handle, BYTE addressHigh, BYTE addressLow, BYTE* value)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!SendCommandPacket(handle, 1, addressHigh, addressLow, nullptr, 1))
            return FALSE;
        // One data byte, its sum and the complement.
        BYTE reply[3] = {};
        DWORD returned = 0;
        const BYTE pipe[4] = {1, 0, 0, 0};
        const int code = StartUSBIoThread(handle, IOCTL_EZUSB_BULK_READ, pipe, sizeof pipe,
                                          reply, sizeof reply, &returned, 1, "ReadByte");
        if (code == 0) {
            *value = reply[0];
            return TRUE;
        }
        if (code != USB_TRANSFER_CHECKSUM) {
            ShowUsbCommError("ReadByte", TRUE);
            return FALSE;
        }
        USBResetPipe(handle, 1);
    }
    return FALSE;
}

BOOL CUSBDevice::ReadByte(BYTE addressHigh, BYTE addressLow, BYTE* value)
{
    HANDLE handle = nullptr;
    if (!OpenDevice(&handle))
        return FALSE;
    const BOOL ok = ReadByte(handle, addressHigh, addressLow, value);
    CloseDevice(&handle);
    return ok;
}

// Sends a logger command and returns 1 once the logger has echoed it. On the HID path length
// bounds the data and the reply is delivered. On the driver path length is not used and reply and
// replyLength are left untouched; a caller fetches the answer itself, as GetTOUStatusBlock does
// with ReadBytes.
int CUSBDevice::SendTOUCommand(BYTE command, const char* text, int length, BYTE* reply,
                               int* replyLength, BOOL showErrors)
{
    if (IsHid()) {
        // Stands in when the caller passes no length pointer, so there is always a place to write
        // to.
        int none = 0;
        int* expected = replyLength != nullptr ? replyLength : &none;
        if (m_pTOUHID == nullptr) {
            *expected = 0;
            return 0;
        }
        return m_pTOUHID->SendHIDTOUCommand(command, reinterpret_cast<const BYTE*>(text),
                                            text != nullptr ? length : 0, reply, expected,
                                            showErrors);
    }
    HANDLE handle = nullptr;
    if (!OpenDevice(&handle))
        return 0;
    // Sent as text: the data end at their first zero byte. 0x22 with an empty text still
    // carries that zero, so the logger clears its display.
    std::vector<BYTE> packet{3, 0, 0x01, 0x00, command};
    if (text != nullptr) {
        const size_t n = std::strlen(text);
        packet.insert(packet.end(), text, text + n);
        if (n == 0 && command == 0x22)
            packet.push_back(0);
    }
    const BYTE pipe[4] = {2, 0, 0, 0};
    DWORD returned = 0;
    if (StartUSBIoThread(handle, IOCTL_EZUSB_BULK_WRITE, pipe, sizeof pipe, packet.data(),
                         static_cast<DWORD>(packet.size()), &returned, -1,
                         "SendTOUCommand") != 0) {
        if (showErrors)
            ShowUsbCommError("SendTOUCommand", TRUE);
        CloseDevice(&handle);
        return 0;
    }
    // A sleeping logger would leave the polling below without an answer, so the finished write
    // counts as success.
    if (command == 0xFE) {  // sleep: no echo
        CloseDevice(&handle);
        return 1;
    }
    int result = 0;
    int noLogger = 0;
    bool decided = false;
    // Up to five looks at the echo byte, 100 ms apart. A failed read ends the loop, the command's
    // own value is success, and other values reset pipe 1 and wait for the next round.
    for (int round = 0; round < 5 && !decided; ++round) {
        Sleep(100);
        BYTE echo = 0;
        if (!ReadByte(handle, 0x02, 0x00, &echo)) {
            USBResetPipe(handle, 1);
            decided = true;
        } else if (echo == 0xFF) {
            // The 0xFF answers are added up and need not follow each other: 0xFF, 0x00, 0xFF, 0xFF
            // ends in the fourth round with the box and error 4.
            if (++noLogger == 3) {
                AfxMessageBox(kIdsNoLoggerOnUsbCable, MB_OK);
                m_nLastError = 4;
                decided = true;
            } else {
                USBResetPipe(handle, 1);
            }
        } else if (echo == command) {
            result = 1;
            decided = true;
        } else {
            USBResetPipe(handle, 1);
        }
    }
    // Five rounds passed without the echo, a failed read or a third 0xFF, which callers can tell
    // from the other failures by error 13.
    if (!decided) {
        m_nLastError = 13;
        USBResetPipe(handle, 1);
    }
    CloseDevice(&handle);
    return result;
}

// Works like the one-byte read, with a pause of 500 ms before the second and third try. The range
// 1 to 255 follows from the one-byte count in the request; got may be null.
BOOL CUSBDevice::ReadBytes(HANDLE handle, BYTE addressHigh, BYTE addressLow, BYTE* destination,
                           int count, int* got)
{
    if (count < 1 || count > 255)
        return FALSE;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            Sleep(500);
        if (!SendCommandPacket(handle, 1, addressHigh, addressLow, nullptr, count))
            return FALSE;
        // Two bytes more than the data, for the sum and the complement that end the reply. Each
        // try gets a fresh buffer, so nothing of a failed reply remains.
        std::vector<BYTE> reply(count + 2);
        DWORD returned = 0;
        const BYTE pipe[4] = {1, 0, 0, 0};
        const int code = StartUSBIoThread(handle, IOCTL_EZUSB_BULK_READ, pipe, sizeof pipe,
                                          reply.data(), static_cast<DWORD>(reply.size()),
                                          &returned, count, "ReadBytes");
        if (code == 0) {
            // The destination is written only after a good transfer, so a failed read leaves it as
            // it was.
            std::memcpy(destination, reply.data(), returned);
            if (got)
                *got = static_cast<int>(returned);
            return TRUE;
        }
        if (code != USB_TRANSFER_CHECKSUM) {
            ShowUsbCommError("ReadBytes", TRUE);
            return FALSE;
        }
        USBResetPipe(handle, 1);
    }
    return FALSE;
}

// For callers without a handle. This form reports a failed open in a box, while the matching form
// of ReadByte just returns FALSE.
BOOL CUSBDevice::ReadBytes(BYTE addressHigh, BYTE addressLow, BYTE* destination, int count,
                           int* got)
{
    HANDLE handle = nullptr;
    if (!OpenDevice(&handle)) {
        AfxMessageBox("Error: The Communication Cable could not be opened.", MB_OK);
        return FALSE;
    }
    const BOOL ok = ReadBytes(handle, addressHigh, addressLow, destination, count, got);
    CloseDevice(&handle);
    return ok;
}

// Sends data with a three-byte address and a count. The HID cable gets these four bytes and the
// data under command 0x35; the driver cable gets the same bytes with code 5 in front.
BOOL CUSBDevice::SendProgramTOUCommand(HANDLE handle, BYTE address16, BYTE address8,
                                       BYTE address0, const BYTE* data, int count)
{
    if (count < 0 || count > 255)
        return FALSE;
    std::vector<BYTE> command{address16, address8, address0, static_cast<BYTE>(count)};
    if (data != nullptr)
        command.insert(command.end(), data, data + count);
    if (IsHid()) {
        // The limit applies to the HID path only: 59 data bytes and the four leading bytes make
        // 63. Callers with larger pieces must split them before calling.
        if (count > 59) {
            CString text;
            text.Format("CommCable_WriteProgramTOUCommand(): Number of bytes to write (%d) "
                        "exceeds 59.",
                        count);
            ::MessageBox(nullptr, text, "Usb Comm", MB_OK);
            return FALSE;
        }
        return HidCommand(0x35, command.data(), static_cast<int>(command.size()), nullptr, 1,
                          FALSE);  // CMD_CC_PROGRAM_TOU
    }
    command.insert(command.begin(), 5);  // COMMCABLE_PROGRAM_TOU_COMMAND
    const BYTE pipe[4] = {2, 0, 0, 0};
    DWORD returned = 0;
    if (StartUSBIoThread(handle, IOCTL_EZUSB_BULK_WRITE, pipe, sizeof pipe, command.data(),
                         static_cast<DWORD>(command.size()), &returned, -1,
                         "SendProgramTOUCommand") != 0) {
        ShowUsbCommError("SendProgramTOUCommand", TRUE);
        return FALSE;
    }
    return TRUE;
}

// Reads through a three-byte address, on the driver path with code 6 and up to three tries when
// the checksum is wrong.
BOOL CUSBDevice::ReadTOUBytes(HANDLE handle, BYTE address16, BYTE address8, BYTE address0,
                              BYTE* destination, int count, int* got)
{
    if (count < 1 || count > 255)
        return FALSE;
    if (IsHid()) {
        const BYTE command[4] = {address16, address8, address0, static_cast<BYTE>(count)};
        // CMD_CC_READ_TOU_PROGRAM
        if (!HidCommand(0x36, command, sizeof command, destination, count, FALSE))
            return FALSE;
        // HidCommand does not hand back a length, so a successful HID read is reported as the full
        // count.
        if (got)
            *got = count;
        return TRUE;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            Sleep(500);
        // COMMCABLE_READ_TOU_COMMAND; the transfer hands the buffer back, so not const.
        BYTE packet[5] = {6, address16, address8, address0, static_cast<BYTE>(count)};
        const BYTE out[4] = {2, 0, 0, 0};
        DWORD returned = 0;
        if (StartUSBIoThread(handle, IOCTL_EZUSB_BULK_WRITE, out, sizeof out, packet,
                             sizeof packet, &returned, -1,
                             "ReadTOUBytes") != 0) {
            ShowUsbCommError("ReadTOUBytes", TRUE);
            return FALSE;
        }
        std::vector<BYTE> reply(count + 2);
        const BYTE in[4] = {1, 0, 0, 0};
        const int code = StartUSBIoThread(handle, IOCTL_EZUSB_BULK_READ, in, sizeof in,
                                          reply.data(), static_cast<DWORD>(reply.size()),
                                          &returned, count, "ReadTOUBytes");
        if (code == 0) {
            std::memcpy(destination, reply.data(), returned);
            if (got)
                *got = static_cast<int>(returned);
            return TRUE;
        }
        if (code != USB_TRANSFER_CHECKSUM) {
            ShowUsbCommError("ReadTOUBytes", TRUE);
            return FALSE;
        }
    }
    return FALSE;
}

// On entry length is the room in buffer; on success it becomes the number of bytes returned, and
// on failure it is unchanged. A failure shows two boxes, the specific one and then the general
// communication error.
BOOL CUSBDevice::SendVendorRequest(HANDLE handle, BYTE request, BYTE direction, WORD index,
                                   WORD value, WORD* length, BYTE* buffer)
{
    BYTE block[10] = {direction,
                      2,  // vendor
                      0,  // device
                      0,
                      request,
                      0};
    // The value comes before the index in the block, the reverse of the parameter order, and both
    // are stored low byte first. The logger check, for example, sends 1, 2, 0, 0, 0xD7 and five
    // zeros.
    WriteU16LE(block + 6, value);
    WriteU16LE(block + 8, index);
    DWORD returned = 0;
    const DWORD error = m_backend->DeviceIoControl(handle, IOCTL_EZUSB_VENDOR_OR_CLASS_REQUEST,
                                                   block, sizeof block, buffer, *length,
                                                   &returned);
    if (error == 0) {
        *length = static_cast<WORD>(returned);
        return TRUE;
    }
    if (error == ERROR_OPERATION_ABORTED) {
        CString text;
        text.Format("Error: The Kestrion or Communication Cable is not responding (Error: %d).",
                    static_cast<int>(error));
        AfxMessageBox(text, MB_OK);
    } else {
        CString text;
        text.Format("USB Vendor Request failed (DeviceIoControl() error:  %d).",
                    static_cast<int>(error));
        ShowSystemErrorMessage(error, text, "CUSBDevice Error");
    }
    ShowUsbCommError("SendVendorRequest", FALSE);
    return FALSE;
}

// The return value says whether the cable answered, and attached says whether it sees a logger.
// Callers need both, because attached is also 0 when the question failed.
int CUSBDevice::IsLoggerConnected(int* attached)
{
    *attached = 0;
    if (IsHid()) {
        BYTE present = 0;
        if (!HidCommand(0x43, nullptr, 0, &present, 1, TRUE))  // CMD_CC_TOU_PRESENT
            return 0;
        *attached = present == 1 ? 1 : 0;
        return 1;
    }
    HANDLE handle = nullptr;
    if (!OpenDevice(&handle)) {
        AfxMessageBox(kIdsNoCommCable, MB_OK);
        return 0;
    }
    BYTE buffer[64] = {};
    WORD length = 1;
    const BOOL ok = SendVendorRequest(handle, 0xD7, 1, 0, 0, &length, buffer);
    // The driver cable's byte is passed on as it is, so callers must test for nonzero and not for
    // 1.
    if (ok)
        *attached = buffer[0];
    CloseDevice(&handle);
    return ok ? 1 : 0;
}

// Sends a block whose first byte is the command, then waits for the logger to echo that byte. The
// block must hold at least one byte, and on the driver path at most 315, since the part beyond 60
// goes out in one packet of up to 255.
int CUSBDevice::SendTOUStatusBlock(const BYTE* block, int length, BOOL showErrors)
{
    if (IsHid())
        return m_pTOUHID != nullptr && m_pTOUHID->SendTOUStatusBlock(block, length, showErrors);
    HANDLE handle = nullptr;
    if (!OpenDevice(&handle))
        return 0;
    // The tail goes first, so it is already in the cable when the code 3 packet, the one answered
    // by an echo, arrives. Of 100 bytes, numbers 60 to 99 are written to 0x0140 and then 0 to 59
    // to 0x0100.
    if (length > 60 && !WriteBytes(handle, 0x01, 0x40, block + 60, length - 60)) {
        CloseDevice(&handle);
        return 0;
    }
    std::vector<BYTE> packet{3, 0, 0x01, 0x00};
    packet.insert(packet.end(), block, block + std::min(length, 60));
    const BYTE pipe[4] = {2, 0, 0, 0};
    DWORD returned = 0;
    if (StartUSBIoThread(handle, IOCTL_EZUSB_BULK_WRITE, pipe, sizeof pipe, packet.data(),
                         static_cast<DWORD>(packet.size()), &returned, -1,
                         "SendTOUStatusBlock") != 0) {
        ShowUsbCommError("SendTOUStatusBlock", TRUE);
        CloseDevice(&handle);
        return 0;
    }
    int result = 0;
    bool decided = false;
    // Ten rounds here against five for a plain command. A 0xFF gets no special treatment and is
    // just another wrong echo, so a missing logger ends in error 13 and not 4.
    for (int round = 0; round < 10 && !decided; ++round) {
        Sleep(100);
        BYTE echo = 0;
        if (!ReadByte(handle, 0x02, 0x00, &echo)) {
            if (showErrors)
                AfxMessageBox("SendTOUStatusBlock(): Read VIZ command echo failed", MB_OK);
            decided = true;
        } else if (echo == block[0]) {
            result = 1;
            decided = true;
        } else {
            USBResetPipe(handle, 1);
        }
    }
    if (!decided) {
        m_nLastError = 13;
        USBResetPipe(handle, 1);
    }
    CloseDevice(&handle);
    return result;
}

// On the driver path destination needs room for 120 bytes and receives the block as the cable
// holds it, operation byte first; NormaliseUsbStatusBlock turns that into the stored form.
int CUSBDevice::GetTOUStatusBlock(BYTE* destination, BOOL showStatus, BOOL checkLogger)
{
    if (checkLogger) {
        int attached = 0;
        // IsLoggerConnected has already reported its own failure, so only the case of an answering
        // cable without a logger needs a box here.
        if (!IsLoggerConnected(&attached))
            return 0;
        if (!attached) {
            CString text;
            text.LoadString(kIdsNoLoggerOnCable);
            ::MessageBox(nullptr, text, "Kestrion Status", MB_OK | MB_ICONWARNING);
            return 0;
        }
    }
    if (showStatus)
        AfxGetUiServices()->SetStatusText("Reading logger status ... please wait");
    // Clears bytes 16 to 65 before anything is read. After a failure these are zero, while the
    // bytes around them may still be the caller's old ones.
    std::memset(destination + 16, 0, 50);
    if (IsHid())
        return m_pTOUHID != nullptr && m_pTOUHID->GetTOUStatusBlock(destination, showStatus);
    for (int attempt = 0;; ++attempt) {
        if (SendTOUCommand(6, nullptr, 0, nullptr, nullptr, FALSE))
            break;
        // The command is sent twice at most, and a transfer that got no answer at all is not
        // repeated.
        if (attempt == 1 || m_nLastError == USB_TRANSFER_NO_ANSWER) {
            if (showStatus)
                ShowUsbCommError("GetTOUStatusBlock", FALSE);
            return 0;
        }
        Sleep(100);
    }
    // Read into a local block first, so a failed read cannot leave a mixture of old and new bytes
    // in destination.
    BYTE block[120] = {};
    int got = 0;
    if (!ReadBytes(0x02, 0x00, block, 120, &got)) {
        AfxGetUiServices()->SetStatusText("Ready");
        return 0;
    }
    std::memcpy(destination, block, 120);
    return 1;
}

// Gives USB cables the same command call that CSerialPort offers, with 1 for success. Some
// commands are accepted without sending anything, a HID cable takes just two of the others, and a
// driver cable gets the rest through SendTOUCommand.
int CUSBDevice::SendCommandAndCheckEcho(BYTE command, BOOL showErrors)
{
    switch (command) {
    case 2: case 3: case 5: case 16: case 17: case 18: case 19: case 0xFD: case 0xFF:
        return 1;  // the cable does these steps itself
    default:
        break;
    }
    if (IsHid()) {
        // Only these two of the old commands have a HID form: 1 answers one byte, 4 two.
        if (command != 1 && command != 4) {
            if (showErrors) {
                CString text;
                text.Format("Error: SendCommandAndCheckEcho() rejected old USB command (0x%X) "
                            "for HID device.",
                            static_cast<unsigned>(command));
                AfxMessageBox(text, MB_OK);
            }
            return 0;
        }
        if (HidCommand(command, nullptr, 0, nullptr, command == 1 ? 1 : 2, showErrors))
            return 1;
        // During a quiet firmware update the failure is handed to the host and no box appears,
        // even if showErrors is set.
        if (m_host->IsFirmwareUpdateQuiet()) {
            m_host->SetProgrammingErrorWhile(10, 41);
            return 0;
        }
        if (showErrors)
            ShowUsbCommError("SendCommandAndCheckEcho", FALSE);
        return 0;
    }
    if (SendTOUCommand(command, nullptr, 0, nullptr, nullptr, TRUE))
        return 1;
    if (showErrors)
        ShowUsbCommError("SendCommandAndCheckEcho", FALSE);
    return 0;
}

// Opens the device once and sends the packet up to three times until a write succeeds. A count
// outside 0 to 255 is refused on each try, so it returns FALSE without sending anything.
BOOL CUSBDevice::WriteCablePacket(BYTE addressHigh, BYTE addressLow, const BYTE* data,
                                  int count)
{
    if (IsHid())
        return FALSE;  // the HID cable has no cable memory to write
    HANDLE handle = nullptr;
    if (!OpenDevice(&handle))
        return FALSE;
    BOOL ok = FALSE;
    for (int attempt = 0; attempt < 3 && !ok; ++attempt)
        ok = SendCommandPacket(handle, 2, addressHigh, addressLow, data, count);
    CloseDevice(&handle);
    return ok;
}

BOOL CUSBDevice::WriteByteValue(BYTE addressHigh, BYTE addressLow, BYTE value)
{
    return WriteCablePacket(addressHigh, addressLow, &value, 1);
}

BOOL CUSBDevice::DownloadCommCableFirmware(const char* path, const char* deviceName)
{
    // The base class does the download itself. Checking for a cable first gives a missing one the
    // same error 4 that OpenDriverDevice uses.
    if (m_host->DetectUSBDevice() <= 0) {
        m_nLastError = 4;
        return FALSE;
    }
    return ILoggerCable::DownloadCommCableFirmware(path, deviceName);
}
