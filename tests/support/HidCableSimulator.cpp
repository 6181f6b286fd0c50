/*
 * Plays a HID cable and the logger behind it for code that talks through the backend interface.
 * Write logs each report and joins reports into a command; CommandComplete applies faults,
 * consults the store and queues reply reports, which Read hands out one at a time. m_mutex guards
 * the wire state and m_storeMutex the store with its corruption tables. The clock's lock comes
 * before m_mutex, so the clock is called only while m_mutex is free. Handles carry the generation
 * they were opened in, which is how a replug makes old ones dead.
 */
#include "tests/support/HidCableSimulator.h"

#include "platform/core/Clock.h"
#include "platform/core/LastError.h"
#include "platform/win32/UsbDriverBackend.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

// Report id, count byte and command byte take 3 of the 65 bytes, which leaves 62 for data.
constexpr DWORD kReportBytes = 65;
constexpr int kDataPerReport = 62;

HIDP_CAPS Caps(USHORT page, USHORT usage, USHORT in, USHORT out)
{
    HIDP_CAPS caps;
    caps.UsagePage = page;
    caps.Usage = usage;
    caps.InputReportByteLength = in;
    caps.OutputReportByteLength = out;
    return caps;
}

// Decides who answers: 4, 6 and 7 need an attached logger, while 0x41 is answered by the cable
// even without one.
bool IsLoggerCommand(BYTE command)
{
    return command < 0x30 || command == 0xFE;
}

} // namespace

CHidCableSimulator::CHidCableSimulator(WORD vendorId, WORD productId)
    : m_vendorId(vendorId), m_productId(productId), m_store(vendorId, productId)
{
}

void CHidCableSimulator::SetModel(CLoggerSimulator* model)
{
    std::lock_guard guard(m_storeMutex);
    m_store.SetModel(model);
}

void CHidCableSimulator::SetVersion(const std::string& text)
{
    std::lock_guard guard(m_storeMutex);
    m_store.SetVersion(text);
}

std::vector<BYTE> CHidCableSimulator::Eeprom(int address, int count) const
{
    std::lock_guard guard(m_storeMutex);
    std::vector<BYTE> bytes;
    m_store.ReadEeprom(address, count, bytes);
    return bytes;
}

// Goes straight to the store, so a pending CorruptEepromWrites entry is neither applied nor used
// up.
void CHidCableSimulator::FillEeprom(int address, const std::vector<BYTE>& bytes)
{
    std::lock_guard guard(m_storeMutex);
    m_store.WriteEeprom(address, bytes);
}

void CHidCableSimulator::CorruptEepromWrites(int address, int attempts, int offset)
{
    std::lock_guard guard(m_storeMutex);
    // A second call for the same address replaces what was left of the first.
    m_corruptWrites[address] = {attempts, offset};
}

void CHidCableSimulator::CorruptEepromReads(int address, int count, int reads)
{
    std::lock_guard guard(m_storeMutex);
    m_corruptReads[{address, count}] = reads;
}

void CHidCableSimulator::SetLoggerAttached(bool attached)
{
    std::lock_guard guard(m_mutex);
    m_loggerAttached = attached;
}

std::vector<BYTE> CHidCableSimulator::Program(DWORD address, int count) const
{
    std::lock_guard guard(m_storeMutex);
    return m_store.Program(address, count);
}

std::map<DWORD, BYTE> CHidCableSimulator::ProgramBytes() const
{
    std::lock_guard guard(m_storeMutex);
    return m_store.ProgramBytes();
}

void CHidCableSimulator::SetProgramVoltage(bool on)
{
    std::lock_guard guard(m_storeMutex);
    m_store.SetProgramVoltage(on);
}

bool CHidCableSimulator::ProgramVoltage() const
{
    std::lock_guard guard(m_storeMutex);
    return m_store.ProgramVoltage();
}

void CHidCableSimulator::SetDirtyErases(int erases)
{
    std::lock_guard guard(m_storeMutex);
    m_store.SetDirtyErases(erases);
}

void CHidCableSimulator::SetStatusBlock(const std::vector<BYTE>& block)
{
    std::lock_guard guard(m_storeMutex);
    m_store.SetStatusBlock(block);
}

std::vector<BYTE> CHidCableSimulator::StatusBlock() const
{
    const ULONGLONG now = GetClock()->Now();
    std::lock_guard guard(m_storeMutex);
    return m_store.StatusBlock(now);
}

void CHidCableSimulator::SetReply(BYTE command, const std::vector<BYTE>& data)
{
    std::lock_guard guard(m_mutex);
    m_replies[command] = data;
}

void CHidCableSimulator::Unplug()
{
    {
        // The handles stay in m_handles until they are closed; Live refuses them from now on. A
        // half-joined command and unread replies are lost with the cable.
        std::lock_guard guard(m_mutex);
        m_present = false;
        m_input.clear();
        m_gathering.clear();
    }
    // Sent after the block has released m_mutex, because the waiting read's test takes that mutex
    // under the clock's lock.
    GetClock()->Signal([] {});  // a waiting read learns the device is gone
}

void CHidCableSimulator::Replug()
{
    std::lock_guard guard(m_mutex);
    m_present = true;
    // Handles opened before the unplug keep the old number, so they stay dead although the cable
    // is present again.
    ++m_generation;
}

CString CHidCableSimulator::CablePath() const
{
    std::lock_guard guard(m_mutex);
    char path[32];
    // The first generation gives /sim/hidraw03 and the first replug /sim/hidraw04, past the two
    // fixed interfaces listed before the cable.
    std::snprintf(path, sizeof path, "/sim/hidraw%02d", 2 + m_generation);
    return CString(path);
}

bool CHidCableSimulator::IsReadHeld() const
{
    std::lock_guard guard(m_mutex);
    return m_readHeld;
}

void CHidCableSimulator::ReleaseRead()
{
    std::lock_guard guard(m_mutex);
    m_readHeld = false;
    m_readReleased.notify_all();
}

std::vector<CHidCableSimulator::Report> CHidCableSimulator::Reports() const
{
    std::lock_guard guard(m_mutex);
    return m_reports;
}

std::vector<std::vector<BYTE>> CHidCableSimulator::Commands() const
{
    std::lock_guard guard(m_mutex);
    return m_commands;
}

bool CHidCableSimulator::WaitForCommand(std::chrono::milliseconds bound) const
{
    std::unique_lock guard(m_mutex);
    // The test is also made before waiting, so a command joined earlier counts at once. The wait
    // gives up m_mutex, without which no write could add the command.
    return m_wireChanged.wait_for(guard, bound, [&] { return !m_commands.empty(); });
}

bool CHidCableSimulator::WaitUntilReadHeld(std::chrono::milliseconds bound) const
{
    std::unique_lock guard(m_mutex);
    return m_wireChanged.wait_for(guard, bound, [&] { return m_readHeld; });
}

bool CHidCableSimulator::WaitForOutputReports(std::size_t count,
                                              std::chrono::milliseconds bound) const
{
    std::unique_lock guard(m_mutex);
    // Counts from the start of the log, including writes that were then refused with an error;
    // input reports are left out.
    return m_wireChanged.wait_for(guard, bound, [&] {
        return static_cast<std::size_t>(std::count_if(m_reports.begin(), m_reports.end(),
                                                      [](const Report& r) { return r.output; }))
               >= count;
    });
}

int CHidCableSimulator::OpenHandles() const
{
    std::lock_guard guard(m_mutex);
    return static_cast<int>(m_handles.size());
}

int CHidCableSimulator::Opens() const
{
    std::lock_guard guard(m_mutex);
    return m_opens;
}

std::vector<HidDeviceInfo> CHidCableSimulator::Enumerate()
{
    // Taken before the lock, since CablePath locks m_mutex itself and the mutex is not recursive.
    const CString cable = CablePath();
    std::lock_guard guard(m_mutex);
    // A keyboard of another maker and another interface of the same maker come before the
    // cable, a mouse after it.
    std::vector<HidDeviceInfo> list{
        {"/sim/hidraw01", 0x0A0B, 0x0001, Caps(0x01, 0x06, 9, 2)},
        {"/sim/hidraw02", m_vendorId, static_cast<WORD>(m_productId + 1),
         Caps(0xFF00, 0x01, 65, 65)},
    };
    if (m_present)
        list.push_back({cable, m_vendorId, m_productId, Caps(0xFF00, 0x01, 65, 65)});
    list.push_back({"/sim/hidraw99", 0x0C0D, 0x0002, Caps(0x01, 0x02, 5, 0)});
    return list;
}

DWORD CHidCableSimulator::Open(const CString& path, BOOL forWrite, HANDLE* handle)
{
    const CString cable = CablePath();
    std::lock_guard guard(m_mutex);
    if (!m_present || path != cable)
        return ERROR_FILE_NOT_FOUND;
    if (m_faults.openDenied)
        return ERROR_ACCESS_DENIED;
    // Only a handle of the present generation and the same direction blocks. One left open across
    // a replug does not, so the cable can be reopened before the old handle is closed.
    for (const auto& [id, h] : m_handles) {
        if (h.generation == m_generation && h.forWrite == (forWrite != FALSE))
            return ERROR_BUSY;
    }
    const int id = m_nextHandle++;
    m_handles[id] = Handle{m_generation, forWrite != FALSE};
    ++m_opens;
    *handle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(id));
    return 0;
}

void CHidCableSimulator::Close(HANDLE handle)
{
    std::lock_guard guard(m_mutex);
    m_handles.erase(static_cast<int>(reinterpret_cast<std::uintptr_t>(handle)));
}

// The caller holds m_mutex. A handle counts only while the cable is present, it is still open, it
// dates from this generation and it was opened for this direction.
bool CHidCableSimulator::Live(HANDLE handle, bool forWrite) const
{
    const auto it = m_handles.find(static_cast<int>(reinterpret_cast<std::uintptr_t>(handle)));
    return m_present && it != m_handles.end() && it->second.generation == m_generation &&
           it->second.forWrite == forWrite;
}

DWORD CHidCableSimulator::Write(HANDLE handle, const BYTE* report, DWORD size)
{
    // The clock's lock comes before ours: reads test for input under it. The store (and the
    // logger model, which takes the clock's lock) is used without ours.
    const ULONGLONG now = GetClock()->Now();
    std::vector<BYTE> finished;
    {
        std::lock_guard guard(m_mutex);
        if (!Live(handle, true))
            return ERROR_DEVICE_NOT_CONNECTED;
        // Logged before the checks that follow, so a write failed by writeError or refused for its
        // form still shows up in Reports.
        m_reports.push_back({now, true, {report, report + size}});
        m_wireChanged.notify_all();
        if (m_faults.writeError != 0)
            return m_faults.writeError;
        if (size != kReportBytes || report[0] != 0 || report[1] < 1)
            return ERROR_INVALID_PARAMETER;
        const BYTE command = report[2];
        // [0][1][0x22][0]: the display command without text.
        const int n = report[1] < 2 ? 0 : std::min<int>(report[1] - 2, kDataPerReport);
        // Only the first report's command byte is kept. Reports with counts 64 and 10 carry 62 and
        // 8 data bytes and join into 71 bytes: the command and 70 of data.
        if (m_gathering.empty())
            m_gathering.push_back(command);
        m_gathering.insert(m_gathering.end(), report + 3, report + 3 + n);
        // A command ends with a report that is not full, a status write (4 or 7 with its
        // block) at the latest with its 120 bytes; the old one-byte command 4 comes without
        // data and is answered like any other.
        const bool statusWrite = (command == 4 || command == 7) && m_gathering.size() > 1;
        // Data of exactly 62 bytes therefore stays open until a further report, possibly without
        // data, ends it. A status block normally ends as 62 + 58; the size test ends it when the
        // second report is filled up to 62.
        const bool complete =
            n < kDataPerReport || (statusWrite && m_gathering.size() >= 1 + 120);
        if (complete) {
            finished = m_gathering;
            m_gathering.clear();
            m_commands.push_back(finished);
            m_wireChanged.notify_all();
        }
    }
    // Runs after m_mutex is released, as CommandComplete takes both mutexes itself.
    if (!finished.empty())
        CommandComplete(finished, now);
    // Wakes a read waiting on the clock so that it tests m_input again.
    GetClock()->Signal([] {});
    return 0;
}

// The caller holds m_storeMutex, and the command has at least its command byte. An empty reply
// still leads to a bare echo, which is what a malformed or unknown command gets; nullopt means no
// report at all.
std::optional<std::vector<BYTE>> CHidCableSimulator::CableReply(
    const std::vector<BYTE>& command, bool loggerAttached)
{
    const std::vector<BYTE> data(command.begin() + 1, command.end());
    std::vector<BYTE> reply;
    switch (command[0]) {
    case 0x31: {
        const size_t addressBytes = m_store.LongAddresses() ? 3 : 2;
        if (data.size() != addressBytes + 1)
            break;
        DWORD address = 0;
        // The high byte comes first: 01 23 45 gives 0x012345. The byte after the address is the
        // count, cut to the 62 that fit one report.
        for (size_t i = 0; i < addressBytes; ++i)
            address = address << 8 | data[i];
        reply = m_store.LoggerMemory(address, std::min<int>(data[addressBytes], 62));
        break;
    }
    case 0x34:  // erase the logger's program memory
        m_store.EraseProgram();
        reply = {1};
        break;
    case 0x35:  // [24-bit address][n][n bytes] into the logger's program memory
        // The length must match exactly: a count of 5 needs 9 data bytes. Otherwise nothing is
        // written and the reply stays empty.
        if (data.size() >= 4 && data.size() == 4u + data[3]) {
            // A write the memory does not take is not answered.
            if (!m_store.WriteProgram(
                    static_cast<DWORD>(data[0] << 16 | data[1] << 8 | data[2]),
                    std::vector<BYTE>(data.begin() + 4, data.end())))
                return std::nullopt;
            reply = {1};
        }
        break;
    case 0x36:  // [24-bit address][n]: n bytes of program memory
        if (data.size() == 4)
            reply = m_store.Program(static_cast<DWORD>(data[0] << 16 | data[1] << 8 | data[2]),
                                    data[3]);
        break;
    case 0x41:
        if (data.size() == 3) {
            const int address = data[0] << 8 | data[1];
            m_store.ReadEeprom(address, data[2], reply);
            // The key includes the count, so a read of another length at the same address comes
            // back unchanged and does not use up the fault.
            auto corrupt = m_corruptReads.find({address, data[2]});
            if (corrupt != m_corruptReads.end() && corrupt->second > 0 && !reply.empty()) {
                --corrupt->second;
                reply[0] = static_cast<BYTE>(~reply[0]);
            }
        }
        break;
    case 0x42:
        if (data.size() >= 3 && data.size() == 3u + data[2]) {
            const int address = data[0] << 8 | data[1];
            std::vector<BYTE> bytes(data.begin() + 3, data.end());
            auto corrupt = m_corruptWrites.find(address);
            // An offset beyond the block leaves the fault pending for a longer write. The inverted
            // byte goes into the store while the answer still reports the store's success, so only
            // reading back shows the damage.
            if (corrupt != m_corruptWrites.end() && corrupt->second.attempts > 0 &&
                corrupt->second.offset < static_cast<int>(bytes.size())) {
                --corrupt->second.attempts;
                bytes[corrupt->second.offset] = static_cast<BYTE>(~bytes[corrupt->second.offset]);
            }
            const bool ok = m_store.WriteEeprom(address, bytes);
            reply = {static_cast<BYTE>(ok ? 1 : 0)};
        }
        break;
    case 0x38:
    case 0x39:
        m_store.SetProgramVoltage(command[0] == 0x38);
        reply = {1};
        break;
    case 0x43:
        reply = {static_cast<BYTE>(loggerAttached ? 1 : 0)};
        break;
    case 0x44:
        reply.assign(m_store.Version().begin(), m_store.Version().end());
        // Shorter text is filled with zeros and longer text cut, so the reply is 32 bytes either
        // way.
        reply.resize(32, 0);
        break;
    default:
        break;
    }
    return reply;
}

void CHidCableSimulator::CommandComplete(const std::vector<BYTE>& command, ULONGLONG now)
{
    const BYTE code = command[0];
    bool attached = true;
    std::optional<std::vector<BYTE>> given;
    {
        std::lock_guard guard(m_mutex);
        // Returns before the store is used, so a silenced clear, status write or program write
        // changes nothing there.
        if (m_faults.silent || code == 0xFE)
            return;
        // Queued once, exactly as the test gave it, ahead of whatever this command brings.
        if (!m_faults.staleReport.empty()) {
            m_input.push_back(m_faults.staleReport);
            m_faults.staleReport.clear();
        }
        // Cable commands do not use up noLoggerEchoes. The lone 0xFF goes out directly, untouched
        // by wrongEcho and shortDataBytes.
        if (IsLoggerCommand(code) && (!m_loggerAttached || m_faults.noLoggerEchoes > 0)) {
            if (m_faults.noLoggerEchoes > 0)
                --m_faults.noLoggerEchoes;
            QueueReply(0xFF, {});
            return;
        }
        // The attachment and the given reply belong to m_mutex, so they are copied here for use
        // under m_storeMutex.
        attached = m_loggerAttached;
        if (auto it = m_replies.find(code); it != m_replies.end())
            given = it->second;
        // With a limit of 2 the counter reads 0 and 1 for the first two writes, which pass; at 2
        // the third returns, neither stored nor answered. The counter moves only while a limit is
        // set.
        if (code == 0x35 && m_faults.programWritesTaken >= 0 &&
            m_programWrites++ >= m_faults.programWritesTaken)
            return;
    }
    std::vector<BYTE> data;
    {
        std::lock_guard store(m_storeMutex);
        if (code == 1)
            m_store.ClearLoggerMemory();
        // The order matters: 6 and status writes ignore SetReply, while for a cable command a
        // given reply replaces CableReply and with it the command's effect. A logger command
        // matching none of the branches is echoed without data.
        if (code == 6) {
            const std::vector<BYTE> status = m_store.StatusBlock(now);
            // Byte 0 is dropped because the echo takes its place in the report.
            data.assign(status.begin() + 1, status.end());
        } else if ((code == 4 || code == 7) && command.size() > 1) {
            // The block as sent, its command byte first.
            m_store.TakeStatusWrite(std::vector<BYTE>(command.begin() + 1, command.end()), now);
        } else if (given) {
            data = *given;
        } else if (!IsLoggerCommand(code)) {
            std::optional<std::vector<BYTE>> reply = CableReply(command, attached);
            if (!reply)
                return;
            data = std::move(*reply);
        }
    }
    std::lock_guard guard(m_mutex);
    // A limit of 0 leaves a bare echo; the default of -1 switches the cut off.
    if (m_faults.shortDataBytes >= 0 && data.size() > static_cast<size_t>(m_faults.shortDataBytes))
        data.resize(m_faults.shortDataBytes);
    const auto wrong = m_faults.wrongEcho.find(code);
    QueueReply(wrong != m_faults.wrongEcho.end() ? wrong->second : code, data);
}

// The caller holds m_mutex. The loop runs at least once, so empty data still gives a report with
// count 2 and the echo. The 119 status bytes go out as 62 and 57, with counts 64 and 59; exactly
// 62 bytes give one report and no empty one after it.
void CHidCableSimulator::QueueReply(BYTE echo, const std::vector<BYTE>& data)
{
    size_t offset = 0;
    do {
        const size_t n = std::min<size_t>(kDataPerReport, data.size() - offset);
        std::vector<BYTE> report(kReportBytes, 0);
        report[1] = static_cast<BYTE>(n + 2);
        report[2] = echo;
        std::copy_n(data.begin() + offset, n, report.begin() + 3);
        m_input.push_back(report);
        offset += n;
    } while (offset < data.size());
}

DWORD CHidCableSimulator::Read(HANDLE handle, BYTE* report, DWORD size, DWORD timeoutMs,
                               DWORD* received)
{
    *received = 0;
    bool gone = false;
    // The test ends the wait for a dead handle as well as for input, so an unplug is not held up
    // until the timeout.
    const bool arrived = GetClock()->Wait(
        [&] {
            std::lock_guard guard(m_mutex);
            gone = !Live(handle, false);
            return gone || !m_input.empty();
        },
        timeoutMs);
    const ULONGLONG now = GetClock()->Now();
    std::unique_lock guard(m_mutex);
    // Works for one read only, as the flag is cleared on entry. Waiting gives up m_mutex, so
    // writes can queue replies while the read is held.
    if (!arrived && m_faults.holdTimedOutRead) {
        m_faults.holdTimedOutRead = false;
        m_readHeld = true;
        m_wireChanged.notify_all();
        m_readReleased.wait(guard, [&] { return !m_readHeld; });
        return ERROR_TIMEOUT;  // what came meanwhile stays for the next read
    }
    // Tested again because m_mutex was free between the wait and this lock, time enough for an
    // unplug or for another read to take the report.
    if (gone || !Live(handle, false))
        return ERROR_DEVICE_NOT_CONNECTED;
    if (!arrived || m_input.empty())
        return ERROR_TIMEOUT;
    const std::vector<BYTE> next = m_input.front();
    m_input.pop_front();
    // One call takes one whole report: with a smaller buffer the rest is dropped, not kept for the
    // next read, while the log below keeps all of it.
    const DWORD n = std::min<DWORD>(size, static_cast<DWORD>(next.size()));
    std::copy_n(next.begin(), n, report);
    *received = n;
    m_reports.push_back({now, false, next});
    return 0;
}
