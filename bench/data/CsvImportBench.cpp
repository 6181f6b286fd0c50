/*
 * Generates one CSV file in a temporary folder, times two importers that each turn it into a log,
 * and prints their figures in milliseconds. For a cold figure the program starts itself again
 * through popen; that child takes the --cold branch of main, times one import and prints a single
 * number for the parent to read. Program and baseline runs alternate, so a drift in machine load
 * falls on both. A failed import ends the process with status 1, so the table is not printed from
 * partial figures.
 */
#include "data/CsvImportSink.h"
#include "data/LoggerData.h"
#include "resources/Strings.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// The CSV import of a year of 65,535 transitions against what a programmer would write in
// plain C++ for the same file: std::getline, a split at commas, the six numbers of the date
// and time with std::from_chars and 6 bytes per line through std::ofstream::write. Cold runs
// are the first of a fresh process each; warm runs repeat in one process. Prints the minimum
// and median of both and the ratio of the warm minima (and of the cold medians).

namespace {

constexpr int kRecords = 65535;
constexpr int kWarmRuns = 25;
constexpr int kColdRuns = 7;

// Answers FALSE to the cancel question, so the import is not stopped through it, and sends failure
// text to stderr, away from the number a cold child prints on stdout.
class CQuietSink : public ICsvImportSink
{
public:
    void SetPercent(int) override {}
    BOOL IsCancelled() override { return FALSE; }
    void ReportFailure(const CString& text) override
    {
        std::fprintf(stderr, "import failed: %s\n", text.GetString());
    }
};

// Sorted random times over a year from 2 Jan 2023 in the fixed zone, alternating ON and OFF,
// written as the transition table exports them under en-US (12-hour times).
void WriteCsv(const std::string& path)
{
    std::mt19937_64 rng(kRecords);
    // Both bounds are inclusive: the largest offset divided by 86400 gives 364, hence day 365
    // below. Equal offsets may be drawn and are kept.
    std::uniform_int_distribution<std::int64_t> within(1, 365LL * 86400 - 1);
    std::vector<std::int64_t> offsets(kRecords);
    for (auto& offset : offsets)
        offset = within(rng);
    std::sort(offsets.begin(), offsets.end());
    std::ofstream out(path, std::ios::binary);
    // Seven labelled lines and three empty ones: BaselineImport skips exactly these ten.
    out << "Serial Number: BENCH,,,\r\nDescription: A year of transitions,,,\r\n"
           "Connected Load: 2.50 kW,,,\r\nEnergy Cost: $0.12 per kWh,,,\r\n"
           "Logger Reset: 01/01/23 00:00:00,,,\r\nTotal Time Since Reset: 8784.00 hrs,,,\r\n"
           "On-Time Since Reset: 4392.00 hrs,,,\r\n\r\n\r\n\r\n";
    static constexpr int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    for (int i = 0; i < kRecords; ++i) {
        const std::int64_t t = offsets[static_cast<std::size_t>(i)];
        // 0-based day of the year: 2 Jan 2023 is day 1, day 365 is 1 Jan 2024.
        int dayOfYear = 1 + static_cast<int>(t / 86400);
        const int year = dayOfYear == 365 ? 2024 : 2023;
        if (year == 2024)
            dayOfYear = 0;
        // Walks back from December to the last month that starts on or before the day; January's 0
        // ends the loop. Day 31 stops at month 1, whose entry is 31, giving day 1: 1 February.
        int month = 11;
        while (kDaysBefore[month] > dayOfYear)
            --month;
        const int day = dayOfYear - kDaysBefore[month] + 1;
        const int seconds = static_cast<int>(t % 86400);
        const int hour = seconds / 3600;
        const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
        char line[80];
        std::snprintf(line, sizeof line, "%d/%d/%d,%d:%02d:%02d %s,%s,%d\r\n", month + 1, day,
                      year, hour12, seconds / 60 % 60, seconds % 60,
                      hour < 12 ? "AM" : "PM", i % 2 == 0 ? "Turned ON" : "Turned OFF",
                      i % 2 == 0 ? 1 : 0);
        out << line;
    }
}

// Builds a new CLoggerData on each call, so even warm runs pay for constructing and destroying it.
bool ProgramImport(const std::string& csv, const std::string& log)
{
    CLoggerData data;
    CQuietSink sink;
    return data.ImportCsv(csv.c_str(), log.c_str(), sink) != FALSE;
}

// Days since 1970-01-01 of a civil date.
std::int64_t Days(int y, int m, int d)
{
    // Counts years from March, so the leap day falls last, in 400-year eras of 146097 days. For
    // 2023-01-02: y is 2022, era 5, yoe 22, doy 307 and doe 8342, which gives 19359.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return std::int64_t{era} * 146097 + doe - 719468;
}

bool BaselineImport(const std::string& csv, const std::string& log)
{
    std::ifstream in(csv, std::ios::binary);
    std::ofstream out(log, std::ios::binary);
    std::string line;
    // The count is tested before getline, so the first data row is left unread.
    for (int i = 0; i < 10 && std::getline(in, line); ++i) {
    }
    int lines = 0;
    while (std::getline(in, line)) {
        std::string_view fields[4];
        std::size_t start = 0;
        int count = 0;
        // The views point into line and hold only until the next getline. A row has three commas,
        // so the fourth field ends the split and keeps the '\r', which getline leaves in place.
        for (; count < 4; ++count) {
            const std::size_t comma = line.find(',', start);
            fields[count] = std::string_view(line).substr(start, comma - start);
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        int n[6];
        const char* p = fields[0].data();
        const char* end = p + fields[0].size();
        // from_chars stops at the first non-digit, and the + 1 steps over the '/' or ':' there.
        // Its error code is not needed, as WriteCsv produced the rows.
        for (int k = 0; k < 3; ++k)
            p = std::from_chars(p, end, n[k]).ptr + 1;
        p = fields[1].data();
        end = p + fields[1].size();
        for (int k = 3; k < 6; ++k)
            p = std::from_chars(p, end, n[k]).ptr + 1;
        // The remainder turns 12 into 0 first, so 12 AM gives 0 and 12 PM gives 12.
        int hour = n[3] % 12;
        if (fields[1].find("PM") != std::string_view::npos)
            hour += 12;
        // The date reads month, day, year. The 18000 seconds take the fixed zone's time to UTC:
        // 1/2/2023 12:00:01 AM becomes 1672635601.
        const std::int64_t t = Days(n[2], n[0], n[1]) * 86400 + hour * 3600 + n[4] * 60 + n[5] +
                               18000;
        const std::uint32_t u = static_cast<std::uint32_t>(t);
        // The time goes out low byte first, whatever the machine's byte order: 1672635601 is
        // 0x63B264D1, written as D1 64 B2 63. The state byte and a zero follow.
        const char record[6] = {static_cast<char>(u), static_cast<char>(u >> 8),
                                static_cast<char>(u >> 16), static_cast<char>(u >> 24),
                                fields[2] == "Turned ON" ? '\x80' : '\x00', 0};
        out.write(record, sizeof record);
        ++lines;
    }
    return lines == kRecords && out.good();
}

using Clock = std::chrono::steady_clock;

// Both importers open and close their own files, so that work is inside the measured time.
double TimeOne(bool program, const std::string& csv, const std::string& log)
{
    const auto begin = Clock::now();
    const bool ok = program ? ProgramImport(csv, log) : BaselineImport(csv, log);
    const auto end = Clock::now();
    if (!ok) {
        std::fprintf(stderr, "%s import failed\n", program ? "program" : "baseline");
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(end - begin).count();
}

struct Stats
{
    double min;
    double median;
};

Stats Summarise(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    // Needs at least one time. Both run counts are odd, so this is the true middle: index 12 of
    // 25, or 3 of 7.
    return {times.front(), times[times.size() / 2]};
}

// One run in a fresh process: this program again with --cold.
double ColdRun(bool program, const std::string& csv, const std::string& log)
{
    // readlink adds no terminator, so one byte is held back for it.
    char self[4096] = "";
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        std::exit(1);
    self[n] = '\0';
    const std::string command = std::string(self) + " --cold " +
                                (program ? "program " : "baseline ") + csv + " " + log;
    FILE* child = popen(command.c_str(), "r");
    double ms = -1.0;
    // The order matters: the number is read before pclose, which then waits for the child and
    // returns its exit status.
    if (child == nullptr || std::fscanf(child, "%lf", &ms) != 1 || pclose(child) != 0 || ms < 0) {
        std::fprintf(stderr, "cold run failed\n");
        std::exit(1);
    }
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    RegisterResourceStrings();
    // Handled before any folder or CSV is made, since the child works on the parent's files.
    if (argc == 5 && std::strcmp(argv[1], "--cold") == 0) {
        std::printf("%.6f\n", TimeOne(std::strcmp(argv[2], "program") == 0, argv[3], argv[4]));
        return 0;
    }

    // An array, not a literal, because mkdtemp writes the chosen name over the X's.
    char folder[] = "/tmp/torvellan-csv-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string csv = std::string(folder) + "/year.csv";
    const std::string programLog = std::string(folder) + "/program.log";
    const std::string baselineLog = std::string(folder) + "/baseline.log";
    WriteCsv(csv);

    std::vector<double> coldProgram, coldBaseline, warmProgram, warmBaseline;
    for (int i = 0; i < kColdRuns; ++i) {
        // Cold refers to the process: nothing here empties the system's file cache between runs.
        coldProgram.push_back(ColdRun(true, csv, programLog));
        coldBaseline.push_back(ColdRun(false, csv, baselineLog));
    }
    for (int i = 0; i < kWarmRuns; ++i) {
        warmProgram.push_back(TimeOne(true, csv, programLog));
        warmBaseline.push_back(TimeOne(false, csv, baselineLog));
    }
    std::filesystem::remove_all(folder);

    const Stats cp = Summarise(coldProgram), cb = Summarise(coldBaseline);
    const Stats wp = Summarise(warmProgram), wb = Summarise(warmBaseline);
    std::printf("CSV import of %d transitions to a \".log\" (%ld cores online)\n", kRecords,
                sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("%-6s %-24s %10s %10s\n", "", "", "min ms", "median ms");
    std::printf("%-6s %-24s %10.2f %10.2f\n", "warm", "CLoggerData::ImportCsv", wp.min, wp.median);
    std::printf("%-6s %-24s %10.2f %10.2f\n", "warm", "getline/from_chars", wb.min, wb.median);
    std::printf("%-6s %-24s %10.2f %10.2f\n", "cold", "CLoggerData::ImportCsv", cp.min, cp.median);
    std::printf("%-6s %-24s %10.2f %10.2f\n", "cold", "getline/from_chars", cb.min, cb.median);
    std::printf("ratio warm (min/min) %.2f, cold (median/median) %.2f; target at most 3\n",
                wp.min / wb.min, cp.median / cb.median);
    return 0;
}
