#include "comm/SerialPort.h"

#include "tests/support/ScriptedUiServices.h"
#include "platform/win32/SerialBackend.h"
#include "tests/support/LoggerSimulator.h"
#include "tests/support/LoggerSimulatorPty.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// The real path: termios on the slave of a pseudo-terminal served by the simulator, in real
// time. Only the silent-logger case takes long (its three 1000 ms waits).
class SerialPortOverPty : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_pty.Start()); }

    CScriptedUiServices m_ui;
    CLoggerSimulator m_logger;
    CLoggerSimulatorPty m_pty{m_logger};
};

TEST_F(SerialPortOverPty, WakesSendsPacketAndReadsStatus)
{
    CSerialPort port(m_pty.SlavePath().c_str(), 1);
    ASSERT_TRUE(port.IsOpen());
    EXPECT_EQ(port.WakeUp(1), 1);

    m_logger.ClearReceived();
    const std::vector<BYTE> zeros(80, 0x00);
    ASSERT_EQ(port.SendPacket(80, zeros.data()), 1);
    // The logger takes bytes in order: once the status reply is back, the packet has arrived.
    ASSERT_EQ(port.SendByte(6), 1);
    std::vector<BYTE> status(120);
    unsigned received = 0;
    ASSERT_EQ(port.ReadWithTimeout(120, &received, status.data(), FALSE, 1), 0u);
    ASSERT_EQ(received, 120u);

    std::vector<BYTE> expected{0xFC};                  // marker, 80 zeros, sum 0x00FC
    expected.resize(81, 0x00);
    expected.push_back(0x00);
    expected.push_back(0xFC);
    expected.push_back(0x06);                          // then the status request
    EXPECT_EQ(m_logger.Received(), expected);
    unsigned sum = 0;
    for (int i = 0; i <= 80; ++i)
        sum += status[i];
    EXPECT_EQ(status[0], 0xFC);
    EXPECT_EQ(sum & 0xFFFF, unsigned{status[81]} << 8 | status[82]);
    EXPECT_TRUE(m_ui.Shown().empty());
}

TEST_F(SerialPortOverPty, SilentLoggerTimesOutAndPortReopens)
{
    {
        auto lock = m_logger.Lock();           // the pty's server reads the knobs meanwhile
        m_logger.GetFaults().echo[0xFD] = CLoggerSimulator::Echo::None;
    }
    CSerialPort port(m_pty.SlavePath().c_str(), 1);
    ASSERT_TRUE(port.IsOpen());
    ASSERT_EQ(port.SendByte(0xFD), 1);
    BYTE byte = 0;
    unsigned received = 0;
    EXPECT_EQ(port.ReadWithTimeout(1, &received, &byte, FALSE, 1), DWORD{ERROR_TIMEOUT});
    EXPECT_EQ(m_ui.Shown().size(), 1u);

    port.Close();
    ASSERT_EQ(port.Open(1), 1);
    {
        auto lock = m_logger.Lock();
        m_logger.GetFaults().echo.clear();
    }
    EXPECT_EQ(port.WakeUp(1), 1);
}

// A pseudo-terminal nobody serves: the test holds the master, which it never reads, and a
// slave descriptor of its own, opened before the program takes the port exclusively, to look
// at the line's settings and to fill the line's buffer.
class CBarePty
{
public:
    CBarePty()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128] = {};
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
            ::ptsname_r(m_master, name, sizeof name) != 0)
            return;
        m_path = name;
        m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    }
    ~CBarePty()
    {
        for (const int fd : {m_slave, m_master})
            if (fd >= 0)
                ::close(fd);
    }
    CBarePty(const CBarePty&) = delete;
    CBarePty& operator=(const CBarePty&) = delete;

    bool IsReady() const { return m_slave >= 0; }
    const std::string& Path() const { return m_path; }
    int Slave() const { return m_slave; }

    // Suspends the slave's output: nothing written to the line leaves it any more.
    bool Stop() const { return ::tcflow(m_slave, TCOOFF) == 0; }
    // Bytes from the far end, as a device sends them.
    bool Send(const std::vector<BYTE>& bytes) const
    {
        return ::write(m_master, bytes.data(), bytes.size()) ==
               static_cast<ssize_t>(bytes.size());
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
};

// Opening the port sets the line whatever it was before: 9600 baud both ways, 8 data bits,
// no parity, one stop bit, no flow control, and raw (no line editing, echo, signals, input
// or output translation), with reads that never wait in the driver.
TEST(SerialPortLine, OpenSetsRaw9600EightNoneOne)
{
    CBarePty pty;
    ASSERT_TRUE(pty.IsReady());
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.Slave(), &before), 0);
    // A line left in every wrong state: cooked, 7 data bits, even parity, two stop bits,
    // hardware and software flow control, 1200 baud, CR/NL translation, a read minimum.
    before.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
    before.c_iflag |= IXON | IXOFF | ICRNL | INLCR | ISTRIP | INPCK;
    before.c_oflag |= OPOST | ONLCR;
    before.c_cflag = (before.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS7 | PARENB | CSTOPB |
                     CRTSCTS;
    before.c_cc[VMIN] = 5;
    before.c_cc[VTIME] = 3;
    ASSERT_EQ(::cfsetispeed(&before, B1200), 0);
    ASSERT_EQ(::cfsetospeed(&before, B1200), 0);
    ASSERT_EQ(::tcsetattr(pty.Slave(), TCSANOW, &before), 0);

    CScriptedUiServices ui;
    CSerialPort port(pty.Path().c_str(), 1);
    ASSERT_TRUE(port.IsOpen());
    termios t{};
    ASSERT_EQ(::tcgetattr(pty.Slave(), &t), 0);
    EXPECT_EQ(::cfgetispeed(&t), static_cast<speed_t>(B9600));
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B9600));
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_NE(t.c_cflag & CREAD, 0u);
    EXPECT_NE(t.c_cflag & CLOCAL, 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | INPCK |
                           PARMRK | BRKINT),
              0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), 0u);
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);
    EXPECT_TRUE(ui.Shown().empty());
}

// A write that cannot leave ends at the write time-out, 10 ms a byte + 500 ms, with a failure
// and the port's box. Nobody reads the other end, and the line's output is stopped, as flow
// control stops a real port: a full pseudo-terminal buffer alone is no stuck line, as the
// kernel frees room in it on its own for a while after a write was refused.
TEST(SerialPortLine, WriteToAStuckLineFailsAtItsTimeOut)
{
    CBarePty pty;
    ASSERT_TRUE(pty.IsReady());
    CScriptedUiServices ui;
    CSerialPort port(pty.Path().c_str(), 1);
    ASSERT_TRUE(port.IsOpen());
    ASSERT_TRUE(pty.Stop());                   // after the open, which sets the line afresh

    const std::vector<BYTE> data(100, 0xA5);  // time-out 100 x 10 + 500 = 1500 ms
    const auto start = std::chrono::steady_clock::now();
    const DWORD result = port.Write(static_cast<int>(data.size()), data.data());
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_NE(result, 0u);
    EXPECT_EQ(ui.Shown().size(), 1u);
    // It waited for its time-out (measured on the millisecond tick count, so it may end up to
    // a millisecond before 1500 ms of steady time), and no more than a failure could take.
    EXPECT_GE(elapsed, std::chrono::milliseconds(1499));
    EXPECT_LT(elapsed, std::chrono::seconds(30));
}

// The abort byte cuts a stream short on a live line: the logger drops what it has not sent
// and falls asleep, so a wake-up and a status read right after it are answered at once
// (without the cut they would queue behind 100 blocks sent a second apart).
TEST_F(SerialPortOverPty, AbortByteStopsALiveStream)
{
    {
        auto lock = m_logger.Lock();
        for (int i = 0; i < 2000; ++i)
            m_logger.AddRecord(CLoggerSimulator::kEpoch + 600 * (i + 1), i % 2 == 0);
        m_logger.GetPacing().blockGapMs = 1000;
    }
    CSerialPort port(m_pty.SlavePath().c_str(), 1);
    ASSERT_TRUE(port.IsOpen());
    ASSERT_EQ(port.WakeUp(1), 1);
    ASSERT_EQ(port.SendByte(3), 1);
    std::vector<BYTE> block(83);
    unsigned received = 0;
    ASSERT_EQ(port.ReadWithTimeout(83, &received, block.data(), FALSE, 1), 0u);
    ASSERT_EQ(received, 83u);
    EXPECT_EQ(block[0], 0xFC);
    ASSERT_EQ(port.SendByte(0xFF), 1);

    ASSERT_EQ(port.WakeUp(1), 1);               // drops a block that was already on its way
    ASSERT_EQ(port.SendByte(6), 1);
    std::vector<BYTE> status(120);
    ASSERT_EQ(port.ReadWithTimeout(120, &received, status.data(), FALSE, 1), 0u);
    ASSERT_EQ(received, 120u);
    unsigned sum = 0;
    for (int i = 0; i <= 80; ++i)
        sum += status[i];
    EXPECT_EQ(status[0], 0xFC);
    EXPECT_EQ(sum & 0xFFFF, unsigned{status[81]} << 8 | status[82]);
    const std::vector<BYTE> sent = m_logger.Received();
    EXPECT_EQ(sent, (std::vector<BYTE>{0x00, 0x00, 0xFD, 0x03, 0xFF, 0x00, 0x00, 0xFD, 0x06}));
    EXPECT_TRUE(m_ui.Shown().empty());
}

// A zero byte alone in the queue, the next byte 100 ms later. A read of many bytes with partial
// reads allowed is cut down to the one byte queued, and keeps it: a zero inside a record block
// is data. Only a caller that asked for one byte (an echo) has the zero dropped and waits on.
TEST(SerialPortLine, OnlyAOneByteReadDropsALoneZero)
{
    struct Row
    {
        const char* name;
        unsigned count;
        int partialAllowed;
        std::vector<BYTE> expected;         // gathered by reads until that many arrived
    };
    const Row rows[] = {
        {"PartialReadOf80", 80, TRUE, {0x00, 0x11}},
        {"EchoRead", 1, FALSE, {0x11}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CBarePty pty;
        ASSERT_TRUE(pty.IsReady());
        CScriptedUiServices ui;
        CSerialPort port(pty.Path().c_str(), 1);
        ASSERT_TRUE(port.IsOpen());
        ASSERT_TRUE(pty.Send({0x00}));        // after the open, which purges the line
        std::thread later([&pty] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            static_cast<void>(pty.Send({0x11}));
        });
        std::vector<BYTE> got;
        while (got.size() < row.expected.size()) {
            std::vector<BYTE> buffer(row.count);
            unsigned received = 0;
            if (port.ReadWithTimeout(row.count, &received, buffer.data(), row.partialAllowed,
                                     FALSE) != 0)
                break;
            got.insert(got.end(), buffer.begin(), buffer.begin() + received);
        }
        later.join();
        EXPECT_EQ(got, row.expected);
        EXPECT_TRUE(ui.Shown().empty());
    }
}

}
