/*
 * Gives the logger code one port to talk through, be it a serial line, the driver cable or the HID
 * cable. The constructor picks the kind from the port name, and later calls branch on it, handing
 * the work to the serial port or the cable object. Over USB the logger's settings travel as one
 * status block, which is read into a cache, changed in its information part and sent back whole
 * with an operation code in byte 0. Cable EEPROM access and logger memory reads use different
 * commands for the two cables.
 */
#include "comm/DevicePort.h"

#include "comm/CableCommands.h"
#include "comm/CableFirmware.h"
#include "comm/LoggerCable.h"
#include "comm/LoggerMessages.h"
#include "comm/SerialPort.h"
#include "comm/UsbDeviceManager.h"
#include "platform/core/Endian.h"
#include "platform/core/Clock.h"
#include "platform/core/TextCodec.h"
#include "platform/core/Time.h"
#include "platform/ui/window/UiServices.h"
#include "platform/win32/SerialBackend.h"

#include <algorithm>
#include <cstring>

namespace {

// Together these give a running USB detection about one second before IsOpen gives up.
constexpr int kDetectionWaits = 10;
constexpr DWORD kDetectionWaitMs = 100;
constexpr int kMaxRecordsOffset = 112;         // little-endian word in the cable's block
// The serial number starts right behind the largest image the firmware update accepts, so a new
// image leaves it in place.
constexpr WORD kCableSerialAddress = 0x1FC0;
constexpr int kCableSerialBytes = 10;
constexpr int kCableHeaderBytes = 8;
// A longer read is split: 200 bytes are asked for as 62, 62, 62 and 14.
constexpr int kHidMemoryBytesPerCommand = 62;

// Driver cable vendor requests.
constexpr BYTE kRequestVersion = 0xD4;
constexpr BYTE kRequestMemory = 0xD6;           // value 0 the EEPROM, 1 the logger's memory

const char kBeyond16BitText[] =
    "This Communication Cable cannot read the logger's memory beyond address 0xFFFF. Update "
    "the cable's firmware or use a newer cable.";

// With start position 0, rfind can match only at the very beginning: "COM3" has the prefix "COM",
// "XCOM3" does not.
bool StartsWith(const CString& text, const char* prefix)
{
    return text.str().rfind(prefix, 0) == 0;
}

void SetStatusText(const char* text)
{
    AfxGetUiServices()->SetStatusText(CString(text));
}

}

// The record capacities a logger may report. Any other count marks the status block as unusable,
// and the callers here stop before they pass it on or send it back.
BOOL IsSoundMaxRecordCount(int count)
{
    return count == 8000 || count == 16000 || count == 32576;
}

// Failure is reported through the port type, not by an exception. Each branch sets its type first
// and takes it back to PORT_TYPE_NONE when the device cannot be had, and the name is stored only
// for a port that came up.
CDevicePort::CDevicePort(const CString& portName)
{
    IUsbDeviceManager* manager = GetUsbDeviceManager();
    if (StartsWith(portName, "COM") || StartsWith(portName, "/dev/")) {
        // Device nodes are serial ports too, so a user can pick /dev/ttyUSB0. The serial
        // layer shows 1107 itself when the port does not open.
        m_nPortType = PORT_TYPE_SERIAL;
        // The object is kept even when the port did not open, so the type can be none while this
        // pointer is set.
        m_pSerialPort = new CSerialPort(portName, TRUE);
        if (!m_pSerialPort->IsOpen())
            m_nPortType = PORT_TYPE_NONE;
    } else if (portName == "VTOUHIDusb") {
        m_nPortType = PORT_TYPE_HID;
        m_pUSBDevice = manager->FindDeviceByName(portName);
        if (m_pUSBDevice == nullptr) {
            m_nPortType = PORT_TYPE_NONE;
            CString text;
            text.Format("Error: USB device \"%s\" is no longer connected.", portName.GetString());
            AfxMessageBox(text, MB_OK);
        }
    } else if (StartsWith(portName, "VTOUusb") || StartsWith(portName, "ezusb")) {
        // When the manager has found no driver cable, nothing is looked up and no box appears from
        // here.
        if (manager->IsDriverCableFound()) {
            m_nPortType = PORT_TYPE_USB;
            m_pUSBDevice = manager->FindDeviceByName(portName);
            if (m_pUSBDevice == nullptr) {
                m_nPortType = PORT_TYPE_NONE;
                CString text;
                text.Format("Error: USB device \"%s\" is no longer connected.",
                            portName.GetString());
                AfxMessageBox(text, MB_OK);
            }
        }
    } else {
        CString text;
        text.Format("Error: Unrecognized device/port name: %s (Expected %s)",
                    portName.GetString(), "VTOUusb");
        AfxMessageBox(text, MB_OK);
    }
    if (m_nPortType != PORT_TYPE_NONE)
        m_portName = portName;
}

CDevicePort::~CDevicePort()
{
    // The pointer is tested and not the type, because a serial port that failed to open has type
    // none and must still be deleted. The USB device was only looked up in the manager, so it is
    // not deleted here.
    if (m_pSerialPort != nullptr) {
        m_pSerialPort->Close();
        delete m_pSerialPort;
        m_pSerialPort = nullptr;
    }
    m_nPortType = PORT_TYPE_NONE;
}

// A serial port answers for itself. For the other types the answer comes from the manager's
// current device, not from m_pUSBDevice, and only once no detection is running.
BOOL CDevicePort::IsOpen()
{
    if (m_nPortType == PORT_TYPE_SERIAL)
        return m_pSerialPort->IsOpen();
    // The USB types, and port type none, ask the device manager.
    IUsbDeviceManager* manager = GetUsbDeviceManager();
    int waits = 0;
    while (manager->IsUSBDetectionRunning()) {
        Sleep(kDetectionWaitMs);
        // The limit is tested after the sleep, so the tenth wait returns FALSE without another
        // look at the detection. The calling thread can be held here for about a second.
        if (++waits == kDetectionWaits)
            return FALSE;
    }
    const int index = manager->GetCurrentDeviceIndex();
    // A negative index means there is no current device to ask about.
    if (index < 0)
        return FALSE;
    return manager->IsDevicePresent(index);
}

// Only the serial line has a lasting open state here; the driver cable gets a handle for the
// single operation. A port left at type none by the constructor is not tried again.
void CDevicePort::Open(int showErrors)
{
    if (m_nPortType == PORT_TYPE_SERIAL)
        m_pSerialPort->Open(showErrors);
}

void CDevicePort::Close()
{
    if (m_nPortType == PORT_TYPE_SERIAL)
        m_pSerialPort->Close();
}

// The error flag reaches only the serial port, since the cable's call takes none. A port of type
// none gives 0.
int CDevicePort::WakeUp(int showErrors)
{
    switch (m_nPortType) {
    case PORT_TYPE_SERIAL: return m_pSerialPort->WakeUp(showErrors);
    case PORT_TYPE_USB:
    case PORT_TYPE_HID: return m_pUSBDevice->WakeUp();
    default: return 0;
    }
}

int CDevicePort::DevSleep()
{
    switch (m_nPortType) {
    case PORT_TYPE_SERIAL: return m_pSerialPort->Sleep();
    case PORT_TYPE_USB:
    case PORT_TYPE_HID: return m_pUSBDevice->LoggerSleep();
    default: return 0;
    }
}

// The serial port sends the bare byte, and the driver cable gets a command without data or reply.
// For the HID cable nothing is sent, so its 1 says nothing about whether the logger heard the
// command.
int CDevicePort::SendCommandByte(int command)
{
    switch (m_nPortType) {
    case PORT_TYPE_SERIAL: return m_pSerialPort->SendByte(static_cast<BYTE>(command));
    case PORT_TYPE_USB:
        return m_pUSBDevice->SendTOUCommand(static_cast<BYTE>(command), nullptr, 0, nullptr,
                                            nullptr, TRUE);
    case PORT_TYPE_HID: return 1;      // the HID cable sends the command with its request
    default:
        AfxMessageBox("CDevicePort::SendCommandByte() PORT_TYPE_NONE", MB_OK);
        return 0;
    }
}

int CDevicePort::SendCommandAndCheckEcho(int command, int showErrors)
{
    switch (m_nPortType) {
    case PORT_TYPE_SERIAL:
        return m_pSerialPort->SendCommandAndCheckEcho(static_cast<BYTE>(command), showErrors);
    case PORT_TYPE_USB:
    case PORT_TYPE_HID:
        return m_pUSBDevice->SendCommandAndCheckEcho(static_cast<BYTE>(command), showErrors);
    default: return 0;
    }
}

// For the USB types 1 means only that there is nothing to do at this step. On the serial line the
// range must be tested before the cast to short: 65546 would otherwise become 10 and pass as a
// sound length.
int CDevicePort::SendStatusPacket(int length, const BYTE* data)
{
    switch (m_nPortType) {
    case PORT_TYPE_SERIAL:
        // SendPacket refuses lengths outside 0..80 itself; a larger int must not wrap into
        // that range on the way.
        if (length < 0 || length > 80)
            return 0;
        return m_pSerialPort->SendPacket(static_cast<short>(length), data);
    case PORT_TYPE_USB:
    case PORT_TYPE_HID: return 1;      // the cables carry the block with their own write
    default: return 0;
    }
}

// Only the serial port can deliver bytes this way. The received count is cleared before the type
// is looked at, so the paths that refuse the call leave it at 0 beside their error code.
DWORD CDevicePort::ReadBytesBlockingDW(int count, unsigned* received, void* buffer,
                                       int partialAllowed, int showErrors)
{
    *received = 0;
    switch (m_nPortType) {
    case PORT_TYPE_SERIAL:
        // Converted to unsigned, a negative count would ask for a huge read.
        if (count < 0)
            return kSerialNotOpen;
        return m_pSerialPort->ReadWithTimeout(static_cast<unsigned>(count), received, buffer,
                                              partialAllowed, showErrors);
    case PORT_TYPE_USB:
    case PORT_TYPE_HID:
        AfxMessageBox("Internal error: ReadBytesBlockingDW() not supported for USB devices",
                      MB_OK);
        return ERROR_TIMEOUT;
    default: return kSerialNotOpen;
    }
}

// Here n is the index of the last summed byte, not a count, and the checksum follows it with the
// high byte first. The buffer must therefore hold n + 3 bytes. For the bytes 1, 2, 3 and n = 2 the
// sum is 6, so 0 and 6 must follow.
BOOL CDevicePort::VerifyChecksum(const BYTE* data, int n) const
{
    if (data == nullptr || n < 0)
        return FALSE;
    // The sum is not cut to 16 bits, so one above 65535 can never match. That takes more than 257
    // bytes, as 257 times 255 is exactly 65535.
    std::uint32_t sum = 0;
    for (int i = 0; i <= n; ++i)
        sum += data[i];
    return sum == std::uint32_t{data[n + 1]} * 256u + data[n + 2] ? TRUE : FALSE;
}

void CDevicePort::DiscardInput()
{
    if (m_nPortType == PORT_TYPE_SERIAL)
        m_pSerialPort->Drain();
}

// The abort byte exists only on the serial line; 0 for the other types means nothing was sent.
int CDevicePort::SendAbortByteNow()
{
    if (m_nPortType != PORT_TYPE_SERIAL)
        return 0;
    return m_pSerialPort->SendByteNow(0xFF);
}

// Always asks the cable, even when a block is cached, and refreshes the cache on success. The
// destination must hold a full status block and is written only when the read succeeded.
int CDevicePort::ReadTOUStatusBlock(BYTE* destination, int showErrors)
{
    if (m_nPortType != PORT_TYPE_USB && m_nPortType != PORT_TYPE_HID)
        return 0;
    SetStatusText("Reading logger status ... please wait");
    std::memset(m_statusCache, 0, sizeof m_statusCache);
    const int ok = m_pUSBDevice->GetTOUStatusBlock(m_statusCache, showErrors, TRUE);
    if (ok) {
        // From here on GetLatestTOUStatusBlockAndInfo works from this block without another read.
        m_bStatusCacheValid = 1;
        std::memcpy(destination, m_statusCache, kUsbStatusBlockBytes);
    }
    SetStatusText("Ready");
    return ok ? 1 : 0;
}

// Delivers the block without its first byte, so offsets in the destination are one lower than in
// the cache: the record count at 112 lands at 111. After a failed read or a refused count the
// destination is untouched.
int CDevicePort::ReadTOUStatusBlockChecked(BYTE* destination, int showErrors,
                                           int checkMaxRecords)
{
    BYTE block[kUsbStatusBlockBytes] = {};
    if (!ReadTOUStatusBlock(block, showErrors))
        return 0;
    // The low byte comes first: 0x40, 0x1F is 0x1F40, or 8000 records.
    const int maxRecords = ReadU16LE(block + kMaxRecordsOffset);
    if (checkMaxRecords && !IsSoundMaxRecordCount(maxRecords)) {
        ShowMaxRecordCountWarning(maxRecords);
        return 0;
    }
    std::memcpy(destination, block + 1, kUsbStatusBlockBytes - 1);
    return 1;
}

// Prepares m_information for a change. The cable is asked only when no valid block is cached, so a
// series of changes costs one read.
int CDevicePort::GetLatestTOUStatusBlockAndInfo()
{
    if (m_nPortType != PORT_TYPE_USB && m_nPortType != PORT_TYPE_HID)
        return 0;
    if (!m_bStatusCacheValid) {
        SetStatusText("Reading logger status ... please wait");
        std::memset(m_statusCache, 0, sizeof m_statusCache);
        if (!m_pUSBDevice->GetTOUStatusBlock(m_statusCache, FALSE, TRUE)) {
            SetStatusText("Ready");
            return 0;
        }
        m_bStatusCacheValid = 1;
        SetStatusText("Ready");
    }
    // Copied afresh on each call, also from a valid cache, so edits to m_information that were not
    // sent are lost. The offset of 1 skips the operation byte.
    std::memcpy(m_information, m_statusCache + 1, kUsbInformationBytes);
    return 1;
}

// The block is built in the cache itself, so the cache then holds what was sent, with the
// operation code in byte 0. Bytes outside the information part go out as the last read left them,
// which is why callers fetch the block first.
int CDevicePort::SendTOUStatusBlock(int operation, const BYTE* information)
{
    if (m_nPortType != PORT_TYPE_USB && m_nPortType != PORT_TYPE_HID)
        return 0;
    std::memcpy(m_statusCache + 1, information, kUsbInformationBytes);
    m_statusCache[0] = static_cast<BYTE>(operation);
    return m_pUSBDevice->SendTOUStatusBlock(m_statusCache, kUsbStatusBlockBytes, TRUE);
}

int CDevicePort::WriteSerialNumberAndDescription(const BYTE* bytes, int length)
{
    // The serial number and description occupy information bytes 15 to 64; more would run
    // past the region.
    if (length < 0 || length > kUsbInformationBytes - 15)
        return 0;
    // The whole information part is sent back, so it must be loaded first: the bytes in front of
    // offset 15 and those behind the new text keep their values.
    if (!GetLatestTOUStatusBlockAndInfo())
        return 0;
    std::memcpy(m_information + 15, bytes, static_cast<std::size_t>(length));
    return SendTOUStatusBlock(CMD_WRITE_INFO, m_information);
}

// The six bytes are year since 2000, month, day, hour, minute and second. The time is checked and
// moved ahead, then sent as part of the full status block.
int CDevicePort::SetLoggerClock(const BYTE clock[6])
{
    // A serial port always ends here, because the status block is fetched only over USB; the box
    // text differs for that reason.
    if (!GetLatestTOUStatusBlockAndInfo()) {
        AfxMessageBox(m_nPortType == PORT_TYPE_SERIAL ? kIdsLoggerCommError
                                                      : kIdsUsbLoggerCommError);
        return 0;
    }
    const int maxRecords = ReadU16LE(m_statusCache + kMaxRecordsOffset);
    if (!IsSoundMaxRecordCount(maxRecords)) {
        ShowMaxRecordCountWarning(maxRecords);
        return 0;
    }
    // The cable takes a few seconds to pass the block on; the logger's clock is set ahead.
    const CTime set(clock[0] + 2000, clock[1], clock[2], clock[3], clock[4], clock[5]);
    // Fields that form no time give -1. This must be caught before the three seconds are added,
    // since -1 plus 3 would look like a real time.
    if (set.GetTime() == -1)
        return 0;
    // The addition can carry through all the fields, so all six bytes are rewritten. For example
    // 23:59:58 on 31 December 2024 becomes 00:00:01 on 1 January 2025, and the year byte changes
    // from 24 to 25.
    const CTime time = set + CTimeSpan(3);
    m_information[0] = static_cast<BYTE>(time.GetYear() - 2000);
    m_information[1] = static_cast<BYTE>(time.GetMonth());
    m_information[2] = static_cast<BYTE>(time.GetDay());
    m_information[3] = static_cast<BYTE>(time.GetHour());
    m_information[4] = static_cast<BYTE>(time.GetMinute());
    m_information[5] = static_cast<BYTE>(time.GetSecond());
    return SendTOUStatusBlock(kCableOperationSetClock, m_information);
}

// Sends the text, holds the calling thread for three seconds, then sends the same command with no
// characters. The result is that of the second command; if the first one fails there is no pause.
int CDevicePort::WriteLoggerDisplay(const CString& text)
{
    if (m_nPortType != PORT_TYPE_USB && m_nPortType != PORT_TYPE_HID)
        return 0;
    // The logger's five display places take the text's written form, never half a character.
    std::vector<BYTE> shown = FileTextEncode(text, 5);
    // Taken before the closing zero is added, so the zero lies in the buffer but is not counted.
    const int length = static_cast<int>(shown.size());
    shown.push_back(0);  // the driver cable sends the text up to its zero
    if (!m_pUSBDevice->SendTOUCommand(0x22, reinterpret_cast<const char*>(shown.data()), length,
                                      nullptr, nullptr, TRUE))
        return 0;
    Sleep(3000);
    return m_pUSBDevice->SendTOUCommand(0x22, "", 0, nullptr, nullptr, TRUE);
}

// Reads a fresh block and turns its fields into labelled lines. The offsets count the operation
// byte, so the serial number at 16 is information byte 15. The four strings stay as they were when
// the read fails.
int CDevicePort::GetLoggerInfoStrings(CString& serialNumber, CString& description,
                                      CString& maxRecords, CString& firmware)
{
    BYTE block[kUsbStatusBlockBytes] = {};
    if (!ReadTOUStatusBlock(block, TRUE))
        return 0;
    // Each field as text up to its first 0 byte, at most its width.
    const auto field = [&block](int offset, int width) {
        const BYTE* begin = block + offset;
        // A field that fills its width has no 0 byte; the search then ends at the width and the
        // whole field is taken.
        const BYTE* end = std::find(begin, begin + width, BYTE{0});
        return FileTextDecode(begin, static_cast<std::size_t>(end - begin));
    };
    serialNumber.Format("Serial Number: %s", field(16, 10).GetString());
    description.Format("Description: %s", field(26, 40).GetString());
    maxRecords.Format("Maximum Record Count: %d", ReadU16LE(block + kMaxRecordsOffset));
    firmware.Format("Firmware Version: %s %s", field(82, 9).GetString(),
                    field(92, 20).GetString());
    return 1;
}

// Saves one byte of the logger, writes 0x41 over it, reads it back, reports the outcome and
// restores the saved byte. The result is 1 only when the byte matched and the restore worked too.
int CDevicePort::ReadWriteIOTestByte()
{
    if (m_nPortType != PORT_TYPE_USB && m_nPortType != PORT_TYPE_HID)
        return 0;
    const BYTE expected = 0x41;
    BYTE saved = 0;
    if (!m_pUSBDevice->ReadByte(0x01, 0x00, &saved)) {
        AfxMessageBox("ReadWriteIOTestByte(): Save byte ReadByte() call failed", MB_OK);
        return 0;
    }
    if (!m_pUSBDevice->WriteByteValue(0x01, 0x00, expected)) {
        AfxMessageBox("ReadWriteIOTestByte(): WriteByte() call failed", MB_OK);
        return 0;
    }
    BYTE read = 0;
    if (!m_pUSBDevice->ReadByte(0x01, 0x00, &read)) {
        AfxMessageBox("ReadWriteIOTestByte(): ReadByte() call failed", MB_OK);
        return 0;
    }
    const bool passed = read == expected;
    CString text;
    text.Format(passed ? "ReadWriteIOTestByte(): Write/read passed (Read 0x%02x, expected 0x%02x)."
                       : "ReadWriteIOTestByte(): Write/read mismatch (Read 0x%02x, expected "
                         "0x%02x).",
                read, expected);
    AfxMessageBox(text, MB_OK | (passed ? MB_ICONINFORMATION : MB_ICONERROR));
    // Reached after a mismatch as well, once the result box has been dismissed.
    if (!m_pUSBDevice->WriteByteValue(0x01, 0x00, saved)) {
        AfxMessageBox("ReadWriteIOTestByte(): Save byte WriteByte() call failed", MB_OK);
        return 0;
    }
    return passed ? 1 : 0;
}

// The same save, write, compare and restore as the byte test, with a longer pattern at the same
// place.
int CDevicePort::ReadWriteIOTestString()
{
    if (m_nPortType != PORT_TYPE_USB && m_nPortType != PORT_TYPE_HID)
        return 0;
    const char pattern[] = "This is an IO test string. More test string.";
    // The 44 characters without the terminator. The buffers are one byte larger and start as
    // zeros, so the text read back still ends in a 0 when it is printed.
    const int length = static_cast<int>(sizeof pattern - 1);
    BYTE saved[sizeof pattern] = {};
    int got = 0;
    if (!m_pUSBDevice->ReadBytes(0x01, 0x00, saved, length, &got)) {
        AfxMessageBox("ReadWriteIOTestString(): Save string ReadBytes() call failed", MB_OK);
        return 0;
    }
    if (!m_pUSBDevice->WriteCablePacket(0x01, 0x00, reinterpret_cast<const BYTE*>(pattern),
                                        length)) {
        AfxMessageBox("ReadWriteIOTestString(): WriteBytes() call failed", MB_OK);
        return 0;
    }
    char read[sizeof pattern] = {};
    if (!m_pUSBDevice->ReadBytes(0x01, 0x00, reinterpret_cast<BYTE*>(read), length, &got)) {
        AfxMessageBox("ReadWriteIOTestString(): ReadBytes() call failed", MB_OK);
        return 0;
    }
    // The count is compared too, so a short reply fails whatever its bytes are.
    const bool passed = got == length && std::memcmp(read, pattern, length) == 0;
    CString text;
    if (passed)
        text.Format("ReadWriteIOTestString(): Wrote and read %d bytes. Pattern matched. Test "
                    "passed.",
                    length);
    else
        text.Format("ReadWriteIOTestString(): Write/read string mismatch.\nWrote: %s\nRead:  %s",
                    pattern, read);
    AfxMessageBox(text, MB_OK | (passed ? MB_ICONINFORMATION : MB_ICONERROR));
    if (!m_pUSBDevice->WriteCablePacket(0x01, 0x00, saved, length)) {
        AfxMessageBox("ReadWriteIOTestString(): Save string WriteBytes() call failed", MB_OK);
        return 0;
    }
    return passed ? 1 : 0;
}

// Reads cable EEPROM by the command of whichever cable is present. The HID cable ignores the
// handle. For the driver cable a null handle means one is opened for this read, while a handle
// passed in is used as it is. *got is 0 on failure.
BOOL CDevicePort::ReadCableEeprom(HANDLE device, WORD address, BYTE* out, int count, int* got)
{
    *got = 0;
    if (m_nPortType == PORT_TYPE_HID) {
        // The address goes high byte first: 10 bytes at 0x1FC0 become 0x1F, 0xC0, 0x0A. The count
        // must fit in one byte.
        const BYTE command[3] = {static_cast<BYTE>(address >> 8), static_cast<BYTE>(address),
                                 static_cast<BYTE>(count)};
        int expected = count;
        if (!m_pUSBDevice->SendTOUCommand(CMD_CC_READ_EEPROM,
                                          reinterpret_cast<const char*>(command), 3, out,
                                          &expected, TRUE))
            return FALSE;
        *got = count;
        return TRUE;
    }
    if (m_nPortType != PORT_TYPE_USB)
        return FALSE;
    HANDLE own = nullptr;
    if (device == nullptr) {
        if (!m_pUSBDevice->OpenDevice(&own))
            return FALSE;
        device = own;
    }
    WORD length = static_cast<WORD>(count);
    const BOOL ok =
        m_pUSBDevice->SendVendorRequest(device, kRequestMemory, 1, address, 0, &length, out);
    // This names the handle opened above, not the one in use, so a caller's handle stays open for
    // its next request.
    m_pUSBDevice->CloseDevice(&own);
    // The request hands back the length it moved; the limit keeps callers that index with *got
    // inside their buffers.
    if (ok)
        *got = std::min<int>(length, count);
    return ok;
}

// The counterpart of ReadCableEeprom, with the same rules for the handle. In the HID command the
// data follows the three bytes of address and count. Nothing is read back to check the write.
BOOL CDevicePort::WriteCableEeprom(HANDLE device, WORD address, const BYTE* bytes, int count)
{
    if (m_nPortType == PORT_TYPE_HID) {
        std::vector<BYTE> command{static_cast<BYTE>(address >> 8), static_cast<BYTE>(address),
                                  static_cast<BYTE>(count)};
        command.insert(command.end(), bytes, bytes + count);
        int expected = 1;  // not examined
        BYTE reply = 0;
        return m_pUSBDevice->SendTOUCommand(CMD_CC_WRITE_EEPROM,
                                            reinterpret_cast<const char*>(command.data()),
                                            static_cast<int>(command.size()), &reply,
                                            &expected, TRUE)
                   ? TRUE
                   : FALSE;
    }
    if (m_nPortType != PORT_TYPE_USB)
        return FALSE;
    HANDLE own = nullptr;
    if (device == nullptr) {
        if (!m_pUSBDevice->OpenDevice(&own))
            return FALSE;
        device = own;
    }
    // The request takes a writable buffer, so the caller's const bytes are copied.
    std::vector<BYTE> data(bytes, bytes + count);
    WORD length = static_cast<WORD>(count);
    const BOOL ok = m_pUSBDevice->SendVendorRequest(device, kRequestMemory, 0, address, 0,
                                                    &length, data.data());
    m_pUSBDevice->CloseDevice(&own);
    return ok;
}

BOOL CDevicePort::WriteCommCableSerialNumber(HANDLE device, const CString& serial)
{
    std::vector<BYTE> field = FileTextEncode(serial, kCableSerialBytes);
    // Filled with zeros to the full ten bytes, so a shorter number leaves no tail of a longer old
    // one: "AB12" is written as four characters and six zeros.
    field.resize(kCableSerialBytes, 0);
    SetStatusText("Writing serial sumber to Communication Cable EEPROM ... please wait");
    const BOOL ok = WriteCableEeprom(device, kCableSerialAddress, field.data(), kCableSerialBytes);
    SetStatusText("Ready");
    return ok;
}

// Rewrites the whole 8-byte boot header: the marker 0xB2, then three words with the low byte
// first, then a 0. A vendor id of 0x1234 is stored as 0x34, 0x12.
BOOL CDevicePort::WriteCommCableVIDAndPID(WORD vendorId, WORD productId, WORD release)
{
    BYTE header[kCableHeaderBytes] = {0xB2};
    WriteU16LE(header + 1, vendorId);
    WriteU16LE(header + 3, productId);
    WriteU16LE(header + 5, release);
    SetStatusText("Writing VendorID and ProductID to Communication Cable EEPROM ... please wait");
    // The driver cable always on a handle of its own.
    const BOOL ok = WriteCableEeprom(nullptr, 0, header, kCableHeaderBytes);
    SetStatusText("Ready");
    return ok;
}

// The buffer must hold 11 bytes, ten for the number and one for the closing zero. It is made an
// empty text first, so a failed read leaves a valid string.
BOOL CDevicePort::ReadCommCableSerialNumber(HANDLE device, char* out)
{
    BYTE bytes[kCableSerialBytes] = {};
    int got = 0;
    out[0] = '\0';
    if (!ReadCableEeprom(device, kCableSerialAddress, bytes, kCableSerialBytes, &got))
        return FALSE;
    // The HID reply counts as text up to its first 0 byte; the driver's by what came.
    int n = got;
    // Without a 0 byte the search ends at the received count, so n never exceeds ten and the
    // terminator fits.
    if (m_nPortType == PORT_TYPE_HID)
        n = static_cast<int>(std::find(bytes, bytes + got, BYTE{0}) - bytes);
    std::memcpy(out, bytes, static_cast<std::size_t>(n));
    out[n] = '\0';
    return TRUE;
}

// The buffer needs nine bytes, because a 0 is put behind the eight of the header.
BOOL CDevicePort::ReadCommCableVIDAndPID(HANDLE device, BYTE* out)
{
    int got = 0;
    if (!ReadCableEeprom(device, 0, out, kCableHeaderBytes, &got))
        return FALSE;
    out[got] = 0;
    return TRUE;
}

// Returns 0 when everything was read, 1 when there is no USB cable or it cannot be opened, 2 when
// the serial number or the ids cannot be read, and 3 when the version request fails. The results
// are filled in as they arrive, so with 3 the ids and the serial number are already set and the
// version is not.
int CDevicePort::GetCommCableInfo(int* vendorId, int* productId, int* release, CString* serial,
                                  CString* version)
{
    if (m_nPortType != PORT_TYPE_USB && m_nPortType != PORT_TYPE_HID)
        return 1;
    HANDLE device = nullptr;
    // One handle serves all three reads of the driver cable. For the HID cable it stays null.
    if (m_nPortType == PORT_TYPE_USB && !m_pUSBDevice->OpenDevice(&device))
        return 1;
    // Closes the handle on every way out, including the early returns, and does nothing for the
    // HID cable's null.
    struct CCloser
    {
        ILoggerCable* cable;
        HANDLE* handle;
        ~CCloser()
        {
            if (*handle != nullptr)
                cable->CloseDevice(handle);
        }
    } closer{m_pUSBDevice, &device};

    *vendorId = 0;
    *productId = 0;
    char raw[kCableSerialBytes + 1] = {};
    if (!ReadCommCableSerialNumber(device, raw)) {
        AfxMessageBox("Could not read the serial number from the Communication Cable.", MB_OK);
        return 2;
    }
    // Cleaned on the raw bytes: the first byte of 0x80 or above ends the text.
    std::size_t n = 0;
    // A first byte of 0xFF, for instance, stops the loop at once, and the number is then shown as
    // "Unknown".
    while (n < kCableSerialBytes && raw[n] != '\0' && static_cast<BYTE>(raw[n]) < 0x80)
        ++n;
    *serial = n == 0 ? CString("Unknown")
                     : FileTextDecode(reinterpret_cast<const BYTE*>(raw), n);

    BYTE header[kCableHeaderBytes + 1] = {};
    if (!ReadCommCableVIDAndPID(device, header)) {
        AfxMessageBox("Could not read the Vendor ID and Product ID from the Communication "
                      "Cable.",
                      MB_OK);
        return 2;
    }
    *vendorId = ReadU16LE(header + 1);
    *productId = ReadU16LE(header + 3);
    *release = ReadU16LE(header + 5);

    BYTE text[101] = {};  // one more than the cable may send: the text always ends
    BOOL ok = FALSE;
    if (m_nPortType == PORT_TYPE_HID) {
        int expected = 32;
        ok = m_pUSBDevice->SendTOUCommand(CMD_CC_GET_VERSION, nullptr, 0, text, &expected,
                                          TRUE);
    } else {
        WORD length = 100;
        ok = m_pUSBDevice->SendVendorRequest(device, kRequestVersion, 1, 0, 0, &length, text);
    }
    if (!ok)
        return 3;
    // The search covers the 100 bytes a cable may send, so a reply without a 0 byte gives a length
    // of 100.
    const std::size_t length =
        static_cast<std::size_t>(std::find(text, text + 100, BYTE{0}) - text);
    *version = FileTextDecode(text, length);
    return 0;
}

BOOL CDevicePort::IsLoggerConnected(int* attached)
{
    *attached = 0;
    if (m_nPortType != PORT_TYPE_USB && m_nPortType != PORT_TYPE_HID)
        return FALSE;
    return m_pUSBDevice->IsLoggerConnected(attached) ? TRUE : FALSE;
}

// Sends a pattern through the driver cable and compares what returns, with one handle for all
// loops. A failed transfer ends the test, while a mismatch lets the user decide whether to go on.
// TRUE only when no loop showed a mismatch.
BOOL CDevicePort::DoUSBCommCableEchoTest(int loops)
{
    if (m_nPortType != PORT_TYPE_USB)
        return FALSE;
    HANDLE device = nullptr;
    if (!m_pUSBDevice->OpenDevice(&device))
        return FALSE;
    IUiServices* ui = AfxGetUiServices();
    ui->BeginWaitCursor();
    // Must run once on each way out after the cable is opened; it comes before the closing box so
    // that the wait cursor is gone by then.
    const auto end = [&] {
        ui->EndWaitCursor();
        m_pUSBDevice->CloseDevice(&device);
        SetStatusText("Ready");
    };
    constexpr int kPatternBytes = 60;
    int counter = 0;
    bool mismatch = false;
    for (int loop = 1; loop <= loops; ++loop) {
        // The pattern runs on from loop to loop.
        BYTE sent[kPatternBytes];
        // Values run from 32 to 231 and then start over. Loop 1 sends 32 to 91, loop 2 sends 92 to
        // 151, and loop 4 sends 212 to 231 followed by 32 to 71.
        for (BYTE& b : sent)
            b = static_cast<BYTE>(counter++ % 200 + 32);
        CString text;
        text.Format("Comm. Cable echo test loop %d (of %d)", loop, loops);
        ui->SetStatusText(text);
        if (!m_pUSBDevice->WriteBytes(device, 0, 0, sent, kPatternBytes)) {
            end();
            AfxMessageBox("DoUSBCommCableEchoTest(): WriteBytes() call failed", MB_OK);
            return FALSE;
        }
        BYTE echoed[kPatternBytes] = {};
        int got = 0;
        if (!m_pUSBDevice->ReadBytes(device, 0, 0, echoed, kPatternBytes, &got)) {
            end();
            return FALSE;
        }
        // A wrong count is only reported; the comparison below decides. The pattern contains no 0,
        // so places still zero in the echo buffer count as a mismatch.
        if (got != kPatternBytes) {
            text.Format("Unexpected read count on loop %d (of %d): Expected %d bytes, received "
                        "%d bytes",
                        loop, loops, kPatternBytes, got);
            AfxMessageBox(text, MB_OK);
        }
        const auto at = std::mismatch(sent, sent + kPatternBytes, echoed).first - sent;
        if (at < kPatternBytes) {
            // Remembered for the end: even if the user continues and the later loops match, the
            // test returns FALSE.
            mismatch = true;
            const int i = static_cast<int>(at);
            text.Format("Echo mismatch on loop %d (of %d): sendBuffer[%d] = 0x%x, echoBuffer[%d] "
                        "= 0x%x\n\nContinue loop test (with next loop)?",
                        loop, loops, i, static_cast<unsigned>(sent[i]), i,
                        static_cast<unsigned>(echoed[i]));
            if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) != IDYES)
                break;
        }
    }
    end();
    if (mismatch)
        return FALSE;
    AfxMessageBox("DoUSBCommCableEchoTest() completed successfully", MB_OK | MB_ICONINFORMATION);
    return TRUE;
}

// Fills the buffer from logger memory in as many requests as needed, moving on by the bytes that
// really came. TRUE means the full count was read. After a failure the buffer may hold the first
// part of the data, with zeros where nothing was written.
BOOL CDevicePort::ReadLoggerMemory(DWORD address, BYTE* buffer, WORD count, int* cableUpdated)
{
    *cableUpdated = 0;
    std::memset(buffer, 0, count);
    if (m_nPortType == PORT_TYPE_HID) {
        CString version;
        // Only this check is given cableUpdated, so the flag stays 0 for the driver cable. The
        // version text it delivers decides the address form below.
        if (!CheckCommCableFirmwareVersion(version, cableUpdated, TRUE))
            return FALSE;
        const bool longAddresses = ParseFirmwareVersion(version) != FALSE;
        // A 2-byte address past 0xFFFF would wrap and deliver records from the wrong place.
        if (!longAddresses && address + count > 0x10000) {
            AfxMessageBox(kBeyond16BitText, MB_OK);
            return FALSE;
        }
        int done = 0;
        while (done < count) {
            int n = std::min<int>(count - done, kHidMemoryBytesPerCommand);
            std::vector<BYTE> command;
            // Address 0x012345 is sent as 0x01, 0x23, 0x45 to a cable with long addresses. Other
            // cables get two bytes, and the check above has made sure that the dropped one is 0.
            if (longAddresses)
                command.push_back(static_cast<BYTE>(address >> 16));
            command.push_back(static_cast<BYTE>(address >> 8));
            command.push_back(static_cast<BYTE>(address));
            command.push_back(static_cast<BYTE>(n));
            // On return n holds the bytes received. A reply of none counts as a failure, because
            // the loop would otherwise ask for the same place without end.
            if (!m_pUSBDevice->SendTOUCommand(CMD_CC_READ_TOU_MEM,
                                              reinterpret_cast<const char*>(command.data()),
                                              static_cast<int>(command.size()), buffer + done,
                                              &n, TRUE) ||
                n <= 0)
                return FALSE;
            done += n;
            address += static_cast<DWORD>(n);
        }
        return TRUE;
    }
    if (m_nPortType != PORT_TYPE_USB)
        return FALSE;
    ::ShowUnsupportedCommCableNotice(0);
    // The request's index holds 16 bits of the address.
    if (address + count > 0x10000) {
        AfxMessageBox(kBeyond16BitText, MB_OK);
        return FALSE;
    }
    HANDLE device = nullptr;
    if (!m_pUSBDevice->OpenDevice(&device))
        return FALSE;
    BOOL ok = TRUE;
    int done = 0;
    while (ok && done < count) {
        // Asks for all that is left; the request replaces the length with what it delivered, and a
        // short answer leads to another round.
        WORD length = static_cast<WORD>(count - done);
        ok = m_pUSBDevice->SendVendorRequest(device, kRequestMemory, 1,
                                             static_cast<WORD>(address), 1, &length,
                                             buffer + done);
        // A request that brings nothing would repeat for ever.
        if (ok && length == 0)
            ok = FALSE;
        // After a failure neither value moves, and the loop ends through ok.
        done += ok ? length : 0;
        address += ok ? length : 0;
    }
    m_pUSBDevice->CloseDevice(&device);
    return ok;
}

void CDevicePort::Abort()
{
    // Tests the pointer because the type may be none while the serial object exists. The USB types
    // have nothing to abort here.
    if (m_pSerialPort != nullptr)
        m_pSerialPort->Abort();
}

void CDevicePort::ShowMaxRecordCountWarning(int count)
{
    CString text;
    text.Format("The Logger's status block contains an invalid maximum-record count\n"
                "(%d records reported by the Logger).",
                count);
    // Deliberate: no owner. The box usually comes from a worker thread, and the main window
    // belongs to the UI thread; the services show it there.
    ::MessageBox(nullptr, text, "Torvellan Logger Status Error", MB_OK | MB_ICONEXCLAMATION);
}
