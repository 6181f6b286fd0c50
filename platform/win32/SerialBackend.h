#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <functional>
#include <memory>

// Win32 error numbers the serial layer reports (the same values as the system's).
#ifndef ERROR_FILE_NOT_FOUND
#define ERROR_FILE_NOT_FOUND 2
#endif
#ifndef ERROR_ACCESS_DENIED
#define ERROR_ACCESS_DENIED 5
#endif
#ifndef ERROR_INVALID_HANDLE
#define ERROR_INVALID_HANDLE 6
#endif
#ifndef ERROR_GEN_FAILURE
#define ERROR_GEN_FAILURE 31
#endif
#ifndef ERROR_INVALID_PARAMETER
#define ERROR_INVALID_PARAMETER 87
#endif
#ifndef ERROR_OPERATION_ABORTED
#define ERROR_OPERATION_ABORTED 995
#endif
#ifndef ERROR_TIMEOUT
#define ERROR_TIMEOUT 1460
#endif

// The port's time-outs, in the system's terms. A read request completes when all its bytes
// have arrived, when ReadIntervalTimeout ms pass without a new byte after at least one arrived,
// or at the total time-out (multiplier x bytes asked + constant); a write ends at its total
// time-out with fewer bytes written.
struct COMMTIMEOUTS
{
    DWORD ReadIntervalTimeout = 0;
    DWORD ReadTotalTimeoutMultiplier = 0;
    DWORD ReadTotalTimeoutConstant = 0;
    DWORD WriteTotalTimeoutMultiplier = 0;
    DWORD WriteTotalTimeoutConstant = 0;
};

// One serial port as the serial link sees it: exclusive open, line settings, queue count,
// purge, and read and write requests with the time-out rules above. The termios backend serves
// device nodes; tests put an in-process simulated logger behind the same interface. Every call
// comes from one thread at a time except Abort, which any thread may call.
class ISerialBackend
{
public:
    virtual ~ISerialBackend() = default;

    // Opens the port for this object alone: 0, ERROR_FILE_NOT_FOUND for a port that does not
    // exist, ERROR_ACCESS_DENIED for one that another user holds, or another error number.
    virtual DWORD Open(const CString& portName) = 0;
    virtual void Close() = 0;
    virtual BOOL IsOpen() const = 0;

    virtual DWORD SetTimeouts(const COMMTIMEOUTS& timeouts) = 0;
    // Raw bytes at `baudRate`, 8 data bits, no parity, one stop bit, no flow control, DTR on
    // where the line has one.
    virtual DWORD SetLine(DWORD baudRate) = 0;
    // Discards everything received and not yet read, and everything not yet sent.
    virtual DWORD Purge() = 0;
    // The number of bytes received and not yet read.
    virtual DWORD GetQueuedCount(DWORD* count) = 0;

    // One read request for `count` bytes (count >= 1). The caller waits for its completion at
    // most `waitMs`: when that runs out first the result is ERROR_TIMEOUT and nothing is
    // consumed, so a later request reads those bytes. Otherwise 0 and `received` bytes stored;
    // `completedAtOnce` tells a request that needed no wait. Another result: the port failed.
    virtual DWORD Read(BYTE* buffer, DWORD count, DWORD waitMs, DWORD* received,
                       BOOL* completedAtOnce) = 0;
    // Writes `count` bytes; ends at the write time-out. 0 only when all were written.
    virtual DWORD Write(const BYTE* data, DWORD count, DWORD* written) = 0;
    // One write that never waits, also after Abort: 0 when all `count` bytes were taken at
    // once, else an error number (`written` tells how many went). For the last byte an owner
    // sends on its way out.
    virtual DWORD WriteNow(const BYTE* data, DWORD count, DWORD* written) = 0;

    // Makes every wait, now and later, end at once with ERROR_OPERATION_ABORTED: used when the
    // owner of a worker that uses this port goes away. Safe from any thread. A wait also ends
    // so when the calling thread's cancel token fires (GetThreadCancelToken).
    virtual void Abort() = 0;
};

// The device node of a port name: "COMn" (n a decimal number from 1) is /dev/ttyS(n-1), a name
// that begins "/dev/" is taken as it is; FALSE for any other name.
BOOL SerialDevicePath(const CString& portName, CString& path);

// Makes the backend of every serial port opened from now on. By default: the termios backend.
using SerialBackendFactory = std::function<std::unique_ptr<ISerialBackend>()>;
std::unique_ptr<ISerialBackend> CreateSerialBackend();
// Installs a factory (empty: the termios one again) and returns the previous one.
SerialBackendFactory SetSerialBackendFactory(SerialBackendFactory factory);
