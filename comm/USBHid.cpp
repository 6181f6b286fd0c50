/*
 * Finds the HID cable by vendor and product id, keeps one read and one write handle to it, and
 * runs logger commands as reports out and a collected reply back. CUSBHid guards the path and
 * handles with m_handleLock; CTOUHID adds the command protocol and a reader, which share the reply
 * buffer and its counters under m_rxLock. FindHIDDevice has to succeed before a command, because
 * the search opens the handles. A command clears the reply state, writes through WriteHID, which
 * starts a reader if none is registered, then polls for the echo and the expected length. A lost
 * device is only marked stale, and a later search closes and reopens it.
 */
#include "comm/USBHid.h"

#include "services/DebugTrace.h"
#include "comm/LoggerMessages.h"
#include "comm/UsbCableHost.h"
#include "platform/core/Clock.h"
#include "platform/core/FormatMessage.h"
#include "platform/core/LastError.h"
#include "platform/ui/window/UiServices.h"
#include "platform/win32/UsbDriverBackend.h"

#include <algorithm>
#include <cstring>

namespace {

void ShowErrorBox(DWORD error, const char* prefix)
{
    CString text;
    CUSBHid::FormatLastError(error, prefix, text);
    AfxMessageBox(text, MB_OK);
}

// With the length and command bytes, 62 data bytes make 64, and the leading zero byte brings the
// report to 65.
constexpr int kDataPerReport = 62;

} // namespace

CUSBHid::CUSBHid(std::shared_ptr<IHidBackend> backend, WORD vendorId)
    : m_backend(std::move(backend)), m_wCableVendorId(vendorId)
{
}

// Closes without taking the lock, so no other thread may still be using the object. For a CTOUHID
// the derived destructor has already joined the reader, which reads on one of these handles.
CUSBHid::~CUSBHid()
{
    if (m_hReadHandle != nullptr)
        m_backend->Close(m_hReadHandle);
    if (m_hWriteHandle != nullptr)
        m_backend->Close(m_hWriteHandle);
}

void CUSBHid::FormatLastError(DWORD error, const CString& prefix, CString& out)
{
    if (error == ERROR_DEVICE_NOT_CONNECTED) {
        out = prefix + CString("The VARN Communication Cable is not connected.");
        return;
    }
    char buffer[512] = {};
    const DWORD length = ::FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM |
                                             FORMAT_MESSAGE_IGNORE_INSERTS,
                                         nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                         buffer, sizeof buffer, nullptr);
    // A failed FormatMessage gives length 0, so the result is then the prefix alone. The loop
    // below strips the line end and spaces that system messages carry.
    std::string text(buffer, length);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    out = prefix + CString(text.c_str());
}

CString CUSBHid::GetDevicePath() const
{
    // The path is copied under the lock because a search may replace it meanwhile; the const_cast
    // is there only because the method is const.
    std::lock_guard guard(const_cast<std::mutex&>(m_handleLock));
    return m_strMyDevicePathName;
}

// Sets the flag and leaves the handles open, since another thread may be inside a transfer on one
// of them. Read and Write then fail without a box until FindHIDDevice has reopened the device.
void CUSBHid::MarkStale()
{
    std::lock_guard guard(m_handleLock);
    m_stale = true;
}

// Takes the first listed device with both ids, drops handles that are stale or belong to another
// path, and opens new ones if needed. TRUE means that both handles are open. When they are already
// open on the same path, a repeated search keeps them.
BOOL CUSBHid::FindHIDDevice(WORD productId, HIDP_CAPS* caps, CString* path)
{
    m_bFound = FALSE;
    // A vendor id of 0 matches nothing: hidapi would read it as any vendor.
    for (const HidDeviceInfo& info : m_backend->Enumerate()) {
        if (caps != nullptr)
            *caps = info.caps;
        if (m_wCableVendorId == 0 || info.vendorId != m_wCableVendorId ||
            info.productId != productId)
            continue;
        {
            // This scope must end before PrepareForOverlappedTransfer, which locks the same
            // non-recursive mutex. CTOUHID's IsIdle takes m_rxLock while m_handleLock is held
            // here, so code holding m_rxLock must not go on to take m_handleLock.
            std::lock_guard guard(m_handleLock);
            const bool moved = m_strMyDevicePathName != info.path;
            if ((m_stale || moved) && (m_hReadHandle != nullptr || m_hWriteHandle != nullptr)) {
                // A running command or reader works on a copy of the handle outside the lock, so
                // closing it now would pull it away in mid-transfer. The stale flag and the old
                // path stay as they are, so the next search comes back to this point.
                if (!IsIdle())
                    return FALSE;  // reopened by a later search
                if (m_hReadHandle != nullptr)
                    m_backend->Close(m_hReadHandle);
                if (m_hWriteHandle != nullptr)
                    m_backend->Close(m_hWriteHandle);
                m_hReadHandle = nullptr;
                m_hWriteHandle = nullptr;
            }
            m_stale = false;
            m_strMyDevicePathName = info.path;
            m_caps = info.caps;
        }
        if (path != nullptr)
            *path = info.path;
        m_nVendorId = info.vendorId;
        m_nProductId = productId;
        if (PrepareForOverlappedTransfer() != 0)
            return FALSE;
        m_bFound = TRUE;
        return TRUE;
    }
    return FALSE;
}

// Opens whichever handle is missing and returns 0 with both open, or -1 with m_dwLastError set.
// Each failure path releases the lock before its message box, so that a box waiting for the user
// does not block other threads on the handle lock.
int CUSBHid::PrepareForOverlappedTransfer()
{
    std::unique_lock guard(m_handleLock);
    if (m_hReadHandle != nullptr && m_hWriteHandle != nullptr)
        return 0;
    // Access denied is likely to recur on each search, so the notice appears once per object;
    // later refusals only set the error.
    auto denied = [&] {
        m_dwLastError = ERROR_ACCESS_DENIED;
        if (!m_rightsNoticeShown) {
            m_rightsNoticeShown = true;
            guard.unlock();
            AfxMessageBox(kUsbRightsNotice, MB_OK | MB_ICONWARNING);
        }
        return -1;
    };
    if (m_hReadHandle == nullptr) {
        const DWORD error = m_backend->Open(m_strMyDevicePathName, FALSE, &m_hReadHandle);
        if (error == ERROR_ACCESS_DENIED) {
            m_hReadHandle = nullptr;
            return denied();
        }
        if (error != 0) {
            m_hReadHandle = nullptr;
            m_dwLastError = error;
            guard.unlock();
            ShowErrorBox(error, "CreateFile (m_hReadHandle): ");
            AfxMessageBox("CreateFile() for HID Read handle failed.", MB_OK);
            return -1;
        }
    }
    if (m_hWriteHandle == nullptr) {
        const DWORD error = m_backend->Open(m_strMyDevicePathName, TRUE, &m_hWriteHandle);
        if (error != 0) {
            m_hWriteHandle = nullptr;
            // The read handle goes too, so that a failed call leaves both handles null and the
            // next one starts from the beginning.
            m_backend->Close(m_hReadHandle);
            m_hReadHandle = nullptr;
            if (error == ERROR_ACCESS_DENIED)
                return denied();
            m_dwLastError = error;
            guard.unlock();
            ShowErrorBox(error, "CreateFile (m_hWriteHandle): ");
            AfxMessageBox("CreateFile() for HID Write handle failed.", MB_OK);
            return -1;
        }
    }
    m_dwLastError = 0;
    return 0;
}

// Copies the handle under the lock but reads without it, since the read may block for the whole
// timeout and would hold up writes and searches. `*got` is not touched when the handle is stale or
// null, so the caller has to preset it.
BOOL CUSBHid::Read(BYTE* buffer, DWORD size, DWORD* got, DWORD timeoutMs)
{
    HANDLE handle = nullptr;
    {
        std::lock_guard guard(m_handleLock);
        if (m_stale && m_hReadHandle != nullptr)
            return FALSE;  // the device went away: quiet until the next search
        handle = m_hReadHandle;
    }
    if (handle == nullptr) {
        AfxMessageBox(" CUSBHid::Read(): Invalid read handle", MB_OK);
        return FALSE;
    }
    std::memset(buffer, 0, size);
    *got = 0;
    const DWORD error = m_backend->Read(handle, buffer, size, timeoutMs, got);
    if (error == ERROR_DEVICE_NOT_CONNECTED)
        MarkStale();
    return error == 0;
}

// `length` leaves out the leading zero byte, so `report` must hold length + 1 bytes. Three data
// bytes, for example, give length 5 and six bytes copied: zero, length byte, command and data. The
// rest of the device's output report stays zero, and anything beyond its size is cut off.
BOOL CUSBHid::Write(const BYTE* report, DWORD length)
{
    HANDLE handle = nullptr;
    USHORT reportLength = 0;
    {
        std::lock_guard guard(m_handleLock);
        if (m_stale && m_hWriteHandle != nullptr)
            return FALSE;  // the device went away: quiet until the next search
        handle = m_hWriteHandle;
        reportLength = m_caps.OutputReportByteLength;
    }
    if (handle == nullptr) {
        AfxMessageBox(" CUSBHid::Write(): Invalid write handle", MB_OK);
        return FALSE;
    }
    if (length > 256) {
        AfxMessageBox("CUSBHid::Write(): write size exceeds buffer size", MB_OK);
        return FALSE;
    }
    // The whole output report, zero after the bytes given.
    std::vector<BYTE> whole(std::max<size_t>(reportLength, 1), 0);
    std::copy_n(report, std::min<size_t>(length + 1, whole.size()), whole.begin());
    const DWORD error =
        m_backend->Write(handle, whole.data(), static_cast<DWORD>(whole.size()));
    if (error == ERROR_DEVICE_NOT_CONNECTED)
        MarkStale();
    return error == 0;
}

CTOUHID::CTOUHID(std::shared_ptr<IHidBackend> backend, WORD vendorId, IUsbCableHost* host)
    : CUSBHid(std::move(backend), vendorId), m_host(host)
{
}

// The join has to come before the base destructor closes the read handle. It can last until the
// pending read returns, which was given a 2000 ms timeout.
CTOUHID::~CTOUHID()
{
    if (m_reader.joinable())
        m_reader.join();
}

// Asks the registration flag and not the thread object, because a thread that has finished stays
// joinable until it is joined.
bool CTOUHID::IsReaderRunning()
{
    std::lock_guard guard(m_rxLock);
    return m_readerRegistered;
}

bool CTOUHID::IsIdle()
{
    return !m_commandRunning.load() && !IsReaderRunning();
}

BOOL CTOUHID::WriteHID(const BYTE* report, DWORD length)
{
    bool start = false;
    {
        std::lock_guard guard(m_rxLock);
        // Test and set under one lock let only one caller start a reader. Later reports of the
        // same command find it registered and just write.
        if (!m_readerRegistered) {
            m_readerRegistered = true;
            start = true;
        }
    }
    // Inline mode has no second thread: the report must go out first, then the caller itself
    // collects the reply. If the write fails no loop runs to clear the registration, so it is
    // cleared here.
    if (start && m_readInline) {
        const BOOL written = Write(report, length);
        if (written) {
            ReaderLoop();
        } else {
            std::lock_guard guard(m_rxLock);
            m_readerRegistered = false;
        }
        return written;
    }
    if (start) {
        // The previous reader has unregistered; it only returns from here on.
        if (m_reader.joinable())
            m_reader.join();
        try {
            // The reader starts before the write, so it is normally already waiting when the reply
            // comes. Assigning to a thread that is still joinable would end the program, hence the
            // join above.
            m_reader = std::thread([this] { ReaderLoop(); });
        } catch (const std::system_error&) {
            std::lock_guard guard(m_rxLock);
            m_readerRegistered = false;
            AfxMessageBox("WriteHID(): AfxBeginThread(g_pHIDReadThread) failed", MB_OK);
            return FALSE;
        }
    }
    return Write(report, length);
}

// Gathers reports into m_receive until the expected count is reached or a read fails or brings
// nothing. Byte 0 of the first report is dropped, which puts the echo at m_receive[1] and the data
// from m_receive[2]; later reports add only what follows their first three bytes. With 65-byte
// reads, a wait for 120 bytes ends after two reports: 64 + 62 = 126.
void CTOUHID::ReaderLoop()
{
    {
        std::lock_guard guard(m_rxLock);
        m_nReceived = 0;
    }
    std::vector<BYTE> report(1000);
    for (;;) {
        unsigned serial = 0;
        {
            // The serial is taken before the read, so a command that begins during the read shows
            // up as a changed number afterwards.
            std::lock_guard guard(m_rxLock);
            serial = m_commandSerial;
        }
        DWORD n = 0;
        const BOOL ok = Read(report.data(), static_cast<DWORD>(report.size()), &n, 2000);
        bool overflow = false;
        std::lock_guard guard(m_rxLock);
        bool end = !ok || n == 0;
        if (!end) {
            const int count = static_cast<int>(n);
            if (count + m_nReceived > kReceiveBytes) {
                overflow = true;
            } else if (m_nReceived == 0) {
                std::fill(m_receive.begin(), m_receive.end(), BYTE{0});
                std::copy_n(report.begin() + 1, count - 1, m_receive.begin());
                m_nReceived = m_nReplyCount = count - 1;
            } else if (count > 3) {
                std::copy_n(report.begin() + 3, count - 3, m_receive.begin() + m_nReceived);
                m_nReceived += count - 3;
                m_nReplyCount += count - 3;
            }
            end = m_nReplyCount >= m_nExpected;
        }
        if (overflow) {
            // Shown without the lock; the report is dropped and reading goes on.
            m_rxLock.unlock();
            AfxMessageBox("HIDReadThreadProc: HID Read buffer overflow.", MB_OK);
            // The guard unlocks the mutex when this pass ends, so it must be locked again before
            // `continue`.
            m_rxLock.lock();
            continue;
        }
        // A command that started while this read ran needs a reader: keep reading for it.
        if (end && m_commandSerial == serial) {
            // Cleared under the same lock as the serial test. A new command therefore either
            // changes the serial in time to keep this reader, or finds none registered and starts
            // its own.
            m_readerRegistered = false;
            return;
        }
    }
}

// Sends one command and waits for its echo, then for the reply length. `*expected` is the number
// of reply bytes to wait for and must not be null; `destination` may be null. Only one command
// runs at a time, and a second caller is refused at once instead of waiting.
BOOL CTOUHID::SendHIDTOUCommand(BYTE command, const BYTE* data, int length, BYTE* destination,
                                int* expected, BOOL showErrors)
{
    if (m_commandRunning.exchange(true)) {
        *expected = 0;
        ODSLog("SendHIDTOUCommand(0x%x): refused, another command runs", command);
        return FALSE;
    }
    // Clears the running flag on every return below; if it stayed set, all later commands would be
    // refused.
    struct CRunning
    {
        std::atomic<bool>& flag;
        ~CRunning() { flag.store(false); }
    } running{m_commandRunning};

    {
        // Must precede the first write: clearing the buffer keeps an old echo from matching this
        // command, and the new serial keeps a reader that is just finishing.
        std::lock_guard guard(m_rxLock);
        m_nExpected = *expected;
        m_nReplyCount = 0;
        m_nReceived = 0;
        std::fill(m_receive.begin(), m_receive.end(), BYTE{0});
        ++m_commandSerial;
    }
    int remaining = data != nullptr ? std::max(length, 0) : 0;
    int offset = 0;
    // Runs at least once, so a command without data still sends a report. A 120-byte block goes
    // out as 62 and 58 data bytes, with length bytes 64 and 60, and the command is repeated in
    // each report.
    for (;;) {
        const int n = std::min(remaining, kDataPerReport);
        BYTE report[260] = {};
        report[1] = static_cast<BYTE>(n + 2);
        report[2] = command;
        if (n > 0)
            std::memcpy(report + 3, data + offset, n);
        DWORD reportLength = static_cast<DWORD>(n + 2);
        if (command == 0x22 && n == 0) {
            report[1] = 1;  // the display command without text: [0][1][0x22][0]
            reportLength = 3;
        }
        if (!WriteHID(report, reportLength)) {
            *expected = 0;
            return FALSE;
        }
        offset += n;
        remaining -= n;
        if (remaining <= 0)
            break;
        Sleep(100);
    }
    // This command gets no echo wait, so TRUE means only that the reports were written. The reader
    // may stay registered until its read ends.
    if (command == 0xFE)
        return TRUE;

    BYTE echo = 0;
    int noLogger = 0;
    bool echoed = false;
    // Up to 200 polls of 10 ms, about two seconds. The buffer was zeroed, so echo 0 means that
    // nothing has come yet. Three polls that see 0xFF end the wait, even when they see the same
    // report. A cancelled sleep goes on to the missing-echo handling below.
    for (int round = 0; round < 200 && !echoed; ++round) {
        if (!CancelableSleep(10))
            break;
        {
            std::lock_guard guard(m_rxLock);
            echo = m_receive[1];
        }
        if (echo == command) {
            echoed = true;
        } else if (echo == 0xFF && ++noLogger == 3) {
            AfxMessageBox(kIdsNoLoggerOnUsbCable, MB_OK);
            m_nLastError = 4;
            *expected = 0;
            return FALSE;
        }
    }
    if (!echoed) {
        const BOOL quiet = m_host->IsFirmwareUpdateQuiet();
        CString text;
        int replyCount = 0;
        {
            std::lock_guard guard(m_rxLock);
            replyCount = m_nReplyCount;
        }
        if (echo == 0) {
            // During a quiet firmware update the host receives an error number in place of a
            // message box.
            if (quiet)
                m_host->SetProgrammingErrorWhile(10, 36);
            text = "No command response was received from the device.\n\n"
                   "Ensure that the device is connected properly.";
        } else {
            if (quiet)
                m_host->SetProgrammingErrorWhile(10, 37);
            text.Format("Incorrect command response was received from the Logger.\n"
                        "Command sent: 0x%x\nEcho received: 0x%x, read count: %d.",
                        command, echo, replyCount);
        }
        if (!quiet && showErrors)
            ::MessageBox(nullptr, text, "VIZ Command Error", MB_OK | MB_ICONWARNING);
        m_nLastError = 4;
        *expected = 0;
        return FALSE;
    }

    for (int wait = 0;; ++wait) {
        int replyCount = 0;
        {
            std::lock_guard guard(m_rxLock);
            replyCount = m_nReplyCount;
        }
        if (replyCount >= *expected)
            break;
        // Gives up after 22 sleeps of 50 ms, about 1.1 seconds after the echo, or as soon as a
        // sleep is cancelled.
        if (wait == 22 || !CancelableSleep(50)) {
            if (m_host->IsFirmwareUpdateQuiet()) {
                m_host->SetProgrammingErrorWhile(10, 39);
                *expected = 0;
                return FALSE;
            }
            CString text;
            text.Format("Expected data length for command (0x%x) response not received.\n"
                        "Expected %d bytes, received %d bytes.",
                        command, *expected, replyCount);
            ::MessageBox(nullptr, text, "VIZ Command Error", MB_OK | MB_ICONWARNING);
            return FALSE;
        }
    }
    if (destination != nullptr && *expected > 0) {
        std::lock_guard guard(m_rxLock);
        // Skips the length and echo bytes, and limits the copy to what the buffer holds after
        // them.
        std::copy_n(m_receive.begin() + 2, std::min(*expected, kReceiveBytes - 2),
                    destination);
    }
    return TRUE;
}

// Tries twice, 100 ms apart, and lets only the second try show echo errors. `destination` must
// hold 120 bytes.
BOOL CTOUHID::GetTOUStatusBlock(BYTE* destination, BOOL showErrors)
{
    for (int attempt = 0;; ++attempt) {
        int expected = 120;
        if (SendHIDTOUCommand(6, nullptr, 0, nullptr, &expected, attempt == 1))
            break;
        if (attempt == 1) {
            if (showErrors)
                AfxMessageBox(kIdsUsbLoggerCommError, MB_OK);
            return FALSE;
        }
        Sleep(100);
    }
    std::lock_guard guard(m_rxLock);
    m_nReplyCount = 0;
    m_nReceived = 0;
    // Copies from the echo byte, not from the data after it, so destination[0] is the command, 6.
    // That is why the command above gets no destination of its own.
    std::copy_n(m_receive.begin() + 1, 120, destination);
    return TRUE;
}

// The first byte of `block` serves as the command and is also sent again as the first data byte,
// so `block` must not be null or empty. One expected byte is already covered by the report that
// brings the echo.
BOOL CTOUHID::SendTOUStatusBlock(const BYTE* block, int length, BOOL showErrors)
{
    int expected = 1;
    return SendHIDTOUCommand(block[0], block, length, nullptr, &expected, showErrors);
}
