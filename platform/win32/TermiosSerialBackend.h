#pragma once

#include "platform/win32/SerialBackend.h"

#include <atomic>
#include <vector>

// The serial backend of device nodes (/dev/ttyS0, /dev/ttyUSB0, a pseudo-terminal's slave):
// termios for the line, poll() for the request time-outs. The port is held exclusively: the
// terminal's TIOCEXCL, which does not stop root, plus an flock() on the node that does; either
// refusal fails the open as a busy port does.
//
// Bytes that arrive while a request waits are kept here, not in the caller's buffer, until the
// request completes; a request whose wait runs out leaves them for the next one.
class CTermiosSerialBackend final : public ISerialBackend
{
public:
    CTermiosSerialBackend();
    ~CTermiosSerialBackend() override;
    CTermiosSerialBackend(const CTermiosSerialBackend&) = delete;
    CTermiosSerialBackend& operator=(const CTermiosSerialBackend&) = delete;

    DWORD Open(const CString& portName) override;
    void Close() override;
    BOOL IsOpen() const override;
    DWORD SetTimeouts(const COMMTIMEOUTS& timeouts) override;
    DWORD SetLine(DWORD baudRate) override;
    DWORD Purge() override;
    DWORD GetQueuedCount(DWORD* count) override;
    DWORD Read(BYTE* buffer, DWORD count, DWORD waitMs, DWORD* received,
               BOOL* completedAtOnce) override;
    DWORD Write(const BYTE* data, DWORD count, DWORD* written) override;
    DWORD WriteNow(const BYTE* data, DWORD count, DWORD* written) override;
    void Abort() override;

private:
    // Moves what the device holds into m_staged without blocking; 0 or an error number.
    DWORD TakeAvailable();
    // Waits for input (or output room) until `timeoutMs` passes; 0, or ERROR_TIMEOUT, or an
    // error number (ERROR_OPERATION_ABORTED after Abort or once the calling thread's cancel
    // token has fired). A thread with a token wakes every few milliseconds to look at it, so
    // ERROR_TIMEOUT may come early: the callers wait on until their own deadline.
    DWORD PollFor(short events, int timeoutMs);

    int m_fd = -1;
    int m_abortFd = -1;                    // eventfd: readable once Abort was called
    std::atomic<bool> m_aborted{false};
    COMMTIMEOUTS m_timeouts;
    std::vector<BYTE> m_staged;            // received, not yet handed to a request
};
