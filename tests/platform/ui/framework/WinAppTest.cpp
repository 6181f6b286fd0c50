#include "platform/ui/framework/WinApp.h"

#include "platform/core/StringTable.h"
#include "platform/ui/framework/CommonDialogs.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/framework/Menu.h"
#include "platform/ui/framework/MultiDocTemplate.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"
#include "platform/ui/framework/View.h"
#include "platform/ui/window/WndQt.h"
#include "platform/win32/PrivateProfile.h"
#include "platform/win32/Registry.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class CAppTestDoc : public CDocument
{
    DECLARE_DYNCREATE(CAppTestDoc)
};
IMPLEMENT_DYNCREATE(CAppTestDoc, CDocument)

class CAppTestView : public CView
{
    DECLARE_DYNCREATE(CAppTestView)

public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CAppTestView, CView)

namespace {

using case_print::PrintTo;

constexpr UINT kIdDocType = 7300;

const StringResource kStrings[] = {
    {AFX_IDS_ALLFILTER, "All Files (*.*)"},
    {AFX_IDS_OPENFILE, "Open"},
    {kIdDocType, "\nLog\nLog\nLogger Files (*.log)\n.log\n\n"},
};

// Records the files it is asked to open instead of opening them; `result` is what opening
// returns (nullptr: the file failed to open).
class CRecordingApp : public CWinApp
{
public:
    CRecordingApp() : CWinApp("AppTest") {}
    CDocument* OpenDocumentFile(LPCSTR lpszFileName) override
    {
        opened.emplace_back(lpszFileName);
        return result;
    }
    std::vector<std::string> opened;
    CDocument* result = nullptr;
};

class WinApp : public testing::Test
{
protected:
    void SetUp() override
    {
        AfxRegisterStringResources(kStrings);
        m_app.AddDocTemplate(new CMultiDocTemplate(kIdDocType, RUNTIME_CLASS(CAppTestDoc),
                                                   RUNTIME_CLASS(CFrameWnd),
                                                   RUNTIME_CLASS(CAppTestView)));
    }

    CScriptedUiServices m_ui;
    CRecordingApp m_app;
};

// A wait cursor shows for its scope and nests; without an application it does nothing.
TEST_F(WinApp, WaitCursorShowsForItsScope)
{
    {
        CWaitCursor outer;
        {
            CWaitCursor inner;
            EXPECT_EQ(m_ui.WaitCursorDepth(), 2);
        }
        EXPECT_EQ(m_ui.WaitCursorDepth(), 1);
    }
    EXPECT_EQ(m_ui.WaitCursorDepth(), 0);
}

TEST_F(WinApp, PromptForFileOffersTemplateFiltersThenAllFiles)
{
    m_ui.AnswerFile({IDOK, {CString("/data/site.log")}, 0});
    CString name;
    ASSERT_TRUE(m_app.DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_FILEMUSTEXIST, TRUE, nullptr));
    EXPECT_EQ(name, "/data/site.log");
    const auto shown = m_ui.FileDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].bOpenFileDialog);
    EXPECT_EQ(shown[0].title, "Open");
    EXPECT_EQ(shown[0].defExt, "log");
    EXPECT_TRUE(shown[0].flags & OFN_FILEMUSTEXIST);
    ASSERT_EQ(shown[0].filters.size(), 2u);
    EXPECT_EQ(shown[0].filters[0].name, "Logger Files (*.log)");
    EXPECT_EQ(shown[0].filters[0].patterns, "*.log");
    EXPECT_EQ(shown[0].filters[1].name, "All Files (*.*)");
    EXPECT_EQ(shown[0].filters[1].patterns, "*.*");
}

TEST_F(WinApp, CancelledPromptLeavesNameAlone)
{
    m_ui.AnswerFile({IDCANCEL, {}, 0});
    CString name("kept.log");
    EXPECT_FALSE(m_app.DoPromptFileName(name, AFX_IDS_OPENFILE, 0, TRUE, nullptr));
    EXPECT_EQ(name, "kept.log");
}

TEST_F(WinApp, FilesDroppedOnMainFrameAreOpened)
{
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Drop", WS_OVERLAPPEDWINDOW, CRect(10, 10, 410, 310)));
    m_app.m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    frame->DragAcceptFiles();
    QWidget* widget = WidgetFromHandle(frame->m_hWnd);
    ASSERT_TRUE(widget->acceptDrops());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/data/a.log"), QUrl::fromLocalFile("/data/b c.log"),
                  QUrl("https://example.invalid/remote.log")});
    // Qt delivers a drop only to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &drop);
    AfxPumpPendingMessages();
    // Remote links are not files: only the two local paths arrive, in order.
    EXPECT_EQ(m_app.opened, (std::vector<std::string>{"/data/a.log", "/data/b c.log"}));
    frame->DestroyWindow();
    AfxPumpPendingMessages();
}

// The recent-file list as the application holds it, oldest last, empty entries included.
std::vector<std::string> RecentFiles(CWinApp& app)
{
    std::vector<std::string> names;
    for (int i = 0; i < app.m_pRecentFileList->GetSize(); ++i)
        names.emplace_back((*app.m_pRecentFileList)[i].GetString());
    return names;
}

TEST_F(WinApp, RecentFileListKeepsFourNewestFirst)
{
    m_app.SetRegistryKey("WinAppRecentTest");
    m_app.WriteProfileString("Recent File List", "File1", "/d/one.log");
    m_app.WriteProfileString("Recent File List", "File2", "/d/two.log");
    m_app.LoadStdProfileSettings(4);
    ASSERT_NE(m_app.m_pRecentFileList, nullptr);
    EXPECT_EQ(RecentFiles(m_app), (std::vector<std::string>{"/d/one.log", "/d/two.log", "", ""}));

    struct Step
    {
        const char* name;
        const char* added;
        std::vector<std::string> expected;
    };
    const Step steps[] = {
        {"NewGoesFirst", "/d/three.log", {"/d/three.log", "/d/one.log", "/d/two.log", ""}},
        {"ListedMovesUp", "/d/two.log", {"/d/two.log", "/d/three.log", "/d/one.log", ""}},
        {"FillsTheFourth", "/d/four.log",
         {"/d/four.log", "/d/two.log", "/d/three.log", "/d/one.log"}},
        {"OldestDrops", "/d/five.log",
         {"/d/five.log", "/d/four.log", "/d/two.log", "/d/three.log"}},
        {"LastMovesToTop", "/d/three.log",
         {"/d/three.log", "/d/five.log", "/d/four.log", "/d/two.log"}},
        {"CaseMatters", "/d/THREE.log",
         {"/d/THREE.log", "/d/three.log", "/d/five.log", "/d/four.log"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        m_app.AddToRecentFileList(step.added);
        EXPECT_EQ(RecentFiles(m_app), step.expected);
    }

    // Saved at exit: four entries, in order, and nothing of the dropped ones.
    m_app.ExitInstance();
    EXPECT_EQ(m_app.GetProfileString("Recent File List", "File1"), "/d/THREE.log");
    EXPECT_EQ(m_app.GetProfileString("Recent File List", "File4"), "/d/four.log");
    EXPECT_EQ(m_app.GetProfileString("Recent File List", "File5", "none"), "none");

    // A shorter list removes the entries it no longer has.
    m_app.m_pRecentFileList->Remove(0);
    m_app.SaveStdProfileSettings();
    EXPECT_EQ(m_app.GetProfileString("Recent File List", "File1"), "/d/three.log");
    EXPECT_EQ(m_app.GetProfileString("Recent File List", "File4", "none"), "none");
}

TEST_F(WinApp, RecentFileListStoresAbsolutePaths)
{
    m_app.SetRegistryKey("WinAppRecentRelativeTest");
    m_app.LoadStdProfileSettings(4);
    m_app.AddToRecentFileList("site.log");
    const std::string expected = QDir::current().absoluteFilePath("site.log").toStdString();
    EXPECT_EQ(RecentFiles(m_app)[0], expected);
}

// The menu text of each item of a popup, "-" for a separator; a trailing "(grayed)" marks a
// disabled item.
std::vector<std::string> MenuTexts(CMenu& menu)
{
    std::vector<std::string> texts;
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
        const UINT id = menu.GetMenuItemID(static_cast<int>(i));
        if (id == 0) {
            texts.emplace_back("-");
            continue;
        }
        CString text;
        menu.GetMenuString(i, text, MF_BYPOSITION);
        std::string entry = text.GetString();
        if (menu.GetMenuState(i, MF_BYPOSITION) & MF_GRAYED)
            entry += " (grayed)";
        texts.push_back(entry);
    }
    return texts;
}

TEST_F(WinApp, RecentFileMenuShowsNumberedPathsAndOpensThem)
{
    m_app.SetRegistryKey("WinAppRecentMenuTest");
    m_app.LoadStdProfileSettings(4);
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Recent", WS_OVERLAPPEDWINDOW, CRect(10, 10, 410, 310)));
    m_app.m_pMainWnd = frame;
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, ID_APP_EXIT, "E&xit");
    popup.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, "Recent File");
    popup.AppendMenu(MF_SEPARATOR);
    popup.AppendMenu(MF_STRING, ID_APP_EXIT, "E&xit");
    auto update = [&] {
        frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.GetSafeHmenu()), 0);
    };

    update();
    EXPECT_EQ(MenuTexts(popup),
              (std::vector<std::string>{"E&xit", "Recent File (grayed)", "-", "E&xit"}));

    m_app.AddToRecentFileList("/d/a&b.log");
    m_app.AddToRecentFileList("/d/site.log");
    // Updated twice, as each opening of the menu does: the entries are replaced, not added.
    update();
    update();
    EXPECT_EQ(MenuTexts(popup), (std::vector<std::string>{"E&xit", "&1 /d/site.log",
                                                          "&2 /d/a&&b.log", "-", "E&xit"}));
    EXPECT_EQ(popup.GetMenuItemID(2), static_cast<UINT>(ID_FILE_MRU_FILE1 + 1));

    // Choosing the second entry opens its file; a file that fails to open leaves the list.
    frame->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 1);
    EXPECT_EQ(m_app.opened, std::vector<std::string>{"/d/a&b.log"});
    EXPECT_EQ(RecentFiles(m_app), (std::vector<std::string>{"/d/site.log", "", "", ""}));
    frame->DestroyWindow();
    AfxPumpPendingMessages();
}

struct CommandLineCase
{
    const char* name;
    std::vector<const char*> args;
    int command;
    const char* file;
    const char* printer;
    BOOL showSplash;
};

// Only '-' starts a flag (a '/' starts a path here); flags compare without case; the first
// plain argument is the file, the one after it the printer of "-pt".
const CommandLineCase kCommandLineCases[] = {
    {"NoArguments", {}, CCommandLineInfo::FileNew, "", "", TRUE},
    {"FileOpens", {"/data/a.log"}, CCommandLineInfo::FileOpen, "/data/a.log", "", TRUE},
    {"FirstFileOnly", {"/data/a.log", "/data/b.log"}, CCommandLineInfo::FileOpen, "/data/a.log",
     "", TRUE},
    {"AutoLaunchWordIsAFile", {"AutoLaunch"}, CCommandLineInfo::FileOpen, "AutoLaunch", "", TRUE},
    {"PrintFlag", {"-p", "/data/a.log"}, CCommandLineInfo::FilePrint, "/data/a.log", "", TRUE},
    {"PrintFlagAnyCase", {"-P", "/data/a.log"}, CCommandLineInfo::FilePrint, "/data/a.log", "",
     TRUE},
    {"PrintTo", {"-pt", "/data/a.log", "Office"}, CCommandLineInfo::FilePrintTo, "/data/a.log",
     "Office", TRUE},
    {"SlashStartsAPath", {"/p"}, CCommandLineInfo::FileOpen, "/p", "", TRUE},
    {"EmbeddingHidesSplash", {"-Embedding"}, CCommandLineInfo::FileNew, "", "", FALSE},
};

TEST_F(WinApp, ParseCommandLineReadsFileAndFlags)
{
    for (const CommandLineCase& c : kCommandLineCases) {
        SCOPED_TRACE(c.name);
        m_app.m_arguments.RemoveAll();
        for (const char* arg : c.args)
            m_app.m_arguments.Add(CString(arg));
        CCommandLineInfo info;
        m_app.ParseCommandLine(info);
        EXPECT_EQ(static_cast<int>(info.m_nShellCommand), c.command);
        EXPECT_EQ(info.m_strFileName, c.file);
        EXPECT_EQ(info.m_strPrinterName, c.printer);
        EXPECT_EQ(info.m_bShowSplash, c.showSplash);
    }
}

// A main frame that records the direct-print command.
class CPrintLogFrame : public CFrameWnd
{
public:
    std::vector<UINT> commands;

protected:
    void OnPrintDirect() { commands.push_back(ID_FILE_PRINT_DIRECT); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPrintLogFrame, CFrameWnd)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, OnPrintDirect)
END_MESSAGE_MAP()

TEST_F(WinApp, ProcessShellCommandOpensOrPrintsTheFile)
{
    CAppTestDoc opened;
    struct Case
    {
        const char* name;
        int command;
        bool opens;                // OpenDocumentFile succeeds
        BOOL result;
        std::vector<std::string> files;
        std::vector<UINT> frameCommands;
    };
    const Case cases[] = {
        {"NothingOpensNothing", CCommandLineInfo::FileNothing, true, TRUE, {}, {}},
        {"OpenSucceeds", CCommandLineInfo::FileOpen, true, TRUE, {"/data/a.log"}, {}},
        {"OpenFailureFailsStartUp", CCommandLineInfo::FileOpen, false, FALSE, {"/data/a.log"}, {}},
        // Printing from the command line ends the program afterwards: FALSE.
        {"PrintPrintsDirectly", CCommandLineInfo::FilePrint, true, FALSE, {"/data/a.log"},
         {ID_FILE_PRINT_DIRECT}},
        {"PrintOfUnopenedFilePrintsNothing", CCommandLineInfo::FilePrint, false, FALSE,
         {"/data/a.log"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* frame = new CPrintLogFrame;
        ASSERT_TRUE(frame->Create(nullptr, "Shell", WS_OVERLAPPEDWINDOW, CRect(10, 10, 410, 310)));
        m_app.m_pMainWnd = frame;
        m_app.opened.clear();
        m_app.result = c.opens ? &opened : nullptr;
        CCommandLineInfo info;
        info.m_nShellCommand = static_cast<decltype(info.m_nShellCommand)>(c.command);
        info.m_strFileName = "/data/a.log";
        EXPECT_EQ(m_app.ProcessShellCommand(info), c.result);
        EXPECT_EQ(m_app.opened, c.files);
        EXPECT_EQ(frame->commands, c.frameCommands);
        frame->DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        AfxPumpPendingMessages();
    }
}

// A child that records the idle updates it receives (a control bar would update its items).
class CIdleChild : public CWnd
{
public:
    std::vector<WPARAM> updates;

protected:
    LRESULT OnIdleUpdate(WPARAM wParam, LPARAM)
    {
        updates.push_back(wParam);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CIdleChild, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

// Records OnIdle's counts; the first idle round posts a message for the frame, the second ends
// the loop.
class CIdleApp : public CWinApp
{
public:
    CIdleApp() : CWinApp("IdleTest") {}
    BOOL OnIdle(LONG lCount) override
    {
        counts.push_back(lCount);
        const BOOL more = CWinApp::OnIdle(lCount);
        if (!more && ++rounds == 1)
            m_pMainWnd->PostMessage(WM_APP + 1);
        else if (!more)
            ::PostQuitMessage(7);
        return more;
    }
    std::vector<LONG> counts;
    int rounds = 0;
};

TEST(WinAppRun, IdleUpdatesReachDescendantsAndQuitEndsTheLoop)
{
    CIdleApp app;
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Start", WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                              CRect(10, 10, 410, 310)));
    CIdleChild child, grandChild;
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), frame, 1));
    ASSERT_TRUE(grandChild.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20),
                                  &child, 2));
    app.m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    AfxPumpPendingMessages();
    // The title waits for idle time.
    frame->SetTitle("Idle Title");
    frame->DelayUpdateFrameTitle();

    EXPECT_EQ(app.Run(), 7);
    // Each round: count 0 does the updates, count 1 the clean-up; the posted message, not a
    // mouse move or paint, started the second round from 0.
    EXPECT_EQ(app.counts, (std::vector<LONG>{0, 1, 0, 1}));
    EXPECT_EQ(grandChild.updates, (std::vector<WPARAM>{TRUE, TRUE}));
    EXPECT_EQ(child.updates, (std::vector<WPARAM>{TRUE, TRUE}));
    CString title;
    frame->GetWindowText(title);
    EXPECT_EQ(title, "Idle Title");
    frame->DestroyWindow();
    AfxPumpPendingMessages();
}

// Profile functions over the registry (SetRegistryKey) and over a private profile file (no
// registry key) behave alike for the caller.
struct ProfileMode
{
    const char* name;
    const char* registryKey;    // nullptr: the profile file
};

class Profile : public testing::TestWithParam<ProfileMode> {};

TEST_P(Profile, ValuesReadBackAndDefaultsFillGaps)
{
    const ProfileMode& mode = GetParam();
    CWinApp app((std::string("ProfileRoundTrip") + mode.name).c_str());
    if (mode.registryKey != nullptr)
        app.SetRegistryKey(mode.registryKey);

    EXPECT_EQ(app.GetProfileInt("Settings", "Count", 7), 7u);
    EXPECT_EQ(app.GetProfileString("Settings", "Directory", "/default"), "/default");
    LPBYTE data = nullptr;
    UINT bytes = 99;
    EXPECT_FALSE(app.GetProfileBinary("Settings", "Position", &data, &bytes));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(bytes, 0u);

    ASSERT_TRUE(app.WriteProfileInt("Settings", "Count", 42));
    ASSERT_TRUE(app.WriteProfileInt("Settings", "Zero", 0));
    ASSERT_TRUE(app.WriteProfileString("Settings", "Directory", "/home/u/DATA"));
    ASSERT_TRUE(app.WriteProfileString("Other", "Name", "x"));
    // A window placement record: 44 bytes, every nibble value present.
    BYTE placement[44];
    for (int i = 0; i < 44; ++i)
        placement[i] = static_cast<BYTE>(i * 37 + 11);
    ASSERT_TRUE(app.WriteProfileBinary("Settings", "Position", placement, 44));

    EXPECT_EQ(app.GetProfileInt("Settings", "Count", 7), 42u);
    EXPECT_EQ(app.GetProfileInt("Settings", "Zero", 7), 0u);
    EXPECT_EQ(app.GetProfileString("Settings", "Directory"), "/home/u/DATA");
    ASSERT_TRUE(app.GetProfileBinary("Settings", "Position", &data, &bytes));
    ASSERT_EQ(bytes, 44u);
    EXPECT_EQ(std::vector<BYTE>(data, data + 44), std::vector<BYTE>(placement, placement + 44));
    delete[] data;

    // A NULL value deletes the entry, a NULL entry the whole section.
    ASSERT_TRUE(app.WriteProfileString("Settings", "Directory", nullptr));
    EXPECT_EQ(app.GetProfileString("Settings", "Directory", "gone"), "gone");
    EXPECT_EQ(app.GetProfileInt("Settings", "Count", 7), 42u);
    ASSERT_TRUE(app.WriteProfileString("Settings", nullptr, nullptr));
    EXPECT_EQ(app.GetProfileInt("Settings", "Count", 7), 7u);
    EXPECT_EQ(app.GetProfileString("Other", "Name"), "x");
}

const ProfileMode kProfileModes[] = {
    {"Registry", "ProfileTestKey"},
    {"ProfileFile", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Stores, Profile, testing::ValuesIn(kProfileModes),
                         [](const auto& info) { return std::string(info.param.name); });

// What the program's own registry code reads back: the values sit under
// HKEY_CURRENT_USER\Software\<key>\<profile name>\<section> with their registry types, and the
// profile name may be replaced after SetRegistryKey.
TEST(ProfileRegistry, ValuesKeepTheirRegistryTypes)
{
    CWinApp app("ProfileTypes");
    app.SetRegistryKey("ProfileTypesKey");
    app.m_pszProfileName = "Renamed";
    ASSERT_TRUE(app.WriteProfileInt("Settings", "Count", -2));
    ASSERT_TRUE(app.WriteProfileString("Settings", "Directory", "/d"));
    BYTE record[44] = {};
    record[0] = 0x2C;    // a placement record starts with its length, 44
    ASSERT_TRUE(app.WriteProfileBinary("Settings", "Position", record, 44));

    HKEY hKey = nullptr;
    ASSERT_EQ(::RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\ProfileTypesKey\\Renamed\\Settings", 0,
                             KEY_READ, &hKey),
              ERROR_SUCCESS);
    struct Case
    {
        const char* name;
        DWORD type;
        std::vector<BYTE> bytes;
    };
    std::vector<BYTE> position(44, 0);
    position[0] = 0x2C;
    const Case cases[] = {
        {"Count", REG_DWORD, {0xFE, 0xFF, 0xFF, 0xFF}},    // -2, little-endian
        {"Directory", REG_SZ, {'/', 'd', 0}},
        {"Position", REG_BINARY, position},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DWORD type = 0;
        BYTE buffer[64] = {};
        DWORD size = sizeof buffer;
        ASSERT_EQ(::RegQueryValueEx(hKey, c.name, nullptr, &type, buffer, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(std::vector<BYTE>(buffer, buffer + size), c.bytes);
    }
    ::RegCloseKey(hKey);
    EXPECT_EQ(static_cast<int>(app.GetProfileInt("Settings", "Count", 0)), -2);
    // A string is not a number: the default comes back, never a conversion.
    EXPECT_EQ(app.GetProfileInt("Settings", "Directory", 5), 5u);
}

// Without a registry key the profile is the file <App>.INI in the settings folder, holding
// numbers as text and binary values as two letters per byte, low nibble first ('A' + nibble).
TEST(ProfileFile, WritesTheFrameworksTextForms)
{
    CWinApp app("ProfileText");
    ASSERT_TRUE(app.WriteProfileInt("Settings", "Count", 42));
    const BYTE bytes[] = {0x1F, 0xA0};
    ASSERT_TRUE(app.WriteProfileBinary("Settings", "Data", const_cast<LPBYTE>(bytes), 2));
    char text[64] = {};
    ::GetPrivateProfileString("Settings", "Count", "", text, sizeof text, "ProfileText.INI");
    EXPECT_STREQ(text, "42");
    // 0x1F: 'P' (F), 'B' (1); 0xA0: 'A' (0), 'K' (A).
    ::GetPrivateProfileString("Settings", "Data", "", text, sizeof text, "ProfileText.INI");
    EXPECT_STREQ(text, "PBAK");
    // Letters outside 'A'..'P' are not a binary value.
    ::WritePrivateProfileString("Settings", "Bad", "PZ", "ProfileText.INI");
    LPBYTE data = nullptr;
    UINT size = 0;
    EXPECT_FALSE(app.GetProfileBinary("Settings", "Bad", &data, &size));
    EXPECT_EQ(data, nullptr);
}

} // namespace

namespace {

// Every file under a folder, relative, for a before/after comparison.
std::vector<std::string> FilesUnder(const std::filesystem::path& root)
{
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, error))
        files.push_back(std::filesystem::relative(entry.path(), root).string());
    std::sort(files.begin(), files.end());
    return files;
}

// Registering the ".log" type must leave the desktop's associations and the settings alone:
// other programs' ".log" files stay theirs.
TEST_F(WinApp, ShellRegistrationChangesNothingOutsideTheProgram)
{
    CTempDir home;
    const std::filesystem::path settings = std::getenv("TORVELLAN_CONFIG_DIR");
    const std::vector<std::string> settingsBefore = FilesUnder(settings);
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.Path().string().c_str());
    qputenv("XDG_DATA_HOME", (home.Path() / "share").string().c_str());
    qputenv("XDG_CONFIG_HOME", (home.Path() / "config").string().c_str());

    m_app.EnableShellOpen();
    m_app.RegisterShellFileTypes(TRUE);
    m_app.RegisterShellFileTypes(FALSE);

    qputenv("HOME", oldHome);
    oldData.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", oldData);
    oldConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig);
    EXPECT_TRUE(FilesUnder(home.Path()).empty());
    EXPECT_EQ(FilesUnder(settings), settingsBefore);
}

} // namespace
