#pragma once

#include "platform/core/Types.h"
#include "platform/win32/UsbDriverBackend.h"
#include "tests/support/CableStore.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The driver cable as seen from its end of the USB wire, written independently of the cable
// code: its RAM (commands to the logger at 0x0100, a status block's second half at 0x0140,
// the logger's answer at 0x0200), the bulk packets
//   [1][n][high][low]          read n bytes: the next bulk read on pipe 1 gives them, their
//                              8-bit sum and 0xFF minus the sum
//   [2][n][high][low][data]    write n bytes
//   [3][0][0x01][0x00][...]    hand a logger command (and its data) to the logger
//   [4][0][0][0]               erase the logger's program memory
//   [5][a16][a8][a0][n][data]  write n bytes of the logger's program memory; while the
//                              programming voltage is off the transfer fails, nothing stored
//   [6][a16][a8][a0][n]        read n bytes of it, answered like [1]
//   [8] / [9]                  programming voltage on / off
// the vendor requests (in: device to host)
//   0xD7 in                    1 when a logger is attached
//   0xD6 in/out, value 0       cable EEPROM at the index, the request's length
//   0xD6 in, value 1           logger memory at the index (16 bits)
//   0xD4 in                    the firmware version text and its 0
// and the driver's other control codes. It
// stands behind IUsbDriverBackend under the names "VTOUusb-N" and "ezusb-N" of its slot;
// a device opens once at a time, as the adapter's claim of interface 0 allows.
//
// The logger behind it answers a command by putting the command byte at 0x0200 (0xFF when no
// logger is attached; nothing for the sleep command 0xFE); the status command 6 puts the
// 120-byte status block there; a status write (4 or 7) takes the 60 bytes of the packet and
// the 60 at 0x0140 and echoes its command; 7 replaces the block's bytes 16-65 (serial number
// and description); the clear command 1 clears the logger's memory. Every call is logged with its bytes and the time of the clock in use.
// Thread-safe; a held call waits (in real time) until the test releases it.
class CDriverCableSimulator final : public IUsbDriverBackend
{
public:
    struct Faults
    {
        std::deque<BYTE> echoes;          // the next reads of 0x0200 find these bytes first
        bool silent = false;              // the logger takes commands and answers nothing
        std::map<DWORD, DWORD> errors;    // per control code: it fails with this Win32 error
        int errorTimes = -1;              // how many calls the errors hit; -1: every one
        int badSumTimes = 0;              // the next N bulk reads carry a wrong sum
        int badComplementTimes = 0;       // the next N bulk reads carry a wrong complement
        int shortReplyBytes = -1;         // bulk reads give at most this many bytes
        bool holdNextCall = false;        // the next control call waits for ReleaseHeld()
        DWORD holdCode = 0;               // ... only a call of this code (0: any)
        bool openDenied = false;          // opens fail with ERROR_ACCESS_DENIED
    };

    struct Call
    {
        ULONGLONG timeMs;
        DWORD code;                       // 0 for an open, ~0 for a close
        std::vector<BYTE> input;          // the input block, or a write's data
        std::vector<BYTE> output;         // what the call returned
        DWORD error;
    };

    CDriverCableSimulator(WORD vendorId, WORD productId, int slot = 0);

    // The logger behind the cable (status block and records); null: a bare status block.
    void SetModel(CLoggerSimulator* model);
    void SetVersion(const std::string& text);
    std::vector<BYTE> Eeprom(int address, int count) const;
    void FillEeprom(int address, const std::vector<BYTE>& bytes);
    void SetLoggerAttached(bool attached);
    // The logger's program memory and its programming voltage (see CCableStore).
    std::map<DWORD, BYTE> ProgramBytes() const;
    void SetProgramVoltage(bool on);
    bool ProgramVoltage() const;
    void SetStatusBlock(const std::vector<BYTE>& block);   // 120 bytes, byte 0 ignored
    std::vector<BYTE> StatusBlock() const;
    void Fill(int address, const std::vector<BYTE>& bytes);
    std::vector<BYTE> Memory(int address, int count) const;

    // The cable leaves the bus (every call fails, opens find nothing) or comes back.
    void Unplug();
    void Replug();

    Faults& GetFaults() { return m_faults; }      // set before the exchange, or under Lock()
    std::unique_lock<std::mutex> Lock() const { return std::unique_lock(m_mutex); }
    // Lets a held call go on; it then answers as usual.
    void ReleaseHeld();
    // Whether a held call is waiting.
    bool IsHolding() const;
    // Waits, in real time, until a call is held; FALSE when none was within the bound.
    bool WaitUntilHolding(std::chrono::milliseconds bound) const;

    std::vector<Call> Calls() const;
    // Every bulk packet written on pipe 2, and every logger command packet, in order.
    std::vector<std::vector<BYTE>> Packets() const;
    std::vector<std::vector<BYTE>> LoggerPackets() const;
    // Pipes reset (ERROR codes aside), in order.
    std::vector<BYTE> PipeResets() const;
    int Opens() const;
    int OpenHandles() const;

    DWORD Open(const CString& deviceName, HANDLE* handle) override;
    DWORD DeviceIoControl(HANDLE handle, DWORD code, const BYTE* input, DWORD inputSize,
                          BYTE* output, DWORD outputSize, DWORD* returned) override;
    void Close(HANDLE handle) override;

private:
    DWORD VendorRequest(const BYTE* block, BYTE* buffer, DWORD length, DWORD* returned);
    DWORD Answer(DWORD code, const BYTE* input, DWORD inputSize, BYTE* output,
                 DWORD outputSize, DWORD* returned);
    void HandleLoggerPacket(const BYTE* packet, DWORD size);
    void Log(DWORD code, const BYTE* input, DWORD inputSize, const BYTE* output,
             DWORD outputSize, DWORD error);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_released;    // a held call: taken hold of, or let go
    Faults m_faults;
    WORD m_vendorId;
    WORD m_productId;
    int m_slot;
    bool m_present = true;
    bool m_loggerAttached = true;
    bool m_holding = false;
    int m_generation = 1;                 // a replug makes the old handles stale
    int m_openHandle = 0;                 // 0: closed
    int m_opens = 0;
    std::vector<BYTE> m_ram = std::vector<BYTE>(0x10000, 0);
    CCableStore m_store;
    std::vector<BYTE> m_pending;          // the answer to the last read packet
    std::vector<Call> m_calls;
    std::vector<std::vector<BYTE>> m_packets;
    std::vector<std::vector<BYTE>> m_loggerPackets;
    std::vector<BYTE> m_resets;
};
