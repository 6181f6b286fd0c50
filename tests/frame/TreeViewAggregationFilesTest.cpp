/*
 * Runs the file tree inside a real child frame, with mouse, keys, messages and document changes,
 * and checks its labels, its selection and the reports it sends. Open puts a document into a host
 * frame whose splitter creates the tree and a plain view; the first update then fills the tree.
 * Each choice in the tree reaches the frame as UM_FILE_SELECTION and is kept as a Told, which the
 * tests compare. The questions asked before a removal are answered by steps given to the dialog
 * driver. Time is virtual: the redraw pause ends when a test advances the clock and pumps
 * messages.
 */
#include "frame/TreeViewAggregationFiles.h"

#include "services/UserMessages.h"
#include "platform/ui/framework/CreateContext.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/SplitterWnd.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/PaintQt.h"
#include "resources/resource.h"
#include "tests/frame/DataDocs.h"
#include "tests/frame/DialogDriver.h"
#include "tests/frame/LocaleItems.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualClock.h"
#include "platform/ui/gdi/GdiQt.h"
#include "platform/ui/window/WndQt.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The analysis pane beside the tree.
class CTreeTestRightView : public CView
{
    // Lets the splitter create the view from its runtime class.
    DECLARE_DYNCREATE(CTreeTestRightView)

public:
    // CView leaves this pure virtual, so it must be defined even though nothing is drawn.
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CTreeTestRightView, CView)

namespace {

// What the frame was told by one UM_FILE_SELECTION.
struct Told
{
    int entry;    // the single entry, -1 when the list has none
    BOOL multiple;
    BOOL partial;
    int memberCount;
    // Lets a test compare a whole report in one expectation.
    bool operator==(const Told&) const = default;
};

// GoogleTest prints a report through this operator when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Told& t)
{
    return out << "{" << t.entry << ", multiple " << t.multiple << ", partial " << t.partial
               << ", of " << t.memberCount << "}";
}

// A child frame as the program has it: the tree on the left of a splitter, a view on the
// right; it keeps what the tree told it.
constexpr UINT kFrameCommand = 33001;

class CTreeHostFrame : public CFrameWnd
{
public:
    CSplitterWnd m_splitter;
    std::vector<Told> m_told;
    int m_frameCommands = 0;

    // Called while the frame window is being created. Both panes get the same context and with it
    // the same document. The chain stops at the first failure, and the FALSE it returns makes
    // creating the frame fail too.
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override
    {
        return m_splitter.CreateStatic(this, 1, 2)
               && m_splitter.CreateView(0, 0, RUNTIME_CLASS(CTreeViewAggregationFiles),
                                        CSize(200, 100), pContext)
               && m_splitter.CreateView(0, 1, RUNTIME_CLASS(CTreeTestRightView), CSize(0, 0),
                                        pContext);
    }
    CTreeViewAggregationFiles* Tree() const
    {
        // Gives null if the pane does not hold the tree.
        return dynamic_cast<CTreeViewAggregationFiles*>(m_splitter.GetPane(0, 0));
    }

protected:
    afx_msg LRESULT OnFileSelection(WPARAM wParam, LPARAM)
    {
        // Just an address arrives, so the facts are copied into a Told and the pointer is not
        // kept.
        const auto* list = reinterpret_cast<const CFileSelectionList*>(wParam);
        int entry = -1;
        // The entry counts if the list reports a single selection or holds exactly one entry. For
        // the root of three members neither is true and -1 is recorded.
        if (!list->GetSingleSelection(entry) && list->GetEntryCount() != 1)
            entry = -1;
        m_told.push_back({entry, list->IsMultipleSelection(), list->IsPartialSelection(),
                          list->GetMemberCount()});
        return 0;
    }
    afx_msg void OnFrameCommand() { ++m_frameCommands; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTreeHostFrame, CFrameWnd)
    ON_MESSAGE(UM_FILE_SELECTION, OnFileSelection)
    ON_COMMAND(kFrameCommand, OnFrameCommand)
END_MESSAGE_MAP()

class FileTree : public testing::Test
{
protected:
    void SetUp() override
    {
        // The tree reports selections only while the program has a main window.
        ASSERT_TRUE(m_main.CreateEx(0, AfxRegisterWndClass(0), "Main", WS_OVERLAPPEDWINDOW, 0,
                                    0, 100, 100, nullptr, nullptr));
        // Set after the window exists; a test that wants no reports sets it back to null before
        // opening.
        m_app.m_pMainWnd = &m_main;
    }
    void TearDown() override
    {
        // A frame deletes itself when its window is destroyed, so m_frame may point to an object
        // that is gone. The window handle is kept separately to find that out without touching the
        // object.
        if (m_frame != nullptr && ::IsWindow(m_frameHandle))
            m_frame->DestroyWindow();
        AfxPumpPendingMessages();
        // Cleared first, so that the application never points to a destroyed window.
        m_app.m_pMainWnd = nullptr;
        m_main.DestroyWindow();
    }
    // failTimers: how many of the tree's timers are refused.
    void Open(std::unique_ptr<CLoggerDataDoc> doc, int failTimers = 0)
    {
        // This destroys the document of an earlier round, so a test that opens several must close
        // the previous frame first.
        m_doc = std::move(doc);
        CCreateContext context;
        context.m_pCurrentDoc = m_doc.get();
        context.m_pNewViewClass = RUNTIME_CLASS(CTreeTestRightView);
        // Not held by a smart pointer, because the frame deletes itself together with its window.
        m_frame = new CTreeHostFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "Host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400),
                                    nullptr, nullptr, 0, &context));
        m_frameHandle = m_frame->m_hWnd;
        // The place matters: the tree has its window once Create is done, and the first update,
        // which asks for the timers, has not happened yet.
        for (int k = 0; k < failTimers; ++k)
            FailNextSetTimer(m_frame->Tree()->m_hWnd);
        m_frame->ShowWindow(SW_SHOW);
        // Sends the views their first update, which fills the tree.
        m_frame->InitialUpdateFrame(m_doc.get(), TRUE);
        AfxPumpPendingMessages();
    }
    CTreeCtrl& Ctrl() { return m_frame->Tree()->GetTreeCtrl(); }
    // Texts of one level, in the order shown; an item without children gives an empty list.
    std::vector<CString> Children(HTREEITEM parent)
    {
        std::vector<CString> texts;
        for (HTREEITEM i = Ctrl().GetChildItem(parent); i != nullptr;
             i = Ctrl().GetNextSiblingItem(i))
            texts.push_back(Ctrl().GetItemText(i));
        return texts;
    }
    // Counts the root's children from 0 and returns null past the last one. Child(2) steps to the
    // next sibling twice and ends on the third member.
    HTREEITEM Child(int index)
    {
        HTREEITEM item = Ctrl().GetChildItem(Ctrl().GetRootItem());
        while (item != nullptr && index-- > 0)
            item = Ctrl().GetNextSiblingItem(item);
        return item;
    }
    void ClickItem(HTREEITEM item)
    {
        CRect r;
        // TRUE asks for the rectangle of the label alone instead of the whole row, so the centre
        // of it lies on the text.
        ASSERT_TRUE(Ctrl().GetItemRect(item, &r, TRUE));
        QTest::mouseClick(WidgetFromHandle(Ctrl().m_hWnd), Qt::LeftButton, Qt::NoModifier,
                          QPoint(r.CenterPoint().x, r.CenterPoint().y));
        AfxPumpPendingMessages();
    }
    void PressDelete()
    {
        QTest::keyClick(WidgetFromHandle(Ctrl().m_hWnd), Qt::Key_Delete);
        AfxPumpPendingMessages();
    }
    // A member's label joins the file name and the logger name, as in "A.log (A1)"; the letters
    // and digits differ so that a mix-up shows.
    static std::unique_ptr<CLoggerDataDoc> ThreeMembers()
    {
        return CombinedDoc({{"A.log", MakeData("A1", Minutes(3))},
                            {"B.log", MakeData("B2", Minutes(3))},
                            {"C.log", MakeData("C3", Minutes(3))}});
    }

    // Objects come before the scopes that point to them, and so outlive them when the fixture is
    // torn down.
    CVirtualClock m_clock{1000};
    CClockScope m_clockScope{&m_clock};
    CItemLocale m_locale{CItemLocale::EnUs()};
    CLocaleInfoScope m_localeScope{&m_locale};
    CScriptedUiServices m_ui;
    CDialogDriver m_driver;
    CWinApp m_app{"FileTreeTest"};
    CWnd m_main;
    std::unique_ptr<CLoggerDataDoc> m_doc;
    CTreeHostFrame* m_frame = nullptr;
    HWND m_frameHandle = nullptr;
};

TEST_F(FileTree, SingleFileIsOneRootThatSelectsTheDocument)
{
    // Five minutes of data fall on one day, so the label shows the same date twice.
    Open(SingleDoc("A123.log", MakeData("A123", Minutes(5))));
    const HTREEITEM root = Ctrl().GetRootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Ctrl().GetItemText(root), "A123.log  (A123)  5/13/2015 - 5/13/2015");
    EXPECT_EQ(Ctrl().GetNextSiblingItem(root), nullptr);
    EXPECT_TRUE(Children(root).empty());
    EXPECT_EQ(Ctrl().GetSelectedItem(), root);
    ASSERT_FALSE(m_frame->m_told.empty());
    // Entry 0 of one member: the whole document, so neither multiple nor partial.
    EXPECT_EQ(m_frame->m_told.back(), (Told{0, FALSE, FALSE, 1}));
    const DWORD style = static_cast<DWORD>(::GetWindowLong(Ctrl().m_hWnd, GWL_STYLE));
    const DWORD treeStyles = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
    EXPECT_EQ(style & treeStyles, treeStyles);
}

// The root stands for every member (multiple, not partial); a member for itself (partial,
// not multiple).
TEST_F(FileTree, CombinedFileListsItsMembersInOrder)
{
    auto doc = ThreeMembers();
    // FALSE keeps the path out of the list of recent files.
    doc->SetPathName("/data/Three.log", FALSE);
    Open(std::move(doc));
    const HTREEITEM root = Ctrl().GetRootItem();
    EXPECT_EQ(Ctrl().GetItemText(root),
              "Three.log  (Combined Data File)  5/13/2015 - 5/13/2015");
    EXPECT_EQ(Children(root), (std::vector<CString>{"A.log (A1)", "B.log (B2)", "C.log (C3)"}));
    EXPECT_EQ(Ctrl().GetSelectedItem(), root);
    ASSERT_FALSE(m_frame->m_told.empty());
    EXPECT_EQ(m_frame->m_told.back(), (Told{-1, TRUE, FALSE, 3}));

    for (int member = 0; member < 3; ++member) {
        SCOPED_TRACE(member);
        ClickItem(Child(member));
        // The report is partial because one member of three is chosen.
        EXPECT_EQ(m_frame->m_told.back(), (Told{member, FALSE, TRUE, 3}));
        EXPECT_EQ(m_frame->Tree()->GetSelection().GetEntryCount(), 1);
    }
}

// After a member leaves, the tree is rebuilt and keeps the chosen index when it still exists.
TEST_F(FileTree, RemovalRebuildsAndReselects)
{
    Open(CombinedDoc({{"A.log", MakeData("A1", Minutes(3))},
                      {"B.log", MakeData("B2", Minutes(3))},
                      {"C.log", MakeData("C3", Minutes(3))},
                      {"D.log", MakeData("D4", Minutes(3))}}));
    ClickItem(Child(1));
    // Removes D.log, the last of four. Index 1 is still there, so B.log stays selected and the
    // report now counts three members.
    m_doc->RemoveMember(3, TRUE);
    AfxPumpPendingMessages();
    EXPECT_EQ(Children(Ctrl().GetRootItem()),
              (std::vector<CString>{"A.log (A1)", "B.log (B2)", "C.log (C3)"}));
    EXPECT_EQ(Ctrl().GetSelectedItem(), Child(1));
    EXPECT_EQ(m_frame->m_told.back(), (Told{1, FALSE, TRUE, 3}));

    ClickItem(Child(2));
    // The chosen index was 2, and two members leave just 0 and 1. The selection goes back to the
    // root although C.log is still in the file, now at index 1: the tree remembers the position,
    // not the member.
    m_doc->RemoveMember(0, TRUE);
    AfxPumpPendingMessages();
    EXPECT_EQ(Children(Ctrl().GetRootItem()),
              (std::vector<CString>{"B.log (B2)", "C.log (C3)"}));
    EXPECT_EQ(Ctrl().GetSelectedItem(), Ctrl().GetRootItem());
    EXPECT_EQ(m_frame->m_told.back(), (Told{-1, TRUE, FALSE, 2}));
}

// A file without records has no dates: its label ends at the logger's name.
TEST_F(FileTree, FileWithoutRecordsShowsNoDates)
{
    struct Case
    {
        const char* name;
        bool combined;
        const char* root;
    };
    const Case cases[] = {
        {"Single", false, "E.log  (E1)"},
        {"Combined", true, "unsaved  (Combined Data File)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.combined ? CombinedDoc({{"E.log", MakeData("E1", {})},
                                       {"F.log", MakeData("F2", {})}})
                        : SingleDoc("E.log", MakeData("E1", {})));
        EXPECT_EQ(Ctrl().GetItemText(Ctrl().GetRootItem()), c.root);
        // The frame must go before the next round replaces the document it shows.
        m_frame->DestroyWindow();
        // The object went with its window; null keeps TearDown away from it.
        m_frame = nullptr;
        AfxPumpPendingMessages();
    }
}

// Saving a combined file under a new name renames its root; its members keep their names.
TEST_F(FileTree, SavedCombinedFileKeepsItsMembersNames)
{
    CTempDir dir;
    const std::string path = dir.File("COMB.log");
    Open(CombinedDoc({{"SIM0001.log", MakeData("SIM0001", Minutes(3))},
                      {"SIM0002.log", MakeData("SIM0002", Minutes(3))}}));
    EXPECT_EQ(Ctrl().GetItemText(Ctrl().GetRootItem()),
              "unsaved  (Combined Data File)  5/13/2015 - 5/13/2015");
    // The test sends no hint of its own here; saving alone has to bring the new name into the
    // tree.
    ASSERT_TRUE(m_doc->SaveToFile(path.c_str()));
    AfxPumpPendingMessages();
    EXPECT_EQ(Ctrl().GetItemText(Ctrl().GetRootItem()),
              "COMB.log  (Combined Data File)  5/13/2015 - 5/13/2015");
    EXPECT_EQ(Children(Ctrl().GetRootItem()),
              (std::vector<CString>{"SIM0001.log (SIM0001)", "SIM0002.log (SIM0002)"}));
}

// The tree rebuilds for a new file list or title and for no other hint.
TEST_F(FileTree, TitleAndFileListHintsRebuild)
{
    auto doc = ThreeMembers();
    doc->SetPathName("/data/Three.log", FALSE);
    Open(std::move(doc));
    m_doc->SetPathName("/data/Renamed.log", FALSE);
    // The path has changed already, yet the root keeps the old name, which shows that the label is
    // made during a rebuild.
    m_doc->UpdateAllViews(nullptr, HINT_DATA_EXTRACTED);
    EXPECT_EQ(Ctrl().GetItemText(Ctrl().GetRootItem()),
              "Three.log  (Combined Data File)  5/13/2015 - 5/13/2015");
    for (const LPARAM hint : {HINT_TITLE_CHANGED, HINT_FILE_LIST_CHANGED}) {
        SCOPED_TRACE(hint);
        // The second round needs a name of its own. With "Renamed.log" again, the root would look
        // right even if that hint rebuilt nothing.
        m_doc->SetPathName(hint == HINT_TITLE_CHANGED ? "/data/Renamed.log" : "/data/Again.log",
                           FALSE);
        m_doc->UpdateAllViews(nullptr, hint);
        EXPECT_EQ(Ctrl().GetItemText(Ctrl().GetRootItem()),
                  CString(hint == HINT_TITLE_CHANGED ? "Renamed.log" : "Again.log")
                      + "  (Combined Data File)  5/13/2015 - 5/13/2015");
    }
}

// Without a main window (the program starting or ending) choices are not reported.
TEST_F(FileTree, NoMainWindowNoReport)
{
    // Cleared before opening, so the selection made by the first update goes unreported as well.
    m_app.m_pMainWnd = nullptr;
    Open(ThreeMembers());
    ClickItem(Child(1));
    EXPECT_TRUE(m_frame->m_told.empty());
    EXPECT_EQ(Ctrl().GetSelectedItem(), Child(1));
}

// A selection handed in by the frame rebuilds the tree on it; the same one changes nothing.
TEST_F(FileTree, SelectionFromTheFrameIsShown)
{
    Open(ThreeMembers());
    CFileSelectionList list;
    CArray<int, int> entries;
    entries.Add(2);
    list.Set(entries, m_doc.get());
    // Counted after opening, which has already produced a report.
    const std::size_t before = m_frame->m_told.size();
    EXPECT_EQ(m_frame->Tree()->SendMessage(UM_FILE_SELECTION, reinterpret_cast<WPARAM>(&list)),
              0);
    EXPECT_EQ(Ctrl().GetSelectedItem(), Child(2));
    // The rebuild must lead to exactly one report, not one for each item selected along the way.
    EXPECT_EQ(m_frame->m_told.size(), before + 1);
    m_frame->Tree()->SendMessage(UM_FILE_SELECTION, reinterpret_cast<WPARAM>(&list));
    // A message without a list must be ignored too.
    m_frame->Tree()->SendMessage(UM_FILE_SELECTION, 0);
    EXPECT_EQ(m_frame->m_told.size(), before + 1);
}

TEST_F(FileTree, RootCannotBeCollapsed)
{
    Open(ThreeMembers());
    const HTREEITEM root = Ctrl().GetRootItem();
    // Asks the control afresh at each call, so it can be used after every key.
    auto expanded = [&] { return (Ctrl().GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; };
    ASSERT_TRUE(expanded());
    // Puts the focus and the selection on the root, where the keys below then act.
    ClickItem(root);
    // Both keys collapse an open item in an ordinary tree control.
    for (const Qt::Key key : {Qt::Key_Minus, Qt::Key_Left}) {
        SCOPED_TRACE(static_cast<int>(key));
        QTest::keyClick(WidgetFromHandle(Ctrl().m_hWnd), key);
        AfxPumpPendingMessages();
        EXPECT_TRUE(expanded());
    }
    CRect r;
    ASSERT_TRUE(Ctrl().GetItemRect(root, &r, TRUE));
    // A double click on a label normally toggles the item, so it is the mouse's way to collapse
    // the root.
    QTest::mouseDClick(WidgetFromHandle(Ctrl().m_hWnd), Qt::LeftButton, Qt::NoModifier,
                       QPoint(r.CenterPoint().x, r.CenterPoint().y));
    AfxPumpPendingMessages();
    EXPECT_TRUE(expanded());
}

// Delete on a member asks to remove that member only.
TEST_F(FileTree, DeleteOnAMemberRemovesItAfterAsking)
{
    Open(ThreeMembers());
    // Cancel comes first because it leaves B.log in place for the second round; the other way
    // round, Child(1) would be C.log.
    for (const UINT answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        CString text;
        // Replaces the step of the previous round, which refers to a text and an answer that no
        // longer exist.
        m_driver.On(IDD_ASK_REMOVE_FROM_AGGREGATION, [&](HWND hDlg) {
            text = CDialogDriver::Text(hDlg, IDC_DATA_TEXT);
            CDialogDriver::Click(hDlg, answer);
        });
        ClickItem(Child(1));
        PressDelete();
        EXPECT_EQ(text, "B.log (B2)");
        // Three members remain after Cancel and two after OK.
        EXPECT_EQ(m_doc->GetLoggerDataCount(), answer == IDOK ? 2 : 3);
    }
    EXPECT_EQ(Children(Ctrl().GetRootItem()), (std::vector<CString>{"A.log (A1)", "C.log (C3)"}));
}

// Delete on the root of a combined file, on a single file, or on the only member of a
// combined file deletes the whole file after asking; the views close.
TEST_F(FileTree, DeleteOnTheWholeFileDeletesItFromDisk)
{
    struct Case
    {
        const char* name;
        int members;
        bool chooseMember;
        // Expected text of the line about combined files, empty for a single file.
        const char* combinedLine;
    };
    const Case cases[] = {{"CombinedRoot", 3, false, "Deleting ALL the  data in the combined file..."},
                          {"SingleFile", 1, false, ""},
                          {"OnlyMember", 1, true, "Deleting ALL the  data in the combined file..."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTempDir dir;
        const std::string path = dir.File("Data.log");
        std::unique_ptr<CLoggerDataDoc> doc;
        if (c.members == 3) {
            doc = ThreeMembers();
        } else if (c.chooseMember) {
            doc = CombinedDoc({{"A.log", MakeData("A1", Minutes(3))}});
        } else {
            doc = SingleDoc("Data.log", MakeData("A1", Minutes(3)));
        }
        // The file has to exist on disk for its deletion to be observable.
        ASSERT_TRUE(doc->SaveToFile(path.c_str()));
        doc->SetPathName(path.c_str(), FALSE);
        Open(std::move(doc));
        // With a single member in the combined file, choosing it must have the same effect as
        // choosing the root.
        if (c.chooseMember)
            ClickItem(Child(0));
        CString line, file;
        m_driver.On(IDD_ASK_DELETE_DATA_FILE, [&](HWND hDlg) {
            line = CDialogDriver::Text(hDlg, IDC_COMBINED_DELETE_LINE);
            file = CDialogDriver::Text(hDlg, IDC_FILE_NAME);
            CDialogDriver::Click(hDlg, IDOK);
        });
        PressDelete();
        EXPECT_EQ(line, c.combinedLine);
        EXPECT_EQ(file, path.c_str());
        EXPECT_FALSE(std::filesystem::exists(path));
        // Deleting the file closes the document's views, and the frame goes with them.
        EXPECT_FALSE(::IsWindow(m_frameHandle));
        EXPECT_TRUE(m_ui.Shown().empty());
        // The frame no longer exists; the next round opens a new one.
        m_frame = nullptr;
    }
}

// A file that cannot be removed is reported by the framework; the views close all the same.
TEST_F(FileTree, FileThatCannotBeRemovedIsReported)
{
    CTempDir dir;
    const std::string path = dir.File("Gone.log");
    auto doc = SingleDoc("Gone.log", MakeData("A1", Minutes(3)));
    doc->SetPathName(path.c_str(), FALSE);    // never written
    Open(std::move(doc));
    m_driver.On(IDD_ASK_DELETE_DATA_FILE, [](HWND hDlg) { CDialogDriver::Click(hDlg, IDOK); });
    PressDelete();
    EXPECT_FALSE(::IsWindow(m_frameHandle));
    m_frame = nullptr;
    const auto shown = m_ui.Shown();
    // Exactly one message: the failure is reported once, and no further question follows.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, CString(path.c_str()) + " was not found.");
    EXPECT_EQ(shown[0].caption, "");
    EXPECT_EQ(shown[0].nType, UINT(MB_ICONERROR));
}

// Commands reach the tree's frame first, then the tree and its document; the frame handing
// one back to its active view, the tree, does not go round again.
TEST_F(FileTree, CommandsGoToTheFrameFirstAndNeverLoop)
{
    Open(ThreeMembers());
    CTreeViewAggregationFiles* tree = m_frame->Tree();
    // The second round is the one that could loop: the frame passes commands to its active view,
    // which is now the tree, and the tree passes them to the frame.
    for (const bool treeActive : {false, true}) {
        SCOPED_TRACE(treeActive);
        if (treeActive)
            m_frame->SetActiveView(tree);
        const int before = m_frame->m_frameCommands;
        EXPECT_TRUE(tree->OnCmdMsg(kFrameCommand, CN_COMMAND, nullptr, nullptr));
        // One more, not two: the command was handled once on its way through both.
        EXPECT_EQ(m_frame->m_frameCommands, before + 1);
        EXPECT_TRUE(m_frame->OnCmdMsg(kFrameCommand, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(m_frame->m_frameCommands, before + 2);
        // Nobody handles this id, so it travels the whole route; the call must come back with
        // FALSE instead of going round.
        EXPECT_FALSE(tree->OnCmdMsg(kFrameCommand + 1, CN_COMMAND, nullptr, nullptr));
        // The document's own command: its default question answers Cancel.
        EXPECT_TRUE(tree->OnCmdMsg(ID_EDIT_FILE_DESCRIPTION, CN_COMMAND, nullptr, nullptr));
    }
}

// No step is registered here, so a dialog brought up by the key would fail the test through the
// driver.
TEST_F(FileTree, OtherKeysAskNothing)
{
    Open(ThreeMembers());
    QTest::keyClick(WidgetFromHandle(Ctrl().m_hWnd), Qt::Key_Down);
    AfxPumpPendingMessages();
    EXPECT_EQ(m_doc->GetLoggerDataCount(), 3);
    EXPECT_TRUE(m_ui.Shown().empty());
}

// Redrawing stays off for 100 ms of the clock after the first update.
TEST_F(FileTree, RedrawPauseEndsAfterAHundredMilliseconds)
{
    Open(ThreeMembers());
    CTreeViewAggregationFiles* tree = m_frame->Tree();
    // Reads the window's paint state directly, since a paused window gives no other sign.
    auto redrawOff = [&] { return UiPaint::StateOf(tree->m_hWnd)->redrawOff; };
    EXPECT_NE(tree->GetRedrawTimer(), 0u);
    EXPECT_TRUE(redrawOff());
    // One millisecond short of the pause, to pin down the limit from both sides: 99 still paused,
    // 99 + 1 = 100 ended.
    m_clock.Advance(99);
    AfxPumpPendingMessages();
    EXPECT_TRUE(redrawOff());
    m_clock.Advance(1);
    AfxPumpPendingMessages();
    EXPECT_FALSE(redrawOff());
    // The id returns to 0 once the timer is done, which is how a running pause is told from a
    // finished one.
    EXPECT_EQ(tree->GetRedrawTimer(), 0u);

}

// The frame grows while the tree's redrawing is paused (a new document's window is maximised
// then): once the pause ends the tree paints again, its sunken edge down the whole new height.
TEST_F(FileTree, TreeGrownDuringThePauseRepaintsItsEdge)
{
    Open(ThreeMembers());
    CTreeViewAggregationFiles* tree = m_frame->Tree();
    // The test is about this edge, so it makes sure the tree has one before looking for its
    // colours.
    ASSERT_TRUE(tree->GetExStyle() & WS_EX_CLIENTEDGE);
    ASSERT_TRUE(UiPaint::StateOf(tree->m_hWnd)->redrawOff);
    // The frame grows from 400 to 700 high while the tree is not allowed to paint.
    m_frame->MoveWindow(0, 0, 600, 700);
    AfxPumpPendingMessages();
    m_clock.Advance(CTreeViewAggregationFiles::kRedrawPauseMs);
    AfxPumpPendingMessages();
    ASSERT_FALSE(UiPaint::StateOf(tree->m_hWnd)->redrawOff);
    const QImage image = WidgetFromHandle(tree->m_hWnd)->grab().toImage();
    // Taller than the whole frame was before, so the tree has followed the new size.
    ASSERT_GT(image.height(), 500);
    // The edge's outer line is the shadow colour, its inner line the dark shadow.
    for (int y : {10, 350, image.height() - 10}) {
        // The rows lie near the top, in the middle and near the bottom. The last is below 490, in
        // the part added during the pause, where an edge that was not repainted would show.
        SCOPED_TRACE(y);
        EXPECT_EQ(Gdi::ToColorRef(image.pixel(0, y)), ::GetSysColor(COLOR_3DSHADOW));
        EXPECT_EQ(Gdi::ToColorRef(image.pixel(1, y)), ::GetSysColor(COLOR_3DDKSHADOW));
    }
}

TEST_F(FileTree, RedrawPauseEndsAtOnceWithoutATimer)
{
    // Both pauses of the first update are refused their timer.
    Open(ThreeMembers(), 2);
    CTreeViewAggregationFiles* tree = m_frame->Tree();
    // With no timer to end the pause later, redrawing must be on again straight away, or the tree
    // would stay frozen.
    EXPECT_FALSE(UiPaint::StateOf(tree->m_hWnd)->redrawOff);
    EXPECT_EQ(tree->GetRedrawTimer(), 0u);
    // The refused timers must not keep the tree from being filled.
    EXPECT_EQ(Children(Ctrl().GetRootItem()).size(), 3u);
}

} // namespace
