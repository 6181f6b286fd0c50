#pragma once

#include "platform/core/Types.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// A serial ON/OFF logger as seen from its end of the wire, written independently of the
// program's protocol code: its own record and status encoders, its own checksums. It holds the
// logger's state (clock, ON/OFF, on-time, reset time, texts, record memory, special counts,
// sleep) and answers the program's bytes as strictly as a logger does: the wake-up request only
// right after the preamble 0x00 0x00, the second byte of a two-byte command (2, 19) only right
// after its first, a clock packet only with a right sum and a possible date. Replies are not
// pushed anywhere: they are scheduled with the time at which each byte reaches the program's
// side of the line, and a front end (the in-process serial backend on the test's clock, or the
// pseudo-terminal server) hands them over when that time comes. Times are milliseconds of the clock in use (GetClock()).
//
// Fault knobs change what the logger does; they are plain members set by the test before the
// exchange (or under Lock() while one runs). Thread-safe: every public member function locks.
class CLoggerSimulator
{
public:
    // What the logger does where an echo is due.
    enum class Echo { Normal, None, Wrong };
    // How a clock set is acknowledged.
    enum class ClockAck { Normal, None, Wrong };

    // Where the noise knob puts its bytes on the line towards the program.
    enum class NoisePoint
    {
        None,
        DuringWakeUp,          // 50 ms after the wake-up preamble, while the program waits
        AfterWakeEcho,         // right behind the 0xFD echo
        BeforeStatusReply,     // right before a status reply
        InsideStatusReply,     // inside a status reply, before its byte `at`
        BeforeBlock,           // right before record block `at` (0-based) of a stream
    };

    struct Noise
    {
        NoisePoint point = NoisePoint::None;
        std::vector<BYTE> bytes;
        int at = 0;                              // the block, or the byte of the reply
        int times = 1;                           // how many times it comes; -1: every time
    };

    struct Faults
    {
        std::map<BYTE, Echo> echo;               // per command byte (1, 2, 4, 7, 18, 19, 0xFD)
        std::map<BYTE, bool> noReply;            // per command byte: nothing at all comes back
        std::map<BYTE, DWORD> replyDelayMs;      // per command byte: its reply comes this late
        int zeroBytesBeforeReply = 0;            // 0x00 bytes before every echo and every block
        int badStatusSumTimes = 0;               // the next N status replies have a wrong sum
        int noStatusReplyTimes = 0;              // the next N status requests go unanswered
        int badBlockSumAt = -1;                  // record block k (0-based) has a wrong sum
        int badFirstByteAt = -1;                 // record block k begins with 0x55, not 0xFC
        int stallAfterBlocks = -1;               // the stream stops after k blocks
        bool hangUp = false;                     // the line is gone: the program's I/O fails
        // The line hangs up once the stream's first k blocks have been sent (a moment later,
        // so that the program has them), or when this command byte arrives. Each fires once.
        int hangUpAfterBlocks = -1;
        int hangUpOnCommand = -1;
        ClockAck clockAck = ClockAck::Normal;
        LONGLONG clockOffsetSeconds = 0;         // a clock set lands this far off
        bool alterDescriptionReadBack = false;   // the stored description differs from the written
        bool countRepliesWithoutEcho = false;    // byte 5 of the 16/17 replies is not the command
        int yearByte = -1;                       // status year byte as given, not the clock's
        int stateByte = -1;                      // status state byte as given
        Noise noise;
        bool endMarkerSingleByte = false;        // the end of data is the command byte alone
    };

    // Reply pacing: by default every reply frame is one write, all of it there at once.
    struct Pacing
    {
        bool realByteRate = false;               // 10 bits a byte at 9600 baud, one a write
        int dribbleBytes = 0;                    // > 0: frames arrive in pieces of this size
        DWORD dribbleGapMs = 0;                  // ... this far apart
        DWORD blockGapMs = 0;                    // pause between record blocks of a stream
    };

    // The logger's epoch: 1992-01-01 00:00:00 at UTC-5, in C runtime seconds.
    static constexpr std::int64_t kEpoch = 694242000;

    explicit CLoggerSimulator(int maxRecordCount = 8000);

    // --- the model, for the test to set and inspect ---
    // Calendar fields of the logger's clock (the logger knows no zone), counting from now.
    void SetClock(int year, int month, int day, int hour, int minute, int second);
    // The logger's clock as calendar seconds (fields read as if UTC).
    std::int64_t ClockSeconds() const;
    // Stops the clock where it stands, or lets it run on from there: for real-time tests that
    // compare a retrieval with a clock reading taken earlier.
    void FreezeClock(bool frozen);
    void SetOn(bool on);
    void SetOnTimeTenths(std::uint32_t tenths);              // 24 bits on the wire
    void SetResetTime(std::int64_t time);                    // C runtime seconds
    // Stored as the logger stores them: 10 and 40 bytes, the given bytes then spaces.
    void SetSerialNumber(const std::string& bytes);
    void SetDescription(const std::string& bytes);
    std::string SerialNumberBytes() const;                   // all 10 bytes as stored
    std::string DescriptionBytes() const;                    // all 40 bytes as stored
    void SetSpecialCounts(BYTE swiCount, BYTE resetCount);
    BYTE SwiCount() const;
    BYTE ResetCount() const;
    void SetFirmware(const std::string& version, const std::string& text);
    int MaxRecordCount() const;

    // Appends a transition to the memory (the write index wraps, the stored count grows).
    void AddRecord(std::int64_t time, bool on);
    void AddRawWord(std::uint32_t word);
    // The logger's own record form: bit 31 ON, bits 30..22 seconds in the 6-minute unit,
    // bits 21..0 the units since the epoch.
    static std::uint32_t EncodeRecord(std::int64_t time, bool on);
    std::uint32_t StoredCount() const;                       // keeps growing past the capacity
    std::uint32_t SinceClearCount() const;                   // what command 3 would send
    // The memory as the USB cable reads it from 0x300: each word most significant byte first.
    std::vector<BYTE> MemoryImage() const;
    // The 120-byte status block as a USB cable hands it over: operation byte 6, the clock and
    // state, the on-time and the reset time least significant byte first, the texts, the
    // firmware version and text, the maximum record count and the records stored.
    std::vector<BYTE> UsbStatusBlock(ULONGLONG nowMs) const;
    // A status block written over a USB cable (byte 0 the operation): 4 sets the clock from
    // bytes 1-6, 7 the serial number and description from bytes 16-65, stored as they came.
    void TakeUsbStatusBlock(const std::vector<BYTE>& block, ULONGLONG nowMs);

    bool IsAwake() const;
    // Every byte the program sent, in order; and how many command 6 requests were seen.
    std::vector<BYTE> Received() const;
    // Waits, at most `bound` of real time, until at least `count` bytes have been received;
    // returns whether they were. For real-time tests whose program writes from another thread.
    bool WaitReceived(std::size_t count, std::chrono::milliseconds bound) const;
    void ClearReceived();
    // The clear-memory command as a USB cable hands it on (command 1 alone): the memory
    // holds nothing afterwards, its words read 0 and the stored count starts again at 0.
    void ClearMemory();
    int StatusRequests() const;

    Faults& GetFaults() { return m_faults; }
    Pacing& GetPacing() { return m_pacing; }
    // For a test that changes knobs while another thread talks to the logger.
    std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock(m_mutex); }

    // --- the line, for the front ends ---
    // Bytes from the program, arriving at `nowMs`.
    void Receive(const BYTE* data, std::size_t count, ULONGLONG nowMs);
    // One program-side port at a time: FALSE while another front end holds the line.
    bool AttachLine();
    void DetachLine();
    // How many times a front end took the line (the program opened its port).
    int LineOpens() const;
    // The number of reply bytes that have reached the program's side by `nowMs`, and when
    // the last of them arrived (microseconds).
    std::size_t Available(ULONGLONG nowMs, ULONGLONG* lastArrivalUs = nullptr) const;
    // The time in ms (rounded up) when the next reply byte after `nowMs` arrives; ~0 when none
    // is scheduled.
    ULONGLONG NextArrivalMs(ULONGLONG nowMs) const;
    // Takes up to `max` arrived bytes.
    std::size_t Take(BYTE* out, std::size_t max, ULONGLONG nowMs);
    // Takes the arrived bytes of the logger's next write, at most `max`: one byte at the real
    // byte rate, else the rest of a frame (each frame is a write of its own).
    std::size_t TakeWrite(BYTE* out, std::size_t max, ULONGLONG nowMs);
    // Whether the line has hung up by `nowMs`, and when a hang-up to come is due (~0: none).
    bool IsHungUp(ULONGLONG nowMs) const;
    ULONGLONG HangUpDueMs() const;
    // The line is back after a hang-up: nothing of the old line is left, the logger sleeps.
    void LineBack();
    // Drops every reply byte that has not been taken yet (the program purged its port).
    void DropArrived(ULONGLONG nowMs);
    // The 120-byte status reply as the logger would send it now (no fault applied).
    std::vector<BYTE> StatusReply(ULONGLONG nowMs) const;

private:
    struct Scheduled
    {
        ULONGLONG atUs;                          // microseconds of the clock
        BYTE byte;
        bool frameEnd;                           // the last byte of a frame
    };

    void Handle(BYTE byte, ULONGLONG nowMs);
    void HandlePacket(ULONGLONG nowMs);
    void SendFrame(const std::vector<BYTE>& frame, ULONGLONG atMs);
    void SendEcho(BYTE command, ULONGLONG nowMs);
    // The noise bytes when the knob names `point` (and `at`) and has times left; else none.
    std::vector<BYTE> NoiseAt(NoisePoint point, int at = 0);
    void HangUpNow(ULONGLONG nowMs);
    void ScheduleHangUp(ULONGLONG nowMs);
    bool IsValidClockPacket() const;
    void StartStream(BYTE command, ULONGLONG nowMs);
    std::vector<BYTE> StatusReplyLocked(ULONGLONG nowMs) const;
    std::int64_t ClockAt(ULONGLONG nowMs) const;

    mutable std::recursive_mutex m_mutex;
    mutable std::condition_variable_any m_receivedMore;
    Faults m_faults;
    Pacing m_pacing;

    // Model.
    std::int64_t m_clockBase = 0;                // calendar seconds at m_clockBaseMs
    ULONGLONG m_clockBaseMs = 0;
    bool m_clockFrozen = false;
    bool m_on = false;
    std::uint32_t m_onTimeTenths = 0;
    std::int64_t m_resetTime = kEpoch;
    std::string m_serialNumber;                  // 10 bytes
    std::string m_description;                   // 40 bytes
    std::string m_firmwareVersion;
    std::string m_firmwareText;
    BYTE m_swiCount = 0;
    BYTE m_resetCount = 0;
    int m_maxRecordCount;
    std::vector<std::uint32_t> m_memory;
    std::uint32_t m_writeIndex = 0;
    std::uint32_t m_storedCount = 0;
    std::uint32_t m_clearMark = 0;               // stored count at the last clear
    bool m_awake = false;
    bool m_lineAttached = false;
    int m_lineOpens = 0;

    // Protocol state.
    int m_zeroRun = 0;                           // 0x00 bytes received in a row
    BYTE m_pendingFirst = 0;                     // 1, 4, 7 or 18 awaiting its second byte
    BYTE m_packetFor = 0;                        // 5 or 8 while a packet is being received
    std::vector<BYTE> m_packet;
    std::vector<BYTE> m_received;
    int m_statusRequests = 0;

    // The line towards the program.
    std::deque<Scheduled> m_out;
    ULONGLONG m_lineFreeUs = 0;
    ULONGLONG m_hangUpAtUs = ~ULONGLONG{0};      // a hang-up to come, or that came
};
