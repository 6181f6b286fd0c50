/*
 * Carries out one driver control call at a time per host, so that a slow driver on its worker
 * thread can't hold the caller beyond the polling limit. Run takes the host's busy flag, waits for
 * detection to finish, copies the buffers into a shared record and polls it until the worker marks
 * it ended. Errors and the bulk-read checksum are then judged on the calling thread. Once Run has
 * taken the flag, each of its returns clears it. The worker count and inline switch are shared by
 * the whole process.
 */
#include "comm/UsbTransferEngine.h"

#include "services/DebugTrace.h"
#include "comm/SystemErrorMessage.h"
#include "platform/core/Clock.h"
#include "platform/ui/window/UiServices.h"
#include "platform/win32/SerialBackend.h"
#include "platform/win32/UsbDriverBackend.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

constexpr int kDetectionWaits = 10;
constexpr int kPolls = 100;
constexpr DWORD kPollMs = 100;

// Workers still running, given up or not; tests wait on the condition for them to end.
std::mutex g_workersLock;
std::condition_variable g_workersEnded;
int g_runningWorkers = 0;
std::atomic<bool> g_workersInline{false};

void CountWorker(int change)
{
    std::lock_guard<std::mutex> guard(g_workersLock);
    g_runningWorkers += change;
    if (g_runningWorkers == 0)
        g_workersEnded.notify_all();
}

// What the worker works on: its own buffers, never the caller's.
struct CTransferRecord
{
    std::shared_ptr<IUsbDriverBackend> backend;
    HANDLE handle = nullptr;
    DWORD code = 0;
    std::vector<BYTE> input;
    std::vector<BYTE> output;

    // Guards the three results below. The worker fills `output` without it, so the caller may read
    // that buffer only after seeing `ended` set under this lock.
    std::mutex lock;
    bool ended = false;
    DWORD error = 0;
    DWORD returned = 0;
};

void RunWorker(std::shared_ptr<CTransferRecord> record)
{
    DWORD returned = 0;
    const DWORD error = record->backend->DeviceIoControl(
        record->handle, record->code, record->input.empty() ? nullptr : record->input.data(),
        static_cast<DWORD>(record->input.size()),
        record->output.empty() ? nullptr : record->output.data(),
        static_cast<DWORD>(record->output.size()), &returned);
    // The results are stored together with `ended` under the record's lock, so a poll that sees
    // the end also sees the final error and count.
    GetClock()->Signal([&] {
        std::lock_guard<std::mutex> guard(record->lock);
        record->error = error;
        record->returned = returned;
        record->ended = true;
    });
    CountWorker(-1);
}

} // namespace

CUsbTransferEngine::CUsbTransferEngine(std::shared_ptr<IUsbDriverBackend> backend,
                                       IUsbCableHost* host)
    : m_backend(std::move(backend)), m_host(host)
{
}

void CUsbTransferEngine::SetWorkersInline(bool workersInline)
{
    g_workersInline.store(workersInline);
}

int CUsbTransferEngine::RunningWorkers()
{
    std::lock_guard<std::mutex> guard(g_workersLock);
    return g_runningWorkers;
}

bool CUsbTransferEngine::WaitForNoRunningWorkers(std::chrono::milliseconds bound)
{
    std::unique_lock<std::mutex> guard(g_workersLock);
    // The predicate makes this return at once when the count is already zero.
    return g_workersEnded.wait_for(guard, bound, [] { return g_runningWorkers == 0; });
}

void CUsbTransferEngine::ResetPipe(HANDLE handle, DWORD pipe)
{
    const BYTE input[4] = {static_cast<BYTE>(pipe), 0, 0, 0};
    DWORD returned = 0;
    m_backend->DeviceIoControl(handle, IOCTL_EZUSB_RESETPIPE, input, sizeof input, nullptr, 0,
                               &returned);
}

int CUsbTransferEngine::Fail(int code)
{
    // Clears the busy flag, so call this only after Run has taken it; the busy refusal above all
    // must not come through here.
    m_host->SetUsbIoBusy(0);
    m_lastError = code;
    return code;
}

int CUsbTransferEngine::Run(HANDLE handle, DWORD code, const BYTE* input, DWORD inputSize,
                            BYTE* output, DWORD outputSize, DWORD* returned, int requested)
{
    m_lastError = 0;
    if (m_host->TestAndSetUsbIoBusy() != 0) {
        // The transfer under way keeps the flag.
        AfxMessageBox("StartUSBIoThread(): USB IO Busy", MB_OK);
        m_lastError = USB_TRANSFER_BUSY;
        return USB_TRANSFER_BUSY;
    }
    ODSLog("StartUSBIoThread(): SetUsbIoBusy(TRUE)");
    // Allows ten sleeps of 100 ms, about a second, for detection to end; a cancelled sleep gives
    // the same result code.
    for (int wait = 0; m_host->IsUSBDetectionRunning(); ++wait) {
        if (wait == kDetectionWaits || !CancelableSleep(kPollMs))
            return Fail(USB_TRANSFER_DETECTING);
    }

    auto record = std::make_shared<CTransferRecord>();
    record->backend = m_backend;
    record->handle = handle;
    record->code = code;
    if (input != nullptr)
        record->input.assign(input, input + inputSize);
    record->output.resize(outputSize);
    if (output != nullptr && outputSize > 0)
        std::memcpy(record->output.data(), output, outputSize);

    // Counted before the worker starts, since a quick worker could otherwise subtract itself first
    // and take the count below zero.
    CountWorker(+1);
    try {
        if (g_workersInline.load())
            RunWorker(record);
        else
            std::thread(RunWorker, record).detach();
    } catch (const std::system_error&) {
        CountWorker(-1);
        AfxMessageBox("StartUSBIoThread(): AfxBeginThread(USBIoThreadParamStruct) failed", MB_OK);
        return Fail(USB_TRANSFER_NO_THREAD);
    }

    bool ended = false;
    DWORD error = 0;
    for (int poll = 0; poll < kPolls && !ended; ++poll) {
        // The sleep comes before the look at the record, so a cancelled caller gets
        // USB_TRANSFER_FAILED even if the worker has just ended.
        if (!CancelableSleep(kPollMs))
            break;
        std::lock_guard<std::mutex> guard(record->lock);
        if (record->ended) {
            ended = true;
            error = record->error;
            // On a driver error the caller's buffer and count stay as they were.
            if (error == 0) {
                if (output != nullptr && outputSize > 0)
                    std::memcpy(output, record->output.data(), outputSize);
                if (returned)
                    *returned = record->returned;
            }
        }
    }
    if (!ended)
        return Fail(USB_TRANSFER_FAILED);  // given up: the worker's end shows and writes nothing
    if (error != 0) {
        CString text;
        text.Format("USBIoThreadProc(): DeviceIoControl call failed (Error %d)",
                    static_cast<int>(error));
        ShowSystemErrorMessage(error, text, "USBComm Error");
        ResetPipe(handle, 4);
        return Fail(error == ERROR_OPERATION_ABORTED ? USB_TRANSFER_NO_ANSWER
                                                     : USB_TRANSFER_FAILED);
    }

    if (code == IOCTL_EZUSB_BULK_READ && requested >= 0) {
        const DWORD count = returned ? *returned : 0;
        // These bounds keep both trailer reads below inside the buffer. A null `returned` makes
        // the count 0, which fails here, so the final subtraction never dereferences null.
        bool good = count > static_cast<DWORD>(requested) && count <= outputSize &&
                    output != nullptr && static_cast<DWORD>(requested) + 1 < outputSize;
        if (good) {
            const BYTE sumByte = output[requested];
            const BYTE complement = output[requested + 1];
            good = complement == static_cast<BYTE>(0xFF - sumByte);
            if (good && count >= 2) {
                BYTE sum = 0;
                // Sums all but the last two bytes, modulo 256. With 4 bytes requested and 6
                // received, data 10 20 30 40 (hex) gives A0, so output[4] must be A0 and output[5]
                // 5F, and the caller gets a count of 4.
                for (DWORD i = 0; i + 2 < count; ++i)
                    sum = static_cast<BYTE>(sum + output[i]);
                good = sum == sumByte && static_cast<BYTE>(0xFF - sum) == complement;
            }
        }
        if (!good) {
            ODSLog("StartUSBIoThread(): VIZ Checksum and complement disagree");
            // By now the caller's buffer holds the rejected reply and `*returned` its full count,
            // trailer included, so only the result code tells that the data is bad.
            m_host->SetUsbIoBusy(0);
            ResetPipe(handle, 3);
            m_lastError = USB_TRANSFER_CHECKSUM;
            return USB_TRANSFER_CHECKSUM;
        }
        *returned = count - 2;
    }
    m_host->SetUsbIoBusy(0);
    return USB_TRANSFER_DONE;
}
