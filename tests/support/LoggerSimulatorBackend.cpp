/*
 * Lets a serial port user talk to the simulator inside one process, with no device or thread of
 * its own. Open takes the simulator's line and Close gives it back; in between, writes go straight
 * into the simulator and reads collect the reply bytes due by the clock's current time. A read
 * that must wait sleeps on that clock until the next moment that could change its outcome. Calls
 * that need the port return a Windows error code, 0 for success.
 */
#include "tests/support/LoggerSimulatorBackend.h"

#include "tests/support/LoggerSimulator.h"

#include "platform/core/Clock.h"

#include <algorithm>

CLoggerSimulatorBackend::CLoggerSimulatorBackend(CLoggerSimulator& simulator,
                                                 const CString& portName)
    : m_simulator(simulator), m_portName(portName)
{
}

CLoggerSimulatorBackend::~CLoggerSimulatorBackend()
{
    Close();
}

DWORD CLoggerSimulatorBackend::Open(const CString& portName)
{
    // Gives up a line this object already holds, which would otherwise make AttachLine refuse the
    // reopening as busy.
    Close();
    if (portName != m_portName)
        return ERROR_FILE_NOT_FOUND;
    if (!m_simulator.AttachLine())
        return ERROR_ACCESS_DENIED;
    m_open = true;
    return 0;
}

void CLoggerSimulatorBackend::Close()
{
    // A backend whose Open was refused must not detach the line another one holds.
    if (!m_open)
        return;
    m_simulator.DetachLine();
    m_open = false;
}

BOOL CLoggerSimulatorBackend::IsOpen() const
{
    return m_open;
}

DWORD CLoggerSimulatorBackend::SetTimeouts(const COMMTIMEOUTS& timeouts)
{
    if (!m_open)
        return ERROR_INVALID_HANDLE;
    m_timeouts = timeouts;
    return 0;
}

DWORD CLoggerSimulatorBackend::SetLine(DWORD baudRate)
{
    if (!m_open)
        return ERROR_INVALID_HANDLE;
    // Only recorded for LineBaud; reply timing does not depend on it here.
    m_baud = baudRate;
    return 0;
}

DWORD CLoggerSimulatorBackend::Purge()
{
    if (!m_open)
        return ERROR_INVALID_HANDLE;
    m_simulator.DropArrived(GetClock()->Now());
    return 0;
}

DWORD CLoggerSimulatorBackend::GetQueuedCount(DWORD* count)
{
    *count = 0;
    if (!m_open)
        return ERROR_INVALID_HANDLE;
    if (m_simulator.IsHungUp(GetClock()->Now()))
        return ERROR_GEN_FAILURE;
    *count = static_cast<DWORD>(m_simulator.Available(GetClock()->Now()));
    return 0;
}

DWORD CLoggerSimulatorBackend::Read(BYTE* buffer, DWORD count, DWORD waitMs, DWORD* received,
                                    BOOL* completedAtOnce)
{
    *received = 0;
    *completedAtOnce = FALSE;
    if (!m_open)
        return ERROR_INVALID_HANDLE;
    const CCancelToken* token = GetThreadCancelToken();
    const auto stopped = [this, token] {
        return m_aborted.load() || (token != nullptr && token->IsCancelled());
    };
    if (stopped())
        return ERROR_OPERATION_ABORTED;
    IClock* clock = GetClock();
    const ULONGLONG start = clock->Now();
    if (m_simulator.IsHungUp(start))
        return ERROR_GEN_FAILURE;
    if (count == 0 || m_simulator.Available(start) >= count) {
        *completedAtOnce = TRUE;
    } else {
        const ULONGLONG startUs = start * 1000;
        const ULONGLONG intervalUs = ULONGLONG{m_timeouts.ReadIntervalTimeout} * 1000;
        // With multiplier 2, constant 100 and 10 bytes asked for, the limit is 120 ms; 0 means no
        // total limit.
        const ULONGLONG total = ULONGLONG{m_timeouts.ReadTotalTimeoutMultiplier} * count +
                                m_timeouts.ReadTotalTimeoutConstant;
        for (;;) {
            const ULONGLONG now = clock->Now();
            ULONGLONG lastUs = 0;
            const std::size_t available = m_simulator.Available(now, &lastUs);
            // The interval timer runs from the last byte of this request.
            const ULONGLONG gapFromUs = std::max(lastUs, startUs);
            if (available >= count)
                break;
            if (available > 0 && intervalUs != 0 && now * 1000 >= gapFromUs + intervalUs)
                break;
            if (total != 0 && now - start >= total)
                break;
            // Tested after the total limit, so when both fall due together the read succeeds with
            // what it has. A timeout takes nothing, leaving arrived bytes for the next read.
            if (now - start >= waitMs)
                return ERROR_TIMEOUT;
            ULONGLONG next = start + waitMs;
            if (total != 0)
                next = std::min(next, start + total);
            // Rounded up: a gap ending at 1020400 us wakes at 1021 ms, since at 1020 the test
            // above would still fail.
            if (available > 0 && intervalUs != 0)
                next = std::min(next, (gapFromUs + intervalUs + 999) / 1000);
            next = std::min(next, m_simulator.NextArrivalMs(now));
            // A hang-up time already past is raised to now, keeping the unsigned subtraction below
            // from wrapping.
            next = std::min(next, std::max(m_simulator.HangUpDueMs(), now));
            if (clock->Wait(stopped, static_cast<DWORD>(next - now)))
                return ERROR_OPERATION_ABORTED;
            if (m_simulator.IsHungUp(clock->Now()))
                return ERROR_GEN_FAILURE;
        }
    }
    *received = static_cast<DWORD>(m_simulator.Take(buffer, count, clock->Now()));
    return 0;
}

DWORD CLoggerSimulatorBackend::Write(const BYTE* data, DWORD count, DWORD* written)
{
    *written = 0;
    if (!m_open)
        return ERROR_INVALID_HANDLE;
    if (m_aborted.load())
        return ERROR_OPERATION_ABORTED;
    return WriteNow(data, count, written);
}

// Does not look at the abort flag, so it still sends after Abort, when Write refuses.
DWORD CLoggerSimulatorBackend::WriteNow(const BYTE* data, DWORD count, DWORD* written)
{
    *written = 0;
    if (!m_open)
        return ERROR_INVALID_HANDLE;
    const ULONGLONG now = GetClock()->Now();
    if (m_simulator.IsHungUp(now))
        return ERROR_GEN_FAILURE;
    m_simulator.Receive(data, count, now);
    *written = count;
    return 0;
}

void CLoggerSimulatorBackend::Abort()
{
    // Set through the clock because a waiting Read tests this flag inside the clock's Wait.
    GetClock()->Signal([this] { m_aborted.store(true); });
}

SerialBackendFactory CLoggerSimulatorBackend::Factory(CLoggerSimulator& simulator,
                                                      const CString& portName)
{
    // The simulator is held by reference and must outlive the factory and its backends; the name
    // is copied.
    return [&simulator, portName] {
        return std::unique_ptr<ISerialBackend>(
            std::make_unique<CLoggerSimulatorBackend>(simulator, portName));
    };
}
