#include "bench/support/YearOfRecords.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "data/RateScheduleSummary.h"
#include "data/StatePeriod.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

// The rate-schedule analysis of a year of a busy logger (bench/support/YearOfRecords.h), alone
// and as three members of a combined document, each beside a baseline over the same members:
// a loop that takes every state period and reads the calendar fields of its start, the least
// a split by period does. Target: the analysis at most 10 times its baseline.

namespace {

using bench::YearOfRecords;

CMinorPeriod Window(int dayType, int sh, int smin, int eh, int emin)
{
    CMinorPeriod minor;
    minor.SetDayType(dayType);
    minor.SetTimes(sh, smin, eh, emin);
    minor.Validate();
    return minor;
}

// Peak: weekdays 08:00 to 16:59; Offpeak: the rest of weekdays and weekends all day.
CRateSchedule PeakOffpeak()
{
    CRateSchedule schedule;
    CMajorPeriod peak;
    peak.SetName("Peak");
    peak.AddMinorPeriod(Window(CMinorPeriod::Weekdays, 8, 0, 16, 59));
    CMajorPeriod offpeak;
    offpeak.SetName("Offpeak");
    offpeak.SetColor(1);
    offpeak.AddMinorPeriod(Window(CMinorPeriod::Weekdays, 0, 0, 7, 59));
    offpeak.AddMinorPeriod(Window(CMinorPeriod::Weekdays, 17, 0, 23, 59));
    offpeak.AddMinorPeriod(Window(CMinorPeriod::Weekends, 0, 0, 23, 59));
    schedule.AddMajorPeriod(peak);
    schedule.AddMajorPeriod(offpeak);
    return schedule;
}

std::unique_ptr<CLoggerDataDoc> MakeDocument(int members)
{
    auto doc = std::make_unique<CLoggerDataDoc>();
    doc->m_bAutoDelete = FALSE;
    if (members > 1)
        doc->SetCombined();
    for (int m = 0; m < members; ++m)
        doc->AddMember(new CLoggerData(YearOfRecords()),
                       ("m" + std::to_string(m) + ".log").c_str());
    return doc;
}

void Calculate(benchmark::State& state, int members)
{
    const std::unique_ptr<CLoggerDataDoc> doc = MakeDocument(members);
    const CRateSchedule schedule = PeakOffpeak();
    CRateScheduleSummary summary;
    for (auto _ : state) {
        summary.Calculate(&schedule, doc.get(), nullptr, -1);
        if (summary.GetPeriodSummaryCount() != 2)
            state.SkipWithError("the schedule did not give two period summaries");
        benchmark::DoNotOptimize(summary.GetKWh());
    }
}

void Baseline(benchmark::State& state, int members)
{
    const std::unique_ptr<CLoggerDataDoc> doc = MakeDocument(members);
    for (auto _ : state) {
        long long sum = 0;
        for (int m = 0; m < doc->GetLoggerDataCount(); ++m) {
            const CLoggerData& data = *doc->GetLoggerData(m);
            CStatePeriod period;
            for (int i = 0; data.GetStatePeriod(i, period); ++i) {
                const COleDateTime& t = period.GetStart();
                sum += t.GetMonth() + t.GetDay() + t.GetHour() + t.GetMinute() + t.GetSecond()
                    + t.GetDayOfWeek();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

static void BM_RateScheduleBaselineOneSet(benchmark::State& state)
{
    Baseline(state, 1);
}
BENCHMARK(BM_RateScheduleBaselineOneSet)->Unit(benchmark::kMillisecond);

static void BM_RateScheduleSummaryOneSet(benchmark::State& state)
{
    Calculate(state, 1);
}
BENCHMARK(BM_RateScheduleSummaryOneSet)->Unit(benchmark::kMillisecond);

static void BM_RateScheduleBaselineThreeMembers(benchmark::State& state)
{
    Baseline(state, 3);
}
BENCHMARK(BM_RateScheduleBaselineThreeMembers)->Unit(benchmark::kMillisecond);

static void BM_RateScheduleSummaryThreeMembers(benchmark::State& state)
{
    Calculate(state, 3);
}
BENCHMARK(BM_RateScheduleSummaryThreeMembers)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
