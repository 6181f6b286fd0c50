#include "comm/SerialPort.h"

#include "tests/support/LoggerSimProcess.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The program as `make run-sim` starts it.
class CLoggerSim : public CLoggerSimProcess
{
public:
    explicit CLoggerSim(std::vector<std::string> options = {"--records", "5"})
        : CLoggerSimProcess(TORVELLAN_LOGGER_SIM, std::move(options))
    {
    }
};

// The simulator program prints the device node of its pseudo-terminal, answers a wake-up on
// it like a logger, and ends cleanly when asked to.
TEST(LoggerSimTool, PrintsItsPortServesAWakeUpAndEndsOnTerm)
{
    CLoggerSim sim;
    ASSERT_TRUE(sim.IsRunning());
    const std::string path = sim.FirstLine();
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    {
        CScriptedUiServices ui;
        CSerialPort port(path.c_str(), 1);
        ASSERT_TRUE(port.IsOpen());
        EXPECT_EQ(port.WakeUp(1), 1);
        EXPECT_TRUE(ui.Shown().empty());
    }
    EXPECT_EQ(sim.Terminate(), 0);
}

// The line knobs from the command line: noise behind the wake-up echo, a hang-up when the
// status request arrives; an option it cannot read ends the program with its usage.
TEST(LoggerSimTool, TakesTheNoiseAndHangUpKnobs)
{
    {
        SCOPED_TRACE("noise");
        CLoggerSim sim({"--noise", "after-echo:55aa"});
        ASSERT_TRUE(sim.IsRunning());
        const std::string path = sim.FirstLine();
        CScriptedUiServices ui;
        CSerialPort port(path.c_str(), 1);
        ASSERT_TRUE(port.IsOpen());
        EXPECT_EQ(port.WakeUp(1), 1);
        BYTE noise[2] = {};
        unsigned received = 0;
        EXPECT_EQ(port.ReadWithTimeout(2, &received, noise, FALSE, 1), 0u);
        EXPECT_EQ(received, 2u);
        EXPECT_EQ(noise[0], 0x55);
        EXPECT_EQ(noise[1], 0xAA);
        EXPECT_TRUE(ui.Shown().empty());
        port.Close();
        EXPECT_EQ(sim.Terminate(), 0);
    }
    {
        SCOPED_TRACE("hang-up");
        CLoggerSim sim({"--hang-up-on-command", "6"});
        ASSERT_TRUE(sim.IsRunning());
        const std::string path = sim.FirstLine();
        CScriptedUiServices ui;
        CSerialPort port(path.c_str(), 0);
        ASSERT_TRUE(port.IsOpen());
        EXPECT_EQ(port.WakeUp(0), 1);
        ASSERT_EQ(port.SendByte(6), 1);
        BYTE reply[120] = {};
        unsigned received = 0;
        EXPECT_NE(port.ReadWithTimeout(120, &received, reply, TRUE, 0), 0u);
        EXPECT_EQ(received, 0u);
        port.Close();
        EXPECT_EQ(sim.Terminate(), 0);
    }
    {
        SCOPED_TRACE("usage");
        CLoggerSim sim({"--noise", "nowhere:55"});
        ASSERT_TRUE(sim.IsRunning());
        EXPECT_EQ(sim.FirstLine(), "");
        EXPECT_EQ(sim.Terminate(), 2);
    }
}

// Options that are not wholly a number in range end the program with its usage: a count past
// the 32-bit range once wrapped to a small one, and "5x" read as 5.
TEST(LoggerSimTool, RefusesNumbersItCannotTakeWhole)
{
    const std::vector<std::vector<std::string>> refused = {
        {"--records", "99999999999"}, {"--records", "5x"}, {"--records", "-1"},
        {"--max", "16000x"}, {"--noise", "after-echo:5g"}, {"--hang-up-on-command", "256"},
    };
    for (const auto& options : refused) {
        SCOPED_TRACE(options[0] + " " + options[1]);
        CLoggerSim sim(options);
        ASSERT_TRUE(sim.IsRunning());
        EXPECT_EQ(sim.FirstLine(), "");
        EXPECT_EQ(sim.Terminate(), 2);
    }
}

}
