#pragma once

#include "comm/UsbCableHost.h"
#include "platform/core/Types.h"

#include <chrono>
#include <memory>
#include <vector>

class IUsbDriverBackend;

// Result codes of a transfer, kept by the cable as its last error.
constexpr int USB_TRANSFER_DONE = 0;
constexpr int USB_TRANSFER_BUSY = 1;
constexpr int USB_TRANSFER_DETECTING = 2;
constexpr int USB_TRANSFER_FAILED = 6;
constexpr int USB_TRANSFER_NO_THREAD = 7;
constexpr int USB_TRANSFER_NO_ANSWER = 8;
constexpr int USB_TRANSFER_CHECKSUM = 10;

// One driver-cable transfer on a short-lived worker thread, watched for at most 10 s in 100 ms
// polls on the clock in use. The worker owns a record with its own copies of the buffers; the
// caller's buffers are written only here, on the calling thread, once the worker has ended, so
// a worker given up and ending later writes nothing the caller sees, and shows nothing. The
// worker's failure box is shown by the calling thread as soon as it sees the failure. The
// calling thread's cancel token ends the polls. The backend is shared with every worker, so it
// ends only after the last one has.
class CUsbTransferEngine
{
public:
    CUsbTransferEngine(std::shared_ptr<IUsbDriverBackend> backend, IUsbCableHost* host);

    // The transfer: the control call `code` on `handle` with `input`; `output` is the buffer
    // read into (or, for a bulk write, the data sent) and `returned` receives the count. For a
    // bulk read `requested` is the data count; the reply then carries a sum byte and its
    // complement, checked and taken off the count. Returns a code above, also in LastError.
    int Run(HANDLE handle, DWORD code, const BYTE* input, DWORD inputSize, BYTE* output,
            DWORD outputSize, DWORD* returned, int requested);

    int LastError() const { return m_lastError; }

    // Runs each worker on the calling thread before the first poll, for a backend that
    // answers at once (the fuzzer's): a transfer then needs no thread and no real wait.
    static void SetWorkersInline(bool workersInline);

    // Workers still running, given up or not (for tests that wait for them to end).
    static int RunningWorkers();
    // Waits until no worker runs; false when the bound passed first.
    static bool WaitForNoRunningWorkers(std::chrono::milliseconds bound);

private:
    void ResetPipe(HANDLE handle, DWORD pipe);
    int Fail(int code);

    std::shared_ptr<IUsbDriverBackend> m_backend;
    IUsbCableHost* m_host;
    int m_lastError = 0;
};
