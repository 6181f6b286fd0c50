#include "views/table/ViewLoadProfileData.h"

#include "services/UserMessages.h"
#include "grid/engine/GXGridParam.h"
#include "tests/support/SaveFaultMatrix.h"
#include "tests/views/table/DataTableFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace data_tables;

constexpr int k5Minutes = 0;
constexpr int k15Minutes = 2;
constexpr int kOneHour = 4;
constexpr int kDaily = 0;
constexpr int kWeekly = 1;
constexpr int kAllDays = 0;
constexpr int kWeekdays = 1;
constexpr int kWeekends = 2;

class LoadProfileData : public DataTableTest
{
protected:
    CViewLoadProfileData* OpenTable(CLoggerDataDoc* doc, std::vector<int> members, int bucket,
                                    int period = kDaily, int days = kAllDays)
    {
        if (doc == nullptr)
            return nullptr;
        return Open<CViewLoadProfileData>(
            doc, With(Parameters(doc, std::move(members)), bucket, period, days));
    }
    // Monday 11 May to Sunday 17 May 2015: ON 08:00 to 17:00 on the five weekdays only.
    static CLoggerData WorkingWeek()
    {
        std::vector<CRec> records{{kMay11, kWasOff}};
        for (int d = 0; d < 5; ++d) {
            records.push_back({kMay11 + d * kDay + 8 * kHour, kTurnedOn});
            records.push_back({kMay11 + d * kDay + 17 * kHour, kTurnedOff});
        }
        records.push_back({kMay11 + 7 * kDay, kTurnedOn});
        return Records(records);
    }
};

TEST_F(LoadProfileData, RowsOfADayOrAWeekFromMonday)
{
    struct Case
    {
        const char* name;
        int bucket;
        int period;
        ROWCOL rows;
        std::vector<ROWCOL> shown;
        ROWCOL row;
        const char* day;
        const char* start;
        const char* end;
    };
    const Case cases[] = {
        {"DailyFirst", kOneHour, kDaily, 24, {2, 3, 4}, 1, "", "12:00:00 AM", "12:59:59 AM"},
        {"DailyLast", kOneHour, kDaily, 24, {2, 3, 4}, 24, "", "11:00:00 PM", "11:59:59 PM"},
        {"FiveMinutes", k5Minutes, kDaily, 288, {2, 3, 4}, 288, "", "11:55:00 PM",
         "11:59:59 PM"},
        {"WeeklyFirst", kOneHour, kWeekly, 168, {1, 2, 3, 4}, 1, "Mon", "12:00:00 AM",
         "12:59:59 AM"},
        {"WeeklyTuesday", kOneHour, kWeekly, 168, {1, 2, 3, 4}, 25, "Tue", "12:00:00 AM",
         "12:59:59 AM"},
        {"WeeklyLast", kOneHour, kWeekly, 168, {1, 2, 3, 4}, 168, "Sun", "11:00:00 PM",
         "11:59:59 PM"},
        {"Weekly15Minutes", k15Minutes, kWeekly, 672, {1, 2, 3, 4}, 97, "Tue", "12:00:00 AM",
         "12:14:59 AM"},
        // A stored setting no size has is taken as 15 minutes, as the graphs take it.
        {"UnknownSize", -1, kDaily, 96, {2, 3, 4}, 42, "", "10:15:00 AM", "10:29:59 AM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CViewLoadProfileData* view = OpenTable(A123(0.0f), {0}, c.bucket, c.period);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetColCount(), 5u);
        EXPECT_EQ(view->GetRowCount(), c.rows);
        EXPECT_EQ(ShownColumns(*view), c.shown);
        EXPECT_EQ(Shown(*view, c.row, 1).first, c.day);
        EXPECT_EQ(Shown(*view, c.row, 2).first, c.start);
        EXPECT_EQ(Shown(*view, c.row, 3).first, c.end);
        EXPECT_TRUE(m_ui.Shown().empty());
        CloseView();
    }
}

// A weekly profile's window: the day names from Monday, the Day header, no kW without a load.
TEST_F(LoadProfileData, DrawsTheWeekFromMonday)
{
    CViewLoadProfileData* view = OpenTable(A123(0.0f), {0}, kOneHour, kWeekly);
    ASSERT_NE(view, nullptr);
    const std::vector<std::string> drawn = DrawnTexts(*view);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "\"Day\""), 1);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "\"kW\""), 0);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "\"Percent On\""), drawn.end());
    // The rows on the screen are Monday's first hours.
    EXPECT_GT(std::count(drawn.begin(), drawn.end(), "\"Mon\""), 10);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "\"Sun\""), 0);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "\"12:59:59 AM\""), drawn.end());
}

TEST_F(LoadProfileData, CellsOfA123ByTheHour)
{
    CViewLoadProfileData* view = OpenTable(A123(2.0f), {0}, kOneHour);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(ShownColumns(*view), (std::vector<ROWCOL>{2, 3, 4, 5}));
    struct Case
    {
        ROWCOL row;
        ROWCOL col;
        const char* text;
        DWORD alignment;
    };
    const Case cases[] = {
        {0, 1, "Day", 0},
        {0, 2, "Starting", 0},
        {0, 3, "Ending", 0},
        {0, 4, "Percent On", 0},
        {0, 5, "kW", 0},
        {1, 1, "", DT_CENTER},
        {1, 4, "0.0%", DT_RIGHT},
        {1, 5, "0.00", DT_RIGHT},
        {9, 2, "8:00:00 AM", DT_RIGHT},
        {9, 4, "100.0%", DT_RIGHT},
        {9, 5, "2.00", DT_RIGHT},
        {17, 4, "100.0%", DT_RIGHT},
        // No data after 17:00: no share and no kW, not a load that was off.
        {18, 4, "none", DT_RIGHT},
        {24, 5, "none", DT_RIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " col " << c.col);
        const auto [text, alignment] = Shown(*view, c.row, c.col);
        EXPECT_EQ(text, c.text);
        if (c.row > 0) {
            EXPECT_EQ(alignment, c.alignment);
        }
    }
    const CGXStyle& style = view->GetComposedStyle(9, 4);
    EXPECT_EQ(style.GetControl(), kGXControlStatic);
    EXPECT_TRUE(style.GetReadOnly());
}

// Several members: the share is weighted by each member's load. Member 0 (1 kW) is ON from
// 08:00 to 17:00, member 1 (3 kW) never.
TEST_F(LoadProfileData, SeveralMembersShowTheLoadWeightedShare)
{
    struct Case
    {
        const char* name;
        std::vector<int> members;
        const char* header;
        const char* percent;
        const char* kW;
    };
    const Case cases[] = {
        {"Several", {-1}, "Percent Load", "25.0%", "1.00"},
        {"Member0", {0}, "Percent On", "100.0%", "1.00"},
        {"Member1", {1}, "Percent On", "0.0%", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggerDataDoc* doc = CombinedDoc(
            {Records(WorkingDays(kMay13, 1), 1.0f),
             Records({{kMay13, kWasOff}, {kMay13 + kDay, kTurnedOn}}, 3.0f)});
        CViewLoadProfileData* view = OpenTable(doc, c.members, kOneHour);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(Shown(*view, 0, 4).first, c.header);
        EXPECT_EQ(Shown(*view, 9, 4).first, c.percent);
        EXPECT_EQ(Shown(*view, 9, 5).first, c.kW);
        CloseView();
    }
}

// The bar's choices: the period, the day filter and the interval size rebuild the table.
TEST_F(LoadProfileData, BarChoicesRebuild)
{
    CViewLoadProfileData* view = OpenTable(Single(WorkingWeek()), {0}, kOneHour);
    ASSERT_NE(view, nullptr);
    struct Step
    {
        const char* name;
        UINT message;
        WPARAM code;
        ROWCOL rows;
        std::vector<ROWCOL> shown;
        ROWCOL row;
        const char* percent;
    };
    // Weekdays ON 08:00 to 17:00, the weekend OFF: five days of seven at 08:00.
    const Step steps[] = {
        {"Opened", 0, 0, 24, {2, 3, 4}, 9, "71.4%"},
        {"Weekdays", UM_LP_DAYS, kWeekdays, 24, {2, 3, 4}, 9, "100.0%"},
        {"Weekends", UM_LP_DAYS, kWeekends, 24, {2, 3, 4}, 9, "0.0%"},
        // Weekends only of a week from Monday: Monday's slots hold no data.
        {"Weekly", UM_LP_PERIOD, kWeekly, 168, {1, 2, 3, 4}, 9, "none"},
        {"AllDaysWeekly", UM_LP_DAYS, kAllDays, 168, {1, 2, 3, 4}, 9, "100.0%"},
        {"Saturday", 0, 0, 168, {1, 2, 3, 4}, 5 * 24 + 9, "0.0%"},
        {"Quarters", UM_BUCKET_SIZE, k15Minutes, 672, {1, 2, 3, 4}, 33, "100.0%"},
        {"Daily", UM_LP_PERIOD, kDaily, 96, {2, 3, 4}, 33, "71.4%"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.message != 0) {
            EXPECT_EQ(view->SendMessage(s.message, s.code, 0), 0);
        }
        EXPECT_EQ(view->GetRowCount(), s.rows);
        EXPECT_EQ(ShownColumns(*view), s.shown);
        EXPECT_EQ(Shown(*view, s.row, 4).first, s.percent);
    }
    const CParametersForView& p = view->GetParameters();
    EXPECT_EQ(p.m_nBucketSizeID, k15Minutes);
    EXPECT_EQ(p.m_nPeriodID, kDaily);
    EXPECT_EQ(p.m_nDaysID, kAllDays);
    EXPECT_TRUE(m_ui.Shown().empty());
}

// Parameters relayed by the frame rebuild; equal ones change nothing.
TEST_F(LoadProfileData, ParametersRebuild)
{
    CLoggerDataDoc* doc = A123(0.0f);
    CViewLoadProfileData* view = OpenTable(doc, {0}, kOneHour);
    ASSERT_NE(view, nullptr);
    struct Case
    {
        const char* name;
        int bucket;
        int period;
        ROWCOL rows;
    };
    const Case cases[] = {
        {"Same", kOneHour, kDaily, 24},
        {"Weekly", kOneHour, kWeekly, 168},
        {"Quarters", k15Minutes, kWeekly, 672},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CParametersForView parameters = With(Parameters(doc, {0}), c.bucket, c.period);
        view->SendMessage(UM_PARAMETERS_CHANGED, reinterpret_cast<WPARAM>(&parameters), 1);
        EXPECT_EQ(view->GetRowCount(), c.rows);
    }
}

// A change another view made reaches the table.
TEST_F(LoadProfileData, DocumentChangeRebuilds)
{
    CLoggerDataDoc* doc = A123(0.0f);
    CViewLoadProfileData* view = OpenTable(doc, {0}, kOneHour);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(ShownColumns(*view), (std::vector<ROWCOL>{2, 3, 4}));
    const INT_PTR undoSteps = view->GetParam()->GetUndoList().GetCount();
    doc->SetConnectedLoadKW(2.0f, 0);
    EXPECT_EQ(ShownColumns(*view), (std::vector<ROWCOL>{2, 3, 4, 5}));
    EXPECT_EQ(Shown(*view, 9, 5).first, "2.00");
    view->SendMessage(UM_LP_PERIOD, kWeekly, 0);
    EXPECT_EQ(ShownColumns(*view), (std::vector<ROWCOL>{1, 2, 3, 4, 5}));
    // Columns the data shows are no edit of the user's.
    EXPECT_EQ(view->GetParam()->GetUndoList().GetCount(), undoSteps);
}

// The first build is silent: a member that cannot be used is told once, by the build the
// frame's parameters start, not again by the initial update.
TEST_F(LoadProfileData, UnusableMemberIsToldOnce)
{
    CLoggerDataDoc* doc =
        CombinedDoc({Records(WorkingDays(kMay13, 2), 1.0f), Records({{kMay13, kWasOff}}, 3.0f)});
    CViewLoadProfileData* view = OpenTable(doc, {-1}, kOneHour);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text.Left(19), "File: member1.log\n\n");
    EXPECT_NE(m_ui.Shown()[0].text.Find("Data file was not used. Returning to Summary view."),
              -1);
    EXPECT_EQ(m_ui.Shown()[0].caption, "Torvellan Data Errors");
    EXPECT_TRUE(view->IsInitialised());
    EXPECT_EQ(Shown(*view, 9, 4).first, "100.0%");
    Pump();
    EXPECT_TRUE(m_frame->m_posted.empty());
}

// A slot no data fell in reads "none", percentage and kW alike, not as a load that was off:
// Weekends Only over weekdays leaves every slot without data, and a profile of two days'
// working hours leaves none (their off hours are data).
TEST_F(LoadProfileData, SlotsWithoutDataSayNone)
{
    const struct
    {
        const char* name;
        int days;
        const char* percent;    // at 08:00
        const char* kW;
        const char* night;      // at 03:00, off on a working day
    } cases[] = {
        {"AllDays", kAllDays, "100.0%", "2.00", "0.0%"},
        {"WeekendsOnlyOfWeekdays", kWeekends, "none", "none", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Wednesday 13 and Thursday 14 May 2015.
        CViewLoadProfileData* view =
            OpenTable(Single(Records(WorkingDays(kMay13, 2), 2.0f)), {0}, kOneHour, kDaily,
                      c.days);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(m_ui.Shown().empty());
        EXPECT_EQ(Shown(*view, 9, 4).first, c.percent);
        EXPECT_EQ(Shown(*view, 9, 5).first, c.kW);
        EXPECT_EQ(Shown(*view, 4, 4).first, c.night);
        CloseView();
    }
}

// Data that hold no whole slot cannot fill the step: the table says so as the time series
// does and hands over to the Summary, rather than show one slot of a piece and the rest empty.
TEST_F(LoadProfileData, DataShorterThanTheStepAreRefused)
{
    CViewLoadProfileData* view = OpenTable(
        Single(Records({{kMay13 + 10 * kHour, kWasOff}, {kMay13 + 10 * kHour + 14 * 60,
                                                           kTurnedOn}})),
        {0}, k15Minutes);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_NE(m_ui.Shown()[0].text.Find("too short for the chosen time step"), -1);
    EXPECT_NE(m_ui.Shown()[0].text.Find("Returning to Summary view."), -1);
    ExpectHandedOverToTheSummary();
}

// Data that cannot be used: the Summary is asked for once, though the table builds twice
// (with the frame's parameters, then silently in its initial update).
TEST_F(LoadProfileData, UnusableDataHandsOverToTheSummaryOnce)
{
    CViewLoadProfileData* view =
        OpenTable(Single(Records({{kMay13, kWasOff}})), {0}, kOneHour);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(m_ui.Shown().size(), 1u);
    ExpectHandedOverToTheSummary();
}

std::string A123DailyCsv()
{
    return "Serial Number: A123,,,,\r\n"
           "Description: Desktop test,,,,\r\n"
           "Connected Load: 2.00 kW,,,,\r\n"
           "Energy Cost: $0.00 per kWh,,,,\r\n"
           "Logger Reset: 05/12/15 00:00:00,,,,\r\n"
           "Total Time Since Reset: 41.00 hrs,,,,\r\n"
           "On-Time Since Reset: 0.00 hrs,,,,\r\n"
           "\r\n\r\n\r\n"
           "12:00:00 AM,12:59:59 AM,0.0%,0.00\r\n"
           "1:00:00 AM,1:59:59 AM,0.0%,0.00\r\n"
           "2:00:00 AM,2:59:59 AM,0.0%,0.00\r\n"
           "3:00:00 AM,3:59:59 AM,0.0%,0.00\r\n"
           "4:00:00 AM,4:59:59 AM,0.0%,0.00\r\n"
           "5:00:00 AM,5:59:59 AM,0.0%,0.00\r\n"
           "6:00:00 AM,6:59:59 AM,0.0%,0.00\r\n"
           "7:00:00 AM,7:59:59 AM,0.0%,0.00\r\n"
           "8:00:00 AM,8:59:59 AM,100.0%,2.00\r\n"
           "9:00:00 AM,9:59:59 AM,100.0%,2.00\r\n"
           "10:00:00 AM,10:59:59 AM,100.0%,2.00\r\n"
           "11:00:00 AM,11:59:59 AM,100.0%,2.00\r\n"
           "12:00:00 PM,12:59:59 PM,100.0%,2.00\r\n"
           "1:00:00 PM,1:59:59 PM,100.0%,2.00\r\n"
           "2:00:00 PM,2:59:59 PM,100.0%,2.00\r\n"
           "3:00:00 PM,3:59:59 PM,100.0%,2.00\r\n"
           "4:00:00 PM,4:59:59 PM,100.0%,2.00\r\n"
           "5:00:00 PM,5:59:59 PM,none,none\r\n"
           "6:00:00 PM,6:59:59 PM,none,none\r\n"
           "7:00:00 PM,7:59:59 PM,none,none\r\n"
           "8:00:00 PM,8:59:59 PM,none,none\r\n"
           "9:00:00 PM,9:59:59 PM,none,none\r\n"
           "10:00:00 PM,10:59:59 PM,none,none\r\n"
           "11:00:00 PM,11:59:59 PM,none,none\r\n";
}

TEST_F(LoadProfileData, CsvOfA123DailyByTheHour)
{
    CViewLoadProfileData* view = OpenTable(A123(2.0f), {0}, kOneHour);
    ASSERT_NE(view, nullptr);
    ExpectCsvExport(view, m_folder.File("A123 profile.CSV"), A123DailyCsv(),
                    "Export Load Profile Data");
}

// A weekly profile adds the Day field and a fifth comma to the header lines; the kW field is
// written, empty, without a load.
TEST_F(LoadProfileData, CsvFieldsFollowThePeriod)
{
    struct Case
    {
        const char* name;
        float kW;
        int period;
        const char* firstLine;
        const char* ninthLine;
    };
    const Case cases[] = {
        // The data hold no Monday.
        {"Weekly", 2.0f, kWeekly, "Serial Number: A123,,,,,\r\n",
         "Mon,8:00:00 AM,8:59:59 AM,none,none\r\n"},
        {"DailyWithoutLoad", 0.0f, kDaily, "Serial Number: A123,,,,\r\n",
         "8:00:00 AM,8:59:59 AM,100.0%,\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CViewLoadProfileData* view = OpenTable(A123(c.kW), {0}, kOneHour, c.period);
        ASSERT_NE(view, nullptr);
        const std::string path = m_folder.File("out.csv");
        SaveAs(view, path);
        const std::optional<std::string> csv = ReadWholeFile(path);
        ASSERT_TRUE(csv.has_value());
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < csv->size();) {
            const std::size_t end = csv->find("\r\n", at);
            ASSERT_NE(end, std::string::npos);
            lines.push_back(csv->substr(at, end + 2 - at));
            at = end + 2;
        }
        ASSERT_EQ(lines.size(), 10u + view->GetRowCount());
        EXPECT_EQ(lines[0], c.firstLine);
        EXPECT_EQ(lines[10 + 8], c.ninthLine);
        CloseView();
    }
}

// A failing write is told with its reason and leaves the earlier file as it was.
TEST_F(LoadProfileData, EveryFaultOfTheExportLeavesTheOldFile)
{
    CViewLoadProfileData* view = OpenTable(A123(2.0f), {0}, kOneHour);
    ASSERT_NE(view, nullptr);
    CFaultyFileSystemCalls calls;
    CDataTableExportSave save(m_folder.File("exports"), m_ui, view, A123DailyCsv());
    ExpectEveryFaultLeavesTheOldFile(calls, save);
}

TEST_F(LoadProfileData, CancelledExportLeavesNoFile)
{
    CViewLoadProfileData* view = OpenTable(A123(2.0f), {0}, k5Minutes, kWeekly);
    ASSERT_NE(view, nullptr);
    ExpectCancelledExportLeavesNoFile(view);
}

} // namespace
