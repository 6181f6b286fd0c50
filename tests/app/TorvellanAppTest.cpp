#include "app/TorvellanApp.h"
#include "grid/engine/GXAppData.h"

#include "app/MainFrm.h"
#include "widgets/ModelessMessageBox.h"
#include "widgets/ModelessMessageDateRangeBox.h"
#include "widgets/SplashWnd.h"
#include "comm/cabledialogs/CableDialogsUi.h"
#include "frame/ChildFrame.h"
#include "frame/dialogs/DataDocumentDialogs.h"
#include "platform/core/Process.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/win32/Registry.h"
#include "resources/resource.h"
#include "tests/app/AppTestSupport.h"
#include "tests/frame/DialogDriver.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/FaultyFileSystemCalls.h"
#include "tests/support/ScreenArrivals.h"
#include "tests/support/VirtualClock.h"
#include "tests/views/table/A123Fixture.h"
#include "views/graph/RateScheduleDialogs.h"
#include "frame/ratedialogs/EditorRateScheduleDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

// "Position" as the Windows program stores it: eleven little-endian 32-bit fields.
const BYTE kStoredPosition[44] = {
    0x2C, 0x00, 0x00, 0x00,    // length 44
    0x00, 0x00, 0x00, 0x00,    // flags 0
    0x01, 0x00, 0x00, 0x00,    // show command 1, SW_SHOWNORMAL
    0xFF, 0xFF, 0xFF, 0xFF,    // minimised x -1
    0xFF, 0xFF, 0xFF, 0xFF,    // minimised y -1
    0xFF, 0xFF, 0xFF, 0xFF,    // maximised x -1
    0xFF, 0xFF, 0xFF, 0xFF,    // maximised y -1
    0x64, 0x00, 0x00, 0x00,    // normal left 100
    0x50, 0x00, 0x00, 0x00,    // normal top 80
    0xE4, 0x02, 0x00, 0x00,    // normal right 740 (0x2E4)
    0x30, 0x02, 0x00, 0x00,    // normal bottom 560 (0x230)
};

void StorePosition()
{
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\VARN\\Torvellan\\Settings", 0,
                               nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueEx(key, "Position", 0, REG_BINARY, kStoredPosition, 44),
              ERROR_SUCCESS);
    ::RegCloseKey(key);
}

std::vector<BYTE> StoredPosition()
{
    HKEY key = nullptr;
    if (::RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\VARN\\Torvellan\\Settings", 0, KEY_READ,
                       &key) != ERROR_SUCCESS)
        return {};
    std::vector<BYTE> bytes(64);
    DWORD size = static_cast<DWORD>(bytes.size());
    DWORD type = 0;
    const LSTATUS status = ::RegQueryValueEx(key, "Position", nullptr, &type, bytes.data(), &size);
    ::RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_BINARY)
        return {};
    bytes.resize(size);
    return bytes;
}

// One start of the application object in this process: its folders, a recording USB manager,
// scripted boxes; the command line as the shell hands it over ("@" stands for the temporary
// folder).
class AppStart : public testing::Test
{
protected:
    BOOL Start(std::vector<std::string> arguments)
    {
        std::vector<std::string> argv{m_folders.Program() + "/torvellan"};
        for (std::string& argument : arguments) {
            if (const std::size_t at = argument.find('@'); at != std::string::npos)
                argument.replace(at, 1, m_folders.File(""));
            argv.push_back(argument);
        }
        std::vector<const char*> pointers;
        for (const std::string& a : argv)
            pointers.push_back(a.c_str());
        AfxSetCommandLine(static_cast<int>(pointers.size()), pointers.data());
        m_app.SetProgramArguments(static_cast<int>(pointers.size()), pointers.data());
        const BOOL started = m_app.InitInstance();
        AfxPumpPendingMessages();
        return started;
    }
    void TearDown() override
    {
        if (m_app.m_pMainWnd != nullptr) {
            EXPECT_TRUE(CloseMainWindow(m_app));
        }
        m_app.ExitInstance();
    }
    CString Title() const
    {
        CString title;
        if (m_app.m_pMainWnd != nullptr)
            m_app.m_pMainWnd->GetWindowText(title);
        return title;
    }

    CAppFolders m_folders;
    CRecordingUsbManager m_usb;
    CScriptedUiServices m_ui;
    CTestTorvellanApp m_app;
};

struct StartCase
{
    const char* name;
    std::vector<std::string> arguments;
    bool position;       // a "Position" is stored before the start
    bool makeFile;       // "@/a.log" exists
    BOOL started;
    int autoLaunch;
    int mode;
    int documents;
    const char* title;
};

const StartCase kStartCases[] = {
    {"Nothing", {}, false, false, TRUE, 0, 0, 0, "Torvellan 11"},
    // The file's frame is maximised, so the title names it after the frame's own.
    {"File", {"@/a.log"}, false, true, TRUE, 0, 0, 1, "Torvellan 11 - a.log"},
    {"AutoLaunch", {"AutoLaunch"}, false, false, TRUE, 1, 0, 0, "Torvellan 11"},
    {"KeldrunWithoutPosition", {"KELDRUN"}, false, false, TRUE, 0, 0, 0, "Torvellan 11"},
    {"KeldrunWithPosition", {"KELDRUN"}, true, false, TRUE, 0, 1, 0, "Torvellan 11"},
    {"ModeTwoAndFile", {"QWMBTRZ4", "@/a.log"}, true, true, TRUE, 0, 2, 1,
     "Torvellan 11  [FENWIX] - a.log"},
    {"ModeTwoWithoutPosition", {"QWMBTRZ4"}, false, false, TRUE, 0, 0, 0, "Torvellan 11"},
    {"FileThatCannotOpen", {"@/missing.log"}, false, false, TRUE, 0, 0, 0, "Torvellan 11"},
};

class AppStartTable : public AppStart, public testing::WithParamInterface<StartCase> {};

TEST_P(AppStartTable, CommandLineDecidesFolderFlagModeAndFile)
{
    const StartCase& c = GetParam();
    if (c.position)
        StorePosition();
    // A data file without records opens as a document.
    if (c.makeFile)
        WriteDataFileWithoutRecords(m_folders.File("a.log"));

    EXPECT_EQ(Start(c.arguments), c.started);
    EXPECT_EQ(m_app.GetProgramFolder(), CString(m_folders.Program().c_str()));
    EXPECT_EQ(m_app.GetAutoLaunch(), c.autoLaunch);
    EXPECT_EQ(m_app.GetOpenDocumentCount(), c.documents);
    // The flag says a file was named; the first analysis of its frame consumes it, and a file
    // that did not open leaves none for the next file opened.
    EXPECT_EQ(m_app.GetStartupFileFlag(), 0);
    if (!c.started)
        return;
    auto* frame = CMainFrame::GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetFrameMode(), c.mode);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(Title(), c.title);
    EXPECT_EQ(m_app.GetStatusBar(), frame->GetStatusBar());
    // Default connection type 2: the cable is looked for, announced when found.
    EXPECT_EQ(m_usb.searches,
              (std::vector<std::string>{"VTOUusb 257 1 1 0 1", "ezusb 257 1 1 0 1"}));
}

INSTANTIATE_TEST_SUITE_P(CommandLines, AppStartTable, testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The stored placement gives the frame its normal rectangle and show command; closing writes
// the frame's placement back in the same 44-byte form.
// New Window opens a second frame on the active document showing the same analysis.
TEST_F(AppStart, NewWindowShowsWhatTheActiveFrameShows)
{
    {
        // Data the load profile table can use, so that it stays shown.
        const std::vector<BYTE> bytes = A123LogBytes();
        std::ofstream out(m_folders.File("a.log"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    ASSERT_TRUE(Start({"@/a.log"}));
    auto* frame = CMainFrame::GetMainFrame();
    ASSERT_NE(frame, nullptr);
    auto* first = dynamic_cast<CChildFrame*>(frame->MDIGetActive());
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetCurrentAnalysis(), ID_ANALYSIS_TRANSITIONS);
    first->SwitchAnalysis(ID_ANALYSIS_LP_DATA, FALSE);
    AfxPumpPendingMessages();
    ASSERT_EQ(first->GetCurrentAnalysis(), ID_ANALYSIS_LP_DATA);

    frame->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    AfxPumpPendingMessages();
    auto* second = dynamic_cast<CChildFrame*>(frame->MDIGetActive());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetActiveDocument(), first->GetActiveDocument());
    EXPECT_EQ(second->GetCurrentAnalysis(), ID_ANALYSIS_LP_DATA);
    EXPECT_EQ(second->GetCurrentBarID(), IDW_BAR_BLP);
}

// PC Setup hands a new connection type to the application at once.
TEST_F(AppStart, PCSetupSwitchesTheConnectionType)
{
    ASSERT_TRUE(Start({}));
    ASSERT_EQ(m_app.GetConnType(), 2);
    CDialogDriver driver;
    driver.On(IDD_PC_SETUP, [](HWND hDlg) {
        ::SendDlgItemMessage(hDlg, IDC_PCS_SERIAL_LOGGER, BM_CLICK, 0, 0);
        ::SendDlgItemMessage(hDlg, IDOK, BM_CLICK, 0, 0);
    });
    CMainFrame::GetMainFrame()->SendMessage(WM_COMMAND, ID_PC_SETUP);
    EXPECT_TRUE(m_ui.Shown().empty());
    EXPECT_EQ(m_app.GetConnType(), 1);
}

TEST_F(AppStart, PositionIsRestoredAndWrittenBack)
{
    StorePosition();
    ASSERT_TRUE(Start({}));
    auto* frame = CMainFrame::GetMainFrame();
    ASSERT_NE(frame, nullptr);
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    ASSERT_TRUE(frame->GetWindowPlacement(&wp));
    EXPECT_EQ(wp.showCmd, 1u);
    EXPECT_EQ(wp.rcNormalPosition.left, 100);
    EXPECT_EQ(wp.rcNormalPosition.top, 80);
    EXPECT_EQ(wp.rcNormalPosition.right, 740);
    EXPECT_EQ(wp.rcNormalPosition.bottom, 560);
    EXPECT_FALSE(frame->IsZoomed());

    ASSERT_TRUE(CloseMainWindow(m_app));
    const std::vector<BYTE> written = StoredPosition();
    ASSERT_EQ(written.size(), 44u);
    const std::vector<BYTE> expected(kStoredPosition + 0, kStoredPosition + 12);
    EXPECT_EQ(std::vector<BYTE>(written.begin(), written.begin() + 12), expected);
    // Normal rectangle 100, 80, 740, 560 again.
    EXPECT_EQ(std::vector<BYTE>(written.begin() + 28, written.end()),
              std::vector<BYTE>(kStoredPosition + 28, kStoredPosition + 44));
}

// The store cannot write the placement at the close: it keeps the one it had, and the user is
// told once, not left to show when the window opens elsewhere.
TEST_F(AppStart, PlacementThatCannotBeStoredIsTold)
{
    StorePosition();
    ASSERT_TRUE(Start({}));
    const std::size_t shownBefore = m_ui.Shown().size();
    {
        CFaultyFileSystemCalls faults;
        faults.Watch(AfxGetSettingsFolder().str());
        faults.FailNth(EFileCall::Rename, 0, EIO);
        ASSERT_TRUE(CloseMainWindow(m_app));
    }
    ASSERT_EQ(m_ui.Shown().size(), shownBefore + 1);
    EXPECT_EQ(m_ui.Shown().back().text,
              "The settings could not be saved. A hardware I/O error was reported while "
              "accessing " +
                  AfxGetSettingsFolder() +
                  "/registry-user.ini.\n\nThey apply until Torvellan ends; the next start "
                  "uses the settings saved before.");
    EXPECT_EQ(StoredPosition(), std::vector<BYTE>(kStoredPosition, kStoredPosition + 44));
}

// Without a place for the instance socket the program says so and starts unprotected.
// Start-up starts the grid library with the look the program's tables use, and exit releases
// it before the Qt application ends.
TEST_F(AppStart, StartsTheGridLibraryAndReleasesItAtExit)
{
    ASSERT_TRUE(Start({}));
    EXPECT_NE(GXGetAppData()->m_bInitDone, 0);
    EXPECT_NE(GXGetAppData()->m_pControlFactory, nullptr);
    ASSERT_TRUE(CloseMainWindow(m_app));
    m_app.ExitInstance();
    EXPECT_EQ(GXGetAppData()->m_bInitDone, 0);
    EXPECT_EQ(GXGetAppData()->m_pControlFactory, nullptr);
}

// The data document's questions, the rate-schedule graph's edits and the cable code's offers
// reach the real dialogs while the program runs, and the defaults (for the graph and the
// cable: none) once it has ended.
TEST_F(AppStart, InstallsTheRealDialogsUntilExit)
{
    struct Installed
    {
        const char* name;
        bool (*real)();
    };
    const Installed kInstalled[] = {
        {"data document",
         [] { return dynamic_cast<CDataDocumentDialogs*>(&GetDataDocumentDialogs()) != nullptr; }},
        {"rate schedule",
         [] {
             return dynamic_cast<CEditorRateScheduleDialogs*>(GetRateScheduleDialogs()) != nullptr;
         }},
        {"cable", [] { return dynamic_cast<CCableDialogsUi*>(GetCableDialogs()) != nullptr; }},
    };
    ASSERT_EQ(SetRateScheduleDialogs(nullptr), nullptr);
    ASSERT_EQ(SetCableDialogs(nullptr), nullptr);
    ASSERT_TRUE(Start({}));
    for (const Installed& i : kInstalled) {
        SCOPED_TRACE(i.name);
        EXPECT_TRUE(i.real());
    }
    ASSERT_TRUE(CloseMainWindow(m_app));
    m_app.ExitInstance();
    for (const Installed& i : kInstalled) {
        SCOPED_TRACE(i.name);
        EXPECT_FALSE(i.real());
    }
    EXPECT_EQ(GetRateScheduleDialogs(), nullptr);
    EXPECT_EQ(GetCableDialogs(), nullptr);
}

TEST_F(AppStart, InstanceServiceFailingStillStarts)
{
    std::ofstream(m_folders.File("not-a-folder")) << "x";
    m_folders.Environment().Set("XDG_RUNTIME_DIR", m_folders.File("not-a-folder"));
    ASSERT_TRUE(Start({}));
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text,
              "Unable to create multiple-instance event: CSVARN_TORVELLAN_EVENT_319454F1");
    EXPECT_NE(CMainFrame::GetMainFrame(), nullptr);
}

// A settings file the store refuses (a key nested 513 deep, as a planted or damaged file may
// hold; a line a hand edit left that the store cannot read; a file that cannot be read) is
// named once, with why, as the program starts with its defaults, and the close, which saves
// the window's placement, leaves the file as it was.
struct RefusedSettingsCase
{
    const char* name;
    std::string text;
    const char* why;
    bool folder = false;    // a folder in the file's place
    // A fault of the file-system seam on the file while the program runs: as root every
    // file reads, so a read error or a refused permission comes through the seam.
    std::function<void(CFaultyFileSystemCalls&)> fault = nullptr;
};

void PrintTo(const RefusedSettingsCase& c, std::ostream* os) { *os << c.name; }

// A placement the close would store anew.
const std::string kSettingsWithPosition =
    "[Software\\VARN\\Torvellan\\Settings]\n\"Position\"=hex:2c,00,00,00\n";

std::string KeyNested513Deep()
{
    std::string deep = "[Software";
    for (int level = 2; level <= 513; ++level)
        deep += "\\k";
    return deep + "]\n";
}

const RefusedSettingsCase kRefusedSettings[] = {
    {"KeyTooDeep", KeyNested513Deep(),
     "it holds a key nested deeper than 512 levels or named with more than 255 characters."},
    {"UnreadableLineAfterCarriageReturns",
     "[Software\\VARN\\Torvellan\\Settings]\r\"Position\"=hex:2c,00\rPosition=0\r",
     "line 3 is not a comment, a [key path] or a \"value\"=data line, so saving the file would "
     "lose it."},
    {"Folder", "", "it is a folder, not a file.", true},
    // Once: a later read would work, and the close must still not write the defaults over it.
    {"ReadError", kSettingsWithPosition,
     "a hardware I/O error was reported while accessing it.", false,
     [](CFaultyFileSystemCalls& calls) { calls.FailRead(0, EIO); }},
    {"NoReadPermission", kSettingsWithPosition, "access to it was denied.", false,
     [](CFaultyFileSystemCalls& calls) { calls.FailEvery(EFileCall::OpenToRead, EACCES); }},
};

class AppStartRefusedSettings : public AppStart,
                                public testing::WithParamInterface<RefusedSettingsCase>
{
};

TEST_P(AppStartRefusedSettings, FileIsNamedOnceAndKept)
{
    const std::string file = m_folders.Settings() + "/registry-user.ini";
    if (GetParam().folder)
        std::filesystem::create_directories(file);
    else
        std::ofstream(file, std::ios::binary) << GetParam().text;
    std::optional<CFaultyFileSystemCalls> calls;
    if (GetParam().fault) {
        calls.emplace();
        calls->Watch(file);
        GetParam().fault(*calls);
    }
    ASSERT_TRUE(Start({}));
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(std::string(m_ui.Shown()[0].text.GetString()),
              "The settings file " + file + " was not read: " + GetParam().why +
                  "\n\nTorvellan starts with its default settings and leaves the file as it is. "
                  "Settings cannot be saved until the file is repaired, moved away or deleted.");
    EXPECT_EQ(m_ui.Shown()[0].nType & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    // Closing stores the window's place; the store cannot, and the user already knows why.
    ASSERT_TRUE(CloseMainWindow(m_app));
    EXPECT_EQ(m_ui.Shown().size(), 1u);
    m_app.ExitInstance();
    calls.reset();
    if (GetParam().folder)
        EXPECT_TRUE(std::filesystem::is_directory(file));
    else
        EXPECT_EQ(ReadFileBytes(file), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Files, AppStartRefusedSettings, testing::ValuesIn(kRefusedSettings),
                         [](const auto& info) { return std::string(info.param.name); });

// The close stores the window's place; in a file whose share for the program's settings is
// full, the box names the file and the limit and says what to do.
TEST_F(AppStart, CloseIntoAFullSettingsFileNamesTheLimit)
{
    const std::string file = m_folders.Settings() + "/registry-user.ini";
    ASSERT_TRUE(Start({}));
    ASSERT_TRUE(m_ui.Shown().empty());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\VARN\\Filler", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const BYTE one = 0;
    ASSERT_EQ(RegSetValueEx(key, "Filler", 0, REG_BINARY, &one, 1), ERROR_SUCCESS);
    // Every key of the file is the program's own: all but the comment line is its share, and
    // a byte more of a binary value takes three characters.
    const std::size_t used = std::filesystem::file_size(file) - 52;
    const std::vector<BYTE> filler(1 + (kSettingsOwnBytes - 8 - used) / 3, 0xAB);
    ASSERT_EQ(RegSetValueEx(key, "Filler", 0, REG_BINARY, filler.data(),
                            static_cast<DWORD>(filler.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
    const auto before = ReadFileBytes(file);

    ASSERT_TRUE(CloseMainWindow(m_app));
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(std::string(m_ui.Shown()[0].text.GetString()),
              "The settings could not be saved. " + file + " is full: a settings file may hold "
              "at most 16 MB, of which 6 MB are kept for Torvellan's own settings. Remove "
              "settings that are no longer needed from it, or move it away to start again with "
              "the default settings.\n\nThey apply until Torvellan ends; the next start uses the "
              "settings saved before.");
    EXPECT_TRUE(ReadFileBytes(file) == before);
}

TEST_F(AppStart, FirstRunOpensMaximised)
{
    ASSERT_TRUE(Start({"QWMBTRZ4"}));
    EXPECT_TRUE(CMainFrame::GetMainFrame()->IsZoomed());
}

// "windir" names the Windows folder: the start-up file there holds "Startup=" and the
// executable's path, nothing more; a write that fails ends start-up and leaves the file that
// was there.
TEST_F(AppStart, WindowsFolderFile)
{
    const std::string windows = m_folders.File("windows");
    std::filesystem::create_directories(windows);
    const std::string file = windows + "/VARNTorvellan.ini";
    {
        SCOPED_TRACE("unset");
        ASSERT_TRUE(Start({}));
        EXPECT_FALSE(std::filesystem::exists(file));
        ASSERT_TRUE(CloseMainWindow(m_app));
    }
    m_folders.Environment().Set("windir", windows);
    {
        SCOPED_TRACE("set");
        ASSERT_TRUE(Start({}));
        EXPECT_EQ(ReadFileBytes(file), "Startup=" + m_folders.Program() + "/torvellan");
        ASSERT_TRUE(CloseMainWindow(m_app));
    }
    {
        SCOPED_TRACE("write fails");
        m_app.failStartupWrite = true;
        EXPECT_FALSE(Start({}));
        EXPECT_EQ(m_app.m_pMainWnd, nullptr);
        EXPECT_EQ(ReadFileBytes(file), "Startup=" + m_folders.Program() + "/torvellan");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(windows),
                                std::filesystem::directory_iterator()),
                  1) << "a temporary was left";
    }
}

// Pictures that cannot be registered end start-up before any window, and the exit that follows
// leaves the user's installation settings as they were.
TEST_F(AppStart, RefusedPicturesEndStartup)
{
    const std::string settings = m_folders.Settings() + "/TorvellanAppInfo.ini";
    const std::string kept = "# Torvellan Initialization Information -\r\nDefaultConnType: 1\r\n";
    std::ofstream(settings, std::ios::binary) << kept;
    m_app.failBitmaps = true;
    EXPECT_FALSE(Start({}));
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
    m_app.ExitInstance();
    EXPECT_EQ(ReadFileBytes(settings), kept);
}

// Start-up on the virtual clock, so that the splash's timer runs when the test says.
class AppStartSplash : public AppStart
{
protected:
    void TearDown() override
    {
        AppStart::TearDown();
        if (CSplashWnd* wnd = CSplashWnd::GetSplashWnd())
            wnd->HideSplashScreen();
        CSplashWnd::EnableSplashScreen(FALSE);
    }

    CVirtualClock m_clock{1000};
    CClockScope m_clockScope{&m_clock};
};

struct SplashCase
{
    const char* name;
    std::vector<std::string> arguments;
    bool shows;              // the command line lets the splash family show
    const char* dataFile;    // made in the temporary folder before the start, or nullptr
};

const SplashCase kSplashCases[] = {
    {"Plain", {}, true, nullptr},
    {"AutoLaunch", {"AutoLaunch"}, true, nullptr},
    {"DataFile", {"@cooler.log"}, true, "cooler.log"},
    {"Embedded", {"-Embedding"}, false, nullptr},
    {"Automated", {"-Automation"}, false, nullptr},
};

class AppStartSplashTable : public AppStartSplash,
                            public testing::WithParamInterface<SplashCase> {};

// The frame brings the start-up splash up over itself; it closes itself after 3 seconds. A
// command line that asks for no splash keeps About away too. The splash is made with the
// frame, before the frame is on the screen: it reaches the screen again after the frame, so
// that the desktop keeps it above the frame, and it does not take the activation.
TEST_P(AppStartSplashTable, SplashOverTheFrameClosesAfterThreeSeconds)
{
    const SplashCase& c = GetParam();
    if (c.dataFile != nullptr)
        WriteDataFileWithoutRecords(m_folders.File(c.dataFile));
    CScreenArrivals arrivals;
    ASSERT_TRUE(Start(c.arguments));
    auto* frame = CMainFrame::GetMainFrame();
    ASSERT_NE(frame, nullptr);
    if (!c.shows) {
        EXPECT_EQ(CSplashWnd::GetSplashWnd(), nullptr);
        m_app.OnAppAbout();
        EXPECT_EQ(CSplashWnd::GetSplashWnd(), nullptr);
        return;
    }
    CSplashWnd* splash = CSplashWnd::GetSplashWnd();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->GetMode(), CSplashWnd::kModeStartup);
    EXPECT_TRUE(splash->IsWindowVisible());
    EXPECT_EQ(::GetWindow(splash->m_hWnd, GW_OWNER), frame->m_hWnd);
    const std::vector<HWND>& arrived = arrivals.Arrived();
    const auto frameArrived = std::find(arrived.begin(), arrived.end(), frame->m_hWnd);
    const auto splashArrived = std::find(arrived.rbegin(), arrived.rend(), splash->m_hWnd);
    ASSERT_NE(frameArrived, arrived.end());
    ASSERT_NE(splashArrived, arrived.rend());
    EXPECT_GT(splashArrived.base() - 1 - arrived.begin(), frameArrived - arrived.begin());
    EXPECT_NE(::GetActiveWindow(), splash->m_hWnd);

    m_clock.Advance(2999);
    AfxPumpPendingMessages();
    EXPECT_NE(CSplashWnd::GetSplashWnd(), nullptr);
    m_clock.Advance(1);
    AfxPumpPendingMessages();
    EXPECT_EQ(CSplashWnd::GetSplashWnd(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, AppStartSplashTable, testing::ValuesIn(kSplashCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file named at start that cannot be opened. "%s" in the text stands for its path.
struct UnopenableCase
{
    const char* name;
    const char* file;    // in the temporary folder
    void (*make)(const std::string& path);
    const char* text;
};

const UnopenableCase kUnopenableCases[] = {
    {"Missing", "nothere.log", nullptr, "%s was not found."},
    {"Folder", "dir.log",
     [](const std::string& path) { std::filesystem::create_directory(path); },
     "%s is a folder, not a file."},
    {"Foreign", "random.log",
     [](const std::string& path) {
         // A kilobyte of noise from a fixed seed: longer than a header, no version it knows.
         std::ofstream out(path, std::ios::binary);
         std::uint32_t state = 20260415;
         for (int i = 0; i < 1024; ++i) {
             state = state * 1664525u + 1013904223u;
             out.put(static_cast<char>(state >> 24));
         }
     },
     "%s is not a Torvellan data file, so it cannot be opened."},
    // A data file whose open is refused (root reads any file, so the refusal is injected).
    {"Unreadable", "locked/a.log",
     [](const std::string& path) {
         std::filesystem::create_directory(std::filesystem::path(path).parent_path());
         WriteDataFileWithoutRecords(path);
     },
     "Access to %s was denied."},
};

class AppStartUnopenable : public AppStartSplash,
                           public testing::WithParamInterface<UnopenableCase> {};

// The box is told while the start-up splash shows, and the splash closes on its timer while
// the box waits for its answer: the box must belong to a window that is still there, or it
// goes with the splash unanswered. Answered, the program goes on with its main window.
TEST_P(AppStartUnopenable, BoxOutlivesTheSplashAndTheMainWindowShows)
{
    const UnopenableCase& c = GetParam();
    const std::string path = m_folders.File(c.file);
    if (c.make != nullptr)
        c.make(path);
    CFaultyFileSystemCalls calls;
    calls.Watch(m_folders.File("locked"));
    calls.FailEvery(EFileCall::Open, EACCES);

    bool splashShown = false;
    bool ownerOutlivedSplash = false;
    m_ui.SetWitness([&](const CScriptedUiServices::CShownBox& box) {
        splashShown = CSplashWnd::GetSplashWnd() != nullptr;
        // The box waits past the splash's three seconds before it is answered.
        m_clock.Advance(3000);
        AfxPumpPendingMessages();
        ownerOutlivedSplash = box.hWndOwner == nullptr || ::IsWindow(box.hWndOwner);
    });
    EXPECT_TRUE(Start({std::string("@") + c.file}));

    CString text;
    text.Format(c.text, path.c_str());
    EXPECT_EQ(m_ui.ShownTexts(), std::vector<CString>{text});
    EXPECT_TRUE(splashShown);
    EXPECT_EQ(CSplashWnd::GetSplashWnd(), nullptr);
    EXPECT_TRUE(ownerOutlivedSplash);
    auto* frame = CMainFrame::GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(Title(), "Torvellan 11");
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 0);
    EXPECT_EQ(m_app.GetStartupFileFlag(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, AppStartUnopenable, testing::ValuesIn(kUnopenableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A key press while the splash is up closes it and goes no further; the next one passes.
TEST_F(AppStartSplash, KeyPressClosesTheSplashAndIsTaken)
{
    ASSERT_TRUE(Start({}));
    ASSERT_NE(CSplashWnd::GetSplashWnd(), nullptr);
    MSG msg{CMainFrame::GetMainFrame()->m_hWnd, WM_KEYDOWN, 'A', 0, 0, POINT{0, 0}};
    EXPECT_TRUE(m_app.PreTranslateMessage(&msg));
    EXPECT_EQ(CSplashWnd::GetSplashWnd(), nullptr);
    EXPECT_FALSE(m_app.PreTranslateMessage(&msg));
}

// About shows the revision and the date line of this build that start-up handed over.
TEST_F(AppStartSplash, AboutShowsTheApplicationsLines)
{
    ASSERT_TRUE(Start({}));
    m_app.OnAppAbout();
    const std::optional<CShownSplash> shown = ShownSplash();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->mode, CSplashWnd::kModeAbout);
    EXPECT_EQ(shown->lines[0], "Rev. 5");
    EXPECT_EQ(shown->lines[1], "Kestrion Windows Application");
    EXPECT_EQ(shown->lines[2], m_app.GetAboutDateLine().GetString());
    EXPECT_EQ(::GetWindow(CSplashWnd::GetSplashWnd()->m_hWnd, GW_OWNER),
              CMainFrame::GetMainFrame()->m_hWnd);
}

// The two modeless message windows exist, hidden, from start-up to exit; the splash does not
// outlive the frame.
TEST_F(AppStartSplash, ModelessWindowsLiveFromStartupToExit)
{
    EXPECT_EQ(m_app.GetModelessMessageBox(), nullptr);
    EXPECT_EQ(m_app.GetDateRangeBox(), nullptr);
    ASSERT_TRUE(Start({}));
    CModelessMessageBox* box = m_app.GetModelessMessageBox();
    CModelessMessageDateRangeBox* range = m_app.GetDateRangeBox();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(range, nullptr);
    const HWND windows[] = {box->m_hWnd, range->m_hWnd};
    for (HWND hWnd : windows) {
        EXPECT_TRUE(::IsWindow(hWnd));
        EXPECT_FALSE(::IsWindowVisible(hWnd));
    }

    ASSERT_TRUE(CloseMainWindow(m_app));
    EXPECT_EQ(CSplashWnd::GetSplashWnd(), nullptr);
    m_app.ExitInstance();
    EXPECT_EQ(m_app.GetModelessMessageBox(), nullptr);
    EXPECT_EQ(m_app.GetDateRangeBox(), nullptr);
    for (HWND hWnd : windows)
        EXPECT_FALSE(::IsWindow(hWnd));
}

} // namespace
