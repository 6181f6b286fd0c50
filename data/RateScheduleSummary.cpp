/*
 * Splits the ON and OFF time of a document's data files over the major periods of a rate schedule
 * and finds the peaks. Calculate drives the work: it clears the totals, copies the schedule,
 * creates a summary per chosen major period, then passes each chosen file to AddDataFile, whose
 * state periods DistributeStatePeriod cuts at the schedule's window edges. The same file loop
 * feeds a series of 15-minute intervals, and GetBucketOwners tells which major periods own an
 * interval, from which the demand peaks come. m_schedule and m_periods must be filled before a
 * file is added, because the distribution looks up its windows and targets there.
 */
#include "data/RateScheduleSummary.h"

#include "data/FileSelectionList.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "data/StatePeriod.h"
#include "data/TimeSeries.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

constexpr int kFifteenMinutes = 3;             // the time series' code for 15-minute intervals

bool IsLoad(float kW)
{
    return kW > 0.0f;
}

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// The calendar fields of a moment, read once.
struct Moment
{
    int month, day, hour, minute, second;
    CDayOfWeek weekday;
};

bool GetMoment(const COleDateTime& t, Moment& m)
{
    struct tm fields{};
    if (!t.GetAsTm(fields))
        return false;
    // struct tm counts months from 0 and weekdays from 0 for Sunday, so both move up by one: a
    // Sunday in January comes as 0 and 0 and is stored as month 1, weekday 1.
    m.month = fields.tm_mon + 1;
    m.day = fields.tm_mday;
    m.hour = fields.tm_hour;
    m.minute = fields.tm_min;
    m.second = fields.tm_sec;
    m.weekday = CDayOfWeek(fields.tm_wday + 1);
    return true;
}

// Splits the count into days, hours, minutes and seconds, so the span's int arguments stay small
// however long the offset is. For example, 93784 seconds become 1 day, 2 hours, 3 minutes and 4
// seconds.
COleDateTime AddSeconds(const COleDateTime& t, long long seconds)
{
    return t + COleDateTimeSpan(static_cast<LONG>(seconds / 86400),
                                static_cast<int>(seconds % 86400 / 3600),
                                static_cast<int>(seconds % 3600 / 60),
                                static_cast<int>(seconds % 60));
}

} // namespace

CRateScheduleSummary::~CRateScheduleSummary() = default;

// Clears what AddDataFile adds to, so files of an earlier run are not counted again. The schedule,
// the period id, the data dates and the peaks are left alone here; Calculate sets those itself.
void CRateScheduleSummary::Reset()
{
    m_periods.clear();
    m_includedFiles.Empty();
    m_onSeconds = 0.0;
    m_offSeconds = 0.0;
    m_cycles = 0;
    m_memberCount = 0;
    m_loadDefined = FALSE;
    // -1 marks that no load has been added yet; AddDataFile replaces it with the first load
    // instead of adding to it.
    m_load = -1.0;
    m_kWh = 0.0;
    // The cached owners belong to the previous schedule and series, so they must not answer for
    // the next ones.
    m_ownerCacheValid = FALSE;
    m_ownerCache.RemoveAll();
    m_firstCachedInterval = 0;
}

// The summary stays owned by m_periods: the pointer dies with the next Reset or Calculate. An
// index outside the list gives null.
CPeriodSummary* CRateScheduleSummary::GetPeriodSummaryAt(int i) const
{
    if (i < 0 || i >= GetPeriodSummaryCount())
        return nullptr;
    return m_periods[static_cast<std::size_t>(i)].get();
}

CPeriodSummary* CRateScheduleSummary::FindPeriodSummary(int majorId) const
{
    for (int i = GetPeriodSummaryCount() - 1; i >= 0; --i) {
        if (m_periods[static_cast<std::size_t>(i)]->IsPeriod(majorId))
            return m_periods[static_cast<std::size_t>(i)].get();
    }
    return nullptr;
}

// A time with null status means that no peak was found; the value is then 0.
float CRateScheduleSummary::GetPeakKW(COleDateTime& time) const
{
    time = m_peakKWTime;
    return m_peakKW;
}

float CRateScheduleSummary::GetPeakDemand(COleDateTime& time) const
{
    time = m_peakDemandTime;
    return m_peakDemand;
}

void CRateScheduleSummary::Calculate(const CRateSchedule* schedule, CLoggerDataDoc* document,
                                     const CFileSelectionList* selection, int periodId)
{
    Reset();
    m_periodId = periodId;
    if (schedule != nullptr)
        m_schedule = *schedule;
    else
        m_schedule.RemoveAllMajorPeriods();
    const int n = m_schedule.GetMajorPeriodCount();
    const int selected = m_schedule.FindMajorPeriodIndex(periodId);
    const bool all = periodId < 0;

    COleDateTime rangeStart;
    COleDateTime rangeEnd;
    if (document != nullptr)
        document->GetDataRange(rangeStart, rangeEnd);
    // Maps a major period's index in the schedule to its summary's index in m_periods, -1 when it
    // was filtered out. With four major periods and only index 2 chosen it reads -1, -1, 0, -1.
    // The later loops run over schedule indexes and must go through this map before touching
    // m_periods.
    std::vector<int> summaryOf(static_cast<std::size_t>(n), -1);
    for (int h = 0; h < n; ++h) {
        if (!all && h != selected)
            continue;
        summaryOf[static_cast<std::size_t>(h)] = GetPeriodSummaryCount();
        m_periods.push_back(
            std::make_unique<CPeriodSummary>(*m_schedule.GetMajorPeriodAt(h), rangeStart,
                                             rangeEnd));
    }
    // No peak found reads 0 at no time, never the time of a document analysed before.
    m_peakKW = 0.0f;
    m_peakKWTime.SetStatus(COleDateTime::null);
    m_peakDemand = 0.0f;
    m_peakDemandTime.SetStatus(COleDateTime::null);
    // Without a record there is no first or last record time: the dates say "no data" (null)
    // rather than keep an earlier document's or turn the empty summary's time 0 into an
    // invalid date.
    const CLoggerData* first = document != nullptr ? document->GetLoggerData(0) : nullptr;
    const bool hasData = first != nullptr && first->GetRecordCount() > 0;
    if (hasData) {
        document->GetStartTime(m_dataStart);
        document->GetEndTime(m_dataEnd);
    } else {
        m_dataStart.SetStatus(COleDateTime::null);
        m_dataEnd.SetStatus(COleDateTime::null);
    }
    if (document == nullptr)
        return;
    const BOOL stopOnError = document->IsCombined();

    CTimeSeries series;
    series.SetBucketSize(kFifteenMinutes);
    bool errorSeen = false;
    bool heldUsed = false;
    int heldMember = -1;
    CString heldMessage;
    CString heldExtra;
    int usedCount = 0;
    bool everyUsedHasLoad = true;
    // Files are taken from the last to the first, so the included names are listed in that order.
    // If several files have errors, each overwrites the held message, and the one reported at the
    // end is that of the lowest index.
    for (int o = document->GetLoggerDataCount() - 1; o >= 0; --o) {
        CLoggerData* member = document->GetLoggerData(o);
        if (member == nullptr || (selection != nullptr && !selection->IsSelected(o)))
            continue;
        bool used = true;
        int errorIndex = 0;
        series.BuildFromData(member, &errorIndex, stopOnError, nullptr);
        const CStatusCode status = AddDataFile(member, errorIndex, stopOnError, nullptr);
        CString name;
        document->GetMemberFileName(name, o);
        if (status.IsError()) {
            CString message;
            message.Format("File: %s\n\n", name.GetString());
            CString errorText;
            FormatDataErrorMessage(status, errorIndex, errorText, FALSE);
            message += errorText;
            const int code = status.GetCode();
            // A member of a combined document with a record error added nothing.
            if (stopOnError || code == 6 || code == 7) {
                used = false;
                heldExtra = LoadText(IDS_DATA_FILE_NOT_USED);
                message += heldExtra;
            } else {
                heldExtra = LoadText(IDS_DATA_TRUNCATED);
            }
            errorSeen = true;
            heldMessage = message;
            heldMember = o;
            heldUsed = used;
        }
        if (used) {
            if (!m_includedFiles.IsEmpty())
                m_includedFiles += ", ";
            m_includedFiles += name;
            ++usedCount;
            everyUsedHasLoad = everyUsedHasLoad && IsLoad(member->GetConnectedLoadKW());
        }
    }

    // Peak demand means something only when every file used has a load: a file without one
    // counts ON minutes, not kWh, in the same intervals.
    if (usedCount > 0 && everyUsedHasLoad) {
        // Indexed by major period of the schedule. An interval of -1 means that none owned by that
        // major period was met yet, so the first one is taken even when its energy is 0.
        std::vector<int> bestInterval(static_cast<std::size_t>(n), -1);
        std::vector<float> bestEnergy(static_cast<std::size_t>(n), 0.0f);
        CArray<int> owners;
        for (int v = 0; v < series.GetBucketCount(); ++v) {
            const int count = GetBucketOwners(series, v, owners);
            const float energy = series.GetBucketEnergy(v);
            // An interval with several owners offers its full energy to each of them. Only a
            // strictly higher energy replaces the best, so on a tie the earliest interval stays.
            for (int k = count - 1; k >= 0; --k) {
                const int b = owners[k];
                if (b < 0 || b >= n)
                    continue;
                if (bestInterval[static_cast<std::size_t>(b)] < 0
                    || energy > bestEnergy[static_cast<std::size_t>(b)]) {
                    bestEnergy[static_cast<std::size_t>(b)] = energy;
                    bestInterval[static_cast<std::size_t>(b)] = v;
                }
            }
        }
        for (int w = n - 1; w >= 0; --w) {
            const int index = summaryOf[static_cast<std::size_t>(w)];
            if (index < 0 || bestInterval[static_cast<std::size_t>(w)] < 0)
                continue;
            COleDateTime start;
            // Energy in a quarter of an hour times 4 is the average power over it: 2.5 kWh in one
            // interval is a demand of 10 kW.
            series.GetBucketStartTime(bestInterval[static_cast<std::size_t>(w)], start);
            m_periods[static_cast<std::size_t>(index)]->UpdatePeakDemand(
                bestEnergy[static_cast<std::size_t>(w)] * 4.0f, start);
        }
        m_peakDemand = series.GetPeakBucketEnergy(m_peakDemandTime) * 4.0f;
    }
    for (int w = n - 1; w >= 0; --w) {
        const int index = summaryOf[static_cast<std::size_t>(w)];
        if (index >= 0)
            m_periods[static_cast<std::size_t>(index)]->SetKWhCost(
                m_schedule.GetMajorPeriodAt(w)->GetKWhCost());
    }

    CArray<COleDateTime> times;
    CArray<float> values;
    // Both arrays are read by the major period's index in the schedule, the same index that
    // summaryOf takes. The shorter size bounds the loop, so that each value has its time.
    document->GetPeakCombinedKWByPeriod(m_schedule, times, values);
    for (int i = static_cast<int>(std::min(times.GetSize(), values.GetSize())) - 1; i >= 0;
         --i) {
        if (i < n && summaryOf[static_cast<std::size_t>(i)] >= 0)
            m_periods[static_cast<std::size_t>(summaryOf[static_cast<std::size_t>(i)])]
                ->UpdatePeakKW(values[i], times[i]);
    }
    if (all) {
        m_peakKW = document->GetPeakCombinedKW(m_peakKWTime);
        if (!hasData)
            m_peakKWTime.SetStatus(COleDateTime::null);
    } else {
        // The overall peaks of one major period are that period's own. Before, they were the
        // whole document's even for a period that held none of its intervals, or for a period
        // id that named no period at all.
        TakeHighestPeriodPeaks();
    }

    // Reported only now, after all figures are set, and once per calculation. A file that was
    // still used goes through the document's own error check with the held extra text; one that
    // was not used gets the message box.
    if (errorSeen) {
        if (heldUsed) {
            document->CheckDataErrors(heldMember, heldExtra);
        } else {
            CWnd* main = AfxGetMainWnd();
            ::MessageBox(main != nullptr ? main->GetSafeHwnd() : nullptr, heldMessage,
                         LoadText(IDS_DATA_ERRORS_CAPTION), MB_OK | MB_ICONWARNING);
        }
    }
}

// With two files over a 100-hour period and 150 hours on in total, the result is 150 * 100 / 200 =
// 75 %. A count of 0 is treated as 1, and a period without duration gives 0 instead of a division
// by zero.
float CRateScheduleSummary::GetPercentOfPeriodOn(const CPeriodSummary& period) const
{
    // The period's duration is the combined range's, which every file of a combined document
    // spans; its on-time sums all the files. So the on-time is set against the duration once
    // per file, as the Summary sets the files' on-hours against their summed hours. Against
    // one duration, two files always on read 200 %.
    const float hours = period.GetPeriodDuration().GetHours() *
                        static_cast<float>(std::max(1, m_memberCount));
    return hours > 0.0f ? period.GetOnDuration().GetHours() * 100.0f / hours : 0.0f;
}

void CRateScheduleSummary::TakeHighestPeriodPeaks()
{
    m_peakKW = 0.0f;
    m_peakKWTime.SetStatus(COleDateTime::null);
    m_peakDemand = 0.0f;
    m_peakDemandTime.SetStatus(COleDateTime::null);
    // The flags let the first period that has a peak win even with the value 0, without comparing
    // against the null time set above. After that a higher value wins, and equal values keep the
    // earlier time.
    bool kWFound = false;
    bool demandFound = false;
    for (const auto& period : m_periods) {
        float value = 0.0f;
        COleDateTime when;
        if (period->GetPeakKW(value, when)
            && (!kWFound || value > m_peakKW || (value == m_peakKW && when < m_peakKWTime))) {
            m_peakKW = value;
            m_peakKWTime = when;
            kWFound = true;
        }
        if (period->GetPeakDemand(value, when)
            && (!demandFound || value > m_peakDemand
                || (value == m_peakDemand && when < m_peakDemandTime))) {
            m_peakDemand = value;
            m_peakDemandTime = when;
            demandFound = true;
        }
    }
}

// Adds one file to the totals and spreads its state periods over the summaries. data must not be
// null; Calculate skips null members beforehand. With stopOnError a record error returns before
// anything is added, and done, if given, stays FALSE.
CStatusCode CRateScheduleSummary::AddDataFile(CLoggerData* data, int& errorIndex,
                                              BOOL stopOnError, BOOL* done)
{
    if (done != nullptr)
        *done = FALSE;
    int records = data->GetRecordCount();
    CStatusCode status;
    data->ValidateRecords(status, errorIndex);
    if (status.IsError()) {
        if (stopOnError)
            return status;
        // Only the records before the faulty one are distributed: an error at index 5 keeps
        // records 0 to 4, which bound the four state periods 0 to 3.
        records = errorIndex;
    }
    const float load = data->GetConnectedLoadKW();
    if (IsLoad(load)) {
        m_loadDefined = TRUE;
        // Loads of 5 and 3 kW give 8; adding the first one to the -1 marker would give 7.
        m_load = m_load < 0.0 ? load : m_load + load;
        m_kWh += static_cast<double>(data->GetTotalOnHours()) * load;
    }
    m_onSeconds += data->GetTotalOnSeconds();
    m_offSeconds += data->GetTotalOffSeconds();
    m_cycles += data->GetCycleCount();
    ++m_memberCount;

    CStatePeriod period;
    // A state period lies between two neighbouring records, hence one fewer than the records. A
    // file without a load still adds its ON and OFF time, with load 0.
    for (int i = 0; i < records - 1 && data->GetStatePeriod(i, period); ++i)
        DistributeStatePeriod(period, IsLoad(load) ? load : 0.0f);
    if (done != nullptr)
        *done = TRUE;
    return status;
}

// Walks through the state period once per summary, jumping from window edge to window edge. ON
// from 11:30 to 13:10 against a window that ends at 12:00 adds 1800 seconds, then skips the rest
// or jumps to the next window start.
void CRateScheduleSummary::DistributeStatePeriod(const CStatePeriod& period, float load)
{
    if (!period.IsValid())
        return;
    const BOOL on = period.IsOn();
    const COleDateTime& start = period.GetStart();
    const double span = (period.GetEnd() - start).GetTotalSeconds();
    // The span is a floating-point number of seconds; rounding keeps one that falls just short of
    // a whole second from losing it.
    const long long total = std::max(0LL, static_cast<long long>(std::llround(span)));
    for (int s = GetPeriodSummaryCount() - 1; s >= 0; --s) {
        CPeriodSummary& summary = *m_periods[static_cast<std::size_t>(s)];
        const CMajorPeriod* major = m_schedule.FindMajorPeriod(summary.GetId());
        bool counted = false;
        long long offset = 0;
        while (offset < total) {
            long long remaining = total - offset;
            const COleDateTime t = AddSeconds(start, offset);
            long long step = remaining;
            Moment m{};
            int toEnd = 0;
            if (major != nullptr && GetMoment(t, m)
                && major->CoversTime(m.month, m.day, m.hour, m.minute, m.second, m.weekday,
                                     toEnd)) {
                step = std::min<long long>(remaining, toEnd);
                summary.AddSeconds(static_cast<int>(step), load, on);
                // counted is set after the first step whether or not that step was covered, so a
                // state period is counted just in the major periods that cover its start. One that
                // begins before a window and runs into it adds time there, but no count.
                if (!counted)
                    summary.CountPeriod(on);
            } else {
                int next = 0;
                // Outside a window the walk jumps to the next window start; if none is found, the
                // whole remainder is skipped. The limit is capped to the largest int because the
                // search takes an int.
                if (major != nullptr
                    && major->FindNextWindowStart(
                        t, static_cast<int>(std::min<long long>(remaining, 0x7FFFFFFF)), next))
                    remaining = std::min<long long>(remaining, next);
                step = std::max<long long>(remaining, 1);
            }
            // Moving at least one second ensures that the loop ends even if a window reports 0
            // seconds to its end.
            offset += std::max<long long>(step, 1);
            counted = true;
        }
    }
}

// Keeps the owners of one day's intervals, so that a walk through the series rebuilds them only
// when v leaves the cached day. Without a start time or an owner the list is emptied and 0
// returned.
int CRateScheduleSummary::GetBucketOwners(const CTimeSeries& series, int v, CArray<int>& owners)
{
    const int cached = static_cast<int>(m_ownerCache.GetSize());
    if (!m_ownerCacheValid || v < m_firstCachedInterval || v >= m_firstCachedInterval + cached) {
        COleDateTime start;
        if (!series.GetBucketStartTime(v, start)) {
            m_ownerCacheValid = TRUE;
            m_ownerCache.RemoveAll();
        } else {
            const int seconds = series.GetBucketSeconds();
            m_schedule.BuildDayOwners(m_ownerCache, start, seconds, FALSE);
            m_ownerCacheValid = m_ownerCache.GetSize() > 0;
            const int secondOfDay =
                start.GetHour() * 3600 + start.GetMinute() * 60 + start.GetSecond();
            // Index of the interval at that day's midnight, which is slot 0 of the cache. If
            // interval 100 starts at 06:30, then 23400 / 900 = 26 intervals precede it that day,
            // so the first is 74 and v reads slot 26.
            m_firstCachedInterval = seconds > 0 ? v - secondOfDay / seconds : 0;
        }
    }
    const int at = v - m_firstCachedInterval;
    if (at < 0 || at >= static_cast<int>(m_ownerCache.GetSize())) {
        owners.RemoveAll();
        return 0;
    }
    const int count = m_ownerCache[at].GetOwners(owners);
    if (count <= 0) {
        owners.RemoveAll();
        return 0;
    }
    return count;
}
