#include "data/LoggerDataSummary.h"

#include "services/Utilities.h"
#include "data/LogFileBytes.h"
#include "data/RecordTime.h"

#include <algorithm>
#include <climits>

namespace {

// Adds in 64 bits and keeps the largest int rather than wrap.
int SaturatingAdd(int total, int d)
{
    return static_cast<int>(
        std::clamp<LONGLONG>(static_cast<LONGLONG>(total) + d, INT_MIN, INT_MAX));
}

void AddPeriod(int d, int& count, int& total, int& longest, int& shortest)
{
    ++count;
    total = SaturatingAdd(total, d);
    if (d > longest)
        longest = d;
    // A shortest value of 0 means none yet, so a period of 0 seconds is never kept as the
    // shortest: the next period of that state takes its place.
    if (shortest == 0 || d < shortest)
        shortest = d;
}

} // namespace

void CLoggerDataSummary::AddOnPeriod(int d)
{
    AddPeriod(d, m_onCount, m_totalOnSeconds, m_longestOnSeconds, m_shortestOnSeconds);
}

void CLoggerDataSummary::AddOffPeriod(int d)
{
    AddPeriod(d, m_offCount, m_totalOffSeconds, m_longestOffSeconds, m_shortestOffSeconds);
}

void CLoggerDataSummary::GetFirstDateTime(COleDateTime& out) const
{
    RecordTimeToDateTime(m_firstTime.GetTime(), out);
}

void CLoggerDataSummary::GetLastDateTime(COleDateTime& out) const
{
    RecordTimeToDateTime(m_lastTime.GetTime(), out);
}

int CLoggerDataSummary::GetAverageOnSeconds() const
{
    return RoundedDivide(m_totalOnSeconds, m_onCount);
}

int CLoggerDataSummary::GetAverageOffSeconds() const
{
    return RoundedDivide(m_totalOffSeconds, m_offCount);
}

float CLoggerDataSummary::GetHoursSince(const CTime& t) const
{
    const LONGLONG seconds = m_lastTime.GetTime() - t.GetTime();
    const LONGLONG hours = seconds / 3600;
    const LONGLONG minutes = seconds % 3600 / 60;
    return static_cast<float>(hours) + static_cast<float>(minutes) / 60.0f;
}

void CLoggerDataSummary::LoadFromHeader(const BYTE* header)
{
    m_firstTime = CTime(ReadI32LE(header + 78));
    m_lastTime = CTime(ReadI32LE(header + 82));
    m_onCount = ReadU16LE(header + 86);
    m_offCount = ReadU16LE(header + 88);
    m_totalOnSeconds = ReadI32LE(header + 90);
    m_totalOffSeconds = ReadI32LE(header + 94);
    // 98 and 102 hold the averages, which are always derived from the totals.
    m_longestOnSeconds = ReadI32LE(header + 106);
    m_longestOffSeconds = ReadI32LE(header + 110);
    m_shortestOnSeconds = ReadI32LE(header + 114);
    m_shortestOffSeconds = ReadI32LE(header + 118);
}

void CLoggerDataSummary::StoreToHeader(BYTE* header) const
{
    WriteI32LE(header + 78, LowTime32(m_firstTime.GetTime()));
    WriteI32LE(header + 82, LowTime32(m_lastTime.GetTime()));
    // The counts are 16-bit in the file; a file holds at most 65,535 records, so at most
    // 65,534 periods, and they fit.
    WriteU16LE(header + 86, static_cast<std::uint16_t>(m_onCount));
    WriteU16LE(header + 88, static_cast<std::uint16_t>(m_offCount));
    WriteI32LE(header + 90, m_totalOnSeconds);
    WriteI32LE(header + 94, m_totalOffSeconds);
    WriteI32LE(header + 98, GetAverageOnSeconds());
    WriteI32LE(header + 102, GetAverageOffSeconds());
    WriteI32LE(header + 106, m_longestOnSeconds);
    WriteI32LE(header + 110, m_longestOffSeconds);
    WriteI32LE(header + 114, m_shortestOnSeconds);
    WriteI32LE(header + 118, m_shortestOffSeconds);
}
