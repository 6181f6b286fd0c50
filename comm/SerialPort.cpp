#include "comm/SerialPort.h"

#include "comm/CommandBoxes.h"
#include "comm/LoggerMessages.h"
#include "platform/core/Clock.h"
#include "platform/ui/window/UiServices.h"
#include "platform/win32/SerialBackend.h"

#include <vector>

namespace {

constexpr DWORD kBaudRate = 9600;
constexpr DWORD kAttemptWaitMs = 1000;          // the longest single wait of a read
constexpr int kReadAttempts = 3;
constexpr DWORD kAfterPendingMs = 10;

// The port's time-outs: a read completes after a 500 ms gap or at 20 ms a byte + 1000 ms; a
// write ends at 10 ms a byte + 500 ms.
COMMTIMEOUTS LoggerTimeouts()
{
    COMMTIMEOUTS t;
    t.ReadIntervalTimeout = 500;
    t.ReadTotalTimeoutMultiplier = 20;
    t.ReadTotalTimeoutConstant = 1000;
    t.WriteTotalTimeoutMultiplier = 10;
    t.WriteTotalTimeoutConstant = 500;
    return t;
}

void ShowCommError()
{
    if (CCommandBoxes::Claim(kIdsLoggerCommError))
        AfxMessageBox(kIdsLoggerCommError);
}

}

CSerialPort::CSerialPort(const CString& portName, int showErrors) : m_portName(portName)
{
    Open(showErrors);
}

CSerialPort::~CSerialPort()
{
    Close();
}

int CSerialPort::Open(int showErrors)
{
    Close();
    if (!m_backend)
        m_backend = CreateSerialBackend();
    if (m_backend->Open(m_portName) != 0) {
        if (showErrors)
            ShowCommError();
        Close();
        return 0;
    }
    m_openName = m_portName;
    if (m_backend->SetTimeouts(LoggerTimeouts()) != 0 || m_backend->Purge() != 0 ||
        m_backend->SetLine(kBaudRate) != 0) {
        Close();
        return 0;
    }
    return 1;
}

void CSerialPort::Close()
{
    if (m_backend)
        m_backend->Close();
    m_openName.Empty();
}

BOOL CSerialPort::IsOpen() const
{
    return m_backend && m_backend->IsOpen();
}

void CSerialPort::Abort()
{
    if (m_backend)
        m_backend->Abort();
}

void CSerialPort::Drain()
{
    if (!IsOpen())
        return;
    DWORD queued = 0;
    if (m_backend->GetQueuedCount(&queued) != 0 || queued == 0)
        return;
    // Exactly what is queued now, with no wait: the request completes at once.
    std::vector<BYTE> discard(queued);
    DWORD got = 0;
    BOOL atOnce = FALSE;
    // A failure leaves bytes behind that the next echo check reads and refuses; nothing more
    // can be done about it here.
    static_cast<void>(m_backend->Read(discard.data(), queued, 0, &got, &atOnce));
}

DWORD CSerialPort::ReadWithTimeout(unsigned count, unsigned* received, void* buffer,
                                   int partialAllowed, int showErrors)
{
    *received = 0;
    if (!IsOpen() || buffer == nullptr)
        return kSerialNotOpen;
    auto* bytes = static_cast<BYTE*>(buffer);

    DWORD queued = 0;
    if (m_backend->GetQueuedCount(&queued) != 0)
        queued = 0;
    unsigned wanted = count;
    if (partialAllowed && queued >= 1 && queued < count)
        wanted = queued;
    if (wanted == 0)
        return 0;

    IClock* clock = GetClock();
    DWORD result = 0;
    DWORD failure = 0;
    unsigned taken = 0;
    bool complete = false;
    bool aborted = false;
    for (int attempt = 0; attempt < kReadAttempts && !complete && !aborted; ++attempt) {
        // One wait of at most 1000 ms per attempt. Bytes taken start a new wait; a zero byte
        // dropped by the one-byte rule does not, so a line that sends nothing but zeros still
        // times out.
        ULONGLONG windowEnd = clock->Now() + kAttemptWaitMs;
        bool failing = false;
        ULONGLONG failingSince = 0;
        for (;;) {
            const ULONGLONG now = clock->Now();
            const DWORD waitMs = windowEnd > now ? static_cast<DWORD>(windowEnd - now) : 0;
            DWORD got = 0;
            BOOL atOnce = FALSE;
            const DWORD error = m_backend->Read(bytes + taken, wanted - taken, waitMs, &got,
                                                &atOnce);
            if (error == ERROR_OPERATION_ABORTED) {
                failure = error;
                aborted = true;
                break;
            }
            if (error == ERROR_TIMEOUT) {
                ::Sleep(kAfterPendingMs);
                result = ERROR_TIMEOUT;
                break;
            }
            if (error != 0) {
                // A line that keeps failing is retried for the length of one wait.
                const ULONGLONG at = clock->Now();
                if (!failing) {
                    failing = true;
                    failingSince = at;
                }
                failure = error;
                if (at - failingSince >= kAttemptWaitMs)
                    break;
                ::Sleep(kAfterPendingMs);
                continue;
            }
            failing = false;
            if (!atOnce)
                ::Sleep(kAfterPendingMs);
            // The echo rule: a caller that asked for one byte wants the echo, which a zero
            // byte on the line may precede. A longer read cut down to the one byte queued
            // keeps it: a zero there is data (records, the padding of the last block).
            if (count == 1 && got == 1 && bytes[taken] == 0x00)
                continue;
            taken += got;
            if (got > 0)
                windowEnd = clock->Now() + kAttemptWaitMs;
            if (partialAllowed || taken >= wanted) {
                complete = true;
                failure = 0;
                break;
            }
        }
    }
    *received = taken;
    if (result == 0 && !complete)
        result = failure != 0 ? failure : ERROR_TIMEOUT;
    if (aborted)
        result = ERROR_OPERATION_ABORTED;
    if (result != 0 && showErrors && !aborted)
        ShowCommError();
    return result;
}

DWORD CSerialPort::Write(int count, const void* data)
{
    if (!IsOpen() || data == nullptr)
        return kSerialNotOpen;
    if (count <= 0)
        return 0;
    DWORD written = 0;
    const DWORD error = m_backend->Write(static_cast<const BYTE*>(data),
                                         static_cast<DWORD>(count), &written);
    if (error == ERROR_OPERATION_ABORTED)
        return error;                      // the owner has gone: nobody to tell
    if (error != 0 || written < static_cast<DWORD>(count)) {
        ShowCommError();
        return error != 0 ? error : kSerialShortWrite;
    }
    return 0;
}

int CSerialPort::SendByte(BYTE value)
{
    return Write(1, &value) == 0 ? 1 : 0;
}

int CSerialPort::SendByteNow(BYTE value)
{
    if (!IsOpen())
        return 0;
    DWORD written = 0;
    return m_backend->WriteNow(&value, 1, &written) == 0 && written == 1 ? 1 : 0;
}

int CSerialPort::WakeUp(int showErrors)
{
    if (!SendByte(0x00) || !SendByte(0x00))
        return 0;
    ::Sleep(200);
    Drain();
    return SendCommandAndCheckEcho(0xFD, showErrors);
}

int CSerialPort::Sleep()
{
    return SendByte(0xFE);
}

int CSerialPort::SendCommandAndCheckEcho(BYTE command, int showErrors)
{
    if (!SendByte(command))
        return 0;
    ::Sleep(20);
    BYTE echo = 0;
    unsigned received = 0;
    if (ReadWithTimeout(1, &received, &echo, FALSE, showErrors) != 0)
        return 0;
    return received == 1 && echo == command ? 1 : 0;
}

int CSerialPort::SendPacket(short length, const BYTE* data)
{
    // The frame has room for 80 data bytes: a longer or negative length would write past or
    // before it, so it is refused.
    if (length < 0 || length > 80 || (length > 0 && data == nullptr))
        return 0;
    BYTE frame[83] = {};
    frame[0] = 0xFC;
    unsigned sum = 0xFC;
    for (int i = 0; i < length; ++i) {
        frame[1 + i] = data[i];
        sum += data[i];
    }
    frame[81] = static_cast<BYTE>((sum >> 8) & 0xFF);
    frame[82] = static_cast<BYTE>(sum & 0xFF);
    return Write(static_cast<int>(sizeof frame), frame) == 0 ? 1 : 0;
}
