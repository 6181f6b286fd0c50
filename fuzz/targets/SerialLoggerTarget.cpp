#include "fuzz/FuzzCommands.h"
#include "fuzz/FuzzServices.h"
#include "fuzz/FuzzTarget.h"

#include "comm/LoggerInterface.h"
#include "comm/LoggerMessages.h"
#include "comm/LoggerStatus.h"
#include "platform/win32/SerialBackend.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace {

constexpr int kMaxSerialRecords = 8200;
constexpr BYTE kWakeUp = 0xFD;
constexpr BYTE kStatusCommand = 6;

// The logger's end of the line: it echoes the wake-up, answers the status command with the
// input's status reply and either retrieval command (3, or 9 for all) with the input's record
// stream. Reads take
// what has come; on an empty line the wait's time passes at once and the read times out.
class CFuzzSerialLine final : public ISerialBackend
{
public:
    struct CScript
    {
        std::vector<BYTE> status;
        std::vector<BYTE> stream;
        int opens = 0;
        int closes = 0;
    };

    explicit CFuzzSerialLine(CScript& script) : m_script(script) {}
    ~CFuzzSerialLine() override { Close(); }

    DWORD Open(const CString&) override
    {
        m_open = true;
        ++m_script.opens;
        return 0;
    }
    void Close() override
    {
        if (m_open)
            ++m_script.closes;
        m_open = false;
    }
    BOOL IsOpen() const override { return m_open; }
    DWORD SetTimeouts(const COMMTIMEOUTS&) override { return 0; }
    DWORD SetLine(DWORD) override { return 0; }
    DWORD Purge() override
    {
        m_pending.clear();
        return 0;
    }
    DWORD GetQueuedCount(DWORD* count) override
    {
        *count = static_cast<DWORD>(m_pending.size());
        return 0;
    }
    DWORD Read(BYTE* buffer, DWORD count, DWORD waitMs, DWORD* received,
               BOOL* completedAtOnce) override
    {
        *received = 0;
        if (m_aborted)
            return ERROR_OPERATION_ABORTED;
        if (m_pending.empty()) {
            GetClock()->Sleep(waitMs);
            return ERROR_TIMEOUT;
        }
        const DWORD n = std::min<DWORD>(count, static_cast<DWORD>(m_pending.size()));
        std::copy_n(m_pending.begin(), n, buffer);
        m_pending.erase(m_pending.begin(), m_pending.begin() + n);
        *received = n;
        *completedAtOnce = TRUE;
        return 0;
    }
    DWORD Write(const BYTE* data, DWORD count, DWORD* written) override
    {
        if (m_aborted)
            return ERROR_OPERATION_ABORTED;
        for (DWORD i = 0; i < count; ++i)
            Answer(data[i]);
        *written = count;
        return 0;
    }
    DWORD WriteNow(const BYTE*, DWORD count, DWORD* written) override
    {
        *written = count;
        return 0;
    }
    void Abort() override { m_aborted = true; }

private:
    void Answer(BYTE command)
    {
        const std::vector<BYTE>* reply = nullptr;
        if (command == kWakeUp)
            m_pending.push_back(kWakeUp);
        else if (command == kStatusCommand)
            reply = &m_script.status;
        else if (command == 3 || command == 9)
            reply = &m_script.stream;
        if (reply != nullptr)
            m_pending.insert(m_pending.end(), reply->begin(), reply->end());
    }

    CScript& m_script;
    std::deque<BYTE> m_pending;
    bool m_open = false;
    bool m_aborted = false;
};

} // namespace

// A serial logger that answers with the input: its first 120 bytes are the status reply, the
// rest is the record stream that follows the retrieval's command. The status block decodes in both layouts; the status command and the
// retrieval each end once, clearly; the port is released with the interface.
TORVELLAN_FUZZ_TARGET(logger)
{
    FuzzClock();
    FuzzUiServices();
    if (size < kStatusReplyBytes)
        return 0;
    CFuzzSerialLine::CScript script;
    script.status.assign(data, data + kStatusReplyBytes);
    script.stream.assign(data + kStatusReplyBytes, data + size);

    // The status block as a serial logger and as the cable send it.
    BYTE stored[kStatusBufferBytes] = {};
    std::memcpy(stored, script.status.data(), kStatusReplyBytes);
    for (int usb = 0; usb <= 1; ++usb) {
        if (usb != 0)
            NormaliseUsbStatusBlock(script.status.data(), stored);
        CLoggerStatus status;
        status.Decode(stored, usb);
        FUZZ_CHECK(status.m_bValid == 1);
    }

    const SerialBackendFactory previous = SetSerialBackendFactory(
        [&script] { return std::make_unique<CFuzzSerialLine>(script); });
    {
        CLoggerInterface iface("COM1", nullptr);
        const bool statusRead = ReadStatusThreadProc(&iface) == 1;
        FUZZ_CHECK(FuzzCheckPostedCommand(CMD_READ_STATUS, kMaxSerialRecords) == statusRead);
        CLoggerStatus status;
        FUZZ_CHECK((iface.GetStatus(&status) != 0) == statusRead);
        RetrieveDataThreadProc(&iface);
        FuzzCheckPostedCommand(CMD_RETRIEVE_DATA, kMaxSerialRecords);
    }
    SetSerialBackendFactory(previous);
    FUZZ_CHECK(script.opens >= 1 && script.closes == script.opens);
    return 0;
}
