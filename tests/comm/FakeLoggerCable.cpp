#include "tests/comm/FakeLoggerCable.h"

#include "tests/support/LoggerSimulator.h"

#include "platform/core/Clock.h"

#include <algorithm>

CFakeLoggerCable::CFakeLoggerCable(CLoggerSimulator& simulator, const char* name, bool hid)
    : m_simulator(simulator), m_name(name), m_hid(hid)
{
}

CString CFakeLoggerCable::GetDeviceName() const
{
    return m_name;
}

int CFakeLoggerCable::SendTOUCommand(int command, const BYTE*, int, int)
{
    commands.push_back(command);
    return 1;
}

int CFakeLoggerCable::SendCommandAndCheckEcho(int command, int)
{
    commands.push_back(command);
    return 1;
}

int CFakeLoggerCable::GetTOUStatusBlock(BYTE* block, int, int)
{
    // The cable's layout: operation byte, then the serial block's fields one byte later,
    // with the on-time and the reset time least significant byte first.
    const std::vector<BYTE> serial = m_simulator.StatusReply(GetClock()->Now());
    std::fill(block, block + 120, BYTE{0});
    block[0] = 6;
    std::copy(serial.begin() + 1, serial.begin() + 8, block + 1);       // clock, state
    block[8] = serial[10];                                               // on-time, LSB first
    block[9] = serial[9];
    block[10] = serial[8];
    block[12] = serial[14];                                              // reset time, LSB first
    block[13] = serial[13];
    block[14] = serial[12];
    block[15] = serial[11];
    std::copy(serial.begin() + 15, serial.begin() + 65, block + 16);     // serial no., text
    const int max = maxRecordCount >= 0 ? maxRecordCount : m_simulator.MaxRecordCount();
    const int stored = storedCount >= 0
                           ? storedCount
                           : static_cast<int>(std::min<std::uint32_t>(
                                 m_simulator.StoredCount(), 65535u));
    block[112] = static_cast<BYTE>(max & 0xFF);
    block[113] = static_cast<BYTE>(max >> 8);
    block[118] = static_cast<BYTE>(stored & 0xFF);
    block[119] = static_cast<BYTE>(stored >> 8);
    return 1;
}

int CFakeLoggerCable::SendTOUStatusBlock(const BYTE* block, int length, int)
{
    sentBlocks.emplace_back(block, block + length);
    return 1;
}

int CFakeLoggerCable::CheckCommCableFirmwareVersion(CString& version, int* cableUpdated, int)
{
    version = "P12";
    *cableUpdated = firmwareJustUpdated ? 1 : 0;
    return firmwareCheckFails ? 0 : 1;
}

void CFakeLoggerCable::ShowUnsupportedCommCableNotice(int)
{
    ++unsupportedNotices;
}

BOOL CFakeLoggerCable::ReadLoggerMemory(DWORD address, BYTE* buffer, WORD count,
                                        int* cableUpdated)
{
    *cableUpdated = 0;
    const int index = static_cast<int>(reads.size());
    reads.push_back({address, count});
    const std::vector<BYTE> image = m_simulator.MemoryImage();
    if (index == failReadAt || count > 1008 || address < 0x300 ||
        address - 0x300 + count > image.size())
        return FALSE;
    std::copy_n(image.begin() + (address - 0x300), count, buffer);
    return TRUE;
}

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
