#include "data/LoggerData.h"

#include "data/CsvImportSink.h"
#include "data/StatusCode.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/LocaleInfo.h"
#include "tests/support/FaultyFileSystemCalls.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Records what the import reports; cancels at the given question (counted from 1), never when
// 0.
class CRecordingSink : public ICsvImportSink
{
public:
    void SetPercent(int percent) override { percents.push_back(percent); }
    BOOL IsCancelled() override { return ++questions == cancelAt; }
    void ReportFailure(const CString& text) override { failures.emplace_back(text.GetString()); }

    std::vector<int> percents;
    std::vector<std::string> failures;
    int questions = 0;
    int cancelAt = 0;
};

// A locale service with a short date of its own and 24-hour times.
class CDotDateLocale : public ILocaleInfo
{
public:
    BOOL GetInfo(LCID, LCTYPE lcType, CString& value) override
    {
        const std::map<LCTYPE, const char*> items = {{LOCALE_SSHORTDATE, "dd.MM.yyyy"},
                                                     {LOCALE_SDATE, "."},
                                                     {LOCALE_STIMEFORMAT, "HH:mm:ss"},
                                                     {LOCALE_STIME, ":"}};
        const auto found = items.find(lcType);
        if (found == items.end())
            return FALSE;
        value = found->second;
        return TRUE;
    }
    BOOL FormatNumber(LCID, DWORD, LPCSTR, const NUMBERFMTA*, CString&) override { return FALSE; }
};

// The transition table's export of a data set under en-US: serial "A123", description "Küche"
// (here in Windows-1252: 0xFC is ü), 2.5 kW, $0.12 per kWh, reset 05/13/15 10:20:30, 4.10 hours
// on since reset, and three records on 13 May 2015.
std::vector<std::string> ExampleLines()
{
    return {
        "Serial Number: A123,,,",
        "Description: K\xFC" "che,,,",
        "Connected Load: 2.50 kW,,,",
        "Energy Cost: $0.12 per kWh,,,",
        "Logger Reset: 05/13/15 10:20:30,,,",
        "Total Time Since Reset: 2.74 hrs,,,",
        "On-Time Since Reset: 4.10 hrs,,,",
        "",
        "",
        "",
        "5/13/2015,10:20:30 AM,Was OFF,0",
        "5/13/2015,11:00:00 AM,Turned ON,1",
        "5/13/2015,1:05:00 PM,Turned OFF,0",
    };
}

std::string Join(const std::vector<std::string>& lines, const char* eol = "\r\n",
                 bool lastEol = true)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (i + 1 < lines.size() || lastEol)
            text += eol;
    }
    return text;
}

struct CBytes
{
    std::vector<BYTE> bytes;
    void Put(std::initializer_list<BYTE> b) { bytes.insert(bytes.end(), b); }
    void Zeros(int n) { bytes.insert(bytes.end(), static_cast<std::size_t>(n), 0); }
};

// The ".log" of the example, version 103, derived from the file layout. Record times in the
// fixed zone (UTC-5): 2015-05-13 00:00 UTC is 1431475200, so 10:20:30 local = 15:20:30 UTC =
// 1431530430 = 0x55536BBE; 11:00:00 = 1431532800 = 0x55537500; 13:05:00 = 1431540300 =
// 0x5553924C. Periods: OFF 10:20:30-11:00:00 = 2370 s = 0x942, ON 11:00:00-13:05:00 = 7500 s =
// 0x1D4C.
std::vector<BYTE> ExampleLog()
{
    CBytes f;
    f.Put({'A', '1', '2', '3'});                     // 0-3: serial number
    f.Zeros(7);                                      // 4-10: its NUL, then unused
    f.Put({'K', 0xFC, 'c', 'h', 'e'});               // 11-15: description, ü as 0xFC
    f.Zeros(36);                                     // 16-51: its NUL, then unused
    f.Zeros(18);                                     // 52-69: spare text, empty
    f.Put({0x03, 0x00});                             // 70: record count 3
    f.Put({0xBE, 0x6B, 0x53, 0x55});                 // 72: reset time 1431530430
    f.Put({0x67, 0x00});                             // 76: version 103
    f.Put({0xBE, 0x6B, 0x53, 0x55});                 // 78: first record time
    f.Put({0x4C, 0x92, 0x53, 0x55});                 // 82: last record time
    f.Put({0x01, 0x00});                             // 86: ON periods 1
    f.Put({0x01, 0x00});                             // 88: OFF periods 1
    f.Put({0x4C, 0x1D, 0x00, 0x00});                 // 90: total ON 7500 s
    f.Put({0x42, 0x09, 0x00, 0x00});                 // 94: total OFF 2370 s
    f.Put({0x4C, 0x1D, 0x00, 0x00});                 // 98: average ON 7500 s
    f.Put({0x42, 0x09, 0x00, 0x00});                 // 102: average OFF 2370 s
    f.Put({0x4C, 0x1D, 0x00, 0x00});                 // 106: longest ON 7500 s
    f.Put({0x42, 0x09, 0x00, 0x00});                 // 110: longest OFF 2370 s
    f.Put({0x4C, 0x1D, 0x00, 0x00});                 // 114: shortest ON 7500 s
    f.Put({0x42, 0x09, 0x00, 0x00});                 // 118: shortest OFF 2370 s
    // Extension, 70 bytes.
    f.Zeros(14);                                     // 0-13: spare flag, time, value, short
    f.Put({0x00, 0x00, 0x20, 0x40});                 // 14: connected load 2.5 = 0x40200000
    f.Put({0x29, 0x00, 0x00, 0x00});                 // 18: on-time 41 tenths (4.10 rounded)
    f.Put({0x8F, 0xC2, 0xF5, 0x3D});                 // 22: cost 0.12f = 0x3DF5C28F
    f.Zeros(44);                                     // 26-69: unused
    // Records: time, state byte, a zero byte.
    f.Put({0xBE, 0x6B, 0x53, 0x55, 0x01, 0x00});     // 10:20:30 "Was OFF"
    f.Put({0x00, 0x75, 0x53, 0x55, 0x80, 0x00});     // 11:00:00 "Turned ON"
    f.Put({0x4C, 0x92, 0x53, 0x55, 0x00, 0x00});     // 13:05:00 "Turned OFF"
    return f.bytes;
}

class CsvImport : public testing::Test
{
protected:
    std::string Csv() const { return m_dir.File("data.csv"); }
    std::string Target() const { return m_dir.File("data.log"); }

    void WriteCsv(const std::string& bytes) const
    {
        std::ofstream(Csv(), std::ios::binary) << bytes;
    }
    static std::vector<BYTE> ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    BOOL Import(CLoggerData& data, CRecordingSink& sink) const
    {
        return data.ImportCsv(CString(Csv().c_str()), CString(Target().c_str()), sink);
    }
    // The names in the folder: a failed import leaves no temporary file behind.
    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    CTempDir m_dir;
};

TEST_F(CsvImport, ExportedFileImportsToTheSameFieldsAndFile)
{
    WriteCsv(Join(ExampleLines()));
    CLoggerData data;
    CRecordingSink sink;
    ASSERT_TRUE(Import(data, sink));
    EXPECT_TRUE(sink.failures.empty());

    EXPECT_STREQ(data.GetSerialNumber(), "A123");
    EXPECT_STREQ(data.GetDescription(), "K\xC3\xBC" "che");
    EXPECT_FLOAT_EQ(data.GetConnectedLoadKW(), 2.5f);
    EXPECT_FLOAT_EQ(data.GetEnergyCost(), 0.12f);
    EXPECT_EQ(data.GetResetTime().GetTime(), 1431530430);
    EXPECT_EQ(data.GetOnTimeSinceReset(), 41);
    const std::vector<std::pair<LONGLONG, BYTE>> expected = {
        {1431530430, 0x01}, {1431532800, 0x80}, {1431540300, 0x00}};
    ASSERT_EQ(data.GetRecordCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(data.GetRecords().GetAt(i).GetTime().GetTime(), expected[i].first);
        EXPECT_EQ(data.GetRecords().GetAt(i).GetStateByte(), expected[i].second);
    }
    EXPECT_EQ(ReadBytes(Target()), ExampleLog());
    EXPECT_EQ(sink.percents, (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(Files(), (std::set<std::string>{"data.csv", "data.log"}));
}

// Every encoding and line end the file may come in gives the same data file.
TEST_F(CsvImport, EncodingsAndLineEndsGiveTheSameDataFile)
{
    std::vector<std::string> utf8 = ExampleLines();
    utf8[1] = "Description: K\xC3\xBC" "che,,,";
    const std::string bom = "\xEF\xBB\xBF";
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"Windows-1252, CR LF", Join(ExampleLines())},
        {"Windows-1252, LF", Join(ExampleLines(), "\n")},
        {"Windows-1252, no last line end", Join(ExampleLines(), "\r\n", false)},
        {"UTF-8, LF", Join(utf8, "\n")},
        {"UTF-8, CR LF, no last line end", Join(utf8, "\r\n", false)},
        {"UTF-8 with BOM, CR LF", bom + Join(utf8)},
        {"UTF-8 with BOM, LF, no last line end", bom + Join(utf8, "\n", false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Target());
        WriteCsv(c.bytes);
        CLoggerData data;
        CRecordingSink sink;
        EXPECT_TRUE(Import(data, sink));
        EXPECT_EQ(sink.failures, std::vector<std::string>{});
        EXPECT_EQ(ReadBytes(Target()), ExampleLog());
    }
}

// Header values as a user may have edited them.
TEST_F(CsvImport, HeaderValuesAreRead)
{
    struct Case
    {
        const char* name;
        int line;
        const char* text;
        int onTenths;
        LONGLONG reset;
        float load;
    };
    // 05/13/15 10:20:30 in the fixed zone is 1431530430; 05/13/91 10:20:30 = 15:20:30 UTC =
    // 674148030; 01/01/39 00:00:00 = -978289200; the last second of the file's signed 32-bit
    // time, 2147483647, is 01/18/38 22:14:07.
    const Case cases[] = {
        {"exported on-time", 6, "On-Time Since Reset: 4.10 hrs,,,", 41, 1431530430, 2.5f},
        {"on-time rounded up", 6, "On-Time Since Reset: 4.06 hrs", 41, 1431530430, 2.5f},
        {"on-time rounded down", 6, "On-Time Since Reset: 4.04 hrs", 40, 1431530430, 2.5f},
        {"year 91 is 1991", 4, "Logger Reset: 05/13/91 10:20:30,,,", 41, 674148030, 2.5f},
        {"a four-digit year", 4, "Logger Reset: 05/13/2015 10:20:30,,,", 41, 1431530430, 2.5f},
        {"never reset: year 69 is 1969", 4, "Logger Reset: 12/31/69 19:00:00,,,", 41, 0, 2.5f},
        {"year 38 is 2038", 4, "Logger Reset: 01/18/38 22:14:07,,,", 41, 2147483647, 2.5f},
        {"year 39 is 1939", 4, "Logger Reset: 01/01/39 00:00:00,,,", 41, -978289200, 2.5f},
        {"no load", 2, "Connected Load: -1.00 kW,,,", 41, 1431530430, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = ExampleLines();
        lines[static_cast<std::size_t>(c.line)] = c.text;
        WriteCsv(Join(lines));
        CLoggerData data;
        CRecordingSink sink;
        EXPECT_TRUE(Import(data, sink));
        EXPECT_EQ(data.GetOnTimeSinceReset(), c.onTenths);
        EXPECT_EQ(data.GetResetTime().GetTime(), c.reset);
        EXPECT_FLOAT_EQ(data.GetConnectedLoadKW(), c.load);
    }
}

// A text value ends at a zero byte, as the ".log" field it goes to does: what follows it
// would be written into the file but never read back.
TEST_F(CsvImport, TextValuesEndAtAZeroByte)
{
    struct Case
    {
        const char* name;
        std::size_t line;
        std::string text;
        std::string serial;
        std::string description;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"serial number", 0, "Serial Number: A1\0B9,,,"s, "A1", "K\xC3\xBC" "che"},
        {"description", 1, "Description: Pu\0mp,,,"s, "A123", "Pu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = ExampleLines();
        lines[c.line] = c.text;
        WriteCsv(Join(lines));
        CLoggerData data;
        CRecordingSink sink;
        ASSERT_TRUE(Import(data, sink));
        const CString& serial = data.GetSerialNumber();
        const CString& description = data.GetDescription();
        EXPECT_EQ(std::string(serial.GetString(), serial.GetLength()), c.serial);
        EXPECT_EQ(std::string(description.GetString(), description.GetLength()),
                  c.description);
        // Bytes 0-10 of the file: the serial number, then zeros to the field's end.
        const std::vector<BYTE> log = ReadBytes(Target());
        ASSERT_GE(log.size(), 11u);
        std::vector<BYTE> field(11, 0);
        std::copy(c.serial.begin(), c.serial.end(), field.begin());
        EXPECT_EQ(std::vector<BYTE>(log.begin(), log.begin() + 11), field);
    }
}

// One data line in each layout the file may hold.
TEST(CsvDataLine, LayoutsGiveTheRecordTimeAndState)
{
    struct Case
    {
        const char* line;
        bool dotLocale;
        LONG time;
        BYTE state;
    };
    // 2015-01-02 13:05:00 in the fixed zone = 18:05:00 UTC = 1420221900.
    const Case cases[] = {
        {"1/2/2015,1:05:00 PM,Turned ON,1", false, 1420221900, 0x80},
        {"02/01/2015,13:05:00,Turned ON,1", false, 1420221900, 0x80},
        {"02.01.2015,13:05:00,Turned ON,1", true, 1420221900, 0x80},
        {"02/01/2015,13:05:00,Turned ON,1", true, 1420221900, 0x80},
        // 12 AM is midnight, 12 PM noon: 00:05 = 1420175100, 12:05 = 1420218300.
        {"1/2/2015,12:05:00 AM,Was ON,1", false, 1420175100, 0x81},
        {"1/2/2015,12:05:00 PM,Was OFF,0", false, 1420218300, 0x01},
        // A two-digit year below 50 is of this century; the state word may end the line.
        {"1/2/15,1:05:00 PM,Turned OFF", false, 1420221900, 0x00},
        {"02/01/2015,13:05:00,Was ON", false, 1420221900, 0x81},
        // A day and month of one digit in the 24-hour layout: the state after the 2nd comma.
        {"2/1/2015,13:05:00,Turned ON,1", false, 1420221900, 0x80},
    };
    CDotDateLocale dotLocale;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CLocaleInfoScope locale(c.dotLocale ? &dotLocale : GetLocaleInfoService());
        CTimestampTOUArray records;
        CRecordingSink sink;
        LONG time = 0;
        BYTE state = 0x55;
        EXPECT_TRUE(records.ParseCsvLine("x.csv", 11, c.line, time, state, sink));
        EXPECT_EQ(time, c.time);
        EXPECT_EQ(state, c.state);
        EXPECT_TRUE(sink.failures.empty());
    }
}

TEST(CsvDataLine, EmptyLineLeavesTheOutputs)
{
    CTimestampTOUArray records;
    CRecordingSink sink;
    LONG time = 7;
    BYTE state = 9;
    EXPECT_TRUE(records.ParseCsvLine("x.csv", 11, "", time, state, sink));
    EXPECT_EQ(time, 7);
    EXPECT_EQ(state, 9);
}

// Input the import refuses: each gives its one message, with the line that holds the fault,
// and no data file.
TEST_F(CsvImport, MalformedInputIsRefusedWithItsMessage)
{
    const std::string path = Csv();
    auto lineInvalid = [&](int line) {
        return "Error: Line " + std::to_string(line) + " is invalid for CSV file:\n\n" + path;
    };
    auto timeInvalid = [&](int line) {
        return "Error: Invalid time or date on line " + std::to_string(line) +
               " of CSV file:\n\n" + path;
    };
    struct Case
    {
        const char* name;
        int line;               // index into the example's lines
        std::string text;       // its new text
        std::string message;
    };
    const Case cases[] = {
        {"hour 25", 12, "5/13/2015,25:00:00,Turned ON,1", timeInvalid(13)},
        {"year 60", 12, "5/13/60,11:00:00 AM,Turned ON,1", timeInvalid(13)},
        {"30 February", 12, "2/30/2016,11:00:00 AM,Turned ON,1", timeInvalid(13)},
        {"minute 60", 11, "13/05/2015,11:60:00,Turned ON,1", timeInvalid(12)},
        {"year past 2100", 12, "5/13/2101,11:00:00 AM,Turned ON,1", timeInvalid(13)},
        {"a number missing", 12, "5/13,11:00:00 AM,Turned ON,1", timeInvalid(13)},
        {"state in other case", 12, "5/13/2015,11:00:00 AM,Turned On,1", lineInvalid(13)},
        {"5,000-byte line", 12, std::string(5000, '1'), lineInvalid(13)},
        {"four commas", 10, "5/13/2015,10:20:30 AM,Was OFF,0,7",
         "The CSV file contains invalid or Time Series data. Only\nTransition Data can be "
         "imported."},
        {"two commas", 10, "5/13/2015,10:20:30 AM,Was OFF",
         "The CSV file contains invalid or unknown data. Only\nTransition Data can be "
         "imported."},
        {"a number after the second comma", 10, "5/13/2015,10:00,4.5,1",
         "The CSV file contains invalid or Load Profile data. Only\nTransition Data can be "
         "imported."},
        {"a digit on line 1", 0, "1234",
         "Error: The CSV file header is missing for file:\n\n" + path +
             "\n\nThe CSV file has an old or invalid format, or does not contain Transition "
             "Data.\nCannot import the CSV file."},
        {"a title line among the ten", 7, "Pump house, north wing",
         "The CSV file contains an invalid number of header lines.\nRead 9 header lines; "
         "expected 10 lines."},
        {"invalid reset", 4, "Logger Reset: 13/05/15 10:20:30,,,", timeInvalid(5)},
        {"reset without seconds", 4, "Logger Reset: 05/13/15 10:20,,,", timeInvalid(5)},
        {"reset past the file's last second", 4, "Logger Reset: 01/18/38 22:14:08",
         timeInvalid(5)},
        {"reset before the file's first second", 4, "Logger Reset: 12/13/1901 15:45:51",
         timeInvalid(5)},
        {"header line too long", 2, "Connected Load: " + std::string(4090, '9'), lineInvalid(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = ExampleLines();
        lines[static_cast<std::size_t>(c.line)] = c.text;
        WriteCsv(Join(lines));
        CLoggerData data;
        CRecordingSink sink;
        EXPECT_FALSE(Import(data, sink));
        EXPECT_EQ(sink.failures, std::vector<std::string>{c.message});
        EXPECT_EQ(Files(), std::set<std::string>{"data.csv"});
    }
}

// Files that end too early.
TEST_F(CsvImport, ShortFilesAreRefused)
{
    const std::string readError = "Error: Error reading CSV file :\n\n" + Csv();
    const std::string unknown =
        "The CSV file contains invalid or unknown data. Only\nTransition Data can be imported.";
    std::vector<std::string> nineAndADigit = ExampleLines();
    nineAndADigit.resize(9);
    nineAndADigit.push_back("1");
    struct Case
    {
        const char* name;
        std::size_t lines;    // how many of the lines are kept
        std::vector<std::string> text;
        std::string message;
    };
    const Case cases[] = {
        {"empty file", 0, ExampleLines(), readError},
        {"five header lines", 5, ExampleLines(), readError},
        {"ten header lines, no data", 10, ExampleLines(), readError},
        {"no line long enough to be a record", 10, nineAndADigit, unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = c.text;
        lines.resize(c.lines);
        WriteCsv(Join(lines));
        CLoggerData data;
        CRecordingSink sink;
        EXPECT_FALSE(Import(data, sink));
        EXPECT_EQ(sink.failures, std::vector<std::string>{c.message});
        EXPECT_EQ(Files(), std::set<std::string>{"data.csv"});
    }
}

TEST_F(CsvImport, LinesUpToTheLimitAreTaken)
{
    // A data line and a header line of exactly 4,096 bytes are read whole.
    std::vector<std::string> lines = ExampleLines();
    lines[12] = "5/13/2015,1:05:00 PM,Turned OFF," + std::string(4096 - 32, '0');
    ASSERT_EQ(lines[12].size(), 4096u);
    lines[7] = std::string(4096, ',');
    WriteCsv(Join(lines));
    CLoggerData data;
    CRecordingSink sink;
    EXPECT_TRUE(Import(data, sink));
    EXPECT_EQ(sink.failures, std::vector<std::string>{});
    EXPECT_EQ(data.GetRecordCount(), 3);
}

// Shapes of a header the import accepts besides the exported one.
TEST_F(CsvImport, ShorterHeaderEndsAtTheFirstDigit)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> header;
    };
    const Case cases[] = {
        {"nine lines then data",
         {"Serial Number: A123", "Description: Pump", "", "", "", "", "", "", ""}},
        {"labels only", {"Serial Number: A123,,,,,"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Target());
        std::vector<std::string> lines = c.header;
        const std::vector<std::string> example = ExampleLines();
        lines.insert(lines.end(), example.begin() + 10, example.end());
        // CR LF: data starts where the digit line starts, not one byte off.
        WriteCsv(Join(lines));
        CLoggerData data;
        CRecordingSink sink;
        EXPECT_TRUE(Import(data, sink));
        EXPECT_EQ(sink.failures, std::vector<std::string>{});
        EXPECT_STREQ(data.GetSerialNumber(), "A123");
        ASSERT_EQ(data.GetRecordCount(), 3);
        EXPECT_EQ(data.GetRecords().GetAt(0).GetTime().GetTime(), 1431530430);
    }
}

// Blank and ",,"-led lines among the data are skipped; messages still name the file's line.
TEST_F(CsvImport, SkippedLinesKeepTheLineNumbers)
{
    std::vector<std::string> lines = ExampleLines();
    lines.insert(lines.begin() + 11, {"", ",,,", "x"});
    lines.back() = "5/13/2015,1:05:00 PM,Turned OF,0";
    WriteCsv(Join(lines));
    CLoggerData data;
    CRecordingSink sink;
    EXPECT_FALSE(Import(data, sink));
    EXPECT_EQ(sink.failures, std::vector<std::string>{"Error: Line 16 is invalid for CSV file:"
                                                      "\n\n" + Csv()});

    lines.back() = ExampleLines().back();
    WriteCsv(Join(lines));
    sink = CRecordingSink();
    EXPECT_TRUE(Import(data, sink));
    EXPECT_EQ(ReadBytes(Target()), ExampleLog());
}

TEST_F(CsvImport, MissingCsvFileIsReportedAsOpen)
{
    CLoggerData data;
    CRecordingSink sink;
    EXPECT_FALSE(Import(data, sink));
    EXPECT_EQ(sink.failures,
              std::vector<std::string>{Csv() + " is currently open.\nFile must be closed before "
                                               "the operation can be completed."});
    EXPECT_TRUE(Files().empty());
}

// Records for a large file: ON and OFF turns a minute apart from 2015-01-02 00:00 (fixed zone,
// 1420174800), written in the 24-hour layout.
std::string ManyRecordLines(int count)
{
    std::vector<std::string> header = ExampleLines();
    header.resize(10);
    std::string text = Join(header);
    text.reserve(text.size() + static_cast<std::size_t>(count) * 34);
    char line[64];
    for (int i = 0; i < count; ++i) {
        const int minutes = i;
        const int day = 2 + minutes / 1440;
        const int month = 1 + (day - 1) / 31;
        std::snprintf(line, sizeof line, "%02d/%02d/2015,%02d:%02d:00,%s,%d\r\n",
                      (day - 1) % 31 + 1, month, minutes / 60 % 24, minutes % 60,
                      i % 2 == 0 ? "Turned ON" : "Turned OFF", i % 2 == 0 ? 1 : 0);
        text += line;
    }
    return text;
}

TEST_F(CsvImport, AsManyRecordsAsADataFileHoldsImportAndReload)
{
    WriteCsv(ManyRecordLines(CLoggerData::kMaxFileRecords));
    CLoggerData data;
    CRecordingSink sink;
    ASSERT_TRUE(Import(data, sink));
    EXPECT_EQ(sink.percents.size(), 100u);
    EXPECT_EQ(sink.percents.back(), 100);

    CFile file(Target().c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    CLoggerData loaded;
    loaded.Load(ar);
    ASSERT_EQ(loaded.GetRecordCount(), 65535);
    // Record 65,534 is minute 65,534 after the start: 45 days, 12:14; ON at even records.
    EXPECT_EQ(loaded.GetRecords().GetAt(65534).GetTime().GetTime(), 1420174800 + 65534 * 60);
    EXPECT_EQ(loaded.GetRecords().GetAt(65534).GetStateByte(), 0x80);
    EXPECT_EQ(loaded.GetRecords().GetAt(1).GetStateByte(), 0x00);
}

TEST_F(CsvImport, MoreRecordsThanADataFileHoldsWriteNothing)
{
    const std::string message =
        "The CSV file holds more than 65,535 transition records, the most a data file holds."
        "\nSplit the CSV file and import each part.";
    for (int count : {65536, 1000000}) {
        SCOPED_TRACE(count);
        WriteCsv(ManyRecordLines(count));
        CLoggerData data;
        CRecordingSink sink;
        EXPECT_FALSE(Import(data, sink));
        EXPECT_EQ(sink.failures, std::vector<std::string>{message});
        EXPECT_EQ(data.GetRecordCount(), 0);
        EXPECT_EQ(Files(), std::set<std::string>{"data.csv"});
    }
}

// A cancel or a failure at any point keeps the data file there was, byte for byte.
TEST_F(CsvImport, ExistingTargetSurvivesCancelAndFailure)
{
    const std::vector<BYTE> before = {'o', 'l', 'd', 0x00, 0xFF};
    struct Case
    {
        const char* name;
        int cancelAt;
        bool badLastLine;
        std::size_t failures;
    };
    const Case cases[] = {
        {"cancel before the header", 1, false, 0},
        {"cancel in the counting pass", 3, false, 0},
        {"cancel in the data pass", 7, false, 0},
        {"a bad last line", 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(Target(), std::ios::binary)
            .write(reinterpret_cast<const char*>(before.data()),
                   static_cast<std::streamsize>(before.size()));
        std::vector<std::string> lines = ExampleLines();
        if (c.badLastLine)
            lines.back() = "5/13/2015,1:05:00 PM,Turned,0";
        WriteCsv(Join(lines));
        CLoggerData data;
        CRecordingSink sink;
        sink.cancelAt = c.cancelAt;
        EXPECT_FALSE(Import(data, sink));
        EXPECT_EQ(sink.failures.size(), c.failures);
        EXPECT_EQ(data.GetRecordCount(), 0);
        EXPECT_EQ(ReadBytes(Target()), before);
        EXPECT_EQ(Files(), (std::set<std::string>{"data.csv", "data.log"}));
    }
}

// Every step of writing the data file may fail: the old file stays whole, no temporary is
// left, and the failing rename names the file that could not be replaced.
TEST_F(CsvImport, FailingWriteStepsKeepTheExistingTarget)
{
    const std::vector<BYTE> before = {'o', 'l', 'd'};
    // Each step names its own cause; "Error: Could not open file" stood for all of them.
    const std::string hardware = "A hardware I/O error was reported while accessing " + Target();
    struct Case
    {
        EFileCall call;
        int error;
        std::string message;
    };
    const Case cases[] = {
        {EFileCall::MakeTemp, EACCES,
         Target() + " could not be saved: its folder cannot take new files."},
        {EFileCall::MakeTemp, EROFS,
         Target() + " could not be saved: its folder cannot take new files."},
        {EFileCall::MakeTemp, ENOSPC, "Disk full while accessing " + Target() + "."},
        {EFileCall::Write, ENOSPC, "Disk full while accessing " + Target() + "."},
        {EFileCall::Write, EDQUOT, "Disk full while accessing " + Target() + "."},
        {EFileCall::Sync, EIO, hardware + "."},
        {EFileCall::Close, EIO, hardware + "."},
        {EFileCall::Rename, EACCES, "Access to " + Target() + " was denied."},
    };
    WriteCsv(Join(ExampleLines()));
    CFaultyFileSystemCalls calls;
    calls.Watch(m_dir.Path().string());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(FileCallName(c.call)) + " " + std::strerror(c.error));
        std::ofstream(Target(), std::ios::binary)
            .write(reinterpret_cast<const char*>(before.data()),
                   static_cast<std::streamsize>(before.size()));
        calls.Reset();
        calls.FailNth(c.call, 0, c.error);
        CLoggerData data;
        CRecordingSink sink;
        EXPECT_FALSE(Import(data, sink));
        EXPECT_EQ(sink.failures, std::vector<std::string>{c.message});
        EXPECT_EQ(ReadBytes(Target()), before);
        EXPECT_EQ(Files(), (std::set<std::string>{"data.csv", "data.log"}));
    }

    // Writes that take a few bytes at a time still make the whole file.
    calls.Reset();
    calls.LimitWrites(7);
    CLoggerData data;
    CRecordingSink sink;
    EXPECT_TRUE(Import(data, sink));
    EXPECT_EQ(ReadBytes(Target()), ExampleLog());
}

// The example file in the repository imports into data without a discontinuity.
TEST_F(CsvImport, ShippedExampleImports)
{
    CLoggerData data;
    CRecordingSink sink;
    ASSERT_TRUE(data.ImportCsv(TORVELLAN_EXAMPLE_CSV, Target().c_str(), sink));
    EXPECT_EQ(sink.failures, std::vector<std::string>{});
    EXPECT_STREQ(data.GetSerialNumber(), "TV-1207");
    EXPECT_EQ(data.GetRecordCount(), 84);
    CStatusCode status;
    int index = 0;
    data.ValidateRecords(status, index);
    EXPECT_FALSE(status.IsError()) << "record " << index;
}

} // namespace
