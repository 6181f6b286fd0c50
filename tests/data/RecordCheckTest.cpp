#include "data/LoadProfileTOU.h"
#include "data/LoggerData.h"
#include "data/StatusCode.h"
#include "data/TimeSeries.h"
#include "data/TimestampTOUArray.h"

#include "platform/core/Archive.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/MemFile.h"
#include "platform/core/OleDateTime.h"
#include "platform/ui/window/UiServices.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

// The data check runs once per data set and is kept until the records change. These tests
// change a checked data set in every way the program does and expect the next check, and the
// analyses that rely on it, to see the records as they are now.

namespace {

using case_print::PrintTo;

constexpr BYTE kWasOff = 0x01;
constexpr BYTE kTurnedOff = 0x00;
constexpr BYTE kTurnedOn = 0x80;
constexpr BYTE kBadState = 0x42;

// 2020-06-01 00:00:00 in the loggers' fixed zone (UTC-5): 1590969600 (midnight UTC) + 5 h.
constexpr LONG kDay = 1590987600;
constexpr LONG kHour = 3600;

struct Rec
{
    LONG time;
    BYTE state;
};

// Was OFF 08:00, then ON and OFF on the hour until 12:00: no discontinuity.
std::vector<Rec> Good()
{
    return {{kDay + 8 * kHour, kWasOff},
            {kDay + 9 * kHour, kTurnedOn},
            {kDay + 10 * kHour, kTurnedOff},
            {kDay + 11 * kHour, kTurnedOn},
            {kDay + 12 * kHour, kTurnedOff}};
}

// Good() with a repeated Turned OFF at 13:00: code 2 at index 5.
std::vector<Rec> RepeatedAtEnd()
{
    std::vector<Rec> recs = Good();
    recs.push_back({kDay + 13 * kHour, kTurnedOff});
    return recs;
}

void Fill(CLoggerData& data, const std::vector<Rec>& recs)
{
    data.GetRecords().RemoveAll();
    for (const Rec& r : recs) {
        CTimestampTOU record;
        record.SetFromRecord(r.time, r.state);
        data.GetRecords().Add(record);
    }
    data.RecomputeSummary();
    data.SetConnectedLoadKW(2.0f);
}

std::vector<BYTE> RecordBytes(const std::vector<Rec>& recs)
{
    std::vector<BYTE> bytes;
    for (const Rec& r : recs) {
        const auto t = static_cast<std::uint32_t>(r.time);
        bytes.insert(bytes.end(), {static_cast<BYTE>(t), static_cast<BYTE>(t >> 8),
                                   static_cast<BYTE>(t >> 16), static_cast<BYTE>(t >> 24),
                                   r.state, 0});
    }
    return bytes;
}

// The image of a data set as Store writes it.
std::vector<BYTE> Image(const std::vector<Rec>& recs)
{
    CLoggerData data;
    Fill(data, recs);
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    data.Store(ar);
    ar.Close();
    const auto length = static_cast<std::size_t>(file.GetLength());
    BYTE* bytes = file.Detach();
    std::vector<BYTE> image(bytes, bytes + length);
    std::free(bytes);
    return image;
}

struct Check
{
    int code;
    int index;
};

// The check as a data set that never kept a result makes it.
Check FreshCheck(const CLoggerData& data)
{
    const CTimestampTOUArray copy(data.GetRecords());
    CStatusCode status;
    int index = -1;
    copy.Validate(status, index);
    return {status.GetCode(), index};
}

Check KeptCheck(const CLoggerData& data)
{
    CStatusCode status;
    int index = -1;
    data.ValidateRecords(status, index);
    return {status.GetCode(), index};
}

// A US short date for the edits.
class CUsLocale : public ILocaleInfo
{
public:
    BOOL GetInfo(LCID, LCTYPE lcType, CString& value) override
    {
        static const std::map<LCTYPE, const char*> items = {
            {LOCALE_SSHORTDATE, "M/d/yyyy"}, {LOCALE_SDATE, "/"},
            {LOCALE_STIMEFORMAT, "h:mm:ss tt"}, {LOCALE_STIME, ":"},
            {LOCALE_S1159, "AM"}, {LOCALE_S2359, "PM"}};
        const auto found = items.find(lcType);
        if (found == items.end())
            return FALSE;
        value = found->second;
        return TRUE;
    }
    BOOL FormatNumber(LCID, DWORD, LPCSTR, const NUMBERFMTA*, CString&) override { return FALSE; }
};

struct ChangeCase
{
    const char* name;
    std::vector<Rec> (*before)();
    std::function<void(CLoggerData&)> change;
    Check after;
};

void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

const ChangeCase kChanges[] = {
    {"edit into a repeated state", Good,
     [](CLoggerData& data) {
         CScriptedUiServices ui;
         ui.Answer(IDYES);    // use the edited value although it repeats the state before
         CString state = "Turned OFF";
         ASSERT_TRUE(data.EditRecord(1, "6/1/2020", "9:00:00 AM", state));
     },
     {2, 1}},
    {"edit a record in place", Good,
     [](CLoggerData& data) {
         CTimestampTOU& record = data.GetRecords().ElementAt(3);
         record.SetFromRecord(kDay + 11 * kHour, kBadState);
     },
     {1, 3}},
    {"delete a record", Good,
     [](CLoggerData& data) { ASSERT_TRUE(data.DeleteRecords(3, 1)); },    // Turned OFF 10:00
     {2, 2}},
    {"delete the bad record", RepeatedAtEnd,
     [](CLoggerData& data) { ASSERT_TRUE(data.DeleteRecords(6, 1)); }, {0, 4}},
    {"extract by record", RepeatedAtEnd,
     [](CLoggerData& data) { ASSERT_TRUE(data.ExtractByRecord(0, 4)); }, {0, 4}},
    {"extract by date", RepeatedAtEnd,
     [](CLoggerData& data) {
         ASSERT_TRUE(data.ExtractByDate(COleDateTime(2020, 6, 1, 8, 0, 0),
                                        COleDateTime(2020, 6, 1, 12, 30, 0)));
     },
     {0, 5}},
    {"add a record", Good,
     [](CLoggerData& data) {
         CTimestampTOU record;
         record.SetFromRecord(kDay + 7 * kHour, kTurnedOn);    // earlier than the last
         data.GetRecords().Add(record);
     },
     {4, 5}},
    {"records from bytes", Good,
     [](CLoggerData& data) {
         const std::vector<BYTE> bytes = RecordBytes(RepeatedAtEnd());
         ASSERT_TRUE(data.SetRecords(bytes.data(), 6));
     },
     {2, 5}},
    {"load a file", Good,
     [](CLoggerData& data) {
         std::vector<BYTE> image = Image(RepeatedAtEnd());
         CMemFile file(image.data(), static_cast<UINT>(image.size()));
         CArchive ar(&file, CArchive::load);
         data.Load(ar);
     },
     {2, 5}},
    {"assign another data set", RepeatedAtEnd,
     [](CLoggerData& data) {
         CLoggerData other;
         Fill(other, Good());
         data = other;
     },
     {0, 4}},
    {"assign the records", Good,
     [](CLoggerData& data) {
         CLoggerData other;
         Fill(other, RepeatedAtEnd());
         data.GetRecords() = other.GetRecords();
     },
     {2, 5}},
    {"remove every record", Good,
     [](CLoggerData& data) { data.GetRecords().RemoveAll(); }, {7, -1}},
};

class RecordCheckAfterChange : public testing::TestWithParam<ChangeCase>
{
protected:
    CUsLocale m_locale;
    CLocaleInfoScope m_scope{&m_locale};
};

TEST_P(RecordCheckAfterChange, SeesTheRecordsAsTheyAreNow)
{
    const ChangeCase& c = GetParam();
    CLoggerData data;
    Fill(data, c.before());
    const Check before = KeptCheck(data);
    // A stale result would show the code before the change, so the change must alter it.
    ASSERT_NE(before.code, c.after.code);

    c.change(data);
    const Check after = KeptCheck(data);
    EXPECT_EQ(after.code, c.after.code);
    EXPECT_EQ(after.index, c.after.index);
    const Check fresh = FreshCheck(data);
    EXPECT_EQ(after.code, fresh.code);
    EXPECT_EQ(after.index, fresh.index);
}

INSTANTIATE_TEST_SUITE_P(Changes, RecordCheckAfterChange, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<ChangeCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

// The kept result leaves the caller's index alone where the check does: with too few records.
TEST(KeptRecordCheck, KeptResultLeavesTheIndexAsTheCheckDoes)
{
    CLoggerData data;
    Fill(data, {{kDay, kWasOff}});
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first check" : "kept result");
        CStatusCode status;
        int index = 42;
        data.ValidateRecords(status, index);
        EXPECT_EQ(status.GetCode(), CStatusCode::kTooFewRecords);
        EXPECT_EQ(index, 42);
    }
}

// After a successful build, an edit that breaks the records makes the next build refuse them
// with the check's code and index, as a data set checked for the first time would.
TEST(KeptRecordCheck, AnalysesRefuseARecordEditedAfterABuild)
{
    CUsLocale locale;
    CLocaleInfoScope scope(&locale);
    CLoggerData data;
    Fill(data, Good());

    CTimeSeries series;
    series.SetBucketSize(5);    // 60 minutes
    CLoadProfileTOU profile;
    profile.Setup(CLoadProfile::Daily, CLoadProfile::AllDays, 5, CDayOfWeek(CDayOfWeek::Monday));
    int index = -1;
    BOOL done = FALSE;
    ASSERT_FALSE(series.BuildFromData(&data, &index, TRUE, &done).IsError());
    ASSERT_TRUE(done);
    ASSERT_FALSE(profile.BuildFromData(&data, &index, TRUE, &done).IsError());
    ASSERT_TRUE(done);

    {
        CScriptedUiServices ui;
        ui.Answer(IDYES);
        CString state = "Turned OFF";
        ASSERT_TRUE(data.EditRecord(3, "6/1/2020", "11:00:00 AM", state));    // repeats 10:00
    }

    series.SetBucketSize(5);
    index = -1;
    EXPECT_EQ(series.BuildFromData(&data, &index, TRUE, &done).GetCode(),
              CStatusCode::kRepeatedState);
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(done);

    profile.Setup(CLoadProfile::Daily, CLoadProfile::AllDays, 5, CDayOfWeek(CDayOfWeek::Monday));
    index = -1;
    EXPECT_EQ(profile.BuildFromData(&data, &index, TRUE, &done).GetCode(),
              CStatusCode::kRepeatedState);
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(done);

    // Without stopOnError only the records before the bad one count: 08:00 to 10:00.
    series.SetBucketSize(5);
    EXPECT_EQ(series.BuildFromData(&data, &index, FALSE, &done).GetCode(),
              CStatusCode::kRepeatedState);
    EXPECT_TRUE(done);
    EXPECT_EQ(series.GetRecordsUsed(), 3);
    EXPECT_EQ(series.GetBucketCount(), 2);
}

} // namespace
