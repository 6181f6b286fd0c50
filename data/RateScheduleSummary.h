#pragma once

#include "data/OwnerRSTS.h"
#include "data/PeriodSummary.h"
#include "data/RateSchedule.h"
#include "data/StatusCode.h"
#include "platform/core/Array.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <memory>
#include <vector>

class CFileSelectionList;
class CLoggerData;
class CLoggerDataDoc;
class CStatePeriod;
class CTimeSeries;

// ON and OFF time, energy, cost, switching and peaks of a document's data files, split by the
// major periods of a rate schedule. Only loads above 0 count; totals add up in double.
class CRateScheduleSummary
{
public:
    CRateScheduleSummary() = default;
    CRateScheduleSummary(const CRateScheduleSummary&) = delete;
    CRateScheduleSummary& operator=(const CRateScheduleSummary&) = delete;
    virtual ~CRateScheduleSummary();

    void Reset();
    // The whole analysis of the selected members for one major period (periodId) or all (-1).
    void Calculate(const CRateSchedule* schedule, CLoggerDataDoc* document,
                   const CFileSelectionList* selection, int periodId);

    CPeriodSummary* GetPeriodSummaryAt(int i) const;
    int GetPeriodSummaryCount() const { return static_cast<int>(m_periods.size()); }
    CPeriodSummary* FindPeriodSummary(int majorId) const;

    float GetPeakKW(COleDateTime& time) const;
    float GetPeakDemand(COleDateTime& time) const;
    const COleDateTime& GetDataStart() const { return m_dataStart; }
    const COleDateTime& GetDataEnd() const { return m_dataEnd; }
    const CString& GetIncludedFiles() const { return m_includedFiles; }
    CDuration GetOnDuration() const { return DurationFromSeconds(m_onSeconds); }
    CDuration GetOffDuration() const { return DurationFromSeconds(m_offSeconds); }
    int GetCycles() const { return m_cycles; }
    BOOL IsLoadDefined() const { return m_loadDefined; }
    float GetLoad() const { return static_cast<float>(m_load); }
    float GetKWh() const { return static_cast<float>(m_kWh); }
    int GetPeriodId() const { return m_periodId; }
    // The data files whose time the totals and periods hold.
    int GetMemberCount() const { return m_memberCount; }
    // The period's on-time as a percentage of the time the counted files spent in it.
    float GetPercentOfPeriodOn(const CPeriodSummary& period) const;

    // Indexes in the analysed schedule of the major periods that own interval v of the series.
    int GetBucketOwners(const CTimeSeries& series, int v, CArray<int>& owners);

    CStatusCode AddDataFile(CLoggerData* data, int& errorIndex, BOOL stopOnError, BOOL* done);
    void DistributeStatePeriod(const CStatePeriod& period, float load);

private:
    // The overall peaks as the highest of the period summaries' (0 at no time when none has
    // one): what a filter on one major period shows.
    void TakeHighestPeriodPeaks();

    COleDateTime m_dataStart;
    COleDateTime m_dataEnd;
    std::vector<std::unique_ptr<CPeriodSummary>> m_periods;
    CRateSchedule m_schedule;
    int m_periodId = -1;
    CString m_includedFiles;
    double m_onSeconds = 0.0;
    double m_offSeconds = 0.0;
    int m_cycles = 0;
    int m_memberCount = 0;
    BOOL m_loadDefined = FALSE;
    double m_load = -1.0;
    double m_kWh = 0.0;
    float m_peakKW = 0.0f;
    COleDateTime m_peakKWTime;
    float m_peakDemand = 0.0f;
    COleDateTime m_peakDemandTime;
    BOOL m_ownerCacheValid = FALSE;
    CArray<COwnerRSTS> m_ownerCache;
    int m_firstCachedInterval = 0;
};
