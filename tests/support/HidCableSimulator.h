#pragma once

#include "platform/core/Types.h"
#include "platform/win32/HidBackend.h"
#include "tests/support/CableStore.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The HID cable as seen from its end of the USB wire, written independently of the cable
// code, behind IHidBackend among other HID interfaces. Output reports are 65 bytes:
//   [0 report id][n + 2][command][n data bytes, n at most 62]
// A command whose report carries 62 data bytes goes on in the next report (each repeats the
// command), except a status write (4 or 7), which gathers its 120-byte block. Replies are
// 65-byte input reports [0][n + 2][echo][n data bytes], the reply data cut into 62-byte
// pieces. The logger answers 6 with the echo and bytes 1-119 of its status block, a status
// write by taking the block (7: bytes 16-65 only) and echoing, 0xFE with nothing, the clear
// command 1 by clearing its memory and echoing, any other logger command with its echo and
// the data given with SetReply; without a logger, logger
// commands echo 0xFF. Cable commands, unless SetReply gives their data:
//   0x31 [address, 2 or 3 bytes by the version text][n]   n bytes of logger memory
//   0x34                                                  erase the logger's program, 1 byte
//   0x35 [address, 3 bytes][n][n bytes]                   logger program write, 1 byte back;
//                                                         unanswered while the voltage is off
//   0x36 [address, 3 bytes][n]                            n bytes of logger program
//   0x38 / 0x39                                           programming voltage on / off, 1 byte
//   0x41 [high][low][n]                                   n bytes of EEPROM
//   0x42 [high][low][n][n bytes]                          EEPROM write, 1 byte back
//   0x43                                                  1 when a logger is attached
//   0x44                                                  the version text in 32 bytes
//
// Reads wait on the clock in use; every report written and read is logged with its time.
// A read and a write handle may be open at once; a second handle for the same direction gives
// ERROR_BUSY, as the device's claim allows.
class CHidCableSimulator final : public IHidBackend
{
public:
    struct Faults
    {
        bool silent = false;              // commands are taken, nothing comes back
        std::map<BYTE, BYTE> wrongEcho;   // per command: this echo instead
        int noLoggerEchoes = 0;           // the next N replies are a lone 0xFF echo
        int shortDataBytes = -1;          // reply data cut to this many bytes
        std::vector<BYTE> staleReport;    // one old input report waiting before the next reply
        bool openDenied = false;          // opening the cable's path fails with access denied
        DWORD writeError = 0;             // every write fails with this
        bool holdTimedOutRead = false;    // the next read that times out waits for ReleaseRead()
        int programWritesTaken = -1;      // program writes (0x35) answered; later ones are not
    };

    struct Report
    {
        ULONGLONG timeMs;
        bool output;                      // written by the program, else read by it
        std::vector<BYTE> bytes;
    };

    CHidCableSimulator(WORD vendorId, WORD productId = 0x0101);

    // The logger behind the cable (status block and records); null: a bare status block.
    void SetModel(CLoggerSimulator* model);
    void SetVersion(const std::string& text);
    std::vector<BYTE> Eeprom(int address, int count) const;
    void FillEeprom(int address, const std::vector<BYTE>& bytes);
    // The next `attempts` EEPROM writes (0x42) at `address` store byte `offset` of their data
    // inverted, as a cable whose EEPROM did not take the block.
    void CorruptEepromWrites(int address, int attempts, int offset = 0);
    // The next `reads` EEPROM reads (0x41) of `count` bytes at `address` answer with their
    // first byte inverted; the EEPROM keeps what it holds.
    void CorruptEepromReads(int address, int count, int reads);
    void SetLoggerAttached(bool attached);
    // The logger's program memory and its programming voltage (see CCableStore).
    std::vector<BYTE> Program(DWORD address, int count) const;
    std::map<DWORD, BYTE> ProgramBytes() const;
    void SetProgramVoltage(bool on);
    bool ProgramVoltage() const;
    void SetDirtyErases(int erases);
    void SetStatusBlock(const std::vector<BYTE>& block);   // 120 bytes, byte 0 ignored
    std::vector<BYTE> StatusBlock() const;
    // The reply data of a command without a model of its own (cable commands among them).
    void SetReply(BYTE command, const std::vector<BYTE>& data);

    // The cable leaves the bus; Replug brings it back under a new path.
    void Unplug();
    void Replug();
    CString CablePath() const;

    Faults& GetFaults() { return m_faults; }      // set before the exchange, or under Lock()
    std::unique_lock<std::mutex> Lock() const { return std::unique_lock(m_mutex); }

    // Whether a timed-out read is held, and letting it return.
    bool IsReadHeld() const;
    void ReleaseRead();

    std::vector<Report> Reports() const;
    // The commands as the cable joined them: command byte, then its data.
    std::vector<std::vector<BYTE>> Commands() const;
    // Waits, in real time, until the cable has joined at least one command; FALSE when none
    // came within the bound.
    bool WaitForCommand(std::chrono::milliseconds bound) const;
    // Waits, in real time, until a read is held, or until the cable has been written
    // `count` output reports; FALSE when it did not happen within the bound.
    bool WaitUntilReadHeld(std::chrono::milliseconds bound) const;
    bool WaitForOutputReports(std::size_t count, std::chrono::milliseconds bound) const;
    int OpenHandles() const;
    int Opens() const;

    std::vector<HidDeviceInfo> Enumerate() override;
    DWORD Open(const CString& path, BOOL forWrite, HANDLE* handle) override;
    DWORD Read(HANDLE handle, BYTE* report, DWORD size, DWORD timeoutMs,
               DWORD* received) override;
    DWORD Write(HANDLE handle, const BYTE* report, DWORD size) override;
    void Close(HANDLE handle) override;

private:
    struct Handle
    {
        int generation;
        bool forWrite;
    };

    // Answers a joined command; takes m_mutex and m_storeMutex in turn, never both, since the
    // logger model takes the clock's lock and reads test for input under it.
    void CommandComplete(const std::vector<BYTE>& command, ULONGLONG now);
    void QueueReply(BYTE echo, const std::vector<BYTE>& data);
    // The reply data of a cable command.
    // Nothing when the cable does not answer it.
    std::optional<std::vector<BYTE>> CableReply(const std::vector<BYTE>& command,
                                                bool loggerAttached);
    bool Live(HANDLE handle, bool forWrite) const;

    mutable std::mutex m_mutex;           // the wire: handles, reports, input, faults
    mutable std::mutex m_storeMutex;      // the store and the logger behind it
    std::condition_variable m_readReleased;
    mutable std::condition_variable m_wireChanged;    // a report, a command or a held read
    bool m_readHeld = false;
    Faults m_faults;
    WORD m_vendorId;
    WORD m_productId;
    bool m_present = true;
    bool m_loggerAttached = true;
    int m_generation = 1;
    int m_nextHandle = 1;
    int m_opens = 0;
    int m_programWrites = 0;
    std::map<int, Handle> m_handles;
    CCableStore m_store;
    struct CCorruptWrites
    {
        int attempts;
        int offset;
    };
    std::map<int, CCorruptWrites> m_corruptWrites;          // by address, under m_storeMutex
    std::map<std::pair<int, int>, int> m_corruptReads;      // by address and count, ditto
    std::map<BYTE, std::vector<BYTE>> m_replies;
    std::vector<BYTE> m_gathering;        // the command being joined, command byte first
    std::deque<std::vector<BYTE>> m_input;
    std::vector<Report> m_reports;
    std::vector<std::vector<BYTE>> m_commands;
};
