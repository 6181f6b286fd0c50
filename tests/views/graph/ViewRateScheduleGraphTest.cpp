#include "views/graph/ViewRateScheduleGraph.h"

#include "views/graph/RateScheduleDialogs.h"

#include "tests/views/graph/GraphTestSupport.h"

#include "services/UserMessages.h"
#include "data/MajorPeriod.h"
#include "data/MinorPeriod.h"
#include "tests/views/common/EveryDayWindow.h"
#include "data/RateScheduleCheck.h"
#include "resources/resource.h"

#include "platform/graph/Graph.h"
#include "platform/ui/framework/WinApp.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

// Bucket code handed to the view's parameters; one day gives 96 buckets, so bucket 48 starts at
// 12:00.
constexpr int kQuarter = 2;

struct PeriodSpec
{
    CString name;
    COLORREF color;
    std::vector<CMinorPeriod> windows;
};

// Builds the schedule in the order given, so a period's place in the list is the index that
// GetMajorPeriodAt and EditRateSchedule use in these tests.
CRateSchedule Schedule(const std::vector<PeriodSpec>& periods)
{
    CRateSchedule schedule;
    schedule.SetName("Test");
    for (const PeriodSpec& p : periods) {
        CMajorPeriod major;
        major.SetName(p.name);
        major.SetColor(p.color);
        for (const CMinorPeriod& w : p.windows)
            major.AddMinorPeriod(w);
        schedule.AddMajorPeriod(major);
    }
    return schedule;
}

// count periods "P0".."Pn" that split the day without gap or overlap: period i takes the
// hours from i × 24 / count.
CRateSchedule Split(int count)
{
    std::vector<PeriodSpec> periods;
    for (int i = 0; i < count; ++i) {
        // Integer division still leaves no hole, because one period's end is computed exactly as
        // the next one's start. With 5 periods the starts are 0, 4, 9, 14 and 19. The count must
        // not exceed 24, or some period would get no hour at all.
        const int from = i * 24 / count;
        const int to = (i + 1) * 24 / count;
        CString name;
        name.Format("P%d", i);
        // Each period gets its own grey, P0 0x010101 and P1 0x020202, so a bucket's colour tells
        // which period it fell into.
        periods.push_back({name, static_cast<COLORREF>(0x010101 * (i + 1)),
                           {EveryDayWindow(from, 0, to - 1, 59)}});
    }
    return Schedule(periods);
}

// The editor's dialogs as a test scripts them: each call is recorded and answered from the
// queues (or by the callbacks).
class CScriptedRateScheduleDialogs : public IRateScheduleDialogs
{
public:
    struct CReport
    {
        INT_PTR closed;
        // As the repair cases use it with IDOK: below zero accepts the schedule as it is, 0 opens
        // the whole schedule editor and 1 opens the first minor period listed. With IDCANCEL it
        // has no effect there.
        int choice;
    };

    // Installs itself and keeps the dialogs that were there before, which the destructor puts
    // back. Instances must therefore end in the reverse order of their creation.
    CScriptedRateScheduleDialogs() : m_previous(SetRateScheduleDialogs(this)) {}
    ~CScriptedRateScheduleDialogs() override { SetRateScheduleDialogs(m_previous); }

    INT_PTR RunGapColor(COLORREF& color, CWnd*) override
    {
        m_calls.push_back("GapColor");
        // The caller's colour is written only on IDOK, so a cancelled dialog leaves it as it came
        // in.
        if (m_gapAnswer == IDOK)
            color = m_gapColor;
        return m_gapAnswer;
    }
    INT_PTR RunCoverageReport(BOOL overlap, CRateSchedule&, RateScheduleCheckResult&,
                              const CDateTimeFormatHelper&, int& choice, CWnd*) override
    {
        m_calls.push_back(overlap ? "Overlap" : "Gap");
        // A report that no test queued fails the test but still gets an answer. IDOK with -1 is
        // the accepting answer, so the check loop ends instead of asking again.
        if (m_reports.empty()) {
            ADD_FAILURE() << "unscripted report";
            choice = -1;
            return IDOK;
        }
        const CReport r = m_reports.front();
        m_reports.pop_front();
        choice = r.choice;
        return r.closed;
    }
    INT_PTR RunMinorPeriod(CMajorPeriod& owner, CMinorPeriod& minor, CDateTimeFormatHelper*,
                           CWnd*) override
    {
        m_calls.push_back("Minor " + std::string(static_cast<LPCSTR>(owner.GetName())));
        // Without a callback the dialog counts as cancelled, so a test need only script the
        // dialogs it expects to change something.
        return m_onMinor ? m_onMinor(minor) : IDCANCEL;
    }
    INT_PTR RunRateSchedule(CRateSchedule& schedule, CWnd*) override
    {
        m_calls.push_back("Schedule");
        return m_onSchedule ? m_onSchedule(schedule) : IDCANCEL;
    }
    BOOL EditMajorPeriod(CRateSchedule& schedule, int index, CDateTimeFormatHelper*,
                         CWnd*) override
    {
        m_calls.push_back("Major " + std::to_string(index));
        // FALSE means that the period was not changed; the view then neither checks the schedule
        // nor posts a change.
        return m_onMajor ? m_onMajor(schedule, index) : FALSE;
    }

    std::vector<std::string> m_calls;
    INT_PTR m_gapAnswer = IDOK;
    COLORREF m_gapColor = 0;
    std::deque<CReport> m_reports;
    std::function<INT_PTR(CMinorPeriod&)> m_onMinor;
    std::function<INT_PTR(CRateSchedule&)> m_onSchedule;
    std::function<BOOL(CRateSchedule&, int)> m_onMajor;

private:
    IRateScheduleDialogs* m_previous;
};

class RateScheduleGraphTest : public GraphViewTest
{
protected:
    RateScheduleGraphTest()
    {
        // The schedule's registry copy lives under the application's registry key.
        m_app->SetRegistryKey("VARN");
        // The view clears this global after its first check, so a value left by an earlier test
        // would otherwise suppress the check in this one.
        g_rateScheduleCheckPending = 1;
    }

    // One day of data from 1 June 2015, ON and OFF every 5 minutes, in quarter-hour buckets.
    CViewRateScheduleGraph* OpenWith(const CRateSchedule& schedule, int days = 1,
                                     float kW = -1.0f)
    {
        CRateSchedule stored(schedule);
        // The view receives only the document and its parameters, so the schedule has to be in the
        // registry before the view opens.
        stored.Save(0);
        // A day has 288 steps of 300 seconds, and one more record closes the last step: 289
        // records for one day.
        CLoggerDataDoc* doc = SingleDoc(
            MakeAlternating(FixedTime(2015, 6, 1), 300, days * 288 + 1, kW), "Pump");
        return Open<CViewRateScheduleGraph>(doc, Parameters(doc, {0}, kQuarter));
    }
    static CRateSchedule Stored()
    {
        // Reads a fresh copy from the registry, so a test can tell what was saved from what the
        // view merely holds in memory.
        CRateSchedule schedule;
        schedule.LoadFromRegistry();
        return schedule;
    }
    // The legend names in the order the component was given them.
    std::vector<std::string> LegendTexts() const
    {
        std::vector<std::string> texts;
        // What follows the prefix is kept with its quotation marks, which is why the expected
        // texts contain them. The log fills only while GraphSetCallLog points to it.
        const std::string prefix = "SetArrayRange 2954 0 0 ";
        for (const std::string& call : m_callLog) {
            if (call.rfind(prefix, 0) == 0)
                texts.push_back(call.substr(prefix.size()));
        }
        return texts;
    }
    void ClickGraph(CViewRateScheduleGraph* view, int x, int y)
    {
        ::SendMessage(view->GetGraph(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        ::SendMessage(view->GetGraph(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        // Lets messages that the click posted be handled before the test looks at the result.
        Pump();
    }
    int CountShown(UINT id) const
    {
        CString text;
        text.LoadString(id);
        int n = 0;
        // Counts boxes whose whole text equals the resource string; a box that merely contains it
        // does not count.
        for (const auto& box : m_ui.Shown())
            n += box.text == text ? 1 : 0;
        return n;
    }

    CScriptedRateScheduleDialogs m_dialogs;
};

// Expected legend for a number of periods. The columns and rows are the view's own fields and need
// not match the rows drawn: four periods give 4 columns and 1 row here, yet P3 is drawn in a row
// below P0.
struct LegendCase
{
    const char* name;
    int periods;
    int columns;
    int rows;
    int margin;
    std::vector<std::string> texts;
};

// Entries go in by rows of three, the bottom row first, while the order within a row stays. Five
// periods form the rows P0 to P2 and P3 to P4, so P3 and P4 come before P0.
const LegendCase kLegendCases[] = {
    {"One", 1, 1, 1, 5, {"\"P0\""}},
    {"Four", 4, 4, 1, 5, {"\"P3\"", "\"P0\"", "\"P1\"", "\"P2\""}},
    {"Five", 5, 4, 2, 10, {"\"P3\"", "\"P4\"", "\"P0\"", "\"P1\"", "\"P2\""}},
    // Only nine entries: the last row of three first.
    {"Ten", 10, 4, 3, 10,
     {"\"P6\"", "\"P7\"", "\"P8\"", "\"P3\"", "\"P4\"", "\"P5\"", "\"P0\"", "\"P1\"", "\"P2\""}},
};

class RateScheduleLegend : public RateScheduleGraphTest,
                           public testing::WithParamInterface<LegendCase>
{
};

TEST_P(RateScheduleLegend, FieldsAndEntryOrder)
{
    const LegendCase& c = GetParam();
    // Logging covers just the opening of the view, so that later calls cannot add entries behind
    // those of the build.
    GraphSetCallLog(&m_callLog);
    CViewRateScheduleGraph* view = OpenWith(Split(c.periods));
    GraphSetCallLog(nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetLegendColumns(), c.columns);
    EXPECT_EQ(view->GetLegendRows(), c.rows);
    EXPECT_EQ(view->GetLegendMargin(), c.margin);
    // The last build's entries.
    const std::vector<std::string> texts = LegendTexts();
    // Must be fatal: with fewer entries than expected, the iterator arithmetic below would step
    // before the start of the vector.
    ASSERT_GE(texts.size(), c.texts.size());
    EXPECT_EQ(std::vector<std::string>(texts.end() - static_cast<long>(c.texts.size()),
                                       texts.end()),
              c.texts);
}

INSTANTIATE_TEST_SUITE_P(Counts, RateScheduleLegend, testing::ValuesIn(kLegendCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RateScheduleGraphTest, KilowattAxisLabelsShowTheirStep)
{
    for (const CKilowattAxisCase& c : kKilowattAxisCases) {
        SCOPED_TRACE(c.name);
        // Created before the view opens, so that it sees the texts of the view's first drawing.
        CGraphTextLog texts;
        CViewRateScheduleGraph* view = OpenWith(Split(2), 1, c.kW);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(texts.RightAxisLabels(view->GetGraph()), c.labels);
        CloseView();
    }
}

TEST_F(RateScheduleGraphTest, OverlapTakesTheLastOwnersColour)
{
    // A 00:00 to 12:14, B 12:00 to 23:59: the 12:00 bucket is in both. The owners are listed
    // from the highest period down and the last one wins: A.
    CViewRateScheduleGraph* view = OpenWith(Schedule(
        {{"A", 0x0000AA, {EveryDayWindow(0, 0, 12, 14)}},
         {"B", 0x00BB00, {EveryDayWindow(12, 0, 23, 59)}}}));
    ASSERT_NE(view, nullptr);
    // An overlap found on opening is told by a message box alone; none of the editor's dialogs may
    // run.
    EXPECT_EQ(CountShown(IDS_RS_OVERLAP_IN_ANALYSIS), 1);
    EXPECT_TRUE(m_dialogs.m_calls.empty());
    const auto& colors = view->GetPointColors();
    ASSERT_EQ(colors.size(), 96u);
    // Bucket 47 starts at 11:45 and is A's alone, 48 at 12:00 is shared, and 49 at 12:15 is B's
    // alone.
    EXPECT_EQ(colors[47], 0x0000AA);
    EXPECT_EQ(colors[48], 0x0000AA);
    EXPECT_EQ(colors[49], 0x00BB00);
}

TEST_F(RateScheduleGraphTest, GapAtTheFirstCheckTakesTheChosenGapColour)
{
    m_dialogs.m_gapColor = 0x00C0FFEE;
    // Nothing covers 12:00 to 12:14.
    const CRateSchedule gap = Schedule(
        {{"A", 0x0000AA, {EveryDayWindow(0, 0, 11, 59)}},
         {"B", 0x00BB00, {EveryDayWindow(12, 15, 23, 59)}}});
    CViewRateScheduleGraph* view = OpenWith(gap);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(m_dialogs.m_calls, std::vector<std::string>{"GapColor"});
    EXPECT_EQ(view->GetGapColor(), 0x00C0FFEEu);
    // Bucket 48 is exactly the uncovered quarter, 12:00 to 12:14, and the next one already belongs
    // to B.
    EXPECT_EQ(view->GetPointColors().at(48), 0x00C0FFEE);
    EXPECT_EQ(view->GetPointColors().at(49), 0x00BB00);
    EXPECT_EQ(g_rateScheduleCheckPending, 0);

    // A second view checks nothing until the editor sets the flag again.
    CloseView();
    // Recorded calls add up over the whole test, so they are cleared before the second view is
    // judged.
    m_dialogs.m_calls.clear();
    ASSERT_NE(OpenWith(gap), nullptr);
    EXPECT_TRUE(m_dialogs.m_calls.empty());
    CloseView();
    g_rateScheduleCheckPending = 1;
    ASSERT_NE(OpenWith(gap), nullptr);
    EXPECT_EQ(m_dialogs.m_calls, std::vector<std::string>{"GapColor"});
}

TEST_F(RateScheduleGraphTest, LegendClickEditsThePeriodOfThatRow)
{
    struct Click
    {
        const char* name;
        int periods;
        // Counted upwards from 0 at the bottom, since the click position is measured from the
        // lower edge of the client area.
        int rowFromBottom;
        // The first period of the clicked row: 3 × (rows − 1 − rowFromBottom). Seven periods make
        // 3 rows, so row 1 from the bottom starts with period 3 × (3 − 1 − 1) = 3.
        int entry;
    };
    // The component draws ceil(min(count, 9) / 3) rows of three, periods 0-2 on top.
    const Click clicks[] = {
        {"FourBottomRow", 4, 0, 3},
        {"FourRowAbove", 4, 1, 0},
        {"SevenBottomRow", 7, 0, 6},
        {"SevenMiddleRow", 7, 1, 3},
        {"EightTopRow", 8, 2, 0},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.name);
        CViewRateScheduleGraph* view = OpenWith(Split(c.periods));
        ASSERT_NE(view, nullptr);
        m_dialogs.m_calls.clear();
        CRect client;
        view->GetClientRect(&client);
        // Rows are 18 pixels high and 9 is half of that, so the click falls mid-row; one pixel in
        // from the left meets the row's first entry.
        ClickGraph(view, client.left + 1, client.bottom - 9 - 18 * c.rowFromBottom);
        EXPECT_EQ(m_dialogs.m_calls, std::vector<std::string>{"Major " + std::to_string(c.entry)});
        CloseView();
    }
}

TEST_F(RateScheduleGraphTest, ScheduleChangeRecoloursTheCachedDay)
{
    CViewRateScheduleGraph* view = OpenWith(Split(1));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetPointColors().at(0), 0x010101);
    CRateSchedule recoloured = Split(1);
    recoloured.GetMajorPeriodAt(0)->SetColor(0x00ABCDEF);
    recoloured.Save(0);
    // The message carries no schedule, so the new colours can only come from the registry copy
    // saved just before. SendMessage returns after the view has handled it, so no pumping is
    // needed.
    view->SendMessage(UM_RATE_SCHEDULE_CHANGED, 0, 0);
    EXPECT_EQ(view->GetPointColors().at(0), 0x00ABCDEF);
    EXPECT_EQ(view->GetPointColors().at(95), 0x00ABCDEF);
}

// Major-period edits of the two-period split (P0 00:00 to 11:59, P1 12:00 to 23:59): P1's
// window loses its last hour, leaving a gap from 23:00, or starts at 11:00 and overlaps P0.
BOOL SetP1(CRateSchedule& schedule, int startHour, int endHour)
{
    // Edits a copy of P1's own window, because ReplaceMinorPeriod is given nothing but the window
    // from which to find the one it replaces.
    CMinorPeriod window = *schedule.GetMajorPeriodAt(1)->GetMinorPeriodAt(0);
    window.SetTimes(startHour, 0, endHour, 59);
    window.Validate();
    return schedule.ReplaceMinorPeriod(window);
}
BOOL OpenAGap(CRateSchedule& schedule, int)
{
    // P1 becomes 12:00 to 22:59, so 23:00 to 23:59 is uncovered.
    return SetP1(schedule, 12, 22);
}
BOOL MakeAnOverlap(CRateSchedule& schedule, int)
{
    // P1 becomes 11:00 to 23:59, so 11:00 to 11:59 belongs to both periods.
    return SetP1(schedule, 11, 23);
}

struct RepairCase
{
    const char* name;
    bool overlap;    // the edit makes an overlap, else a gap
    std::vector<CScriptedRateScheduleDialogs::CReport> reports;
    std::vector<int> answers;    // to the discard question
    bool minorFixes;
    bool scheduleFixes;
    std::vector<std::string> calls;
    bool saved;
    // 23 can mean either discarded or repaired, so only together with the calls and the saved flag
    // does it show which way the loop ended.
    int lastHour;    // of P1's window in the view afterwards
};

// In the minor period case P0 shrinks to 00:00 to 10:59 while P1 keeps 11:00 to 23:59. The overlap
// is gone, so the second check passes without another report and P1 still ends at 23. In the
// editor case P1 returns to 12:00 to 23:59, and that still counts as a saved change.
const RepairCase kRepairCases[] = {
    {"CancelThenYesDiscards", false, {{IDCANCEL, 0}}, {IDYES}, false, false,
     {"Major 1", "Gap"}, false, 23},
    {"CancelThenNoAsksAgain", false, {{IDCANCEL, 0}, {IDOK, -1}}, {IDNO}, false, false,
     {"Major 1", "Gap", "Gap"}, true, 22},
    {"BelowZeroAccepts", false, {{IDOK, -1}}, {}, false, false, {"Major 1", "Gap"}, true, 22},
    {"EditFirstMinorThenCheckAgain", true, {{IDOK, 1}}, {}, true, false,
     {"Major 1", "Overlap", "Minor P0"}, true, 23},
    {"ReviewAllRunsTheEditor", false, {{IDOK, 0}}, {}, false, true,
     {"Major 1", "Gap", "Schedule"}, true, 23},
};

class RateScheduleRepair : public RateScheduleGraphTest,
                           public testing::WithParamInterface<RepairCase>
{
};

TEST_P(RateScheduleRepair, LoopEndsAsTheUserChose)
{
    const RepairCase& c = GetParam();
    CViewRateScheduleGraph* view = OpenWith(Split(2));
    ASSERT_NE(view, nullptr);
    // Drops anything recorded while the view opened, so the list starts with the edit itself.
    m_dialogs.m_calls.clear();
    m_dialogs.m_onMajor = c.overlap ? MakeAnOverlap : OpenAGap;
    for (const auto& r : c.reports)
        m_dialogs.m_reports.push_back(r);
    for (int a : c.answers)
        m_ui.Answer(a);
    // The check reports the first uncovered minute's neighbours; a fix closes the gap.
    m_dialogs.m_onMinor = [&c](CMinorPeriod& minor) {
        if (!c.minorFixes)
            return static_cast<INT_PTR>(IDCANCEL);
        // P0's window gives up the hour P1 took.
        minor.SetTimes(0, 0, 10, 59);
        minor.Validate();
        return static_cast<INT_PTR>(IDOK);
    };
    m_dialogs.m_onSchedule = [&c](CRateSchedule& schedule) {
        if (!c.scheduleFixes)
            return static_cast<INT_PTR>(IDCANCEL);
        // Restores P1's original hours in the schedule handed to the editor, which closes the gap
        // before the check runs again.
        SetP1(schedule, 12, 23);
        return static_cast<INT_PTR>(IDOK);
    };
    view->EditRateSchedule(1);
    EXPECT_EQ(m_dialogs.m_calls, c.calls);
    // No report may be left over, or the loop ended earlier than the case expects.
    EXPECT_EQ(m_dialogs.m_reports.size(), 0u);
    // The view's schedule and the registry copy must agree in each case, also after a discard,
    // where both keep the hours from before the edit.
    EXPECT_EQ(view->GetRateSchedule().GetMajorPeriodAt(1)->GetMinorPeriodAt(0)->GetEndHour(),
              c.lastHour);
    EXPECT_EQ(Stored().GetMajorPeriodAt(1)->GetMinorPeriodAt(0)->GetEndHour(), c.lastHour);
    // No main window: the change is posted to the view itself.
    MSG msg;
    // Looks for the posted message without removing it. This must happen before any pumping, which
    // would deliver the message and empty the queue.
    const bool posted = ::PeekMessage(&msg, view->m_hWnd, UM_RATE_SCHEDULE_CHANGED,
                                      UM_RATE_SCHEDULE_CHANGED, PM_NOREMOVE) != FALSE;
    EXPECT_EQ(posted, c.saved);
}

INSTANTIATE_TEST_SUITE_P(Choices, RateScheduleRepair, testing::ValuesIn(kRepairCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RateScheduleGraphTest, AcceptedEditBroadcastsThroughTheMainWindow)
{
    CViewRateScheduleGraph* view = OpenWith(Split(2));
    ASSERT_NE(view, nullptr);
    // With a main window set, the change goes to it as a broadcast instead of being posted to the
    // view.
    m_app->m_pMainWnd = m_frame;
    m_dialogs.m_onMajor = OpenAGap;
    // Accepts the gap at the first report, so the edit is kept and announced.
    m_dialogs.m_reports.push_back({IDOK, -1});
    m_frame->m_posted.clear();
    view->EditRateSchedule(1);
    Pump();
    // Reset before the expectations, so the frame does not stay behind as the application's main
    // window.
    m_app->m_pMainWnd = nullptr;
    const std::pair<UINT, WPARAM> broadcast{UM_BROADCAST, UM_RATE_SCHEDULE_CHANGED};
    EXPECT_NE(std::find(m_frame->m_posted.begin(), m_frame->m_posted.end(), broadcast),
              m_frame->m_posted.end());
    EXPECT_FALSE(view->GetRateSchedule().IsDefault());
}

TEST_F(RateScheduleGraphTest, PopupItemFourOpensAScheduleFile)
{
    CViewRateScheduleGraph* view = OpenWith(Split(2));
    ASSERT_NE(view, nullptr);
    m_app->m_pMainWnd = m_frame;
    // The chosen item is stored in the component first, because the notification carries only the
    // control's id, a code and the window handle.
    GraphSetInt(view->GetGraph(), 2675, 4);
    view->SendMessage(WM_COMMAND, MAKEWPARAM(1001, kGraphMenuChosen),
                      reinterpret_cast<LPARAM>(view->GetGraph()));
    m_app->m_pMainWnd = nullptr;
    EXPECT_NE(std::find(m_frame->m_commands.begin(), m_frame->m_commands.end(), 32869u),
              m_frame->m_commands.end());
    // The choice must go out as a command to the frame and not open one of the editor's dialogs.
    EXPECT_TRUE(m_dialogs.m_calls.empty());
}

TEST_F(RateScheduleGraphTest, UnchangedMajorPeriodChecksNothing)
{
    CViewRateScheduleGraph* view = OpenWith(Split(2));
    ASSERT_NE(view, nullptr);
    m_dialogs.m_calls.clear();
    // No callback is set, so the scripted editor returns FALSE. The list then holds just that
    // call, which shows that no coverage report followed.
    view->EditRateSchedule(0);
    EXPECT_EQ(m_dialogs.m_calls, std::vector<std::string>{"Major 0"});
    MSG msg;
    // An unchanged period must not announce a change either; the queue is examined before anything
    // pumps it.
    EXPECT_FALSE(::PeekMessage(&msg, view->m_hWnd, UM_RATE_SCHEDULE_CHANGED,
                               UM_RATE_SCHEDULE_CHANGED, PM_NOREMOVE));
}

} // namespace
