/*
 * Starts a program with posix_spawn, its standard output going into a pipe, and bounds the waits
 * on it with poll. A failed start leaves m_pid at -1, so the later calls fail instead of
 * signalling some other process.
 */
#include "tests/support/LoggerSimProcess.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

CLoggerSimProcess::CLoggerSimProcess(const std::string& program, std::vector<std::string> options)
{
    int out[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::string path = program;
    std::vector<char*> argv{path.data()};
    for (std::string& option : options)
        argv.push_back(option.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    // The parent gives up its own write end, or a read would never see the end of the output once
    // the child is gone.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    m_out = out[0];
}

CLoggerSimProcess::~CLoggerSimProcess()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    if (m_out >= 0)
        ::close(m_out);
}

std::string CLoggerSimProcess::FirstLine() const
{
    std::string line;
    for (;;) {
        pollfd fd{m_out, POLLIN, 0};
        char c = 0;
        if (m_out < 0 || ::poll(&fd, 1, kBoundMs) != 1 || ::read(m_out, &c, 1) != 1)
            return {};
        if (c == '\n')
            return line;
        line += c;
    }
}

int CLoggerSimProcess::Terminate()
{
    // A pidfd turns readable when the process ends, which gives waitpid a time limit. On a timeout
    // m_pid is kept, so the destructor still kills and reaps the child.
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
