#pragma once

#include <atomic>
#include <string>
#include <thread>

class CLoggerSimulator;

// The simulated logger behind a pseudo-terminal: the program opens the slave's device node
// (SlavePath) like any serial port and goes through the same termios code as with a real
// adapter. A thread serves the master in real time; it keeps a slave descriptor of its own
// open, so the line survives the program's close and reopen. Each reply frame goes to the line
// as a write of its own; at the real byte rate, each byte. Real-time tests only: the
// simulator's clock must be the real one while this runs.
//
// A hang-up (HangUp, or the simulator's hang-up knobs) closes the pseudo-terminal: from then on
// the program's reads and writes fail, as when a cable is pulled. Reconnect plugs a new one in.
// As a new pseudo-terminal has a new device node, a port that must outlive a hang-up is
// opened through PortPath: a symbolic link under /dev that always points at the current one.
class CLoggerSimulatorPty
{
public:
    explicit CLoggerSimulatorPty(CLoggerSimulator& simulator);
    ~CLoggerSimulatorPty();
    CLoggerSimulatorPty(const CLoggerSimulatorPty&) = delete;
    CLoggerSimulatorPty& operator=(const CLoggerSimulatorPty&) = delete;

    // Makes the pty (slave raw, 9600 baud) and starts serving; with `stableLink`, also the
    // link of PortPath. FALSE when the system refuses.
    bool Start(bool stableLink = false);
    void Stop();
    const std::string& SlavePath() const { return m_slavePath; }
    // The link when Start made one, else the slave's node.
    const std::string& PortPath() const { return m_linkPath.empty() ? m_slavePath : m_linkPath; }
    // Closes both ends held here: from then on the program's reads and writes fail.
    void HangUp();
    // After a hang-up: a new pseudo-terminal, the link pointed at it, the logger listening
    // afresh (nothing of the old line is left).
    bool Reconnect();

private:
    bool OpenPty();
    bool PointLink();
    void StopServing();
    void CloseEnds();
    void Serve();

    CLoggerSimulator& m_simulator;
    int m_master = -1;
    int m_slave = -1;
    int m_wakeFd = -1;                     // eventfd: stop or hang up
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_hangUp{false};
    std::string m_slavePath;
    std::string m_linkPath;
    std::thread m_thread;
};
