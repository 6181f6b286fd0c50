#include "tests/support/LoggerSimulatorPty.h"

#include "tests/support/LoggerSimulator.h"

#include "platform/core/Clock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

namespace {

// Where the links live: a folder every user may write, whose paths begin "/dev/", as the
// program asks of a serial port's name.
constexpr const char* kLinkFolder = "/dev/shm";

std::string NewLinkPath()
{
    static std::atomic<int> counter{0};
    char path[128];
    std::snprintf(path, sizeof path, "%s/torvellan-logger-%d-%d", kLinkFolder,
                  static_cast<int>(::getpid()), counter.fetch_add(1));
    return path;
}

}

CLoggerSimulatorPty::CLoggerSimulatorPty(CLoggerSimulator& simulator) : m_simulator(simulator)
{
}

CLoggerSimulatorPty::~CLoggerSimulatorPty()
{
    Stop();
}

bool CLoggerSimulatorPty::OpenPty()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        return false;
    char name[128] = {};
    if (::ptsname_r(m_master, name, sizeof name) != 0)
        return false;
    m_slavePath = name;
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios settings{};
    if (m_slave < 0 || ::tcgetattr(m_slave, &settings) != 0)
        return false;
    // Raw from the start, so nothing the program sends before it sets the line is changed.
    ::cfmakeraw(&settings);
    ::cfsetispeed(&settings, B9600);
    ::cfsetospeed(&settings, B9600);
    const int flags = ::fcntl(m_master, F_GETFL);
    return ::tcsetattr(m_slave, TCSANOW, &settings) == 0 && flags >= 0 &&
           ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool CLoggerSimulatorPty::PointLink()
{
    // A new link renamed over the old one: the name never points nowhere in between.
    const std::string temporary = m_linkPath + ".new";
    static_cast<void>(::unlink(temporary.c_str()));
    return ::symlink(m_slavePath.c_str(), temporary.c_str()) == 0 &&
           ::rename(temporary.c_str(), m_linkPath.c_str()) == 0;
}

bool CLoggerSimulatorPty::Start(bool stableLink)
{
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0 || !OpenPty()) {
        Stop();
        return false;
    }
    if (stableLink) {
        m_linkPath = NewLinkPath();
        if (!PointLink()) {
            Stop();
            return false;
        }
    }
    m_stop = false;
    m_hangUp = false;
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void CLoggerSimulatorPty::StopServing()
{
    m_stop = true;
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        // The flag already ends the loop at its next pass; the write only makes that prompt.
        static_cast<void>(::write(m_wakeFd, &one, sizeof one));
    }
    if (m_thread.joinable())
        m_thread.join();
}

void CLoggerSimulatorPty::CloseEnds()
{
    for (int* fd : {&m_master, &m_slave}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void CLoggerSimulatorPty::Stop()
{
    StopServing();
    CloseEnds();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
    m_wakeFd = -1;
    if (!m_linkPath.empty())
        static_cast<void>(::unlink(m_linkPath.c_str()));
    m_linkPath.clear();
}

void CLoggerSimulatorPty::HangUp()
{
    m_hangUp = true;
    const std::uint64_t one = 1;
    static_cast<void>(::write(m_wakeFd, &one, sizeof one));
}

bool CLoggerSimulatorPty::Reconnect()
{
    StopServing();
    CloseEnds();
    m_simulator.LineBack();
    if (!OpenPty() || (!m_linkPath.empty() && !PointLink())) {
        CloseEnds();
        return false;
    }
    m_stop = false;
    m_hangUp = false;
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void CLoggerSimulatorPty::Serve()
{
    // The logger's writes not yet taken by the line, each kept apart.
    std::deque<std::vector<BYTE>> outgoing;
    BYTE buffer[4096];
    while (!m_stop) {
        const ULONGLONG now = GetClock()->Now();
        if (!m_hangUp && m_simulator.IsHungUp(now))
            m_hangUp = true;
        if (m_hangUp && m_master >= 0) {
            // Closing the master hangs the line up: the slave's reads and writes fail with EIO.
            CloseEnds();
            outgoing.clear();
        }
        if (m_master >= 0) {
            for (;;) {
                const std::size_t n = m_simulator.TakeWrite(buffer, sizeof buffer, now);
                if (n == 0)
                    break;
                outgoing.emplace_back(buffer, buffer + n);
            }
            while (!outgoing.empty()) {
                std::vector<BYTE>& next = outgoing.front();
                const ssize_t n = ::write(m_master, next.data(), next.size());
                if (n <= 0)
                    break;                 // full (EAGAIN) or failing: retried after the poll
                next.erase(next.begin(), next.begin() + n);
                if (next.empty())
                    outgoing.pop_front();
            }
        }
        // Once hung up, only a stop wakes the loop.
        int timeoutMs = -1;
        ULONGLONG due = ~ULONGLONG{0};
        if (m_master >= 0)
            due = std::min(m_simulator.NextArrivalMs(now), m_simulator.HangUpDueMs());
        if (due != ~ULONGLONG{0})
            timeoutMs = static_cast<int>(std::min<ULONGLONG>(due > now ? due - now : 0, 1000));
        pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {m_master, POLLIN, 0}};
        if (!outgoing.empty()) {
            fds[1].events |= POLLOUT;
            timeoutMs = timeoutMs < 0 ? 10 : std::min(timeoutMs, 10);
        }
        const int ready = ::poll(fds, m_master >= 0 ? 2 : 1, timeoutMs);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0 && (fds[0].revents & POLLIN)) {
            std::uint64_t count = 0;
            // The eventfd only wakes the loop; the flags tell why.
            static_cast<void>(::read(m_wakeFd, &count, sizeof count));
        }
        if (m_master >= 0 && ready > 0 && (fds[1].revents & POLLIN)) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0)
                m_simulator.Receive(buffer, static_cast<std::size_t>(n), GetClock()->Now());
        }
    }
}
