/*
 * Keeps the bytes behind a simulated USB cable and answers reads and writes on them. Status and
 * logger-memory calls go to the attached model when there is one; without it, status lives in the
 * local 120-byte block and logger memory reads as 0xFF. EEPROM and program memory are held here in
 * both cases, so attaching a model does not change them.
 */
#include "tests/support/CableStore.h"

#include "tests/support/LoggerSimulator.h"

#include <algorithm>
#include <cctype>

CCableStore::CCableStore(WORD vendorId, WORD productId)
{
    // Ids are stored low byte first: a vendor id of 0x1234 becomes 0x34, 0x12.
    const BYTE header[8] = {0xB2,
                            static_cast<BYTE>(vendorId), static_cast<BYTE>(vendorId >> 8),
                            static_cast<BYTE>(productId), static_cast<BYTE>(productId >> 8),
                            0x01, 0x00,  // release 1
                            0x00};
    std::copy(std::begin(header), std::end(header), m_eeprom.begin());
    const std::string serial = "CC00004711";
    // The ten characters fill 0x1FC0 to 0x1FC9 with no terminator; the bytes after them stay 0xFF.
    std::copy(serial.begin(), serial.end(), m_eeprom.begin() + kSerialAddress);
}

std::vector<BYTE> CCableStore::StatusBlock(ULONGLONG nowMs) const
{
    if (m_model != nullptr)
        return m_model->UsbStatusBlock(nowMs);
    return m_status;
}

void CCableStore::SetStatusBlock(const std::vector<BYTE>& block)
{
    // Zeroing first keeps bytes of an earlier block from showing behind a shorter new one.
    m_status.assign(120, 0);
    std::copy_n(block.begin(), std::min<size_t>(block.size(), 120), m_status.begin());
}

void CCableStore::TakeStatusWrite(const std::vector<BYTE>& sent, ULONGLONG nowMs)
{
    std::vector<BYTE> block = sent;
    // Padding to 120 bytes makes block[0] and the fixed ranges below valid even for a short or
    // empty write.
    block.resize(120, 0);
    if (m_model != nullptr) {
        m_model->TakeUsbStatusBlock(block, nowMs);
        return;
    }
    // A write starting with 7 replaces only bytes 16 to 65, any other bytes 1 to 119. Byte 0, the
    // command, is not stored.
    if (block[0] == 7)
        std::copy(block.begin() + 16, block.begin() + 66, m_status.begin() + 16);
    else
        std::copy(block.begin() + 1, block.end(), m_status.begin() + 1);
}

std::vector<BYTE> CCableStore::LoggerMemory(DWORD address, int count) const
{
    std::vector<BYTE> bytes(std::max(count, 0), 0xFF);
    if (m_model == nullptr)
        return bytes;
    const std::vector<BYTE> image = m_model->MemoryImage();
    for (int i = 0; i < count; ++i) {
        const DWORD at = address + static_cast<DWORD>(i);
        // A read of 4 bytes at 0x2FE gives 0xFF twice, then image bytes 0 and 1.
        if (at >= kRecordsAddress && at - kRecordsAddress < image.size())
            bytes[i] = image[at - kRecordsAddress];
    }
    return bytes;
}

bool CCableStore::ReadEeprom(int address, int count, std::vector<BYTE>& out) const
{
    // A refused read leaves `out` as it was.
    if (address < 0 || count < 0 || address + count > kEepromBytes)
        return false;
    out.assign(m_eeprom.begin() + address, m_eeprom.begin() + address + count);
    return true;
}

bool CCableStore::WriteEeprom(int address, const std::vector<BYTE>& bytes)
{
    if (address < 0 || address + static_cast<int>(bytes.size()) > kEepromBytes)
        return false;
    std::copy(bytes.begin(), bytes.end(), m_eeprom.begin() + address);
    return true;
}

std::vector<BYTE> CCableStore::Program(DWORD address, int count) const
{
    std::vector<BYTE> bytes(std::max(count, 0), 0xFF);
    for (int i = 0; i < count; ++i) {
        // Looking up with find adds no entry, so the map holds programmed bytes only.
        const auto it = m_program.find(address + static_cast<DWORD>(i));
        if (it != m_program.end())
            bytes[i] = it->second;
    }
    return bytes;
}

bool CCableStore::WriteProgram(DWORD address, const std::vector<BYTE>& bytes)
{
    // Without the programming voltage the logger's program memory takes nothing.
    if (!m_voltage)
        return false;
    for (size_t i = 0; i < bytes.size(); ++i)
        m_program[address + static_cast<DWORD>(i)] = bytes[i];
    return true;
}

void CCableStore::EraseProgram()
{
    m_program.clear();
    // Runs after the clear, so the leftover byte survives; each erase uses up one count.
    if (m_dirtyErases > 0) {
        --m_dirtyErases;
        m_program[5] = 0x00;
    }
}

void CCableStore::ClearLoggerMemory()
{
    if (m_model != nullptr)
        m_model->ClearMemory();
}

bool CCableStore::LongAddresses() const
{
    if (m_version.size() < 2)
        return false;
    const int letter = std::toupper(static_cast<unsigned char>(m_version[0]));
    int number = 0;
    // Reads at most two digits and stops at the first other character: "P12" gives 12, "Q1x" gives
    // 1, and "P00" gives 0, which means short addresses.
    for (size_t i = 1; i < std::min<size_t>(m_version.size(), 3); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(m_version[i])))
            break;
        number = number * 10 + (m_version[i] - '0');
    }
    return letter >= 'P' && number >= 1;
}
