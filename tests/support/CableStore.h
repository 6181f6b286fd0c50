#pragma once

#include "platform/core/Types.h"

#include <map>
#include <string>
#include <vector>

class CLoggerSimulator;

// What both simulated USB cables keep besides their wire: the cable's 8 KiB EEPROM (boot
// header at 0: 0xB2, vendor id, product id, release, 0; serial number at 0x1FC0), its
// firmware version text, and the logger behind it. The logger is a CLoggerSimulator's model
// when one is given (status block in the USB layout, record memory from 0x300), else a bare
// 120-byte status block. Not locked: the cable simulators use it under their own lock.
class CCableStore
{
public:
    static constexpr int kEepromBytes = 8192;
    static constexpr int kSerialAddress = 0x1FC0;
    static constexpr DWORD kRecordsAddress = 0x300;

    CCableStore(WORD vendorId, WORD productId);

    void SetModel(CLoggerSimulator* model) { m_model = model; }
    CLoggerSimulator* Model() const { return m_model; }

    // The block a status read delivers after its echo (bytes 1-119 count), and a status
    // write (4 or 7).
    std::vector<BYTE> StatusBlock(ULONGLONG nowMs) const;
    void SetStatusBlock(const std::vector<BYTE>& block);
    void TakeStatusWrite(const std::vector<BYTE>& block, ULONGLONG nowMs);

    // Logger memory: the model's records from 0x300, 0xFF where nothing is stored.
    std::vector<BYTE> LoggerMemory(DWORD address, int count) const;

    // FALSE when the range leaves the EEPROM.
    bool ReadEeprom(int address, int count, std::vector<BYTE>& out) const;
    bool WriteEeprom(int address, const std::vector<BYTE>& bytes);
    std::vector<BYTE>& Eeprom() { return m_eeprom; }

    // The logger's program memory (firmware): erased bytes read 0xFF. Writes take only while
    // the programming voltage is on (FALSE otherwise, nothing stored). An erase clears it
    // whole, except that the next `dirtyErases` leave 0x00 at address 5, as a program memory
    // that did not erase.
    std::vector<BYTE> Program(DWORD address, int count) const;
    bool WriteProgram(DWORD address, const std::vector<BYTE>& bytes);
    void EraseProgram();
    void SetProgramVoltage(bool on) { m_voltage = on; }
    bool ProgramVoltage() const { return m_voltage; }
    void SetDirtyErases(int erases) { m_dirtyErases = erases; }
    // Every programmed byte by address (erased ones are not kept).
    const std::map<DWORD, BYTE>& ProgramBytes() const { return m_program; }

    // The logger's clear-memory command (1): the records read so far are gone.
    void ClearLoggerMemory();

    void SetVersion(const std::string& text) { m_version = text; }
    const std::string& Version() const { return m_version; }
    // Whether this cable's firmware takes 3-byte logger addresses: a version letter from P on
    // with a number of at least 1 (P01, Q10), else 2 bytes.
    bool LongAddresses() const;

private:
    CLoggerSimulator* m_model = nullptr;
    std::vector<BYTE> m_status = std::vector<BYTE>(120, 0);
    std::vector<BYTE> m_eeprom = std::vector<BYTE>(kEepromBytes, 0xFF);
    std::string m_version = "P12";
    std::map<DWORD, BYTE> m_program;
    bool m_voltage = false;
    int m_dirtyErases = 0;
};
