#include "data/LoggerData.h"
#include "data/TimestampTOUArray.h"

#include "platform/core/LocaleInfo.h"
#include "platform/core/OleDateTime.h"
#include "platform/ui/window/UiServices.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

// In these four values, bit 0x80 separates ON from OFF and bit 0x01 separates "Was" from "Turned".
// The tests use 0x42 as a byte that is none of them.
constexpr BYTE kWasOff = 0x01;
constexpr BYTE kTurnedOff = 0x00;
constexpr BYTE kWasOn = 0x81;
constexpr BYTE kTurnedOn = 0x80;

// 2020-06-01 00:00:00 in the loggers' fixed zone (UTC-5): 1590969600 (midnight UTC) + 5 h.
constexpr LONG kDay = 1590987600;
constexpr LONG kHour = 3600;

// A record reduced to raw seconds and state byte, so that expected arrays can be written as
// literals and compared by value.
struct Rec
{
    LONG time;
    BYTE state;
};

// Records go in through SetFromRecord and in the given order; nothing here sorts them or checks
// their states.
CTimestampTOUArray MakeArray(const std::vector<Rec>& recs)
{
    CTimestampTOUArray array;
    for (const Rec& r : recs) {
        CTimestampTOU record;
        record.SetFromRecord(r.time, r.state);
        array.Add(record);
    }
    return array;
}

// The inverse of MakeArray: MakeArray followed by Records gives back the same pairs when nothing
// was changed in between.
std::vector<Rec> Records(const CTimestampTOUArray& array)
{
    std::vector<Rec> out;
    for (int i = 0; i < array.GetCount(); ++i)
        out.push_back({static_cast<LONG>(array.GetAt(i).GetTime().GetTime()),
                       array.GetAt(i).GetStateByte()});
    return out;
}

// Comparing vectors of Rec with EXPECT_EQ needs this; it is found because it lives in the same
// namespace as Rec.
bool operator==(const Rec& a, const Rec& b)
{
    return a.time == b.time && a.state == b.state;
}

// Makes failures readable: 09:30 prints as 570 min after the start of the day. The division drops
// seconds, so two times within one minute print alike. The stream is put back to decimal for
// whatever is printed next.
void PrintTo(const Rec& r, std::ostream* os)
{
    *os << "{" << (r.time - kDay) / 60 << " min, 0x" << std::hex << int(r.state) << std::dec
        << "}";
}

// June 1st 2020 at a time of day, in the fixed zone.
COleDateTime At(int hour, int minute = 0)
{
    // The value is a wall-clock time and carries no zone. At(9, 30) corresponds to kDay + 9 *
    // kHour + 1800 in the stored records.
    return COleDateTime(2020, 6, 1, hour, minute, 0);
}

// The five records of the extraction examples: Was OFF 08:00, Turned ON 09:00, Turned OFF
// 10:00, Turned ON 11:00, Turned OFF 12:00.
std::vector<Rec> Example()
{
    return {{kDay + 8 * kHour, kWasOff},
            {kDay + 9 * kHour, kTurnedOn},
            {kDay + 10 * kHour, kTurnedOff},
            {kDay + 11 * kHour, kTurnedOn},
            {kDay + 12 * kHour, kTurnedOff}};
}

// A locale service with the given short date and separator and en-US times.
class CDateLocale : public ILocaleInfo
{
public:
    // The strings are copied into the map, so the arguments need not outlive the constructor.
    CDateLocale(const char* shortDate, const char* separator)
        : m_items{{LOCALE_SSHORTDATE, shortDate}, {LOCALE_SDATE, separator},
                  {LOCALE_STIMEFORMAT, "h:mm:ss tt"}, {LOCALE_STIME, ":"},
                  {LOCALE_S1159, "AM"}, {LOCALE_S2359, "PM"}}
    {
    }
    // An item missing from the map is reported with FALSE and leaves value untouched.
    BOOL GetInfo(LCID, LCTYPE lcType, CString& value) override
    {
        const auto found = m_items.find(lcType);
        if (found == m_items.end())
            return FALSE;
        value = found->second;
        return TRUE;
    }
    BOOL FormatNumber(LCID, DWORD, LPCSTR, const NUMBERFMTA*, CString&) override { return FALSE; }

private:
    std::map<LCTYPE, CString> m_items;
};

} // namespace

TEST(RecordExtraction, ByDateRewritesTheBoundsWithTheStateInForce)
{
    struct Case
    {
        const char* name;
        COleDateTime start, end;
        std::vector<Rec> expected;
    };
    // A start between records moves the record before it up to the start, so 09:00 becomes 09:30.
    // An end between records moves the record after it back to the end, so 12:00 becomes 11:30.
    // Both then carry a "Was" state for what was in force at that moment. In the last case that is
    // Was OFF, although the moved record was a Turned ON. Bounds that fall on records change
    // nothing.
    const Case cases[] = {
        {"inside", At(9, 30), At(11, 30),
         {{kDay + 9 * kHour + 1800, kWasOn},
          {kDay + 10 * kHour, kTurnedOff},
          {kDay + 11 * kHour, kTurnedOn},
          {kDay + 11 * kHour + 1800, kWasOn}}},
        {"on records", At(9), At(12),
         {{kDay + 9 * kHour, kTurnedOn},
          {kDay + 10 * kHour, kTurnedOff},
          {kDay + 11 * kHour, kTurnedOn},
          {kDay + 12 * kHour, kTurnedOff}}},
        {"end after a Turned OFF", At(8), At(10, 30),
         {{kDay + 8 * kHour, kWasOff},
          {kDay + 9 * kHour, kTurnedOn},
          {kDay + 10 * kHour, kTurnedOff},
          {kDay + 10 * kHour + 1800, kWasOff}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTimestampTOUArray array = MakeArray(Example());
        array.ExtractByDate(c.start, c.end);
        EXPECT_EQ(Records(array), c.expected);
    }
}

// A record moved to a bound keeps its validity: an invalid one made valid there would be a
// "Was OFF" that no logger reported, and would save as one.
TEST(RecordExtraction, ByDateLeavesAnInvalidBoundRecordInvalid)
{
    // The two records spoiled here are exactly those that the range 09:30 to 10:30 moves: 09:00 up
    // to the start and 11:00 back to the end.
    std::vector<Rec> recs = Example();
    recs[1].state = 0x42;                                // 09:00, a state byte of none
    recs[3].state = 0x42;                                // 11:00 likewise
    CTimestampTOUArray array = MakeArray(recs);
    array.ExtractByDate(At(9, 30), At(10, 30));
    ASSERT_EQ(array.GetCount(), 3);
    EXPECT_FALSE(array.GetAt(0).IsValid());              // was 09:00, now at the start
    EXPECT_EQ(array.GetAt(0).GetTime().GetTime(), kDay + 9 * kHour + 1800);
    EXPECT_TRUE(array.GetAt(1).IsValid());               // 10:00 Turned OFF
    EXPECT_FALSE(array.GetAt(2).IsValid());              // was 11:00, now at the end
    EXPECT_EQ(array.GetAt(2).GetTime().GetTime(), kDay + 10 * kHour + 1800);
    EXPECT_EQ(array.FindFirstInvalid(), 0);
}

TEST(RecordExtraction, FindFirstAtOrAfter)
{
    const CTimestampTOUArray array = MakeArray(Example());
    // The search is inclusive: 09:00 finds the record at 09:00, while one minute later finds the
    // one at 10:00. Past the last record there is nothing to find, hence -1.
    EXPECT_EQ(array.FindFirstAtOrAfter(At(7)), 0);
    EXPECT_EQ(array.FindFirstAtOrAfter(At(9)), 1);
    EXPECT_EQ(array.FindFirstAtOrAfter(At(9, 1)), 2);
    EXPECT_EQ(array.FindFirstAtOrAfter(At(12, 1)), -1);
    COleDateTime invalid;
    // An invalid date has no place in the order, so the search must answer -1 instead of comparing
    // its value.
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(array.FindFirstAtOrAfter(invalid), -1);
}

TEST(RecordExtraction, DataSetRefusesRangesOutsideOrWhole)
{
    CLoggerData data;
    data.GetRecords() = MakeArray(Example());
    // The records were assigned directly, so the summary is brought up to date before the ranges
    // are tried and the start time is read.
    data.RecomputeSummary();
    EXPECT_FALSE(data.ExtractByDate(At(8), At(12)));     // the whole range
    EXPECT_FALSE(data.ExtractByDate(At(7), At(11)));     // starts before the data
    EXPECT_FALSE(data.ExtractByDate(At(9), At(13)));     // ends after it
    EXPECT_FALSE(data.ExtractByDate(At(11), At(9)));     // backwards
    // Taken before the successful extraction, this count shows that the four refused calls removed
    // nothing.
    EXPECT_EQ(data.GetRecordCount(), 5);
    EXPECT_TRUE(data.ExtractByDate(At(9, 30), At(11, 30)));
    EXPECT_EQ(data.GetRecordCount(), 4);
    EXPECT_EQ(data.GetStartTime().GetTime(), kDay + 9 * kHour + 1800);    // summary recomputed
}

TEST(RecordExtraction, ByRecordKeepsTheRangeButNeverTheWholeSet)
{
    struct Case
    {
        int first, last;
        BOOL result;
        int count;
        LONG firstTime;
    };
    // Both indexes are inclusive, so 1..2 keeps two records. The refused rows expect all five
    // records and the old start time, which means the bounds are checked before anything is
    // removed.
    const Case cases[] = {
        {0, 4, FALSE, 5, kDay + 8 * kHour},    // whole set
        {1, 4, TRUE, 4, kDay + 9 * kHour},     // all but the first
        {1, 2, TRUE, 2, kDay + 9 * kHour},
        {2, 5, FALSE, 5, kDay + 8 * kHour},    // past the end
        {-1, 2, FALSE, 5, kDay + 8 * kHour},
        {3, 2, FALSE, 5, kDay + 8 * kHour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        CLoggerData data;
        data.GetRecords() = MakeArray(Example());
        data.RecomputeSummary();
        EXPECT_EQ(data.ExtractByRecord(c.first, c.last), c.result);
        EXPECT_EQ(data.GetRecordCount(), c.count);
        EXPECT_EQ(data.GetStartTime().GetTime(), c.firstTime);
    }
}

namespace {

// One edit of a row: the text as typed, the answer given if a question comes up, and what must be
// stored and shown.
struct EditCase
{
    // Also becomes the test's name with other characters turned into underscores, so two rows must
    // still differ after that.
    const char* name;
    // A value given here is paired with "." as the separator, so such a format has to use dots.
    const char* shortDate;    // nullptr: en-US
    const char* date;
    const char* time;
    const char* state;
    // Also decides the kind of box expected: with an answer a Yes/No question, with 0 and a
    // message a plain error.
    int answer;               // to a question; 0: none expected
    BOOL result;
    LONG storedTime;          // with result TRUE
    // The spelling the edit must hand back, which can differ in case from what was typed. It is
    // nullptr where the edit is refused.
    const char* storedState;
    const char* message;      // the box's text, nullptr for none
};

void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

// Record 1 of Example() (Turned ON 09:00) is edited; its neighbours are 08:00 and 10:00.
const EditCase kEditCases[] = {
    {"12-hour", nullptr, "6/1/2020", "09:30:00 AM", "Turned ON", 0, TRUE,
     kDay + 9 * kHour + 1800, "Turned ON", nullptr},
    {"lower case marker and state", nullptr, "6/1/2020", "9:15:00 am", "was on", 0, TRUE,
     kDay + 9 * kHour + 900, "Was ON", nullptr},
    {"noon", nullptr, "6/1/2020", "12:30:00 PM", "Turned ON", IDYES, TRUE,
     kDay + 12 * kHour + 1800, "Turned ON",
     "Error: The edited time stamp value is later than the next record's time stamp.\n\n"
     "Use the edited value?"},
    {"midnight", nullptr, "6/1/2020", "12:00:00 AM", "Turned ON", IDNO, FALSE, 0, nullptr,
     "Error: The edited time stamp value is earlier than the previous record's time stamp."
     "\n\nUse the edited value?"},
    {"pm in lower case", nullptr, "6/1/2020", "10:00:00 pm", "Turned ON", IDYES, TRUE,
     kDay + 22 * kHour, "Turned ON",
     "Error: The edited time stamp value is later than the next record's time stamp.\n\n"
     "Use the edited value?"},
    {"24-hour afternoon", nullptr, "6/1/2020", "13:05", "Turned ON", IDYES, TRUE,
     kDay + 13 * kHour + 300, "Turned ON",
     "Error: The edited time stamp value is later than the next record's time stamp.\n\n"
     "Use the edited value?"},
    {"24-hour without seconds", nullptr, "6/1/2020", "9:05", "Turned ON", 0, TRUE,
     kDay + 9 * kHour + 300, "Turned ON", nullptr},
    {"minute 00", nullptr, "6/1/2020", "9:00:00 AM", "Was ON", 0, TRUE, kDay + 9 * kHour,
     "Was ON", nullptr},
    {"unchanged", nullptr, "6/1/2020", "9:00:00 AM", "turned on", 0, FALSE, 0, nullptr,
     nullptr},
    {"same state as next", nullptr, "6/1/2020", "9:00:00 AM", "TURNED OFF", IDNO, FALSE, 0,
     nullptr,
     "Error: The edited transition state is the same as the next record's transition state."
     "\n\nUse the edited value?"},
    {"same state as previous", nullptr, "6/1/2020", "9:00:00 AM", "was off", IDYES, TRUE,
     kDay + 9 * kHour, "Was OFF",
     "Error: The edited transition state is the same as the previous record's transition "
     "state.\n\nUse the edited value?"},
    {"bad state", nullptr, "6/1/2020", "9:00:00 AM", "ON", 0, FALSE, 0, nullptr,
     "Error: The edited Transition state is invalid.\n\nThe Transition state will be reset to "
     "its original value."},
    {"month and day only", nullptr, "12/25", "9:00:00 AM", "Turned ON", 0, FALSE, 0, nullptr,
     "Error: The edited date value is invalid.\n\nThe date will be reset to its original "
     "value."},
    {"1965", nullptr, "6/1/1965", "9:00:00 AM", "Turned ON", 0, FALSE, 0, nullptr,
     "Error: The edited date value is invalid.\n\nThe date will be reset to its original "
     "value."},
    {"31 June", nullptr, "6/31/2020", "9:00:00 AM", "Turned ON", 0, FALSE, 0, nullptr,
     "Error: The edited date value is invalid.\n\nThe date will be reset to its original "
     "value."},
    {"hour alone", nullptr, "6/1/2020", "9", "Turned ON", 0, FALSE, 0, nullptr,
     "Error: The edited Time value is invalid.\n\nThe time will be reset to its original "
     "value."},
    {"minute 60", nullptr, "6/1/2020", "9:60:00", "Turned ON", 0, FALSE, 0, nullptr,
     "Error: The edited Time value is invalid.\n\nThe time will be reset to its original "
     "value."},
    {"day first", "dd.MM.yyyy", "01.06.2020", "9:30", "Turned ON", 0, TRUE,
     kDay + 9 * kHour + 1800, "Turned ON", nullptr},
    {"day first, day above 12", "dd.MM.yyyy", "25.12.2020", "9:00", "Turned ON", IDYES, TRUE,
     kDay + 207 * 24 * kHour + 9 * kHour, "Turned ON",    // 1 June + 207 days: 25 December
     "Error: The edited time stamp value is later than the next record's time stamp.\n\n"
     "Use the edited value?"},
    {"day first refuses month first", "dd.MM.yyyy", "6/1/2020", "9:30", "Turned ON", 0, FALSE,
     0, nullptr,
     "Error: The edited date value is invalid.\n\nThe date will be reset to its original "
     "value."},
};

} // namespace

// Each row of the table runs as its own test with a fresh array, locale and box script.
class RecordEdit : public testing::TestWithParam<EditCase>
{
};

TEST_P(RecordEdit, ReadsChecksAndAsks)
{
    const EditCase& c = GetParam();
    // The separator follows from the format: nullptr gives M/d/yyyy with "/", another format gets
    // ".".
    CDateLocale locale(c.shortDate != nullptr ? c.shortDate : "M/d/yyyy",
                       c.shortDate != nullptr ? "." : "/");
    // Declared after the locale it points to, so it is destroyed first and never outlives it.
    CLocaleInfoScope scope(&locale);
    CScriptedUiServices ui;
    // The answer has to be queued before the edit, because the question comes up inside
    // ValidateEditedRow.
    if (c.answer != 0)
        ui.Answer(c.answer);
    CTimestampTOUArray array = MakeArray(Example());
    // A modifiable string is needed because an accepted edit rewrites it in the standard spelling:
    // "was on" comes back as "Was ON".
    CString state = c.state;
    EXPECT_EQ(array.ValidateEditedRow(1, c.date, c.time, state), c.result);

    const std::vector<CScriptedUiServices::CShownBox> shown = ui.Shown();
    if (c.message == nullptr) {
        EXPECT_TRUE(shown.empty());
    } else {
        // An assertion that stops the test, since the lines below index the first box.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.message);
        EXPECT_EQ(shown[0].caption, "Torvellan Data Editing Error");
        const UINT expectedType = c.answer != 0 ? (MB_YESNO | MB_ICONQUESTION)
                                                : (MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(shown[0].nType, expectedType);
    }
    // Starts from the unedited records, so a refused edit must leave all five as they were.
    std::vector<Rec> expected = Example();
    if (c.result) {
        EXPECT_EQ(state, c.storedState);
        // The row keeps its position even when its new time is out of order: in the "noon" case
        // 12:30 stays at index 1, ahead of 10:00.
        expected[1].time = c.storedTime;
        CTimestampTOU probe;
        probe.SetFromRecord(0, 0);
        CString text;
        // Finds the byte for the expected text by asking the record class to name each of the four
        // states. This keeps the table in the words the user sees.
        for (BYTE b : {kWasOff, kTurnedOff, kWasOn, kTurnedOn}) {
            probe.SetFromRecord(0, b);
            probe.GetStateText(text);
            if (text == c.storedState)
                expected[1].state = b;
        }
    }
    EXPECT_EQ(Records(array), expected);
}

// Test names may hold letters, digits and underscores, so "12-hour" becomes 12_hour.
INSTANTIATE_TEST_SUITE_P(Rows, RecordEdit, testing::ValuesIn(kEditCases),
                         [](const testing::TestParamInfo<EditCase>& info) {
                             std::string name;
                             // The cast matters because isalnum is undefined for negative char
                             // values.
                             for (const char* p = info.param.name; *p != '\0'; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(RecordEditLimits, TheLastRepresentableSecondIsAcceptedAndTheNextRefused)
{
    CDateLocale locale("M/d/yyyy", "/");
    CLocaleInfoScope scope(&locale);
    struct Case
    {
        const char* time;
        BOOL result;
    };
    // 2^31 - 1 is 1/19/2038 03:14:07 UTC, 1/18/2038 10:14:07 PM in the fixed zone.
    const Case cases[] = {{"10:14:07 PM", TRUE}, {"10:14:08 PM", FALSE}};
    // Locale and array share the fixed zone, so the typed evening of the 18th lies five hours
    // behind the UTC time on the 19th.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        CScriptedUiServices ui;
        // The edited row is the last one, so there is no next record to be later than, and Turned
        // ON after Was OFF raises no question. The time limit alone decides the outcome.
        CTimestampTOUArray array = MakeArray({{kDay, kWasOff}, {kDay + kHour, kTurnedOn}});
        CString state = "Turned ON";
        EXPECT_EQ(array.ValidateEditedRow(1, "1/18/2038", c.time, state), c.result);
        if (c.result)
            EXPECT_EQ(array.GetAt(1).GetTime().GetTime(), 2147483647);
        else
            EXPECT_EQ(ui.Shown().size(), 1u);
    }
}

TEST(RecordEditLimits, TextsFormattedByTheLocaleReadBack)
{
    // One month-first and one day-first format, so that a reader which ignored the locale's order
    // would fail on one of them.
    const char* const formats[][2] = {{"M/d/yyyy", "/"}, {"dd.MM.yyyy", "."}};
    for (const auto& format : formats) {
        SCOPED_TRACE(format[0]);
        CDateLocale locale(format[0], format[1]);
        CLocaleInfoScope scope(&locale);
        CScriptedUiServices ui;
        CTimestampTOUArray array = MakeArray(Example());
        COleDateTime when;
        array.GetAt(1).GetDateTime(when);
        // The new time stays between the neighbours at 08:00 and 10:00, so no question is expected
        // and no answer is queued.
        when += COleDateTimeSpan(0, 0, 17, 5);    // 09:17:05
        char date[64];
        char time[64];
        // Fields not set below stay zero. The day of the week is one of them, and neither format
        // prints it.
        SYSTEMTIME st{};
        st.wYear = static_cast<WORD>(when.GetYear());
        st.wMonth = static_cast<WORD>(when.GetMonth());
        st.wDay = static_cast<WORD>(when.GetDay());
        st.wHour = static_cast<WORD>(when.GetHour());
        st.wMinute = static_cast<WORD>(when.GetMinute());
        st.wSecond = static_cast<WORD>(when.GetSecond());
        // A null picture selects the locale's own format. The functions return 0 on failure, and
        // stopping there keeps an unwritten buffer from being read below.
        ASSERT_GT(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &st, nullptr, date, 64), 0);
        ASSERT_GT(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &st, nullptr, time, 64), 0);
        CString state = "Turned ON";
        EXPECT_TRUE(array.ValidateEditedRow(1, date, time, state)) << date << " " << time;
        // The seconds must survive the trip through text: 09:17:05 is 32400 + 1020 + 5 = 33425 s
        // after the start of the day.
        EXPECT_EQ(array.GetAt(1).GetTime().GetTime(), kDay + 9 * kHour + 17 * 60 + 5);
    }
}
