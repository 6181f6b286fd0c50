#include "data/LoadProfileTOU.h"
#include "data/LoggerData.h"
#include "data/StatusCode.h"
#include "data/TimeSeries.h"
#include "data/TimestampTOU.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/core/Time.h"
#include "platform/core/TimeZone.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

// A year of a busy logger: 65,535 records (the most a file holds), alternating ON and OFF over
// 365 days, with a connected load. Each benchmark reuses its objects between iterations, as a
// view that recomputes reuses its analysis, and reports minor page faults per iteration.

namespace {

constexpr int kRecords = 65535;

CLoggerData& YearOfRecords()
{
    static CLoggerData data = [] {
        CLoggerData year;
        const time_t first = CTime(2023, 1, 2, 0, 0, 0, -1, TimeZone::Fixed).GetTime();
        const time_t span = std::int64_t{365} * 86400;
        // Random gaps that fill the year exactly: sorted random times between its ends.
        std::mt19937_64 rng(65535);
        std::uniform_int_distribution<time_t> within(1, span - 1);
        std::vector<time_t> times(kRecords);
        times.front() = 0;
        times.back() = span;
        for (int i = 1; i < kRecords - 1; ++i)
            times[static_cast<std::size_t>(i)] = within(rng);
        std::sort(times.begin() + 1, times.end() - 1);
        for (int i = 0; i < kRecords; ++i) {
            CTimestampTOU record;
            // "Was OFF" first, then Turned ON, Turned OFF, ...
            record.Set(CTime(first + times[static_cast<std::size_t>(i)]), i % 2 == 1, i > 0);
            year.GetRecords().Add(record);
        }
        year.SetConnectedLoadKW(2.5f);
        year.RecomputeSummary();
        return year;
    }();
    return data;
}

std::vector<BYTE> LogFileImage()
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    YearOfRecords().Store(ar);
    ar.Close();
    const auto length = static_cast<std::size_t>(file.GetLength());
    BYTE* bytes = file.Detach();
    std::vector<BYTE> image(bytes, bytes + length);
    std::free(bytes);
    return image;
}

std::int64_t MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void ReportFaults(benchmark::State& state, std::int64_t before)
{
    state.counters["faults"] = benchmark::Counter(static_cast<double>(MinorFaults() - before),
                                                  benchmark::Counter::kAvgIterations);
}

} // namespace

// Target: under 1 ms, the record check included.
static void BM_LoadLogFile(benchmark::State& state)
{
    std::vector<BYTE> image = LogFileImage();
    CLoggerData data;
    const std::int64_t before = MinorFaults();
    for (auto _ : state) {
        CMemFile file(image.data(), static_cast<UINT>(image.size()));
        CArchive ar(&file, CArchive::load);
        data.Load(ar);
        benchmark::DoNotOptimize(data.GetRecordCount());
    }
    ReportFaults(state, before);
}
BENCHMARK(BM_LoadLogFile)->Unit(benchmark::kMillisecond);

// Target: under 3 ms for about 525,600 one-minute intervals.
static void BM_TimeSeriesOneMinute(benchmark::State& state)
{
    CLoggerData& data = YearOfRecords();
    CTimeSeries series;
    const std::int64_t before = MinorFaults();
    for (auto _ : state) {
        series.SetBucketSize(7);
        int errorIndex = 0;
        BOOL done = FALSE;
        const CStatusCode status = series.BuildFromData(&data, &errorIndex, TRUE, &done);
        if (status.IsError() || series.GetBucketCount() != 525600)
            state.SkipWithError("the year did not give 525,600 intervals");
        benchmark::DoNotOptimize(series.GetBucket(0));
    }
    ReportFaults(state, before);
}
BENCHMARK(BM_TimeSeriesOneMinute)->Unit(benchmark::kMillisecond);

// Target: under 0.6 ms each, 60-minute intervals, all days, weekly from Monday.
static void LoadProfile(benchmark::State& state, int kind)
{
    CLoggerData& data = YearOfRecords();
    CLoadProfileTOU profile;
    const std::int64_t before = MinorFaults();
    for (auto _ : state) {
        profile.Setup(kind, CLoadProfile::AllDays, 5, CDayOfWeek(CDayOfWeek::Monday));
        int errorIndex = 0;
        BOOL done = FALSE;
        if (profile.BuildFromData(&data, &errorIndex, TRUE, &done).IsError())
            state.SkipWithError("the year was refused");
        benchmark::DoNotOptimize(profile.GetBucket(0));
    }
    ReportFaults(state, before);
}

static void BM_LoadProfileDaily(benchmark::State& state)
{
    LoadProfile(state, CLoadProfile::Daily);
}
BENCHMARK(BM_LoadProfileDaily)->Unit(benchmark::kMillisecond);

static void BM_LoadProfileWeekly(benchmark::State& state)
{
    LoadProfile(state, CLoadProfile::Weekly);
}
BENCHMARK(BM_LoadProfileWeekly)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
