#include "app/TorvellanApp.h"

#include "app/MainFrm.h"
#include "services/DebugTrace.h"
#include "services/UserMessages.h"
#include "widgets/SplashWnd.h"
#include "comm/UsbDeviceManager.h"
#include "platform/core/Process.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/MultiDocTemplate.h"
#include "platform/ui/window/WinUser.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using case_print::PrintTo;

TEST(AppRateSchedule, NameIsTheFileWithoutFolderAndExtension)
{
    CTorvellanApp app;
    struct Case { const char* path; const char* name; };
    const Case cases[] = {
        {"", "None"},
        {"/r/Summer.vrs", "Summer"},
        {"Summer.vrs", "Summer"},
        {"/r/Winter Rates.vrs", "Winter Rates"},
        {"/r/.vrs", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        app.SetRateSchedulePath(c.path);
        EXPECT_EQ(app.GetRateScheduleName(), c.name);
    }
}

TEST(AppAbout, RevisionAndDateLineOfThisBuild)
{
    CTorvellanApp app;
    EXPECT_EQ(app.GetAboutRevision(), "Rev. 5");
    // "Release 2026, built Dec 12 2026": the release year is the build date's. (The date is
    // the application's build, which may be another day than this test's.)
    const std::string line = app.GetAboutDateLine().GetString();
    const std::regex form(R"(Release (\d{4}), built [A-Z][a-z]{2} [ \d]\d (\d{4}))");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(line, parts, form)) << line;
    EXPECT_EQ(parts[1], parts[2]);
}

// About replaces a notice and empties the notice's lines, so that no later information window
// shows them.
TEST(AppAbout, AboutEmptiesTheNoticeLines)
{
    CSplashScope splash;
    CRecordingUsbManager usb;
    usb.cable = "VTOUusb0";
    CTestTorvellanApp app;
    int loggerState = 0;
    app.DetectUSBDevice(&loggerState, 1, 1, 0, 0, TRUE);
    ASSERT_TRUE(ShownSplash().has_value());
    app.OnAppAbout();
    std::optional<CShownSplash> shown = ShownSplash();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->mode, CSplashWnd::kModeAbout);

    CSplashWnd::ShowSplashScreen(CSplashWnd::kModeCableInfo);
    shown = ShownSplash();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->lines, std::vector<std::string>(5, ""));
}

// The firmware thread's message reaches the application object, which only traces it.
TEST(AppThreadMessage, ProgrammingThreadIsTraced)
{
    CAppFolders folders;
    CTorvellanApp app;
    ODSLogSetFolder(folders.File("").c_str());
    ODSLogSetProgramFolder("/opt/Torvellan");
    ODSLogOn();
    const DWORD thread = GetCurrentThreadIdForMessages();
    ASSERT_TRUE(::PostThreadMessage(thread, UM_PROGRAMMING_THREAD, 2, 0));
    EXPECT_TRUE(app.PumpMessage());
    ODSLogOff();
    ODSLogSetFolder(CString());
    ODSLogSetProgramFolder(CString());
    const std::string trace =
        ReadFileBytes(folders.File("ODSLogFileTorvellan.txt")).value_or("");
    EXPECT_NE(trace.find(") CTorvellanApp::OnProgrammingTOUThreadMessage()\r\n"),
              std::string::npos) << trace;
    EXPECT_NE(trace.find(") CTorvellanApp::OnProgrammingTOUThreadMessage(): THREAD_TERMINATING"),
              std::string::npos) << trace;
}

struct NoticeCase
{
    const char* name;
    const char* cable;    // device name of the cable present, "" for none
    int cableKind;        // 1 the HID cable
    int loggerState;      // what the search reports with a cable
    int d;
    BOOL showNotice;
    int result;
    std::vector<std::string> lines;    // the notice's two lines; empty: no notice
};

const NoticeCase kNoticeCases[] = {
    {"NoCable", "", 0, 1, 1, TRUE, 0, {}},
    {"DriverCableConnected", "VTOUusb0", 0, 1, 0, TRUE, 1,
     {"A USB Communication Cable has been connected", "A Kestrion is connected"}},
    {"DriverCableIsConnected", "ezusb-0", 0, 2, 1, TRUE, 1,
     {"A USB Communication Cable is connected", "No Kestrion is connected"}},
    {"HidCable", "VTOUusb0", 1, 1, 1, TRUE, 1,
     {"A USB HID Communication Cable is connected", "A Kestrion is connected"}},
    {"Quiet", "VTOUusb0", 0, 1, 0, FALSE, 1, {}},
};

class AppUsbDetection : public testing::TestWithParam<NoticeCase> {};

TEST_P(AppUsbDetection, NoticeByCableKindAndLoggerState)
{
    const NoticeCase& c = GetParam();
    CSplashScope splash;
    CRecordingUsbManager usb;
    usb.cable = c.cable;
    usb.cableKind = c.cableKind;
    usb.loggerState = c.loggerState;
    CTestTorvellanApp app;
    int loggerState = 0;
    EXPECT_EQ(app.DetectUSBDevice(&loggerState, 1, 1, 0, c.d, c.showNotice), c.result);
    EXPECT_EQ(loggerState, c.result > 0 ? c.loggerState : 2);
    const std::optional<CShownSplash> shown = ShownSplash();
    if (c.lines.empty()) {
        EXPECT_FALSE(shown.has_value());
        return;
    }
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->mode, CSplashWnd::kModeUsbNotice);
    EXPECT_EQ(shown->lines, (std::vector<std::string>{c.lines[0], c.lines[1], "", "", ""}));
}

INSTANTIATE_TEST_SUITE_P(Cables, AppUsbDetection, testing::ValuesIn(kNoticeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// While a USB transfer or a detection runs, detection refuses at once and shows nothing.
TEST(AppUsbDetectionBusy, RefusesWhileTransferOrDetectionRuns)
{
    CSplashScope splash;
    CRecordingUsbManager usb;
    usb.cable = "VTOUusb0";
    CTestTorvellanApp app;
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "transfer" : "detection");
        app.SetUsbIoBusy(which == 0);
        app.SetUSBDetectionRunning(which == 1);
        int loggerState = 7;
        EXPECT_EQ(app.DetectUSBDevice(&loggerState, 1, 1, 0, 1, TRUE), -1);
        EXPECT_EQ(loggerState, 7);
    }
    EXPECT_TRUE(usb.searches.empty());
    EXPECT_FALSE(ShownSplash().has_value());
}

// Without a manager of its own, the application searches with the real cable backends: on a
// machine without cables that finds nothing and shows nothing. Its manager leaves with it.
TEST(AppUsbDetectionReal, NoCableFindsNothingQuietly)
{
    CScriptedUiServices ui;
    CSplashScope splash;
    ASSERT_EQ(GetInstalledUsbDeviceManager(), nullptr);
    {
        CTorvellanApp app;
        int loggerState = 0;
        EXPECT_EQ(app.DetectUSBDevice(&loggerState, 1, 1, 0, 1, TRUE), 0);
        EXPECT_EQ(loggerState, 2);
        EXPECT_EQ(static_cast<IUsbCableHost&>(app).DetectUSBDevice(), 0);
        EXPECT_NE(GetInstalledUsbDeviceManager(), nullptr);
        EXPECT_EQ(app.IsUSBDetectionRunning(), 0);
    }
    EXPECT_EQ(GetInstalledUsbDeviceManager(), nullptr);
    EXPECT_TRUE(ui.Shown().empty());
    EXPECT_FALSE(ShownSplash().has_value());
}

// A firmware update records its first failure: later ones leave it.
TEST(AppProgrammingError, OnlyTheFirstFailureOfAnUpdateStays)
{
    CTorvellanApp app;
    app.SetProgrammingError(10);
    app.SetProgrammingErrorWhile(10, 36);
    app.SetProgrammingErrorWhile(10, 41);
    EXPECT_EQ(app.GetProgrammingError(), 36);
}

// The USB transports and the firmware thread set the flags while the UI thread reads them; the
// thread sanitizer build checks that this is no race.
TEST(AppUsbFlags, WorkerSetsWhileTheUiThreadReads)
{
    CTorvellanApp app;
    std::atomic<bool> done{false};
    std::thread worker([&app, &done] {
        for (int i = 0; i < 2000; ++i) {
            app.SetUsbIoBusy(i & 1);
            app.SetUSBDetectionRunning(i & 1);
            app.SetProgrammingError(i);
            app.SetFirmwareUpdateQuiet(i & 1);
        }
        done = true;
    });
    std::atomic<int> sink{0};    // keeps the reads
    while (!done)
        sink += app.IsUSBIoBusy() + app.IsUSBDetectionRunning() + app.IsFirmwareUpdateQuiet() +
                (app.GetProgrammingError() > 0);
    worker.join();
    EXPECT_EQ(app.GetProgrammingError(), 1999);
}

// The first instance's frame and the second-instance message: with "AutoLaunch" (wParam 1) a
// quiet search for a cable, without it nothing.
class AppSecondInstanceMessage : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* argv[] = {"torvellan"};
        AfxSetCommandLine(1, argv);
        m_app.SetProgramArguments(1, argv);
        ASSERT_TRUE(m_app.InitInstance());
        AfxPumpPendingMessages();
        m_usb.searches.clear();
    }
    void TearDown() override
    {
        EXPECT_TRUE(CloseMainWindow(m_app));
        m_app.ExitInstance();
    }

    CAppFolders m_folders;
    CRecordingUsbManager m_usb;
    CScriptedUiServices m_ui;
    CTestTorvellanApp m_app;
};

TEST_F(AppSecondInstanceMessage, AutoLaunchSearchesQuietly)
{
    m_usb.cable = "VTOUusb0";
    CMainFrame::GetMainFrame()->SendMessage(UM_SECOND_INSTANCE, 0, 0);
    EXPECT_TRUE(m_usb.searches.empty());
    CMainFrame::GetMainFrame()->SendMessage(UM_SECOND_INSTANCE, 1, 0);
    EXPECT_EQ(m_usb.searches, std::vector<std::string>{"VTOUusb 257 0 1 1 0"});
    // No notice: at most the start-up splash is still up.
    const std::optional<CShownSplash> shown = ShownSplash();
    EXPECT_TRUE(!shown.has_value() || shown->mode == CSplashWnd::kModeStartup);
}

// A file a later start named opens as File > Open opens it, which cannot be chosen while a
// dialog keeps the frame disabled: the files wait, in their order, and open once the frame is
// enabled again.
TEST_F(AppSecondInstanceMessage, FilesWaitWhileTheFrameIsDisabled)
{
    const std::string first = m_folders.File("first.log");
    const std::string second = m_folders.File("second.log");
    WriteDataFileWithoutRecords(first);
    WriteDataFileWithoutRecords(second);
    CMainFrame* frame = CMainFrame::GetMainFrame();
    frame->EnableWindow(FALSE);
    for (const std::string& path : {first, second}) {
        CInstanceMessage message;
        message.message = UM_SECOND_INSTANCE;
        message.text = path.c_str();
        m_app.OnInstanceMessage(message);
    }
    AfxPumpPendingMessages();
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 0);

    frame->EnableWindow(TRUE);
    AfxPumpPendingMessages();
    std::vector<std::string> opened;
    POSITION pos = m_app.GetDocTemplate()->GetFirstDocPosition();
    while (pos != nullptr)
        opened.push_back(m_app.GetDocTemplate()->GetNextDoc(pos)->GetPathName().GetString());
    EXPECT_EQ(opened, (std::vector<std::string>{first, second}));
    EXPECT_TRUE(m_ui.Shown().empty());
}

} // namespace

// Two cable transfers starting at the same moment: exactly one may pass the busy check, and
// the flag stays set for it.
TEST(AppUsbFlags, OneOfTwoTransfersStartingTogetherPasses)
{
    CTorvellanApp app;
    for (int run = 0; run < 1000; ++run) {
        app.SetUsbIoBusy(0);
        std::atomic<int> ready{0};
        std::atomic<int> passed{0};
        auto start = [&] {
            ready.fetch_add(1);
            while (ready.load() < 2) {
            }
            if (app.TestAndSetUsbIoBusy() == 0)
                passed.fetch_add(1);
        };
        std::thread first(start);
        std::thread second(start);
        first.join();
        second.join();
        ASSERT_EQ(passed.load(), 1) << "run " << run;
        ASSERT_EQ(app.IsUSBIoBusy(), 1);
    }
}
