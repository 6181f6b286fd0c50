#include "data/LoggerData.h"

#include "data/StatePeriod.h"
#include "data/StatusCode.h"
#include "platform/core/ArchiveException.h"
#include "platform/core/FileException.h"
#include "platform/core/OleDateTime.h"
#include "resources/resource.h"
#include "tests/data/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace {

// 1992-01-01 00:00:00 in the fixed zone = 0x29614AD0. The example's record times are offset by
// it so that the file read back also passes the record check.
constexpr LONGLONG kT0 = 694242000;

struct CBytes
{
    std::vector<BYTE> bytes;
    void Put(std::initializer_list<BYTE> b) { bytes.insert(bytes.end(), b); }
    void Zeros(int n) { bytes.insert(bytes.end(), static_cast<std::size_t>(n), 0); }
    void Text(const char* text) { for (; *text != 0; ++text) bytes.push_back(static_cast<BYTE>(*text)); }
};

// The example data set: "Was OFF" at 0 s, "Turned ON" at 100 s, "Turned OFF" at 160 s,
// "Turned ON" at 400 s; OFF 0-100, ON 100-160, OFF 160-400.
std::vector<BYTE> ExampleImage(std::int16_t version = 103)
{
    CBytes f;
    // Header, 122 bytes.
    f.Text("TV-0042");                               // 0-6: serial number
    f.Zeros(4);                                      // 7-10: its NUL, then unused
    f.Text("Boiler room");                           // 11-21: description
    f.Zeros(30);                                     // 22-51: its NUL, then unused
    f.Zeros(18);                                     // 52-69: spare text, empty
    f.Put({0x04, 0x00});                             // 70: record count 4
    f.Put({0x50, 0xF9, 0x5F, 0x29});                 // 72: reset time kT0 - 86400 = 0x295FF950
    f.Put({LOBYTE(version), HIBYTE(version)});       // 76: version (103 = 0x67)
    f.Put({0xD0, 0x4A, 0x61, 0x29});                 // 78: first record time kT0
    f.Put({0x60, 0x4C, 0x61, 0x29});                 // 82: last record time kT0 + 400 = 0x29614C60
    f.Put({0x01, 0x00});                             // 86: ON periods 1
    f.Put({0x02, 0x00});                             // 88: OFF periods 2
    f.Put({0x3C, 0x00, 0x00, 0x00});                 // 90: total ON 60 s
    f.Put({0x54, 0x01, 0x00, 0x00});                 // 94: total OFF 100 + 240 = 340 s = 0x154
    f.Put({0x3C, 0x00, 0x00, 0x00});                 // 98: average ON 60 s
    f.Put({0xAA, 0x00, 0x00, 0x00});                 // 102: average OFF 340 / 2 = 170 s
    f.Put({0x3C, 0x00, 0x00, 0x00});                 // 106: longest ON 60 s
    f.Put({0xF0, 0x00, 0x00, 0x00});                 // 110: longest OFF 240 s
    f.Put({0x3C, 0x00, 0x00, 0x00});                 // 114: shortest ON 60 s
    f.Put({0x64, 0x00, 0x00, 0x00});                 // 118: shortest OFF 100 s
    if (version >= 101) {
        // Extension, 70 bytes.
        f.Put({0x00, 0x00});                         // 0: spare flag word 0
        f.Zeros(4);                                  // 2: spare time 0
        f.Zeros(4);                                  // 6: spare value 0
        f.Zeros(2);                                  // 10: unused
        f.Zeros(2);                                  // 12: spare short 0
        f.Put({0x00, 0x00, 0x20, 0x40});             // 14: connected load 2.5 kW = 0x40200000
        f.Put({0xD2, 0x04, 0x00, 0x00});             // 18: on-time 1234 tenths of an hour
        f.Put({0x00, 0x00, 0x00, 0x3E});             // 22: cost 0.125 per kWh = 0x3E000000
        f.Zeros(44);                                 // 26-69: unused
    }
    // Records: time, state byte, a zero byte.
    f.Put({0xD0, 0x4A, 0x61, 0x29, 0x01, 0x00});     // kT0: "Was OFF"
    f.Put({0x34, 0x4B, 0x61, 0x29, 0x80, 0x00});     // kT0 + 100 = 0x29614B34: "Turned ON"
    f.Put({0x70, 0x4B, 0x61, 0x29, 0x00, 0x00});     // kT0 + 160 = 0x29614B70: "Turned OFF"
    f.Put({0x60, 0x4C, 0x61, 0x29, 0x80, 0x00});     // kT0 + 400 = 0x29614C60: "Turned ON"
    return f.bytes;
}

// A version-103 image whose spare fields all hold values, with bytes of no meaning in the
// unused places (asWritten FALSE), or the image the writer makes of it (asWritten TRUE): the
// unused bytes zero and the spare text cut to 16 bytes.
std::vector<BYTE> SparesImage(bool asWritten)
{
    CBytes f;
    f.Text("TV-0042");                               // 0-6: serial number
    f.Put({0x00});                                   // 7: its NUL
    if (asWritten)
        f.Zeros(3);                                  // 8-10: unused, written zero
    else
        f.Put({'x', 'y', 'z'});                      // 8-10: unused, not read
    f.Zeros(41);                                     // 11-51: description, empty
    f.Text("Spare text, 16 b");                      // 52-67: spare text, 16 bytes
    if (asWritten)
        f.Zeros(2);                                  // 68-69: the text's NUL and a zero
    else
        f.Put({'!', 0x00});                          // 68: a 17th character; 69: NUL
    f.Put({0x00, 0x00});                             // 70: record count 0
    f.Zeros(4);                                      // 72: reset time 0
    f.Put({0x67, 0x00});                             // 76: version 103
    f.Zeros(44);                                     // 78-121: summary of no records, all 0
    f.Put({0x01, 0x00});                             // ext 0: spare flag word 1: set
    f.Put({0xD0, 0x4A, 0x61, 0x29});                 // ext 2: spare time kT0
    f.Put({0xF9, 0xFF, 0xFF, 0xFF});                 // ext 6: spare value -7
    if (asWritten)
        f.Zeros(2);                                  // ext 10: unused, written zero
    else
        f.Put({0xEE, 0xEE});                         // ext 10: unused, not read
    f.Put({0xFE, 0xFF});                             // ext 12: spare short -2
    f.Put({0x00, 0x00, 0x80, 0xBF});                 // ext 14: connected load -1.0 = 0xBF800000
    f.Zeros(4);                                      // ext 18: on-time 0
    f.Zeros(4);                                      // ext 22: cost 0
    if (asWritten) {
        f.Zeros(44);                                 // ext 26-69: unused, written zero
    } else {
        f.Put({0x12, 0x34});                         // ext 26-27: unused, not read
        f.Zeros(42);                                 // ext 28-69
    }
    return f.bytes;
}

std::vector<BYTE> Prefix(const std::vector<BYTE>& bytes, std::size_t n)
{
    return std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

void LoadFrom(CLoggerData& data, const std::vector<BYTE>& bytes)
{
    CLoadingArchive in(bytes);
    data.Load(in.Archive());
}

std::vector<BYTE> StoreOf(CLoggerData& data)
{
    return StoredBytes([&](CArchive& ar) { data.Store(ar); });
}

// The example data set built through the program's own operations.
CLoggerData ExampleData()
{
    const BYTE records[] = {
        0xD0, 0x4A, 0x61, 0x29, 0x01, 0x00,     // kT0: "Was OFF"
        0x34, 0x4B, 0x61, 0x29, 0x80, 0x00,     // kT0 + 100: "Turned ON"
        0x70, 0x4B, 0x61, 0x29, 0x00, 0x00,     // kT0 + 160: "Turned OFF"
        0x60, 0x4C, 0x61, 0x29, 0x80, 0x00,     // kT0 + 400: "Turned ON"
    };
    CLoggerData data;
    data.SetSerialNumber("TV-0042");
    data.SetDescription("Boiler room");
    data.SetResetTime(CTime(static_cast<time_t>(kT0 - 86400)));
    data.SetConnectedLoadKW(2.5f);
    data.SetEnergyCost(0.125f);
    data.SetOnTimeSinceReset(1234);
    EXPECT_TRUE(data.SetRecords(records, 4));
    return data;
}

TEST(LoggerDataFile, WritesTheExampleByteForByte)
{
    CLoggerData data = ExampleData();
    EXPECT_EQ(StoreOf(data), ExampleImage());
    // Saving recomputed the summary from the records.
    EXPECT_EQ(data.GetOnCount(), 1);
    EXPECT_EQ(data.GetTotalOffSeconds(), 340);
}

struct VersionCase
{
    std::int16_t version;
    float connectedLoadKW;
    float cost;
    int onTime;
};

// Version 100 has no extension and gives load 0.0; 101 and 102 have no cost, whatever their
// extension holds there.
const VersionCase kVersions[] = {
    {100, 0.0f, 0.0f, 0},
    {101, 2.5f, 0.0f, 1234},
    {102, 2.5f, 0.0f, 1234},
    {103, 2.5f, 0.125f, 1234},
};

TEST(LoggerDataFile, ReadsEveryVersionWithItsLoadAndCostRules)
{
    for (const VersionCase& c : kVersions) {
        SCOPED_TRACE(c.version);
        CLoggerData data;
        LoadFrom(data, ExampleImage(c.version));
        EXPECT_EQ(std::string(data.GetSerialNumber()), "TV-0042");
        EXPECT_EQ(std::string(data.GetDescription()), "Boiler room");
        EXPECT_EQ(data.GetResetTime().GetTime(), kT0 - 86400);
        EXPECT_EQ(data.GetConnectedLoadKW(), c.connectedLoadKW);
        EXPECT_EQ(data.HasConnectedLoad(), c.connectedLoadKW > 0.0f);
        EXPECT_EQ(data.GetEnergyCost(), c.cost);
        EXPECT_EQ(data.GetOnTimeSinceReset(), c.onTime);
        EXPECT_EQ(data.GetStartTime().GetTime(), kT0);
        EXPECT_EQ(data.GetEndTime().GetTime(), kT0 + 400);
        EXPECT_EQ(data.GetOnCount(), 1);
        EXPECT_EQ(data.GetOffCount(), 2);
        EXPECT_EQ(data.GetSummary().GetLongestOffSeconds(), 240);
        EXPECT_EQ(data.GetSummary().GetShortestOffSeconds(), 100);
        ASSERT_EQ(data.GetRecordCount(), 4);
        CTimestampTOU record;
        ASSERT_TRUE(data.GetRecord(2, record));
        EXPECT_EQ(record.GetTime().GetTime(), kT0 + 160);
        EXPECT_EQ(record.GetState(), CTimestampTOU::stateTurnedOff);
        CStatusCode status;
        int index = -1;
        data.ValidateRecords(status, index);
        EXPECT_EQ(status.GetCode(), CStatusCode::kNoError);
        EXPECT_EQ(index, 3);
    }
}

struct BrokenCase
{
    const char* name;
    std::vector<BYTE> bytes;
};

std::vector<BYTE> WithVersion(std::int16_t version)
{
    std::vector<BYTE> bytes = ExampleImage();
    bytes[76] = LOBYTE(version);
    bytes[77] = HIBYTE(version);
    return bytes;
}

// Header 122 bytes, extension 70, records from offset 192.
const BrokenCase kBroken[] = {
    {"Version99", WithVersion(99)},
    {"Version104", WithVersion(104)},
    {"CombinedFileMarker", WithVersion(30000)},
    {"NegativeVersion", WithVersion(-103)},
    {"Empty", {}},
    {"Header121Bytes", Prefix(ExampleImage(), 121)},
    {"ExtensionShortByOne", Prefix(ExampleImage(), 191)},
    {"Version100HeaderOnly", Prefix(ExampleImage(100), 122)},
    {"NoRecordBytes", Prefix(ExampleImage(), 192)},
    {"NoWholeRecord", Prefix(ExampleImage(), 197)},
};

TEST(LoggerDataFile, BrokenFilesFailAndLeaveNoPartialDataSet)
{
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.name);
        CLoggerData data;
        LoadFrom(data, ExampleImage());      // a loaded data set is overwritten by the failure
        try {
            LoadFrom(data, c.bytes);
            ADD_FAILURE() << "no exception";
        } catch (CFileException* e) {
            EXPECT_EQ(e->m_cause, CFileException::genericException);
            EXPECT_EQ(e->m_lOsError, -1);
            e->Delete();
        }
        EXPECT_EQ(data.GetRecordCount(), 0);
        EXPECT_TRUE(data.GetSerialNumber().IsEmpty());
        EXPECT_TRUE(data.GetDescription().IsEmpty());
        EXPECT_EQ(data.GetResetTime().GetTime(), 0);
        EXPECT_EQ(data.GetConnectedLoadKW(), -1.0f);
        EXPECT_EQ(data.GetEnergyCost(), 0.0f);
        EXPECT_EQ(data.GetOnTimeSinceReset(), 0);
        EXPECT_EQ(data.GetOnCount(), 0);
        EXPECT_EQ(data.GetOffCount(), 0);
        EXPECT_EQ(data.GetStartTime().GetTime(), 0);
        EXPECT_EQ(data.GetEndTime().GetTime(), 0);
    }
}

TEST(LoggerDataFile, ShortRecordBlockKeepsTheRecordsThatArrived)
{
    // Count 4, three whole records and half of the fourth.
    CLoggerData data;
    LoadFrom(data, Prefix(ExampleImage(), 192 + 3 * 6 + 3));
    ASSERT_EQ(data.GetRecordCount(), 3);
    EXPECT_EQ(data.GetAnnouncedRecordCount(), 4);
    EXPECT_EQ(data.GetArrivedRecordCount(), 3);
    EXPECT_TRUE(data.IsCutShort());
    CStatusCode status;
    int index = -1;
    data.ValidateRecords(status, index);
    EXPECT_EQ(status.GetCode(), CStatusCode::kNoError);
    EXPECT_EQ(index, 2);
    // The stored summary counts the lost record (last time kT0 + 400, two OFF periods); the
    // summary now covers the three that arrived: OFF 0-100, ON 100-160.
    EXPECT_EQ(data.GetEndTime().GetTime(), kT0 + 160);
    EXPECT_EQ(data.GetOnCount(), 1);
    EXPECT_EQ(data.GetOffCount(), 1);
    EXPECT_EQ(data.GetTotalOffSeconds(), 100);

    // A whole file is not cut short, and keeps the summary it stored.
    CLoggerData whole;
    LoadFrom(whole, ExampleImage());
    EXPECT_FALSE(whole.IsCutShort());
    EXPECT_EQ(whole.GetAnnouncedRecordCount(), 4);
    EXPECT_EQ(whole.GetEndTime().GetTime(), kT0 + 400);
}

TEST(LoggerDataFile, InvalidRecordRefusesTheStoreBeforeTheHeader)
{
    std::vector<BYTE> bytes = ExampleImage();
    bytes[192 + 2 * 6 + 4] = 0x42;           // record 3's state byte: none of the four
    CLoggerData data;
    LoadFrom(data, bytes);
    ASSERT_EQ(data.GetRecordCount(), 4);
    bool refused = false;
    const std::vector<BYTE> written = StoredBytes([&](CArchive& ar) {
        try {
            data.Store(ar);
        } catch (CArchiveException* e) {
            refused = e->m_cause == CArchiveException::genericException;
            e->Delete();
        }
    });
    EXPECT_TRUE(refused);
    EXPECT_TRUE(written.empty());
}

TEST(LoggerDataFile, NoRecordsLoadsAndChecksAsTooFew)
{
    std::vector<BYTE> bytes = Prefix(ExampleImage(), 192);
    bytes[70] = 0x00;                        // record count 0
    CLoggerData data;
    LoadFrom(data, bytes);
    EXPECT_EQ(data.GetRecordCount(), 0);
    EXPECT_EQ(std::string(data.GetSerialNumber()), "TV-0042");
    CStatusCode status;
    int index = -1;
    data.ValidateRecords(status, index);
    EXPECT_EQ(status.GetCode(), CStatusCode::kTooFewRecords);
}

TEST(LoggerDataFile, LoadAfterHeaderContinuesFromTheHeader)
{
    const std::vector<BYTE> image = ExampleImage();
    CLoadingArchive in(image);
    BYTE header[CLoggerData::kHeaderBytes];
    ASSERT_EQ(in.Archive().Read(header, sizeof header), sizeof header);
    CLoggerData data;
    data.LoadAfterHeader(header, in.Archive());
    EXPECT_EQ(data.GetRecordCount(), 4);
    EXPECT_EQ(data.GetEnergyCost(), 0.125f);
    EXPECT_EQ(StoreOf(data), image);
}

TEST(LoggerDataFile, StoredSummaryIsKeptOnLoadAndRecomputedOnSave)
{
    std::vector<BYTE> bytes = ExampleImage();
    bytes[86] = 0x07;                        // ON periods 7, although the records give 1
    bytes[110] = 0x00;                       // longest OFF 0, although the records give 240
    CLoggerData data;
    LoadFrom(data, bytes);
    EXPECT_EQ(data.GetOnCount(), 7);
    EXPECT_EQ(data.GetSummary().GetLongestOffSeconds(), 0);
    EXPECT_EQ(StoreOf(data), ExampleImage());
}

TEST(LoggerDataFile, SpareFieldsSurviveAndUnusedBytesBecomeZero)
{
    CLoggerData data;
    LoadFrom(data, SparesImage(false));
    EXPECT_EQ(StoreOf(data), SparesImage(true));
}

TEST(LoggerDataFile, SpareFlagIsSetOnlyByOne)
{
    std::vector<BYTE> bytes = SparesImage(true);
    bytes[122] = 0x02;                       // spare flag word 2: not set
    std::vector<BYTE> expected = SparesImage(true);
    expected[122] = 0x00;                    // written back as 0
    CLoggerData data;
    LoadFrom(data, bytes);
    EXPECT_EQ(StoreOf(data), expected);
}

struct TextCase
{
    const char* name;
    const char* serialNumber;
    const char* description;
    std::vector<BYTE> serialField;           // bytes 0-10 as written
    std::vector<BYTE> descriptionHead;       // the first bytes of 11-51; the rest are zero
    const char* serialRead;                  // the serial number read back
};

// The written form is Windows-1252 when every character has one, else UTF-8; the cut keeps
// at most 10 / 40 bytes of it and never splits a character.
const TextCase kTexts[] = {
    {"AsciiCut", "ABCDEFGHIJKLMN", "0123456789012345678901234567890123456789ABCDEFGHIJ",
     {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 0},
     {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '1', '2', '3', '4', '5', '6', '7',
      '8', '9', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '1', '2', '3', '4', '5',
      '6', '7', '8', '9'},
     "ABCDEFGHIJ"},
    // "é" is 0xE9 in Windows-1252: "café" takes 4 bytes.
    {"Windows1252", "caf\xC3\xA9", "", {'c', 'a', 'f', 0xE9, 0, 0, 0, 0, 0, 0, 0}, {},
     "caf\xC3\xA9"},
    // "Ω" has no Windows-1252 form: UTF-8 CE A9. Nine letters and Ω would take 11 bytes.
    {"Utf8NotSplit", "abcdefghi\xCE\xA9", "",
     {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 0, 0}, {}, "abcdefghi"},
    {"Utf8Cut", "", "\xCE\xA9\xCE\xA9\xCE\xA9\xCE\xA9\xCE\xA9\xCE\xA9\xCE\xA9\xCE\xA9\xCE\xA9"
                    "\xCE\xA9\xCE\xA9\xCE\xA9\xCE\xA9\xCE\xA9\xCE\xA9\xCE\xA9\xCE\xA9\xCE\xA9"
                    "\xCE\xA9\xCE\xA9\xCE\xA9\xCE\xA9",      // 22 characters, 44 bytes
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0xCE, 0xA9, 0xCE, 0xA9, 0xCE, 0xA9, 0xCE, 0xA9, 0xCE, 0xA9, 0xCE, 0xA9, 0xCE, 0xA9, 0xCE,
      0xA9, 0xCE, 0xA9, 0xCE, 0xA9, 0xCE, 0xA9, 0xCE, 0xA9, 0xCE, 0xA9, 0xCE, 0xA9, 0xCE, 0xA9,
      0xCE, 0xA9, 0xCE, 0xA9, 0xCE, 0xA9, 0xCE, 0xA9, 0xCE, 0xA9},       // 20 characters
     ""},
    // "Ã‹abcdefgh‹" (as a Windows-1252 CSV gives it) is C3 8B 'a'..'h' 8B in Windows-1252.
    // Its first ten bytes are valid UTF-8 and would read back as "Ëabcdefgh", which saves as
    // CB 'a'..'h': the field holds the UTF-8 form instead, as much as fits.
    {"Windows1252CutThatReadsAsUtf8", "\xC3\x83\xE2\x80\xB9" "abcdefgh\xE2\x80\xB9", "",
     {0xC3, 0x83,                            // U+00C3 Ã
      0xE2, 0x80, 0xB9,                      // U+2039 ‹
      'a', 'b', 'c', 'd', 'e', 0},           // 10 bytes, then the NUL
     {}, "\xC3\x83\xE2\x80\xB9" "abcde"},
};

TEST(LoggerDataFile, TextFieldsKeepTheirByteLimits)
{
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(c.name);
        CLoggerData data;
        data.SetSerialNumber(c.serialNumber);
        data.SetDescription(c.description);
        const std::vector<BYTE> bytes = StoreOf(data);
        ASSERT_EQ(bytes.size(), 192u);
        EXPECT_EQ(Prefix(bytes, 11), c.serialField);
        std::vector<BYTE> description = c.descriptionHead;
        description.resize(41, 0);
        EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 11, bytes.begin() + 52), description);

        // Read back, the texts are the kept part, in UTF-8 again, and save to the same bytes.
        CLoggerData back;
        LoadFrom(back, bytes);
        EXPECT_EQ(std::string(back.GetSerialNumber()), c.serialRead);
        EXPECT_EQ(StoreOf(back), bytes);
    }
}

TEST(LoggerDataFile, TextsAreReadUpToTheirNulOrFieldEnd)
{
    std::vector<BYTE> bytes = ExampleImage();
    const BYTE serial[] = {'c', 'a', 'f', 0xE9, 'A', 'B', 'C', 'D', 'E', 'F', 'G'};  // no NUL
    std::copy(std::begin(serial), std::end(serial), bytes.begin());
    CLoggerData data;
    LoadFrom(data, bytes);
    EXPECT_EQ(std::string(data.GetSerialNumber()), "caf\xC3\xA9" "ABCDEFG");
    EXPECT_EQ(std::string(data.GetDescription()), "Boiler room");
}

// Records at kT0 + i minutes, alternating "Turned ON" and "Turned OFF", as 6-byte forms.
std::vector<BYTE> AlternatingForms(int count)
{
    std::vector<BYTE> block;
    block.reserve(static_cast<std::size_t>(count) * 6);
    for (int i = 0; i < count; ++i) {
        const LONGLONG t = kT0 + 60LL * i;
        block.insert(block.end(), {static_cast<BYTE>(t), static_cast<BYTE>(t >> 8),
                                   static_cast<BYTE>(t >> 16), static_cast<BYTE>(t >> 24),
                                   static_cast<BYTE>(i % 2 == 0 ? 0x80 : 0x00), 0x00});
    }
    return block;
}

TEST(LoggerDataFile, RecordCountAbove65535IsRefusedBeforeAnyByte)
{
    for (int count : {65535, 65536}) {
        SCOPED_TRACE(count);
        const std::vector<BYTE> forms = AlternatingForms(count);
        CLoggerData data;
        ASSERT_TRUE(data.SetRecords(forms.data(), count));
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        bool refused = false;
        try {
            data.Store(ar);
        } catch (CArchiveException* e) {
            EXPECT_EQ(e->m_cause, CArchiveException::genericException);
            e->Delete();
            refused = true;
        }
        ar.Close();
        if (count > CLoggerData::kMaxFileRecords) {
            EXPECT_TRUE(refused);
            EXPECT_EQ(file.GetLength(), 0u);
            continue;
        }
        ASSERT_FALSE(refused);
        ASSERT_EQ(file.GetLength(), 122u + 70u + 6u * 65535u);
        std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
        file.SeekToBegin();
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        EXPECT_EQ(bytes[70], 0xFF);          // record count 65,535 = 0xFFFF
        EXPECT_EQ(bytes[71], 0xFF);
        EXPECT_EQ(bytes[86], 0xFF);          // 32,767 ON periods = 0x7FFF
        EXPECT_EQ(bytes[87], 0x7F);
        EXPECT_EQ(bytes[88], 0xFF);          // 32,767 OFF periods
        EXPECT_EQ(bytes[89], 0x7F);
        CLoggerData back;
        LoadFrom(back, bytes);
        EXPECT_EQ(back.GetRecordCount(), 65535);
        CStatusCode status;
        int index = -1;
        back.ValidateRecords(status, index);
        EXPECT_EQ(status.GetCode(), CStatusCode::kNoError);
        EXPECT_EQ(index, 65534);
    }
}

TEST(LoggerDataFile, RefusalHasItsOwnMessage)
{
    CString text;
    text.Format(IDS_TOO_MANY_RECORDS, 70000);
    EXPECT_EQ(std::string(text), "This data set has 70000 transition records; a data file holds "
                                 "at most 65,535. Extract a smaller range and save that.");
}

TEST(LoggerData, NewDataSetHasNoLoad)
{
    const CLoggerData data;
    EXPECT_EQ(data.GetConnectedLoadKW(), -1.0f);
    EXPECT_FALSE(data.HasConnectedLoad());
    EXPECT_EQ(data.GetEnergyCost(), 0.0f);
    EXPECT_EQ(data.GetRecordCount(), 0);
}

TEST(LoggerData, OnlyAPositiveNumberIsALoad)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float kW;
        BOOL has;
    } cases[] = {{-1.0f, FALSE}, {0.0f, FALSE}, {kNaN, FALSE}, {0.001f, TRUE}, {2.5f, TRUE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kW);
        CLoggerData data;
        data.SetConnectedLoadKW(c.kW);
        EXPECT_EQ(data.HasConnectedLoad(), c.has);
    }
}

TEST(LoggerData, CopyTakesEverythingAndRecomputesTheSummary)
{
    std::vector<BYTE> bytes = ExampleImage();
    bytes[86] = 0x07;                        // a stored ON count the records disagree with
    CLoggerData source;
    LoadFrom(source, bytes);
    ASSERT_EQ(source.GetOnCount(), 7);

    CLoggerData assigned;
    assigned = source;
    CLoggerData constructed(source);
    for (CLoggerData* copy : {&assigned, &constructed}) {
        EXPECT_EQ(copy->GetOnCount(), 1);
        EXPECT_EQ(StoreOf(*copy), ExampleImage());
    }
}

TEST(LoggerData, ResetGivesANewDataSetButKeepsTheSummary)
{
    CLoggerData data;
    LoadFrom(data, ExampleImage());
    data.Reset();
    EXPECT_EQ(data.GetRecordCount(), 0);
    EXPECT_TRUE(data.GetSerialNumber().IsEmpty());
    EXPECT_EQ(data.GetConnectedLoadKW(), -1.0f);
    EXPECT_EQ(data.GetOnTimeSinceReset(), 0);
    EXPECT_EQ(data.GetOnCount(), 1);
}

TEST(LoggerData, StatePeriodsRunBetweenNeighbouringRecords)
{
    const CLoggerData data = ExampleData();
    struct Case
    {
        int i;
        BOOL found;
        BOOL on;
        BOOL transition;
        int startSecond;     // seconds after kT0 (1992-01-01 00:00:00)
        int endSecond;
    };
    const Case cases[] = {
        {0, TRUE, FALSE, FALSE, 0, 100},
        {1, TRUE, TRUE, TRUE, 100, 160},
        {2, TRUE, FALSE, TRUE, 160, 400},
        {3, FALSE, FALSE, FALSE, 0, 0},
        {-1, FALSE, FALSE, FALSE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.i);
        CStatePeriod period(COleDateTime(2000, 1, 1, 0, 0, 0), COleDateTime(2000, 1, 2, 0, 0, 0),
                            TRUE);
        BOOL transition = 5;
        EXPECT_EQ(data.GetStatePeriod(c.i, period, transition), c.found);
        EXPECT_EQ(transition, c.transition);
        EXPECT_EQ(period.IsValid(), c.found);
        EXPECT_EQ(period.IsOn(), c.on);
        if (!c.found)
            continue;
        EXPECT_EQ(period.GetStart(), COleDateTime(1992, 1, 1, 0, c.startSecond / 60,
                                                  c.startSecond % 60));
        EXPECT_EQ(period.GetEnd(), COleDateTime(1992, 1, 1, 0, c.endSecond / 60,
                                                c.endSecond % 60));
    }
}

TEST(LoggerData, FindNextOnRecordSkipsOffAndInvalidRecords)
{
    const BYTE records[] = {
        0xD0, 0x4A, 0x61, 0x29, 0x01, 0x00,     // 0: kT0, "Was OFF"
        0xD1, 0x4A, 0x61, 0x29, 0x42, 0x00,     // 1: kT0 + 1, invalid
        0xD2, 0x4A, 0x61, 0x29, 0x81, 0x00,     // 2: kT0 + 2, "Was ON"
        0xD3, 0x4A, 0x61, 0x29, 0x00, 0x00,     // 3: kT0 + 3, "Turned OFF"
        0xD4, 0x4A, 0x61, 0x29, 0x80, 0x00,     // 4: kT0 + 4, "Turned ON"
        0xD5, 0x4A, 0x61, 0x29, 0x00, 0x00,     // 5: kT0 + 5, "Turned OFF"
    };
    CLoggerData data;
    ASSERT_TRUE(data.SetRecords(records, 6));
    const struct
    {
        int from;
        BOOL found;
        int index;
    } cases[] = {{-1, TRUE, 2}, {2, TRUE, 4}, {4, FALSE, 4}, {5, FALSE, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        int index = c.from;
        CTimestampTOU record;
        EXPECT_EQ(data.FindNextOnRecord(index, record), c.found);
        EXPECT_EQ(index, c.index);
        if (c.found) {
            EXPECT_EQ(record.GetTime().GetTime(), kT0 + c.index);
        }
    }
}

TEST(LoggerData, RemainingPeriodSecondsOnlyInsideThePeriod)
{
    const CLoggerData data = ExampleData();      // records at kT0 + 0, 100, 160, 400
    const struct
    {
        int i;
        LONGLONG offset;
        int seconds;
    } cases[] = {
        {1, 130, 30}, {1, 100, 60}, {1, 160, 0}, {1, 99, 0}, {1, 161, 0},
        {2, 200, 200}, {3, 400, 0}, {-1, 50, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.i << " at +" << c.offset);
        EXPECT_EQ(data.GetRemainingPeriodSeconds(c.i, CTime(static_cast<time_t>(kT0 + c.offset))),
                  c.seconds);
    }
}

TEST(LoggerData, DeleteRecordsCountsFromOne)
{
    const struct
    {
        int first;
        int count;
        BOOL deleted;
        int remaining;
        LONGLONG firstTime;
    } cases[] = {
        {1, 1, TRUE, 3, kT0 + 100}, {4, 1, TRUE, 3, kT0}, {2, 0, TRUE, 4, kT0},
        {0, 1, FALSE, 4, kT0}, {4, 2, FALSE, 4, kT0}, {1, 4, TRUE, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << "+" << c.count);
        CLoggerData data = ExampleData();
        EXPECT_EQ(data.DeleteRecords(c.first, c.count), c.deleted);
        EXPECT_EQ(data.GetRecordCount(), c.remaining);
        CTimestampTOU record;
        if (data.GetRecord(0, record)) {
            EXPECT_EQ(record.GetTime().GetTime(), c.firstTime);
        }
    }
}

TEST(LoggerData, HoursComeFromTheSummaryAndTheLogger)
{
    CLoggerData data;
    LoadFrom(data, ExampleImage());
    EXPECT_FLOAT_EQ(data.GetTotalOnHours(), 60.0f / 3600.0f);
    EXPECT_FLOAT_EQ(data.GetTotalOffHours(), 340.0f / 3600.0f);
    EXPECT_FLOAT_EQ(data.GetTotalHours(), 400.0f / 3600.0f);
    EXPECT_FLOAT_EQ(data.GetLongestOffHours(), 240.0f / 3600.0f);
    EXPECT_FLOAT_EQ(data.GetShortestOffHours(), 100.0f / 3600.0f);
    EXPECT_FLOAT_EQ(data.GetLongestOnHours(), 60.0f / 3600.0f);
    EXPECT_EQ(data.GetCycleCount(), 1);          // (1 + 2) / 2
    EXPECT_FLOAT_EQ(data.GetOnHoursSinceReset(), 123.4f);
    // Reset one day before the first record, the last 400 s after it: 24 h 6 min 40 s.
    EXPECT_FLOAT_EQ(data.GetHoursSinceReset(), 24.1f);
}

} // namespace
