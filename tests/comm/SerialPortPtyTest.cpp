#include "comm/SerialPort.h"

#include "platform/ui/ScriptedUiServices.h"
#include "platform/win32/SerialBackend.h"
#include "tests/support/LoggerSimulator.h"
#include "tests/support/LoggerSimulatorPty.h"

#include <gtest/gtest.h>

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

}
