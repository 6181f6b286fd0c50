#include "bench/support/YearOfRecords.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "data/RateScheduleSummary.h"
#include "data/StatePeriod.h"
#include "services/ApplicationServices.h"
#include "services/ValuesPCSetup.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/CommonDialogs.h"
#include "platform/ui/window/UiServices.h"
#include "platform/win32/Registry.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

// Opening a ".vrs" file (Open Rate Schedule without its editor): the file is read and its
// schedule copied into the settings store, one write of the settings file. Each beside a
// baseline: a plain write of the settings file's bytes after that copy (open, write, fsync,
// close), the least a durable copy costs. Two sizes: an ordinary schedule of four major periods
// of three minor periods each, and the largest a file may hold (kMaxMajorPeriods major
// periods, kMaxPeriods periods in all). Warm: the files are in the page cache and the store's
// hive in memory after the first iteration; the first open of each size in the process is
// printed too. Targets: the ordinary schedule well under 0.1 s, the largest under 1 s.

// Answers every file dialog with the schedule to open and every message box with its default.
class CBenchUi final : public IUiServices
{
public:
    CString path;
    int boxes = 0;
    int MessageBox(HWND, const CString&, const CString&, UINT nType) override
    {
        ++boxes;
        return AfxDefaultMessageBoxAnswer(nType);
    }
    void MessageBeep(UINT) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void RestoreWaitCursor() override {}
    void SetStatusText(const CString&) override {}
    int PrintDialog(PRINTDLG&) override { return IDCANCEL; }
    int FileDialog(OPENFILENAME& ofn, BOOL) override
    {
        return AfxCompleteFileDialog(ofn, {path}, 0);
    }
    int FolderDialog(HWND, const CString&, CString&) override { return IDCANCEL; }
    int ColorDialog(CHOOSECOLOR&) override { return IDCANCEL; }
    int FontDialog(CHOOSEFONT&) override { return IDCANCEL; }
};

class CBenchServices final : public IApplicationServices
{
public:
    CString GetProgramFolder() override { return folder; }
    int GetConnType() override { return 1; }
    void SetConnType(int) override {}
    CString GetRateSchedulePath() override { return schedulePath; }
    void SetRateSchedulePath(const CString& strPath) override { schedulePath = strPath; }
    int FindUSBDevices(int, const CString&, CString&, int* state, int, int, int, int) override
    {
        *state = 2;
        return 0;
    }
    int ProbeSerialLogger(const CString&) override { return 0; }
    CString folder;
    CString schedulePath;
};

// A settings folder and a ".vrs" file of its own for one size, on the disk the program's
// settings live on (not a memory file system, where a sync costs nothing).
// A schedule of one major period per entry of `minors`, "Period <i>" in colour i, each with
// that many all-day minor periods.
std::string ScheduleImage(const std::vector<int>& minors)
{
    CRateSchedule schedule;
    for (std::size_t i = 0; i < minors.size(); ++i) {
        CMajorPeriod major;
        major.SetName(("Period " + std::to_string(i)).c_str());
        major.SetColor(static_cast<COLORREF>(i));
        for (int j = 0; j < minors[i]; ++j)
            major.AddMinorPeriod(CMinorPeriod());
        schedule.AddMajorPeriod(major);
    }
    return schedule.FileImage();
}

class COpenSession
{
public:
    explicit COpenSession(const std::vector<int>& minors)
    {
        m_folder = std::filesystem::current_path() / ("rs-open-bench-" + std::to_string(::getpid()) +
                                                      "-" + std::to_string(minors.size()));
        std::filesystem::create_directories(m_folder / "DATA");
        ::setenv("TORVELLAN_CONFIG_DIR", (m_folder / "settings").c_str(), 1);
        const std::string image = ScheduleImage(minors);
        m_vrsBytes = image.size();
        const std::filesystem::path vrs = m_folder / "DATA" / "schedule.vrs";
        std::ofstream(vrs, std::ios::binary) << image;
        m_app.SetRegistryKey("VARN");
        m_services.folder = m_folder.c_str();
        m_ui.path = vrs.c_str();
        m_previousServices = SetApplicationServices(&m_services);
        m_previousUi = AfxSetUiServices(&m_ui);
        CValuesPCSetup::SetDataFolderProbe([](const CString&) { return TRUE; });
    }
    ~COpenSession()
    {
        CValuesPCSetup::SetDataFolderProbe(nullptr);
        AfxSetUiServices(m_previousUi);
        SetApplicationServices(m_previousServices);
        std::error_code ignored;    // a leftover folder is harmless
        std::filesystem::remove_all(m_folder, ignored);
    }
    COpenSession(const COpenSession&) = delete;
    COpenSession& operator=(const COpenSession&) = delete;

    // One open: TRUE when the schedule was read and stored without a message.
    bool Open()
    {
        CRateSchedule schedule;
        return schedule.ReadFile() && m_ui.boxes == 0;
    }
    std::size_t VrsBytes() const { return m_vrsBytes; }
    std::filesystem::path Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    std::size_t m_vrsBytes = 0;
    CWinApp m_app{"Torvellan"};
    CBenchServices m_services;
    CBenchUi m_ui;
    IApplicationServices* m_previousServices = nullptr;
    IUiServices* m_previousUi = nullptr;
};

std::vector<int> Ordinary()
{
    return std::vector<int>(4, 3);
}

// Every major period there may be, and as many minor periods as fit beside them.
std::vector<int> Largest()
{
    const int majors = CRateSchedule::kMaxMajorPeriods;
    const int minors = CRateSchedule::kMaxPeriods - majors;
    std::vector<int> each(static_cast<std::size_t>(majors), minors / majors);
    for (int i = 0; i < minors % majors; ++i)
        ++each[static_cast<std::size_t>(i)];
    return each;
}

std::map<std::string, double> g_firstOpenMs;

void OpenAndCopy(benchmark::State& state, const char* name, const std::vector<int>& minors)
{
    COpenSession session(minors);
    const auto start = std::chrono::steady_clock::now();
    if (!session.Open()) {
        state.SkipWithError("the schedule was not opened");
        return;
    }
    g_firstOpenMs[name] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (auto _ : state)
        if (!session.Open())
            state.SkipWithError("the schedule was not opened");
    state.counters["vrs_bytes"] = static_cast<double>(session.VrsBytes());
    state.counters["settings_bytes"] =
        static_cast<double>(AfxGetSettingsText(HKEY_LOCAL_MACHINE).size());
}

void PlainWrite(benchmark::State& state, const std::vector<int>& minors)
{
    COpenSession session(minors);
    if (!session.Open()) {
        state.SkipWithError("the schedule was not opened");
        return;
    }
    const std::string bytes = AfxGetSettingsText(HKEY_LOCAL_MACHINE);
    const std::string file = (session.Folder() / "plain.ini").string();
    for (auto _ : state) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const bool written = fd >= 0 &&
                             ::write(fd, bytes.data(), bytes.size()) ==
                                 static_cast<ssize_t>(bytes.size()) &&
                             ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!written)
            state.SkipWithError("the plain write failed");
    }
    state.counters["settings_bytes"] = static_cast<double>(bytes.size());
}

// Prints each run as the console does and keeps its time per iteration for the ratios.
class CRatioReporter final : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal, so that a log reads plainly.
    CRatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) != 0 ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0)
                times[run.benchmark_name()] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
    }
    std::map<std::string, double> times;    // seconds per iteration
};

} // namespace

static void BM_RateScheduleOpenPlainWriteOrdinary(benchmark::State& state)
{
    PlainWrite(state, Ordinary());
}
BENCHMARK(BM_RateScheduleOpenPlainWriteOrdinary)->Unit(benchmark::kMillisecond);

static void BM_RateScheduleOpenOrdinary(benchmark::State& state)
{
    OpenAndCopy(state, "ordinary", Ordinary());
}
BENCHMARK(BM_RateScheduleOpenOrdinary)->Unit(benchmark::kMillisecond);

static void BM_RateScheduleOpenPlainWriteLargest(benchmark::State& state)
{
    PlainWrite(state, Largest());
}
BENCHMARK(BM_RateScheduleOpenPlainWriteLargest)->Unit(benchmark::kMillisecond);

static void BM_RateScheduleOpenLargest(benchmark::State& state)
{
    OpenAndCopy(state, "largest", Largest());
}
BENCHMARK(BM_RateScheduleOpenLargest)->Unit(benchmark::kMillisecond);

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

// "--write-vrs PATH MAJORS MINORS" writes a schedule of MAJORS major periods of MINORS minor
// periods each, for trying large files in the program, and measures nothing.
int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--write-vrs") {
        const int majors = std::atoi(argv[3]);
        const int minors = std::atoi(argv[4]);
        if (majors < 0 || minors < 0)
            return 1;
        std::ofstream out(argv[2], std::ios::binary);
        out << ScheduleImage(std::vector<int>(static_cast<std::size_t>(majors), minors));
        return out ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const struct
    {
        const char* what;
        const char* measured;
        const char* baseline;
    } ratios[] = {
        {"open 4 x 3 schedule / plain write", "BM_RateScheduleOpenOrdinary",
         "BM_RateScheduleOpenPlainWriteOrdinary"},
        {"open largest schedule / plain write", "BM_RateScheduleOpenLargest",
         "BM_RateScheduleOpenPlainWriteLargest"},
        {"summary, one set / baseline", "BM_RateScheduleSummaryOneSet",
         "BM_RateScheduleBaselineOneSet"},
        {"summary, three members / baseline", "BM_RateScheduleSummaryThreeMembers",
         "BM_RateScheduleBaselineThreeMembers"},
    };
    std::printf("\nWarm: files in the page cache, the settings in memory after the first open.\n");
    for (const auto& r : ratios) {
        const auto measured = reporter.times.find(r.measured);
        const auto baseline = reporter.times.find(r.baseline);
        if (measured == reporter.times.end() || baseline == reporter.times.end())
            continue;
        std::printf("%-40s %8.3f ms / %8.3f ms = ratio %.1f\n", r.what,
                    measured->second * 1000.0, baseline->second * 1000.0,
                    measured->second / baseline->second);
    }
    for (const auto& [name, ms] : g_firstOpenMs)
        std::printf("first open in the process, %-8s %8.3f ms\n", name.c_str(), ms);
    return 0;
}
