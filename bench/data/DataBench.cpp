/*
 * Times loading, series building and profile building on generated log files, then sets the
 * results beside those of a Python script run on the same files. Register creates the files and
 * the benchmarks, and returns rows that tie each benchmark name to a file and a step of the
 * script. RunBaseline then collects the script's figures, CCollector gathers the program's own
 * while the benchmarks run, and PrintRatios joins both by name. For cold rows the program starts
 * itself with --cold-child and reads back one time and one fault count. Figures are kept in
 * nanoseconds and printed in microseconds.
 */
#include "data/LoadProfileTOU.h"
#include "data/LoggerData.h"
#include "data/StatusCode.h"
#include "data/TimeSeries.h"
#include "data/TimestampTOU.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/IntegerText.h"
#include "platform/core/Time.h"
#include "platform/core/TimeZone.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

// The analyses side by side with what a data analyst would write instead (baseline.py, numpy),
// on the same ".log" files: a year of 65,535 records and one of 4,000. Each row prints the
// program's min and median, the baseline's, and the ratio of the minima; a load with its check
// also whether it meets its target, at most 0.5 × the baseline's. Warm rows reuse one
// object, as a view that recomputes does; cold rows build once in a fresh process each.

namespace {

// Every row, and every step of the baseline, is timed one run at a time, so that both minima
// are of single runs.
constexpr int kRepetitions = 30;
constexpr int kBaselineRepetitions = 30;

// The view's bucket codes measured, the series' own code is one more.
struct BucketRow
{
    // Also names the script's step: code 6 is looked up as "series6".
    int code;
    const char* name;
};
constexpr BucketRow kBuckets[] = {{6, "1 min"}, {0, "5 min"}, {4, "1 h"}, {5, "1 day"}};

// The name serves three times: as prefix of the benchmark names, in the name=path argument given
// to the script, and as the outer key of the figures that come back.
struct DataFile
{
    const char* name;
    int records;
    std::string path;
};

// Sorted uniform random times over exactly 365 days, alternating states starting with "Was
// OFF", 2.5 kW: the same seeded data in every run, written through the program's own Store.
void WriteDataFile(const std::string& path, int records)
{
    // Needs at least two records, since the first and last times are set apart from the random
    // ones.
    CLoggerData data;
    const time_t first = CTime(2023, 1, 2, 0, 0, 0, -1, TimeZone::Fixed).GetTime();
    const time_t span = std::int64_t{365} * 86400;
    std::mt19937_64 rng(static_cast<std::uint64_t>(records));
    // Leaves out 0 and span, so no random time ties with the fixed first and last records and the
    // data covers the full 365 days.
    std::uniform_int_distribution<time_t> within(1, span - 1);
    std::vector<time_t> times(static_cast<std::size_t>(records));
    times.front() = 0;
    times.back() = span;
    for (int i = 1; i < records - 1; ++i)
        times[static_cast<std::size_t>(i)] = within(rng);
    // Only the middle is sorted; the two ends are already the smallest and largest values.
    std::sort(times.begin() + 1, times.end() - 1);
    for (int i = 0; i < records; ++i) {
        CTimestampTOU record;
        // The state alternates from false at index 0, and the last argument is false for that
        // record alone.
        record.Set(CTime(first + times[static_cast<std::size_t>(i)]), i % 2 == 1, i > 0);
        data.GetRecords().Add(record);
    }
    data.SetSerialNumber("BENCH");
    data.SetConnectedLoadKW(2.5f);
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    CArchive ar(&file, CArchive::store);
    data.Store(ar);
    // The archive is closed before the file, because it may still hold buffered bytes that have to
    // be written.
    ar.Close();
    file.Close();
}

std::vector<DataFile>& DataFiles()
{
    // Built once, on the first call. Benchmarks keep pointers to the elements, so the vector must
    // not grow or be reordered afterwards.
    static std::vector<DataFile> files = [] {
        char folder[] = "/tmp/torvellan-bench-XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        // Static because the exit handler captures nothing. It is constructed before the handler
        // is registered, so it is destroyed only after the handler has run. The folder has to last
        // until exit, as the script and the cold children read from it.
        static const std::string kept = folder;
        std::atexit([] { std::filesystem::remove_all(kept); });
        std::vector<DataFile> made = {{"year", 65535, kept + "/year.log"},
                                      {"4000", 4000, kept + "/small.log"}};
        for (const DataFile& f : made)
            WriteDataFile(f.path, f.records);
        return made;
    }();
    return files;
}

// Opens the file anew on each call, so a timed load includes opening, reading and closing.
void Load(CLoggerData& data, const std::string& path)
{
    CFile file(path.c_str(), CFile::modeRead | CFile::typeBinary);
    CArchive ar(&file, CArchive::load);
    data.Load(ar);
}

// Page faults served without disk reads, counted since the process began; only the difference
// between two calls says something about a piece of work.
std::int64_t MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

bool BuildSeries(CTimeSeries& series, CLoggerData& data, int code)
{
    // SetBucketSize takes the view's code plus one: code 6 for 1 min is passed as 7.
    series.SetBucketSize(code + 1);
    int errorIndex = 0;
    BOOL done = FALSE;
    // The build runs first and sets done, which is then tested. A build that reports no error but
    // leaves done FALSE counts as a failure too.
    return !series.BuildFromData(&data, &errorIndex, TRUE, &done).IsError() && done;
}

// The child of a cold row: load, then the first series of the process; prints its time in
// nanoseconds and the page faults it took.
int ColdChild(int code, const char* path)
{
    CLoggerData data;
    Load(data, path);
    CTimeSeries series;
    // The fault counter is read outside the two clock readings, so getrusage does not add to the
    // time. Loading is finished by now and enters neither figure.
    const std::int64_t faults = MinorFaults();
    const auto begin = std::chrono::steady_clock::now();
    const bool built = BuildSeries(series, data, code);
    const auto end = std::chrono::steady_clock::now();
    const std::int64_t taken = MinorFaults() - faults;
    // Prints nothing on failure; the status of 1 makes ColdSeriesRow mark the row as failed.
    if (!built)
        return 1;
    std::printf("%lld %lld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(end - begin).count()),
                static_cast<long long>(taken));
    return 0;
}

void LoadRow(benchmark::State& state, const DataFile* file)
{
    CLoggerData data;
    // Left out of the timing, so the measured loads find the object already filled and the file
    // recently read.
    Load(data, file->path);    // warm-up
    for (auto _ : state) {
        Load(data, file->path);
        benchmark::DoNotOptimize(data.GetRecordCount());
    }
}

void WarmSeriesRow(benchmark::State& state, const DataFile* file, int code)
{
    CLoggerData data;
    Load(data, file->path);
    CTimeSeries series;
    // Lets the series do its first-time work before timing starts; the cold rows measure that
    // case.
    BuildSeries(series, data, code);    // warm-up
    for (auto _ : state) {
        if (!BuildSeries(series, data, code))
            state.SkipWithError("the data set was refused");
        benchmark::DoNotOptimize(series.GetBucket(0));
    }
}

void ColdSeriesRow(benchmark::State& state, const DataFile* file, int code)
{
    // The shell popen starts would be /proc/self/exe for the child: name this program.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    // For the year file and 1-minute buckets the arguments are "--cold-child 6" and the path of
    // year.log.
    const std::string command =
        self + " --cold-child " + std::to_string(code) + " " + file->path;
    double faults = 0;
    for (auto _ : state) {
        FILE* child = popen(command.c_str(), "r");
        long long ns = 0;
        long long taken = 0;
        const bool read = child != nullptr && std::fscanf(child, "%lld %lld", &ns, &taken) == 2;
        // pclose is called whenever the child was started, even if its output could not be read,
        // so the pipe is closed in both cases. The row needs two numbers and exit status 0.
        if (child == nullptr || pclose(child) != 0 || !read) {
            state.SkipWithError("the child process failed");
            break;
        }
        // The library expects seconds. Reporting the child's own time keeps process start and
        // loading out of the row.
        state.SetIterationTime(static_cast<double>(ns) * 1e-9);
        faults += static_cast<double>(taken);
    }
    // Averaged over the iterations of one repetition; the mean aggregate that CCollector reads
    // then averages over the repetitions.
    state.counters["faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
}

bool BuildProfile(CLoadProfileTOU& profile, CLoggerData& data, int kind)
{
    // Set up again on each build, so this call is part of the measured time, as SetBucketSize is
    // for a series.
    profile.Setup(kind, CLoadProfile::AllDays, 5, CDayOfWeek(CDayOfWeek::Monday));
    int errorIndex = 0;
    BOOL done = FALSE;
    return !profile.BuildFromData(&data, &errorIndex, TRUE, &done).IsError() && done;
}

void ProfileRow(benchmark::State& state, const DataFile* file, int kind)
{
    CLoggerData data;
    Load(data, file->path);
    CLoadProfileTOU profile;
    BuildProfile(profile, data, kind);    // warm-up
    for (auto _ : state) {
        if (!BuildProfile(profile, data, kind))
            state.SkipWithError("the data set was refused");
        benchmark::DoNotOptimize(profile.GetBucket(0));
    }
}

// A row of the closing table: the benchmark's name and the baseline figure it compares with,
// and the ratio it is held to (0: none).
struct Row
{
    // Has to match the registered name exactly, because PrintRatios finds the program's figures by
    // it.
    std::string benchmark;
    std::string file;
    // The step's key within the file's figures; the warm and cold rows of one bucket share it.
    std::string baseline;
    double target = 0;
};

// A load with its check takes at most half the baseline's.
constexpr double kLoadTarget = 0.5;

// The vector must not be empty, as the result of min_element is dereferenced.
double Min(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

// Registers 11 benchmarks per file: one load, a warm and a cold row for each of four buckets, and
// two profiles. With two files that makes 22 rows, in the order the closing table prints them.
std::vector<Row> Register()
{
    std::vector<Row> rows;
    const auto add = [&rows](benchmark::internal::Benchmark* b, const std::string& name,
                             const std::string& file, const std::string& baseline,
                             double target = 0) {
        // One iteration per repetition makes each sample a single run. The "min" statistic is
        // added by hand because the library's built-in aggregates do not include it, and
        // CCollector looks for that name.
        b->Unit(benchmark::kMicrosecond)
            ->Iterations(1)
            ->Repetitions(kRepetitions)
            ->ComputeStatistics("min", [](const std::vector<double>& v) { return Min(v); })
            ->ReportAggregatesOnly(true);
        rows.push_back({name, file, baseline, target});
        return b;
    };
    // Taken by reference, so that &file points into the static vector and stays valid when the
    // benchmarks run later.
    for (DataFile& file : DataFiles()) {
        const std::string prefix = std::string(file.name) + "/";
        add(benchmark::RegisterBenchmark((prefix + "load with check").c_str(), LoadRow, &file),
            prefix + "load with check", file.name, "load", kLoadTarget);
        for (const BucketRow& bucket : kBuckets) {
            const std::string series = "series " + std::string(bucket.name);
            const std::string baseline = "series" + std::to_string(bucket.code);
            const std::string warm = prefix + series + " warm";
            add(benchmark::RegisterBenchmark(warm.c_str(), WarmSeriesRow, &file, bucket.code),
                warm, file.name, baseline);
            const std::string cold = prefix + series + " cold";
            // Manual time makes the library use what ColdSeriesRow passes to SetIterationTime
            // instead of its own clock around popen.
            add(benchmark::RegisterBenchmark(cold.c_str(), ColdSeriesRow, &file, bucket.code)
                    ->UseManualTime(),
                cold, file.name, baseline);
        }
        for (const int kind : {int{CLoadProfile::Daily}, int{CLoadProfile::Weekly}}) {
            const bool daily = kind == CLoadProfile::Daily;
            const std::string name = prefix + (daily ? "daily" : "weekly") + " profile warm";
            add(benchmark::RegisterBenchmark(name.c_str(), ProfileRow, &file, kind),
                name, file.name, daily ? "daily" : "weekly");
        }
    }
    return rows;
}

// Keeps the min and median aggregates (nanoseconds) and the fault counters of every row.
class CCollector : public benchmark::ConsoleReporter
{
public:
    struct Figures
    {
        double min = 0;
        double median = 0;
        // -1 means the row has no fault counter; PrintRatios then leaves the column out.
        double faults = -1;
    };

    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Keeps the usual console output; the figures are only collected beside it.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The bare registered name, without the suffixes for iterations, repetitions or manual
            // time that the console shows. The min, median and mean arrive as separate runs and
            // meet in one entry here.
            Figures& f = m_figures[run.run_name.function_name];
            // The reported time is in the row's unit, and the multiplier is units per second: 250
            // us becomes 250 * 1e9 / 1e6 = 250000 ns.
            const double ns = run.GetAdjustedRealTime() * 1e9 /
                              benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.aggregate_name == "min")
                f.min = ns;
            else if (run.aggregate_name == "median")
                f.median = ns;
            if (const auto found = run.counters.find("faults");
                found != run.counters.end() && run.aggregate_name == "mean")
                f.faults = found->second.value;
        }
    }

    // Returns null for a benchmark that reported nothing, for instance one left out by a filter on
    // the command line.
    const Figures* Find(const std::string& name) const
    {
        const auto found = m_figures.find(name);
        return found != m_figures.end() ? &found->second : nullptr;
    }

private:
    std::map<std::string, Figures> m_figures;
};

// The baseline's figures by file and step, from its JSON: {"year": {"load": {"min": ns,
// "median": ns}, ...}, ...}. A small reader for exactly that shape.
using BaselineFigures = std::map<std::string, std::map<std::string, std::pair<double, double>>>;

// Tracks brace depth to tell what a key means: 1 is a file, 2 a step, 3 a figure. In {"year":
// {"load": {"min": 1200}}} the keys set file to "year" and step to "load", and 1200 is stored as
// out["year"]["load"].first.
BaselineFigures ParseBaseline(const std::string& json)
{
    BaselineFigures out;
    std::size_t at = 0;
    // Reads up to the next quote and leaves the position behind it. Escaped quotes are not
    // handled, so keys must not contain them.
    const auto nextString = [&json, &at](std::string& s) {
        const std::size_t open = json.find('"', at);
        if (open == std::string::npos)
            return false;
        const std::size_t close = json.find('"', open + 1);
        s = json.substr(open + 1, close - open - 1);
        at = close + 1;
        return true;
    };
    const auto nextNumber = [&json, &at]() {
        // Moves past the colon after the key; strtod skips the blanks and shows where the number
        // ended, from which the scan goes on.
        at = json.find(':', at) + 1;
        char* end = nullptr;
        const double value = std::strtod(json.c_str() + at, &end);
        at = static_cast<std::size_t>(end - json.c_str());
        return value;
    };
    int depth = 0;
    std::string file;
    std::string step;
    while (at < json.size()) {
        const char c = json[at];
        if (c == '{') {
            ++depth;
            ++at;
        } else if (c == '}') {
            --depth;
            ++at;
        } else if (c == '"') {
            std::string key;
            nextString(key);
            if (depth == 1)
                file = key;
            else if (depth == 2)
                step = key;
            else if (depth == 3 && key == "min")
                out[file][step].first = nextNumber();
            else if (depth == 3 && key == "median")
                out[file][step].second = nextNumber();
        } else {
            // Steps over commas, blanks and the values of keys that are not wanted.
            ++at;
        }
    }
    return out;
}

BaselineFigures RunBaseline()
{
    // The script name is a macro that must expand to a string literal, since it is joined to the
    // blanks around it. The script gets the repetition count, the zone offset in seconds, then one
    // name=path argument per file.
    std::string command = std::string(access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3"
                                                                             : "python3") +
                          " " TORVELLAN_BASELINE_SCRIPT " " +
                          std::to_string(kBaselineRepetitions) + " " +
                          std::to_string(kFixedZoneOffsetSeconds);
    for (const DataFile& f : DataFiles())
        command += " " + std::string(f.name) + "=" + f.path;
    std::string json;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            json.append(buffer, n);
        // Output from a script that failed is dropped whole, so partial figures are not compared.
        if (pclose(pipe) != 0)
            json.clear();
    }
    // An empty result stands for any failure: no pipe, a bad exit status or no output. main tests
    // for it.
    if (json.empty())
        return {};
    return ParseBaseline(json);
}

void PrintRatios(const std::vector<Row>& rows, const CCollector& collected,
                 const BaselineFigures& baseline)
{
    std::printf("\nAgainst the numpy baseline (%ld cores; ratio = program min / baseline min;\n"
                "warm: object reused; cold: first build in a fresh process, faults per build;\n"
                "the baseline's load includes its check, its steps are warm)\n",
                sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("%-28s %21s %21s %7s %8s\n", "row", "program min/median us",
                "baseline min/median us", "ratio", "faults");
    for (const Row& row : rows) {
        const CCollector::Figures* program = collected.Find(row.benchmark);
        const auto file = baseline.find(row.file);
        // Tested in this order so that the file's entry is used only if it exists. Without a
        // baseline, each row ends up here.
        if (program == nullptr || file == baseline.end() || !file->second.count(row.baseline)) {
            std::printf("%-28s (no figures)\n", row.benchmark.c_str());
            continue;
        }
        const auto [bmin, bmedian] = file->second.at(row.baseline);
        std::printf("%-28s %10.1f %10.1f %10.1f %10.1f %7.2f", row.benchmark.c_str(),
                    program->min / 1e3, program->median / 1e3, bmin / 1e3, bmedian / 1e3,
                    bmin > 0 ? program->min / bmin : 0.0);
        if (program->faults >= 0)
            std::printf(" %8.0f", program->faults);
        if (row.target > 0) {
            // A baseline minimum of 0 gives ratio 0, which counts as missed and not as met. With
            // 400 us against 1000 us the ratio is 0.40, which meets a target of 0.50.
            const double ratio = bmin > 0 ? program->min / bmin : 0.0;
            std::printf("   target <= %.2f: %s", row.target,
                        ratio > 0 && ratio <= row.target ? "met" : "MISSED");
        }
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before Initialize, which does not know this option, and before Register, so a child
    // writes no data files of its own.
    if (argc == 4 && std::strcmp(argv[1], "--cold-child") == 0) {
        LONG which = 0;
        if (!ReadWholeLong(argv[2], which)) {
            std::fprintf(stderr, "--cold-child takes a number, not \"%s\".\n", argv[2]);
            return 2;
        }
        return ColdChild(which, argv[3]);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Register has to come first, as it leads to the files being written that the script reads.
    // RunBaseline waits for the script to end, so it does not compete with the benchmarks for the
    // processor.
    const std::vector<Row> rows = Register();
    const BaselineFigures baseline = RunBaseline();
    // The benchmarks still run in this case, and their console output remains useful without
    // ratios.
    if (baseline.empty())
        std::fprintf(stderr, "The numpy baseline did not run (make deps installs it).\n");
    CCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    PrintRatios(rows, collector, baseline);
    // Only a missing baseline changes the status here; a missed target is shown in the table but
    // does not make the run fail.
    return baseline.empty() ? 1 : 0;
}
