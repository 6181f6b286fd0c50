#include "tests/support/LoggerSimulator.h"

#include "comm/SerialPort.h"
#include "tests/support/ScriptedUiServices.h"
#include "platform/win32/SerialBackend.h"
#include "tests/support/LoggerSimulatorBackend.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;
using Words = std::vector<std::uint32_t>;

// The simulated logger behind the program's serial port on the in-process backend, in virtual
// time that moves on by itself whenever the one thread waits.
struct CSimulatorLine
{
    explicit CSimulatorLine(int capacity) : logger(capacity)
    {
        clock.SetAutoAdvance(true);
        previous = SetSerialBackendFactory(CLoggerSimulatorBackend::Factory(logger, "COM3"));
    }
    ~CSimulatorLine() { SetSerialBackendFactory(previous); }
    CSimulatorLine(const CSimulatorLine&) = delete;
    CSimulatorLine& operator=(const CSimulatorLine&) = delete;

    CVirtualClock clock{1000};
    CClockScope scope{&clock};
    CLoggerSimulator logger;
    CScriptedUiServices ui;
    SerialBackendFactory previous;
};

// Every reply byte that comes before the line falls silent.
Bytes Replies(CSerialPort& port)
{
    Bytes out;
    for (;;) {
        BYTE buffer[64];
        unsigned got = 0;
        if (port.ReadWithTimeout(sizeof buffer, &got, buffer, TRUE, FALSE) != 0)
            return out;
        out.insert(out.end(), buffer, buffer + got);
    }
}

// The words of a record stream (command 3 or 9), read block by block up to the end block,
// which begins with the command byte. A block is 0xFC, 20 words most significant byte first
// and the 16-bit sum of the 81 bytes before it, high byte first.
Words Stream(CSerialPort& port, BYTE command)
{
    Words words;
    EXPECT_EQ(port.SendByte(command), 1);
    for (;;) {
        BYTE block[83] = {};
        unsigned got = 0;
        if (port.ReadWithTimeout(83, &got, block, FALSE, FALSE) != 0 || got != 83) {
            ADD_FAILURE() << "the stream broke off after " << words.size() << " words";
            return words;
        }
        if (block[0] == command)
            return words;
        EXPECT_EQ(block[0], 0xFC);
        unsigned sum = 0;
        for (int i = 0; i <= 80; ++i)
            sum += block[i];
        EXPECT_EQ(sum & 0xFFFF, unsigned{block[81]} << 8 | block[82]);
        for (int r = 0; r < 20; ++r) {
            const BYTE* w = block + 1 + 4 * r;
            words.push_back(std::uint32_t{w[0]} << 24 | std::uint32_t{w[1]} << 16 |
                            std::uint32_t{w[2]} << 8 | w[3]);
        }
    }
}

// Words numbered from..to (marked 0x0100_0000 + n, so none is an unwritten zero), then
// `zeros` zero words.
Words Numbered(std::uint32_t from, std::uint32_t to, std::size_t zeros = 0)
{
    Words out;
    for (std::uint32_t n = from; n <= to; ++n)
        out.push_back(0x01000000u + n);
    out.insert(out.end(), zeros, 0u);
    return out;
}

struct StreamCase
{
    const char* name;
    std::uint32_t before;           // words written before the clear (numbered from 1)
    bool clear;                     // command 1 (echoed), then 2
    std::uint32_t after;            // words written after it, numbered on
    BYTE command;
    Words expected;                 // padded with zeros to whole 20-word blocks
};

// A memory of 40 words. Command 3 sends the words since the last clear that the memory
// still holds, oldest first; command 9 the whole memory, oldest first, unwritten slots as
// zero words, whatever the clear.
const StreamCase kStreamCases[] = {
    {"Since3", 30, false, 0, 3, Numbered(1, 30, 10)},
    {"All9", 30, false, 0, 9, Numbered(1, 30, 10)},
    // 50 written: the memory keeps 11..50, and the oldest now sits at the write index.
    {"Wrapped3", 50, false, 0, 3, Numbered(11, 50)},
    {"Wrapped9", 50, false, 0, 9, Numbered(11, 50)},
    {"AfterClear3", 10, true, 5, 3, Numbered(11, 15, 15)},
    {"AfterClear9", 10, true, 5, 9, Numbered(1, 15, 25)},
    {"AfterClearWrapped3", 30, true, 20, 3, Numbered(31, 50)},
    {"AfterClearWrapped9", 30, true, 20, 9, Numbered(11, 50)},
};

TEST(LoggerSimulatorStreams, SendTheRecordsTheMemoryHolds)
{
    for (const StreamCase& c : kStreamCases) {
        SCOPED_TRACE(c.name);
        CSimulatorLine line(40);
        for (std::uint32_t n = 1; n <= c.before; ++n)
            line.logger.AddRawWord(0x01000000u + n);
        CSerialPort port("COM3", 0);
        ASSERT_TRUE(port.IsOpen());
        ASSERT_EQ(port.WakeUp(0), 1);
        if (c.clear) {
            ASSERT_EQ(port.SendCommandAndCheckEcho(1, 0), 1);
            ASSERT_EQ(port.SendCommandAndCheckEcho(2, 0), 1);
        }
        for (std::uint32_t n = c.before + 1; n <= c.before + c.after; ++n)
            line.logger.AddRawWord(0x01000000u + n);
        EXPECT_EQ(Stream(port, c.command), c.expected);
        EXPECT_TRUE(line.ui.Shown().empty());
    }
}

struct SleepCase
{
    const char* name;
    Bytes sent;
    Bytes replies;
    std::uint32_t sinceClear;       // of 5 words written
};

// An asleep logger answers nothing but the wake-up request (0xFD); it falls asleep at 0xFE and
// at 0xFF. Asleep, the clear pair does not clear.
const SleepCase kSleepCases[] = {
    {"NeverWoken", {0x06, 0x03, 0x09, 0x11, 0x10, 0x04, 0x01, 0x02}, {}, 5},
    {"AfterSleepByte", {0x00, 0x00, 0xFD, 0xFE, 0x06, 0x01, 0x02}, {0xFD}, 5},
    {"AfterAbortByte", {0x00, 0x00, 0xFD, 0xFF, 0x06, 0x12, 0x13}, {0xFD}, 5},
    {"AwakeAnswers", {0x00, 0x00, 0xFD, 0x01, 0x02}, {0xFD, 0x01, 0x02}, 0},
};

// A logger answers the wake-up request only right after the preamble, and the second byte of
// a two-byte command only right after its first.
const SleepCase kStrictCases[] = {
    {"WakeRequestWithoutPreamble", {0xFD, 0x01, 0x02}, {}, 5},
    {"OneZeroIsNoPreamble", {0x00, 0xFD}, {}, 5},
    {"PreambleNotRightBefore", {0x00, 0x00, 0x06, 0xFD}, {}, 5},
    {"ClearSecondByteAlone", {0x00, 0x00, 0xFD, 0x02}, {0xFD}, 5},
    {"ClearSecondByteAfterAnother", {0x00, 0x00, 0xFD, 0x01, 0x12, 0x02}, {0xFD, 0x01, 0x12}, 5},
    {"ResetSecondByteAlone", {0x00, 0x00, 0xFD, 0x13}, {0xFD}, 5},
    {"ResetPair", {0x00, 0x00, 0xFD, 0x12, 0x13}, {0xFD, 0x12, 0x13}, 5},
};

void SendAndCompare(const SleepCase& c)
{
    CSimulatorLine line(40);
    for (std::uint32_t n = 1; n <= 5; ++n)
        line.logger.AddRawWord(0x01000000u + n);
    CSerialPort port("COM3", 0);
    ASSERT_TRUE(port.IsOpen());
    ASSERT_EQ(port.Write(static_cast<int>(c.sent.size()), c.sent.data()), 0u);
    EXPECT_EQ(Replies(port), c.replies);
    EXPECT_EQ(line.logger.SinceClearCount(), c.sinceClear);
    EXPECT_EQ(line.logger.Received(), c.sent);
}

TEST(LoggerSimulatorSleep, AnAsleepLoggerIgnoresCommands)
{
    for (const SleepCase& c : kSleepCases) {
        SCOPED_TRACE(c.name);
        SendAndCompare(c);
    }
}

TEST(LoggerSimulatorStrict, AnswersOnlyWhatALoggerAnswers)
{
    for (const SleepCase& c : kStrictCases) {
        SCOPED_TRACE(c.name);
        SendAndCompare(c);
    }
}

// The clock packet after 4 (echoed) and 5: 0xFC, the two-digit year, month, day, hour,
// minute, second, 74 zeros, the 16-bit sum of 0xFC and the data, high byte first.
Bytes ClockPacket(BYTE yy, BYTE month, BYTE day, BYTE hour, BYTE minute, BYTE second,
                  int sumError = 0)
{
    const Bytes data = {yy, month, day, hour, minute, second};
    Bytes out = {0xFC};
    out.insert(out.end(), data.begin(), data.end());
    out.resize(81, 0x00);
    unsigned sum = 0;
    for (const BYTE b : out)
        sum += b;
    sum = (sum + static_cast<unsigned>(sumError)) & 0xFFFF;
    out.push_back(static_cast<BYTE>(sum >> 8));
    out.push_back(static_cast<BYTE>(sum & 0xFF));
    return out;
}

struct ClockCase
{
    const char* name;
    Bytes packet;
    Bytes replies;                  // after the wake-up's echo and 4's
    std::int64_t clock;             // the logger's clock afterwards, calendar seconds
};

// The clock stands (frozen) at 2024-01-01 12:00:00, calendar seconds 1704110400; a packet it
// takes sets 2024-03-05 14:30:45, 1709649045.
const ClockCase kClockCases[] = {
    {"Taken", ClockPacket(24, 3, 5, 14, 30, 45), {0x05}, 1709649045},
    {"WrongSum", ClockPacket(24, 3, 5, 14, 30, 45, 1), {}, 1704110400},
    {"February30", ClockPacket(24, 2, 30, 14, 30, 45), {}, 1704110400},
    {"Month13", ClockPacket(24, 13, 5, 14, 30, 45), {}, 1704110400},
    {"Hour24", ClockPacket(24, 3, 5, 24, 0, 0), {}, 1704110400},
    {"Second60", ClockPacket(24, 3, 5, 14, 30, 60), {}, 1704110400},
};

TEST(LoggerSimulatorStrict, RefusesAClockPacketItCannotTake)
{
    for (const ClockCase& c : kClockCases) {
        SCOPED_TRACE(c.name);
        CSimulatorLine line(40);
        line.logger.FreezeClock(true);
        CSerialPort port("COM3", 0);
        ASSERT_TRUE(port.IsOpen());
        Bytes sent = {0x00, 0x00, 0xFD, 0x04, 0x05};
        sent.insert(sent.end(), c.packet.begin(), c.packet.end());
        ASSERT_EQ(port.Write(static_cast<int>(sent.size()), sent.data()), 0u);
        Bytes expected = {0xFD, 0x04};
        expected.insert(expected.end(), c.replies.begin(), c.replies.end());
        EXPECT_EQ(Replies(port), expected);
        EXPECT_EQ(line.logger.ClockSeconds(), c.clock);
    }
}

// The noise knob puts its bytes where it is told, as a frame of their own, as often as told.
TEST(LoggerSimulatorNoise, ComesWhereAndAsOftenAsTold)
{
    using Point = CLoggerSimulator::NoisePoint;
    struct Row
    {
        const char* name;
        CLoggerSimulator::Noise noise;
        Bytes sent;
        Bytes expected;             // the replies, with the status reply shown as 'S'
    };
    const Row rows[] = {
        {"AfterWakeEcho", {Point::AfterWakeEcho, {0x55, 0xAA}}, {0x00, 0x00, 0xFD},
         {0xFD, 0x55, 0xAA}},
        {"BeforeStatusOnce", {Point::BeforeStatusReply, {0x11}}, {0x00, 0x00, 0xFD, 0x06, 0x06},
         {0xFD, 0x11, 'S', 'S'}},
        {"BeforeEveryStatus", {Point::BeforeStatusReply, {0x11}, 0, -1},
         {0x00, 0x00, 0xFD, 0x06, 0x06}, {0xFD, 0x11, 'S', 0x11, 'S'}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CSimulatorLine line(40);
        line.logger.GetFaults().noise = row.noise;
        CSerialPort port("COM3", 0);
        ASSERT_TRUE(port.IsOpen());
        const Bytes status = line.logger.StatusReply(line.clock.Now());
        ASSERT_EQ(port.Write(static_cast<int>(row.sent.size()), row.sent.data()), 0u);
        Bytes expected;
        for (const BYTE b : row.expected) {
            if (b == 'S')
                expected.insert(expected.end(), status.begin(), status.end());
            else
                expected.push_back(b);
        }
        EXPECT_EQ(Replies(port), expected);
    }
}

// Inside a status reply: the bytes go before the byte named, the reply is that much longer.
TEST(LoggerSimulatorNoise, InsideAStatusReply)
{
    CSimulatorLine line(40);
    line.logger.GetFaults().noise = {CLoggerSimulator::NoisePoint::InsideStatusReply, {0x77}, 40};
    CSerialPort port("COM3", 0);
    ASSERT_TRUE(port.IsOpen());
    Bytes expected = line.logger.StatusReply(line.clock.Now());
    expected.insert(expected.begin() + 40, 0x77);
    expected.insert(expected.begin(), 0xFD);
    const Bytes sent = {0x00, 0x00, 0xFD, 0x06};
    ASSERT_EQ(port.Write(static_cast<int>(sent.size()), sent.data()), 0u);
    EXPECT_EQ(Replies(port), expected);
}

}
