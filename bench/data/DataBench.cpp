#include "bench/support/YearOfRecords.h"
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

// A year of a busy logger (bench/support/YearOfRecords.h). Each benchmark reuses its objects
// between iterations, as a view that recomputes reuses its analysis, and reports minor page
// faults per iteration.

namespace {

using bench::YearOfRecords;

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
