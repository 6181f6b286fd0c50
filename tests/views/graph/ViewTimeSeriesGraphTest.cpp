#include "views/graph/ViewTimeSeriesGraph.h"

#include "views/graph/GraphObjectAttributes.h"
#include "views/graph/ViewLoadProfileGraph.h"

#include "tests/frame/DialogDriver.h"
#include "tests/support/FaultyFileSystemCalls.h"
#include "tests/views/graph/GraphTestSupport.h"

#include "services/UserMessages.h"
#include "data/DateTimeFormatHelper.h"
#include "resources/resource.h"

#include "platform/graph/Graph.h"
#include "platform/win32/Registry.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WinUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Bucket codes of the view: 2 fifteen minutes, 4 an hour, 5 a day, 6 a minute.
constexpr int kQuarter = 2;
constexpr int kHour = 4;
constexpr int kMinute = 6;

class TimeSeriesGraphTest : public GraphViewTest
{
protected:
    CViewTimeSeriesGraph* OpenSingle(const CLoggerData& data, int bucket, int zoom = 0,
                                     const CString& description = "Pump")
    {
        CLoggerDataDoc* doc = SingleDoc(data, description);
        return Open<CViewTimeSeriesGraph>(doc, Parameters(doc, {0}, bucket, zoom));
    }
    static void Scroll(CViewTimeSeriesGraph* view, UINT code, int pos = 0)
    {
        view->SendMessage(WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
    }
    static int Get(CViewTimeSeriesGraph* view, int id) { return GraphGetInt(view->GetGraph(), id); }
    static std::string GetText(CViewTimeSeriesGraph* view, int id)
    {
        char text[256] = "";
        GraphGetString(view->GetGraph(), id, text);
        return text;
    }
};

// Twenty days of 15-minute buckets from 10:00 on 2 January 2023: 1,920 buckets, a week of 672
// shown. The first midnight is 14 hours in: 56 buckets.
CLoggerData QuarterHoursFromTen()
{
    return MakeAlternating(FixedTime(2023, 1, 2, 10), 1800, 961);
}

TEST_F(TimeSeriesGraphTest, StepsRightLandOnMidnights)
{
    CViewTimeSeriesGraph* view = OpenSingle(QuarterHoursFromTen(), kQuarter);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetSeries().GetBucketCount(), 1920);
    EXPECT_EQ(view->GetBucketsShown(), 672);
    EXPECT_EQ(view->GetLeadIn(), 56);
    EXPECT_EQ(view->GetFirstBucket(), 0);
    // Midnights are 56 + 96k; the last start whose window still ends before the last bucket
    // is 56 + 96 × 12 = 1,208 (1,208 + 672 < 1,920; the next, clamped to 1,248, is not).
    std::vector<int> firsts;
    for (int i = 0; i < 15; ++i) {
        Scroll(view, SB_LINERIGHT);
        firsts.push_back(view->GetFirstBucket());
    }
    const std::vector<int> expected = {56,   152,  248,  344,  440,  536,  632,  728,
                                       824,  920,  1016, 1112, 1208, 1208, 1208};
    EXPECT_EQ(firsts, expected);
    EXPECT_EQ(m_ui.Beeps(), (std::vector<UINT>{MB_ICONEXCLAMATION, MB_ICONEXCLAMATION}));
    // Back left: one midnight at a time, then the lead-in, then a beep at 0.
    Scroll(view, SB_LINELEFT);
    EXPECT_EQ(view->GetFirstBucket(), 1112);
    Scroll(view, SB_PAGELEFT);
    EXPECT_EQ(view->GetFirstBucket(), 440);
    for (int i = 0; i < 5; ++i)
        Scroll(view, SB_LINELEFT);
    EXPECT_EQ(view->GetFirstBucket(), 0);
    Scroll(view, SB_LINELEFT);
    EXPECT_EQ(view->GetFirstBucket(), 0);
    EXPECT_EQ(m_ui.Beeps().size(), 3u);
}

TEST_F(TimeSeriesGraphTest, ShortDataShowsEverythingWithoutScrollBar)
{
    // Three days of hours: less than a week and less than a month.
    CViewTimeSeriesGraph* view = OpenSingle(MakeAlternating(FixedTime(2023, 1, 2), 3600, 73),
                                            kHour);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetBucketsShown(), 72);
    EXPECT_FALSE(view->GetStyle() & WS_HSCROLL);
    view->SendMessage(UM_ZOOM, 1, 1);
    view->SendMessage(UM_ZOOM, 0, 1);
    const auto shown = m_ui.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "There is less than a month of data to display.");
    EXPECT_EQ(shown[1].text, "There is less than a week of data to display.");
    EXPECT_EQ(view->GetBucketsShown(), 72);
    EXPECT_FALSE(view->GetStyle() & WS_HSCROLL);
}

TEST_F(TimeSeriesGraphTest, ThumbDragUsesTheFullTrackingPosition)
{
    // 100,000 minutes from midnight: 1,001 records 100 minutes apart; a week is 10,080.
    CViewTimeSeriesGraph* view =
        OpenSingle(MakeAlternating(FixedTime(2023, 1, 2), 6000, 1001), kMinute);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetSeries().GetBucketCount(), 100000);
    // 80,000 is 800 minutes into its day: the nearer midnight is 80,640. The message's 16
    // bits would say 14,464, whose nearer midnight is 14,400.
    for (UINT code : {static_cast<UINT>(SB_THUMBTRACK), static_cast<UINT>(SB_THUMBPOSITION)}) {
        SCOPED_TRACE(code);
        AfxSetScrollTracking(view->m_hWnd, SB_HORZ, 80000);
        Scroll(view, code, 80000);
        AfxSetScrollTracking(view->m_hWnd, SB_HORZ, -1);
        EXPECT_EQ(view->GetFirstBucket(), 80640);
        EXPECT_EQ(view->GetFirstBucket(), view->AlignStart(80000, 0));
        Scroll(view, SB_LINELEFT);
        ASSERT_NE(view->GetFirstBucket(), 80640);
    }
}

TEST_F(TimeSeriesGraphTest, DateTipShowsTheWeekBesideTheFrame)
{
    CModelessMessageDateRangeBox box(m_frame);
    m_services.SetDateRangeBox(&box);
    CViewTimeSeriesGraph* view =
        OpenSingle(MakeAlternating(FixedTime(2023, 1, 2), 3600, 241), kMinute);
    ASSERT_NE(view, nullptr);
    AfxSetScrollTracking(view->m_hWnd, SB_HORZ, 0);
    Scroll(view, SB_THUMBTRACK, 0);
    AfxSetScrollTracking(view->m_hWnd, SB_HORZ, -1);
    // The week's last bucket starts at 23:59 on 8 January.
    EXPECT_EQ(CDialogDriver::Text(box.m_hWnd, IDC_DATE_RANGE_TEXT), "01/02/23 - 01/08/23");
    EXPECT_TRUE(box.IsWindowVisible());
    CRect frame;
    m_frame->GetWindowRect(&frame);
    CRect tip;
    box.GetWindowRect(&tip);
    EXPECT_EQ(tip.TopLeft(), CPoint((frame.left + frame.right) / 2 + 40, frame.bottom - 44));
    // The end of the drag hides it.
    Scroll(view, SB_ENDSCROLL);
    EXPECT_FALSE(box.IsWindowVisible());
    m_services.SetDateRangeBox(nullptr);
    CloseView();
    box.DestroyWindow();
}

TEST_F(TimeSeriesGraphTest, TitleClickEditsTheTitle)
{
    // Both title options off: the title is the 30-character description; the hit band is
    // the centre ± (30 × 10 / 2 + 20) = ± 170, at y ≤ 20.
    m_app->WriteProfileInt("TimeSeriesGraph", "GraphShowReportName", 0);
    m_app->WriteProfileInt("TimeSeriesGraph", "GraphShowDateRange", 0);
    CViewTimeSeriesGraph* view = OpenSingle(QuarterHoursFromTen(), kQuarter, 0,
                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetTitle().GetLength(), 30);
    CRect client;
    view->GetClientRect(&client);
    const int centre = client.Width() / 2;
    int opened = 0;
    CDialogDriver driver;
    driver.On(IDD_GRAPH_TITLE, [&opened](HWND hDlg) {
        ++opened;
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    struct Click
    {
        int x, y;
        bool hits;
    };
    const Click clicks[] = {
        {centre, 20, true},        {centre - 170, 5, true}, {centre + 170, 0, true},
        {centre - 171, 5, false},  {centre + 171, 5, false}, {centre, 21, false},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        opened = 0;
        ::SendMessage(view->GetGraph(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
        ::SendMessage(view->GetGraph(), WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
        Pump();
        EXPECT_EQ(opened, c.hits ? 1 : 0);
    }
}

// A settings folder that takes no new files: the graph's attribute file cannot be written when
// the graph opens. That failure is one box, with the system's reason and an icon; it was the
// bare "Error opening file ..." beside the settings' own box.
TEST_F(TimeSeriesGraphTest, AttributeFileTheSettingsFolderRefusesIsOneBoxWithTheReason)
{
    const CString path = CGraphObjectAttributes::GetUserFilePath(1);
    std::filesystem::remove(path.str());
    const std::size_t before = m_ui.Shown().size();
    {
        CFaultyFileSystemCalls faults;
        faults.Watch(AfxGetSettingsFolder().str());
        faults.FailEvery(EFileCall::MakeTemp, EACCES);
        ASSERT_NE(OpenSingle(QuarterHoursFromTen(), kQuarter), nullptr);
    }
    const CString told = "Error opening file " + path + ".\n\n" + path +
                         " could not be saved: its folder cannot take new files.";
    const auto shown = m_ui.Shown();
    std::vector<CString> aboutTheFile;
    for (std::size_t i = before; i < shown.size(); ++i) {
        EXPECT_NE(shown[i].nType & MB_ICONMASK, 0u) << shown[i].text;
        if (shown[i].text.Find(CGraphObjectAttributes::GetFileName(1)) >= 0)
            aboutTheFile.push_back(shown[i].text);
    }
    EXPECT_EQ(aboutTheFile, std::vector<CString>{told});
    EXPECT_FALSE(std::filesystem::exists(path.str()));
}

struct LabelCase
{
    const char* name;
    int bucket;
    int labels;    // 3097
};

// Code 0 gives 1,440 like the minute, not 288.
const LabelCase kLabels[] = {
    {"FiveMinutes", 0, 1440}, {"TenMinutes", 1, 144}, {"FifteenMinutes", 2, 96},
    {"ThirtyMinutes", 3, 48}, {"Hour", 4, 24},        {"Day", 5, 1},
    {"Minute", 6, 1440},      {"TwoMinutes", 7, 720}, {"TwentyMinutes", 8, 72},
    {"TwelveHours", 9, 2},
};

struct MethodCase
{
    const char* name;
    int zoom;
    int bucket;
    int method;     // 3090
    bool sets3404;  // to 6
};

const MethodCase kMethods[] = {
    {"MonthOfDays", 1, 5, 1, false},       {"MonthOfTwelveHours", 1, 9, 1, false},
    {"MonthOfHours", 1, 4, 3, false},      {"MonthOfQuarters", 1, 2, 3, false},
    {"WeekOfHours", 0, 4, 1, true},        {"WeekOfDays", 0, 5, 1, true},
};

TEST_F(TimeSeriesGraphTest, LabelsAndPlottingMethodByBucketAndZoom)
{
    // Forty days of hours: every code fills a month.
    const CLoggerData data = MakeAlternating(FixedTime(2023, 1, 2), 3600, 961);
    for (const LabelCase& c : kLabels) {
        SCOPED_TRACE(c.name);
        CViewTimeSeriesGraph* view = OpenSingle(data, c.bucket);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(Get(view, 3097), c.labels);
        CloseView();
    }
    for (const MethodCase& c : kMethods) {
        SCOPED_TRACE(c.name);
        m_callLog.clear();
        GraphSetCallLog(&m_callLog);
        CViewTimeSeriesGraph* view = OpenSingle(data, c.bucket, c.zoom);
        GraphSetCallLog(nullptr);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(Get(view, 3090), c.method);
        // Every setting of 3404 there is, is 6; a month of the time series sets none.
        const auto all = std::count_if(m_callLog.begin(), m_callLog.end(), [](const std::string& s) {
            return s.rfind("SetInt 3404 ", 0) == 0;
        });
        const auto sixes = std::count(m_callLog.begin(), m_callLog.end(), "SetInt 3404 6");
        EXPECT_EQ(all, sixes);
        EXPECT_EQ(sixes > 0, c.sets3404);
        CloseView();
    }
}

struct AxisCase
{
    const char* name;
    float kW;
    const char* format;    // 3072
    double top;            // 3250
};

const AxisCase kAxes[] = {
    {"HalfKilowatt", 0.5f, "|.2|", 0.5},
    {"TwoKilowatts", 2.0f, "|.0|", 2.0},
    {"NoLoad", -1.0f, "||%", 100.0},
};

TEST_F(TimeSeriesGraphTest, RightAxisFollowsTheConnectedLoad)
{
    for (const AxisCase& c : kAxes) {
        SCOPED_TRACE(c.name);
        CViewTimeSeriesGraph* view =
            OpenSingle(MakeAlternating(FixedTime(2023, 1, 2), 3600, 241, c.kW), kHour);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(GetText(view, 3072), c.format);
        double top = 0.0;
        GraphGetElement(view->GetGraph(), 3250, 0, &top);
        EXPECT_DOUBLE_EQ(top, c.top);
        CloseView();
    }
}

TEST_F(TimeSeriesGraphTest, KilowattAxisLabelsShowTheirStep)
{
    for (const CKilowattAxisCase& c : kKilowattAxisCases) {
        SCOPED_TRACE(c.name);
        CGraphTextLog texts;
        CViewTimeSeriesGraph* view =
            OpenSingle(MakeAlternating(FixedTime(2023, 1, 2), 3600, 241, c.kW), kHour);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(texts.RightAxisLabels(view->GetGraph()), c.labels);
        CloseView();
    }
}

// The first picture of the data (the one the deferred show reveals) names the date axis, so a
// later refresh neither adds the title nor moves the plot.
TEST_F(TimeSeriesGraphTest, DateAxisTitleIsThereFromTheFirstPicture)
{
    CString day;
    CDateTimeFormatHelper().FormatDate(COleDateTime(2023, 1, 2, 0, 0, 0), day);
    struct Case
    {
        const char* name;
        CLoggerData data;
        std::string title;
    };
    // Ten days scroll; three days and half a day fit the window, so no scroll bar comes and
    // goes during the build.
    const Case cases[] = {
        {"TenDays", MakeAlternating(FixedTime(2023, 1, 2), 3600, 241), "Date"},
        {"ThreeDays", MakeAlternating(FixedTime(2023, 1, 2), 3600, 73), "Date"},
        {"HalfADay", MakeAlternating(FixedTime(2023, 1, 2, 6), 3600, 13),
         "Date - " + std::string(static_cast<LPCSTR>(day))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGraphTextLog texts;
        CViewTimeSeriesGraph* view = OpenSingle(c.data, kHour);
        ASSERT_NE(view, nullptr);
        const std::string title = GetText(view, 2105);
        // The component's empty picture before the build has no title; the next one is the
        // first of the data.
        const auto hasText = [](const std::vector<CGraphDrawnText>& render,
                                const std::string& text) {
            return std::any_of(render.begin(), render.end(),
                               [&](const CGraphDrawnText& t) { return t.text == text; });
        };
        const auto first = std::find_if(texts.Renders().begin(), texts.Renders().end(),
                                        [&](const auto& render) { return hasText(render, title); });
        ASSERT_NE(first, texts.Renders().end());
        EXPECT_TRUE(hasText(*first, c.title));
        int before[4] = {};
        GraphGetArray(view->GetGraph(), 3049, before);
        view->UpdateTitle();
        int after[4] = {};
        GraphGetArray(view->GetGraph(), 3049, after);
        EXPECT_EQ(std::vector<int>(before, before + 4), std::vector<int>(after, after + 4));
        EXPECT_EQ(GetText(view, 3000), c.title);
        CloseView();
    }
}

TEST_F(TimeSeriesGraphTest, PlotValuesAreWeightedOnlyWithALoad)
{
    // Two members over two hours: A is ON for the first hour, B for the second. By time each
    // hour is 50 % ON; by energy, with A at 1 kW and B at 3 kW, 1 of 4 kW is 25 %, 3 of 4 75 %.
    struct Case
    {
        const char* name;
        float kWA, kWB;
        float first, second;    // the two hourly values
    };
    const Case cases[] = {
        {"Plain", -1.0f, -1.0f, 50.0f, 50.0f},
        {"Weighted", 1.0f, 3.0f, 25.0f, 75.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggerDataDoc* doc = CombinedDoc(
            {MakeRecords(FixedTime(2023, 1, 2), 3600, {3, 2, 3}, c.kWA),
             MakeRecords(FixedTime(2023, 1, 2), 3600, {2, 3, 2}, c.kWB)});
        auto* view = Open<CViewTimeSeriesGraph>(doc, Parameters(doc, {-1}, kHour));
        ASSERT_NE(view, nullptr);
        for (int subset = 0; subset < 2; ++subset) {
            ASSERT_EQ(view->GetPlotValues(subset).size(), 2u);
            SCOPED_TRACE(subset);
            EXPECT_NEAR(view->GetPlotValues(subset)[0], c.first, 1e-4);
            EXPECT_NEAR(view->GetPlotValues(subset)[1], c.second, 1e-4);
        }
        CloseView();
    }
}

TEST_F(TimeSeriesGraphTest, PlotArraysAreKeptWhileTheBucketCountStays)
{
    CViewTimeSeriesGraph* view = OpenSingle(QuarterHoursFromTen(), kQuarter);
    ASSERT_NE(view, nullptr);
    const float* before = view->GetPlotValues(0).data();
    Scroll(view, SB_PAGERIGHT);
    Scroll(view, SB_PAGERIGHT);
    EXPECT_EQ(view->GetPlotValues(0).data(), before);
}

// Both graphs that copy on Ctrl+C: the time series and the load profile.
class ClipboardKeysTest : public TimeSeriesGraphTest
{
protected:
    struct Graph
    {
        const char* name;
        std::function<HWND(ClipboardKeysTest&)> open;    // the component of a new graph
    };
    static std::vector<Graph> Graphs()
    {
        return {
            {"TimeSeries",
             [](ClipboardKeysTest& t) {
                 CViewTimeSeriesGraph* view = t.OpenSingle(QuarterHoursFromTen(), kQuarter);
                 return view != nullptr ? view->GetGraph() : nullptr;
             }},
            {"LoadProfile",
             [](ClipboardKeysTest& t) {
                 CLoggerDataDoc* doc = SingleDoc(QuarterHoursFromTen());
                 auto* view = t.Open<CViewLoadProfileGraph>(doc, Parameters(doc, {0}, kQuarter));
                 return view != nullptr ? view->GetGraph() : nullptr;
             }},
        };
    }
    // Keys typed into the component, through the input path that keeps the key state.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyPress(WidgetFromHandle(m_graph), key, modifiers);
        Pump();
    }
    void Release(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyRelease(WidgetFromHandle(m_graph), key, modifiers);
        Pump();
    }
    static bool Copied() { return ::IsClipboardFormatAvailable(CF_DIB) != FALSE; }
    void ClearClipboard()
    {
        ASSERT_TRUE(::OpenClipboard(m_frame->m_hWnd));
        ::EmptyClipboard();
        ::CloseClipboard();
    }
    HWND m_graph = nullptr;
};

TEST_F(ClipboardKeysTest, CopiesOnlyWhileCtrlIsHeld)
{
    for (const Graph& graph : Graphs()) {
        SCOPED_TRACE(graph.name);
        m_graph = graph.open(*this);
        ASSERT_NE(m_graph, nullptr);
        ClearClipboard();
        // Ctrl pressed and let go, then C: no shortcut.
        Press(Qt::Key_Control);
        Release(Qt::Key_Control);
        Press(Qt::Key_C);
        Release(Qt::Key_C);
        EXPECT_FALSE(Copied());
        // C with Ctrl held (Shift too) copies.
        const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
        Press(Qt::Key_Control);
        Press(Qt::Key_Shift, Qt::ControlModifier);
        Press(Qt::Key_C, both);
        Release(Qt::Key_C, both);
        Release(Qt::Key_Shift, both);
        Release(Qt::Key_Control, Qt::ControlModifier);
        EXPECT_TRUE(Copied());
        EXPECT_TRUE(m_ui.Shown().empty());
        CloseView();
    }
}

TEST_F(ClipboardKeysTest, CopyWhileAnotherWindowHoldsTheClipboardFails)
{
    for (const Graph& graph : Graphs()) {
        SCOPED_TRACE(graph.name);
        CScriptedUiServices ui;
        m_graph = graph.open(*this);
        ASSERT_NE(m_graph, nullptr);
        ASSERT_TRUE(::OpenClipboard(m_frame->m_hWnd));
        Press(Qt::Key_Control);
        Press(Qt::Key_C, Qt::ControlModifier);
        Release(Qt::Key_C, Qt::ControlModifier);
        Release(Qt::Key_Control, Qt::ControlModifier);
        ::CloseClipboard();
        const auto shown = ui.Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "Copy of graph to the clipboard failed.");
        CloseView();
    }
}

TEST_F(TimeSeriesGraphTest, UnusableMembersAreReportedAndLeftOut)
{
    struct Case
    {
        const char* name;
        CLoggerData bad;
    };
    // Code 6: ten minutes hold no hour. (Code 7, too few records, cannot come from the
    // series: a set of fewer than two records has no range and gives code 8 first.)
    const Case cases[] = {
        {"TooFewData", MakeAlternating(FixedTime(2023, 1, 2), 600, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScriptedUiServices ui;
        CLoggerDataDoc* doc =
            CombinedDoc({MakeAlternating(FixedTime(2023, 1, 2), 3600, 241), c.bad});
        auto* view = Open<CViewTimeSeriesGraph>(doc, Parameters(doc, {0, 1}, kHour));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetGraph(), nullptr);    // the good member is shown
        const auto shown = ui.Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text.Left(19), "File: member1.log\n\n");
        EXPECT_EQ(shown[0].text.Right(52),
                  "\n\nData file was not used. Returning to Summary view.");
        EXPECT_EQ(shown[0].caption, "");
        EXPECT_EQ(shown[0].nType & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
        EXPECT_FALSE(view->IsDataTruncated());
        CloseView();
    }
}

TEST_F(TimeSeriesGraphTest, CutDataIsCheckedAfterTheBuild)
{
    // A second "Turned OFF" at record 5: the records before it are used.
    const CLoggerData cut =
        MakeRecords(FixedTime(2023, 1, 2), 3600, {0, 3, 2, 3, 2, 2, 3, 2, 3, 2, 3, 2});
    CViewTimeSeriesGraph* view = OpenSingle(cut, kHour);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsDataTruncated());
    ASSERT_NE(view->GetGraph(), nullptr);
    const auto shown = m_ui.Shown();
    ASSERT_EQ(shown.size(), 1u);    // the document's check, with the truncation note
    EXPECT_NE(shown[0].text.Find("\nData was truncated at the discontinuity."), -1);
}

TEST_F(TimeSeriesGraphTest, NoUsableMemberSendsTheFrameToTheSummary)
{
    CViewTimeSeriesGraph* view = OpenSingle(MakeAlternating(FixedTime(2023, 1, 2), 600, 2),
                                            kHour);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetGraph(), nullptr);
    Pump();
    // Ten minutes hold no hour: the box says so, and the Summary need not say it again.
    ASSERT_EQ(m_ui.ShownTexts().size(), 1u);
    EXPECT_GE(m_ui.ShownTexts()[0].Find("too short for the chosen time step"), 0);
    const std::vector<std::pair<UINT, WPARAM>> expected = {{UM_SELECT_ANALYSIS, 32790}};
    std::vector<std::pair<UINT, WPARAM>> posted;
    for (const auto& m : m_frame->m_posted) {
        if (m.first == UM_SELECT_ANALYSIS || m.first == UM_RELAY_TO_VIEW)
            posted.push_back(m);
    }
    EXPECT_EQ(posted, expected);
}

TEST_F(TimeSeriesGraphTest, UpdateHintsRetitleOrRebuild)
{
    CViewTimeSeriesGraph* view = OpenSingle(QuarterHoursFromTen(), kQuarter);
    ASSERT_NE(view, nullptr);
    CLoggerDataDoc* doc = view->GetDocument();
    doc->GetLoggerData(0)->SetConnectedLoadKW(2.0f);    // quietly: no hint of its own
    struct Case
    {
        const char* name;
        LPARAM hint;
        bool built;
        const char* format;    // the right axis after it: a rebuild sees the new load
    };
    const Case cases[] = {
        {"Title", HINT_TITLE_CHANGED, false, ""},
        {"Description", HINT_DESCRIPTION_CHANGED, true, "||%"},
        {"LoadCost", HINT_LOAD_COST_CHANGED, true, "|.0|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        GraphSetCallLog(&log);
        doc->UpdateAllViews(nullptr, c.hint, nullptr);
        GraphSetCallLog(nullptr);
        EXPECT_EQ(!log.empty(), c.built);
        if (c.built) {
            EXPECT_EQ(GetText(view, 3072), c.format);
        }
    }
}

TEST_F(TimeSeriesGraphTest, BucketChangeKeepsTheFirstShownDay)
{
    // Twenty days of minutes; each step right moves on a day.
    CViewTimeSeriesGraph* view =
        OpenSingle(MakeAlternating(FixedTime(2023, 1, 2), 3600, 481), kMinute);
    ASSERT_NE(view, nullptr);
    Scroll(view, SB_LINERIGHT);
    Scroll(view, SB_LINERIGHT);
    ASSERT_EQ(view->GetFirstBucket(), 2880);    // 4 January
    view->SendMessage(UM_BUCKET_SIZE, kQuarter, 1);
    EXPECT_EQ(view->GetFirstBucket(), 192);     // the same midnight in quarters
    COleDateTime first;
    COleDateTime last;
    view->GetDateRange(first, last);
    EXPECT_EQ(first.Format("%Y-%m-%d %H:%M"), "2023-01-04 00:00");
}

std::string FileText(const CString& path)
{
    std::ifstream in(path.str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(TimeSeriesGraphTest, ChosenColourReachesTheGraphAndTheFile)
{
    CViewTimeSeriesGraph* view = OpenSingle(QuarterHoursFromTen(), kQuarter);
    ASSERT_NE(view, nullptr);
    // Built with no attribute file anywhere: the user's copy was made, nothing else.
    EXPECT_TRUE(std::filesystem::exists(CGraphObjectAttributes::GetUserFilePath(1).str()));
    EXPECT_TRUE(std::filesystem::is_empty(m_services.ProgramFolder()));
    EXPECT_TRUE(m_ui.Shown().empty());

    CScriptedUiServices::CColorAnswer green;
    green.color = RGB(0, 255, 0);
    m_ui.AnswerColor(green);
    view->SendMessage(WM_COMMAND, ID_SELECT_GRAPH_COLOR, 0);
    Pump();    // the broadcast, then the rebuild
    ASSERT_EQ(m_ui.ColorDialogTitles().size(), 1u);
    EXPECT_EQ(m_ui.ColorDialogTitles()[0], "Time Series Graph Color");
    EXPECT_EQ(m_ui.ColorDialogs()[0].rgbResult & 0x00FFFFFF, 0x000000FFu);    // opened on red
    std::int32_t color = 0;
    GraphGetElement(view->GetGraph(), 2190, 0, &color);
    EXPECT_EQ(static_cast<std::uint32_t>(color), 0xFF00FF00u);
    EXPECT_NE(FileText(CGraphObjectAttributes::GetUserFilePath(1)).find(
                  "GraphColor: 255 0 255 0\r\n"),
              std::string::npos);
}

} // namespace
