/*
 * Plays a USB cable and the manager that finds it, answering each call at once. Status blocks come
 * from the logger simulator, while EEPROM, version and logger memory come from the cable store.
 * HID command 0x31 and vendor request 0xD6 with value 1 both end in MemoryRead(), so `reads` means
 * the same for either kind of cable. The manager is registered globally for as long as it lives
 * and hands out the cable pointer it was given without owning it.
 */
#include "tests/comm/FakeLoggerCable.h"

#include "tests/support/LoggerSimulator.h"

#include "platform/core/Clock.h"

#include <algorithm>
#include <cstdint>

CFakeLoggerCable::CFakeLoggerCable(CLoggerSimulator& simulator, const char* name, bool hid)
    : m_simulator(simulator), m_store(0x1234, hid ? 0x0101 : 0x0100), m_name(name), m_hid(hid)
{
    // Memory reads go through the store, so it needs the simulator before the first of them.
    m_store.SetModel(&simulator);
}

CString CFakeLoggerCable::GetDeviceName() const
{
    return m_name;
}

// Only the driver cable opens. Its handle is a mere non-null mark and must not be used as a real
// one.
BOOL CFakeLoggerCable::OpenDevice(HANDLE* handle)
{
    *handle = m_hid ? nullptr : reinterpret_cast<HANDLE>(std::uintptr_t{1});
    return m_hid ? FALSE : TRUE;
}

// The read is recorded before it can fail, so refused reads count as well, and failReadAt = 0
// fails the very first one. Addresses below 0x300 are refused.
BOOL CFakeLoggerCable::MemoryRead(DWORD address, int count, BYTE* out)
{
    const int index = static_cast<int>(reads.size());
    reads.push_back({address, count});
    if (index == failReadAt || address < 0x300)
        return FALSE;
    const std::vector<BYTE> bytes = m_store.LoggerMemory(address, count);
    std::copy(bytes.begin(), bytes.end(), out);
    return TRUE;
}

int CFakeLoggerCable::SendTOUCommand(BYTE command, const char* text, int length, BYTE* reply,
                                     int* replyLength, BOOL)
{
    commands.push_back(command);
    const auto* data = reinterpret_cast<const BYTE*>(text);
    // On entry *replyLength holds the number of bytes the caller wants.
    const int expected = replyLength != nullptr ? *replyLength : 0;
    std::vector<BYTE> answer;
    // The driver cable is sent to the default branch whatever the command: it succeeds and leaves
    // the reply untouched.
    switch (m_hid ? command : 0) {
    case 0x31: {
        // 3 address bytes or 2, as the version says.
        const int addressBytes = m_store.LongAddresses() ? 3 : 2;
        DWORD address = 0;
        for (int i = 0; i < addressBytes && i < length; ++i)
            address = address << 8 | data[i];
        // The count must follow the address directly. With 2-byte addresses {0xFB, 0x10, 62} asks
        // for 62 bytes at 0xFB10; a request with a third address byte has the wrong length, gives
        // n = -1 and is refused.
        const int n = length == addressBytes + 1 ? data[addressBytes] : -1;
        if (n < 0 || n > 62 || n != expected || !MemoryRead(address, n, reply)) {
            *replyLength = 0;
            return 0;
        }
        return 1;
    }
    case 0x41:
        // Two address bytes, high first, then the count: {0x1F, 0xC0, 10} reads 10 bytes at
        // 0x1FC0.
        if (informationFails || length != 3 ||
            !m_store.ReadEeprom(data[0] << 8 | data[1], data[2], answer)) {
            *replyLength = 0;
            return 0;
        }
        break;
    case 0x44:
        answer.assign(m_store.Version().begin(), m_store.Version().end());
        answer.resize(32, 0);
        break;
    default:
        break;
    }
    // Copies no more than the caller asked for; a negative length counts as 0.
    if (reply != nullptr)
        std::copy_n(answer.begin(), std::min<size_t>(answer.size(), std::max(expected, 0)),
                    reply);
    return 1;
}

int CFakeLoggerCable::SendCommandAndCheckEcho(BYTE command, BOOL)
{
    commands.push_back(command);
    return 1;
}

int CFakeLoggerCable::GetTOUStatusBlock(BYTE* block, BOOL, BOOL)
{
    std::vector<BYTE> status = m_simulator.UsbStatusBlock(GetClock()->Now());
    const int max = maxRecordCount >= 0 ? maxRecordCount : m_simulator.MaxRecordCount();
    // Low byte first: 8192 (0x2000) becomes 0x00 at 112 and 0x20 at 113.
    status[112] = static_cast<BYTE>(max & 0xFF);
    status[113] = static_cast<BYTE>(max >> 8);
    if (storedCount >= 0) {
        status[118] = static_cast<BYTE>(storedCount & 0xFF);
        status[119] = static_cast<BYTE>(storedCount >> 8);
    }
    std::copy(status.begin(), status.end(), block);
    return 1;
}

int CFakeLoggerCable::SendTOUStatusBlock(const BYTE* block, int length, BOOL)
{
    sentBlocks.emplace_back(block, block + length);
    return 1;
}

int CFakeLoggerCable::IsLoggerConnected(int* attached)
{
    *attached = 1;
    return 1;
}

// Serves only direction 1. *length is the room in `buffer` on entry; for EEPROM and version it
// comes back as the number of bytes copied.
BOOL CFakeLoggerCable::SendVendorRequest(HANDLE, BYTE request, BYTE direction, WORD index,
                                         WORD value, WORD* length, BYTE* buffer)
{
    std::vector<BYTE> answer;
    if (direction != 1)
        return FALSE;
    if (request == 0xD6 && value == 1) {
        if (!MemoryRead(index, *length, buffer))
            return FALSE;
        return TRUE;
    }
    if (request == 0xD6 && value == 0) {
        if (informationFails || !m_store.ReadEeprom(index, *length, answer))
            return FALSE;
    } else if (request == 0xD4) {
        answer.assign(m_store.Version().begin(), m_store.Version().end());
        answer.push_back(0);
    } else {
        return FALSE;
    }
    *length = static_cast<WORD>(std::min<size_t>(*length, answer.size()));
    std::copy_n(answer.begin(), *length, buffer);
    return TRUE;
}

// Keeps the manager it replaces for the destructor, so nested instances must be destroyed in
// reverse order.
CFakeUsbDeviceManager::CFakeUsbDeviceManager() : m_previous(SetUsbDeviceManager(this))
{
}

CFakeUsbDeviceManager::~CFakeUsbDeviceManager()
{
    SetUsbDeviceManager(m_previous);
}

BOOL CFakeUsbDeviceManager::IsUSBDetectionRunning()
{
    if (detectionPolls <= 0)
        return FALSE;
    --detectionPolls;
    return TRUE;
}

// Wants the whole name and ignores `present`, whereas FindMyUSBDevices() accepts a prefix:
// "VTOUusb" finds "VTOUusb-0" there.
ILoggerCable* CFakeUsbDeviceManager::FindDeviceByName(const CString& name)
{
    return cable != nullptr && cable->GetDeviceName() == name ? cable : nullptr;
}

int CFakeUsbDeviceManager::FindMyUSBDevices(int productId, const CString& deviceName,
                                            CString& foundName, int* loggerState,
                                            int checkLogger, int b, int c, int d)
{
    searches.push_back({productId, deviceName, checkLogger, b, c, d});
    *loggerState = 2;
    if (cable == nullptr || !present || cable->GetDeviceName().Find(deviceName) != 0)
        return 0;
    foundName = cable->GetDeviceName();
    *loggerState = loggerStateFound;
    return 1;
}
