#include "views/graph/ViewGraph.h"

#include "views/graph/ViewLoadProfileGraph.h"
#include "views/graph/ViewOnTimeGraph.h"
#include "views/graph/ViewRateScheduleGraph.h"
#include "views/graph/ViewTimeSeriesGraph.h"

#include "tests/frame/DialogDriver.h"
#include "tests/support/FaultyFileSystemCalls.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/SaveFaultMatrix.h"
#include "tests/views/common/RecordingDocumentDialogs.h"
#include "tests/views/common/ViewExportSave.h"
#include "tests/views/graph/GraphTestSupport.h"

#include "data/DataDocumentDialogs.h"
#include "resources/resource.h"
#include "services/UserMessages.h"

#include "platform/graph/Graph.h"
#include "platform/ui/framework/CmdUI.h"
#include "platform/ui/gdi/PrinterQt.h"
#include "platform/ui/printing/PreviewPagesQt.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/Menu.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WndQt.h"
#include "platform/win32/Registry.h"

#include <QAction>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A graph with the base's behaviour only: it composes its title into a member when asked.
class CBaseTestGraph : public CViewGraph
{
    DECLARE_DYNCREATE(CBaseTestGraph)

public:
    static UINT s_nameId;

    CBaseTestGraph()
    {
        m_strSection = "BaseTestGraph";
        m_nNameId = s_nameId;
    }
    void OnInitialUpdate() override
    {
        CViewGraph::OnInitialUpdate();
        FinishInitialUpdate();
    }
    void UpdateTitle() override
    {
        ComposeTitle(m_title);
        ++m_titleUpdates;
    }
    LRESULT OnParametersChanged(WPARAM wParam, LPARAM)
    {
        m_parameters = *reinterpret_cast<const CParametersForView*>(wParam);
        return 0;
    }
    void SetTitleFlags(BOOL reportName, BOOL dateRange)
    {
        m_bShowReportName = reportName;
        m_bShowDateRange = dateRange;
    }
    void EditTitle() { EditGraphTitle(); }
    const CString& ReportName() const { return m_strReportName; }

    CString m_title;
    int m_titleUpdates = 0;

protected:
    DECLARE_MESSAGE_MAP()
};
UINT CBaseTestGraph::s_nameId = IDS_ANALYSIS_TS_GRAPH;
IMPLEMENT_DYNCREATE(CBaseTestGraph, CViewGraph)
BEGIN_MESSAGE_MAP(CBaseTestGraph, CViewGraph)
    ON_MESSAGE(UM_PARAMETERS_CHANGED, OnParametersChanged)
END_MESSAGE_MAP()

namespace {

class ViewGraphTest : public GraphViewTest
{
protected:
    ViewGraphTest() { CBaseTestGraph::s_nameId = IDS_ANALYSIS_TS_GRAPH; }

    // Two days of hourly records from 2 January 2023.
    static CLoggerData TwoDays() { return MakeAlternating(FixedTime(2023, 1, 2), 3600, 49); }

    CBaseTestGraph* OpenSingle(const CString& description = "Pump house")
    {
        CLoggerDataDoc* doc = SingleDoc(TwoDays(), description);
        return Open<CBaseTestGraph>(doc, Parameters(doc, {0}, 4));
    }
};

struct TitleCase
{
    const char* name;
    BOOL reportName;
    BOOL dateRange;
    const char* expected;
};

// The report name is the graph's name; the range is the document's first and last record,
// 2 January 00:00 to 4 January 00:00, as short dates.
const TitleCase kTitles[] = {
    {"Both", TRUE, TRUE, "Time Series Graph - Pump house:  01/02/23 - 01/04/23"},
    {"ReportNameOnly", TRUE, FALSE, "Time Series Graph - Pump house"},
    {"DateRangeOnly", FALSE, TRUE, "Pump house:  01/02/23 - 01/04/23"},
    {"Neither", FALSE, FALSE, "Pump house"},
};

TEST_F(ViewGraphTest, TitleOfEachFlagCombination)
{
    CBaseTestGraph* view = OpenSingle();
    ASSERT_NE(view, nullptr);
    for (const TitleCase& c : kTitles) {
        SCOPED_TRACE(c.name);
        view->SetTitleFlags(c.reportName, c.dateRange);
        CString title;
        view->ComposeTitle(title);
        EXPECT_EQ(title, c.expected);
    }
}

TEST_F(ViewGraphTest, TitleDialogChangesAreStoredUnderTheSection)
{
    CBaseTestGraph* view = OpenSingle();
    ASSERT_NE(view, nullptr);
    CDialogDriver driver;
    driver.On(IDD_GRAPH_TITLE, [](HWND hDlg) {
        EXPECT_EQ(CDialogDriver::Text(hDlg, IDC_GRAPH_REPORT_NAME), "Time Series Graph");
        EXPECT_EQ(CDialogDriver::Text(hDlg, IDC_GRAPH_FILE_DESCRIPTION), "Pump house");
        CDialogDriver::Type(hDlg, IDC_GRAPH_REPORT_NAME, "Weekly load");
        CDialogDriver::Click(hDlg, IDC_GRAPH_SHOW_DATE_RANGE);
        CDialogDriver::Click(hDlg, IDOK);
    });
    view->EditTitle();
    EXPECT_EQ(view->m_titleUpdates, 1);
    EXPECT_EQ(view->m_title, "Weekly load - Pump house");
    EXPECT_EQ(m_app->GetProfileString("BaseTestGraph", "GraphName"), "Weekly load");
    EXPECT_EQ(m_app->GetProfileInt("BaseTestGraph", "GraphShowReportName", -1), 1u);
    EXPECT_EQ(m_app->GetProfileInt("BaseTestGraph", "GraphShowDateRange", -1), 0u);

    // A later graph of the kind starts from the stored values.
    CloseView();
    CBaseTestGraph* next = OpenSingle();
    ASSERT_NE(next, nullptr);
    CString title;
    next->ComposeTitle(title);
    EXPECT_EQ(title, "Weekly load - Pump house");
}

// The settings store cannot write its file: the title still changes for this session, and the
// three title values are stored all or none, the user told once, with the file and why, when
// none were. Written once per value, a failure at the second or third left the name new and
// the rest old while the box said the old settings stay.
TEST_F(ViewGraphTest, TitleSettingsAreStoredAllOrNoneAndAFailureIsToldOnce)
{
    m_app->SetRegistryKey("VARN");    // the settings store, as the program's
    const auto stored = [this] {
        const char* section = "BaseTestGraph";
        return std::string(m_app->GetProfileString(section, "GraphName", "-").GetString()) + " " +
               std::to_string(m_app->GetProfileInt(section, "GraphShowReportName", -1)) + " " +
               std::to_string(m_app->GetProfileInt(section, "GraphShowDateRange", -1));
    };
    // Each rewrite the three values once made fails in turn.
    for (const std::size_t failing : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
        SCOPED_TRACE(failing);
        const std::string before = stored();
        const int rangeShown = m_app->GetProfileInt("BaseTestGraph", "GraphShowDateRange", 1);
        const std::string name = "Title " + std::to_string(failing);
        CBaseTestGraph* view = OpenSingle();
        ASSERT_NE(view, nullptr);
        const std::size_t shownBefore = m_ui.Shown().size();
        CDialogDriver driver;
        driver.On(IDD_GRAPH_TITLE, [&](HWND hDlg) {
            CDialogDriver::Type(hDlg, IDC_GRAPH_REPORT_NAME, name.c_str());
            CDialogDriver::Click(hDlg, IDC_GRAPH_SHOW_DATE_RANGE);
            CDialogDriver::Click(hDlg, IDOK);
        });
        CFaultyFileSystemCalls faults;
        faults.FailNth(EFileCall::Rename, failing, ENOSPC);
        view->EditTitle();
        const char* range = rangeShown != 0 ? "" : ":  01/02/23 - 01/04/23";
        EXPECT_EQ(view->m_title.str(), name + " - Pump house" + range);
        const auto shown = m_ui.Shown();
        if (failing == 0 || shown.size() != shownBefore) {
            ASSERT_EQ(shown.size(), shownBefore + 1);
            EXPECT_EQ(shown.back().text,
                      "The settings could not be saved. Disk full while accessing " +
                          AfxGetSettingsFolder() +
                          "/registry-user.ini.\n\nThey apply until Torvellan ends; the next "
                          "start uses the settings saved before.");
            EXPECT_EQ(shown.back().nType & MB_ICONMASK, UINT{MB_ICONEXCLAMATION});
            EXPECT_EQ(stored(), before);
        } else {
            EXPECT_EQ(stored(), name + " 1 " + std::to_string(rangeShown != 0 ? 0 : 1));
        }
        CloseView();
    }
}

TEST_F(ViewGraphTest, TitleDialogReportNameFollowsItsCheckBoxAndBlankDescriptionAsks)
{
    CBaseTestGraph* view = OpenSingle();
    ASSERT_NE(view, nullptr);
    CDialogDriver driver;
    driver.On(IDD_GRAPH_TITLE, [this](HWND hDlg) {
        const HWND name = ::GetDlgItem(hDlg, IDC_GRAPH_REPORT_NAME);
        EXPECT_TRUE(::IsWindowEnabled(name));
        CDialogDriver::Click(hDlg, IDC_GRAPH_SHOW_REPORT_NAME);
        EXPECT_FALSE(::IsWindowEnabled(name));
        CDialogDriver::Click(hDlg, IDC_GRAPH_SHOW_REPORT_NAME);
        EXPECT_TRUE(::IsWindowEnabled(name));

        CDialogDriver::Type(hDlg, IDC_GRAPH_FILE_DESCRIPTION, "");
        m_ui.Answer(IDNO);
        CDialogDriver::Click(hDlg, IDOK);
        ASSERT_TRUE(::IsWindow(hDlg));    // No keeps it open
        const auto shown = m_ui.Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text,
                  "Warning: The new File Description is blank!\n\n Do you want a blank "
                  "description?");
        EXPECT_EQ(shown[0].nType & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
        EXPECT_EQ(shown[0].nType & MB_ICONMASK, static_cast<UINT>(MB_ICONQUESTION));
        m_ui.Answer(IDYES);
        CDialogDriver::Click(hDlg, IDOK);
    });
    view->EditTitle();
    // The description changes this view's title only, never the document's.
    EXPECT_EQ(view->m_title, "Time Series Graph - :  01/02/23 - 01/04/23");
    EXPECT_EQ(view->GetDocument()->GetDescription(0), "Pump house");
}

TEST_F(ViewGraphTest, FirstDisplayWaitsForTheTimer)
{
    CBaseTestGraph* view = OpenSingle();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->GetStyle() & WS_VISIBLE);
    m_clock.Advance(99);
    Pump();
    EXPECT_FALSE(view->GetStyle() & WS_VISIBLE);
    m_clock.Advance(1);
    Pump();
    EXPECT_TRUE(view->GetStyle() & WS_VISIBLE);
    EXPECT_EQ(view->GetTimerId(), 0u);
}

TEST_F(ViewGraphTest, FirstDisplayIsAtOnceWithoutATimer)
{
    CLoggerDataDoc* doc = SingleDoc(TwoDays());
    // Both starts of the build fail: the base's and the one that ends it.
    auto* view = Open<CBaseTestGraph>(doc, Parameters(doc, {0}, 4), 1280, 800, [](CView* v) {
        FailNextSetTimer(v->m_hWnd);    // the base's timer
        FailNextSetTimer(v->m_hWnd);    // and the initial update's
    });
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->GetStyle() & WS_VISIBLE);
    EXPECT_EQ(view->GetTimerId(), 0u);
}

// The pop-up as it was tracked: its items, which are grayed, and its first text.
struct CTrackedPopup
{
    bool tracked = false;
    POINT at{};
    std::vector<UINT> ids;
    std::vector<UINT> grayed;
    CString firstText;
};
CTrackedPopup g_tracked;

UINT RecordTrackedPopup(HMENU hMenu, POINT screen)
{
    g_tracked.tracked = true;
    g_tracked.at = screen;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
        const UINT id = ::GetMenuItemID(hMenu, i);
        g_tracked.ids.push_back(id);
        if (::GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED)
            g_tracked.grayed.push_back(id);
    }
    char text[128] = "";
    ::GetMenuString(hMenu, 0, text, sizeof text, MF_BYPOSITION);
    g_tracked.firstText = text;
    return 0;
}

struct MenuCase
{
    const char* name;
    UINT nameId;
    std::vector<UINT> ids;       // the pop-up's items, 0 for the separator
    std::vector<UINT> grayed;    // the items without a handler
};

const MenuCase kMenus[] = {
    {"TimeSeries", IDS_ANALYSIS_TS_GRAPH, {32842, 57634, 57607, 0, 32843}, {57634}},
    {"LoadProfile", IDS_ANALYSIS_LP_GRAPH, {32842, 57634, 57607, 0, 32843}, {57634}},
    {"RateSchedule", IDS_ANALYSIS_RS_GRAPH, {32842, 57634, 57607, 0, 32824}, {57634}},
    {"OnTime", IDS_ANALYSIS_ON_TIME_GRAPH, {32842, 57634, 57607, 0, 32844, 32845},
     {57634, 32844, 32845}},
};

TEST_F(ViewGraphTest, ContextMenuIsTheGraphsOwnPopup)
{
    const AfxTrackPopupHook previous = AfxSetTrackPopupHook(&RecordTrackedPopup);
    for (const MenuCase& c : kMenus) {
        SCOPED_TRACE(c.name);
        CBaseTestGraph::s_nameId = c.nameId;
        CBaseTestGraph* view = OpenSingle();
        ASSERT_NE(view, nullptr);
        g_tracked = CTrackedPopup();
        view->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view->m_hWnd),
                          MAKELPARAM(100, 120));
        ASSERT_TRUE(g_tracked.tracked);
        EXPECT_EQ(g_tracked.at.x, 100);
        EXPECT_EQ(g_tracked.at.y, 120);
        EXPECT_EQ(g_tracked.ids, c.ids);
        EXPECT_EQ(g_tracked.grayed, c.grayed);
        EXPECT_EQ(g_tracked.firstText, "Edit the Graph Title");
        CloseView();
    }
    // From the keyboard the message has no point (-1, -1): the menu opens at the view's
    // upper left, not at the screen's.
    {
        CBaseTestGraph::s_nameId = IDS_ANALYSIS_TS_GRAPH;
        CBaseTestGraph* view = OpenSingle();
        ASSERT_NE(view, nullptr);
        g_tracked = CTrackedPopup();
        view->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view->m_hWnd), -1);
        ASSERT_TRUE(g_tracked.tracked);
        CPoint corner(0, 0);
        view->ClientToScreen(&corner);
        EXPECT_NE(corner, CPoint(-1, -1));
        EXPECT_EQ(g_tracked.at.x, corner.x);
        EXPECT_EQ(g_tracked.at.y, corner.y);
        CloseView();
    }
    // The base's name (a blank) has no pop-up: nothing is shown.
    CBaseTestGraph::s_nameId = IDS_GRAPH_NO_NAME;
    CBaseTestGraph* view = OpenSingle();
    ASSERT_NE(view, nullptr);
    g_tracked = CTrackedPopup();
    view->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view->m_hWnd),
                      MAKELPARAM(100, 120));
    EXPECT_FALSE(g_tracked.tracked);
    AfxSetTrackPopupHook(previous);
}

// The menu as the user saw it: where it opened, each item's text and whether it was greyed.
struct CShownMenu
{
    bool shown = false;
    POINT at{};
    std::vector<std::string> items;    // "|" for a separator, "(grey) " before a greyed text
};
CShownMenu g_shownMenu;
UINT g_menuChoice = 0;

UINT RecordMenuAndChoose(HMENU hMenu, POINT screen)
{
    g_shownMenu.shown = true;
    g_shownMenu.at = screen;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
        char text[128] = "";
        ::GetMenuString(hMenu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const bool grey = (::GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION) &
                           MF_GRAYED) != 0;
        g_shownMenu.items.push_back(::GetMenuItemID(hMenu, i) == 0
                                        ? std::string("|")
                                        : std::string(grey ? "(grey) " : "") + text);
    }
    return g_menuChoice;
}

// Shift+F10 or the Menu key, whether the view or its component has the focus, opens the menu
// a right click opens, with the same items in the same states, at the component's upper left
// corner; its own fifth item (the colour of three of the graphs) works from there as well.
TEST_F(ViewGraphTest, KeyboardMenuIsTheRightClicksMenuAtTheCorner)
{
    struct Case
    {
        const char* name;
        CRuntimeClass* view;
        bool fifthItemChoosesAColour;
    };
    const Case cases[] = {
        {"TimeSeries", RUNTIME_CLASS(CViewTimeSeriesGraph), true},
        {"LoadProfile", RUNTIME_CLASS(CViewLoadProfileGraph), true},
        {"OnTime", RUNTIME_CLASS(CViewOnTimeGraph), true},
        {"RateSchedule", RUNTIME_CLASS(CViewRateScheduleGraph), false},
    };
    const AfxTrackPopupHook previous = AfxSetTrackPopupHook(&RecordMenuAndChoose);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggerDataDoc* doc = SingleDoc(TwoDays(), "Pump house");
        auto* view = dynamic_cast<CViewGraph*>(OpenView(c.view, doc, Parameters(doc, {0}, 4)));
        ASSERT_NE(view, nullptr);
        Pump();
        const HWND graph = view->GetGraph();
        ASSERT_NE(graph, nullptr);
        g_menuChoice = 0;

        g_shownMenu = CShownMenu();
        ::SendMessage(graph, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(120, 90));
        ::SendMessage(graph, WM_RBUTTONUP, 0, MAKELPARAM(120, 90));
        const CShownMenu rightClick = g_shownMenu;
        ASSERT_TRUE(rightClick.shown);
        ASSERT_GE(rightClick.items.size(), 5u);
        EXPECT_EQ(rightClick.items[0], "Edit the Graph Title");

        POINT corner{0, 0};
        ::ClientToScreen(graph, &corner);
        const std::pair<const char*, HWND> targets[] = {{"view", view->m_hWnd},
                                                        {"component", graph}};
        for (const auto& [targetName, target] : targets) {
            SCOPED_TRACE(targetName);
            g_shownMenu = CShownMenu();
            ::SendMessage(target, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target), -1);
            ASSERT_TRUE(g_shownMenu.shown);
            EXPECT_EQ(g_shownMenu.items, rightClick.items);
            EXPECT_EQ(g_shownMenu.at.x, corner.x);
            EXPECT_EQ(g_shownMenu.at.y, corner.y);
        }

        const std::size_t colourDialogs = m_ui.ColorDialogs().size();
        if (c.fifthItemChoosesAColour) {
            m_ui.AnswerColor({IDCANCEL, 0, {}});
            g_menuChoice = 5;    // the fifth item: ids are item index + 1
            view->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view->m_hWnd), -1);
            Pump();
            EXPECT_EQ(m_ui.ColorDialogs().size(), colourDialogs + 1);
        }
        CloseView();
    }
    AfxSetTrackPopupHook(previous);
}

class SaveTest : public ViewGraphTest
{
protected:
    CTempDir m_folder;

    void AnswerPath(const std::string& path)
    {
        CScriptedUiServices::CFileAnswer answer;
        answer.paths.push_back(path.c_str());
        m_ui.AnswerFile(answer);
    }
};

TEST_F(SaveTest, SaveAsByExtension)
{
    struct Case
    {
        const char* name;
        const char* file;
        bool empty;    // exported (left empty) rather than saved as a data file
    };
    const Case cases[] = {
        {"csv", "a.csv", true},
        {"CSV", "b.CSV", true},
        {"Csv", "c.Csv", true},
        {"log", "d.log", false},
        {"other", "e.txt", false},
    };
    CBaseTestGraph* view = OpenSingle();
    ASSERT_NE(view, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_folder.File(c.file);
        AnswerPath(path);
        view->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(std::filesystem::file_size(path) == 0, c.empty);
    }
    const auto dialogs = m_ui.FileDialogs();
    ASSERT_FALSE(dialogs.empty());
    EXPECT_FALSE(dialogs[0].bOpenFileDialog);
    EXPECT_EQ(dialogs[0].defExt, "log");
    EXPECT_TRUE(m_ui.Shown().empty());
}

TEST_F(SaveTest, ExportIntoAMissingFolderShowsTheSystemText)
{
    CBaseTestGraph* view = OpenSingle();
    ASSERT_NE(view, nullptr);
    AnswerPath(m_folder.File("missing/out.csv"));
    view->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
    const auto shown = m_ui.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Error writing to export file\r\nNo such file or directory");
}

// The graph's CSV export chosen over an earlier file; graphs export no rows, and a failure is
// told with the system's text alone.
class CGraphExportSave final : public CViewExportSave
{
public:
    CGraphExportSave(std::string folder, CScriptedUiServices& ui, CWnd* view)
        : CViewExportSave("graph CSV export", std::move(folder), "out.csv", ui, view, "")
    {
    }

protected:
    CString ErrorText(int error) const override { return std::strerror(error); }
};

// Made by truncating the chosen file, the export would leave it empty whatever failed.
TEST_F(SaveTest, EveryFaultOfTheExportLeavesTheOldFile)
{
    CBaseTestGraph* view = OpenSingle();
    ASSERT_NE(view, nullptr);
    CFaultyFileSystemCalls calls;
    CGraphExportSave save(m_folder.File("exports"), m_ui, view);
    ExpectEveryFaultLeavesTheOldFile(calls, save);
}

TEST_F(SaveTest, PartOfACombinedFileIsNeverSaved)
{
    CLoggerDataDoc* doc = CombinedDoc({TwoDays(), TwoDays()});
    auto* view = Open<CBaseTestGraph>(doc, Parameters(doc, {1}, 4));
    ASSERT_NE(view, nullptr);
    for (UINT command : {static_cast<UINT>(ID_FILE_SAVE), static_cast<UINT>(ID_FILE_SAVE_AS)}) {
        SCOPED_TRACE(command);
        CScriptedUiServices ui;
        view->SendMessage(WM_COMMAND, command, 0);
        ASSERT_EQ(ui.Shown().size(), 1u);
        EXPECT_EQ(ui.Shown()[0].text.Left(45), "Only a portion of the combined data is being ");
        EXPECT_TRUE(ui.FileDialogs().empty());
    }
}

TEST_F(SaveTest, SaveWritesTheDocumentToItsPath)
{
    CBaseTestGraph* view = OpenSingle();
    ASSERT_NE(view, nullptr);
    const std::string path = m_folder.File("site.log");
    ASSERT_TRUE(view->GetDocument()->SaveToFile(path.c_str()));
    const auto saved = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, 3);
    view->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    EXPECT_TRUE(m_ui.FileDialogs().empty());
    EXPECT_EQ(std::filesystem::file_size(path), saved);
}

TEST_F(ViewGraphTest, LoadAndCostCommandsTakeTheSingleSelectedMember)
{
    CLoggerData first = TwoDays();
    first.SetConnectedLoadKW(1.5f);
    first.SetEnergyCost(0.25f);
    CLoggerData second = TwoDays();
    second.SetConnectedLoadKW(2.5f);
    second.SetEnergyCost(0.75f);
    CRecordingDocumentDialogs dialogs;
    struct Case
    {
        const char* name;
        std::vector<int> selection;
        std::vector<float> opened;    // kW, then cost; none when no single member
    };
    const Case cases[] = {
        {"Second", {1}, {2.5f, 0.75f}},
        {"All", {-1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggerDataDoc* doc = CombinedDoc({first, second});
        auto* view = Open<CBaseTestGraph>(doc, Parameters(doc, c.selection, 4));
        ASSERT_NE(view, nullptr);
        dialogs.m_opened.clear();
        CScriptedUiServices ui;
        view->SendMessage(WM_COMMAND, ID_SET_CONNECTED_LOAD, 0);
        view->SendMessage(WM_COMMAND, ID_SET_KWH_COST, 0);
        EXPECT_EQ(dialogs.m_opened, c.opened);
        // -1 goes to the document, which refuses it with its own message.
        EXPECT_EQ(ui.Shown().size(), c.opened.empty() ? 2u : 0u);
        CloseView();
    }
}

QAction* PreviewButton(const char* text)
{
    QWidget* window = AfxGetPrintPreviewWindow();
    if (window == nullptr)
        return nullptr;
    for (QAction* action : window->findChildren<QAction*>())
        if (action->text() == QString::fromLatin1(text))
            return action;
    return nullptr;
}

// The share of cells of two pictures of one page, cut into squares of about 1/100 of the
// page's width, whose colours differ by more than a shade: text and edges are smoothed
// differently on screen and by the PDF reader, the chart's layout and its fills are not.
double DifferingShare(const QImage& a, const QImage& b)
{
    const QSize cells(100, std::max(1, 100 * a.height() / std::max(1, a.width())));
    const QImage x = a.scaled(cells, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage y = b.scaled(cells, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    long differing = 0;
    for (int r = 0; r < cells.height(); ++r)
        for (int c = 0; c < cells.width(); ++c) {
            const QRgb p = x.pixel(c, r);
            const QRgb q = y.pixel(c, r);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                    std::abs(qBlue(p) - qBlue(q)) > 96)
                ++differing;
        }
    return static_cast<double>(differing) / (static_cast<double>(cells.width()) * cells.height());
}

// Each graph previews like a table: one page, the graph as its component prints it, the
// frame's bars hidden while the preview shows; the preview's Print prints that same page.
// Before, the command was taken and nothing opened.
TEST_F(ViewGraphTest, EachGraphPreviewsThePageItsPrintPrints)
{
    CTestPrinters printers;
    CTempDir folder;
    struct Case
    {
        const char* name;
        CRuntimeClass* view;
    };
    const Case cases[] = {
        {"TimeSeries", RUNTIME_CLASS(CViewTimeSeriesGraph)},
        {"LoadProfile", RUNTIME_CLASS(CViewLoadProfileGraph)},
        {"OnTime", RUNTIME_CLASS(CViewOnTimeGraph)},
        {"RateSchedule", RUNTIME_CLASS(CViewRateScheduleGraph)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggerDataDoc* doc = SingleDoc(TwoDays(), "Pump house");
        auto* view = dynamic_cast<CViewGraph*>(OpenView(c.view, doc, Parameters(doc, {0}, 4)));
        ASSERT_NE(view, nullptr);
        Pump();
        ASSERT_NE(view->GetGraph(), nullptr);
        m_frame->m_posted.clear();
        view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
        Pump();
        CPreviewPages* pages = AfxGetPrintPreviewPages();
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->PageCount(), 1u);
        EXPECT_EQ(m_frame->m_posted, (std::vector<std::pair<UINT, WPARAM>>{{UM_HIDE_BARS, 0}}));
        const QImage shown = pages->PageImage();
        const int dpi = pages->Dpi();
        ASSERT_FALSE(shown.isNull());
        // A drawn page, not white paper.
        QImage paper(shown.size(), QImage::Format_RGB32);
        paper.fill(Qt::white);
        EXPECT_GT(DifferingShare(shown, paper), 0.05);

        const std::string file = folder.File(std::string(c.name) + ".pdf");
        m_ui.AnswerPrint({IDOK, kPdfPrinterName, file.c_str(), PD_ALLPAGES, 0, 0});
        QAction* print = PreviewButton("Print...");
        ASSERT_NE(print, nullptr);
        print->trigger();
        Pump();
        EXPECT_FALSE(AfxGetPrintPreviewWindow() != nullptr &&
                     AfxGetPrintPreviewWindow()->isVisible());
        EXPECT_EQ(m_frame->m_posted,
                  (std::vector<std::pair<UINT, WPARAM>>{{UM_HIDE_BARS, 0}, {UM_SHOW_BAR, 0}}));
        ASSERT_EQ(PdfPageCount(file), 1);
        EXPECT_NE(PdfText(file).find("Pump house"), std::string::npos);
        const QImage printed = RasterisePdf(file, dpi);
        ASSERT_FALSE(printed.isNull());
        EXPECT_LE(std::abs(printed.width() - shown.width()), 1);
        EXPECT_LE(std::abs(printed.height() - shown.height()), 1);
        EXPECT_LT(DifferingShare(shown, printed), 0.01);
        AfxClosePrintPreview();
        CloseView();
    }
}

// A graph without its component has no page: the command is greyed, not taken in silence.
TEST_F(ViewGraphTest, PreviewIsGreyedWithoutAComponent)
{
    CBaseTestGraph* view = OpenSingle();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetGraph(), nullptr);
    CTestCmdUI state;
    state.m_nID = ID_FILE_PRINT_PREVIEW;
    ASSERT_TRUE(view->OnCmdMsg(ID_FILE_PRINT_PREVIEW, CN_UPDATE_COMMAND_UI, &state, nullptr));
    EXPECT_FALSE(state.m_bEnabled);
}

} // namespace
