#include "views/table/TransitionDataCsv.h"

#include "data/CsvImportSink.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "platform/core/StdioFile.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/DialogTemplate.h"
#include "platform/ui/window/WndQt.h"
#include "resources/resource.h"
#include "tests/frame/LocaleItems.h"
#include "tests/support/TempDir.h"
#include "tests/support/UserLocaleScope.h"
#include "tests/views/table/ProgressProbe.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr BYTE kWasOn = 0x81;
constexpr BYTE kTurnedOn = 0x80;
constexpr BYTE kTurnedOff = 0x00;

// 2015-05-13 00:00:00 in the fixed zone (UTC-5) = 05:00:00 UTC = 1431475200 + 18000.
constexpr LONG kMay13 = 1431493200;

struct Rec
{
    LONG time;
    BYTE state;
};

// A one-member document: serial "A123", description "Küche", 2.5 kW, $0.12 per kWh, reset on
// 13 May 2015 at 08:00:00, 4.1 hours on since reset.
void FillDocument(CLoggerDataDoc& doc, const std::vector<Rec>& records)
{
    auto* data = new CLoggerData;
    data->SetSerialNumber("A123");
    data->SetDescription("K\xC3\xBC" "che");
    data->SetConnectedLoadKW(2.5f);
    data->SetEnergyCost(0.12f);
    data->SetResetTime(CTime(static_cast<time_t>(kMay13 + 8 * 3600)));
    data->SetOnTimeSinceReset(41);
    std::vector<BYTE> bytes;
    for (const Rec& r : records) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<BYTE>(static_cast<std::uint32_t>(r.time) >> shift));
        bytes.push_back(r.state);
        bytes.push_back(0);
    }
    data->SetRecords(bytes.data(), static_cast<int>(records.size()));
    data->RecomputeSummary();
    doc.m_bAutoDelete = FALSE;
    doc.AddMember(data, "A123.log");
}

class TransitionCsv : public testing::Test
{
protected:
    std::string Path() const { return m_dir.File("export.csv"); }
    BOOL Export(BOOL showProgress)
    {
        CStdioFile file(Path().c_str(), CFile::modeCreate | CFile::modeWrite);
        const BOOL result = ExportTransitionDataCSV(&m_doc, 0, file, Path().c_str(),
                                                    showProgress);
        file.Close();
        return result;
    }
    std::string Written() const
    {
        std::ifstream in(Path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    CItemLocale m_enUs{CItemLocale::EnUs()};
    CLocaleInfoScope m_locale{&m_enUs};
    CTempDir m_dir;
    CLoggerDataDoc m_doc;
};

TEST_F(TransitionCsv, WritesTheHeaderAndOneLinePerRecord)
{
    FillDocument(m_doc, {{kMay13 + 10 * 3600 + 15 * 60, kTurnedOn},
                         {kMay13 + 11 * 3600 + 20 * 60 + 30, kTurnedOff}});
    ASSERT_TRUE(Export(FALSE));
    // Text mode: every line ends in CR LF; "Küche" has a Windows-1252 form, ü = 0xFC. The
    // total time since reset counts whole minutes: 08:00:00 to 11:20:30 is 3 h 20 min = 3.33.
    const std::string golden =
        "Serial Number: A123,,,\r\n"
        "Description: K\xFC" "che,,,\r\n"
        "Connected Load: 2.50 kW,,,\r\n"
        "Energy Cost: $0.12 per kWh,,,\r\n"
        "Logger Reset: 05/13/15 08:00:00,,,\r\n"
        "Total Time Since Reset: 3.33 hrs,,,\r\n"
        "On-Time Since Reset: 4.10 hrs,,,\r\n"
        "\r\n"
        "\r\n"
        "\r\n"
        "5/13/2015,10:15:00 AM,Turned ON,1\r\n"
        "5/13/2015,11:20:30 AM,Turned OFF,0\r\n";
    EXPECT_EQ(Written(), golden);
}

class CFailureSink : public ICsvImportSink
{
public:
    void SetPercent(int) override {}
    BOOL IsCancelled() override { return FALSE; }
    void ReportFailure(const CString& text) override { failures.emplace_back(text.GetString()); }
    std::vector<std::string> failures;
};

// The reset line for reset times across all the file's field holds, those before the first
// record time included: 0 is a data set never reset.
TEST_F(TransitionCsv, ResetLineForEveryTimeTheFileHolds)
{
    struct Case
    {
        LONGLONG reset;
        const char* line;
    };
    const Case cases[] = {
        {0, "Logger Reset: 12/31/69 19:00:00,,,"},
        {-1, "Logger Reset: 12/31/69 18:59:59,,,"},
        {kMinRecordTime, "Logger Reset: 01/01/70 00:00:00,,,"},
        {kMay13 + 8 * 3600, "Logger Reset: 05/13/15 08:00:00,,,"},
        {2147483647, "Logger Reset: 01/18/38 22:14:07,,,"},
        {-2147483647 - 1, "Logger Reset: 12/13/01 15:45:52,,,"},
    };
    FillDocument(m_doc, {{kMay13, kWasOn}, {kMay13 + 60, kTurnedOff}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reset);
        m_doc.GetLoggerData(0)->SetResetTime(CTime(static_cast<time_t>(c.reset)));
        ASSERT_TRUE(Export(FALSE));
        const std::string text = Written();
        EXPECT_NE(text.find(std::string("\r\n") + c.line + "\r\n"), std::string::npos)
            << text;
    }
}

// Records that are no data of the logger's stay out of the file: an invalid one (as a
// cut-short file leaves them) and one before 1970 (a time no record can hold, such as the
// "Was OFF" at time 0 an older program wrote for each missing record). The rest of the file
// reads back.
TEST_F(TransitionCsv, OnlyRealRecordsAreWritten)
{
    constexpr BYTE kBadState = 0x42;
    FillDocument(m_doc, {{kMay13 + 10 * 3600, kTurnedOn},
                         {kMay13 + 11 * 3600, kBadState},
                         {kMay13 + 12 * 3600, kTurnedOff},
                         {0, 0x01},
                         {kMinRecordTime - 1, kWasOn}});
    ASSERT_TRUE(Export(FALSE));
    const std::string text = Written();
    // The header's last line end and its three empty lines come before the records.
    const std::string records = text.substr(text.find("\r\n\r\n\r\n\r\n") + 8);
    EXPECT_EQ(records, "5/13/2015,10:00:00 AM,Turned ON,1\r\n"
                       "5/13/2015,12:00:00 PM,Turned OFF,0\r\n");
    CLoggerData imported;
    CFailureSink sink;
    EXPECT_TRUE(imported.ImportCsv(Path().c_str(), m_dir.File("back.log").c_str(), sink));
    EXPECT_EQ(sink.failures, std::vector<std::string>{});
    EXPECT_EQ(imported.GetRecordCount(), 2);
}

// What the export writes, the import reads back to the same data set, in the locale forms of
// either side of the Atlantic.
TEST_F(TransitionCsv, ExportImportsBackToTheSameData)
{
    FillDocument(m_doc, {{kMay13 + 15, kWasOn}, {kMay13 + 10 * 3600 + 15 * 60, kTurnedOff},
                         {kMay13 + 86400 * 40 + 13 * 3600 + 1, kTurnedOn}});
    CItemLocale dayFirst({{LOCALE_SSHORTDATE, "dd.MM.yyyy"}, {LOCALE_SDATE, "."},
                          {LOCALE_STIMEFORMAT, "HH:mm:ss"}, {LOCALE_STIME, ":"}});
    ILocaleInfo* const locales[] = {&m_enUs, &dayFirst};
    for (ILocaleInfo* locale : locales) {
        SCOPED_TRACE(locale == &m_enUs ? "en-US" : "dd.MM.yyyy");
        CLocaleInfoScope scope(locale);
        ASSERT_TRUE(Export(FALSE));
        CLoggerData imported;
        CFailureSink sink;
        ASSERT_TRUE(imported.ImportCsv(Path().c_str(), m_dir.File("back.log").c_str(), sink));
        EXPECT_EQ(sink.failures, std::vector<std::string>{});
        const CLoggerData& original = *m_doc.GetLoggerData(0);
        EXPECT_STREQ(imported.GetSerialNumber(), original.GetSerialNumber());
        EXPECT_STREQ(imported.GetDescription(), original.GetDescription());
        EXPECT_EQ(imported.GetConnectedLoadKW(), original.GetConnectedLoadKW());
        EXPECT_EQ(imported.GetEnergyCost(), original.GetEnergyCost());
        EXPECT_EQ(imported.GetResetTime(), original.GetResetTime());
        EXPECT_EQ(imported.GetOnTimeSinceReset(), original.GetOnTimeSinceReset());
        ASSERT_EQ(imported.GetRecordCount(), original.GetRecordCount());
        for (int i = 0; i < original.GetRecordCount(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(imported.GetRecords().GetAt(i).GetTime(),
                      original.GetRecords().GetAt(i).GetTime());
            EXPECT_EQ(imported.GetRecords().GetAt(i).GetStateByte(),
                      original.GetRecords().GetAt(i).GetStateByte());
        }
    }
}

// A data set without a connected load or an energy cost (the Summary's "No Load Defined" and
// "Unknown") keeps the header's fixed form, which older exports share: -1.00 kW stands for a
// load never set, $0.00 for an unknown cost. Both read back as none, so the imported file
// shows what the exported one showed, not a load of -1 kW or a cost of nothing.
TEST_F(TransitionCsv, NoLoadAndNoCostExportAndImportBackAsNone)
{
    struct Case
    {
        const char* name;
        float load;
        const char* loadLine;
    };
    const Case cases[] = {
        {"never set", -1.0f, "Connected Load: -1.00 kW,,,"},
        {"set to 0", 0.0f, "Connected Load: 0.00 kW,,,"},
    };
    FillDocument(m_doc, {{kMay13, kWasOn}, {kMay13 + 60, kTurnedOff}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc.GetLoggerData(0)->SetConnectedLoadKW(c.load);
        m_doc.GetLoggerData(0)->SetEnergyCost(0.0f);
        ASSERT_TRUE(Export(FALSE));
        const std::string text = Written();
        EXPECT_NE(text.find(std::string("\r\n") + c.loadLine + "\r\n"), std::string::npos)
            << text;
        EXPECT_NE(text.find("\r\nEnergy Cost: $0.00 per kWh,,,\r\n"), std::string::npos) << text;

        CLoggerData imported;
        CFailureSink sink;
        ASSERT_TRUE(imported.ImportCsv(Path().c_str(), m_dir.File("back.log").c_str(), sink));
        EXPECT_EQ(sink.failures, std::vector<std::string>{});
        EXPECT_FALSE(imported.HasConnectedLoad());
        EXPECT_LE(imported.GetEnergyCost(), 0.0f);
        // Opened again, the document has none either: the Summary shows a load and a cost
        // only above 0.
        CLoggerDataDoc back;
        back.m_bAutoDelete = FALSE;
        back.AddMember(new CLoggerData(imported), "back.log");
        EXPECT_LE(back.GetConnectedLoadKW(-2), 0.0f);
        EXPECT_LE(back.GetEnergyCost(-2), 0.0f);
    }
}

// Import, export, import again: both imports give the same data file, for reset times from
// never reset (0) to the last second the file holds and records up to then, in either locale
// form of the table and (in the de_DE run) whatever locale the process has.
class TransitionCsvRoundTrip : public testing::Test
{
protected:
    static std::vector<BYTE> ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteText(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    CUserLocaleScope m_userLocale;
    CTempDir m_dir;
};

TEST_F(TransitionCsvRoundTrip, ImportExportImportGivesTheSameDataFile)
{
    const std::vector<std::string> may2015 = {"5/13/2015,10:20:30 AM,Was OFF,0",
                                              "5/13/2015,11:00:00 AM,Turned ON,1",
                                              "5/13/2015,1:05:00 PM,Turned OFF,0"};
    struct Case
    {
        const char* name;
        const char* resetLine;    // line 5 of the header
        LONGLONG reset;
        std::vector<std::string> records;
    };
    // 05/13/15 10:20:30 in the fixed zone is 1431530430; 12/31/37 23:59:59 is 2145934799; the
    // last second a record holds, 2147483647, is 01/18/38 22:14:07 there.
    const Case cases[] = {
        {"reset time 0", "Logger Reset: 12/31/69 19:00:00,,,", 0, may2015},
        {"no reset line", "", 0, may2015},
        {"a reset in 2015", "Logger Reset: 05/13/15 10:20:30,,,", 1431530430, may2015},
        {"a four-digit reset year", "Logger Reset: 05/13/2015 10:20:30", 1431530430, may2015},
        {"2037", "Logger Reset: 12/31/37 23:59:59,,,", 2145934799,
         {"12/31/2037,11:59:59 PM,Was ON,1", "1/1/2038,12:00:00 AM,Turned OFF,0"}},
        {"2038", "Logger Reset: 01/18/38 22:14:07,,,", 2147483647,
         {"1/18/2038,10:14:06 PM,Turned ON,1", "1/18/2038,10:14:07 PM,Turned OFF,0"}},
    };
    CItemLocale enUs(CItemLocale::EnUs());
    CItemLocale dayFirst({{LOCALE_SSHORTDATE, "dd.MM.yyyy"}, {LOCALE_SDATE, "."},
                          {LOCALE_STIMEFORMAT, "HH:mm:ss"}, {LOCALE_STIME, ":"}});
    const std::pair<const char*, ILocaleInfo*> locales[] = {{"M/d/yyyy h:mm:ss tt", &enUs},
                                                            {"dd.MM.yyyy HH:mm:ss", &dayFirst}};
    for (const auto& [localeName, locale] : locales) {
        CLocaleInfoScope scope(locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << localeName);
            std::string csv = "Serial Number: A123,,,\r\n"
                              "Description: K\xFC" "che,,,\r\n"
                              "Connected Load: 2.50 kW,,,\r\n"
                              "Energy Cost: $0.12 per kWh,,,\r\n";
            csv += std::string(c.resetLine) + "\r\n";
            csv += "Total Time Since Reset: 2.74 hrs,,,\r\n"
                   "On-Time Since Reset: 4.10 hrs,,,\r\n\r\n\r\n\r\n";
            for (const std::string& line : c.records)
                csv += line + "\r\n";
            const std::string first = m_dir.File("first.csv");
            WriteText(first, csv);

            CLoggerData imported;
            CFailureSink sink;
            ASSERT_TRUE(imported.ImportCsv(first.c_str(), m_dir.File("first.log").c_str(), sink))
                << testing::PrintToString(sink.failures);
            EXPECT_EQ(imported.GetResetTime().GetTime(), c.reset);

            CLoggerDataDoc doc;
            doc.m_bAutoDelete = FALSE;
            doc.AddMember(new CLoggerData(imported), "first.log");
            const std::string exported = m_dir.File("exported.csv");
            {
                CStdioFile file(exported.c_str(), CFile::modeCreate | CFile::modeWrite);
                ASSERT_TRUE(ExportTransitionDataCSV(&doc, 0, file, exported.c_str(), FALSE));
                file.Close();
            }
            CLoggerData again;
            ASSERT_TRUE(again.ImportCsv(exported.c_str(), m_dir.File("again.log").c_str(), sink))
                << testing::PrintToString(sink.failures);
            EXPECT_EQ(sink.failures, std::vector<std::string>{});
            EXPECT_EQ(ReadBytes(m_dir.File("again.log")), ReadBytes(m_dir.File("first.log")));
        }
    }
}

std::vector<Rec> ManyRecords(int count)
{
    std::vector<Rec> records;
    for (int i = 0; i < count; ++i)
        records.push_back({kMay13 + i * 60, i % 2 == 0 ? kTurnedOn : kTurnedOff});
    return records;
}

TEST_F(TransitionCsv, ProgressWindowShowsAndCancelEndsTheExport)
{
    FillDocument(m_doc, ManyRecords(500));
    {
        CProgressProbe probe(false);
        EXPECT_TRUE(Export(TRUE));
        EXPECT_EQ(probe.shown, 1);
        EXPECT_STREQ(probe.caption, "Export Transition Data");
        EXPECT_STREQ(probe.text, Path().c_str());
    }
    const std::string whole = Written();
    {
        CProgressProbe probe(true);
        EXPECT_FALSE(Export(TRUE));
        EXPECT_EQ(probe.shown, 1);
    }
    const std::string cancelled = Written();
    EXPECT_LT(cancelled.size(), whole.size());
    EXPECT_EQ(whole.compare(0, cancelled.size(), cancelled), 0);
}

TEST_F(TransitionCsv, WithoutProgressNoWindowShows)
{
    FillDocument(m_doc, ManyRecords(3));
    CProgressProbe probe(true);
    EXPECT_TRUE(Export(FALSE));
    EXPECT_EQ(probe.shown, 0);
}

} // namespace
