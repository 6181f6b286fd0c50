#pragma once

// The logger-sim program (tools/logger-sim) as a child process with its output on a pipe, as
// `make run-sim` starts it; killed and reaped at the end, whatever happened.

#include <string>
#include <sys/types.h>
#include <vector>

class CLoggerSimProcess
{
public:
    // Every wait ends at this bound, which only a failure reaches.
    static constexpr int kBoundMs = 30000;

    CLoggerSimProcess(const std::string& program, std::vector<std::string> options);
    ~CLoggerSimProcess();
    CLoggerSimProcess(const CLoggerSimProcess&) = delete;
    CLoggerSimProcess& operator=(const CLoggerSimProcess&) = delete;

    bool IsRunning() const { return m_pid > 0 && m_out >= 0; }
    // The first line the program printed (its port's path) without its newline; empty when
    // none came.
    std::string FirstLine() const;
    // Asks the program to end and returns its exit status; -1 when it did not end in time.
    int Terminate();

private:
    pid_t m_pid = -1;
    int m_out = -1;
};
