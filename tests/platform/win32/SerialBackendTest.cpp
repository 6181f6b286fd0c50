#include "platform/win32/SerialBackend.h"
#include "platform/win32/TermiosSerialBackend.h"

#include "platform/core/Clock.h"
#include "tests/support/LoggerSimulator.h"
#include "tests/support/LoggerSimulatorPty.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace {

struct PathCase
{
    const char* name;
    const char* portName;
    bool accepted;
    const char* path;
};

// COM1 is the first serial device; the number is decimal and starts at 1. Device paths pass.
const PathCase kPathCases[] = {
    {"Com1", "COM1", true, "/dev/ttyS0"},
    {"Com10", "COM10", true, "/dev/ttyS9"},
    {"LeadingZero", "COM03", true, "/dev/ttyS2"},
    {"DevPath", "/dev/ttyUSB0", true, "/dev/ttyUSB0"},
    {"Com0", "COM0", false, ""},
    {"ComAlone", "COM", false, ""},
    {"ComLetters", "COMx", false, ""},
    {"ComTrailing", "COM1a", false, ""},
    {"LowerCase", "com1", false, ""},
    {"OtherName", "VTOUusb-0", false, ""},
};

TEST(SerialDevicePath, MapsPortNames)
{
    for (const PathCase& c : kPathCases) {
        SCOPED_TRACE(c.name);
        CString path;
        EXPECT_EQ(SerialDevicePath(c.portName, path), c.accepted ? TRUE : FALSE);
        if (c.accepted) {
            EXPECT_EQ(path, c.path);
        }
    }
}

TEST(TermiosSerialBackend, MissingOrNonTerminalNodeIsMissingPort)
{
    CTermiosSerialBackend backend;
    EXPECT_EQ(backend.Open("/dev/no-such-serial-port"), DWORD{ERROR_FILE_NOT_FOUND});
    EXPECT_EQ(backend.Open("COMx"), DWORD{ERROR_FILE_NOT_FOUND});
    EXPECT_EQ(backend.Open("/dev/null"), DWORD{ERROR_FILE_NOT_FOUND});
    EXPECT_FALSE(backend.IsOpen());
}

// Real time over a pseudo-terminal: the one bound (5 s) is reached only by a failure.
class TermiosOverPty : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pty.Start());
        ASSERT_EQ(m_port.Open(m_pty.SlavePath().c_str()), 0u);
        COMMTIMEOUTS t;
        t.ReadIntervalTimeout = 500;
        t.ReadTotalTimeoutMultiplier = 20;
        t.ReadTotalTimeoutConstant = 1000;
        t.WriteTotalTimeoutMultiplier = 10;
        t.WriteTotalTimeoutConstant = 500;
        ASSERT_EQ(m_port.SetTimeouts(t), 0u);
        ASSERT_EQ(m_port.SetLine(9600), 0u);     // a pty has no DTR: still no error
    }

    DWORD WriteAll(std::vector<BYTE> bytes)
    {
        DWORD written = 0;
        const DWORD error = m_port.Write(bytes.data(), static_cast<DWORD>(bytes.size()), &written);
        EXPECT_EQ(written, bytes.size());
        return error;
    }

    CLoggerSimulator m_simulator;
    CLoggerSimulatorPty m_pty{m_simulator};
    CTermiosSerialBackend m_port;
};

TEST_F(TermiosOverPty, SecondOpenIsBusyUntilClosed)
{
    CTermiosSerialBackend other;
    EXPECT_EQ(other.Open(m_pty.SlavePath().c_str()), DWORD{ERROR_ACCESS_DENIED});
    m_port.Close();
    EXPECT_EQ(other.Open(m_pty.SlavePath().c_str()), 0u);
}

TEST_F(TermiosOverPty, WaitThatRunsOutConsumesNothing)
{
    {
        const auto lock = m_simulator.Lock();    // the pty's thread serves already
        m_simulator.GetFaults().replyDelayMs[0xFD] = 300;
    }
    ASSERT_EQ(WriteAll({0x00, 0x00, 0xFD}), 0u);    // preamble, wake-up request
    BYTE byte = 0;
    DWORD got = 0;
    BOOL atOnce = FALSE;
    EXPECT_EQ(m_port.Read(&byte, 1, 50, &got, &atOnce), DWORD{ERROR_TIMEOUT});
    EXPECT_EQ(got, 0u);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(m_port.Read(&byte, 1, 5000, &got, &atOnce), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(byte, 0xFD);
}

TEST_F(TermiosOverPty, QueuedBytesAreCountedAndPurged)
{
    // A status request gets 120 bytes at once; a request for more completes after the 500 ms
    // gap with what came.
    ASSERT_EQ(WriteAll({0x00, 0x00, 0xFD, 0x06}), 0u);
    std::vector<BYTE> reply(200);
    DWORD got = 0;
    BOOL atOnce = FALSE;
    ASSERT_EQ(m_port.Read(reply.data(), 200, 5000, &got, &atOnce), 0u);
    EXPECT_EQ(got, 121u);                  // the echo of 0xFD, then the status reply
    EXPECT_EQ(reply[1], 0xFC);

    ASSERT_EQ(WriteAll({0x06}), 0u);
    DWORD queued = 0;
    for (int i = 0; i < 500 && queued < 120; ++i) {
        BYTE probe = 0;
        // A request for more than is there, waiting 10 ms: only a way to let time pass.
        EXPECT_EQ(m_port.Read(&probe, 1000, 10, &got, &atOnce), DWORD{ERROR_TIMEOUT});
        ASSERT_EQ(m_port.GetQueuedCount(&queued), 0u);
    }
    EXPECT_EQ(queued, 120u);
    EXPECT_EQ(m_port.Purge(), 0u);
    ASSERT_EQ(m_port.GetQueuedCount(&queued), 0u);
    EXPECT_EQ(queued, 0u);
}

TEST_F(TermiosOverPty, HungUpLineFailsWritesAndAbortEndsWaits)
{
    m_port.Abort();
    BYTE byte = 0;
    DWORD got = 0;
    BOOL atOnce = FALSE;
    EXPECT_EQ(m_port.Read(&byte, 1, 5000, &got, &atOnce), DWORD{ERROR_OPERATION_ABORTED});

    CTermiosSerialBackend second;
    m_port.Close();
    ASSERT_EQ(second.Open(m_pty.SlavePath().c_str()), 0u);
    m_pty.HangUp();
    DWORD written = 0;
    DWORD error = 0;
    const auto start = std::chrono::steady_clock::now();
    while (error == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        error = second.Write(&byte, 1, &written);
    EXPECT_NE(error, 0u);
}

// A read of a thread that carries a cancel token ends when the token fires, long before its
// wait, and consumes nothing; the port stays usable for the next request.
TEST_F(TermiosOverPty, TheThreadsTokenEndsAWait)
{
    CCancelToken token;
    std::promise<void> reading;
    DWORD result = 0;
    std::chrono::steady_clock::duration waited{};
    std::thread reader([&] {
        CCancelTokenScope scope(&token);
        BYTE byte = 0;
        DWORD got = 0;
        BOOL atOnce = FALSE;
        const auto start = std::chrono::steady_clock::now();
        reading.set_value();
        result = m_port.Read(&byte, 1, 5000, &got, &atOnce);
        waited = std::chrono::steady_clock::now() - start;
    });
    reading.get_future().wait();
    token.Cancel();
    reader.join();
    EXPECT_EQ(result, DWORD{ERROR_OPERATION_ABORTED});
    EXPECT_LT(waited, std::chrono::seconds(1));
    ASSERT_EQ(WriteAll({0x00, 0x00, 0xFD}), 0u);
    BYTE byte = 0;
    DWORD got = 0;
    BOOL atOnce = FALSE;
    EXPECT_EQ(m_port.Read(&byte, 1, 5000, &got, &atOnce), 0u);
    EXPECT_EQ(byte, 0xFD);
}

// The last byte of an owner on its way out goes even after Abort, without a wait.
TEST_F(TermiosOverPty, WriteNowStillWritesAfterAbort)
{
    m_port.Abort();
    const BYTE abortByte = 0xFF;
    DWORD written = 0;
    EXPECT_EQ(m_port.Write(&abortByte, 1, &written), DWORD{ERROR_OPERATION_ABORTED});
    EXPECT_EQ(m_port.WriteNow(&abortByte, 1, &written), 0u);
    EXPECT_EQ(written, 1u);
    const auto start = std::chrono::steady_clock::now();
    while (m_simulator.Received().empty() &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::yield();
    EXPECT_EQ(m_simulator.Received(), std::vector<BYTE>{0xFF});
}

}
