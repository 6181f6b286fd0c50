#pragma once

#include <atomic>
#include <string>
#include <thread>

class CLoggerSimulator;

// The simulated logger behind a pseudo-terminal: the program opens the slave's device node
// (SlavePath) like any serial port and goes through the same termios code as with a real
// adapter. A thread serves the master in real time; it keeps a slave descriptor of its own
// open, so the line survives the program's close and reopen. Real-time tests only: the
// simulator's clock must be the real one while this runs.
class CLoggerSimulatorPty
{
public:
    explicit CLoggerSimulatorPty(CLoggerSimulator& simulator);
    ~CLoggerSimulatorPty();
    CLoggerSimulatorPty(const CLoggerSimulatorPty&) = delete;
    CLoggerSimulatorPty& operator=(const CLoggerSimulatorPty&) = delete;

    // Makes the pty (slave raw, 9600 baud) and starts serving; FALSE when the system refuses.
    bool Start();
    void Stop();
    const std::string& SlavePath() const { return m_slavePath; }
    // Closes both ends held here: from then on the program's reads and writes fail.
    void HangUp();

private:
    void Serve();

    CLoggerSimulator& m_simulator;
    int m_master = -1;
    int m_slave = -1;
    int m_wakeFd = -1;                     // eventfd: stop or hang up
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_hangUp{false};
    std::string m_slavePath;
    std::thread m_thread;
};
