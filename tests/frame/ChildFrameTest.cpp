#include "frame/ChildFrame.h"

#include "data/DataDocumentDialogs.h"
#include "data/RateSchedule.h"
#include "frame/DialogBarLogger.h"
#include "frame/DialogBarRateSchedule.h"
#include "frame/TreeViewAggregationFiles.h"
#include "frame/ViewDefault.h"
#include "frame/ViewNoAggregation.h"
#include "grid/controls/GXCellControls.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControlFactory.h"
#include "grid/features/GXGridFeatures.h"
#include "grid/widgets/GXInputWidgets.h"
#include "platform/core/StringTable.h"
#include "platform/ui/framework/CmdUI.h"
#include "platform/ui/framework/ComboBox.h"
#include "platform/ui/framework/GuardedPtr.h"
#include "platform/ui/framework/MDIFrameWnd.h"
#include "platform/ui/framework/MultiDocTemplate.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/gdi/PrinterQt.h"
#include "platform/ui/window/Menu.h"
#include "platform/ui/window/WinDialog.h"
#include "platform/ui/window/WndQt.h"
#include "platform/win32/SysColors.h"
#include "resources/resource.h"
#include "services/UserMessages.h"
#include "services/ValuesPCSetup.h"
#include "tests/frame/DataDocs.h"
#include "tests/frame/DialogDriver.h"
#include "tests/frame/FrameServices.h"
#include "tests/frame/LocaleItems.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualClock.h"
#include "views/graph/ViewGraph.h"
#include "views/graph/ViewLoadProfileGraph.h"
#include "views/graph/ViewOnTimeGraph.h"
#include "views/graph/ViewRateScheduleGraph.h"
#include "views/graph/ViewTimeSeriesGraph.h"
#include "views/table/ViewGrid.h"
#include "views/table/ViewLoadProfileData.h"
#include "views/table/ViewRateScheduleSummary.h"
#include "views/table/ViewRateScheduleSummaryAggregate.h"
#include "views/table/ViewSummary.h"
#include "views/table/ViewSummaryAggregated.h"
#include "views/table/ViewTimeSeriesData.h"
#include "views/table/ViewTransitionData.h"
#include "widgets/SubclassWnd.h"

#include <QCoreApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using case_print::PrintTo;

constexpr UINT kTestMainFrame = 7300;
constexpr UINT kTestDocType = 7301;

const StringResource kTestStrings[] = {
    {kTestMainFrame, "Frame Test"},
    {kTestDocType, "\nLog\nLog\nLog Files (*.log)\n.log\n\n"},
};

// The main window: counts the combined-file commands the child frame hands up.
class CChildTestMainFrame : public CMDIFrameWnd
{
public:
    int m_createCombined = 0;

protected:
    afx_msg void OnCreateCombined() { ++m_createCombined; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CChildTestMainFrame, CMDIFrameWnd)
    ON_COMMAND(ID_CREATE_COMBINED_FILE, OnCreateCombined)
END_MESSAGE_MAP()

class CChildTestApp : public CWinApp
{
public:
    CChildTestApp() : CWinApp("ChildFrameTest") { SetRegistryKey("VARN"); }
};

// The PC Setup defaults new frames start with.
struct Defaults
{
    int report = ID_ANALYSIS_SUMMARY;
    int bucket = 2;
    int period = 0;
    int days = 0;
    int zoom = 0;
};

class ChildFrame : public testing::Test
{
protected:
    void SetUp() override
    {
        AfxRegisterStringResources(kTestStrings);
        // As the program starts the grid library: the tables are grids.
        GXRegisterInputWidgets();
        GXRegisterCellControls();
        GXRegisterGridFeatures();
        InitGridLibrary();
        SaveDefaults(Defaults{});
        m_template = new CMultiDocTemplate(kTestDocType, RUNTIME_CLASS(CLoggerDataDoc),
                                           RUNTIME_CLASS(CChildFrame),
                                           RUNTIME_CLASS(CViewDefault));
        m_app.AddDocTemplate(m_template);
        m_main = new CChildTestMainFrame;
        ASSERT_TRUE(m_main->LoadFrame(kTestMainFrame));
        m_app.m_pMainWnd = m_main;
        // Small enough to draw quickly under the thread sanitizer: every pixel our code
        // writes after Qt's pool copied the backing image is a (suppressed) report, and their
        // cost grows with the square of the window's area.
        m_main->MoveWindow(0, 0, 640, 480);
        m_main->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        if (m_app.m_pMainWnd != nullptr)
            m_app.m_pMainWnd->DestroyWindow();
        AfxPumpPendingMessages();
        m_app.m_pMainWnd = nullptr;
        for (auto& doc : m_docs)
            m_template->RemoveDocument(doc.get());
        TerminateGridLibrary();
        GXResetFactoryRegistrations();
    }
    static void SaveDefaults(const Defaults& d)
    {
        CValuesPCSetup values;
        values.m_nReportID = d.report;
        values.m_nBucketSizeID = d.bucket;
        values.m_nPeriodID = d.period;
        values.m_nDaysID = d.days;
        values.m_nZoomID = d.zoom;
        values.Save();
    }
    // Opens a frame on the document as the template does and lets its first analysis come.
    CChildFrame* Open(CLoggerDataDoc* doc)
    {
        CFrameWnd* frame = m_template->CreateNewFrame(doc, nullptr);
        if (frame == nullptr)
            return nullptr;
        m_template->InitialUpdateFrame(frame, doc, TRUE);
        AfxPumpPendingMessages();
        return dynamic_cast<CChildFrame*>(frame);
    }
    // A saved ten-day document that its close deletes, as the program's documents are, in the
    // template; a test reads it only through a guarded pointer once it may have closed.
    CLoggerDataDoc* AddClosingDoc()
    {
        std::unique_ptr<CLoggerDataDoc> owned =
            SingleDoc("A123.log", MakeData("A123", Hours(241)));
        owned->SetTitle("A123.log");
        owned->SetModifiedFlag(FALSE);
        owned->m_bAutoDelete = TRUE;
        CLoggerDataDoc* doc = owned.release();
        m_template->AddDocument(doc);
        return doc;
    }
    CLoggerDataDoc* Keep(std::unique_ptr<CLoggerDataDoc> doc)
    {
        m_template->AddDocument(doc.get());
        m_docs.push_back(std::move(doc));
        return m_docs.back().get();
    }
    CChildFrame* OpenSingle()
    {
        // Ten days, enough for every graph to draw rather than fall back to the summary.
        auto doc = SingleDoc("A123.log", MakeData("A123", Hours(241)));
        doc->SetTitle("A123.log");
        return Open(Keep(std::move(doc)));
    }
    CChildFrame* OpenCombined()
    {
        return Open(Keep(CombinedDoc({{"A.log", MakeData("A1", Hours(241))},
                                      {"B.log", MakeData("B2", Hours(241))},
                                      {"C.log", MakeData("C3", Hours(241))}})));
    }
    static CWnd* RightPane(CChildFrame* frame) { return frame->GetSplitter().GetPane(0, 1); }
    static CTreeViewAggregationFiles* Tree(CChildFrame* frame)
    {
        return dynamic_cast<CTreeViewAggregationFiles*>(frame->GetSplitter().GetPane(0, 0));
    }
    // The tree item of a combined document: -1 the whole file, else a member.
    static void ChooseInTree(CChildFrame* frame, int member)
    {
        CTreeCtrl& tree = Tree(frame)->GetTreeCtrl();
        HTREEITEM item = tree.GetRootItem();
        if (member >= 0) {
            item = tree.GetChildItem(item);
            for (int i = 0; i < member && item != nullptr; ++i)
                item = tree.GetNextSiblingItem(item);
        }
        tree.SelectItem(item);
        AfxPumpPendingMessages();
    }
    static CString SelectedText(CDialogBarLogger* bar, UINT nID)
    {
        auto* box = static_cast<CComboBox*>(bar->GetDlgItem(nID));
        CString text;
        if (box != nullptr && box->GetCurSel() >= 0)
            box->GetLBText(box->GetCurSel(), text);
        return text;
    }
    // The user picks a row of a bar's box and the list closes on it.
    static void ChooseInBar(CDialogBarLogger* bar, UINT nID, const char* text)
    {
        auto* box = static_cast<CComboBox*>(bar->GetDlgItem(nID));
        ASSERT_NE(box, nullptr);
        const int row = box->FindStringExact(-1, text);
        ASSERT_GE(row, 0) << text;
        box->SetCurSel(row);
        bar->SendMessage(WM_COMMAND, MAKEWPARAM(nID, CBN_CLOSEUP),
                         reinterpret_cast<LPARAM>(box->m_hWnd));
        AfxPumpPendingMessages();
    }

    CVirtualClock m_clock{1000};
    CClockScope m_clockScope{&m_clock};
    CItemLocale m_locale{CItemLocale::EnUs()};
    CLocaleInfoScope m_localeScope{&m_locale};
    CScriptedUiServices m_ui;
    CDialogDriver m_driver;
    CFrameServices m_services;
    CChildTestApp m_app;
    CMultiDocTemplate* m_template = nullptr;
    CChildTestMainFrame* m_main = nullptr;
    std::vector<std::unique_ptr<CLoggerDataDoc>> m_docs;
};

// Each analysis has its bar and its view; the bar's window id is its bar id and its analysis
// box shows the analysis. Every analysis has a view of its own (the transitions come first when
// a file opens, so they are not among these). Commands past the nine analyses have no view and
// change nothing.
struct AnalysisCase
{
    const char* name;
    int command;
    int barID;    // ChildFrame::kNone: no class, the view stays
    CRuntimeClass* view;
};

const AnalysisCase kAnalysisCases[] = {
    {"Summary", 32790, 0xE8FF, RUNTIME_CLASS(CViewSummary)},
    {"OnTimeGraph", 32792, 0xE8FD, RUNTIME_CLASS(CViewOnTimeGraph)},
    {"LoadProfileData", 32793, 0xE8FC, RUNTIME_CLASS(CViewLoadProfileData)},
    {"TimeSeriesData", 32794, 0xE8FE, RUNTIME_CLASS(CViewTimeSeriesData)},
    {"TimeSeriesGraph", 32795, 0xE8FA, RUNTIME_CLASS(CViewTimeSeriesGraph)},
    {"LoadProfileGraph", 32796, 0xE8FC, RUNTIME_CLASS(CViewLoadProfileGraph)},
    {"RateScheduleSummary", 32797, 0xE8FB, RUNTIME_CLASS(CViewRateScheduleSummary)},
    {"RateScheduleGraph", 32798, 0xE8FD, RUNTIME_CLASS(CViewRateScheduleGraph)},
    {"NoView", 32799, CChildFrame::kNone, nullptr},
    {"LastNoView", 32805, CChildFrame::kNone, nullptr},
};

class ChildFrameAnalyses : public ChildFrame, public testing::WithParamInterface<AnalysisCase> {};

TEST_P(ChildFrameAnalyses, ShowTheirBarAndView)
{
    const AnalysisCase& c = GetParam();
    // Start from the transition table, whose bar is the logger bar.
    SaveDefaults(Defaults{ID_ANALYSIS_TRANSITIONS});
    CChildFrame* frame = OpenSingle();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetCurrentAnalysis(), ID_ANALYSIS_TRANSITIONS);
    CWnd* before = RightPane(frame);

    int barID = 0;
    const bool hasClass = frame->GetAnalysisViewClass(c.command, FALSE, &barID) != nullptr;
    EXPECT_EQ(barID, c.barID);
    EXPECT_EQ(hasClass, c.barID != CChildFrame::kNone);

    frame->SwitchAnalysis(c.command, FALSE);
    AfxPumpPendingMessages();
    if (c.barID == CChildFrame::kNone) {
        EXPECT_EQ(RightPane(frame), before);
        EXPECT_EQ(frame->GetCurrentAnalysis(), ID_ANALYSIS_TRANSITIONS);
        EXPECT_EQ(frame->GetCurrentBarID(), 0xE8FF);
        return;
    }
    EXPECT_EQ(frame->GetCurrentAnalysis(), c.command);
    EXPECT_EQ(frame->GetCurrentBarID(), c.barID);
    // The exact class: the rate-schedule graph is a kind of time-series graph.
    ASSERT_NE(RightPane(frame), nullptr);
    EXPECT_EQ(RightPane(frame)->GetRuntimeClass(), c.view);
    for (int id : {0xE8FA, 0xE8FB, 0xE8FC, 0xE8FD, 0xE8FE, 0xE8FF}) {
        SCOPED_TRACE(id);
        CDialogBarLogger* bar = frame->FindDialogBar(id);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetDlgCtrlID(), id);
        EXPECT_EQ(bar->IsWindowVisible() != FALSE, id == c.barID);
    }
    EXPECT_EQ(frame->FindDialogBar(c.barID)->GetAnalysisBox().GetSelectedValue(), c.command);
}

INSTANTIATE_TEST_SUITE_P(Commands, ChildFrameAnalyses, testing::ValuesIn(kAnalysisCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChildFrame, NewFrameStartsWithThePCSetupDefaults)
{
    SaveDefaults(Defaults{ID_ANALYSIS_LP_GRAPH, 9, 1, 2, 1});
    CChildFrame* frame = OpenSingle();
    ASSERT_NE(frame, nullptr);
    const CParametersForView& p = frame->GetParameters();
    EXPECT_EQ(p.m_nBucketSizeID, 9);
    EXPECT_EQ(p.m_nPeriodID, 1);
    EXPECT_EQ(p.m_nDaysID, 2);
    EXPECT_EQ(p.m_nZoomID, 1);
    EXPECT_EQ(p.m_nRSPeriodID, -1);
    EXPECT_EQ(frame->GetCurrentAnalysis(), ID_ANALYSIS_LP_GRAPH);
    // The bar shows the frame's values: bucket code 9 is the twelve-hour row.
    CDialogBarLogger* bar = frame->FindDialogBar(IDW_BAR_BLP);
    EXPECT_EQ(SelectedText(bar, IDC_BAR_BUCKET), "Twelve Hour Data");
    EXPECT_EQ(SelectedText(bar, IDC_BAR_LP_PERIOD), "Weekly");
    EXPECT_EQ(SelectedText(bar, IDC_BAR_LP_DAYS), "Weekends Only");
    // The view was handed the frame's parameters.
    auto* view = dynamic_cast<CViewLoadProfileGraph*>(RightPane(frame));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetParameters().m_nBucketSizeID, 9);
    EXPECT_TRUE(view->GetParameters().IsSameFileSelection(p));
}

// New PC Setup defaults reach frames opened after them; open frames keep theirs.
TEST_F(ChildFrame, NewDefaultsReachOnlyNewFrames)
{
    CChildFrame* first = OpenSingle();
    ASSERT_NE(first, nullptr);
    SaveDefaults(Defaults{ID_ANALYSIS_ON_TIME_GRAPH, 6, 1, 1, 1});
    CChildFrame* second = Open(m_docs.back().get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetCurrentAnalysis(), ID_ANALYSIS_ON_TIME_GRAPH);
    EXPECT_EQ(second->GetParameters().m_nBucketSizeID, 6);
    EXPECT_EQ(second->GetParameters().m_nZoomID, 1);
    EXPECT_EQ(first->GetCurrentAnalysis(), ID_ANALYSIS_SUMMARY);
    EXPECT_EQ(first->GetParameters().m_nBucketSizeID, 2);
    EXPECT_EQ(first->GetParameters().m_nZoomID, 0);
}

// The only frame is maximised at its first analysis, and the menus follow the document's.
TEST_F(ChildFrame, OnlyFrameIsMaximisedOnceAtItsFirstAnalysis)
{
    CChildFrame* first = OpenSingle();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsZoomed());
    EXPECT_EQ(m_services.menuRebuilds, 1);
    CString title;
    m_main->GetWindowText(title);
    EXPECT_EQ(title, "Frame Test - A123.log");

    first->SwitchAnalysis(ID_ANALYSIS_TS_DATA, FALSE);
    EXPECT_EQ(m_services.menuRebuilds, 1);
}

// A file named on the command line: the frame's normal place is fixed, it is maximised, its
// first analysis is the transition table and the flag is consumed; the next frame uses the
// PC Setup default again.
TEST_F(ChildFrame, CommandLineFileOpensOnTheTransitionTable)
{
    SaveDefaults(Defaults{ID_ANALYSIS_TS_GRAPH});
    m_services.startupFlag = 1;
    CChildFrame* first = OpenSingle();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetCurrentAnalysis(), ID_ANALYSIS_TRANSITIONS);
    EXPECT_EQ(m_services.startupFlag, 0);
    EXPECT_TRUE(first->IsZoomed());
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    ASSERT_TRUE(first->GetWindowPlacement(&wp));
    EXPECT_EQ(CRect(wp.rcNormalPosition), CRect(0, 0, 1110, 465));

    CChildFrame* second = Open(m_docs.back().get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetCurrentAnalysis(), ID_ANALYSIS_TS_GRAPH);
}

// The tree's width and the analysis view's, in the splitter.
struct PaneWidths
{
    int tree;
    int view;
    int splitter;
};

PaneWidths WidthsOf(CChildFrame* frame)
{
    CSplitterWnd& split = frame->GetSplitter();
    CRect tree, view, all;
    split.GetPane(0, 0)->GetWindowRect(&tree);
    split.GetPane(0, 1)->GetWindowRect(&view);
    split.GetClientRect(&all);
    return PaneWidths{tree.Width(), view.Width(), all.Width()};
}

// The tree keeps a sixth of the frame on a wide window, but on a small one it gives way to
// the analysis (it kept its width and the graph's title was cut). A file named on the command
// line has the sixth of its known frame, not of the frame as first created, which cut the
// file's name.
TEST_F(ChildFrame, TreeGivesWayOnASmallWindowAndShowsTheCommandLineFile)
{
    struct Case { const char* name; int startupFlag; };
    const Case cases[] = {{"Opened", 0}, {"CommandLine", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_main->MoveWindow(0, 0, 1400, 900);
        m_services.startupFlag = c.startupFlag;
        CChildFrame* frame = OpenSingle();
        ASSERT_NE(frame, nullptr);
        AfxPumpPendingMessages();
        const PaneWidths wide = WidthsOf(frame);
        if (c.startupFlag != 0) {
            EXPECT_EQ(wide.tree, 1110 / 6);
        }
        EXPECT_GT(wide.tree, 0);
        EXPECT_LT(wide.tree, wide.splitter / 4);

        m_main->MoveWindow(0, 0, 520, 380);
        AfxPumpPendingMessages();
        const PaneWidths small = WidthsOf(frame);
        ASSERT_GT(wide.tree, small.splitter / 4);    // too wide to keep on the small window
        EXPECT_LE(small.tree, small.splitter / 4);
        EXPECT_GT(small.tree, 0);
        EXPECT_GT(small.view, small.splitter / 2);

        // Back on a wide window the tree has its width again.
        m_main->MoveWindow(0, 0, 1400, 900);
        AfxPumpPendingMessages();
        EXPECT_EQ(WidthsOf(frame).tree, wide.tree);
        frame->DestroyWindow();
        AfxPumpPendingMessages();
    }
}

TEST_F(ChildFrame, MenuChoiceOfTheShownAnalysisSaysItIsActive)
{
    CChildFrame* frame = OpenSingle();
    ASSERT_NE(frame, nullptr);
    CWnd* view = RightPane(frame);
    m_main->SendMessage(WM_COMMAND, ID_ANALYSIS_SUMMARY);
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text, "The selected Analysis is already active");
    EXPECT_EQ(m_ui.Shown()[0].caption, "");    // the services put the program's name there
    EXPECT_EQ(m_ui.Shown()[0].nType & MB_TYPEMASK, MB_OK);
    EXPECT_EQ(RightPane(frame), view);

    // The bar's box choosing the same analysis changes nothing and says nothing.
    ChooseInBar(frame->FindDialogBar(IDW_BAR_LOGGER), IDC_BAR_ANALYSIS, "Summary");
    EXPECT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(RightPane(frame), view);

    // Another one from the menu switches.
    m_main->SendMessage(WM_COMMAND, ID_ANALYSIS_TS_DATA);
    EXPECT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(frame->GetCurrentAnalysis(), ID_ANALYSIS_TS_DATA);
    EXPECT_EQ(frame->GetCurrentBarID(), IDW_BAR_BUCKET);
}

TEST_F(ChildFrame, BarChoicesReachTheFrameParameters)
{
    SaveDefaults(Defaults{ID_ANALYSIS_LP_GRAPH});
    CChildFrame* frame = OpenSingle();
    ASSERT_NE(frame, nullptr);
    CDialogBarLogger* bar = frame->FindDialogBar(IDW_BAR_BLP);
    ChooseInBar(bar, IDC_BAR_LP_PERIOD, "Weekly");
    EXPECT_EQ(frame->GetParameters().m_nPeriodID, 1);
    ChooseInBar(bar, IDC_BAR_BUCKET, "Hour Data");
    EXPECT_EQ(frame->GetParameters().m_nBucketSizeID, 4);
    ChooseInBar(bar, IDC_BAR_LP_DAYS, "Weekdays Only");
    EXPECT_EQ(frame->GetParameters().m_nDaysID, 1);

    // The analysis box switches the frame.
    ChooseInBar(bar, IDC_BAR_ANALYSIS, "Time Series Graph");
    EXPECT_EQ(frame->GetCurrentAnalysis(), ID_ANALYSIS_TS_GRAPH);
    bar = frame->FindDialogBar(IDW_BAR_BUCKET_ZOOM);
    EXPECT_EQ(SelectedText(bar, IDC_BAR_BUCKET), "Hour Data");
    ChooseInBar(bar, IDC_BAR_ZOOM, "Show a Month");
    EXPECT_EQ(frame->GetParameters().m_nZoomID, 1);
}

// Keys on a bar's box while its list is closed change the box's row at once; the frame and the
// view shown take the new value as they do a choice from the open list, and the analysis box
// switches the analysis. The keys are typed into the box that has the focus.
struct ClosedKeyCase
{
    const char* name;
    int analysis;    // shown first, with the PC Setup defaults: 15-minute steps, a week, daily
    int barID;
    UINT box;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int CParametersForView::*parameter;    // null: the analysis box
    int expected;                          // the parameter's value, or the analysis shown
};

// The id of the first major period of the rate-schedule bar's schedule, known only once the
// bar has loaded it.
constexpr int kFirstMajorPeriod = -2;

const ClosedKeyCase kClosedKeyCases[] = {
    {"LoggerBarAnalysisDown", ID_ANALYSIS_SUMMARY, IDW_BAR_LOGGER, IDC_BAR_ANALYSIS, Qt::Key_Down,
     Qt::NoModifier, nullptr, ID_ANALYSIS_TRANSITIONS},
    {"BucketBarAnalysisDown", ID_ANALYSIS_TS_DATA, IDW_BAR_BUCKET, IDC_BAR_ANALYSIS, Qt::Key_Down,
     Qt::NoModifier, nullptr, ID_ANALYSIS_TS_GRAPH},
    {"BucketBarStepCtrlEnd", ID_ANALYSIS_TS_DATA, IDW_BAR_BUCKET, IDC_BAR_BUCKET, Qt::Key_End,
     Qt::ControlModifier, &CParametersForView::m_nBucketSizeID, 5},    // Day Data
    {"BucketBarStepHome", ID_ANALYSIS_TS_DATA, IDW_BAR_BUCKET, IDC_BAR_BUCKET, Qt::Key_Home,
     Qt::NoModifier, &CParametersForView::m_nBucketSizeID, 6},         // One Minute Data
    {"BucketBarStepDown", ID_ANALYSIS_TS_DATA, IDW_BAR_BUCKET, IDC_BAR_BUCKET, Qt::Key_Down,
     Qt::NoModifier, &CParametersForView::m_nBucketSizeID, 8},         // Twenty Minute Data
    {"BucketZoomBarStepUp", ID_ANALYSIS_TS_GRAPH, IDW_BAR_BUCKET_ZOOM, IDC_BAR_BUCKET, Qt::Key_Up,
     Qt::NoModifier, &CParametersForView::m_nBucketSizeID, 1},         // Ten Minute Data
    {"BucketZoomBarAnalysisUp", ID_ANALYSIS_TS_GRAPH, IDW_BAR_BUCKET_ZOOM, IDC_BAR_ANALYSIS,
     Qt::Key_Up, Qt::NoModifier, nullptr, ID_ANALYSIS_TS_DATA},
    {"BucketZoomBarZoomDown", ID_ANALYSIS_TS_GRAPH, IDW_BAR_BUCKET_ZOOM, IDC_BAR_ZOOM,
     Qt::Key_Down, Qt::NoModifier, &CParametersForView::m_nZoomID, 1},
    {"ZoomBarZoomEnd", ID_ANALYSIS_ON_TIME_GRAPH, IDW_BAR_ZOOM, IDC_BAR_ZOOM, Qt::Key_End,
     Qt::NoModifier, &CParametersForView::m_nZoomID, 1},
    {"ZoomBarAnalysisUp", ID_ANALYSIS_ON_TIME_GRAPH, IDW_BAR_ZOOM, IDC_BAR_ANALYSIS, Qt::Key_Up,
     Qt::NoModifier, nullptr, ID_ANALYSIS_LP_GRAPH},
    {"ProfileBarAnalysisDown", ID_ANALYSIS_LP_DATA, IDW_BAR_BLP, IDC_BAR_ANALYSIS, Qt::Key_Down,
     Qt::NoModifier, nullptr, ID_ANALYSIS_LP_GRAPH},
    {"ProfileBarStepPageUp", ID_ANALYSIS_LP_DATA, IDW_BAR_BLP, IDC_BAR_BUCKET, Qt::Key_PageUp,
     Qt::NoModifier, &CParametersForView::m_nBucketSizeID, 6},
    {"ProfileBarPeriodDown", ID_ANALYSIS_LP_GRAPH, IDW_BAR_BLP, IDC_BAR_LP_PERIOD, Qt::Key_Down,
     Qt::NoModifier, &CParametersForView::m_nPeriodID, 1},              // Weekly
    {"ProfileBarDaysLetter", ID_ANALYSIS_LP_DATA, IDW_BAR_BLP, IDC_BAR_LP_DAYS, Qt::Key_W,
     Qt::NoModifier, &CParametersForView::m_nDaysID, 1},                // Weekdays Only
    {"RateScheduleBarAnalysisUp", ID_ANALYSIS_RS_SUMMARY, IDW_BAR_RATE_SCHEDULE,
     IDC_BAR_ANALYSIS, Qt::Key_Up, Qt::NoModifier, nullptr, ID_ANALYSIS_ON_TIME_GRAPH},
    {"RateScheduleBarPeriodsDown", ID_ANALYSIS_RS_SUMMARY, IDW_BAR_RATE_SCHEDULE,
     IDC_BAR_RS_PERIODS, Qt::Key_Down, Qt::NoModifier, &CParametersForView::m_nRSPeriodID,
     kFirstMajorPeriod},
};

class ChildFrameClosedKeys : public ChildFrame, public testing::WithParamInterface<ClosedKeyCase>
{
};

TEST_P(ChildFrameClosedKeys, BoxChangedByAKeyReachesTheView)
{
    const ClosedKeyCase& c = GetParam();
    SaveDefaults(Defaults{c.analysis});
    CChildFrame* frame = OpenSingle();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetCurrentBarID(), c.barID);
    auto* box = static_cast<CComboBox*>(frame->FindDialogBar(c.barID)->GetDlgItem(c.box));
    ASSERT_NE(box, nullptr);
    box->SetFocus();
    ASSERT_EQ(::GetFocus(), box->m_hWnd);
    QTest::keyClick(WidgetFromHandle(box->m_hWnd), c.key, c.modifiers);
    AfxPumpPendingMessages();
    EXPECT_FALSE(box->GetDroppedState());

    if (c.parameter == nullptr) {
        EXPECT_EQ(frame->GetCurrentAnalysis(), c.expected);
        EXPECT_EQ(frame->FindDialogBar(frame->GetCurrentBarID())->GetAnalysisBox()
                      .GetSelectedValue(),
                  c.expected);
        return;
    }
    int expected = c.expected;
    if (expected == kFirstMajorPeriod) {
        auto* bar = dynamic_cast<CDialogBarRateSchedule*>(frame->FindDialogBar(c.barID));
        ASSERT_NE(bar, nullptr);
        ASSERT_GT(bar->GetRateSchedule().GetMajorPeriodCount(), 0);
        expected = bar->GetRateSchedule().GetMajorPeriodAt(0)->GetId();
    }
    EXPECT_EQ(frame->GetParameters().*c.parameter, expected);
    CWnd* view = RightPane(frame);
    const CParametersForView* shown = nullptr;
    if (auto* grid = dynamic_cast<CViewGrid*>(view))
        shown = &grid->GetParameters();
    else if (auto* graph = dynamic_cast<CViewGraph*>(view))
        shown = &graph->GetParameters();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->*c.parameter, expected);
}

INSTANTIATE_TEST_SUITE_P(Boxes, ChildFrameClosedKeys, testing::ValuesIn(kClosedKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The data tables follow the bar: a new interval size keeps the same moment at the top of the
// time series, and the load profile takes the period chosen.
TEST_F(ChildFrame, DataTablesFollowTheBar)
{
    SaveDefaults(Defaults{ID_ANALYSIS_TS_DATA});    // 15-minute intervals
    CChildFrame* frame = OpenSingle();
    ASSERT_NE(frame, nullptr);
    auto* series = dynamic_cast<CViewTimeSeriesData*>(RightPane(frame));
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->GetRowCount(), 960u);    // ten days
    series->SetTopRow(100);
    CDialogBarLogger* bar = frame->FindDialogBar(IDW_BAR_BUCKET);
    ChooseInBar(bar, IDC_BAR_BUCKET, "Hour Data");
    ASSERT_EQ(RightPane(frame), series);
    EXPECT_EQ(series->GetRowCount(), 240u);
    EXPECT_EQ(series->GetTopRow(), 25u);

    ChooseInBar(bar, IDC_BAR_ANALYSIS, "Load Profile Data Points");
    auto* profile = dynamic_cast<CViewLoadProfileData*>(RightPane(frame));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetRowCount(), 24u);
    EXPECT_TRUE(profile->IsColHidden(1));
    ChooseInBar(frame->FindDialogBar(IDW_BAR_BLP), IDC_BAR_LP_PERIOD, "Weekly");
    EXPECT_EQ(profile->GetRowCount(), 168u);
    EXPECT_FALSE(profile->IsColHidden(1));
    EXPECT_TRUE(m_ui.Shown().empty());
}

// The menu a key opens, as the user sees it: shown or not.
bool g_keyMenuShown = false;

UINT NoteMenu(HMENU, POINT)
{
    g_keyMenuShown = true;
    return 0;
}

// A keyboard user's analysis switch, from the Data menu or from the bar's analysis box, while
// the analysis view is the active one: the new view is the frame's active view and has the
// keyboard focus once it shows, so the keys the desktop hands to the active window reach it. A graph opens its menu
// on Shift+F10; a table moves on an arrow.
struct KeyboardSwitchCase
{
    const char* name;
    int command;
    const char* boxText;    // null: from the Data menu
    bool graph;
};

const KeyboardSwitchCase kKeyboardSwitchCases[] = {
    {"TimeSeriesGraphFromTheMenu", ID_ANALYSIS_TS_GRAPH, nullptr, true},
    {"OnTimeGraphFromTheMenu", ID_ANALYSIS_ON_TIME_GRAPH, nullptr, true},
    {"LoadProfileGraphFromTheBox", ID_ANALYSIS_LP_GRAPH, "Load Profile Graph", true},
    {"TimeSeriesTableFromTheMenu", ID_ANALYSIS_TS_DATA, nullptr, false},
    {"TransitionTableFromTheBox", ID_ANALYSIS_TRANSITIONS, "Transition Data Points", false},
};

class ChildFrameKeyboardSwitch : public ChildFrame,
                                 public testing::WithParamInterface<KeyboardSwitchCase>
{};

TEST_P(ChildFrameKeyboardSwitch, NewViewIsActiveWithTheFocus)
{
    const KeyboardSwitchCase& c = GetParam();
    CChildFrame* frame = OpenSingle();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetCurrentAnalysis(), ID_ANALYSIS_SUMMARY);
    // The user has worked in the Summary: a click made it the active view.
    RightPane(frame)->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(m_main->m_hWnd),
                                  MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    ASSERT_EQ(frame->GetActiveView(), RightPane(frame));
    if (c.boxText == nullptr) {
        // The menu is the main window's: the focus is there when the command comes.
        m_main->SetFocus();
        m_main->SendMessage(WM_COMMAND, static_cast<WPARAM>(c.command));
        AfxPumpPendingMessages();
    } else {
        CDialogBarLogger* bar = frame->FindDialogBar(IDW_BAR_LOGGER);
        bar->GetDlgItem(IDC_BAR_ANALYSIS)->SetFocus();
        ChooseInBar(bar, IDC_BAR_ANALYSIS, c.boxText);
    }
    ASSERT_EQ(frame->GetCurrentAnalysis(), c.command);
    CWnd* view = RightPane(frame);
    ASSERT_NE(view, nullptr);
    // A graph hides while it draws first; its timer shows it again.
    if (auto* graph = dynamic_cast<CViewGraph*>(view); graph != nullptr && graph->GetTimerId() != 0)
        graph->SendMessage(WM_TIMER, graph->GetTimerId());
    EXPECT_EQ(frame->GetActiveView(), view);
    const HWND focus = ::GetFocus();
    EXPECT_TRUE(focus == view->m_hWnd || ::IsChild(view->m_hWnd, focus));

    const HWND active = ::GetActiveWindow();
    ASSERT_NE(active, nullptr);
    if (c.graph) {
        const AfxTrackPopupHook previous = AfxSetTrackPopupHook(&NoteMenu);
        g_keyMenuShown = false;
        QTest::keyClick(WidgetFromHandle(active), Qt::Key_F10, Qt::ShiftModifier);
        AfxPumpPendingMessages();
        AfxSetTrackPopupHook(previous);
        EXPECT_TRUE(g_keyMenuShown);
    } else {
        auto* table = dynamic_cast<CViewGrid*>(view);
        ASSERT_NE(table, nullptr);
        ROWCOL row = 0;
        ROWCOL col = 0;
        const BOOL had = table->GetCurrentCell(row, col);
        const ROWCOL rowBefore = had ? row : 0;
        QTest::keyClick(WidgetFromHandle(active), Qt::Key_Down);
        AfxPumpPendingMessages();
        ASSERT_TRUE(table->GetCurrentCell(row, col));
        EXPECT_GT(row, rowBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Analyses, ChildFrameKeyboardSwitch,
                         testing::ValuesIn(kKeyboardSwitchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Records the program's messages that reach a window.
class CMessageSpy final : public CSubclassWnd
{
public:
    struct Got
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const Got&) const = default;
    };
    std::vector<Got> got;

    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override
    {
        if (msg >= WM_APP && msg < WM_APP + 0x100)
            got.push_back({msg, wp, lp});
        return CSubclassWnd::WindowProc(msg, wp, lp);
    }
};

std::ostream& operator<<(std::ostream& out, const CMessageSpy::Got& g)
{
    return out << "{0x" << std::hex << g.message << std::dec << ", " << g.wParam << ", "
               << g.lParam << "}";
}

// The frame stores a bar's change, then posts it on to the view with lParam 1; a relay from
// the bar reaches the view the same way.
TEST_F(ChildFrame, ChangesAndRelaysReachTheView)
{
    SaveDefaults(Defaults{ID_ANALYSIS_TS_GRAPH});
    CChildFrame* frame = OpenSingle();
    ASSERT_NE(frame, nullptr);
    CMessageSpy spy;
    spy.HookWindow(RightPane(frame));
    CDialogBarLogger* bar = frame->FindDialogBar(IDW_BAR_BUCKET_ZOOM);
    ChooseInBar(bar, IDC_BAR_BUCKET, "Twenty Minute Data");
    bar->SendMessage(UM_RELAY_TO_VIEW, UM_TS_GRAPH_COLOR, 7);
    AfxPumpPendingMessages();
    EXPECT_EQ(spy.got, (std::vector<CMessageSpy::Got>{{UM_BUCKET_SIZE, 8, 1},
                                                      {UM_TS_GRAPH_COLOR, 7, 1}}));
    spy.HookWindow(nullptr);
}

// Transition Data Points has no view for several members: choosing the whole combined file
// puts the placeholder that says so in the pane; one member brings the table back.
TEST_F(ChildFrame, TransitionTableOfSeveralMembersShowsTheNotApplicableView)
{
    SaveDefaults(Defaults{ID_ANALYSIS_TRANSITIONS});
    CChildFrame* frame = OpenCombined();
    ASSERT_NE(frame, nullptr);
    // The tree starts on the whole file.
    EXPECT_NE(dynamic_cast<CViewNoAggregation*>(RightPane(frame)), nullptr);
    EXPECT_EQ(dynamic_cast<CViewTransitionData*>(RightPane(frame)), nullptr);

    ChooseInTree(frame, 1);
    auto* table = dynamic_cast<CViewTransitionData*>(RightPane(frame));
    ASSERT_NE(table, nullptr);
    int member = -1;
    EXPECT_TRUE(table->GetParameters().m_fileSelection.GetSingleSelection(member));
    EXPECT_EQ(member, 1);

    EXPECT_EQ(table->GetMemberIndex(), 1);

    ChooseInTree(frame, -1);
    EXPECT_EQ(dynamic_cast<CViewTransitionData*>(RightPane(frame)), nullptr);
    EXPECT_NE(dynamic_cast<CViewNoAggregation*>(RightPane(frame)), nullptr);
}

// The rate-schedule summary has a table for several members and one for a single member:
// the tree's choice switches between them.
TEST_F(ChildFrame, RateScheduleSummaryTableFollowsTheSelection)
{
    SaveDefaults(Defaults{ID_ANALYSIS_RS_SUMMARY});
    CChildFrame* frame = OpenCombined();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(RightPane(frame), nullptr);
    EXPECT_EQ(RightPane(frame)->GetRuntimeClass(),
              RUNTIME_CLASS(CViewRateScheduleSummaryAggregate));
    ChooseInTree(frame, 1);
    ASSERT_NE(RightPane(frame), nullptr);
    EXPECT_EQ(RightPane(frame)->GetRuntimeClass(), RUNTIME_CLASS(CViewRateScheduleSummary));
    ChooseInTree(frame, -1);
    ASSERT_NE(RightPane(frame), nullptr);
    EXPECT_EQ(RightPane(frame)->GetRuntimeClass(),
              RUNTIME_CLASS(CViewRateScheduleSummaryAggregate));
}

// The Summary of several members is the combined one; one member chosen in the tree gets the
// Summary of one file, showing that member.
TEST_F(ChildFrame, SummaryOfSeveralMembersIsTheCombinedOne)
{
    CChildFrame* frame = OpenCombined();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(RightPane(frame)->GetRuntimeClass(), RUNTIME_CLASS(CViewSummaryAggregated));

    ChooseInTree(frame, 1);
    auto* summary = dynamic_cast<CViewSummary*>(RightPane(frame));
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->GetRuntimeClass(), RUNTIME_CLASS(CViewSummary));
    EXPECT_EQ(summary->GetCellValue(2, 3), "B2");

    ChooseInTree(frame, -1);
    EXPECT_EQ(RightPane(frame)->GetRuntimeClass(), RUNTIME_CLASS(CViewSummaryAggregated));
}

// Where one member and several share a view class, a new selection keeps the view and hands
// it the new parameters.
TEST_F(ChildFrame, SelectionChangeKeepsAViewThatShowsBoth)
{
    SaveDefaults(Defaults{ID_ANALYSIS_LP_GRAPH});
    CChildFrame* frame = OpenCombined();
    ASSERT_NE(frame, nullptr);
    auto* view = dynamic_cast<CViewLoadProfileGraph*>(RightPane(frame));
    ASSERT_NE(view, nullptr);
    ChooseInTree(frame, 2);
    EXPECT_EQ(RightPane(frame), view);
    int member = -1;
    EXPECT_TRUE(view->GetParameters().m_fileSelection.GetSingleSelection(member));
    EXPECT_EQ(member, 2);
}

// Without a current schedule file the rate-schedule analyses of one file ask for one; a
// cancelled choice keeps the analysis shown.
TEST_F(ChildFrame, RateScheduleAnalysisWithoutAScheduleFileKeepsTheView)
{
    m_services.schedulePath.Empty();
    CChildFrame* frame = OpenSingle();
    ASSERT_NE(frame, nullptr);
    CWnd* view = RightPane(frame);
    m_ui.AnswerFile({IDCANCEL, {}});
    frame->SwitchAnalysis(ID_ANALYSIS_RS_SUMMARY, FALSE);
    EXPECT_EQ(m_ui.FileDialogs().size(), 1u);
    EXPECT_EQ(frame->GetCurrentAnalysis(), ID_ANALYSIS_SUMMARY);
    EXPECT_EQ(RightPane(frame), view);
    // Several members need no schedule file to pick their class.
    EXPECT_NE(frame->GetAnalysisViewClass(ID_ANALYSIS_RS_SUMMARY, TRUE), nullptr);
    EXPECT_EQ(m_ui.FileDialogs().size(), 1u);
}

// A rate-schedule analysis chosen in the bar without a current schedule file asks for one in
// a dialog titled for it; cancelled, the view stays and the box shows the current analysis
// again rather than the one refused.
struct RefusedCase
{
    const char* name;
    int shown;              // the analysis on show, and its bar
    int barID;
    const char* label;      // its row in the box
    const char* chosen;
};

const RefusedCase kRefusedCases[] = {
    {"SummaryToRateScheduleSummary", ID_ANALYSIS_SUMMARY, IDW_BAR_LOGGER, "Summary",
     "Rate Schedule Summary"},
    {"TimeSeriesGraphToRateScheduleGraph", ID_ANALYSIS_TS_GRAPH, IDW_BAR_BUCKET_ZOOM,
     "Time Series Graph", "Rate Schedule Graph"},
};

class ChildFrameRefused : public ChildFrame, public testing::WithParamInterface<RefusedCase> {};

TEST_P(ChildFrameRefused, CancelledScheduleGivesTheBoxBackItsAnalysis)
{
    const RefusedCase& c = GetParam();
    m_services.schedulePath.Empty();
    SaveDefaults(Defaults{c.shown});
    CChildFrame* frame = OpenSingle();
    ASSERT_NE(frame, nullptr);
    CWnd* view = RightPane(frame);
    CDialogBarLogger* bar = frame->FindDialogBar(c.barID);
    ASSERT_NE(bar, nullptr);
    m_ui.AnswerFile({IDCANCEL, {}});
    ChooseInBar(bar, IDC_BAR_ANALYSIS, c.chosen);

    const auto dialogs = m_ui.FileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].bOpenFileDialog);
    EXPECT_EQ(dialogs[0].title, "Open Rate Schedule");
    EXPECT_EQ(dialogs[0].defExt, "vrs");
    EXPECT_EQ(frame->GetCurrentAnalysis(), c.shown);
    EXPECT_EQ(RightPane(frame), view);
    EXPECT_TRUE(bar->IsWindowVisible());
    EXPECT_EQ(SelectedText(bar, IDC_BAR_ANALYSIS), c.label);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChildFrameRefused, testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A switch already waiting (a view's hand-over, a tree selection) when a rate-schedule analysis
// of one file asks for its schedule file: the file dialog's own loop runs what was posted, and
// the switch must wait for the analysis being chosen rather than destroy the view that analysis
// replaces. It comes after, whatever the dialog's answer.
struct WaitingSwitchCase
{
    const char* name;
    int answer;    // to the schedule's file dialog
};

const WaitingSwitchCase kWaitingSwitchCases[] = {
    {"ScheduleChosen", IDOK},
    {"ScheduleCancelled", IDCANCEL},
};

class ChildFrameWaitingSwitch : public ChildFrame,
                                public testing::WithParamInterface<WaitingSwitchCase> {};

TEST_P(ChildFrameWaitingSwitch, RunsAfterTheScheduleDialog)
{
    const WaitingSwitchCase& c = GetParam();
    m_services.schedulePath.Empty();
    SaveDefaults(Defaults{ID_ANALYSIS_TS_GRAPH});
    CChildFrame* frame = OpenSingle();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetCurrentAnalysis(), ID_ANALYSIS_TS_GRAPH);
    CTempDir dir;
    const std::string path = dir.File("summer.vrs");
    CRateSchedule schedule;
    CMajorPeriod peak;
    peak.SetName("Peak");
    schedule.AddMajorPeriod(peak);
    std::ofstream(path, std::ios::binary) << schedule.FileImage();
    m_ui.AnswerFile({c.answer, {CString(path.c_str())}});
    m_ui.RunNestedLoop(true);

    frame->PostMessage(UM_SELECT_ANALYSIS, ID_ANALYSIS_SUMMARY, 0);
    m_main->SendMessage(WM_COMMAND, ID_ANALYSIS_RS_SUMMARY);
    AfxPumpPendingMessages();

    EXPECT_EQ(m_ui.FileDialogs().size(), 1u);
    EXPECT_EQ(m_services.schedulePath == path.c_str(), c.answer == IDOK);
    EXPECT_EQ(frame->GetCurrentAnalysis(), ID_ANALYSIS_SUMMARY);
    ASSERT_NE(RightPane(frame), nullptr);
    EXPECT_TRUE(RightPane(frame)->IsKindOf(RUNTIME_CLASS(CViewSummary)));
    CDialogBarLogger* bar = frame->FindDialogBar(frame->GetCurrentBarID());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetAnalysisBox().GetSelectedValue(), ID_ANALYSIS_SUMMARY);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChildFrameWaitingSwitch, testing::ValuesIn(kWaitingSwitchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// New Window: the second frame takes the first one's analysis, bar values and members.
TEST_F(ChildFrame, NewWindowCopiesTheAnalysisState)
{
    SaveDefaults(Defaults{ID_ANALYSIS_LP_GRAPH});
    CChildFrame* first = OpenCombined();
    ASSERT_NE(first, nullptr);
    ChooseInBar(first->FindDialogBar(IDW_BAR_BLP), IDC_BAR_LP_PERIOD, "Weekly");
    ChooseInTree(first, 1);
    first->SwitchAnalysis(ID_ANALYSIS_LP_DATA, FALSE);
    AfxPumpPendingMessages();

    CChildFrame* second = Open(m_docs.back().get());
    ASSERT_NE(second, nullptr);
    second->CopyAnalysisState(first);
    AfxPumpPendingMessages();
    EXPECT_EQ(second->GetCurrentAnalysis(), ID_ANALYSIS_LP_DATA);
    EXPECT_EQ(second->GetCurrentBarID(), IDW_BAR_BLP);
    EXPECT_EQ(second->GetParameters().m_nPeriodID, 1);
    EXPECT_EQ(SelectedText(second->FindDialogBar(IDW_BAR_BLP), IDC_BAR_LP_PERIOD), "Weekly");
    EXPECT_TRUE(second->GetParameters().IsSameFileSelection(first->GetParameters()));
    EXPECT_TRUE(Tree(second)->GetSelection() == Tree(first)->GetSelection());
}

// The document's load and cost questions, recorded with the member they were asked for.
class CRecordingDocumentDialogs final : public IDataDocumentDialogs
{
public:
    CRecordingDocumentDialogs() : m_previous(SetDataDocumentDialogs(this)) {}
    ~CRecordingDocumentDialogs() override { SetDataDocumentDialogs(m_previous); }

    int EditKW(float, float&) override
    {
        asked.push_back("kW");
        return IDCANCEL;
    }
    int EditKWhCost(float, float&) override
    {
        asked.push_back("cost");
        return IDCANCEL;
    }
    std::vector<std::string> asked;

private:
    IDataDocumentDialogs* m_previous;
};

// The analysis view answers the load and cost commands whichever pane has the focus.
TEST_F(ChildFrame, AnalysisViewTakesTheLoadCommandsBeforeTheTree)
{
    CRecordingDocumentDialogs dialogs;
    CChildFrame* frame = OpenSingle();
    ASSERT_NE(frame, nullptr);
    frame->SetActiveView(Tree(frame));
    m_main->SendMessage(WM_COMMAND, ID_SET_CONNECTED_LOAD);
    m_main->SendMessage(WM_COMMAND, ID_SET_KWH_COST);
    EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"kW", "cost"}));
}

// What the File menu shows for Print Preview, asked through the main window as the menu asks.
BOOL PreviewOffered(CWnd* main)
{
    CTestCmdUI state;
    state.m_nID = ID_FILE_PRINT_PREVIEW;
    state.DoUpdate(main, TRUE);
    return state.m_bEnabled;
}

// Print preview hides the bar while the view previews; a view with no preview is offered no
// Print Preview (greyed, where it once did nothing) and, sent the command anyway, gives the
// bar back at once, since nothing else would.
TEST_F(ChildFrame, PrintPreviewOfAViewWithoutOneIsGreyedAndKeepsTheBar)
{
    // The transition table of several members is the one line saying it does not apply.
    SaveDefaults(Defaults{ID_ANALYSIS_TRANSITIONS});
    CChildFrame* frame = OpenCombined();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(dynamic_cast<CViewNoAggregation*>(RightPane(frame)), nullptr);
    EXPECT_FALSE(PreviewOffered(m_main));
    m_main->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    AfxPumpPendingMessages();
    EXPECT_EQ(AfxGetPrintPreviewWindow(), nullptr);
    EXPECT_EQ(frame->GetCurrentBarID(), IDW_BAR_LOGGER);
    EXPECT_TRUE(frame->FindDialogBar(IDW_BAR_LOGGER)->IsWindowVisible());
}

// A graph previews as a table does: the command is offered, the preview opens with the bar
// hidden, and the bar comes back when the preview closes; the graph stays in the pane.
TEST_F(ChildFrame, PrintPreviewOfAGraphOrATableHidesTheBarWhileItShows)
{
    CTestPrinters printers;
    struct Case { const char* name; int analysis; int barID; };
    const Case cases[] = {{"TimeSeriesGraph", ID_ANALYSIS_TS_GRAPH, IDW_BAR_BUCKET_ZOOM},
                          {"LoadProfileGraph", ID_ANALYSIS_LP_GRAPH, IDW_BAR_BLP},
                          {"OnTimeGraph", ID_ANALYSIS_ON_TIME_GRAPH, IDW_BAR_ZOOM},
                          {"Summary", ID_ANALYSIS_SUMMARY, IDW_BAR_LOGGER}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveDefaults(Defaults{c.analysis});
        CChildFrame* frame = OpenSingle();
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->GetCurrentAnalysis(), c.analysis);
        AfxPumpPendingMessages();
        CWnd* view = RightPane(frame);
        EXPECT_TRUE(PreviewOffered(m_main));
        m_main->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
        AfxPumpPendingMessages();
        ASSERT_NE(AfxGetPrintPreviewWindow(), nullptr);
        EXPECT_TRUE(AfxGetPrintPreviewWindow()->isVisible());
        EXPECT_FALSE(frame->FindDialogBar(c.barID)->IsWindowVisible());
        AfxClosePrintPreview();
        AfxPumpPendingMessages();
        EXPECT_EQ(frame->GetCurrentBarID(), c.barID);
        EXPECT_TRUE(frame->FindDialogBar(c.barID)->IsWindowVisible());
        EXPECT_EQ(RightPane(frame), view);
        frame->DestroyWindow();
        AfxPumpPendingMessages();
    }
}

// The rate-schedule bar offers all periods and shows the frame's choice, all of them at first.
TEST_F(ChildFrame, RateScheduleBarShowsAllPeriodsAtFirst)
{
    SaveDefaults(Defaults{ID_ANALYSIS_RS_SUMMARY});
    CChildFrame* frame = OpenSingle();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetCurrentBarID(), IDW_BAR_RATE_SCHEDULE);
    auto* bar = dynamic_cast<CDialogBarRateSchedule*>(frame->FindDialogBar(IDW_BAR_RATE_SCHEDULE));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(SelectedText(bar, IDC_BAR_RS_PERIODS), "All Rate Schedule Periods");

    // A changed schedule replaces the bar's copy; an announcement without one keeps it.
    CRateSchedule schedule;
    schedule.SetName("Summer Rates");
    bar->SendMessage(UM_RATE_SCHEDULE_CHANGED, 0, reinterpret_cast<LPARAM>(&schedule));
    EXPECT_EQ(bar->GetRateSchedule().GetName(), "Summer Rates");
    bar->SendMessage(UM_RATE_SCHEDULE_CHANGED, 0, 0);
    EXPECT_EQ(bar->GetRateSchedule().GetName(), "Summer Rates");
}

TEST_F(ChildFrame, RemoveDataFilesOfASingleFileSaysItIsNotCombined)
{
    CChildFrame* frame = OpenSingle();
    ASSERT_NE(frame, nullptr);
    m_main->SendMessage(WM_COMMAND, ID_REMOVE_DATA_FILES);
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text, "This data is not combined");
}

// Removing every member of a combined file deletes the file and closes its windows.
TEST_F(ChildFrame, RemovingEveryMemberDeletesTheCombinedFile)
{
    CTempDir dir;
    const std::string path = dir.File("Three.log");
    std::ofstream{path} << "combined";
    CChildFrame* frame = OpenCombined();
    ASSERT_NE(frame, nullptr);
    m_docs.back()->SetPathName(path.c_str(), FALSE);
    const HWND frameHandle = frame->m_hWnd;
    m_driver.On(IDD_REMOVE_FROM_AGGREGATION, [](HWND hDlg) {
        ::SendDlgItemMessage(hDlg, IDC_MEMBER_LIST, LB_SETSEL, TRUE, -1);
        CDialogDriver::Click(hDlg, IDOK);
    });
    m_driver.On(IDD_ASK_DELETE_DATA_FILE, [](HWND hDlg) { CDialogDriver::Click(hDlg, IDOK); });
    m_main->SendMessage(WM_COMMAND, ID_REMOVE_DATA_FILES);
    AfxPumpPendingMessages();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(::IsWindow(frameHandle));
    EXPECT_EQ(m_docs.back()->GetLoggerDataCount(), 3);
}

TEST_F(ChildFrame, AddDataFilesToASingleFileOffersACombinedFile)
{
    CChildFrame* frame = OpenSingle();
    ASSERT_NE(frame, nullptr);
    for (const int answer : {IDCANCEL, IDOK}) {
        m_driver.On(IDD_AGGREGATION_ASK_CREATE,
                    [answer](HWND hDlg) { CDialogDriver::Click(hDlg, answer); });
        m_main->SendMessage(WM_COMMAND, ID_ADD_DATA_FILES);
        AfxPumpPendingMessages();
    }
    EXPECT_EQ(m_main->m_createCombined, 1);
}

// Bars hide and come back on the frame's messages; the frame counts itself and the last one
// to go has the menus rebuilt.
TEST_F(ChildFrame, BarsHideAndShowAndLastFrameRebuildsTheMenus)
{
    const int before = CChildFrame::GetChildFrameCount();
    CChildFrame* frame = OpenSingle();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(CChildFrame::GetChildFrameCount(), before + 1);
    CDialogBarLogger* bar = frame->FindDialogBar(IDW_BAR_LOGGER);
    frame->SendMessage(UM_HIDE_BARS);
    EXPECT_FALSE(bar->IsWindowVisible());
    frame->SendMessage(UM_SHOW_BAR);
    EXPECT_TRUE(bar->IsWindowVisible());

    const int rebuilds = m_services.menuRebuilds;
    frame->DestroyWindow();
    AfxPumpPendingMessages();
    EXPECT_EQ(CChildFrame::GetChildFrameCount(), before);
    EXPECT_EQ(m_services.menuRebuilds, rebuilds + (before == 0 ? 1 : 0));
}

// Each analysis bar, shown for the first time, shows the choices of its boxes on the screen
// (the flushed image of the main window, not a fresh render) before any input.
TEST_F(ChildFrame, BarsShowTheirChoicesWhenFirstShown)
{
    CChildFrame* frame = OpenSingle();
    ASSERT_NE(frame, nullptr);
    QWidget* top = WidgetFromHandle(m_main->m_hWnd);
    for (const int analysis : {ID_ANALYSIS_TS_DATA, ID_ANALYSIS_TS_GRAPH, ID_ANALYSIS_LP_GRAPH,
                               ID_ANALYSIS_ON_TIME_GRAPH}) {
        SCOPED_TRACE(analysis);
        frame->SwitchAnalysis(analysis, FALSE);
        AfxPumpPendingMessages();
        QCoreApplication::processEvents();
        m_app.OnIdle(0);
        AfxPumpPendingMessages();
        QCoreApplication::processEvents();
        const QImage screen = top->screen()->grabWindow(top->winId()).toImage();
        ASSERT_FALSE(screen.isNull());
        CDialogBarLogger* bar = frame->FindDialogBar(frame->GetCurrentBarID());
        ASSERT_NE(bar, nullptr);
        int boxes = 0;
        for (HWND h = ::GetTopWindow(bar->m_hWnd); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
            char name[16] = {};
            ::GetClassName(h, name, sizeof name);
            if (std::string(name) != "ComboBox")
                continue;
            ++boxes;
            COMBOBOXINFO info{};
            info.cbSize = sizeof info;
            ASSERT_TRUE(::GetComboBoxInfo(h, &info));
            POINT corners[2] = {{info.rcItem.left, info.rcItem.top},
                                {info.rcItem.right, info.rcItem.bottom}};
            ::MapWindowPoints(h, m_main->m_hWnd, corners, 2);
            CRect window, client;
            m_main->GetWindowRect(&window);
            m_main->GetClientRect(&client);
            m_main->ClientToScreen(&client);
            const int dx = client.left - window.left;
            const int dy = client.top - window.top;
            int ink = 0;
            for (int y = corners[0].y; y < corners[1].y; ++y)
                for (int x = corners[0].x; x < corners[1].x; ++x)
                    if (qGray(screen.pixel(x + dx, y + dy)) < 96)
                        ++ink;
            // The choice's text in black on the field's white; a blank box has none.
            EXPECT_GT(ink, 20) << "box " << ::GetDlgCtrlID(h);
        }
        EXPECT_GE(boxes, 2);
    }
}

// Every analysis of the analysis box, chosen from the menu on files too short to analyse and
// on combined files with short members, with boxes whose own loop runs what was posted before
// they were asked for, as a real box does. A view that hands over to the Summary must not be
// destroyed while its own initial update is still running, nothing may reach the user as an
// unsupported operation, and one choice raises one box per problem, which says what is wrong.
struct ShortFileCase
{
    const char* name;
    // The members' file names and records; more than one makes a combined file.
    std::vector<std::pair<const char*, std::vector<Rec>>> members;
    const char* problem;   // what each box about an unusable member says; null: none is
    int boxes;             // the boxes of an analysis that cannot use a member: one a member
    bool steppedOnly;      // only the analyses in intervals of a time step cannot use it
    bool backToSummary;    // no member is left for those analyses
};

const char* const kTooFew = "There are too few transition records";
const char* const kUnderStep = "too short for the chosen time step";

const ShortFileCase kShortFiles[] = {
    {"NoRecords", {{"Short.log", {}}}, kTooFew, 1, false, true},
    {"OneRecord", {{"Short.log", Hours(1)}}, kTooFew, 1, false, true},
    {"TwoRecords", {{"Short.log", Hours(2)}}, nullptr, 0, false, false},
    // Off, then on 14 minutes later: no discontinuity, only shorter than the 15-minute step.
    {"TwoRecordsUnderTheStep",
     {{"Short.log", {{kMay13, kWasOff}, {kMay13 + 14 * kMinute, kTurnedOn}}}},
     kUnderStep, 1, true, true},
    {"CombinedWithAnEmptyMember", {{"A.log", Hours(241)}, {"E.log", {}}}, kTooFew, 1, false,
     false},
    {"CombinedOfShortMembers", {{"A.log", Hours(1)}, {"E.log", {}}}, kTooFew, 2, false, true},
};

// The analyses that build from the chosen members and hand a file they cannot use over to
// the Summary; the Summary, the transition table and the rate-schedule table show it as it is.
bool HandsOver(int analysis)
{
    return analysis != ID_ANALYSIS_SUMMARY && analysis != ID_ANALYSIS_TRANSITIONS &&
           analysis != ID_ANALYSIS_RS_SUMMARY;
}

// The analyses that lay the data out in intervals of a time step, the load profiles' slots
// included: data shorter than one interval cannot fill one.
bool IsStepped(int analysis)
{
    return analysis == ID_ANALYSIS_ON_TIME_GRAPH || analysis == ID_ANALYSIS_TS_DATA ||
           analysis == ID_ANALYSIS_TS_GRAPH || analysis == ID_ANALYSIS_RS_GRAPH ||
           analysis == ID_ANALYSIS_LP_DATA || analysis == ID_ANALYSIS_LP_GRAPH;
}

const int kBoxAnalyses[] = {ID_ANALYSIS_SUMMARY,  ID_ANALYSIS_TRANSITIONS, ID_ANALYSIS_ON_TIME_GRAPH,
                            ID_ANALYSIS_LP_DATA,  ID_ANALYSIS_TS_DATA,     ID_ANALYSIS_TS_GRAPH,
                            ID_ANALYSIS_LP_GRAPH, ID_ANALYSIS_RS_SUMMARY,  ID_ANALYSIS_RS_GRAPH};

class ChildFrameShortFiles
    : public ChildFrame,
      public testing::WithParamInterface<std::tuple<ShortFileCase, int>>
{
protected:
    CChildFrame* OpenShort(const ShortFileCase& c)
    {
        if (c.members.size() == 1) {
            const auto& [file, records] = c.members.front();
            auto doc = SingleDoc(file, MakeData("S0", records));
            doc->SetTitle(file);
            return Open(Keep(std::move(doc)));
        }
        std::vector<std::pair<const char*, CLoggerData*>> members;
        for (const auto& [file, records] : c.members)
            members.emplace_back(file, MakeData(file, records));
        return Open(Keep(CombinedDoc(members)));
    }
};

TEST_P(ChildFrameShortFiles, ChoosingAnAnalysisFromTheMenuKeepsTheProgramAlive)
{
    const auto& [file, analysis] = GetParam();
    // The summary is chosen from another analysis; every other one from the summary.
    const int start = analysis == ID_ANALYSIS_SUMMARY ? ID_ANALYSIS_TRANSITIONS
                                                      : ID_ANALYSIS_SUMMARY;
    SaveDefaults(Defaults{start});
    m_ui.RunNestedLoop(true);
    CChildFrame* frame = OpenShort(file);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetCurrentAnalysis(), start);
    const std::size_t before = m_ui.ShownTexts().size();

    m_main->SendMessage(WM_COMMAND, static_cast<WPARAM>(analysis));
    AfxPumpPendingMessages();

    const std::vector<CString> all = m_ui.ShownTexts();
    const std::vector<CString> shown(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const CString& text = shown[i];
        SCOPED_TRACE(static_cast<LPCSTR>(text));
        EXPECT_EQ(text.Find("unsupported operation"), -1);
        // None of these files has a discontinuity.
        EXPECT_EQ(text.Find("discontinuity"), -1);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(shown[j], text) << "the same box twice";
    }
    // An analysis that cannot use a member says so once for each, and why; one that can use
    // the file raises no box.
    const bool concerned = file.problem != nullptr && HandsOver(analysis) &&
                           (!file.steppedOnly || IsStepped(analysis));
    if (HandsOver(analysis)) {
        EXPECT_EQ(shown.size(), concerned ? static_cast<std::size_t>(file.boxes) : 0u);
    }
    if (concerned) {
        for (const CString& text : shown) {
            SCOPED_TRACE(static_cast<LPCSTR>(text));
            EXPECT_GE(text.Find(file.problem), 0);
            EXPECT_GE(text.Find("Data file was not used."), 0);
        }
    }
    // A file too short for the analysis goes back to the summary, and says so; the others
    // show what was chosen (an empty member is left out with the same words).
    const bool backToSummary = concerned && file.backToSummary;
    if (backToSummary) {
        bool returning = false;
        for (const CString& text : shown)
            returning = returning || text.Find("Returning to Summary view.") >= 0;
        EXPECT_TRUE(returning);
    }
    const int expected = backToSummary ? ID_ANALYSIS_SUMMARY : analysis;
    EXPECT_EQ(frame->GetCurrentAnalysis(), expected);
    ASSERT_NE(RightPane(frame), nullptr);
    CDialogBarLogger* bar = frame->FindDialogBar(frame->GetCurrentBarID());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetAnalysisBox().GetSelectedValue(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    AnalysisBox, ChildFrameShortFiles,
    testing::Combine(testing::ValuesIn(kShortFiles), testing::ValuesIn(kBoxAnalyses)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" +
               std::to_string(std::get<1>(info.param));
    });

// The ink of the choice shown in each box of a bar on the screen (the flushed image of the main
// window, not a fresh render): a box drawn shows its choice, a blank one has none.
std::vector<int> BarBoxesInk(CWnd* main, CDialogBarLogger* bar)
{
    std::vector<int> inks;
    QWidget* top = WidgetFromHandle(main->m_hWnd);
    const QImage screen = top->screen()->grabWindow(top->winId()).toImage();
    if (screen.isNull())
        return inks;
    for (HWND h = ::GetTopWindow(bar->m_hWnd); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        char name[16] = {};
        ::GetClassName(h, name, sizeof name);
        if (std::string(name) != "ComboBox")
            continue;
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        if (!::GetComboBoxInfo(h, &info))
            continue;
        POINT corners[2] = {{info.rcItem.left, info.rcItem.top},
                            {info.rcItem.right, info.rcItem.bottom}};
        ::MapWindowPoints(h, main->m_hWnd, corners, 2);
        CRect window, client;
        main->GetWindowRect(&window);
        main->GetClientRect(&client);
        main->ClientToScreen(&client);
        const int dx = client.left - window.left;
        const int dy = client.top - window.top;
        int ink = 0;
        for (int y = corners[0].y; y < corners[1].y; ++y)
            for (int x = corners[0].x; x < corners[1].x; ++x)
                if (x + dx >= 0 && y + dy >= 0 && x + dx < screen.width() &&
                    y + dy < screen.height() && qGray(screen.pixel(x + dx, y + dy)) < 96)
                    ++ink;
        inks.push_back(ink);
    }
    return inks;
}

// A bar's parameter changed while a new view's first update raises a box (whose loop runs what
// was posted) reaches no view in the middle of that update; the frame still takes it.
struct HeldParameterCase
{
    const char* name;
    int analysis;
    UINT message;
    int value;
    int CParametersForView::*field;
};

const HeldParameterCase kHeldParameterCases[] = {
    {"BucketSize", ID_ANALYSIS_TS_DATA, UM_BUCKET_SIZE, 3, &CParametersForView::m_nBucketSizeID},
    {"LoadProfilePeriod", ID_ANALYSIS_LP_GRAPH, UM_LP_PERIOD, 1,
     &CParametersForView::m_nPeriodID},
};

class ChildFrameHeldParameters : public ChildFrame,
                                 public testing::WithParamInterface<HeldParameterCase>
{
protected:
    // Notes each parameter message that reaches the view while a handler of it still runs.
    static LRESULT Watch(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == s_message) {
            const CWnd* view = CWnd::FromHandlePermanent(hWnd);
            s_midUpdate = s_midUpdate || (view != nullptr && view->IsHandlerUnderWay());
        }
        return ::CallWindowProc(s_next, hWnd, message, wParam, lParam);
    }
    static inline UINT s_message = 0;
    static inline WNDPROC s_next = nullptr;
    static inline bool s_midUpdate = false;
};

TEST_P(ChildFrameHeldParameters, WaitForTheViewsFirstUpdate)
{
    const HeldParameterCase& c = GetParam();
    CChildFrame* frame = Open(Keep(SingleDoc("Short.log", MakeData("S0", Hours(0)))));
    ASSERT_NE(frame, nullptr);
    s_message = c.message;
    s_midUpdate = false;
    bool posted = false;
    m_ui.SetWitness([&](const CScriptedUiServices::CShownBox&) {
        CWnd* view = RightPane(frame);
        if (posted || view == nullptr || frame->GetCurrentAnalysis() != c.analysis)
            return;
        posted = true;
        s_next = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(
            view->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Watch)));
        frame->PostMessage(c.message, static_cast<WPARAM>(c.value), 0);
    });
    m_ui.RunNestedLoop(true);
    m_main->SendMessage(WM_COMMAND, static_cast<WPARAM>(c.analysis));
    AfxPumpPendingMessages();
    m_ui.SetWitness(nullptr);

    ASSERT_TRUE(posted) << "no box during the view's first update";
    EXPECT_FALSE(s_midUpdate);
    EXPECT_EQ(frame->GetParameters().*c.field, c.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChildFrameHeldParameters, testing::ValuesIn(kHeldParameterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A box raised while an analysis comes up is shown over a window already laid out and drawn:
// the new bar in its place above the view, its boxes showing their choices, and a shown view
// painted; not a white strip over a view still to be sized.
TEST_F(ChildFrame, BoxOfANewAnalysisShowsOverTheWindowBuilt)
{
    for (const int analysis : {ID_ANALYSIS_LP_GRAPH, ID_ANALYSIS_LP_DATA, ID_ANALYSIS_TS_DATA}) {
        SCOPED_TRACE(analysis);
        CChildFrame* frame =
            Open(Keep(SingleDoc("Short.log", MakeData("S0", Hours(0)))));
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->GetCurrentAnalysis(), ID_ANALYSIS_SUMMARY);
        struct Behind
        {
            bool barVisible = false;
            CRect bar;
            CRect view;
            bool viewVisible = false;
            bool viewPainted = false;
            std::vector<int> ink;
        };
        std::vector<Behind> seen;
        m_ui.SetWitness([&](const CScriptedUiServices::CShownBox&) {
            Behind b;
            CDialogBarLogger* bar = frame->FindDialogBar(frame->GetCurrentBarID());
            CWnd* view = RightPane(frame);
            if (bar == nullptr || view == nullptr || frame->GetCurrentAnalysis() != analysis)
                return;
            b.barVisible = bar->IsWindowVisible() != FALSE;
            bar->GetWindowRect(&b.bar);
            view->GetWindowRect(&b.view);
            CRect update;
            b.viewVisible = view->IsWindowVisible() != FALSE;
            b.viewPainted = view->GetUpdateRect(&update) == FALSE;
            // What was drawn reaches the screen as the box's loop starts.
            QCoreApplication::processEvents();
            b.ink = BarBoxesInk(m_main, bar);
            seen.push_back(b);
        });
        m_ui.RunNestedLoop(true);
        m_main->SendMessage(WM_COMMAND, static_cast<WPARAM>(analysis));
        AfxPumpPendingMessages();
        m_ui.SetWitness(nullptr);
        m_ui.RunNestedLoop(false);

        ASSERT_FALSE(seen.empty()) << "no box while the analysis came up";
        const Behind& b = seen.front();
        EXPECT_TRUE(b.barVisible);
        EXPECT_GT(b.bar.Height(), 0);
        EXPECT_GE(b.view.top, b.bar.bottom) << "the view is not below the bar";
        // A graph stays hidden until its graph is built; a table shows at once.
        EXPECT_TRUE(!b.viewVisible || b.viewPainted);
        EXPECT_GE(b.ink.size(), 2u);
        for (const int ink : b.ink)
            EXPECT_GT(ink, 20);
        frame->DestroyWindow();
        AfxPumpPendingMessages();
    }
}

// A time step the data cannot use is not kept. The view that cannot use it hands over to the
// Summary, and the frame puts the last step a view used back: every view that shares the step
// then opens with it, and its bar shows it. Each row is a view where the user chose the step.
struct RefusedStepCase
{
    const char* name;
    int analysis;
    UINT bar;
    std::vector<Rec> records;
    const char* step;       // the step chosen in the bar
    const char* problem;    // what the box says
};

// 13 May 2015 00:00 to 23:00: no whole day.
std::vector<Rec> TwentyThreeHours()
{
    return Hours(24);
}

// Two records ten years apart: one-minute steps over them would be more than five million.
std::vector<Rec> TenYears()
{
    return {{kMay13, kWasOff}, {kMay13 + 3653 * 24 * kHour, kTurnedOn}};
}

const RefusedStepCase kRefusedSteps[] = {
    {"TimeSeriesData", ID_ANALYSIS_TS_DATA, IDW_BAR_BUCKET, TwentyThreeHours(), "Day Data",
     kUnderStep},
    {"TimeSeriesGraph", ID_ANALYSIS_TS_GRAPH, IDW_BAR_BUCKET_ZOOM, TwentyThreeHours(),
     "Day Data", kUnderStep},
    {"LoadProfileData", ID_ANALYSIS_LP_DATA, IDW_BAR_BLP, TwentyThreeHours(), "Day Data",
     kUnderStep},
    {"LoadProfileGraph", ID_ANALYSIS_LP_GRAPH, IDW_BAR_BLP, TwentyThreeHours(), "Day Data",
     kUnderStep},
    {"TimeSeriesTooManySteps", ID_ANALYSIS_TS_DATA, IDW_BAR_BUCKET, TenYears(),
     "One Minute Data", "Inconsistent file data"},
};

void PrintTo(const RefusedStepCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChildFrameRefusedStep : public ChildFrame,
                              public testing::WithParamInterface<RefusedStepCase>
{};

TEST_P(ChildFrameRefusedStep, GoesBackToTheStepLastUsed)
{
    const RefusedStepCase& c = GetParam();
    SaveDefaults(Defaults{c.analysis});    // fifteen-minute steps
    CChildFrame* frame = Open(Keep(SingleDoc("Short.log", MakeData("S0", c.records))));
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetCurrentAnalysis(), c.analysis);
    ASSERT_TRUE(m_ui.Shown().empty());

    ChooseInBar(frame->FindDialogBar(c.bar), IDC_BAR_BUCKET, c.step);
    ASSERT_EQ(m_ui.ShownTexts().size(), 1u);
    EXPECT_GE(m_ui.ShownTexts()[0].Find(c.problem), 0) << m_ui.ShownTexts()[0].GetString();
    EXPECT_GE(m_ui.ShownTexts()[0].Find("Returning to Summary view."), 0);
    EXPECT_EQ(frame->GetCurrentAnalysis(), ID_ANALYSIS_SUMMARY);
    EXPECT_EQ(frame->GetParameters().m_nBucketSizeID, 2);

    const std::pair<int, UINT> sharing[] = {{ID_ANALYSIS_TS_DATA, IDW_BAR_BUCKET},
                                            {ID_ANALYSIS_TS_GRAPH, IDW_BAR_BUCKET_ZOOM},
                                            {ID_ANALYSIS_LP_DATA, IDW_BAR_BLP},
                                            {ID_ANALYSIS_LP_GRAPH, IDW_BAR_BLP}};
    for (const auto& [analysis, bar] : sharing) {
        SCOPED_TRACE(analysis);
        m_main->SendMessage(WM_COMMAND, static_cast<WPARAM>(analysis));
        AfxPumpPendingMessages();
        EXPECT_EQ(frame->GetCurrentAnalysis(), analysis);
        EXPECT_EQ(m_ui.ShownTexts().size(), 1u) << "refused again";
        EXPECT_EQ(SelectedText(frame->FindDialogBar(bar), IDC_BAR_BUCKET),
                  "Fifteen Minute Data");
    }
}

INSTANTIATE_TEST_SUITE_P(Views, ChildFrameRefusedStep, testing::ValuesIn(kRefusedSteps),
                         [](const auto& info) { return std::string(info.param.name); });

// A step a view has used is the one a later refusal goes back to, not the one the frame
// started with.
TEST_F(ChildFrame, RefusedStepGoesBackToTheOneUsedLast)
{
    SaveDefaults(Defaults{ID_ANALYSIS_TS_DATA});
    CChildFrame* frame = Open(Keep(SingleDoc("Short.log", MakeData("S0", TwentyThreeHours()))));
    ASSERT_NE(frame, nullptr);
    CDialogBarLogger* bar = frame->FindDialogBar(IDW_BAR_BUCKET);
    ChooseInBar(bar, IDC_BAR_BUCKET, "Hour Data");
    ChooseInBar(bar, IDC_BAR_BUCKET, "Day Data");
    ASSERT_EQ(m_ui.ShownTexts().size(), 1u);
    EXPECT_EQ(frame->GetCurrentAnalysis(), ID_ANALYSIS_SUMMARY);
    EXPECT_EQ(frame->GetParameters().m_nBucketSizeID, 4);
    m_main->SendMessage(WM_COMMAND, static_cast<WPARAM>(ID_ANALYSIS_TS_DATA));
    AfxPumpPendingMessages();
    EXPECT_EQ(frame->GetCurrentAnalysis(), ID_ANALYSIS_TS_DATA);
    EXPECT_EQ(SelectedText(frame->FindDialogBar(IDW_BAR_BUCKET), IDC_BAR_BUCKET), "Hour Data");
    EXPECT_EQ(m_ui.ShownTexts().size(), 1u);
}

// A frame whose first step (the PC Setup's) is too long for the file never had a step used:
// it falls back to fifteen minutes rather than refuse every stepped analysis.
TEST_F(ChildFrame, FirstStepTooLongFallsBackToFifteenMinutes)
{
    Defaults defaults{ID_ANALYSIS_TS_GRAPH};
    defaults.bucket = 5;    // a day
    SaveDefaults(defaults);
    CChildFrame* frame = Open(Keep(SingleDoc("Short.log", MakeData("S0", TwentyThreeHours()))));
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(m_ui.ShownTexts().size(), 1u);
    EXPECT_GE(m_ui.ShownTexts()[0].Find(kUnderStep), 0);
    EXPECT_EQ(frame->GetCurrentAnalysis(), ID_ANALYSIS_SUMMARY);
    EXPECT_EQ(frame->GetParameters().m_nBucketSizeID, 2);
    m_main->SendMessage(WM_COMMAND, static_cast<WPARAM>(ID_ANALYSIS_TS_GRAPH));
    AfxPumpPendingMessages();
    EXPECT_EQ(frame->GetCurrentAnalysis(), ID_ANALYSIS_TS_GRAPH);
    EXPECT_EQ(m_ui.ShownTexts().size(), 1u);
}

// On a small window every box of a bar stays on the bar, arrow included: the boxes narrow
// together, in order and apart, rather than run off the window's edge. On a wide one they keep
// the template's widths.
TEST_F(ChildFrame, BarBoxesFitTheWindow)
{
    const struct
    {
        const char* name;
        int analysis;
        int width;
        bool narrowed;
    } cases[] = {
        {"TimeSeriesGraphIn520", ID_ANALYSIS_TS_GRAPH, 520, true},
        {"LoadProfileIn520", ID_ANALYSIS_LP_GRAPH, 520, true},
        {"LoadProfileIn400", ID_ANALYSIS_LP_DATA, 400, true},
        {"TimeSeriesGraphIn1200", ID_ANALYSIS_TS_GRAPH, 1200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaveDefaults(Defaults{c.analysis});
        m_main->MoveWindow(0, 0, c.width, 380);
        CChildFrame* frame = OpenSingle();
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->GetCurrentAnalysis(), c.analysis);
        CDialogBarLogger* bar = frame->FindDialogBar(frame->GetCurrentBarID());
        ASSERT_NE(bar, nullptr);
        CRect client;
        bar->GetClientRect(&client);
        ASSERT_GT(client.Width(), 0);
        std::vector<CRect> boxes;
        for (HWND h = ::GetTopWindow(bar->m_hWnd); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
            CRect rect;
            ::GetWindowRect(h, &rect);
            ::MapWindowPoints(nullptr, bar->m_hWnd, reinterpret_cast<LPPOINT>(&rect), 2);
            boxes.push_back(rect);
        }
        ASSERT_GE(boxes.size(), 2u);
        std::sort(boxes.begin(), boxes.end(),
                  [](const CRect& a, const CRect& b) { return a.left < b.left; });
        int templateRight = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_LE(boxes[i].right, client.right) << "off the bar";
            EXPECT_GE(boxes[i].Width(), CDialogBarLogger::kMinBoxWidth);
            if (i > 0) {
                EXPECT_GT(boxes[i].left, boxes[i - 1].right) << "boxes overlap";
            }
            templateRight = boxes[i].right;
        }
        // The template's own widths leave room to spare on a wide bar only.
        EXPECT_EQ(templateRight + boxes.front().left > client.right - 2 * boxes.front().left,
                  c.narrowed);
        frame->DestroyWindow();
        AfxPumpPendingMessages();
    }
}

// Each box of a bar drops a list showing all its rows, on the current choice, whether the
// bar kept the template's widths or narrowed its boxes, as opened or resized after. Once
// every list dropped one row high, on its first item.
TEST_F(ChildFrame, BarListsShowTheirRowsOnTheCurrentChoice)
{
    const struct
    {
        const char* name;
        int analysis;
        int widthAtOpen;      // 0: the window as the fixture made it
        int widthAfter;       // 0: not resized after
    } cases[] = {
        {"LoadProfileAsOpened", ID_ANALYSIS_LP_GRAPH, 0, 0},
        {"LoadProfileIn520", ID_ANALYSIS_LP_GRAPH, 520, 0},
        {"LoadProfileResizedTo520", ID_ANALYSIS_LP_GRAPH, 1000, 520},
        {"TimeSeriesIn1000", ID_ANALYSIS_TS_GRAPH, 1000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Choices off every list's first row.
        SaveDefaults(Defaults{c.analysis, 2, 1, 2, 1});
        if (c.widthAtOpen > 0)
            m_main->MoveWindow(0, 0, c.widthAtOpen, 380);
        CChildFrame* frame = OpenSingle();
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->GetCurrentAnalysis(), c.analysis);
        if (c.widthAfter > 0) {
            m_main->MoveWindow(0, 0, c.widthAfter, 380);
            AfxPumpPendingMessages();
        }
        CDialogBarLogger* bar = frame->FindDialogBar(frame->GetCurrentBarID());
        ASSERT_NE(bar, nullptr);
        int boxes = 0;
        for (HWND h = ::GetTopWindow(bar->m_hWnd); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
            SCOPED_TRACE(::GetDlgCtrlID(h));
            ++boxes;
            const auto chosen = static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0));
            EXPECT_GT(chosen, 0);
            COMBOBOXINFO info{};
            info.cbSize = sizeof info;
            ASSERT_TRUE(::GetComboBoxInfo(h, &info));
            ::SendMessage(h, CB_SHOWDROPDOWN, TRUE, 0);
            AfxPumpPendingMessages();
            CRect list;
            ::GetWindowRect(info.hwndList, &list);
            CRect client;
            ::GetClientRect(info.hwndList, &client);
            RECT item{};
            const LRESULT found = ::SendMessage(info.hwndList, LB_GETITEMRECT,
                                                static_cast<WPARAM>(std::max(chosen, 0)),
                                                reinterpret_cast<LPARAM>(&item));
            const LRESULT current = ::SendMessage(info.hwndList, LB_GETCURSEL, 0, 0);
            ::SendMessage(h, CB_SHOWDROPDOWN, FALSE, 0);
            const auto rows = static_cast<int>(::SendMessage(h, CB_GETCOUNT, 0, 0));
            const auto row = static_cast<int>(::SendMessage(h, CB_GETITEMHEIGHT, 0, 0));
            EXPECT_EQ(list.Height(), rows * row + 2);
            EXPECT_EQ(current, chosen);
            ASSERT_EQ(found, 0);
            EXPECT_GE(item.top, 0);
            EXPECT_LE(item.bottom, client.bottom) << "the choice is out of view";
        }
        EXPECT_GE(boxes, 3);
        frame->DestroyWindow();
        AfxPumpPendingMessages();
    }
}

// Save As of a file whose dialog runs a close request waiting in its loop: the close ends the
// frame and the document under the command; the document writes nothing and is released once
// the command returns.
TEST_F(ChildFrame, SaveAsWithACloseWaitingWritesNothing)
{
    CLoggerDataDoc* doc = AddClosingDoc();
    CChildFrame* frame = Open(doc);
    ASSERT_NE(frame, nullptr);
    const CGuardedPtr<CLoggerDataDoc> liveDoc(doc);
    const CGuardedPtr<CChildFrame> liveFrame(frame);
    CTempDir dir;
    const std::string path = dir.File("copy.log");
    m_ui.AnswerFile({IDOK, {CString(path.c_str())}});
    m_ui.RunNestedLoop(true);

    frame->PostMessage(WM_CLOSE);
    frame->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
    AfxPumpPendingMessages();

    EXPECT_EQ(m_ui.FileDialogs().size(), 1u);
    EXPECT_TRUE(m_ui.Shown().empty());
    EXPECT_EQ(liveFrame.Get(), nullptr);
    EXPECT_EQ(liveDoc.Get(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Save As of a table or a graph whose view goes under the file dialog: two analysis switches
// waiting run in the dialog's loop, away and back, and the view the command came from is
// replaced by another of its kind. The data file is the document's and is saved all the same;
// the CSV was the view's, and the user hears that it was not written. Before, neither wrote
// anything and nothing was said.
struct ViewGoneSaveAsCase
{
    const char* name;
    int analysis;
    const char* file;
    bool written;
};

void PrintTo(const ViewGoneSaveAsCase& c, std::ostream* os)
{
    *os << c.name;
}

const ViewGoneSaveAsCase kViewGoneSaveAsCases[] = {
    {"TableCsv", ID_ANALYSIS_TS_DATA, "copy.csv", false},
    {"TableLog", ID_ANALYSIS_TS_DATA, "copy.log", true},
    {"GraphCsv", ID_ANALYSIS_TS_GRAPH, "copy.csv", false},
    {"GraphLog", ID_ANALYSIS_TS_GRAPH, "copy.log", true},
};

class ChildFrameViewGoneSaveAs : public ChildFrame,
                                 public testing::WithParamInterface<ViewGoneSaveAsCase> {};

TEST_P(ChildFrameViewGoneSaveAs, SavesTheDataFileOrSaysWhyNot)
{
    const ViewGoneSaveAsCase& c = GetParam();
    SaveDefaults(Defaults{c.analysis});
    CChildFrame* frame = OpenSingle();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetCurrentAnalysis(), c.analysis);
    const CGuardedPtr<CWnd> view(RightPane(frame));
    CTempDir dir;
    const std::string path = dir.File(c.file);
    m_ui.AnswerFile({IDOK, {CString(path.c_str())}});
    m_ui.RunNestedLoop(true);

    frame->PostMessage(UM_SELECT_ANALYSIS, ID_ANALYSIS_SUMMARY, 0);
    frame->PostMessage(UM_SELECT_ANALYSIS, static_cast<WPARAM>(c.analysis), 0);
    frame->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
    AfxPumpPendingMessages();

    ASSERT_EQ(m_ui.FileDialogs().size(), 1u);
    EXPECT_EQ(view.Get(), nullptr) << "the view was not replaced under the dialog";
    EXPECT_EQ(frame->GetCurrentAnalysis(), c.analysis);
    EXPECT_EQ(std::filesystem::exists(path), c.written);
    if (c.written) {
        EXPECT_TRUE(m_ui.Shown().empty());
        EXPECT_EQ(m_docs.back()->GetPathName(), CString(path.c_str()));
        return;
    }
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text,
              CString(path.c_str()) +
                  " was not written: the analysis it was to hold was closed while its name was "
                  "being chosen. Show the analysis again and choose Save As.");
}

INSTANTIATE_TEST_SUITE_P(Cases, ChildFrameViewGoneSaveAs, testing::ValuesIn(kViewGoneSaveAsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Delete in the transition table asks its question from the loop's filter step. A close or an
// analysis switch waiting then runs in the question's loop and ends the table: the answer
// deletes no record, and the table is freed once the filter returns.
struct TransitionDeleteCase
{
    const char* name;
    UINT message;    // posted to the child frame before Delete
    WPARAM wParam;
    int analysisAfter;
};

void PrintTo(const TransitionDeleteCase& c, std::ostream* os)
{
    *os << c.name;
}

const TransitionDeleteCase kTransitionDeleteCases[] = {
    {"CloseWaiting", WM_CLOSE, 0, 0},
    {"SwitchWaiting", UM_SELECT_ANALYSIS, ID_ANALYSIS_SUMMARY, ID_ANALYSIS_SUMMARY},
};

class ChildFrameTransitionDelete : public ChildFrame,
                                   public testing::WithParamInterface<TransitionDeleteCase> {};

TEST_P(ChildFrameTransitionDelete, EndedTableDeletesNothing)
{
    const TransitionDeleteCase& c = GetParam();
    SaveDefaults(Defaults{ID_ANALYSIS_TRANSITIONS});
    CChildFrame* frame = OpenSingle();
    ASSERT_NE(frame, nullptr);
    auto* table = dynamic_cast<CViewTransitionData*>(RightPane(frame));
    ASSERT_NE(table, nullptr);
    CLoggerDataDoc* doc = m_docs.back().get();
    const int records = doc->GetRecordCount(0);
    ASSERT_GT(records, 3);
    table->SetSelection(CGXRange().SetWholeRows(2, 3));
    const CGuardedPtr<CChildFrame> liveFrame(frame);
    const CGuardedPtr<CView> liveTable(table);

    m_ui.RunNestedLoop(true);
    m_ui.Answer(IDYES);
    frame->PostMessage(c.message, c.wParam, 0);
    MSG key{table->m_hWnd, WM_KEYDOWN, VK_DELETE, 0, 0, POINT{0, 0}};
    EXPECT_TRUE(AfxPreTranslateMessage(&key));
    AfxPumpPendingMessages();

    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].caption, "Delete Transition Data");
    EXPECT_EQ(liveTable.Get(), nullptr);
    EXPECT_EQ(doc->GetRecordCount(0), records);
    if (c.analysisAfter == 0) {
        EXPECT_EQ(liveFrame.Get(), nullptr);
    } else {
        ASSERT_NE(liveFrame.Get(), nullptr);
        EXPECT_EQ(frame->GetCurrentAnalysis(), c.analysisAfter);
        EXPECT_TRUE(RightPane(frame)->IsKindOf(RUNTIME_CLASS(CViewSummary)));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChildFrameTransitionDelete,
                         testing::ValuesIn(kTransitionDeleteCases),
                         [](const auto& info) { return std::string(info.param.name); });


// A table's CSV export pumps messages as it writes. A close waiting there (here posted as the
// progress window comes up) ends the frame and the document: the export stops, and the
// document is released once the export returns.
class ChildFrameTableExport : public ChildFrame, public testing::WithParamInterface<int>
{};

TEST_P(ChildFrameTableExport, CloseInItsPumpStopsIt)
{
    SaveDefaults(Defaults{GetParam()});
    CLoggerDataDoc* doc = AddClosingDoc();
    CChildFrame* frame = Open(doc);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetCurrentAnalysis(), GetParam());
    const CGuardedPtr<CLoggerDataDoc> liveDoc(doc);
    const CGuardedPtr<CChildFrame> liveFrame(frame);
    CTempDir dir;
    const std::string path = dir.File("copy.csv");
    m_ui.AnswerFile({IDOK, {CString(path.c_str())}});
    static HWND s_frame = nullptr;
    static int s_progressShown = 0;
    s_frame = frame->GetSafeHwnd();
    s_progressShown = 0;
    const AfxInitDialogHook previous = AfxSetInitDialogHook([](HWND, UINT nIDTemplate) {
        if (nIDTemplate != IDD_PROGRESS)
            return;
        ++s_progressShown;
        ::PostMessage(s_frame, WM_CLOSE, 0, 0);
    });

    frame->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
    AfxPumpPendingMessages();
    AfxSetInitDialogHook(previous);

    EXPECT_EQ(s_progressShown, 1);
    EXPECT_EQ(liveFrame.Get(), nullptr);
    EXPECT_EQ(liveDoc.Get(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(path));
}

INSTANTIATE_TEST_SUITE_P(Tables, ChildFrameTableExport,
                         testing::Values(ID_ANALYSIS_TRANSITIONS, ID_ANALYSIS_TS_DATA,
                                         ID_ANALYSIS_LP_DATA));

} // namespace
