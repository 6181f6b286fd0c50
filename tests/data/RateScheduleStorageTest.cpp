/*
 * Checks that a rate schedule survives its two homes, the binary schedule file and the settings
 * store behind the registry calls, and that damaged or oversized input and failing writes leave
 * the earlier state in place. Byte builders lay out files by hand, so the layout is tested against
 * fixed bytes and not against the program's own writer. The fixture class points the settings at a
 * temporary folder and replaces the process-wide services, which it puts back afterwards. A
 * typical test queues an answer for the file dialog, calls Save or ReadFile, then compares the
 * bytes, the subkeys, a schedule loaded afresh from the store and the messages shown.
 */
#include "data/RateSchedule.h"

#include "services/ApplicationServices.h"
#include "services/ValuesPCSetup.h"
#include "data/RatePeriodIds.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/win32/Registry.h"
#include "tests/support/FaultyFileSystemCalls.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& out, std::uint32_t value)        // little-endian
{
    // The lowest byte goes first: 0x0000FF00 becomes 00 FF 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutZeros(Bytes& out, std::size_t count)
{
    out.insert(out.end(), count, 0);
}

void PutName(Bytes& out, const std::string& name)   // 256-byte field, zero-padded
{
    // The name may have at most 256 bytes, because the subtraction below is unsigned and would
    // wrap to a huge count. It needs to stay under 256 for the field to keep a closing zero.
    out.insert(out.end(), name.begin(), name.end());
    PutZeros(out, 256 - name.size());
}

// A minor record of the file: nine values, then 100 zero bytes.
void PutMinor(Bytes& out, std::vector<std::uint32_t> values)
{
    // With nine values the record takes 9 * 4 + 100 = 136 bytes, the step between the offsets 420
    // and 556 in Fixture.
    for (std::uint32_t v : values)
        Put32(out, v);
    PutZeros(out, 100);
}

// The two-period schedule written out by hand: "Peak" (green, 0.25 $/kWh; weekdays 08:00 to
// 16:59 all year and weekends 10:00 to 11:59 from 6/1 to 8/31) and "Off" (blue, 0.5 $/kWh; all
// days, all year).
Bytes Fixture()
{
    // A major record takes 4 + 256 + 4 + 4 + 4 + 100 = 372 bytes and is followed at once by its
    // own minor records. So "Off" starts at 48 + 372 + 2 * 136 = 692, and the end is 692 + 372 +
    // 136 = 1200. The patched offsets in the damaged-file test depend on these sums.
    Bytes b;
    // header, offset 0
    Put32(b, 1);                                   // 0: version 1
    Put32(b, 2);                                   // 4: two major periods
    PutZeros(b, 40);                               // 8..47
    // major record "Peak", offset 48
    Put32(b, 0);                                   // +0: position 0
    PutName(b, "Peak");                            // +4..259
    Put32(b, 0x0000FF00);                          // +260: colour, green
    Put32(b, 0x3E800000);                          // +264: 0.25f
    Put32(b, 2);                                   // +268: two minor periods
    PutZeros(b, 100);                              // +272..371
    // minor records at 420 and 556: day type, start month/day/hour/minute, end m/d/h/m
    PutMinor(b, {1, 1, 1, 8, 0, 12, 31, 16, 59});
    PutMinor(b, {2, 6, 1, 10, 0, 8, 31, 11, 59});
    // major record "Off", offset 692
    Put32(b, 1);                                   // +0: position 1
    PutName(b, "Off");
    Put32(b, 0x00FF0000);                          // +260: colour, blue
    Put32(b, 0x3F000000);                          // +264: 0.5f
    Put32(b, 1);                                   // +268: one minor period
    PutZeros(b, 100);
    // minor record at 1064
    PutMinor(b, {0, 1, 1, 0, 0, 12, 31, 23, 59});
    return b;                                      // 1,200 bytes
}

// A file of one major period per entry of `minors`, "M<i>" in colour i, each with that many
// all-day, all-year minor records; laid out as the fixture above.
Bytes ScheduleFile(const std::vector<int>& minors)
{
    Bytes b;
    Put32(b, 1);
    Put32(b, static_cast<std::uint32_t>(minors.size()));
    PutZeros(b, 40);
    // The stored id equals the position, so files built here never need renumbering. An entry of 0
    // gives a major record with no minor records behind it.
    for (std::size_t i = 0; i < minors.size(); ++i) {
        Put32(b, static_cast<std::uint32_t>(i));
        PutName(b, "M" + std::to_string(i));
        Put32(b, static_cast<std::uint32_t>(i));
        Put32(b, 0x3DCCCCCD);                      // 0.1f
        Put32(b, static_cast<std::uint32_t>(minors[i]));
        PutZeros(b, 100);
        for (int n = 0; n < minors[i]; ++n)
            PutMinor(b, {0, 1, 1, 0, 0, 12, 31, 23, 59});
    }
    return b;
}

std::size_t CountOf(const std::vector<EFileCall>& calls, EFileCall kind)
{
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), kind));
}

// The arguments take both dates first and then both times, while the file record keeps each date
// beside its time. Minor(1, 1, 1, 12, 31, 8, 0, 16, 59) therefore matches the record {1, 1, 1, 8,
// 0, 12, 31, 16, 59}.
CMinorPeriod Minor(int dayType, int sm, int sd, int em, int ed, int sh, int smin, int eh,
                   int emin)
{
    CMinorPeriod minor;
    minor.SetDayType(dayType);
    minor.SetDates(sm, sd, em, ed);
    minor.SetTimes(sh, smin, eh, emin);
    minor.Validate();
    return minor;
}

// The fixture's schedule in memory; its major ids (7 and 3) are not what the file stores.
CRateSchedule FixtureSchedule()
{
    CRateSchedule schedule;
    // Ids that differ from the positions show whether Save numbers by place: 7 and 3 have to come
    // out as 0 and 1.
    CMajorPeriod peak(7);
    peak.SetName("Peak");
    peak.SetColor(0x0000FF00);
    peak.SetKWhCost(0.25f);
    peak.AddMinorPeriod(Minor(1, 1, 1, 12, 31, 8, 0, 16, 59));
    peak.AddMinorPeriod(Minor(2, 6, 1, 8, 31, 10, 0, 11, 59));
    CMajorPeriod off(3);
    off.SetName("Off");
    off.SetColor(0x00FF0000);
    off.SetKWhCost(0.5f);
    // A default minor period has to equal the record {0, 1, 1, 0, 0, 12, 31, 23, 59}; the byte
    // comparison with Fixture depends on it.
    off.AddMinorPeriod(CMinorPeriod());
    schedule.AddMajorPeriod(peak);
    schedule.AddMajorPeriod(off);
    return schedule;
}

Bytes ReadBytes(const std::string& path)
{
    // A file that cannot be opened yields an empty vector, so a save that wrote nothing shows up
    // as a size or content mismatch in the caller.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    // Opening truncates, so a shorter case written to the same path keeps no tail of the longer
    // one before it. The stream closes on return, which puts the bytes in the file before ReadFile
    // opens it.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The two middle parts must agree with the name given to SetRegistryKey and the name m_app is
// built with. Otherwise Subkeys and RegistryName would look at a key the schedule does not use.
constexpr const char* kKeyPath = "Software\\VARN\\Torvellan\\RateSchedule";

// Stands in for the application so that a test can see which schedule file was made current: the
// setter stores the path, and an empty rateSchedulePath means that no file was accepted.
class CFakeServices final : public IApplicationServices
{
public:
    CString GetProgramFolder() override { return programFolder; }
    int GetConnType() override { return 1; }
    void SetConnType(int) override {}
    CString GetRateSchedulePath() override { return rateSchedulePath; }
    void SetRateSchedulePath(const CString& path) override { rateSchedulePath = path; }
    int FindUSBDevices(int, const CString&, CString&, int* state, int, int, int, int) override
    {
        *state = 2;
        return 0;
    }
    int ProbeSerialLogger(const CString&) override { return 0; }
    CString programFolder;
    CString rateSchedulePath;
};

// A failing store: the key named by failName (a path's last part) cannot be created.
std::string g_failName;
// Has the signature of the real key creation, so SetRateScheduleCreateKey can install it. A
// matching name fails without touching result; other names go on to the real call.
LSTATUS FailingCreateKey(HKEY parent, LPCSTR name, DWORD reserved, LPSTR cls, DWORD options,
                         REGSAM sam, LPSECURITY_ATTRIBUTES security, PHKEY result,
                         LPDWORD disposition)
{
    const std::string text(name);
    // Only the end of the path is compared: "RateSchedule" stops the parent key but not
    // "RateSchedule\MP0". An empty g_failName would match all names, so it is set before the
    // function is installed.
    if (text.size() >= g_failName.size()
        && text.compare(text.size() - g_failName.size(), g_failName.size(), g_failName) == 0)
        return ERROR_CANTWRITE;
    return RegCreateKeyEx(parent, name, reserved, cls, options, sam, security, result,
                          disposition);
}

class RateScheduleStorage : public testing::Test
{
protected:
    void SetUp() override
    {
        // The environment is redirected before the registry key is set, and the variables cover
        // the home folder too, so the settings stay inside the temporary folder and one test
        // cannot see the schedule of another.
        SetEnv("TORVELLAN_CONFIG_DIR", m_dir.File("settings"));
        SetEnv("HOME", m_dir.File("home"));
        SetEnv("XDG_CONFIG_HOME", m_dir.File("home/.config"));
        std::filesystem::create_directories(m_dir.Path() / "home");
        std::filesystem::create_directories(m_dir.Path() / "program" / "DATA");
        m_app.SetRegistryKey("VARN");
        m_services.programFolder = m_dir.File("program").c_str();
        // The earlier services are kept because the pointer belongs to the whole process and
        // m_services ends with this test.
        m_previousServices = SetApplicationServices(&m_services);
        // The probe accepts whatever folder it is asked about, so the outcome does not hang on the
        // rights of the machine running the test.
        CValuesPCSetup::SetDataFolderProbe([](const CString&) { return TRUE; });
    }
    void TearDown() override
    {
        // Also needed where a test has removed its own hook: a failed ASSERT leaves the test
        // early, but TearDown still runs.
        SetRateScheduleCreateKey(nullptr);
        CValuesPCSetup::SetDataFolderProbe(nullptr);
        SetApplicationServices(m_previousServices);
        // Values are restored in the order they were saved. A variable that did not exist is
        // removed again and not left empty.
        for (const auto& [name, value] : m_saved)
            value.has_value() ? ::setenv(name.c_str(), value->c_str(), 1)
                              : ::unsetenv(name.c_str());
    }
    void SetEnv(const std::string& name, const std::string& value)
    {
        // The old value is copied before setenv, which may invalidate the pointer from getenv.
        // Call this once per name in a test: a second call would save the test's own value, and
        // TearDown would restore that one last.
        const char* old = std::getenv(name.c_str());
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    void AnswerFile(const std::string& path)
    {
        // The answer is queued, so this must come before the Save or ReadFile that opens the
        // dialog.
        CScriptedUiServices::CFileAnswer answer;
        answer.paths.push_back(path.c_str());
        m_ui.AnswerFile(answer);
    }
    void CancelFile()
    {
        CScriptedUiServices::CFileAnswer answer;
        answer.nResult = IDCANCEL;
        m_ui.AnswerFile(answer);
    }
    // Names of the subkeys of the registry copy, in the store's order.
    static std::vector<std::string> Subkeys()
    {
        std::vector<std::string> names;
        HKEY key = nullptr;
        // A missing key and a key without subkeys both give an empty list.
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return names;
        char name[300];
        // Enumeration ends at the first call that does not succeed, normally the one past the last
        // subkey.
        for (DWORD i = 0; RegEnumKey(key, i, name, sizeof(name)) == ERROR_SUCCESS; ++i)
            names.emplace_back(name);
        RegCloseKey(key);
        return names;
    }
    static CString RegistryName(const char* subkey)
    {
        HKEY key = nullptr;
        const std::string path = std::string(kKeyPath) + "\\" + subkey;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return CString();
        // The buffer starts as zeros, so a missing value reads as an empty name, as does a missing
        // key. It is far larger than the longest name stored here, 400 bytes.
        char text[2048] = {};
        DWORD size = sizeof(text);
        DWORD type = 0;
        RegQueryValueEx(key, "Period Name", nullptr, &type, reinterpret_cast<BYTE*>(text),
                        &size);
        RegCloseKey(key);
        return CString(text);
    }
    static void ExpectSamePeriods(const CRateSchedule& a, const CRateSchedule& b)
    {
        // Ids and schedule names are left out on purpose of this comparison, as FixtureSchedule
        // has ids 7 and 3 where a schedule read back has 0 and 1. The ASSERTs on the counts keep
        // the loops inside both schedules, but they leave only this helper and not the calling
        // test.
        ASSERT_EQ(a.GetMajorPeriodCount(), b.GetMajorPeriodCount());
        for (int i = 0; i < a.GetMajorPeriodCount(); ++i) {
            SCOPED_TRACE(i);
            const CMajorPeriod* x = a.GetMajorPeriodAt(i);
            const CMajorPeriod* y = b.GetMajorPeriodAt(i);
            EXPECT_EQ(x->GetName(), y->GetName());
            EXPECT_EQ(x->GetColor(), y->GetColor());
            // An exact comparison of floats: the cost is stored as its four bytes, so a round trip
            // may not change even the last bit.
            EXPECT_EQ(x->GetKWhCost(), y->GetKWhCost());
            ASSERT_EQ(x->GetMinorPeriodCount(), y->GetMinorPeriodCount());
            for (int j = 0; j < x->GetMinorPeriodCount(); ++j) {
                std::int32_t r1[9];
                std::int32_t r2[9];
                // Both sides are turned into the nine-integer record that is also stored, so day
                // type, dates and times are compared in one step.
                x->GetMinorPeriodAt(j)->ToRecord(r1);
                y->GetMinorPeriodAt(j)->ToRecord(r2);
                EXPECT_EQ(std::memcmp(r1, r2, sizeof(r1)), 0) << "minor " << j;
            }
        }
    }
    std::string Data(const std::string& name) const
    {
        return m_dir.File("program/DATA/" + name);
    }

    // Declared first and so destroyed last: the folder outlives the application object and the
    // other members that may still use paths in it.
    CTempDir m_dir;
    CWinApp m_app{"Torvellan"};
    CFakeServices m_services;
    IApplicationServices* m_previousServices = nullptr;
    CScriptedUiServices m_ui;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(RateScheduleStorage, SaveWritesTheHandDerivedFileAndNumbersByPosition)
{
    CRateSchedule schedule = FixtureSchedule();
    const std::string path = Data("Summer.vrs");
    AnswerFile(path);
    // Save(1) asks for a file, which is why an answer is queued first. The tests that call Save(0)
    // queue none and look at the store alone.
    schedule.Save(1);

    const Bytes written = ReadBytes(path);
    ASSERT_EQ(written.size(), 1200u);
    EXPECT_EQ(written, Fixture());
    EXPECT_EQ(schedule.GetName(), "Summer.vrs");
    EXPECT_EQ(schedule.GetPath(), path.c_str());
    EXPECT_EQ(m_services.rateSchedulePath, path.c_str());
    // The subkeys are numbered by position as well: the periods with ids 7 and 3 become MP0 and
    // MP1.
    EXPECT_EQ(Subkeys(), (std::vector<std::string>{"MP0", "MP1"}));
    ASSERT_EQ(m_ui.FileDialogs().size(), 1u);
    EXPECT_FALSE(m_ui.FileDialogs()[0].bOpenFileDialog);
    EXPECT_EQ(m_ui.FileDialogs()[0].title, "Save Rate Schedule As");
    EXPECT_EQ(m_ui.FileDialogs()[0].initialDir, m_dir.File("program/DATA").c_str());
    EXPECT_GT(g_lastFileDialogTime, 0);
}

TEST_F(RateScheduleStorage, ReadFileMakesTheScheduleCurrentAndTheRegistryGivesItBack)
{
    const std::string path = Data("Summer.vrs");
    WriteBytes(path, Fixture());
    AnswerFile(path);
    CRateSchedule read;
    ASSERT_TRUE(read.ReadFile());
    ASSERT_EQ(m_ui.FileDialogs().size(), 1u);
    EXPECT_EQ(m_ui.FileDialogs()[0].title, "Open Rate Schedule");
    EXPECT_EQ(read.GetName(), "Summer.vrs");
    EXPECT_EQ(read.GetPath(), path.c_str());
    EXPECT_EQ(m_services.rateSchedulePath, path.c_str());
    ASSERT_EQ(read.GetMajorPeriodCount(), 2);
    EXPECT_EQ(read.GetMajorPeriodAt(0)->GetId(), 0);
    EXPECT_EQ(read.GetMajorPeriodAt(1)->GetId(), 1);
    ExpectSamePeriods(read, FixtureSchedule());

    // A second object proves that ReadFile itself filled the store, since nothing was saved in
    // between.
    CRateSchedule loaded;
    loaded.LoadFromRegistry();
    ExpectSamePeriods(loaded, read);
    // The store does not give back the file's name, so a schedule loaded from it has this general
    // one and not "Summer.vrs".
    EXPECT_EQ(loaded.GetName(), "Rate Schedule");
}

TEST_F(RateScheduleStorage, TwelvePeriodsKeepTheirOrderAndOtherSubkeysComeLast)
{
    CRateSchedule schedule;
    // Twelve periods are needed to reach two-digit subkeys. As text, MP10 and MP11 sort before
    // MP2, so loading in the store's name order would put P10 third.
    for (int i = 0; i < 12; ++i) {
        CMajorPeriod major;
        major.SetName(("P" + std::to_string(i)).c_str());
        major.SetColor(static_cast<COLORREF>(i));
        schedule.AddMajorPeriod(major);
    }
    schedule.Save(0);
    // "Extra" sorts before "MP0" as text but is expected at index 12, behind the numbered keys. It
    // has only a cost, so its other values may be missing without the key being dropped.
    HKEY extra = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, (std::string(kKeyPath) + "\\Extra").c_str(), 0,
                             nullptr, 0, KEY_ALL_ACCESS, nullptr, &extra, nullptr),
              ERROR_SUCCESS);
    const float cost = 0.3f;
    RegSetValueEx(extra, "kWh Cost", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&cost), 4);
    RegCloseKey(extra);

    CRateSchedule loaded;
    loaded.LoadFromRegistry();
    ASSERT_EQ(loaded.GetMajorPeriodCount(), 13);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(loaded.GetMajorPeriodAt(i)->GetName(), ("P" + std::to_string(i)).c_str());
        EXPECT_EQ(loaded.GetMajorPeriodAt(i)->GetId(), i);
    }
    EXPECT_FLOAT_EQ(loaded.GetMajorPeriodAt(12)->GetKWhCost(), 0.3f);
    EXPECT_EQ(CMajorPeriod().GetId(), 14);
}

TEST_F(RateScheduleStorage, CancelledSaveDialogStillRewritesTheRegistry)
{
    CRateSchedule first = FixtureSchedule();
    // The store first holds two periods, so the single MP0 at the end proves that the save removed
    // the old MP1 and did not just overwrite MP0.
    first.Save(0);
    CRateSchedule second;
    second.SetDefault();
    CancelFile();
    second.Save(1);
    // Cancelling leaves both the schedule and the application without a path, although the store
    // has been replaced.
    EXPECT_TRUE(second.GetPath().IsEmpty());
    EXPECT_TRUE(m_services.rateSchedulePath.IsEmpty());
    CRateSchedule loaded;
    loaded.LoadFromRegistry();
    ExpectSamePeriods(loaded, second);
    EXPECT_EQ(Subkeys(), (std::vector<std::string>{"MP0"}));
}

TEST_F(RateScheduleStorage, EmptyOrMissingKeyLoadsTheDefault)
{
    CRateSchedule loaded;
    loaded.LoadFromRegistry();
    CRateSchedule expected;
    expected.SetDefault();
    ExpectSamePeriods(loaded, expected);

    CRateSchedule empty;
    empty.Save(0);                                 // IsDefault only
    // The object already holds the default from the first load, so equal counts here also show
    // that loading replaces the periods and does not append to them.
    loaded.LoadFromRegistry();
    ExpectSamePeriods(loaded, expected);
}

TEST_F(RateScheduleStorage, LegacyCopyWithAGapInItsMinorNumbersIsReadAndCopied)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE,
                             "Software\\VARN\\Torvellan 2000\\RateSchedule\\MP0", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size of 4 counts the closing zero of "Old".
    RegSetValueEx(key, "Period Name", 0, REG_SZ, reinterpret_cast<const BYTE*>("Old"), 4);
    const std::int32_t color = 7;
    RegSetValueEx(key, "Color", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&color), 4);
    const float cost = 0.125f;
    RegSetValueEx(key, "kWh Cost", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&cost), 4);
    const std::int32_t weekdays[9] = {1, 1, 1, 0, 0, 12, 31, 23, 59};
    const std::int32_t weekends[9] = {2, 1, 1, 0, 0, 12, 31, 23, 59};
    RegSetValueEx(key, "mp0", 0, REG_BINARY, reinterpret_cast<const BYTE*>(weekdays), 36);
    // There is no mp1. The reader must go on past the gap, and the period from mp2 then moves up
    // to index 1, where its day type 2 is checked below.
    RegSetValueEx(key, "mp2", 0, REG_BINARY, reinterpret_cast<const BYTE*>(weekends), 36);
    RegCloseKey(key);

    CRateSchedule loaded;
    loaded.LoadFromRegistry();
    ASSERT_EQ(loaded.GetMajorPeriodCount(), 1);
    const CMajorPeriod& major = *loaded.GetMajorPeriodAt(0);
    EXPECT_EQ(major.GetName(), "Old");
    EXPECT_EQ(major.GetColor(), 7u);
    EXPECT_FLOAT_EQ(major.GetKWhCost(), 0.125f);
    ASSERT_EQ(major.GetMinorPeriodCount(), 2);
    EXPECT_EQ(major.GetMinorPeriodAt(1)->GetDayType(), 2);
    EXPECT_EQ(Subkeys(), (std::vector<std::string>{"MP0"}));   // copied to the current profile
}

TEST_F(RateScheduleStorage, BadFilesAreRefusedBeforeAnyPeriodIsAdded)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    const Bytes good = Fixture();
    // Writes in the byte order of Put32 over a copy, so a case differs from the valid file in one
    // field only. The offset must leave four bytes before the end.
    auto patched = [&](std::size_t offset, std::uint32_t value) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i)
            b[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        return b;
    };
    Bytes noZero = good;
    // Fills bytes 696 to 951, the whole name field of "Off", so a reader looking for the closing
    // zero would run on into the colour.
    std::memset(noZero.data() + 692 + 4, 'x', 256);  // second name fills its field
    // The counts are chosen for their edges. Three major periods need a record at 1200, where the
    // file ends. Four minor periods for "Peak" end at 420 + 4 * 136 = 964, leaving 236 bytes for a
    // major record of 372. 0x7FFFFFFF times the record size does not fit in 32 bits, and
    // 0x80000000 is negative as a signed count.
    const Case cases[] = {
        {"shorter than the header", Bytes(good.begin(), good.begin() + 47)},
        {"negative major count", patched(4, 0xFFFFFFFF)},
        {"major count beyond the file", patched(4, 3)},
        {"huge major count", patched(4, 0x7FFFFFFF)},
        {"negative minor count", patched(692 + 268, 0x80000000)},
        {"minor count beyond the file", patched(48 + 268, 4)},
        {"cut inside the last minor record", Bytes(good.begin(), good.end() - 1)},
        {"name without a zero byte", noZero},
        // More bytes than the counts describe: zeros after a header of no periods are no valid
        // empty schedule, and a byte after the last minor record is noticed.
        {"zeros after an empty schedule", [] {
             Bytes b(48 + 4096, 0);
             b[0] = 1;                                     // header: 1, then 0 major periods
             return b;
         }()},
        {"a byte after the last record", [&] {
             Bytes b = good;
             b.push_back(0);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Data("bad.vrs");
        WriteBytes(path, c.bytes);
        AnswerFile(path);
        // The messages of earlier cases stay in m_ui, so only the growth by one is checked.
        const std::size_t boxes = m_ui.Shown().size();
        // The schedule starts with two periods, so a count of 0 afterwards shows that a refused
        // read leaves it empty and does not keep the old contents.
        CRateSchedule schedule = FixtureSchedule();
        EXPECT_FALSE(schedule.ReadFile());
        EXPECT_EQ(schedule.GetMajorPeriodCount(), 0);
        ASSERT_EQ(m_ui.Shown().size(), boxes + 1);
        EXPECT_EQ(m_ui.Shown().back().text,
                  ("Warning: Rate Schedule disk file " + path +
                   " is damaged: its bytes do not match the periods it describes. The file was "
                   "not read.")
                      .c_str());
        EXPECT_TRUE(m_services.rateSchedulePath.IsEmpty());
    }
}

TEST_F(RateScheduleStorage, BadOrRepeatedIdsAreRenumberedAboveTheOthers)
{
    Bytes b;
    Put32(b, 1);                                   // header: version
    Put32(b, 5);                                   // five major periods
    PutZeros(b, 40);
    // 5 and 3 are usable and stay. The others get the next numbers above the highest usable id, in
    // file order: -1 becomes 6, the second 5 becomes 7 and 1000001 becomes 8.
    const std::uint32_t ids[] = {5, 0xFFFFFFFF, 5, 1000001, 3};   // 5, -1, 5 again, too large, 3
    for (std::uint32_t id : ids) {
        Put32(b, id);
        PutName(b, "M");
        Put32(b, 0);                               // colour
        Put32(b, 0x3DCCCCCD);                      // 0.1f
        Put32(b, 0);                               // no minor periods
        PutZeros(b, 100);
    }
    const std::string path = Data("ids.vrs");
    WriteBytes(path, b);
    AnswerFile(path);
    // The id counter is shared by the whole process. Without the reset, periods made by earlier
    // tests could shift the expected numbers.
    ResetMajorPeriodIds();
    CRateSchedule schedule;
    ASSERT_TRUE(schedule.ReadFile());
    std::vector<int> read;
    for (int i = 0; i < schedule.GetMajorPeriodCount(); ++i)
        read.push_back(schedule.GetMajorPeriodAt(i)->GetId());
    EXPECT_EQ(read, (std::vector<int>{5, 6, 7, 8, 3}));
    // The counter has moved past the ids just read, so a new period cannot repeat one of them.
    EXPECT_EQ(CMajorPeriod().GetId(), 9);
}

TEST_F(RateScheduleStorage, LongNamesAreCutOnACharacterBoundary)
{
    std::string wide;
    for (int i = 0; i < 100; ++i)
        wide += "\xE4\xB8\xAD";                    // U+4E2D, 3 bytes, no Windows-1252 form
    // This name takes 400 bytes in UTF-8 but 200 in Windows-1252, so it stays under the limit and
    // must come back whole. Measuring it in UTF-8 would cut it wrongly.
    std::string accented;
    for (int i = 0; i < 200; ++i)
        accented += "\xC3\xA9";                    // U+00E9, one byte in Windows-1252
    CRateSchedule schedule;
    CMajorPeriod a;
    a.SetName(wide.c_str());
    CMajorPeriod b;
    b.SetName(accented.c_str());
    b.SetColor(1);
    schedule.AddMajorPeriod(a);
    schedule.AddMajorPeriod(b);
    const std::string path = Data("names.vrs");
    AnswerFile(path);
    schedule.Save(1);

    // The 256-byte field leaves 255 for text and one for the closing zero. The name has 300 bytes,
    // and 255 / 3 = 85 leaves no partial character.
    const std::string cut = wide.substr(0, 255);   // 85 whole characters
    const Bytes file = ReadBytes(path);
    ASSERT_GE(file.size(), 48u + 256u);
    // The first name starts at 48 + 4 = 52, after the header and the id. The string ends at the
    // first zero, so this also fails if the field is not closed after the cut.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + 52)), cut);
    EXPECT_EQ(RegistryName("MP0"), cut.c_str());
    EXPECT_EQ(RegistryName("MP1"), accented.c_str());

    CRateSchedule loaded;
    loaded.LoadFromRegistry();
    ASSERT_EQ(loaded.GetMajorPeriodCount(), 2);
    EXPECT_EQ(loaded.GetMajorPeriodAt(0)->GetName(), cut.c_str());
    EXPECT_EQ(loaded.GetMajorPeriodAt(1)->GetName(), accented.c_str());
}

// A file may name a period with nothing at all; it saves with a zeroed name field.
TEST_F(RateScheduleStorage, PeriodWithoutANameSavesAnEmptyField)
{
    CRateSchedule schedule;
    CMajorPeriod unnamed;
    unnamed.SetName("");
    schedule.AddMajorPeriod(unnamed);
    const std::string path = Data("unnamed.vrs");
    AnswerFile(path);
    schedule.Save(1);

    const Bytes file = ReadBytes(path);
    // 48 + 372 covers the header and the first major record, which keeps the range 52 to 307 below
    // inside the vector.
    ASSERT_GE(file.size(), 48u + 372u);
    EXPECT_EQ(Bytes(file.begin() + 52, file.begin() + 52 + 256), Bytes(256, 0));
    CRateSchedule read;
    // ReadFileImage parses bytes already in memory, so no dialog answer is needed for this second
    // half.
    ASSERT_TRUE(read.ReadFileImage(file));
    ASSERT_EQ(read.GetMajorPeriodCount(), 1);
    EXPECT_EQ(read.GetMajorPeriodAt(0)->GetName(), "");
}

TEST_F(RateScheduleStorage, FailingStoreStillWritesTheWholeFile)
{
    // The first two fail at the key of one period, early and late in the copy, and the last fails
    // at the parent key.
    const char* failures[] = {"MP0", "MP1", "RateSchedule"};
    for (const char* failure : failures) {
        SCOPED_TRACE(failure);
        g_failName = failure;
        SetRateScheduleCreateKey(&FailingCreateKey);
        CRateSchedule schedule = FixtureSchedule();
        const std::string path = Data("Summer.vrs");
        // Without this, the correct file left by the case before would satisfy the comparison even
        // if this save wrote nothing.
        std::filesystem::remove(path);
        AnswerFile(path);
        const std::size_t shown = m_ui.Shown().size();
        schedule.Save(1);
        SetRateScheduleCreateKey(nullptr);
        EXPECT_EQ(ReadBytes(path), Fixture());
        ASSERT_EQ(m_ui.Shown().size(), shown + 1);    // told once, not once per period
        // A search from position 0 that must return 0 checks only how the message begins.
        EXPECT_EQ(m_ui.Shown().back().text.str().rfind("The rate schedule could not be "
                                                              "stored", 0),
                  0u);
    }
}

// Opening a schedule copies it into the settings store with one write of the settings file
// (one temporary, one sync, one rename), however many periods it has; so does an edited
// schedule's save, and the clearing of the store alone.
TEST_F(RateScheduleStorage, EachCopyIntoTheStoreIsOneWriteOfTheSettingsFile)
{
    const std::string path = Data("big.vrs");
    // 200 major periods with three minor ones each make 800 periods, so a write per period would
    // give hundreds of calls where one is expected.
    WriteBytes(path, ScheduleFile(std::vector<int>(200, 3)));
    CFaultyFileSystemCalls calls;
    calls.Watch(m_dir.File("settings"));
    const auto expectOneWrite = [&](const char* what) {
        SCOPED_TRACE(what);
        const std::vector<EFileCall> made = calls.Calls();
        EXPECT_EQ(CountOf(made, EFileCall::MakeTemp), 1u);
        EXPECT_EQ(CountOf(made, EFileCall::Sync), 1u);
        EXPECT_EQ(CountOf(made, EFileCall::Rename), 1u);
        // The record is cleared after each step, so open, save and clear are counted separately.
        // The lambda must run straight after the step it names.
        calls.Reset();
    };

    AnswerFile(path);
    CRateSchedule read;
    ASSERT_TRUE(read.ReadFile());
    expectOneWrite("open");
    read.GetMajorPeriodAt(7)->SetName("Edited");
    read.Save(0);
    expectOneWrite("save");
    read.ClearRegistry();
    expectOneWrite("clear");
    EXPECT_TRUE(Subkeys().empty());
    EXPECT_TRUE(m_ui.Shown().empty());
}

// A write of the settings file that fails is told once, whatever the schedule's size; the
// store keeps the schedule it had, and a file that could not be stored is not made current.
TEST_F(RateScheduleStorage, FailedCopyIsToldOnceAndKeepsTheScheduleBefore)
{
    // The store needs a known schedule before the failure, and it is saved before the fault is
    // armed so that this save succeeds.
    CRateSchedule before = FixtureSchedule();
    before.Save(0);
    const std::string path = Data("big.vrs");
    WriteBytes(path, ScheduleFile(std::vector<int>(50, 3)));
    CFaultyFileSystemCalls calls;
    calls.Watch(m_dir.File("settings"));
    // The count starts at 0, so the first sync fails. ENOSPC is the source of the "Disk full"
    // wording expected below.
    calls.FailNth(EFileCall::Sync, 0, ENOSPC);

    AnswerFile(path);
    CRateSchedule read;
    EXPECT_FALSE(read.ReadFile());
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text,
              ("The rate schedule could not be stored in the settings. Disk full while "
               "accessing " +
               m_dir.File("settings/registry-machine.ini") +
               ".\n\nThe analyses go on with the rate schedule stored before.")
                  .c_str());
    EXPECT_TRUE(m_services.rateSchedulePath.IsEmpty());
    CRateSchedule loaded;
    // Loading from the store shows two periods and not fifty: the failed copy left nothing behind,
    // not even a part.
    loaded.LoadFromRegistry();
    ExpectSamePeriods(loaded, before);
}

// More periods than the lists, trees and tables show: refused with the file and the limits
// named, before anything is read into the schedule or copied into the store.
TEST_F(RateScheduleStorage, FilesWithMorePeriodsThanShownAreRefusedBeforeTheCopy)
{
    // With the limits named in the message, 32766 - 2729 = 30037 minor periods remain. That is 11
    // for each major period and 18 left over, so the first 18 get 12 and the total is exactly
    // 32766.
    constexpr int majors = CRateSchedule::kMaxMajorPeriods;
    constexpr int all = CRateSchedule::kMaxPeriods;
    // The largest accepted: every major period there may be and as many minor periods as fit
    // beside them (all - majors of them, spread one more onto the first few).
    std::vector<int> largest(majors, (all - majors) / majors);
    for (int i = 0; i < (all - majors) % majors; ++i)
        ++largest[static_cast<std::size_t>(i)];
    std::vector<int> oneMinorTooMany = largest;
    // The last entry goes from 11 to 12, which makes 32767 periods in all while the number of
    // major periods stays at its limit.
    ++oneMinorTooMany.back();
    struct Case
    {
        const char* name;
        std::vector<int> minors;
        bool accepted;
    };
    // The rejected cases break one limit each. 2730 major periods without minor ones are far below
    // the total, and 32766 minor periods in a single major one make 32767 with the major period
    // counted.
    const Case cases[] = {
        {"largest accepted", largest, true},
        {"one major period too many", std::vector<int>(majors + 1, 0), false},
        {"one minor period too many", oneMinorTooMany, false},
        {"all in one major period", std::vector<int>{all}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The accepted case replaces the store and sets the current path, so both are put back
        // before each case. Otherwise the checks for refused files would see what it left.
        CRateSchedule before = FixtureSchedule();
        before.Save(0);
        m_services.rateSchedulePath = "";
        const std::size_t shown = m_ui.Shown().size();
        const std::string path = Data("many.vrs");
        const Bytes bytes = ScheduleFile(c.minors);
        WriteBytes(path, bytes);
        AnswerFile(path);

        CRateSchedule read;
        EXPECT_EQ(read.ReadFile(), c.accepted ? TRUE : FALSE);
        CRateSchedule image;
        // The parser applies the same limits to bytes in memory. It shows no message itself: the
        // count below grows by one for both reads together.
        EXPECT_EQ(image.ReadFileImage(bytes), c.accepted ? TRUE : FALSE);
        CRateSchedule loaded;
        loaded.LoadFromRegistry();
        if (c.accepted) {
            EXPECT_EQ(m_ui.Shown().size(), shown);
            // Counted from the store, so the largest schedule must pass through the copy and the
            // load without being cut short.
            EXPECT_EQ(loaded.GetMajorPeriodCount(), majors);
            EXPECT_EQ(m_services.rateSchedulePath, path.c_str());
            continue;
        }
        EXPECT_EQ(read.GetMajorPeriodCount(), 0);
        ASSERT_EQ(m_ui.Shown().size(), shown + 1);
        EXPECT_EQ(m_ui.Shown().back().text,
                  ("Rate Schedule disk file " + path +
                   " has more periods than Torvellan can show: at most 2729 major periods and "
                   "32766 periods in all, major and minor. The file was not read.")
                      .c_str());
        ExpectSamePeriods(loaded, before);
        EXPECT_TRUE(m_services.rateSchedulePath.IsEmpty());
    }
}

} // namespace

