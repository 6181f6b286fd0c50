/*
 * Opens the load profile graph on made-up logger data and reads back, by property number, what the
 * graph component holds: point values, labels, colours, axis texts and drawing positions. The
 * usual path is that MorningsOn builds a load with a known ON pattern, OpenSingle puts it in a
 * one-member document and opens the view, and the test compares the component's contents with
 * figures worked out by hand. Tests of member selection use a combined document instead. A test
 * that loops over cases closes each view before it opens the next, except where one view has to
 * receive a series of messages.
 */
#include "views/graph/ViewLoadProfileGraph.h"

#include "views/graph/GraphObjectAttributes.h"

#include "tests/views/graph/GraphTestSupport.h"

#include "services/UserMessages.h"
#include "data/TimestampTOU.h"
#include "resources/resource.h"

#include "platform/graph/Graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Bucket codes of the view: 2 fifteen minutes, 4 an hour, 5 a day, 9 twelve hours.
constexpr int kQuarter = 2;
constexpr int kHour = 4;
constexpr int kDay = 5;
constexpr int kTwelveHours = 9;
constexpr int kDaily = 0;
constexpr int kWeekly = 1;

// Whole days from 2 January 2023, each ON from midnight to 06:00 and OFF after: "Was ON",
// then Turned OFF at 06:00 and Turned ON at the next midnight, ending on a midnight.
CLoggerData MorningsOn(int days, float kW = -1.0f)
{
    // Gives 2 × days + 1 records: the opening state, which is no transition, then an OFF and an ON
    // for each day. The final ON at the closing midnight only ends the range, so it adds no ON
    // time and the load is ON exactly 6 of every 24 hours.
    CLoggerData data;
    const time_t start = FixedTime(2023, 1, 2).GetTime();
    auto add = [&data](time_t t, bool on, bool transition) {
        CTimestampTOU record;
        record.Set(CTime(t), on, transition);
        data.GetRecords().Add(record);
    };
    add(start, true, false);
    for (int d = 0; d < days; ++d) {
        add(start + d * 86400 + 6 * 3600, false, true);
        add(start + (d + 1) * 86400, true, true);
    }
    // The default of -1 leaves the right axis in percent; a positive load turns it to kilowatts,
    // as RightAxisFollowsTheConnectedLoad checks.
    data.SetConnectedLoadKW(kW);
    data.RecomputeSummary();
    return data;
}

class LoadProfileGraphTest : public GraphViewTest
{
protected:
    // The 0 between bucket and period is the zoom, which this graph does not react to. For days, 0
    // takes all days, 1 is another selection and 2 takes weekends only.
    CViewLoadProfileGraph* OpenSingle(const CLoggerData& data, int bucket, int period,
                                      int days = 0)
    {
        CLoggerDataDoc* doc = SingleDoc(data, "Pump");
        return Open<CViewLoadProfileGraph>(doc, Parameters(doc, {0}, bucket, 0, period, days));
    }
    static std::string Label(CViewLoadProfileGraph* view, int point)
    {
        // Starts out empty, so a read that writes nothing gives an empty string and a failed
        // comparison rather than stray characters.
        char text[64] = "";
        GraphGetElement(view->GetGraph(), 2130, point, text);
        return text;
    }
    // The component keeps the values of all subsets in one row, one subset after the other, so the
    // index is subset × points per subset + point. With 96 points, point 47 of subset 1 is element
    // 143.
    static float Value(CViewLoadProfileGraph* view, int subset, int point)
    {
        float value = 0.0f;
        GraphGetElement(view->GetGraph(), 2140,
                        subset * GraphGetInt(view->GetGraph(), 2120) + point, &value);
        return value;
    }
};

TEST_F(LoadProfileGraphTest, OneBucketADayIsNinetySixEqualPoints)
{
    // Six hours of 24 ON: 25 % every day.
    CViewLoadProfileGraph* view = OpenSingle(MorningsOn(7), kDay, kDaily);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(GraphGetInt(view->GetGraph(), 2120), 96);
    for (int subset = 0; subset < 2; ++subset) {
        // First, middle and last point: a single daily bucket has to come out as a level line over
        // the full width, not as one point.
        for (int point : {0, 47, 95})
            EXPECT_NEAR(Value(view, subset, point), 25.0f, 1e-4) << subset << " " << point;
    }
}

TEST_F(LoadProfileGraphTest, TwelveHourBucketsRiseEvenlyToTheSecondValue)
{
    // Morning half 50 % ON, afternoon half 0 %: point l is 50 − 50 (l + 1) / 96.
    CViewLoadProfileGraph* view = OpenSingle(MorningsOn(7), kTwelveHours, kDaily);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(GraphGetInt(view->GetGraph(), 2120), 96);
    // The line already moves at the first point: l = 0 gives 50 − 50 / 96 = 49.48, and l = 47
    // gives 50 − 50 × 48 / 96 = 25, halfway between the two bucket values.
    EXPECT_NEAR(Value(view, 0, 0), 50.0f - 50.0f / 96, 1e-4);
    EXPECT_NEAR(Value(view, 0, 47), 25.0f, 1e-4);
    EXPECT_NEAR(Value(view, 1, 95), 0.0f, 1e-4);
    EXPECT_NEAR(Value(view, 0, 95), 0.0f, 1e-4);
}

// A slot no data fell in is the graph's null, left out of the line rather than drawn as a load
// that was off. Five mornings from Monday hold no weekend.
TEST_F(LoadProfileGraphTest, SlotsWithoutDataAreNull)
{
    // A float holds -9999 exactly, so the comparison further down with the component's double can
    // be an exact one.
    const float null = -9999.0f;
    const struct
    {
        const char* name;
        int bucket;
        int period;
        int days;    // 0 all, 2 weekends only
        // Point index and the value expected there, in subset 0 and subset 1 alike.
        std::vector<std::pair<int, float>> points;
    } cases[] = {
        {"DailyAllDays", kHour, kDaily, 0, {{0, 100.0f}, {6, 0.0f}, {23, 0.0f}}},
        {"WeekendsOnly", kHour, kDaily, 2, {{0, null}, {6, null}, {23, null}}},
        {"WeeklySaturday", kHour, kWeekly, 0, {{0, 100.0f}, {7, 0.0f}, {5 * 24, null}}},
        {"DaysOnWeekendsOnly", kDay, kDaily, 2, {{0, null}, {95, null}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The five days run from Monday to the midnight that starts Saturday. The record at that
        // midnight has no length, so Saturday's first hour, point 5 × 24 = 120 of the weekly
        // graph, counts as without data.
        CViewLoadProfileGraph* view = OpenSingle(MorningsOn(5), c.bucket, c.period, c.days);
        ASSERT_NE(view, nullptr);
        for (const auto& [point, value] : c.points) {
            SCOPED_TRACE(point);
            EXPECT_NEAR(Value(view, 0, point), value, 1e-3);
            EXPECT_NEAR(Value(view, 1, point), value, 1e-3);
        }
        // The component must be told the same null value that the points carry; otherwise it would
        // draw -9999 as an ordinary load. This property is read as a double, unlike the float
        // values.
        double graphNull = 0;
        GraphGetElement(view->GetGraph(), 3268, 0, &graphNull);
        EXPECT_EQ(graphNull, null);
        CloseView();
    }
}

struct LabelCase
{
    const char* name;
    int bucket;
    int period;
    // Points expected in each subset, checked before any label so that the indexes below are known
    // to exist.
    int points;
    std::vector<std::pair<int, const char*>> labels;
};

// The label follows from the point by whole division. In the weekly hours, 143 / 24 = 5 is
// Saturday and 144 / 24 = 6 is Sunday; in the daily quarters, 91 / 4 + 1 = 23 and 92 / 4 + 1 = 24.
// The chosen points lie on both sides of such a change. Hours below ten carry a leading space.
const LabelCase kLabels[] = {
    {"WeeklyHours", kHour, kWeekly, 168,
     {{0, "Mon"}, {23, "Mon"}, {24, "Tue"}, {143, "Sat"}, {144, "Sun"}, {167, "Sun"}}},
    {"DailyQuarters", kQuarter, kDaily, 96,
     {{0, " 1"}, {3, " 1"}, {4, " 2"}, {91, "23"}, {92, "24"}, {95, "24"}}},
    // A code outside 0..9 is taken as 15 minutes: a week of 96 × 7 points.
    {"WeeklyUnknownCode", 10, kWeekly, 672,
     {{0, "Mon"}, {95, "Mon"}, {96, "Tue"}, {575, "Sat"}, {576, "Sun"}, {671, "Sun"}}},
};

TEST_F(LoadProfileGraphTest, PointsAreLabelledByDayOrHour)
{
    for (const LabelCase& c : kLabels) {
        SCOPED_TRACE(c.name);
        CViewLoadProfileGraph* view = OpenSingle(MorningsOn(14), c.bucket, c.period);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(GraphGetInt(view->GetGraph(), 2120), c.points);
        for (const auto& [point, label] : c.labels)
            EXPECT_EQ(Label(view, point), label) << point;
        CloseView();
    }
}

// The format depends on the size of the load: two decimals at 0.5 kW, none at 2 kW, and a percent
// sign when the load is negative and so not known.
TEST_F(LoadProfileGraphTest, RightAxisFollowsTheConnectedLoad)
{
    const std::pair<float, const char*> cases[] = {{0.5f, "|.2|"}, {2.0f, "|.0|"},
                                                   {-1.0f, "||%"}};
    for (const auto& [kW, format] : cases) {
        SCOPED_TRACE(format);
        CViewLoadProfileGraph* view = OpenSingle(MorningsOn(7, kW), kHour, kDaily);
        ASSERT_NE(view, nullptr);
        char text[64] = "";
        GraphGetString(view->GetGraph(), 3072, text);
        EXPECT_STREQ(text, format);
        CloseView();
    }
}

TEST_F(LoadProfileGraphTest, KilowattAxisLabelsShowTheirStep)
{
    for (const CKilowattAxisCase& c : kKilowattAxisCases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the labels of one load cannot be mixed with those of the
        // case before.
        CGraphTextLog texts;
        CViewLoadProfileGraph* view = OpenSingle(MorningsOn(7, c.kW), kHour, kDaily);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(texts.RightAxisLabels(view->GetGraph()), c.labels);
        CloseView();
    }
}

// Each label stands under the middle of the points it names: under its one point for hourly
// buckets, under the middle of its hour's four quarter hours, of its day's 24 hours.
TEST_F(LoadProfileGraphTest, LabelsSitUnderTheirPoints)
{
    std::vector<std::string> hours;
    for (int h = 1; h <= 24; ++h)
        hours.push_back((h < 10 ? " " : "") + std::to_string(h));
    const std::vector<std::string> days = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    struct Case
    {
        const char* name;
        int bucket;
        int period;
        // A reference, so hours and days above must outlive the cases.
        const std::vector<std::string>& labels;
    };
    const Case cases[] = {
        {"DailyHours", kHour, kDaily, hours},
        {"DailyQuarters", kQuarter, kDaily, hours},
        {"WeeklyHours", kHour, kWeekly, days},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to exist before the view opens: nothing below asks for another drawing, so the
        // renders made while opening are the ones examined.
        CGraphTextLog texts;
        CViewLoadProfileGraph* view = OpenSingle(MorningsOn(14), c.bucket, c.period);
        ASSERT_NE(view, nullptr);
        const int n = GraphGetInt(view->GetGraph(), 2120);
        // Points under one label: 24 / 24 = 1, 96 / 24 = 4 and 168 / 7 = 24 for the three cases.
        const int run = n / static_cast<int>(c.labels.size());
        // Used below as left edge in 0, right edge in 2 and bottom edge in 3.
        int plot[4] = {};
        GraphGetArray(view->GetGraph(), 3049, plot);
        // The component draws point i in the middle of its n-th of the plot's width.
        const auto pointX = [&](int i) {
            // With 24 points on a plot 240 pixels wide, point 0 lies 5 pixels and point 1 lies 15
            // pixels from the left edge.
            return plot[0] + (2.0 * i + 1) * (plot[2] - plot[0]) / (2.0 * n);
        };
        std::vector<CGraphDrawnText> drawn;
        // Looks only at the last render, and keeps only texts that start below the plot and match
        // a wanted label, which leaves out titles and the side axes.
        for (const CGraphDrawnText& t : texts.Renders().back())
            if (t.box.top > plot[3] &&
                std::find(c.labels.begin(), c.labels.end(), t.text) != c.labels.end())
                drawn.push_back(t);
        // Stops here when a label is missing or drawn twice, since the loop below pairs drawn
        // texts with labels by position.
        ASSERT_EQ(drawn.size(), c.labels.size());
        for (std::size_t k = 0; k < drawn.size(); ++k) {
            SCOPED_TRACE(c.labels[k]);
            EXPECT_EQ(drawn[k].text, c.labels[k]);
            const int first = static_cast<int>(k) * run;
            // The middle of a run is the mean of its first and last point, points 0 and 3 for the
            // first hour in quarters. The 1.5 pixels leave room for rounding to whole pixels.
            EXPECT_NEAR((drawn[k].box.left + drawn[k].box.right) / 2.0,
                        (pointX(first) + pointX(first + run - 1)) / 2, 1.5);
        }
        CloseView();
    }
}

TEST_F(LoadProfileGraphTest, SameSelectionReactsOnlyToItsOwnParameters)
{
    CLoggerData first = MorningsOn(7);
    first.SetDescription("First pump");
    CLoggerData second = MorningsOn(7);
    second.SetDescription("Second pump");
    CLoggerDataDoc* doc = CombinedDoc({first, second});
    // The cases below are sent to this one view in order, each compared with the state the one
    // before left.
    const CParametersForView start = Parameters(doc, {0}, kHour, 0, kDaily, 0);
    auto* view = Open<CViewLoadProfileGraph>(doc, start);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetTitle().Find("First pump"), 21);    // after "Load Profile Graph - "

    struct Case
    {
        const char* name;
        CParametersForView parameters;
        bool rebuilt;
        const char* description;
    };
    CParametersForView zoom = start;
    zoom.m_nZoomID = 1;
    // Starts again from the opening parameters, while period and bucket each build on the previous
    // set. Those two messages therefore change one field each, and a rebuild can be put down to
    // that field.
    CParametersForView days = start;
    days.m_nDaysID = 1;
    CParametersForView period = days;
    period.m_nPeriodID = kWeekly;
    CParametersForView bucket = period;
    bucket.m_nBucketSizeID = kQuarter;
    // Same bucket, period and days as the case before, so only the selected member differs.
    CParametersForView other = Parameters(doc, {1}, kQuarter, 0, kWeekly, 1);
    const Case cases[] = {
        {"Zoom", zoom, false, "First pump"},
        {"Days", days, true, "First pump"},
        {"Period", period, true, "First pump"},
        {"Bucket", bucket, true, "First pump"},
        {"OtherMember", other, true, "Second pump"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        // Records the calls made to the graph component; an empty log afterwards means the view
        // left the graph alone.
        GraphSetCallLog(&log);
        // The message carries a plain pointer, and the case is const. SendMessage returns only
        // after the handler has run, so a local copy lives long enough.
        CParametersForView copy = c.parameters;
        view->SendMessage(UM_PARAMETERS_CHANGED, reinterpret_cast<WPARAM>(&copy), 1);
        GraphSetCallLog(nullptr);
        EXPECT_EQ(!log.empty(), c.rebuilt);
        EXPECT_NE(view->GetTitle().Find(c.description), -1);
    }
}

TEST_F(LoadProfileGraphTest, TitleDatesAreThoseOfTheMemberShown)
{
    // Member 0 covers 2 to 9 January; member 1, 50 records, 1 to 2 February: its own first
    // record and its last used one, not member 0's records at member 1's count.
    CLoggerData second;
    const time_t feb = FixedTime(2023, 2, 1).GetTime();
    // Half-hour steps put record 49 at 49 × 1800 = 88,200 s, which is 00:30 on 2 February, hence
    // the second date in the title.
    for (int i = 0; i < 50; ++i) {
        CTimestampTOU record;
        record.Set(CTime(feb + i * 1800), i % 2 == 1, i > 0);
        second.GetRecords().Add(record);
    }
    second.RecomputeSummary();
    CLoggerDataDoc* doc = CombinedDoc({MorningsOn(7), second});
    auto* view = Open<CViewLoadProfileGraph>(doc, Parameters(doc, {1}, kHour, 0, kDaily, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetTitle().Right(22), ":  02/01/23 - 02/02/23");
}

std::string FileText(const CString& path)
{
    // Binary mode keeps the carriage returns that the colour test searches for. A file that cannot
    // be opened gives an empty string, so the search fails.
    std::ifstream in(path.str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(LoadProfileGraphTest, ChosenColourReachesTheGraphAndTheFile)
{
    CViewLoadProfileGraph* view = OpenSingle(MorningsOn(7), kHour, kDaily);
    ASSERT_NE(view, nullptr);
    CScriptedUiServices::CColorAnswer green;
    green.color = RGB(0, 255, 0);
    // The answer has to be waiting before the command is sent, since the dialog is opened and
    // answered inside that call.
    m_ui.AnswerColor(green);
    view->SendMessage(WM_COMMAND, ID_SELECT_GRAPH_COLOR, 0);
    Pump();    // the broadcast, then the rebuild
    ASSERT_EQ(m_ui.ColorDialogTitles().size(), 1u);
    EXPECT_EQ(m_ui.ColorDialogTitles()[0], "Load Profile Graph Color");
    std::int32_t color = 0;
    GraphGetElement(view->GetGraph(), 2190, 0, &color);
    // The graph holds opaque alpha in the top byte, then red, green and blue. The cast avoids
    // comparing a negative signed number with the unsigned constant. The file line lists the same
    // four bytes from the top down.
    EXPECT_EQ(static_cast<std::uint32_t>(color), 0xFF00FF00u);
    EXPECT_NE(FileText(CGraphObjectAttributes::GetUserFilePath(2)).find(
                  "GraphColor: 255 0 255 0\r\n"),
              std::string::npos);
}

TEST_F(LoadProfileGraphTest, NoUsableMemberSendsTheFrameToTheSummary)
{
    CViewLoadProfileGraph* view =
        OpenSingle(MakeAlternating(FixedTime(2023, 1, 2), 600, 1), kHour, kDaily);
    ASSERT_NE(view, nullptr);
    Pump();
    std::vector<std::pair<UINT, WPARAM>> posted;
    // Looks only at these two messages, since the frame may get others; comparing the full list
    // then also catches a second request or a relayed one.
    for (const auto& m : m_frame->m_posted) {
        if (m.first == UM_SELECT_ANALYSIS || m.first == UM_RELAY_TO_VIEW)
            posted.push_back(m);
    }
    // Parameters that come before the initial update build nothing: the initial update builds
    // once, tells why in its box and asks once for the Summary, which need not tell it again.
    const std::vector<std::pair<UINT, WPARAM>> expected = {{UM_SELECT_ANALYSIS, 32790}};
    EXPECT_EQ(posted, expected);
    ASSERT_EQ(m_ui.ShownTexts().size(), 1u);
    EXPECT_GE(m_ui.ShownTexts()[0].Find("There are too few transition records"), 0);
}

} // namespace
