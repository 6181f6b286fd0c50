#pragma once

#include "platform/core/Time.h"
#include "platform/core/Types.h"

class COleDateTime;

// The summary statistics of one data set's records: first and last record time, the number
// and total, longest and shortest length of ON and OFF periods (seconds). Part of CLoggerData;
// filled by the summary walk over the records, or taken as stored from a file's header.
class CLoggerDataSummary
{
public:
    // Offset of the summary's fields in the 122-byte ".log" header, and their extent.
    static constexpr int kHeaderOffset = 78;
    static constexpr int kHeaderBytes = 44;

    CLoggerDataSummary() = default;
    CLoggerDataSummary(const CLoggerDataSummary& other) = default;
    CLoggerDataSummary& operator=(const CLoggerDataSummary& other) = default;
    virtual ~CLoggerDataSummary() = default;

    void Clear() { *this = CLoggerDataSummary(); }

    // One period of d seconds. Totals stop at 2,147,483,647 rather than wrap: damaged files can
    // jump back and forth in time by decades.
    void AddOnPeriod(int d);
    void AddOffPeriod(int d);

    void SetFirstTime(const CTime& time) { m_firstTime = time; }
    void SetLastTime(const CTime& time) { m_lastTime = time; }
    CTime GetFirstTime() const { return m_firstTime; }
    CTime GetLastTime() const { return m_lastTime; }
    // The first and last record time as dates of the loggers' fixed zone; invalid status for a
    // time no record can hold.
    void GetFirstDateTime(COleDateTime& out) const;
    void GetLastDateTime(COleDateTime& out) const;

    int GetOnCount() const { return m_onCount; }
    int GetOffCount() const { return m_offCount; }
    int GetTotalOnSeconds() const { return m_totalOnSeconds; }
    int GetTotalOffSeconds() const { return m_totalOffSeconds; }
    int GetLongestOnSeconds() const { return m_longestOnSeconds; }
    int GetLongestOffSeconds() const { return m_longestOffSeconds; }
    // 0 when there has been no period of the state.
    int GetShortestOnSeconds() const { return m_shortestOnSeconds; }
    int GetShortestOffSeconds() const { return m_shortestOffSeconds; }

    // Total divided by count, rounded half up; 0 without periods.
    int GetAverageOnSeconds() const;
    int GetAverageOffSeconds() const;

    // Hours from t to the last record: whole hours plus whole minutes / 60 (seconds dropped).
    float GetHoursSince(const CTime& t) const;

    // The header's bytes 78-121 (header points at the start of the 122-byte header). Loading
    // takes first, last, counts, totals, longest and shortest; the two averages are written
    // only.
    void LoadFromHeader(const BYTE* header);
    void StoreToHeader(BYTE* header) const;

private:
    CTime m_firstTime;
    CTime m_lastTime;
    int m_onCount = 0;
    int m_offCount = 0;
    int m_totalOnSeconds = 0;
    int m_totalOffSeconds = 0;
    int m_longestOnSeconds = 0;
    int m_longestOffSeconds = 0;
    int m_shortestOnSeconds = 0;
    int m_shortestOffSeconds = 0;
};
