/*
 * Plays a data logger in memory, answering the bytes a PC writes with bytes that become readable
 * at set times. Receive records the input and passes it to Handle, which follows the wake-up, the
 * two-byte commands and the packets; replies go through SendFrame into the queue m_out, and Take
 * or TakeWrite hand out what is due. The USB calls read and change the same clock, names and
 * memory without that queue. Helpers such as Handle, SendFrame and StartStream expect m_mutex to
 * be held, and the nowMs values must come from the clock that GetClock gives.
 */
#include "tests/support/LoggerSimulator.h"

#include "platform/core/Clock.h"

#include <algorithm>
#include <utility>

namespace {

// Calendar arithmetic of the simulated logger, kept apart from the program's: days since
// 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t DaysOf(std::int64_t y, int m, int d)
{
    // The year is counted from March, so a leap day falls at its end and shifts no other month.
    // 1970-01-01 becomes year 1969 with day 306, and the sum comes to 719468 - 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void DateOf(std::int64_t days, std::int64_t& y, int& m, int& d)
{
    days += 719468;
    // Division rounds toward zero, so negative days are moved down first to land in the right
    // 400-year era of 146097 days.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, so they get one year back. Day 0
    // gives era 4, year 369 and month 1, hence 1600 + 369 + 1 = 1970.
    y = yoe + era * 400 + (m <= 2);
}

std::int64_t CalendarSeconds(std::int64_t y, int mo, int d, int h, int mi, int s)
{
    return DaysOf(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
}

constexpr std::size_t kSerialWidth = 10;
constexpr std::size_t kDescriptionWidth = 40;
constexpr ULONGLONG kByteTimeNumerator = 10'000'000;   // 10 bits a byte, in microseconds x 9600
constexpr ULONGLONG kBaud = 9600;
constexpr ULONGLONG kHangUpGraceUs = 500'000;

// Cuts or fills to exactly the width. The reply layouts depend on it, since the fields after a
// name are placed by its length.
std::string PadWithSpaces(const std::string& bytes, std::size_t width)
{
    std::string out = bytes.substr(0, width);
    out.resize(width, ' ');
    return out;
}

// High byte first, as the serial frames and the memory image need it; the USB block writes its
// reset time the other way round.
void AppendWord(std::vector<BYTE>& out, std::uint32_t w)
{
    out.push_back(static_cast<BYTE>(w >> 24));
    out.push_back(static_cast<BYTE>(w >> 16));
    out.push_back(static_cast<BYTE>(w >> 8));
    out.push_back(static_cast<BYTE>(w));
}

// The logger's frame sum: bytes 0..80 added as 16 bits, high byte then low byte.
void AppendSum(std::vector<BYTE>& frame, std::size_t from)
{
    unsigned sum = 0;
    for (std::size_t i = from; i < frame.size(); ++i)
        sum += frame[i];
    frame.push_back(static_cast<BYTE>((sum >> 8) & 0xFF));
    frame.push_back(static_cast<BYTE>(sum & 0xFF));
}

}

// The memory has at least one word even for a count of zero or less, so the ring arithmetic never
// divides by zero.
CLoggerSimulator::CLoggerSimulator(int maxRecordCount)
    : m_serialNumber(kSerialWidth, ' '),
      m_description(kDescriptionWidth, ' '),
      m_maxRecordCount(maxRecordCount),
      m_memory(static_cast<std::size_t>(std::max(maxRecordCount, 1)), 0u)
{
    SetClock(2024, 1, 1, 12, 0, 0);
}

void CLoggerSimulator::SetClock(int year, int month, int day, int hour, int minute, int second)
{
    std::lock_guard lock(m_mutex);
    m_clockBase = CalendarSeconds(year, month, day, hour, minute, second);
    m_clockBaseMs = GetClock()->Now();
}

// The current reading becomes the new base before the flag changes, so the clock neither jumps on
// freezing nor catches up the frozen time on release.
void CLoggerSimulator::FreezeClock(bool frozen)
{
    std::lock_guard lock(m_mutex);
    const ULONGLONG now = GetClock()->Now();
    m_clockBase = ClockAt(now);
    m_clockBaseMs = now;
    m_clockFrozen = frozen;
}

std::int64_t CLoggerSimulator::ClockAt(ULONGLONG nowMs) const
{
    if (m_clockFrozen)
        return m_clockBase;
    // A moment before the base counts as no time passed, because the unsigned difference would
    // otherwise be huge. Part seconds are dropped: 2999 ms add 2 s.
    const ULONGLONG elapsed = nowMs > m_clockBaseMs ? nowMs - m_clockBaseMs : 0;
    return m_clockBase + static_cast<std::int64_t>(elapsed / 1000);
}

std::int64_t CLoggerSimulator::ClockSeconds() const
{
    std::lock_guard lock(m_mutex);
    return ClockAt(GetClock()->Now());
}

void CLoggerSimulator::SetOn(bool on)
{
    std::lock_guard lock(m_mutex);
    m_on = on;
}

void CLoggerSimulator::SetOnTimeTenths(std::uint32_t tenths)
{
    std::lock_guard lock(m_mutex);
    // The replies carry this value in three bytes, so it is kept to 24 bits.
    m_onTimeTenths = tenths & 0xFFFFFF;
}

void CLoggerSimulator::SetResetTime(std::int64_t time)
{
    std::lock_guard lock(m_mutex);
    m_resetTime = time;
}

void CLoggerSimulator::SetSerialNumber(const std::string& bytes)
{
    std::lock_guard lock(m_mutex);
    m_serialNumber = PadWithSpaces(bytes, kSerialWidth);
}

void CLoggerSimulator::SetDescription(const std::string& bytes)
{
    std::lock_guard lock(m_mutex);
    m_description = PadWithSpaces(bytes, kDescriptionWidth);
}

std::string CLoggerSimulator::SerialNumberBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_serialNumber;
}

std::string CLoggerSimulator::DescriptionBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_description;
}

void CLoggerSimulator::SetSpecialCounts(BYTE swiCount, BYTE resetCount)
{
    std::lock_guard lock(m_mutex);
    m_swiCount = swiCount;
    m_resetCount = resetCount;
}

BYTE CLoggerSimulator::SwiCount() const
{
    std::lock_guard lock(m_mutex);
    return m_swiCount;
}

BYTE CLoggerSimulator::ResetCount() const
{
    std::lock_guard lock(m_mutex);
    return m_resetCount;
}

void CLoggerSimulator::SetFirmware(const std::string& version, const std::string& text)
{
    std::lock_guard lock(m_mutex);
    m_firmwareVersion = version;
    m_firmwareText = text;
}

int CLoggerSimulator::MaxRecordCount() const
{
    return m_maxRecordCount;
}

// Packs a time as whole units of 360 s in the low 22 bits, the remaining 0 to 359 s in the nine
// bits above, and the on flag in bit 31. 725 s after kEpoch with on set is 2 units and 5 s, giving
// 0x81400002. The time must not lie before kEpoch, as a negative remainder would spill into the
// flag.
std::uint32_t CLoggerSimulator::EncodeRecord(std::int64_t time, bool on)
{
    const std::int64_t offset = time - kEpoch;
    const auto units = static_cast<std::uint32_t>(offset / 360);
    const auto seconds = static_cast<std::uint32_t>(offset % 360);
    return (on ? 0x80000000u : 0u) | (seconds << 22) | (units & 0x3FFFFFu);
}

void CLoggerSimulator::AddRecord(std::int64_t time, bool on)
{
    AddRawWord(EncodeRecord(time, on));
}

// Writes into a ring, the newest word replacing the oldest once it is full. m_storedCount goes on
// counting, so word number i lies at i % capacity, which StartStream relies on.
void CLoggerSimulator::AddRawWord(std::uint32_t word)
{
    std::lock_guard lock(m_mutex);
    m_memory[m_writeIndex] = word;
    m_writeIndex = (m_writeIndex + 1) % static_cast<std::uint32_t>(m_memory.size());
    ++m_storedCount;
}

std::uint32_t CLoggerSimulator::StoredCount() const
{
    std::lock_guard lock(m_mutex);
    return m_storedCount;
}

std::uint32_t CLoggerSimulator::SinceClearCount() const
{
    std::lock_guard lock(m_mutex);
    const auto capacity = static_cast<std::uint32_t>(m_memory.size());
    const std::uint32_t readable = std::min(m_storedCount, capacity);
    // Words already overwritten don't count. With room for 100 words and 250 stored, a mark at 200
    // gives 50, while a mark at 20 gives 100 and not 230.
    return std::min(m_storedCount - m_clearMark, readable);
}

// The words come in their storage order, so after a wrap the image doesn't begin with the oldest
// one, unlike the stream for command 9.
std::vector<BYTE> CLoggerSimulator::MemoryImage() const
{
    std::lock_guard lock(m_mutex);
    std::vector<BYTE> image;
    image.reserve(m_memory.size() * 4);
    for (const std::uint32_t w : m_memory)
        AppendWord(image, w);
    return image;
}

std::vector<BYTE> CLoggerSimulator::UsbStatusBlock(ULONGLONG nowMs) const
{
    std::lock_guard lock(m_mutex);
    // The clock fields come out as the serial reply has them; the rest is laid out here.
    const std::vector<BYTE> serial = StatusReplyLocked(nowMs);
    std::vector<BYTE> block(120, 0);
    // The 6 stands in place of the serial reply's 0xFC. The year and state faults reach this block
    // too, through the bytes copied next.
    block[0] = 6;
    std::copy(serial.begin() + 1, serial.begin() + 8, block.begin() + 1);  // clock, state
    // Low byte first here, where the serial reply sends the high byte first: 0x010203 is stored as
    // 03 02 01.
    block[8] = static_cast<BYTE>(m_onTimeTenths);
    block[9] = static_cast<BYTE>(m_onTimeTenths >> 8);
    block[10] = static_cast<BYTE>(m_onTimeTenths >> 16);
    const std::uint32_t reset = EncodeRecord(m_resetTime, false);
    for (int i = 0; i < 4; ++i)
        block[12 + i] = static_cast<BYTE>(reset >> (8 * i));
    std::copy(m_serialNumber.begin(), m_serialNumber.end(), block.begin() + 16);
    std::copy(m_description.begin(), m_description.end(), block.begin() + 26);
    // A longer text is cut to its field, and a shorter one leaves the zeros the block was filled
    // with.
    std::copy_n(m_firmwareVersion.begin(), std::min<std::size_t>(m_firmwareVersion.size(), 10),
                block.begin() + 82);
    std::copy_n(m_firmwareText.begin(), std::min<std::size_t>(m_firmwareText.size(), 20),
                block.begin() + 92);
    block[112] = static_cast<BYTE>(m_maxRecordCount);
    block[113] = static_cast<BYTE>(m_maxRecordCount >> 8);
    // The 16-bit field keeps counting past a wrapped memory, up to its limit.
    const std::uint32_t stored = std::min<std::uint32_t>(m_storedCount, 65535u);
    block[118] = static_cast<BYTE>(stored);
    block[119] = static_cast<BYTE>(stored >> 8);
    return block;
}

void CLoggerSimulator::TakeUsbStatusBlock(const std::vector<BYTE>& block, ULONGLONG nowMs)
{
    std::lock_guard lock(m_mutex);
    // The description ends at 26 + 40 = 66, so a shorter block is ignored whole, even one that
    // only sets the clock.
    if (block.size() < 66)
        return;
    if (block[0] == 4) {
        const int yy = block[1];
        // Two-digit years turn over after 90: 90 means 2090 and 91 means 1991. HandlePacket and
        // IsValidClockPacket use the same rule and must change with this one.
        const int year = yy <= 90 ? 2000 + yy : 1900 + yy;
        m_clockBase = CalendarSeconds(year, block[2], block[3], block[4], block[5], block[6]) +
                      m_faults.clockOffsetSeconds;
        m_clockBaseMs = nowMs;
    } else if (block[0] == 7) {
        m_serialNumber.assign(reinterpret_cast<const char*>(block.data() + 16), kSerialWidth);
        m_description.assign(reinterpret_cast<const char*>(block.data() + 26),
                             kDescriptionWidth);
    }
}

bool CLoggerSimulator::IsAwake() const
{
    std::lock_guard lock(m_mutex);
    return m_awake;
}

std::vector<BYTE> CLoggerSimulator::Received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

// The count covers everything received since the last ClearReceived, so the call returns at once
// when enough is already there. The wait releases the lock, which lets Receive add more.
bool CLoggerSimulator::WaitReceived(std::size_t count, std::chrono::milliseconds bound) const
{
    std::unique_lock lock(m_mutex);
    return m_receivedMore.wait_for(lock, bound, [&] { return m_received.size() >= count; });
}

void CLoggerSimulator::ClearReceived()
{
    std::lock_guard lock(m_mutex);
    m_received.clear();
}

void CLoggerSimulator::ClearMemory()
{
    std::lock_guard lock(m_mutex);
    std::fill(m_memory.begin(), m_memory.end(), 0u);
    m_writeIndex = 0;
    m_storedCount = 0;
    m_clearMark = 0;
}

int CLoggerSimulator::StatusRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_statusRequests;
}

// The lock is held for the whole batch and waiters are told at its end, so whoever wakes finds the
// replies to these bytes already queued. Bytes are recorded even when the line is hung up and
// Handle ignores them.
void CLoggerSimulator::Receive(const BYTE* data, std::size_t count, ULONGLONG nowMs)
{
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < count; ++i) {
        m_received.push_back(data[i]);
        Handle(data[i], nowMs);
    }
    m_receivedMore.notify_all();
}

// One user holds the line at a time. A refused attempt is not counted in m_lineOpens.
bool CLoggerSimulator::AttachLine()
{
    std::lock_guard lock(m_mutex);
    if (m_lineAttached)
        return false;
    m_lineAttached = true;
    ++m_lineOpens;
    return true;
}

int CLoggerSimulator::LineOpens() const
{
    std::lock_guard lock(m_mutex);
    return m_lineOpens;
}

void CLoggerSimulator::DetachLine()
{
    std::lock_guard lock(m_mutex);
    m_lineAttached = false;
}

std::size_t CLoggerSimulator::Available(ULONGLONG nowMs, ULONGLONG* lastArrivalUs) const
{
    std::lock_guard lock(m_mutex);
    const ULONGLONG nowUs = nowMs * 1000;
    // Scheduled times never decrease along the queue, so the arrived bytes are a prefix.
    const auto end = std::upper_bound(m_out.begin(), m_out.end(), nowUs,
                                      [](ULONGLONG t, const Scheduled& s) { return t < s.atUs; });
    const auto n = static_cast<std::size_t>(end - m_out.begin());
    // The arrival time is that of the last byte already due, or 0 when none is.
    if (lastArrivalUs)
        *lastArrivalUs = n > 0 ? m_out[n - 1].atUs : 0;
    return n;
}

ULONGLONG CLoggerSimulator::NextArrivalMs(ULONGLONG nowMs) const
{
    std::lock_guard lock(m_mutex);
    const ULONGLONG nowUs = nowMs * 1000;
    const auto next = std::upper_bound(m_out.begin(), m_out.end(), nowUs,
                                       [](ULONGLONG t, const Scheduled& s) { return t < s.atUs; });
    if (next == m_out.end())
        return ~ULONGLONG{0};
    // Rounded up, so that the byte is really there at the returned time: one due at 1041 us gives
    // 2 ms, since at 1 ms Take would find nothing. All ones means nothing more is scheduled.
    return (next->atUs + 999) / 1000;
}

std::size_t CLoggerSimulator::Take(BYTE* out, std::size_t max, ULONGLONG nowMs)
{
    std::lock_guard lock(m_mutex);
    const ULONGLONG nowUs = nowMs * 1000;
    std::size_t n = 0;
    while (n < max && !m_out.empty() && m_out.front().atUs <= nowUs) {
        out[n++] = m_out.front().byte;
        m_out.pop_front();
    }
    return n;
}

// Like Take, but a call stops at the end of a frame, so two frames due at the same moment need two
// calls. At the real byte rate each call gives one byte at most.
std::size_t CLoggerSimulator::TakeWrite(BYTE* out, std::size_t max, ULONGLONG nowMs)
{
    std::lock_guard lock(m_mutex);
    const ULONGLONG nowUs = nowMs * 1000;
    const std::size_t limit = m_pacing.realByteRate ? std::min<std::size_t>(max, 1) : max;
    std::size_t n = 0;
    while (n < limit && !m_out.empty() && m_out.front().atUs <= nowUs) {
        // The mark is read before pop_front destroys the entry.
        const bool end = m_out.front().frameEnd;
        out[n++] = m_out.front().byte;
        m_out.pop_front();
        if (end)
            break;
    }
    return n;
}

bool CLoggerSimulator::IsHungUp(ULONGLONG nowMs) const
{
    std::lock_guard lock(m_mutex);
    return m_faults.hangUp || nowMs * 1000 >= m_hangUpAtUs;
}

ULONGLONG CLoggerSimulator::HangUpDueMs() const
{
    std::lock_guard lock(m_mutex);
    // All ones stands for no hang-up planned and must not be rounded, as adding 999 would wrap it
    // round to a small time.
    if (m_hangUpAtUs == ~ULONGLONG{0})
        return ~ULONGLONG{0};
    return (m_hangUpAtUs + 999) / 1000;
}

// An earlier hang-up time is kept. Queued bytes are lost, even those already due, unlike with
// ScheduleHangUp, which leaves them to be read.
void CLoggerSimulator::HangUpNow(ULONGLONG nowMs)
{
    m_hangUpAtUs = std::min(m_hangUpAtUs, nowMs * 1000);
    m_out.clear();
    m_lineFreeUs = 0;
    m_awake = false;
}

// Drops all that belongs to the broken conversation, including a half-received command or packet,
// so the PC must start again with the wake-up. Clock, names and memory stay as they were.
void CLoggerSimulator::LineBack()
{
    std::lock_guard lock(m_mutex);
    m_faults.hangUp = false;
    m_hangUpAtUs = ~ULONGLONG{0};
    m_out.clear();
    m_lineFreeUs = 0;
    m_awake = false;
    m_zeroRun = 0;
    m_pendingFirst = 0;
    m_packetFor = 0;
}

// Returns the noise set for this point and uses up one of its times, so a caller should ask only
// when it will send the result. The position counts for just two of the points, and the others
// ignore it.
std::vector<BYTE> CLoggerSimulator::NoiseAt(NoisePoint point, int at)
{
    Noise& noise = m_faults.noise;
    if (noise.point != point || noise.times == 0 || noise.bytes.empty())
        return {};
    if ((point == NoisePoint::BeforeBlock || point == NoisePoint::InsideStatusReply) &&
        noise.at != at)
        return {};
    // Zero has already returned above, so a negative number is left alone and repeats without end.
    if (noise.times > 0)
        --noise.times;
    return noise.bytes;
}

void CLoggerSimulator::DropArrived(ULONGLONG nowMs)
{
    std::lock_guard lock(m_mutex);
    const ULONGLONG nowUs = nowMs * 1000;
    while (!m_out.empty() && m_out.front().atUs <= nowUs)
        m_out.pop_front();
}

void CLoggerSimulator::SendFrame(const std::vector<BYTE>& frame, ULONGLONG atMs)
{
    // A frame never starts before the one queued ahead of it has ended. This keeps the times in
    // m_out in order, which the binary searches in Available and NextArrivalMs need.
    const ULONGLONG startUs = std::max(atMs * 1000, m_lineFreeUs);
    ULONGLONG last = startUs;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        ULONGLONG at = startUs;
        if (m_pacing.realByteRate)
            at = startUs + (i + 1) * kByteTimeNumerator / kBaud;
        else if (m_pacing.dribbleBytes > 0)
            at = startUs + (i / static_cast<std::size_t>(m_pacing.dribbleBytes)) *
                               ULONGLONG{m_pacing.dribbleGapMs} * 1000;
        m_out.push_back({at, frame[i], i + 1 == frame.size()});
        last = at;
    }
    m_lineFreeUs = last;
}

void CLoggerSimulator::SendEcho(BYTE command, ULONGLONG nowMs)
{
    if (m_faults.noReply[command])
        return;
    const Echo echo = m_faults.echo.count(command) ? m_faults.echo[command] : Echo::Normal;
    if (echo == Echo::None)
        return;
    std::vector<BYTE> frame(static_cast<std::size_t>(m_faults.zeroBytesBeforeReply), 0x00);
    // The wrong echo differs from the command in one bit: 0x05 is answered with 0x45.
    frame.push_back(echo == Echo::Wrong ? static_cast<BYTE>(command ^ 0x40) : command);
    SendFrame(frame, nowMs + m_faults.replyDelayMs[command]);
}

void CLoggerSimulator::Handle(BYTE byte, ULONGLONG nowMs)
{
    // Receive already holds m_mutex and IsHungUp locks it again, so it must be a mutex that one
    // thread can lock more than once.
    if (IsHungUp(nowMs))
        return;                            // nothing reaches a logger on a line that is gone
    // Packet bytes are data, so this comes before the command checks; a 0x00 or 0xFF in a packet
    // must not act as a preamble or an abort. A packet is complete at 83 bytes: the first byte, 80
    // of data and two of sum.
    if (m_packetFor != 0) {
        m_packet.push_back(byte);
        if (m_packet.size() == 83)
            HandlePacket(nowMs);
        return;
    }
    if (m_faults.hangUpOnCommand == byte) {
        // Cleared before hanging up, so the fault strikes once and the same command works after
        // LineBack.
        m_faults.hangUpOnCommand = -1;
        HangUpNow(nowMs);
        return;
    }
    // Each byte uses up the pending first byte, so a pair counts only when nothing comes between,
    // not even a zero.
    const BYTE pending = std::exchange(m_pendingFirst, 0);
    // zeros is the run before this byte. After 00 00 FD it is 2 when the FD is handled, while
    // m_zeroRun is back at 0.
    const int zeros = std::exchange(m_zeroRun, byte == 0x00 ? m_zeroRun + 1 : 0);
    if (byte == 0x00) {
        // The wake-up preamble: a logger with something to say during the PC's 200 ms wait.
        if (zeros + 1 == 2) {
            // Sent on the second zero alone; a longer preamble doesn't repeat it.
            const std::vector<BYTE> noise = NoiseAt(NoisePoint::DuringWakeUp);
            if (!noise.empty())
                SendFrame(noise, nowMs + 50);
        }
        return;
    }
    if (byte == 0xFD) {
        // Only the preamble makes a logger listen for the wake-up request.
        if (zeros < 2)
            return;
        // Set whether or not the echo goes out, so with a missing or wrong echo the logger is
        // awake although the PC can't tell.
        m_awake = true;
        SendEcho(0xFD, nowMs);
        const std::vector<BYTE> noise = NoiseAt(NoisePoint::AfterWakeEcho);
        if (!noise.empty())
            SendFrame(noise, nowMs + m_faults.replyDelayMs[0xFD]);
        return;
    }
    if (!m_awake)
        return;
    switch (byte) {
    case 0xFE:
        m_awake = false;
        break;
    case 0xFF: {
        // Abort: what has not left the logger yet never will.
        const ULONGLONG nowUs = nowMs * 1000;
        // Later bytes sit at the back, so they are removed from there and those already due stay
        // readable.
        while (!m_out.empty() && m_out.back().atUs > nowUs)
            m_out.pop_back();
        // The frame's real last byte may be gone, so the last one left takes over its mark for
        // TakeWrite.
        if (!m_out.empty())
            m_out.back().frameEnd = true;
        // Without this the next reply would wait for the time the dropped bytes would have taken.
        m_lineFreeUs = std::min(m_lineFreeUs, nowUs);
        m_awake = false;
        break;
    }
    case 1:
    case 4:
    case 7:
    case 18:
        SendEcho(byte, nowMs);
        m_pendingFirst = byte;
        break;
    case 2:
        // The second bytes mean something only right after their first.
        if (pending == 1) {
            SendEcho(byte, nowMs);
            // Clearing only moves the mark. The words stay in memory, where command 3 no longer
            // sends them but command 9 still does.
            m_clearMark = m_storedCount;
        }
        break;
    case 19:
        if (pending == 18) {
            SendEcho(byte, nowMs);
            m_swiCount = 0;
            m_resetCount = 0;
        }
        break;
    case 5:
    case 8:
        // 5 must follow 4 and 8 must follow 7. There is no echo here; the next 83 bytes are
        // collected as the packet.
        if (pending == byte - 1) {
            m_packetFor = byte;
            m_packet.clear();
        }
        break;
    case 3:
    case 9:
        StartStream(byte, nowMs);
        break;
    case 6: {
        // Counted before the faults are looked at, so requests left without a reply are included.
        ++m_statusRequests;
        if (m_faults.noReply[6])
            break;
        if (m_faults.noStatusReplyTimes > 0) {
            --m_faults.noStatusReplyTimes;
            break;
        }
        std::vector<BYTE> reply = StatusReplyLocked(nowMs);
        if (m_faults.badStatusSumTimes > 0) {
            --m_faults.badStatusSumTimes;
            // Byte 82 is the low byte of the sum, so the data stays right and only the check
            // fails. This must come before noise is inserted, which could move that byte.
            reply[82] ^= 0xFF;
        }
        const ULONGLONG at = nowMs + m_faults.replyDelayMs[6];
        const std::vector<BYTE> before = NoiseAt(NoisePoint::BeforeStatusReply);
        if (!before.empty())
            SendFrame(before, at);
        const Noise& inside = m_faults.noise;
        // The position is checked before NoiseAt uses up one of its times. A position equal to the
        // reply's size puts the noise after the last byte.
        if (inside.point == NoisePoint::InsideStatusReply && inside.at >= 0 &&
            static_cast<std::size_t>(inside.at) <= reply.size()) {
            const std::vector<BYTE> noise = NoiseAt(NoisePoint::InsideStatusReply, inside.at);
            reply.insert(reply.begin() + inside.at, noise.begin(), noise.end());
        }
        SendFrame(reply, at);
        break;
    }
    case 16:
    case 17: {
        if (m_faults.noReply[byte])
            break;
        const BYTE count = byte == 16 ? m_resetCount : m_swiCount;
        const BYTE echo = m_faults.countRepliesWithoutEcho ? 0x00 : byte;
        SendFrame({0xFC, 0x00, count, 0x00, 0x00, echo}, nowMs + m_faults.replyDelayMs[byte]);
        break;
    }
    default:
        break;
    }
}

bool CLoggerSimulator::IsValidClockPacket() const
{
    unsigned sum = 0;
    for (std::size_t i = 0; i <= 80; ++i)
        sum += m_packet[i];
    // The first byte is part of the sum, and the sum arrives high byte first.
    if (m_packet[0] != 0xFC || (sum & 0xFFFF) != (unsigned{m_packet[81]} << 8 | m_packet[82]))
        return false;
    const BYTE* data = m_packet.data() + 1;
    const int yy = data[0];
    const int month = data[1];
    const int day = data[2];
    if (yy > 99 || month < 1 || month > 12 || day < 1 || data[3] > 23 || data[4] > 59 ||
        data[5] > 59)
        return false;
    // The last day of the month: the day before the first of the next.
    const std::int64_t year = yy <= 90 ? 2000 + yy : 1900 + yy;
    const std::int64_t first = DaysOf(year, month, 1);
    const std::int64_t next = month == 12 ? DaysOf(year + 1, 1, 1) : DaysOf(year, month + 1, 1);
    // February 2024 has 29 days between the two firsts, so the 29th passes and the 30th is
    // refused.
    return day <= next - first;
}

void CLoggerSimulator::HandlePacket(ULONGLONG nowMs)
{
    // Cleared first, so that after a refused packet too the next byte is read as a command again.
    const BYTE kind = std::exchange(m_packetFor, 0);
    const BYTE* data = m_packet.data() + 1;          // after the 0xFC
    if (kind == 5) {
        // A clock the logger cannot take is refused without a word.
        if (!IsValidClockPacket())
            return;
        const int yy = data[0];
        const int year = yy <= 90 ? 2000 + yy : 1900 + yy;
        m_clockBase = CalendarSeconds(year, data[1], data[2], data[3], data[4], data[5]) +
                      m_faults.clockOffsetSeconds;
        m_clockBaseMs = nowMs;
        // The fault touches only the answer: the clock has been set even when no acknowledgement
        // or a wrong one goes out.
        if (m_faults.clockAck != ClockAck::None)
            SendFrame({m_faults.clockAck == ClockAck::Wrong ? BYTE{0x04} : BYTE{0x05}},
                      nowMs + m_faults.replyDelayMs[5]);
    } else {
        // Counted from the packet's start these are bytes 15 and 25, the same places the names
        // have in the status reply. Nothing is sent back for this packet.
        m_serialNumber.assign(reinterpret_cast<const char*>(data + 14), kSerialWidth);
        m_description.assign(reinterpret_cast<const char*>(data + 24), kDescriptionWidth);
        if (m_faults.alterDescriptionReadBack)
            m_description[0] = m_description[0] == '#' ? '*' : '#';
    }
}

void CLoggerSimulator::StartStream(BYTE command, ULONGLONG nowMs)
{
    if (m_faults.noReply[command])
        return;
    const auto capacity = static_cast<std::uint32_t>(m_memory.size());
    std::vector<std::uint32_t> words;
    if (command == 3) {
        // Starts at the clear mark or at the oldest word still kept, whichever is later. With room
        // for 100, 250 stored and a mark at 20, it starts at word 150, found at index 50.
        const std::uint32_t first =
            std::max(m_clearMark, m_storedCount > capacity ? m_storedCount - capacity : 0u);
        for (std::uint32_t i = first; i < m_storedCount; ++i)
            words.push_back(m_memory[i % capacity]);
    } else {
        // In a full ring the next place to write holds the oldest word. Before that the order
        // starts at 0, and the unused words follow as they are.
        const std::uint32_t start = m_storedCount >= capacity ? m_writeIndex : 0;
        for (std::uint32_t i = 0; i < capacity; ++i)
            words.push_back(m_memory[(start + i) % capacity]);
    }
    // A block holds 20 words, so 45 words are filled up to 60 and make three blocks. With no words
    // at all just the end marker is sent.
    while (words.size() % 20 != 0)
        words.push_back(0);

    ULONGLONG at = nowMs + m_faults.replyDelayMs[command];
    const std::size_t blocks = words.size() / 20;
    for (std::size_t k = 0; k < blocks; ++k) {
        if (m_faults.stallAfterBlocks >= 0 && k >= static_cast<std::size_t>(m_faults.stallAfterBlocks))
            return;
        if (m_faults.hangUpAfterBlocks >= 0 &&
            k >= static_cast<std::size_t>(m_faults.hangUpAfterBlocks)) {
            ScheduleHangUp(nowMs);
            return;
        }
        const std::vector<BYTE> noise = NoiseAt(NoisePoint::BeforeBlock, static_cast<int>(k));
        if (!noise.empty())
            SendFrame(noise, at);
        std::vector<BYTE> frame(static_cast<std::size_t>(m_faults.zeroBytesBeforeReply), 0x00);
        const std::size_t head = frame.size();
        // The sum is made after this byte is chosen, so it matches the 0x55 as well and the first
        // byte alone is wrong.
        frame.push_back(static_cast<int>(k) == m_faults.badFirstByteAt ? 0x55 : 0xFC);
        for (std::size_t r = 0; r < 20; ++r)
            AppendWord(frame, words[k * 20 + r]);
        AppendSum(frame, head);
        if (static_cast<int>(k) == m_faults.badBlockSumAt)
            frame.back() ^= 0xFF;
        SendFrame(frame, at);
        // The gap moves the earliest start of the next block; SendFrame still holds it back while
        // the line is busy.
        at += m_pacing.blockGapMs;
    }
    // The loop can't see a limit equal to the number of blocks. With 3 blocks and a limit of 3
    // they all go out and the end marker is held back; with 4 the marker is sent too.
    if (m_faults.stallAfterBlocks >= 0 &&
        blocks >= static_cast<std::size_t>(m_faults.stallAfterBlocks))
        return;
    if (m_faults.hangUpAfterBlocks >= 0 &&
        blocks >= static_cast<std::size_t>(m_faults.hangUpAfterBlocks)) {
        ScheduleHangUp(nowMs);
        return;
    }
    std::vector<BYTE> end(static_cast<std::size_t>(m_faults.zeroBytesBeforeReply), 0x00);
    const std::size_t head = end.size();
    end.push_back(command);
    if (!m_faults.endMarkerSingleByte) {
        // The full marker is as long as a block: the command, 80 zeros and the sum, which for
        // command 3 is 00 03.
        end.resize(head + 81, 0x00);
        AppendSum(end, head);
    }
    SendFrame(end, at);
}

void CLoggerSimulator::ScheduleHangUp(ULONGLONG nowMs)
{
    // A moment after the last byte sent, so that the program has taken what came before.
    m_faults.hangUpAfterBlocks = -1;
    m_hangUpAtUs = std::min(m_hangUpAtUs, std::max(m_lineFreeUs, nowMs * 1000) + kHangUpGraceUs);
}

std::vector<BYTE> CLoggerSimulator::StatusReply(ULONGLONG nowMs) const
{
    std::lock_guard lock(m_mutex);
    return StatusReplyLocked(nowMs);
}

// Builds the 120-byte status reply; the caller holds m_mutex. UsbStatusBlock copies bytes 1 to 7
// from it, so their order matters there as well.
std::vector<BYTE> CLoggerSimulator::StatusReplyLocked(ULONGLONG nowMs) const
{
    const std::int64_t clock = ClockAt(nowMs);
    std::int64_t days = clock / 86400;
    std::int64_t secondOfDay = clock % 86400;
    // Division rounds toward zero, so a time before 1970 leaves a negative rest. -1 s becomes
    // second 86399 of day -1.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    DateOf(days, year, month, day);
    // 2024 is sent as 24 and 1995 as 95. From 2091 to 2099 the byte is 191 to 199, above the
    // two-digit range, and for other years it is the low byte of the year.
    BYTE yearByte = static_cast<BYTE>(year & 0xFF);
    if (year >= 2000 && year <= 2090)
        yearByte = static_cast<BYTE>(year - 2000);
    else if (year >= 1991 && year <= 2099)
        yearByte = static_cast<BYTE>(year - 1900);

    std::vector<BYTE> reply;
    reply.push_back(0xFC);
    reply.push_back(m_faults.yearByte >= 0 ? static_cast<BYTE>(m_faults.yearByte) : yearByte);
    reply.push_back(static_cast<BYTE>(month));
    reply.push_back(static_cast<BYTE>(day));
    reply.push_back(static_cast<BYTE>(secondOfDay / 3600));
    reply.push_back(static_cast<BYTE>(secondOfDay / 60 % 60));
    reply.push_back(static_cast<BYTE>(secondOfDay % 60));
    reply.push_back(m_faults.stateByte >= 0 ? static_cast<BYTE>(m_faults.stateByte)
                                            : (m_on ? 0x80 : 0x00));
    reply.push_back(static_cast<BYTE>(m_onTimeTenths >> 16));
    reply.push_back(static_cast<BYTE>(m_onTimeTenths >> 8));
    reply.push_back(static_cast<BYTE>(m_onTimeTenths));
    AppendWord(reply, EncodeRecord(m_resetTime, false));
    // The 15 bytes before put the serial number at 15 and the description at 25, provided both
    // strings keep their full width.
    reply.insert(reply.end(), m_serialNumber.begin(), m_serialNumber.end());
    reply.insert(reply.end(), m_description.begin(), m_description.end());
    // Filled to 81 bytes first, so the sum lands at 81 and 82. The 37 zeros added after it are not
    // part of the sum.
    reply.resize(81, 0x00);
    AppendSum(reply, 0);
    reply.resize(120, 0x00);
    return reply;
}
