/*
 * Checks the texts and the date check behind the data status codes against tables of expected
 * results. One table pairs codes with their bare message text; a second pairs a code and a record
 * index with the full message in list or dialog form, and each of its rows runs as a test of its
 * own. The last test passes pairs of dates through both the member check and the free function,
 * which have to agree. The texts are compared character for character, so a changed blank or line
 * break fails here.
 */
#include "data/StatusCode.h"

#include "platform/core/OleDateTime.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using case_print::PrintTo;

struct TextCase
{
    // A plain int, so that the table can also hold numbers without a named constant, such as 11
    // and -1, which must give the unknown-error text.
    int code;
    const char* text;
};

// The texts as the users know them, blanks and line breaks included: two blanks after
// "Sequential" and after "to", a blank before some of the line breaks.
const TextCase kTexts[] = {
    {CStatusCode::kNoError, "No error found"},
    {CStatusCode::kInvalidState, "An invalid state (ON/OFF) value was found.\n"},
    {CStatusCode::kRepeatedState,
     "Sequential  \"Turned ON\" (or \"Turned OFF\") records were found \nwithout a "
     "corresponding \"Turned OFF\" (or \"Turned ON\") record. \n"},
    {CStatusCode::kInvalidDate, "An invalid time or date value was found.\n"},
    {CStatusCode::kTimeOutOfOrder, "An invalid time or date value was found.\n"},
    {CStatusCode::kNoMemory, "Unknown error was detected"},
    {CStatusCode::kInconsistentData,
     "Inconsistent file data or number of records too small \nto  process. Time Series "
     "period may be longer than\ndata. Cannot perform requested operation!"},
    {CStatusCode::kTooFewRecords, "There are too few transition records"},
    {CStatusCode::kBadDateRange,
     "There is a problem with the range of dates or one of the dates is invalid"},
    {CStatusCode::kCorruptTime, "The time value is invalid or corrupted.\n"},
    {CStatusCode::kShorterThanStep,
     "The data are too short for the chosen time step: they do not hold one whole interval "
     "of it."},
    {11, "Unknown error was detected"},
    {-1, "Unknown error was detected"},
};

TEST(StatusCode, MessageTextsKeepTheirExactSpacing)
{
    for (const TextCase& c : kTexts) {
        // Names the code in a failure, since all rows share one test body and some codes share the
        // same text.
        SCOPED_TRACE(c.code);
        CString text;
        CStatusCode(c.code).GetMessage(text);
        EXPECT_EQ(std::string(text), c.text);
    }
}

struct FormatCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters that GoogleTest accepts there.
    const char* name;
    int code;
    // Counted from zero: index 11 is shown as "Record 12".
    int index;
    // TRUE expects the short "Record N: " prefix, FALSE the sentence about a discontinuity
    // followed by a line break.
    BOOL listForm;
    const char* expected;
};

const FormatCase kFormats[] = {
    // The record number shown is the index + 1.
    {"ListFormInvalidStateAtFirst", CStatusCode::kInvalidState, 0, TRUE,
     "Record 1: An invalid state (ON/OFF) value was found.\n"},
    {"DialogFormRepeatedState", CStatusCode::kRepeatedState, 1, FALSE,
     "The following discontinuity was detected at record 2 in the data:\nSequential  "
     "\"Turned ON\" (or \"Turned OFF\") records were found \nwithout a corresponding "
     "\"Turned OFF\" (or \"Turned ON\") record. \n"},
    {"ListFormOutOfOrder", CStatusCode::kTimeOutOfOrder, 11, TRUE,
     "Record 12: An invalid time or date value was found.\n"},
    {"DialogFormCorruptTime", CStatusCode::kCorruptTime, 99, FALSE,
     "The following discontinuity was detected at record 100 in the data:\nThe time value is "
     "invalid or corrupted.\n"},
    // No error, too few records and data shorter than a step concern no record: their text
    // stands alone in both forms.
    {"TooFewRecordsListForm", CStatusCode::kTooFewRecords, 5, TRUE,
     "There are too few transition records"},
    {"TooFewRecordsDialogForm", CStatusCode::kTooFewRecords, 5, FALSE,
     "There are too few transition records"},
    {"NoErrorDialogForm", CStatusCode::kNoError, 3, FALSE, "No error found"},
    {"ShorterThanStepDialogForm", CStatusCode::kShorterThanStep, 1, FALSE,
     "The data are too short for the chosen time step: they do not hold one whole interval "
     "of it."},
};

class DataErrorMessage : public testing::TestWithParam<FormatCase> {};

TEST_P(DataErrorMessage, NamesTheRecordThenTheFault)
{
    const FormatCase& c = GetParam();
    // Starts out filled, so the comparison also shows that the function replaces the old contents
    // instead of appending to them.
    CString out("left over");
    FormatDataErrorMessage(CStatusCode(c.code), c.index, out, c.listForm);
    EXPECT_EQ(std::string(out), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Forms, DataErrorMessage, testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StatusCode, DateRangeNeedsTwoValidDatesInOrder)
{
    const COleDateTime early(2020, 1, 1, 0, 0, 0);
    const COleDateTime late(2020, 1, 1, 0, 0, 1);
    // Built from the same date as the early one, which lies before the late one, so the order of
    // the dates gives no ground for refusal and the status has to.
    COleDateTime broken(2020, 1, 1, 0, 0, 0);
    broken.SetStatus(COleDateTime::invalid);
    COleDateTime empty(2020, 1, 1, 0, 0, 0);
    empty.SetStatus(COleDateTime::null);
    struct Case
    {
        const char* name;
        COleDateTime start;
        COleDateTime end;
        BOOL valid;
    };
    // The order is strict: one second apart is enough, while equal dates are refused.
    const Case cases[] = {
        {"InOrder", early, late, TRUE},
        {"Equal", early, early, FALSE},
        {"Reversed", late, early, FALSE},
        {"InvalidStart", broken, late, FALSE},
        {"NullEnd", early, empty, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at 3, which is neither expected result, so the check has to set the code both
        // ways: to 0 for a good range and to 8 for a bad one.
        CStatusCode status(3);
        EXPECT_EQ(status.CheckDateRange(c.start, c.end), c.valid);
        EXPECT_EQ(status.GetCode(), c.valid ? 0 : 8);
        EXPECT_EQ(IsValidDateRange(c.start, c.end), c.valid);
    }
}

} // namespace
