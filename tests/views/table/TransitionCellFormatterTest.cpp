#include "views/table/TransitionCellFormatter.h"

#include "data/TimestampTOU.h"
#include "tests/frame/LocaleItems.h"
#include "tests/support/UserLocaleScope.h"

#include <gtest/gtest.h>

namespace {

// 2015-05-13 00:00:00 in the fixed zone (UTC-5) = 05:00:00 UTC = 1431475200 + 18000.
constexpr LONG kMay13 = 1431493200;

struct CellCase
{
    LONG time;
    BYTE state;
    const char* date;
    const char* timeOfDay;
    const char* stateText;
};

CTimestampTOU Record(const CellCase& c)
{
    CTimestampTOU record;
    record.SetFromRecord(c.time, c.state);
    return record;
}

class TransitionCellFormatter : public testing::Test
{
protected:
    CItemLocale m_enUs{CItemLocale::EnUs()};
    CLocaleInfoScope m_locale{&m_enUs};
};

TEST_F(TransitionCellFormatter, TextsOfEachColumn)
{
    // A record at midnight, one at 1:05 PM, one whose time lies before 1970 in the fixed zone
    // (time 0 is 31 Dec 1969 19:00 there), shown at 1 Jan 1970 00:00, and one whose state
    // byte is none of the four.
    const CellCase cases[] = {
        {kMay13, 0x81, "5/13/2015", "12:00:00 AM", "Was ON"},
        {kMay13 + 13 * 3600 + 5 * 60, 0x00, "5/13/2015", "1:05:00 PM", "Turned OFF"},
        {0, 0x81, "1/1/1970", "12:00:00 AM", "Was ON"},
        {kMay13 + 59, 0x42, "5/13/2015", "12:00:59 AM", "INVALID"},
    };
    CTransitionCellFormatter formatter;
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.time);
        const CTimestampTOU record = Record(c);
        EXPECT_STREQ(formatter.Text(record, 1), c.date);
        EXPECT_STREQ(formatter.Text(record, 2), c.timeOfDay);
        EXPECT_STREQ(formatter.Text(record, 3), c.stateText);
        EXPECT_STREQ(formatter.Text(record, 0), "");
        EXPECT_STREQ(formatter.Text(record, 4), "");
        CString date = "old";
        CString time = "old";
        CString state = "old";
        formatter.Texts(record, date, time, state);
        EXPECT_STREQ(date, c.date);
        EXPECT_STREQ(time, c.timeOfDay);
        EXPECT_STREQ(state, c.stateText);
    }
}

// The date text kept from the record before serves only a record of the same day in the
// fixed zone, whichever way the days follow each other.
TEST_F(TransitionCellFormatter, KeptDateServesOnlyItsDay)
{
    const CellCase cases[] = {
        {kMay13 + 86399, 0x80, "5/13/2015", "11:59:59 PM", "Turned ON"},
        {kMay13 + 86400, 0x00, "5/14/2015", "12:00:00 AM", "Turned OFF"},
        {kMay13 + 86400 + 13 * 3600, 0x80, "5/14/2015", "1:00:00 PM", "Turned ON"},
        {0, 0x01, "1/1/1970", "12:00:00 AM", "Was OFF"},
        {18000, 0x01, "1/1/1970", "12:00:00 AM", "Was OFF"},
        {kMay13, 0x81, "5/13/2015", "12:00:00 AM", "Was ON"},
    };
    CTransitionCellFormatter formatter;
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.time);
        CString date;
        CString time;
        CString state;
        formatter.Texts(Record(c), date, time, state);
        EXPECT_STREQ(date, c.date);
        EXPECT_STREQ(time, c.timeOfDay);
        EXPECT_STREQ(state, c.stateText);
    }
}

} // namespace
