#include "comm/SerialPort.h"

#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

// Every wait of this test ends at this bound, which only a failure reaches.
constexpr int kBoundMs = 30000;

// The logger-sim program as a child process with its output on a pipe; killed and reaped
// at the end, whatever happened.
class CLoggerSimProcess
{
public:
    explicit CLoggerSimProcess(std::vector<std::string> options = {"--records", "5"})
    {
        int out[2] = {-1, -1};
        if (::pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::string path = TORVELLAN_LOGGER_SIM;
        std::vector<char*> argv{path.data()};
        for (std::string& option : options)
            argv.push_back(option.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        m_out = out[0];
    }
    ~CLoggerSimProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        if (m_out >= 0)
            ::close(m_out);
    }
    CLoggerSimProcess(const CLoggerSimProcess&) = delete;
    CLoggerSimProcess& operator=(const CLoggerSimProcess&) = delete;

    bool IsRunning() const { return m_pid > 0 && m_out >= 0; }

    // The first line the program printed (without its newline); empty when none came.
    std::string FirstLine() const
    {
        std::string line;
        for (;;) {
            pollfd fd{m_out, POLLIN, 0};
            if (::poll(&fd, 1, kBoundMs) != 1)
                return {};
            char c = 0;
            if (::read(m_out, &c, 1) != 1)
                return {};
            if (c == '\n')
                return line;
            line += c;
        }
    }

    // Asks the program to end and returns its exit status; -1 when it did not end in time.
    int Terminate()
    {
        const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
        if (pidfd < 0 || ::kill(m_pid, SIGTERM) != 0)
            return -1;
        pollfd fd{pidfd, POLLIN, 0};
        const bool ended = ::poll(&fd, 1, kBoundMs) == 1;
        ::close(pidfd);
        int status = 0;
        if (!ended || ::waitpid(m_pid, &status, 0) != m_pid)
            return -1;
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
};

// The simulator program prints the device node of its pseudo-terminal, answers a wake-up on
// it like a logger, and ends cleanly when asked to.
TEST(LoggerSimTool, PrintsItsPortServesAWakeUpAndEndsOnTerm)
{
    CLoggerSimProcess sim;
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
        CLoggerSimProcess sim({"--noise", "after-echo:55aa"});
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
        CLoggerSimProcess sim({"--hang-up-on-command", "6"});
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
        CLoggerSimProcess sim({"--noise", "nowhere:55"});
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
        CLoggerSimProcess sim(options);
        ASSERT_TRUE(sim.IsRunning());
        EXPECT_EQ(sim.FirstLine(), "");
        EXPECT_EQ(sim.Terminate(), 2);
    }
}

}
