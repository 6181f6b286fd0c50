#include "views/table/ViewRateScheduleSummary.h"
#include "views/table/ViewRateScheduleSummaryAggregate.h"
#include "views/table/ViewSummaryAggregated.h"

#include "services/UserMessages.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "data/MajorPeriod.h"
#include "data/MinorPeriod.h"
#include "tests/views/common/EveryDayWindow.h"
#include "data/RateSchedule.h"
#include "data/RateScheduleCheck.h"
#include "data/TimestampTOU.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "resources/resource.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/TempDir.h"
#include "tests/support/UserInput.h"
#include "tests/views/table/A123Fixture.h"
#include "tests/views/table/TableTestSupport.h"

#include "platform/core/Time.h"
#include "platform/core/TimeZone.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/FrameworkIds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

struct PeriodSpec
{
    const char* name;
    float kWhCost;
    std::vector<CMinorPeriod> windows;
};

CRateSchedule Schedule(const std::vector<PeriodSpec>& periods)
{
    CRateSchedule schedule;
    schedule.SetName("Test");
    int n = 0;
    for (const PeriodSpec& p : periods) {
        CMajorPeriod major;
        major.SetName(p.name);
        major.SetColor(static_cast<COLORREF>(0x010101 * ++n));
        major.SetKWhCost(p.kWhCost);
        for (const CMinorPeriod& w : p.windows)
            major.AddMinorPeriod(w);
        schedule.AddMajorPeriod(major);
    }
    return schedule;
}

// A123's day in three: night 00:00-07:59 (its 8 h OFF), day 08:00-15:59 (8 h of its ON) and
// evening 16:00-23:59 (its last ON hour, 16:00-17:00), at 0, 0.12 and 0.20 $ per kWh.
CRateSchedule ThreePeriods()
{
    return Schedule({{"Night", 0.0f, {EveryDayWindow(0, 0, 7, 59)}},
                     {"Day", 0.12f, {EveryDayWindow(8, 0, 15, 59)}},
                     {"Evening", 0.20f, {EveryDayWindow(16, 0, 23, 59)}}});
}

// A123's day in two at noon, 0.12 $ per kWh each.
CRateSchedule TwoPeriods()
{
    return Schedule({{"AM", 0.12f, {EveryDayWindow(0, 0, 11, 59)}},
                     {"PM", 0.12f, {EveryDayWindow(12, 0, 23, 59)}}});
}

void Store(const CRateSchedule& schedule)
{
    CRateSchedule copy(schedule);
    copy.Save(0);
}

int StoredPeriodId(int index)
{
    CRateSchedule schedule;
    schedule.LoadFromRegistry();
    const CMajorPeriod* period = schedule.GetMajorPeriodAt(index);
    return period != nullptr ? period->GetId() : -99;
}

// The text a cell shows: its value through its control and number format.
std::string Shown(CViewGrid* view, ROWCOL row, ROWCOL col)
{
    const CGXStyle style(view->GetComposedStyle(row, col));
    CString text;
    CGXControl* control = view->GetCellControl(row, col);
    if (control == nullptr)
        return "<no control>";
    control->GetControlText(text, row, col, nullptr, style);
    return text.GetString();
}

struct RowText
{
    ROWCOL row;
    const char* label;
    const char* value;
    const char* unit;
};

void ExpectRows(CViewGrid* view, const std::vector<RowText>& rows)
{
    for (const RowText& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row));
        EXPECT_EQ(std::string(view->GetCellValue(r.row, 1).GetString()), r.label);
        EXPECT_EQ(Shown(view, r.row, 3), r.value);
        EXPECT_EQ(Shown(view, r.row, 4), r.unit);
    }
}

std::string Padded(int year, int month, int day, int hour)
{
    CDateTimeFormatHelper formats;
    CString text;
    formats.FormatDateTime(COleDateTime(year, month, day, hour, 0, 0), text, TRUE);
    return text.GetString();
}

// A logger's records from 13 May 2015 00:00 (fixed zone): OFF, then ON and OFF at the hours
// given; reset on the day before at resetHour.
CLoggerData Member(const char* serial, std::vector<int> switchHours, float kW, int resetHour)
{
    CLoggerData data;
    const CTime day(2015, 5, 13, 0, 0, 0, -1, TimeZone::Fixed);
    CTimestampTOU first;
    first.Set(day, FALSE, FALSE);
    data.GetRecords().Add(first);
    bool on = false;
    for (int hour : switchHours) {
        on = !on;
        CTimestampTOU record;
        record.Set(CTime(day.GetTime() + static_cast<time_t>(hour) * 3600), on, TRUE);
        data.GetRecords().Add(record);
    }
    data.SetSerialNumber(serial);
    data.SetResetTime(CTime(day.GetTime() - 86400 + static_cast<time_t>(resetHour) * 3600));
    if (kW > 0.0f)
        data.SetConnectedLoadKW(kW);
    data.RecomputeSummary();
    return data;
}

class RateScheduleSummaryTest : public TableViewTest
{
protected:
    RateScheduleSummaryTest() : m_checkPending(g_rateScheduleCheckPending)
    {
        // The schedule's registry copy lives under the application's registry key.
        m_app->SetRegistryKey("VARN");
        g_rateScheduleCheckPending = 0;
        m_services.m_rateScheduleName = "Summer";
    }
    ~RateScheduleSummaryTest() override { g_rateScheduleCheckPending = m_checkPending; }

    CViewRateScheduleSummary* OpenA123(const A123Options& options = A123LoadAndCost())
    {
        CLoggerDataDoc* doc = A123Doc(options);
        if (doc == nullptr)
            return nullptr;
        return Open<CViewRateScheduleSummary>(doc, Parameters(doc, {0}));
    }
    // Two members of a combined file: the first as A123 (2 kW), the second ON 06:00-12:00
    // (3 kW); their days share 00:00-17:00.
    CLoggerDataDoc* TwoMembers(float kW0 = 2.0f, float kW1 = 3.0f)
    {
        CLoggerDataDoc* doc =
            CombinedDoc({Member("A123", {8, 17}, kW0, 0), Member("B456", {6, 12, 17}, kW1, 5)});
        doc->SetPathName(m_folder.File("combined.log").c_str(), FALSE);
        return doc;
    }
    CViewRateScheduleSummaryAggregate* OpenCombined(CLoggerDataDoc* doc)
    {
        return Open<CViewRateScheduleSummaryAggregate>(doc, Parameters(doc, {-1}));
    }
    int CountShown(UINT id) const
    {
        CString text;
        text.LoadString(id);
        int n = 0;
        for (const auto& box : m_ui.Shown())
            n += box.text == text ? 1 : 0;
        return n;
    }
    // A click as a user makes it, in the middle of the cell.
    void Click(CViewGrid* view, ROWCOL row, ROWCOL col)
    {
        CPoint at = view->CalcRectFromRange(row, col, row, col).CenterPoint();
        view->ClientToScreen(&at);
        user_input::MouseMove(view->GetSafeHwnd(), at);
        user_input::LeftPress(view->GetSafeHwnd(), at);
        user_input::LeftRelease(view->GetSafeHwnd(), at);
        Pump();
    }
    // The layout timer's end: the table unlocked and drawn.
    void Settle()
    {
        m_clock.Advance(CViewGrid::kLayoutTimerMs);
        Pump();
    }

    int m_checkPending;
};

// Every figure derived by hand from A123 (reset 12 May 00:00; OFF 00:00-08:00, ON 08:00-17:00
// on the 13th), 2.0 kW at $0.10, 9.0 h on since reset, and the three periods above:
// 41 h since reset, 9 / 41 = 21.95 % on; 17 h of data, 9 / 17 = 52.94 % on; 18 kWh cost $1.80.
// Column 3 shows numbers with two decimals from row 6 down, the one-decimal text of row 10
// included (the grid reads it as a number).
// Night holds the 8 h OFF (one turn-off); Day holds 8 h of ON and its turn-on (16 kWh at
// 0.12 = $1.92, 8 / 9 = 88.9 % of the on-time); Evening the last ON hour, whose turn-on lies
// in Day (2 kWh at 0.20 = $0.40, 11.1 %). Its duration ends with the data, at 17:00.
TEST_F(RateScheduleSummaryTest, OneFileShowsItsFiguresAndABlockPerPeriod)
{
    Store(ThreePeriods());
    CViewRateScheduleSummary* view = OpenA123();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetRowCount(), 46u);
    ASSERT_EQ(view->GetColCount(), 4u);
    const std::string reset = Padded(2015, 5, 12, 0);
    const std::string start = Padded(2015, 5, 13, 0);
    const std::string end = Padded(2015, 5, 13, 17);
    ExpectRows(view, {
        {1, "Data File Name:", "A123.log", ""},
        {2, "Current Rate Schedule:", "Summer", "[Change]"},
        {3, "Logger Serial Number:", "A123", ""},
        {4, "Description:", "Desktop test", ""},
        {5, "Logger Reset:", reset.c_str(), ""},
        {6, "Elapsed Time Since Reset:", "41.00", "hrs"},
        // The period filling rewrites this note once a period has a cost.
        {7, "On-Time Since Reset:", "9.00", "hrs  (18.0 kWh)"},
        {8, "Percent On Since Reset:", "21.95", "%"},
        {9, "", "", ""},
        {10, "Connected Load:", "2.00", "kW"},
        {11, "", "", ""},
        {12, "Data Starts:", start.c_str(), ""},
        {13, "Data Ends:", end.c_str(), ""},
        {14, "Data Elapsed Time:", "17.00", "hrs"},
        {15, "Data On-Time:", "9.00", "hrs  (18.0 kWh, $1.80)"},
        {16, "Data Percent On:", "52.94", "%"},
        {17, "", "", ""},
        {18, "PERIOD NAME:", "Night", ""},
        {19, "Period Duration:", "8.00", "hrs"},
        {20, "Period Energy Cost:", "", ""},
        {21, "Number of Turn Ons:", "0", ""},
        {22, "Period On-Time:", "0.00", "hrs (0.0 kWh)"},
        {23, "Percent of Period On:", "0.0", "%"},
        {24, " Percent On of Data On-Time:", "0.0", "%"},
        {25, "Number of Turn Offs:", "1", ""},
        {26, "Period Off-Time:", "8.00", "hrs"},
        {27, "", "", ""},
        {28, "PERIOD NAME:", "Day", ""},
        {29, "Period Duration:", "8.00", "hrs"},
        {30, "Period Energy Cost:", "$ 0.120000", "per kWh"},
        {31, "Number of Turn Ons:", "1", ""},
        {32, "Period On-Time:", "8.00", "hrs (16.0 kWh, $1.92)"},
        {33, "Percent of Period On:", "100.0", "%"},
        {34, " Percent On of Data On-Time:", "88.9", "%"},
        {35, "Number of Turn Offs:", "0", ""},
        {36, "Period Off-Time:", "0.00", "hrs"},
        {38, "PERIOD NAME:", "Evening", ""},
        {39, "Period Duration:", "1.00", "hrs"},
        {40, "Period Energy Cost:", "$ 0.200000", "per kWh"},
        {41, "Number of Turn Ons:", "0", ""},
        {42, "Period On-Time:", "1.00", "hrs (2.0 kWh, $0.40)"},
        {43, "Percent of Period On:", "100.0", "%"},
        {44, " Percent On of Data On-Time:", "11.1", "%"},
        {45, "Number of Turn Offs:", "0", ""},
        {46, "Period Off-Time:", "0.00", "hrs"},
    });
    // The name and the period names span columns 3 and 4; the schedule's is blue, the cell
    // that changes it red.
    for (ROWCOL row : {1u, 4u, 5u, 12u, 13u, 18u, 28u, 38u}) {
        SCOPED_TRACE(row);
        CGXRange covered;
        ASSERT_NE(view->GetCoveredRange(row, 3, covered), nullptr);
        EXPECT_EQ(covered, CGXRange(row, 3, row, 4));
    }
    CGXRange none;
    EXPECT_EQ(view->GetCoveredRange(2, 3, none), nullptr);
    EXPECT_EQ(view->GetComposedStyle(2, 3).GetTextColor(), RGB(0, 0, 255));
    EXPECT_EQ(view->GetComposedStyle(2, 4).GetTextColor(), RGB(255, 0, 0));
    // Nothing of the table can be typed over.
    EXPECT_TRUE(view->IsReadOnly());
    EXPECT_EQ(view->GetComposedStyle(30, 3).GetControl(), kGXControlStatic);
}

// Without a load or a cost no energy or money shows: no cost rows, bare "hrs" notes.
TEST_F(RateScheduleSummaryTest, WithoutALoadNoEnergyOrCostShows)
{
    Store(ThreePeriods());
    CViewRateScheduleSummary* view = OpenA123(A123Options());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetRowCount(), 46u);
    ExpectRows(view, {
        {7, "On-Time Since Reset:", "0.00", "hrs"},
        {8, "Percent On Since Reset:", "0.00", "%"},
        {10, "Connected Load:", "No Load Defined", ""},
        {15, "Data On-Time:", "9.00", "hrs"},
        {30, "Period Energy Cost:", "", ""},
        {32, "Period On-Time:", "8.00", "hrs"},
        {40, "Period Energy Cost:", "", ""},
        {42, "Period On-Time:", "1.00", "hrs"},
    });
}

// The period chosen in the bar recomputes the table with that period alone, and all periods
// bring every block back: the table is read-only between fills, which must not keep the old
// number of rows.
TEST_F(RateScheduleSummaryTest, PeriodChoiceSetsTheBlocks)
{
    Store(ThreePeriods());
    CViewRateScheduleSummary* view = OpenA123();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetRowCount(), 46u);

    const INT_PTR undoEntries = view->GetParam()->GetUndoList().GetCount();
    const int day = StoredPeriodId(1);
    view->SendMessage(UM_RS_PERIOD, static_cast<WPARAM>(day), 0);
    EXPECT_EQ(view->GetParameters().m_nRSPeriodID, day);
    EXPECT_EQ(view->GetRowCount(), 26u);
    ExpectRows(view, {
        {18, "PERIOD NAME:", "Day", ""},
        {32 - 10, "Period On-Time:", "8.00", "hrs (16.0 kWh, $1.92)"},
        {26, "Period Off-Time:", "0.00", "hrs"},
    });

    view->SendMessage(UM_RS_PERIOD, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(view->GetRowCount(), 46u);
    ExpectRows(view, {
        {18, "PERIOD NAME:", "Night", ""},
        {38, "PERIOD NAME:", "Evening", ""},
        {46, "Period Off-Time:", "0.00", "hrs"},
    });
    EXPECT_TRUE(view->IsReadOnly());
    // Fills are not edits: of each refill at most the width fit can be undone, no cell.
    EXPECT_LE(view->GetParam()->GetUndoList().GetCount(), undoEntries + 2);
}

// A new current schedule reaches the table through the broadcast, and through new
// parameters from the frame when the period changes there.
TEST_F(RateScheduleSummaryTest, NewScheduleAndParametersRefill)
{
    Store(ThreePeriods());
    CViewRateScheduleSummary* view = OpenA123();
    ASSERT_NE(view, nullptr);
    Store(TwoPeriods());
    m_services.m_rateScheduleName = "Winter";
    view->SendMessage(UM_RATE_SCHEDULE_CHANGED, 0, 0);
    EXPECT_EQ(view->GetRowCount(), 36u);
    ExpectRows(view, {
        {2, "Current Rate Schedule:", "Winter", "[Change]"},
        {18, "PERIOD NAME:", "AM", ""},
        {28, "PERIOD NAME:", "PM", ""},
    });

    CParametersForView parameters = view->GetParameters();
    parameters.m_nRSPeriodID = StoredPeriodId(1);
    view->SendMessage(UM_PARAMETERS_CHANGED, reinterpret_cast<WPARAM>(&parameters), 1);
    EXPECT_EQ(view->GetRowCount(), 26u);
    ExpectRows(view, {{18, "PERIOD NAME:", "PM", ""}});
}

// Once per schedule edit the first rate-schedule view warns of a gap or an overlap; later
// fills stay quiet until the schedule is edited again.
TEST_F(RateScheduleSummaryTest, CoverageWarningOncePerEdit)
{
    struct Case
    {
        const char* name;
        CRateSchedule schedule;
        UINT box;
    };
    const Case cases[] = {
        {"Gap", Schedule({{"AM", 0.1f, {EveryDayWindow(0, 0, 11, 59)}}}), IDS_RS_GAP_IN_ANALYSIS},
        {"Overlap",
         Schedule({{"A", 0.1f, {EveryDayWindow(0, 0, 12, 14)}},
                   {"B", 0.1f, {EveryDayWindow(12, 0, 23, 59)}}}),
         IDS_RS_OVERLAP_IN_ANALYSIS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store(c.schedule);
        g_rateScheduleCheckPending = 1;
        const std::size_t before = m_ui.Shown().size();
        CViewRateScheduleSummary* view = OpenA123();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(m_ui.Shown().size(), before + 1);
        EXPECT_EQ(m_ui.Shown().back().nType & MB_ICONMASK, 0u);
        EXPECT_EQ(m_ui.Shown().back().nType & MB_TYPEMASK, static_cast<UINT>(MB_OK));
        EXPECT_EQ(CountShown(c.box), 1);
        // The analysis is shown all the same.
        EXPECT_GT(view->GetRowCount(), 16u);
        view->SendMessage(UM_RATE_SCHEDULE_CHANGED, 0, 0);
        view->SendMessage(UM_RATE_SCHEDULE_CHANGED, 0, 0);
        EXPECT_EQ(CountShown(c.box), 1);
        g_rateScheduleCheckPending = 1;
        view->SendMessage(UM_RATE_SCHEDULE_CHANGED, 0, 0);
        EXPECT_EQ(CountShown(c.box), 2);
        CloseView();
    }
    // A whole schedule passes without a word.
    Store(TwoPeriods());
    g_rateScheduleCheckPending = 1;
    const std::size_t before = m_ui.Shown().size();
    ASSERT_NE(OpenA123(), nullptr);
    EXPECT_EQ(m_ui.Shown().size(), before);
    EXPECT_EQ(g_rateScheduleCheckPending, 0);
}

// The release of the click that opened the view comes in the second the view was made and
// is dropped; a click on "[Change]" a second later opens the schedule chooser, once.
TEST_F(RateScheduleSummaryTest, ChangeCellOpensTheScheduleAfterTheCreationSecond)
{
    Store(TwoPeriods());
    CViewRateScheduleSummary* view = OpenA123();
    ASSERT_NE(view, nullptr);
    Click(view, 2, 4);
    EXPECT_EQ(m_services.m_rateScheduleOpens, 0);
    // The grid saw that press itself: its tracking ends with the release all the same.
    EXPECT_EQ(::GetCapture(), nullptr);

    m_clock.Advance(1000);
    Pump();
    Click(view, 2, 4);
    EXPECT_EQ(m_services.m_rateScheduleOpens, 1);
    // Anywhere else opens nothing.
    Click(view, 2, 3);
    Click(view, 3, 4);
    EXPECT_EQ(m_services.m_rateScheduleOpens, 1);

    // A schedule file dialog that closes drops the release in its second too: the dialog's
    // closing click ends over the table.
    m_clock.Advance(1000);
    Pump();
    m_ui.AnswerFile({IDCANCEL, {}});
    CString path;
    EXPECT_FALSE(CRateSchedule().AskFileName(TRUE, path));
    Click(view, 2, 4);
    EXPECT_EQ(m_services.m_rateScheduleOpens, 1);
    m_clock.Advance(1000);
    Pump();
    Click(view, 2, 4);
    EXPECT_EQ(m_services.m_rateScheduleOpens, 2);
}

// The description hint rewrites only the description; the data rows stay. Any other change
// of the document fills the table again.
TEST_F(RateScheduleSummaryTest, DocumentChangesReachTheTable)
{
    Store(TwoPeriods());
    CViewRateScheduleSummary* view = OpenA123();
    ASSERT_NE(view, nullptr);
    const std::string start = Shown(view, 12, 3);
    view->GetDocument()->SetDescription("Pump room", -2);
    EXPECT_EQ(Shown(view, 4, 3), "Pump room");
    EXPECT_EQ(Shown(view, 12, 3), start);
    EXPECT_TRUE(view->IsReadOnly());

    // 3 kW: 27 kWh over the 9 h, $2.70 at $0.10.
    view->GetDocument()->SetConnectedLoadKW(3.0f, -2);
    ExpectRows(view, {
        {10, "Connected Load:", "3.00", "kW"},
        {15, "Data On-Time:", "9.00", "hrs  (27.0 kWh, $2.70)"},
    });
    EXPECT_TRUE(view->IsReadOnly());
}

// Where a figure needs data the file lacks, its cell is blank: no record gives no end for the
// time since the reset and no data span; one record is too few for the analysis, so neither
// the data rows nor the periods have figures; a reset after the last record gives no time
// since it. What the file holds (name, serial number, reset, on-time since reset, load) is
// always shown, and no cell shows a negative time or a negative zero.
TEST_F(RateScheduleSummaryTest, FiguresTheFileCannotGiveAreBlank)
{
    Store(TwoPeriods());
    CLoggerData empty;
    empty.SetSerialNumber("E000");
    empty.SetResetTime(CTime(2015, 5, 12, 0, 0, 0, -1, TimeZone::Fixed));
    empty.SetConnectedLoadKW(2.0f);
    empty.SetOnTimeSinceReset(15);
    empty.RecomputeSummary();
    struct Case
    {
        const char* name;
        CLoggerData data;
        bool span;                                 // Data Starts and Ends shown
        bool sinceReset;                           // rows 6 and 8 shown
        bool figures;                              // rows 14-16 and the period figures shown
    };
    const Case cases[] = {
        {"no record", empty, false, false, false},
        {"one record", Member("C789", {}, 2.0f, 0), true, true, false},
        {"a reset after the last record", Member("R100", {2, 4}, 2.0f, 48), true, false, true},
    };
    const std::regex negative(R"((^|[^0-9.])-[0-9])");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* doc = new CLoggerDataDoc;
        doc->SetLoggerData(c.data);
        auto* view = Open<CViewRateScheduleSummary>(doc, Parameters(doc, {0}));
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->GetRowCount(), 36u);
        EXPECT_EQ(Shown(view, 3, 3), c.data.GetSerialNumber().GetString());
        EXPECT_NE(Shown(view, 5, 3), "");
        EXPECT_NE(Shown(view, 7, 3), "");
        EXPECT_EQ(Shown(view, 10, 3), "2.00");
        for (ROWCOL row : {6u, 8u}) {
            SCOPED_TRACE(row);
            EXPECT_EQ(Shown(view, row, 3) != "", c.sinceReset);
            EXPECT_EQ(Shown(view, row, 4) != "", c.sinceReset);
        }
        for (ROWCOL row : {12u, 13u})
            EXPECT_EQ(Shown(view, row, 3) != "", c.span) << row;
        // Rows 14-16, and in each period block the rows after the period's name.
        for (ROWCOL row : {14u, 15u, 16u, 19u, 20u, 21u, 22u, 25u, 26u, 29u, 30u, 35u, 36u}) {
            SCOPED_TRACE(row);
            EXPECT_EQ(Shown(view, row, 3) != "", c.figures);
        }
        EXPECT_EQ(Shown(view, 18, 3), "AM");
        EXPECT_EQ(Shown(view, 28, 3), "PM");
        for (ROWCOL row = 1; row <= view->GetRowCount(); ++row) {
            for (ROWCOL col : {3u, 4u}) {
                const std::string shown = Shown(view, row, col);
                EXPECT_FALSE(std::regex_search(shown, negative))
                    << "row " << row << " col " << col << ": " << shown;
            }
        }
        CloseView();
    }
}

// A combined file's member other than the first: its own reset, elapsed time and range
// (member 0's hours beside member 1's on-time gave a wrong share).
TEST_F(RateScheduleSummaryTest, MemberOfACombinedFileShowsItsOwnHours)
{
    Store(TwoPeriods());
    CLoggerDataDoc* doc = TwoMembers();
    auto* view = Open<CViewRateScheduleSummary>(doc, Parameters(doc, {1}));
    ASSERT_NE(view, nullptr);
    // Member 1: reset 12 May 05:00, data to 17:00 on the 13th: 36 h; ON 06:00-12:00 (6 h)
    // then OFF 12:00-17:00; 3 kW.
    const std::string reset = Padded(2015, 5, 12, 5);
    ExpectRows(view, {
        {1, "Data File Name:", "member1.log", ""},
        {3, "Logger Serial Number:", "B456", ""},
        {5, "Logger Reset:", reset.c_str(), ""},
        {6, "Elapsed Time Since Reset:", "36.00", "hrs"},
        {10, "Connected Load:", "3.00", "kW"},
        {14, "Data Elapsed Time:", "17.00", "hrs"},
        {15, "Data On-Time:", "6.00", "hrs  (18.0 kWh)"},
        {16, "Data Percent On:", "35.29", "%"},
        // AM holds the 6 h ON (18 kWh at 0.12 = $2.16).
        {22, "Period On-Time:", "6.00", "hrs (18.0 kWh, $2.16)"},
    });
}

// The table draws its texts in their colours and no grid lines.
TEST_F(RateScheduleSummaryTest, DrawsTheScheduleNameBlueAndChangeRed)
{
    Store(TwoPeriods());
    CViewRateScheduleSummary* view = OpenA123();
    ASSERT_NE(view, nullptr);
    Settle();
    CRecordingDC dc(1280, 800);
    dc.RecordAttributes(true);
    view->OnDraw(&dc);
    std::string colour;
    std::string changeColour;
    std::string nameColour;
    bool lines = false;
    for (const std::string& call : dc.Log()) {
        if (call.rfind("SetTextColor ", 0) == 0)
            colour = call.substr(13);
        if (call.find("\"[Change]\"") != std::string::npos)
            changeColour = colour;
        if (call.find("\"Summer\"") != std::string::npos)
            nameColour = colour;
        lines = lines || call.rfind("LineTo", 0) == 0;
    }
    EXPECT_EQ(changeColour, "#FF0000");
    EXPECT_EQ(nameColour, "#0000FF");
    EXPECT_FALSE(lines);
}

// The printed table leaves out the "[Change]" link, which only the screen can use; the
// schedule's name prints, and the screen keeps its link. The page once carried the link.
TEST_F(RateScheduleSummaryTest, PrintedTableLeavesOutTheChangeLink)
{
    CTestPrinters printers;
    CTempDir folder;
    Store(TwoPeriods());
    m_services.m_rateScheduleName = "Summer";
    CViewRateScheduleSummary* view = OpenA123();
    ASSERT_NE(view, nullptr);
    Settle();
    const std::string file = folder.File("summary.pdf");
    m_ui.AnswerPrint({IDOK, kPdfPrinterName, file.c_str(), PD_ALLPAGES, 0, 0});
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    ASSERT_EQ(PdfPageCount(file), 1);
    const std::string text = PdfText(file);
    EXPECT_NE(text.find("Summer"), std::string::npos) << text;
    EXPECT_NE(text.find("Current Rate Schedule"), std::string::npos);
    EXPECT_EQ(text.find("[Change]"), std::string::npos) << text;

    CRecordingDC dc(1280, 800);
    view->OnDraw(&dc);
    bool change = false;
    for (const std::string& call : dc.Log())
        change = change || call.find("\"[Change]\"") != std::string::npos;
    EXPECT_TRUE(change);
}

// The combined file's table: twelve rows on the whole file, then per period its nine rows
// and its two peaks. Members: A123's day at 2 kW and one ON 06:00-12:00 at 3 kW (reset
// apart), the day split at noon at $0.12.
// Whole file: on 9 + 6 = 15 h, off 8 + (6 + 5) = 19 h; 2 + 3 = 5 kW; 18 + 18 = 36 kWh;
// cycles (ON + OFF periods) / 2 per member: (1 + 1) / 2 + (1 + 2) / 2 = 2. Peak load 5 kW
// from 08:00 (both on until 12:00), and so 5 kW over its first quarter hour.
// AM (00:00-11:59): ON 8:00-12:00 of the first (8 kWh) and 6:00-12:00 of the second
// (18 kWh): 10 h, 26 kWh, $3.12; OFF 8 + 6 = 14 h. PM: ON 12:00-17:00 of the first: 5 h,
// 10 kWh, $1.20; its peak 2 kW from 12:00.
TEST_F(RateScheduleSummaryTest, CombinedFileShowsTheWholeFileAndPeaksPerPeriod)
{
    Store(TwoPeriods());
    CLoggerDataDoc* doc = TwoMembers();
    doc->SetDescription("Two pumps", -1);
    CViewRateScheduleSummaryAggregate* view = OpenCombined(doc);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetRowCount(), 36u);
    const std::string start = Padded(2015, 5, 13, 0);
    const std::string end = Padded(2015, 5, 13, 17);
    CDateTimeFormatHelper formats;
    CString eight;
    formats.FormatDateTime(COleDateTime(2015, 5, 13, 8, 0, 0), eight, FALSE);
    const std::string peakAt = std::string("kW   (") + eight.GetString() + ")";
    CString noon;
    formats.FormatDateTime(COleDateTime(2015, 5, 13, 12, 0, 0), noon, FALSE);
    const std::string noonPeakAt = std::string("kW   (") + noon.GetString() + ")";
    ExpectRows(view, {
        {1, "Data File Name:", "combined.log", ""},
        {2, "Included Files:", "member1.log, member0.log", ""},
        {3, "Description:", "Two pumps", ""},
        {4, "Data Starts:", start.c_str(), ""},
        {5, "Data Ends:", end.c_str(), ""},
        {6, "Connected Load:", "5.0", "kW"},
        {7, "Total Elapsed Time:", "17.00", "hrs"},
        {8, "Number of Cycles:", "2", ""},
        {9, "Total On-Time:", "15.00", "hrs (36.0 kWh)"},
        {10, "Total Off-Time:", "19.00", "hrs"},
        {11, "Peak Load:", "5.00", peakAt.c_str()},
        {12, "Peak 15-Minute Load:", "5.00", peakAt.c_str()},
        {13, "", "", ""},
        {14, "PERIOD NAME:", "AM", ""},
        {15, "Period Duration:", "12.00", "hrs"},
        // Member 0's load makes the cost rows show.
        {16, "Period Energy Cost:", "$ 0.120000", "per kWh"},
        // The period's own kWh priced, not member 0's load times the period's on-time.
        {18, "Period On-Time:", "10.00", "hrs (26.0 kWh, $3.12)"},
        {22, "Period Off-Time:", "14.00", "hrs"},
        {23, "Peak Load:", "5.00", peakAt.c_str()},
        {24, "Peak 15-Minute Load:", "5.00", peakAt.c_str()},
        {25, "", "", ""},
        {26, "PERIOD NAME:", "PM", ""},
        {28, "Period Energy Cost:", "$ 0.120000", "per kWh"},
        {30, "Period On-Time:", "5.00", "hrs (10.0 kWh, $1.20)"},
        {35, "Peak Load:", "2.00", noonPeakAt.c_str()},
        {36, "Peak 15-Minute Load:", "2.00", noonPeakAt.c_str()},
    });
    // No period note rewrites row 7 here.
    EXPECT_EQ(Shown(view, 7, 4), "hrs");
    for (ROWCOL row : {1u, 4u, 5u}) {
        CGXRange covered;
        EXPECT_NE(view->GetCoveredRange(row, 3, covered), nullptr) << row;
    }
    CGXRange none;
    EXPECT_EQ(view->GetCoveredRange(12, 3, none), nullptr);
    EXPECT_EQ(view->GetCoveredRange(13, 3, none), nullptr);
}

// Under the one all-day Default period, a combined file's Percent of Period On is its
// Summary's Percent On: the members' on-time against the period's hours once per member, the
// on-time still their sum. Two members on for the whole 2 h read 100 %, not 200 %; the two
// members above read 15 h of 2 x 17 h.
TEST_F(RateScheduleSummaryTest, CombinedPercentOfPeriodOnAgreesWithTheSummary)
{
    auto alwaysOn = [](const char* serial) {
        CLoggerData data;
        const CTime start(2015, 5, 13, 8, 0, 0, -1, TimeZone::Fixed);
        CTimestampTOU on;
        on.Set(start, TRUE, TRUE);
        data.GetRecords().Add(on);
        CTimestampTOU still;
        still.Set(CTime(start.GetTime() + 2 * 3600), TRUE, FALSE);
        data.GetRecords().Add(still);
        data.SetSerialNumber(serial);
        data.SetConnectedLoadKW(1.0f);
        data.RecomputeSummary();
        return data;
    };
    struct Case
    {
        const char* name;
        std::vector<CLoggerData> members;
        const char* duration;
        const char* onTime;
        const char* percent;
    };
    const Case cases[] = {
        {"two members on throughout", {alwaysOn("A1"), alwaysOn("B2")}, "2.00", "4.00",
         "100.0"},
        {"two members on part of the time",
         {Member("A123", {8, 17}, 2.0f, 0), Member("B456", {6, 12, 17}, 3.0f, 5)}, "17.00",
         "15.00", "44.1"},
    };
    CRateSchedule schedule;
    schedule.SetDefault();
    Store(schedule);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggerDataDoc* doc = CombinedDoc(c.members);
        auto* table = Open<CViewRateScheduleSummaryAggregate>(doc, Parameters(doc, {-1}));
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->GetRowCount(), 12u + 12u);
        ExpectRows(table, {
            {15, "Period Duration:", c.duration, "hrs"},
            {19, "Percent of Period On:", c.percent, "%"},
        });
        EXPECT_EQ(Shown(table, 18, 3), c.onTime);
        CloseView();

        doc = CombinedDoc(c.members);
        auto* summary = Open<CViewSummaryAggregated>(doc, Parameters(doc, {-1}));
        ASSERT_NE(summary, nullptr);
        ExpectRows(summary, {{13, "Percent On:", c.percent, "%"}});
        EXPECT_EQ(Shown(summary, 14, 3), c.onTime);
        CloseView();
    }
}

// With one period chosen the overall peaks are that period's: PM peaks at noon with member
// 0's 2 kW, though the whole file peaks at 08:00 with 5 kW. A period that no longer exists
// keeps no interval and shows no peak.
TEST_F(RateScheduleSummaryTest, CombinedFilePeaksFollowThePeriodChoice)
{
    Store(TwoPeriods());
    CViewRateScheduleSummaryAggregate* view = OpenCombined(TwoMembers());
    ASSERT_NE(view, nullptr);
    CDateTimeFormatHelper formats;
    CString noon;
    formats.FormatDateTime(COleDateTime(2015, 5, 13, 12, 0, 0), noon, FALSE);
    const std::string noonPeakAt = std::string("kW   (") + noon.GetString() + ")";

    view->SendMessage(UM_RS_PERIOD, static_cast<WPARAM>(StoredPeriodId(1)), 0);
    ASSERT_EQ(view->GetRowCount(), 12u + 12u);
    ExpectRows(view, {
        {11, "Peak Load:", "2.00", noonPeakAt.c_str()},
        {12, "Peak 15-Minute Load:", "2.00", noonPeakAt.c_str()},
        {14, "PERIOD NAME:", "PM", ""},
    });

    view->SendMessage(UM_RS_PERIOD, static_cast<WPARAM>(StoredPeriodId(1) + 1000), 0);
    ASSERT_EQ(view->GetRowCount(), 12u);
    ExpectRows(view, {
        {11, "Peak Load:", "", ""},
        {12, "Peak 15-Minute Load:", "", ""},
    });
}

// A combined file built without loads, and one whose members have none.
TEST_F(RateScheduleSummaryTest, CombinedFileWithoutLoads)
{
    struct Case
    {
        const char* name;
        bool loadNotUsed;
        float kW;
        const char* load;
        const char* unit;
    };
    const Case cases[] = {
        {"LoadNotUsed", true, -1.0f, "Load Not Used", ""},
        // The summary's total is then its "none" marker, -1, not a load.
        {"NoLoads", false, -1.0f, "No Load Defined", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store(TwoPeriods());
        CLoggerDataDoc* doc = TwoMembers(c.kW, c.kW);
        doc->SetLoadNotUsed(c.loadNotUsed ? TRUE : FALSE);
        CViewRateScheduleSummaryAggregate* view = OpenCombined(doc);
        ASSERT_NE(view, nullptr);
        ExpectRows(view, {
            {6, "Connected Load:", c.load, c.unit},
            {11, "Peak Load:", "", ""},
            {12, "Peak 15-Minute Load:", "", ""},
            {16, "Period Energy Cost:", "", ""},
        });
        CloseView();
    }
}

// The combined table has no "[Change]": row 2 lists the included files. The description
// hint rewrites its row 3 and leaves Data Starts alone.
TEST_F(RateScheduleSummaryTest, CombinedFileRowTwoOpensNothingAndRowThreeTakesTheDescription)
{
    Store(TwoPeriods());
    CLoggerDataDoc* doc = TwoMembers();
    CViewRateScheduleSummaryAggregate* view = OpenCombined(doc);
    ASSERT_NE(view, nullptr);
    m_clock.Advance(1000);
    Pump();
    Click(view, 2, 4);
    Click(view, 2, 3);
    EXPECT_EQ(m_services.m_rateScheduleOpens, 0);

    const std::string start = Shown(view, 4, 3);
    doc->SetDescription("Renamed", -1);
    EXPECT_EQ(Shown(view, 3, 3), "Renamed");
    EXPECT_EQ(Shown(view, 4, 3), start);
}

} // namespace
