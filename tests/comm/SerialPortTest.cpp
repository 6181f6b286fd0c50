#include "comm/SerialPort.h"

#include "tests/support/ScriptedUiServices.h"
#include "platform/win32/SerialBackend.h"
#include "tests/support/LoggerSimulator.h"
#include "tests/support/LoggerSimulatorBackend.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

// A serial port named "COM3" that reaches the simulated logger, all on a virtual clock that
// moves on by itself whenever the one thread waits.
struct SimulatedLine
{
    SimulatedLine()
    {
        clock.SetAutoAdvance(true);
        previous = SetSerialBackendFactory([this] {
            auto backend = std::make_unique<CLoggerSimulatorBackend>(logger, "COM3");
            lastBackend = backend.get();
            return std::unique_ptr<ISerialBackend>(std::move(backend));
        });
    }
    ~SimulatedLine() { SetSerialBackendFactory(previous); }

    // Wakes the logger outside the port (preamble, request), so a test starts with it
    // listening.
    void WakeLogger()
    {
        const std::vector<BYTE> wake{0x00, 0x00, 0xFD};
        logger.Receive(wake.data(), wake.size(), clock.Now());
    }
    ULONGLONG Elapsed() const { return const_cast<CVirtualClock&>(clock).Now() - start; }

    CVirtualClock clock{1000};
    CClockScope scope{&clock};
    ULONGLONG start = 1000;
    CLoggerSimulator logger;
    CScriptedUiServices ui;
    SerialBackendFactory previous;
    CLoggerSimulatorBackend* lastBackend = nullptr;
};

struct OpenCase
{
    const char* name;
    const char* portName;
    int showErrors;
    bool lineTaken;
    int expected;
    std::size_t boxes;
};

const OpenCase kOpenCases[] = {
    {"Opens", "COM3", 1, false, 1, 0},
    {"MissingWithBox", "COM9", 1, false, 0, 1},
    {"MissingQuiet", "COM9", 0, false, 0, 0},
    {"BusyWithBox", "COM3", 1, true, 0, 1},
};

TEST(SerialPortOpen, OpensOrReportsLikeABusyOrMissingPort)
{
    for (const OpenCase& c : kOpenCases) {
        SCOPED_TRACE(c.name);
        SimulatedLine line;
        if (c.lineTaken) {
            ASSERT_TRUE(line.logger.AttachLine());
        }
        CSerialPort port(c.portName, c.showErrors);
        EXPECT_EQ(port.IsOpen(), c.expected);
        EXPECT_EQ(line.ui.Shown().size(), c.boxes);
        if (c.expected) {
            EXPECT_EQ(line.lastBackend->LineBaud(), 9600u);
            const COMMTIMEOUTS& t = line.lastBackend->Timeouts();
            EXPECT_EQ(t.ReadIntervalTimeout, 500u);
            EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 20u);
            EXPECT_EQ(t.ReadTotalTimeoutConstant, 1000u);
            EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 10u);
            EXPECT_EQ(t.WriteTotalTimeoutConstant, 500u);
        }
    }
}

TEST(SerialPortOpen, ClosedPortCanBeReopenedAndRefusesIo)
{
    SimulatedLine line;
    CSerialPort port("COM3", 1);
    port.Close();
    BYTE byte = 0;
    unsigned received = 7;
    EXPECT_EQ(port.ReadWithTimeout(1, &received, &byte, FALSE, 1), kSerialNotOpen);
    EXPECT_EQ(received, 0u);
    EXPECT_EQ(port.Write(1, &byte), kSerialNotOpen);
    EXPECT_EQ(port.Open(1), 1);
    EXPECT_TRUE(line.ui.Shown().empty());
}

struct ReadCase
{
    const char* name;
    std::function<void(CLoggerSimulator&)> setUp;
    BYTE command;                    // sent to the logger before the read
    unsigned count;
    int partialAllowed;
    DWORD result;
    unsigned received;
    ULONGLONG elapsedMs;             // virtual time the read took
};

// Every read runs on the virtual clock from the moment the command was sent. A pending
// request waits at most 1000 ms and is followed by a 10 ms pause; three attempts at most.
const ReadCase kReadCases[] = {
    // 0x00 then the echo, both there at once: the zero is dropped, no wait at all.
    {"ZeroBeforeEchoIsSkipped", [](CLoggerSimulator& s) { s.GetFaults().zeroBytesBeforeReply = 1; },
     0xFD, 1, FALSE, 0, 1, 0},
    // Nothing comes: three waits of 1000 ms, each followed by 10 ms.
    {"SilenceTimesOutAfterThreeWaits",
     [](CLoggerSimulator& s) { s.GetFaults().noReply[0xFD] = true; }, 0xFD, 1, FALSE,
     ERROR_TIMEOUT, 0, 3030},
    // The echo comes at 1500 ms: the first wait ran out without consuming anything, the second
    // attempt takes the byte at 1500 (+10). The time-out still marks the call.
    {"LateByteIsReadByTheNextAttempt",
     [](CLoggerSimulator& s) { s.GetFaults().replyDelayMs[0xFD] = 1500; }, 0xFD, 1, FALSE,
     ERROR_TIMEOUT, 1, 1510},
    // Zeros every 100 ms for 4 s before the echo: dropped zeros do not restart the 1000 ms
    // wait. Attempt 1 takes the zero at 1000 (+10) and times out at once (+10): 1020; the
    // later attempts take their last zero 10 ms before their window ends: 1010 each.
    {"ZerosAloneDoNotKeepTheReadAlive",
     [](CLoggerSimulator& s) {
         s.GetFaults().zeroBytesBeforeReply = 40;
         s.GetPacing().dribbleBytes = 1;
         s.GetPacing().dribbleGapMs = 100;
     },
     0xFD, 1, FALSE, ERROR_TIMEOUT, 0, 3040},
    // The status reply in pieces of 40 bytes, 600 ms apart. Partial reads take what is queued
    // when the read starts: the first piece, at once.
    {"PartialTakesWhatIsQueued",
     [](CLoggerSimulator& s) {
         s.GetPacing().dribbleBytes = 40;
         s.GetPacing().dribbleGapMs = 600;
     },
     0x06, 120, TRUE, 0, 40, 0},
    // The same 100 ms late: the request for 120 completes at the 500 ms gap after the first
    // piece (600, +10), and that is the whole read.
    {"PartialStatusReturnsFirstPiece",
     [](CLoggerSimulator& s) {
         s.GetFaults().replyDelayMs[0x06] = 100;
         s.GetPacing().dribbleBytes = 40;
         s.GetPacing().dribbleGapMs = 600;
     },
     0x06, 120, TRUE, 0, 40, 610},
    // Without partial reads: 40 at the gap (500, +10), 40 more at the next gap (1100, +10),
    // the last 40 complete the request when they arrive at 1200 (+10).
    {"WholeStatusGathersPieces",
     [](CLoggerSimulator& s) {
         s.GetPacing().dribbleBytes = 40;
         s.GetPacing().dribbleGapMs = 600;
     },
     0x06, 120, FALSE, 0, 120, 1210},
};

TEST(SerialPortRead, FollowsTheTimeoutRules)
{
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        SimulatedLine line;
        CSerialPort port("COM3", 1);
        ASSERT_TRUE(port.IsOpen());
        line.WakeLogger();
        {
            std::vector<BYTE> echo(1);
            unsigned got = 0;
            ASSERT_EQ(port.ReadWithTimeout(1, &got, echo.data(), FALSE, 0), 0u);
        }
        c.setUp(line.logger);
        line.start = line.clock.Now();
        // The logger takes a wake-up request only right after the preamble.
        std::vector<BYTE> sent{c.command};
        if (c.command == 0xFD)
            sent = {0x00, 0x00, 0xFD};
        ASSERT_EQ(port.Write(static_cast<int>(sent.size()), sent.data()), 0u);
        std::vector<BYTE> buffer(c.count);
        unsigned received = 0;
        EXPECT_EQ(port.ReadWithTimeout(c.count, &received, buffer.data(), c.partialAllowed, 1),
                  c.result);
        EXPECT_EQ(received, c.received);
        EXPECT_EQ(line.Elapsed(), c.elapsedMs);
        if (c.command == 0xFD && received == 1) {
            EXPECT_EQ(buffer[0], 0xFD);
        }
        if (c.command == 0x06) {
            EXPECT_EQ(buffer[0], 0xFC);
        }
        EXPECT_EQ(line.ui.Shown().size(), c.result != 0 ? 1u : 0u);
    }
}

TEST(SerialPortRead, AbortEndsAWaitAtOnce)
{
    SimulatedLine line;
    line.clock.SetAutoAdvance(false);
    CSerialPort port("COM3", 1);
    DWORD result = 0;
    std::thread reader([&] {
        BYTE byte = 0;
        unsigned received = 0;
        result = port.ReadWithTimeout(1, &received, &byte, FALSE, 1);
    });
    ASSERT_TRUE(line.clock.WaitForBlocked(1));
    const ULONGLONG before = line.clock.Now();
    port.Abort();
    reader.join();
    EXPECT_EQ(result, DWORD{ERROR_OPERATION_ABORTED});
    EXPECT_EQ(line.clock.Now(), before);
    EXPECT_TRUE(line.ui.Shown().empty());       // nobody is left to see a box
}

struct PacketCase
{
    const char* name;
    short length;
    std::vector<BYTE> data;
    int result;
    std::vector<BYTE> wire;          // empty: nothing sent
};

std::vector<BYTE> Frame(const std::vector<BYTE>& data, BYTE high, BYTE low)
{
    std::vector<BYTE> frame(81, 0x00);
    frame[0] = 0xFC;
    std::copy(data.begin(), data.end(), frame.begin() + 1);
    frame.push_back(high);
    frame.push_back(low);
    return frame;
}

std::vector<BYTE> Counting(int n)
{
    std::vector<BYTE> data;
    for (int i = 1; i <= n; ++i)
        data.push_back(static_cast<BYTE>(i));
    return data;
}

const PacketCase kPacketCases[] = {
    // 0xFC alone: sum 0x00FC.
    {"AllZero", 80, std::vector<BYTE>(80, 0x00), 1, Frame({}, 0x00, 0xFC)},
    // 0xFC + (1 + ... + 80) = 252 + 3240 = 3492 = 0x0DA4.
    {"Counting", 80, Counting(80), 1, Frame(Counting(80), 0x0D, 0xA4)},
    // Six bytes then 74 zeros: 252 + 21 = 273 = 0x0111.
    {"ShortIsZeroPadded", 6, Counting(6), 1, Frame(Counting(6), 0x01, 0x11)},
    // Sixteen bits only: 0xFC + 80 x 0xFF = 252 + 20400 = 20652 = 0x50AC.
    {"SumKeepsSixteenBits", 80, std::vector<BYTE>(80, 0xFF), 1,
     Frame(std::vector<BYTE>(80, 0xFF), 0x50, 0xAC)},
    {"TooLongRefused", 81, std::vector<BYTE>(81, 0x01), 0, {}},
    {"NegativeRefused", -1, std::vector<BYTE>(1, 0x01), 0, {}},
};

TEST(SerialPortPacket, FramesDataWithSum)
{
    for (const PacketCase& c : kPacketCases) {
        SCOPED_TRACE(c.name);
        SimulatedLine line;
        CSerialPort port("COM3", 1);
        EXPECT_EQ(port.SendPacket(c.length, c.data.data()), c.result);
        EXPECT_EQ(line.logger.Received(), c.wire);
    }
}

TEST(SerialPortWrite, EmptyWriteSendsNothingAndFailedWriteShowsBox)
{
    SimulatedLine line;
    CSerialPort port("COM3", 1);
    const BYTE byte = 0x42;
    EXPECT_EQ(port.Write(0, &byte), 0u);
    EXPECT_TRUE(line.logger.Received().empty());
    line.logger.GetFaults().hangUp = true;
    EXPECT_NE(port.Write(1, &byte), 0u);
    EXPECT_EQ(port.SendByte(0x01), 0);
    EXPECT_EQ(line.ui.Shown().size(), 2u);
}

struct WakeCase
{
    const char* name;
    std::function<void(CLoggerSimulator&)> setUp;
    int showErrors;
    int result;
    std::size_t boxes;
};

const WakeCase kWakeCases[] = {
    {"Answers", [](CLoggerSimulator&) {}, 1, 1, 0},
    // What the logger sends during the 200 ms wait is drained before the echo is read.
    {"NoiseIsDrained",
     [](CLoggerSimulator& s) {
         s.GetFaults().noise = {CLoggerSimulator::NoisePoint::DuringWakeUp, {0x33, 0xFD, 0x44}};
     },
     1, 1, 0},
    {"NoEchoWithBox",
     [](CLoggerSimulator& s) { s.GetFaults().echo[0xFD] = CLoggerSimulator::Echo::None; }, 1, 0,
     1},
    {"NoEchoQuiet",
     [](CLoggerSimulator& s) { s.GetFaults().echo[0xFD] = CLoggerSimulator::Echo::None; }, 0, 0,
     0},
    {"WrongEcho",
     [](CLoggerSimulator& s) { s.GetFaults().echo[0xFD] = CLoggerSimulator::Echo::Wrong; }, 1, 0,
     0},
    {"HungUp", [](CLoggerSimulator& s) { s.GetFaults().hangUp = true; }, 0, 0, 1},
};

TEST(SerialPortWakeUp, HandshakesWithTheLogger)
{
    for (const WakeCase& c : kWakeCases) {
        SCOPED_TRACE(c.name);
        SimulatedLine line;
        c.setUp(line.logger);
        CSerialPort port("COM3", 1);
        EXPECT_EQ(port.WakeUp(c.showErrors), c.result);
        EXPECT_EQ(line.ui.Shown().size(), c.boxes);
        if (!line.logger.GetFaults().hangUp) {
            EXPECT_EQ(line.logger.Received(), (std::vector<BYTE>{0x00, 0x00, 0xFD}));
        }
        if (c.result == 1) {
            EXPECT_TRUE(line.logger.IsAwake());
        }
    }
}

TEST(SerialPortWakeUp, SleepSendsFE)
{
    SimulatedLine line;
    CSerialPort port("COM3", 1);
    ASSERT_EQ(port.WakeUp(1), 1);
    EXPECT_EQ(port.Sleep(), 1);
    EXPECT_FALSE(line.logger.IsAwake());
    EXPECT_EQ(line.logger.Received().back(), 0xFE);
}

}
