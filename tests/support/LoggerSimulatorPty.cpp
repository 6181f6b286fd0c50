#include "tests/support/LoggerSimulatorPty.h"

#include "tests/support/LoggerSimulator.h"

#include "platform/core/Clock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

CLoggerSimulatorPty::CLoggerSimulatorPty(CLoggerSimulator& simulator) : m_simulator(simulator)
{
}

CLoggerSimulatorPty::~CLoggerSimulatorPty()
{
    Stop();
}

bool CLoggerSimulatorPty::Start()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        Stop();
        return false;
    }
    char name[128] = {};
    if (::ptsname_r(m_master, name, sizeof name) != 0) {
        Stop();
        return false;
    }
    m_slavePath = name;
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios settings{};
    if (m_slave < 0 || ::tcgetattr(m_slave, &settings) != 0) {
        Stop();
        return false;
    }
    // Raw from the start, so nothing the program sends before it sets the line is changed.
    ::cfmakeraw(&settings);
    ::cfsetispeed(&settings, B9600);
    ::cfsetospeed(&settings, B9600);
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    const int flags = ::fcntl(m_master, F_GETFL);
    if (::tcsetattr(m_slave, TCSANOW, &settings) != 0 || m_wakeFd < 0 || flags < 0 ||
        ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK) != 0) {
        Stop();
        return false;
    }
    m_stop = false;
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void CLoggerSimulatorPty::Stop()
{
    m_stop = true;
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        // The flag already ends the loop at its next pass; the write only makes that prompt.
        static_cast<void>(::write(m_wakeFd, &one, sizeof one));
    }
    if (m_thread.joinable())
        m_thread.join();
    for (int* fd : {&m_master, &m_slave, &m_wakeFd}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void CLoggerSimulatorPty::HangUp()
{
    m_hangUp = true;
    const std::uint64_t one = 1;
    static_cast<void>(::write(m_wakeFd, &one, sizeof one));
}

void CLoggerSimulatorPty::Serve()
{
    std::vector<BYTE> outgoing;
    BYTE buffer[4096];
    while (!m_stop) {
        if (!m_hangUp) {
            auto lock = m_simulator.Lock();
            m_hangUp = m_simulator.GetFaults().hangUp;
        }
        if (m_hangUp && m_master >= 0) {
            // Closing the master hangs the line up: the slave's reads and writes fail with EIO.
            ::close(m_master);
            ::close(m_slave);
            m_master = -1;
            m_slave = -1;
        }
        const ULONGLONG now = GetClock()->Now();
        if (m_master >= 0) {
            for (;;) {
                const std::size_t n = m_simulator.Take(buffer, sizeof buffer, now);
                outgoing.insert(outgoing.end(), buffer, buffer + n);
                if (n < sizeof buffer)
                    break;
            }
            while (!outgoing.empty()) {
                const ssize_t n = ::write(m_master, outgoing.data(), outgoing.size());
                if (n <= 0)
                    break;                 // full (EAGAIN) or failing: retried after the poll
                outgoing.erase(outgoing.begin(), outgoing.begin() + n);
            }
        }
        int timeoutMs = -1;
        const ULONGLONG next = m_simulator.NextArrivalMs(now);
        if (next != ~ULONGLONG{0})
            timeoutMs = static_cast<int>(std::min<ULONGLONG>(next > now ? next - now : 0, 1000));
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
