#include "platform/win32/TermiosSerialBackend.h"

#include "platform/core/Clock.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr int kWriteRetryMs = 10;
constexpr int kCancelLookMs = 20;          // how often a wait looks at the thread's token

bool ThreadCancelled()
{
    const CCancelToken* token = GetThreadCancelToken();
    return token != nullptr && token->IsCancelled();
}

ULONGLONG NowMs()
{
    using namespace std::chrono;
    return static_cast<ULONGLONG>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

DWORD ErrorFromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        return ERROR_FILE_NOT_FOUND;
    case EBUSY:
    case EACCES:
    case EPERM:
    case EWOULDBLOCK:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    default:
        return ERROR_GEN_FAILURE;
    }
}

speed_t SpeedFromBaud(DWORD baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
    }
}

}

CTermiosSerialBackend::CTermiosSerialBackend()
    : m_abortFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

CTermiosSerialBackend::~CTermiosSerialBackend()
{
    Close();
    if (m_abortFd >= 0)
        ::close(m_abortFd);
}

DWORD CTermiosSerialBackend::Open(const CString& portName)
{
    Close();
    CString path;
    if (!SerialDevicePath(portName, path))
        return ERROR_FILE_NOT_FOUND;
    if (m_abortFd < 0)
        return ERROR_GEN_FAILURE;

    const int fd = ::open(path.GetString(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return ErrorFromErrno(errno);
    DWORD error = 0;
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        error = ERROR_FILE_NOT_FOUND;       // a node that is no terminal is no serial port
    else if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        error = ErrorFromErrno(errno);
    else if (::ioctl(fd, TIOCEXCL) != 0)
        error = ErrorFromErrno(errno);
    if (error != 0) {
        ::close(fd);
        return error;
    }
    m_fd = fd;
    m_staged.clear();
    return 0;
}

void CTermiosSerialBackend::Close()
{
    if (m_fd < 0)
        return;
    // Releasing the exclusive mode before the close lets the next owner open the node even
    // where the driver keeps the terminal alive after the last close. Failures here cannot be
    // acted on: the close below ends both the mode and the lock anyway.
    static_cast<void>(::ioctl(m_fd, TIOCNXCL));
    static_cast<void>(::flock(m_fd, LOCK_UN));
    ::close(m_fd);
    m_fd = -1;
    m_staged.clear();
}

BOOL CTermiosSerialBackend::IsOpen() const
{
    return m_fd >= 0;
}

DWORD CTermiosSerialBackend::SetTimeouts(const COMMTIMEOUTS& timeouts)
{
    if (m_fd < 0)
        return ERROR_INVALID_HANDLE;
    m_timeouts = timeouts;
    return 0;
}

DWORD CTermiosSerialBackend::SetLine(DWORD baudRate)
{
    if (m_fd < 0)
        return ERROR_INVALID_HANDLE;
    const speed_t speed = SpeedFromBaud(baudRate);
    if (speed == B0)
        return ERROR_INVALID_PARAMETER;
    termios settings{};
    if (::tcgetattr(m_fd, &settings) != 0)
        return ErrorFromErrno(errno);
    ::cfmakeraw(&settings);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | IGNBRK | BRKINT |
                                                 PARMRK | ISTRIP);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (::cfsetispeed(&settings, speed) != 0 || ::cfsetospeed(&settings, speed) != 0)
        return ERROR_INVALID_PARAMETER;
    if (::tcsetattr(m_fd, TCSANOW, &settings) != 0)
        return ErrorFromErrno(errno);
    int dtr = TIOCM_DTR;
    // A pseudo-terminal has no modem lines; the logger does not need DTR there.
    static_cast<void>(::ioctl(m_fd, TIOCMBIS, &dtr));
    return 0;
}

DWORD CTermiosSerialBackend::Purge()
{
    if (m_fd < 0)
        return ERROR_INVALID_HANDLE;
    m_staged.clear();
    if (::tcflush(m_fd, TCIOFLUSH) != 0)
        return ErrorFromErrno(errno);
    return 0;
}

DWORD CTermiosSerialBackend::GetQueuedCount(DWORD* count)
{
    *count = 0;
    if (m_fd < 0)
        return ERROR_INVALID_HANDLE;
    int queued = 0;
    if (::ioctl(m_fd, FIONREAD, &queued) != 0)
        return ErrorFromErrno(errno);
    *count = static_cast<DWORD>(m_staged.size()) + static_cast<DWORD>(std::max(queued, 0));
    return 0;
}

DWORD CTermiosSerialBackend::TakeAvailable()
{
    BYTE chunk[512];
    for (;;) {
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n > 0) {
            m_staged.insert(m_staged.end(), chunk, chunk + n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A raw terminal with no byte-count minimum answers 0 when nothing is there.
        if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        return ErrorFromErrno(errno);      // EIO: the other side of the line has gone
    }
}

DWORD CTermiosSerialBackend::PollFor(short events, int timeoutMs)
{
    // The token's firing wakes waits on the clock, not poll(): a thread that carries one
    // looks at it between short polls.
    const bool hasToken = GetThreadCancelToken() != nullptr;
    if (hasToken && ThreadCancelled())
        return ERROR_OPERATION_ABORTED;
    if (hasToken)
        timeoutMs = timeoutMs < 0 ? kCancelLookMs : std::min(timeoutMs, kCancelLookMs);
    pollfd fds[2] = {{m_fd, events, 0}, {m_abortFd, POLLIN, 0}};
    const int n = ::poll(fds, 2, timeoutMs < 0 ? -1 : timeoutMs);
    if (n < 0)
        return errno == EINTR ? ERROR_TIMEOUT : ErrorFromErrno(errno);
    if (fds[1].revents != 0 || m_aborted.load() || ThreadCancelled())
        return ERROR_OPERATION_ABORTED;
    if (n == 0)
        return ERROR_TIMEOUT;
    if (fds[0].revents & POLLNVAL)
        return ERROR_INVALID_HANDLE;
    if (fds[0].revents & events)
        return 0;
    return ERROR_GEN_FAILURE;              // POLLHUP or POLLERR alone: the line has gone
}

DWORD CTermiosSerialBackend::Read(BYTE* buffer, DWORD count, DWORD waitMs, DWORD* received,
                                  BOOL* completedAtOnce)
{
    *received = 0;
    *completedAtOnce = FALSE;
    if (m_fd < 0)
        return ERROR_INVALID_HANDLE;
    if (m_aborted.load() || ThreadCancelled())
        return ERROR_OPERATION_ABORTED;
    if (count == 0) {
        *completedAtOnce = TRUE;
        return 0;
    }
    DWORD error = TakeAvailable();
    if (error != 0)
        return error;

    const ULONGLONG start = NowMs();
    if (m_staged.size() >= count) {
        *completedAtOnce = TRUE;
    } else {
        const DWORD interval = m_timeouts.ReadIntervalTimeout;
        const ULONGLONG total = ULONGLONG{m_timeouts.ReadTotalTimeoutMultiplier} * count +
                                m_timeouts.ReadTotalTimeoutConstant;
        ULONGLONG lastArrival = start;
        for (;;) {
            const ULONGLONG now = NowMs();
            if (m_staged.size() >= count)
                break;
            if (!m_staged.empty() && interval != 0 && now - lastArrival >= interval)
                break;
            if (total != 0 && now - start >= total)
                break;
            if (now - start >= waitMs)
                return ERROR_TIMEOUT;      // the request stays unconsumed; bytes stay staged
            ULONGLONG next = start + waitMs;
            if (total != 0)
                next = std::min(next, start + total);
            if (!m_staged.empty() && interval != 0)
                next = std::min(next, lastArrival + interval);
            error = PollFor(POLLIN, static_cast<int>(next - now));
            if (error == ERROR_TIMEOUT)
                continue;
            if (error != 0)
                return error;
            const std::size_t before = m_staged.size();
            error = TakeAvailable();
            if (error != 0)
                return error;
            if (m_staged.size() > before)
                lastArrival = NowMs();
        }
    }
    const std::size_t n = std::min<std::size_t>(m_staged.size(), count);
    std::copy_n(m_staged.begin(), n, buffer);
    m_staged.erase(m_staged.begin(), m_staged.begin() + static_cast<std::ptrdiff_t>(n));
    *received = static_cast<DWORD>(n);
    return 0;
}

DWORD CTermiosSerialBackend::Write(const BYTE* data, DWORD count, DWORD* written)
{
    *written = 0;
    if (m_fd < 0)
        return ERROR_INVALID_HANDLE;
    if (m_aborted.load())
        return ERROR_OPERATION_ABORTED;
    const ULONGLONG total = ULONGLONG{m_timeouts.WriteTotalTimeoutMultiplier} * count +
                            m_timeouts.WriteTotalTimeoutConstant;
    const ULONGLONG start = NowMs();
    while (*written < count) {
        const ssize_t n = ::write(m_fd, data + *written, count - *written);
        if (n > 0) {
            *written += static_cast<DWORD>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return ErrorFromErrno(errno);
        // A terminal reports room only above its wake-up mark (a pseudo-terminal's room can
        // come back without it), so the write is tried again at short intervals.
        int waitMs = kWriteRetryMs;
        if (total != 0) {
            const ULONGLONG now = NowMs();
            if (now - start >= total)
                return ERROR_TIMEOUT;
            waitMs = static_cast<int>(std::min<ULONGLONG>(start + total - now, kWriteRetryMs));
        }
        const DWORD error = PollFor(POLLOUT, waitMs);
        if (error != 0 && error != ERROR_TIMEOUT)
            return error;
        // Past the time-out the write has ended, even if room has just come.
        if (total != 0 && NowMs() - start >= total)
            return ERROR_TIMEOUT;
    }
    return 0;
}

DWORD CTermiosSerialBackend::WriteNow(const BYTE* data, DWORD count, DWORD* written)
{
    *written = 0;
    if (m_fd < 0)
        return ERROR_INVALID_HANDLE;
    if (count == 0)
        return 0;
    ssize_t n = -1;
    do {
        n = ::write(m_fd, data, count);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK ? ERROR_TIMEOUT : ErrorFromErrno(errno);
    *written = static_cast<DWORD>(n);
    return *written == count ? 0 : ERROR_TIMEOUT;
}

void CTermiosSerialBackend::Abort()
{
    m_aborted.store(true);
    const std::uint64_t one = 1;
    // The flag above already fails every later wait; the eventfd wakes one in progress. A full
    // counter (it cannot be after one write) would only mean it is readable already.
    static_cast<void>(::write(m_abortFd, &one, sizeof one));
}
