#include "tests/support/LoggerSimulator.h"

#include "comm/SerialPort.h"
#include "platform/ui/ScriptedUiServices.h"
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
    {"AfterAbortByte", {0xFD, 0xFF, 0x06, 0x12, 0x13}, {0xFD}, 5},
    {"AwakeAnswers", {0xFD, 0x01, 0x02}, {0xFD, 0x01, 0x02}, 0},
};

TEST(LoggerSimulatorSleep, AnAsleepLoggerIgnoresCommands)
{
    for (const SleepCase& c : kSleepCases) {
        SCOPED_TRACE(c.name);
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
}

}
