#include "app/MainFrm.h"

#include "services/UserMessages.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "data/TimestampTOU.h"
#include "platform/ui/framework/MultiDocTemplate.h"
#include "resources/resource.h"
#include "tests/app/FrameLoggerRig.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/DialogScript.h"

#include "widgets/SplashWnd.h"
#include "comm/USBComm.h"
#include "comm/UsbDeviceManager.h"
#include "platform/core/Process.h"
#include "platform/ui/framework/MessageLoop.h"
#include "tests/frame/DialogDriver.h"
#include "tests/support/DriverCableSimulator.h"
#include "tests/support/FakeCableHost.h"
#include "tests/support/HidCableSimulator.h"
#include "tests/support/LoggerSimProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using case_print::PrintTo;

// 2021-12-24 00:00:00 in the loggers' zone (UTC-5): 2021-01-01 is day 18628 of the C
// runtime's count (51 years, 13 of them leap years), 24 December is 357 days later, so the
// day begins at 18985 * 86400 = 1640304000 UTC; plus 5 hours.
constexpr std::int64_t kDay = 1640304000 + 18000;
// The logger's clock, stopped at 13:05:09 that day: the present-state record's time.
constexpr std::int64_t kClock = kDay + 13 * 3600 + 5 * 60 + 9;
// The loggers' epoch, 1992-01-01 00:00:00 at UTC-5: 22 years with 5 leap days after 1970.
constexpr std::int64_t kEpoch = (22 * 365 + 5) * std::int64_t{86400} + 18000;

using Records = std::vector<std::pair<std::int64_t, int>>;    // time, state byte

// The words the logger stores, decoded on their own terms: most significant byte first;
// bit 31 ON, bits 30..22 the seconds into a 6-minute unit, bits 21..0 the units since the
// epoch. State bytes as a data set holds them: 0x80 ON, 0x00 OFF.
Records DecodeMemory(const std::vector<BYTE>& image, std::size_t first, std::size_t count)
{
    Records records;
    for (std::size_t i = first; i < first + count; ++i) {
        const std::uint32_t word = std::uint32_t{image[4 * i]} << 24 |
                                   std::uint32_t{image[4 * i + 1]} << 16 |
                                   std::uint32_t{image[4 * i + 2]} << 8 | image[4 * i + 3];
        const std::int64_t units = word & 0x3FFFFF;
        const std::int64_t seconds = (word >> 22) & 0x1FF;
        records.emplace_back(kEpoch + units * 360 + seconds, (word & 0x80000000u) ? 0x80 : 0x00);
    }
    return records;
}

// What a retrieval makes of stored records: the first marked "Was" (bit 0), then the state
// at the logger's clock, also a "Was" record.
Records AsRetrieved(Records stored, bool onNow)
{
    if (!stored.empty())
        stored.front().second |= 0x01;
    stored.emplace_back(kClock, onNow ? 0x81 : 0x01);
    return stored;
}

// The logger every test talks to: SIM0001, its clock stopped at kClock.
void PrepareLogger(CLoggerSimulator& logger)
{
    logger.SetSerialNumber("SIM0001");
    logger.SetDescription("Pump 3");
    logger.SetClock(2021, 12, 24, 13, 5, 9);
    logger.FreezeClock(true);
    logger.SetResetTime(kDay - 10 * 86400);
}

// The records of the one open document.
Records DocumentRecords(const CFrameLoggerRig& rig)
{
    Records records;
    CMultiDocTemplate* docTemplate = rig.app.GetDocTemplate();
    POSITION pos = docTemplate->GetFirstDocPosition();
    const auto* doc = dynamic_cast<const CLoggerDataDoc*>(docTemplate->GetNextDoc(pos));
    if (doc == nullptr)
        return records;
    for (int i = 0; i < doc->GetRecordCount(0); ++i) {
        CTimestampTOU record;
        doc->GetRecord(i, record, 0);
        records.emplace_back(record.GetTime().GetTime(), record.GetStateByte());
    }
    return records;
}

// A step that answers the firmware offer with "Update Later" and notes that it came.
CDialogScript::Step AnswerOffer(CDialogScript& script, bool& offered)
{
    return [&script, &offered] {
        const HWND hDlg = script.Dialog(IDD_LOGGER_UPDATE_AVAILABLE);
        if (hDlg == nullptr)
            return false;
        offered = true;
        CDialogScript::Press(hDlg, IDCANCEL);
        return true;
    };
}

// What the logger was asked to do, without the wake-ups and sleeps around each request.
std::vector<std::string> Commands(const CFrameLoggerRig& rig)
{
    std::vector<std::string> commands;
    for (const std::string& e : rig.Exchanges())
        if (e != "wake" && e != "sleep")
            commands.push_back(e);
    return commands;
}

// Clears the logger's memory over the line as a clear command does, so that what follows is
// what a retrieval reads and what came before is left to Retrieve ALL.
void ClearOverTheLine(CFrameLoggerRig& rig)
{
    const BYTE clear[] = {0x00, 0x00, 0xFD, 1, 2, 0xFE};
    rig.logger.Receive(clear, sizeof clear, rig.clock.Now());
    rig.logger.DropArrived(rig.clock.Now() + 60000);    // the echoes went nowhere
    rig.logger.ClearReceived();
}

// Nothing to turn into a document: no document, no box, no file dialog.
TEST(NewLoggerData, NullDataDoesNothing)
{
    CFrameLoggerRig rig;
    ASSERT_NE(rig.frame, nullptr);
    EXPECT_EQ(rig.frame->SendMessage(UM_NEW_LOGGER_DATA, 0, 0), 0);
    rig.Settle();
    EXPECT_TRUE(rig.DocumentTitles().empty());
    EXPECT_TRUE(rig.Boxes().empty());
    EXPECT_TRUE(rig.FileDialogs().empty());
}

// Retrieve Data over each connection: the records become a new, unsaved document titled by
// the serial number, and its Save As proposes the default name; cancelled, the document stays.
// The driver cable is not supported any more, and says so once.
enum class Line { Serial, Hid, Driver };

struct RetrieveCase
{
    const char* name;
    Line line;
    std::vector<CString> boxCaptions;
};

void PrintTo(const RetrieveCase& c, std::ostream* os)
{
    *os << c.name;
}

class RetrieveOver : public testing::TestWithParam<RetrieveCase>
{
};

TEST_P(RetrieveOver, RecordsBecomeANewUnsavedDocument)
{
    const RetrieveCase& c = GetParam();
    CFrameLoggerRig rig;
    PrepareLogger(rig.logger);
    rig.logger.AddRecord(kDay + 3600, true);
    rig.logger.AddRecord(kDay + 7200, false);
    rig.logger.AddRecord(kDay + 10800 + 17, true);    // 17 s into its 6-minute unit
    rig.logger.SetOn(true);
    if (c.line != Line::Serial) {
        ASSERT_TRUE(rig.PlugCable(c.line == Line::Hid));
        rig.SetConnType(2);
    }
    {
        CDialogScript script;
        rig.Command(ID_RETRIEVE_DATA);
    }

    EXPECT_EQ(rig.DocumentTitles(), std::vector<CString>{"SIM0001 (*unsaved*)"});
    EXPECT_EQ(DocumentRecords(rig),
              AsRetrieved(DecodeMemory(rig.logger.MemoryImage(), 0, 3), true));
    const auto dialogs = rig.FileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(dialogs[0].bOpenFileDialog);
    EXPECT_EQ(dialogs[0].fileName.Right(13), "SIM000101.log");
    std::vector<CString> captions;
    for (const auto& box : rig.ShownBoxes())
        captions.push_back(box.caption);
    EXPECT_EQ(captions, c.boxCaptions);
    if (c.line == Line::Serial) {
        EXPECT_EQ(Commands(rig), (std::vector<std::string>{"status", "retrieve"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, RetrieveOver,
                         testing::Values(RetrieveCase{"Serial", Line::Serial, {}},
                                         RetrieveCase{"HidCable", Line::Hid, {}},
                                         RetrieveCase{"DriverCable", Line::Driver,
                                                      {"Communication Cable Information"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Retrieve ALL reads the whole memory, also what was stored before the last clear.
struct WholeCase
{
    const char* name;
    UINT command;
    std::size_t first;     // the stored words the document holds
    std::size_t count;
    const char* request;
};

void PrintTo(const WholeCase& c, std::ostream* os)
{
    *os << c.name;
}

class RetrieveWhole : public testing::TestWithParam<WholeCase>
{
};

TEST_P(RetrieveWhole, ReadsFromTheLastClearOrTheWholeMemory)
{
    const WholeCase& c = GetParam();
    CFrameLoggerRig rig(0, 40);
    PrepareLogger(rig.logger);
    rig.logger.AddRecord(kDay + 600, true);
    rig.logger.AddRecord(kDay + 1200, false);
    ClearOverTheLine(rig);
    rig.logger.AddRecord(kDay + 3600, true);
    rig.logger.AddRecord(kDay + 7200, false);
    {
        CDialogScript script;
        rig.Command(c.command);
    }

    EXPECT_EQ(rig.DocumentTitles(), std::vector<CString>{"SIM0001 (*unsaved*)"});
    EXPECT_EQ(DocumentRecords(rig),
              AsRetrieved(DecodeMemory(rig.logger.MemoryImage(), c.first, c.count), false));
    EXPECT_EQ(Commands(rig), (std::vector<std::string>{"status", c.request}));
}

INSTANTIATE_TEST_SUITE_P(Commands, RetrieveWhole,
                         testing::Values(WholeCase{"Data", ID_RETRIEVE_DATA, 2, 2, "retrieve"},
                                         WholeCase{"AllData", ID_RETRIEVE_ALL_DATA, 0, 4,
                                                   "retrieve all"}),
                         [](const auto& info) { return std::string(info.param.name); });

// In the second service mode the records are checked: an error is shown, and the data still
// becomes a document.
TEST(RetrieveData, ServiceModeShowsARecordErrorAndStillOpens)
{
    CFrameLoggerRig rig(2);
    PrepareLogger(rig.logger);
    rig.logger.AddRecord(kDay + 3600, true);
    rig.logger.AddRecord(kDay + 7200, false);
    rig.logger.AddRecord(kDay + 10800, false);    // OFF after OFF
    {
        CDialogScript script;
        rig.Command(ID_RETRIEVE_DATA);
    }

    EXPECT_EQ(rig.Boxes(),
              (std::vector<CString>{
                  "An error was detected in the data at record 3\nSequential \"Turned ON\" (or "
                  "\"Turned OFF\") records were found\nwithout a corresponding \"Turned OFF\" "
                  "(or \"Turned ON\").",
                  // The Summary it opens in offers the list of the errors.
                  "File: SIM0001 (*unsaved*)\n\nWarning: Data errors were encountered in this "
                  "file.\n\nThe Summary calculations are based on all data in this file.\n\nDo "
                  "you want to scan for all data errors in this file and view \nthe list of "
                  "errors before continuing?"}));
    EXPECT_EQ(rig.DocumentTitles(), std::vector<CString>{"SIM0001 (*unsaved*)"});
    EXPECT_EQ(DocumentRecords(rig),
              AsRetrieved(DecodeMemory(rig.logger.MemoryImage(), 0, 3), false));
}

// Display Logger Status on a serial logger shows its status, without a record count.
TEST(DisplayLoggerStatus, ShowsTheSerialLoggersStatus)
{
    CFrameLoggerRig rig;
    PrepareLogger(rig.logger);
    CString serialNumber;
    CString recordCount;
    {
        CDialogScript script;
        script.Then([&] {
            const HWND hDlg = script.Dialog(IDD_LOGGER_STATUS);
            if (hDlg == nullptr ||
                CDialogScript::ItemText(hDlg, IDC_LOGGER_SERIAL_NUMBER).IsEmpty())
                return false;
            serialNumber = CDialogScript::ItemText(hDlg, IDC_LOGGER_SERIAL_NUMBER);
            recordCount = CDialogScript::ItemText(hDlg, IDC_LOGGER_RECORD_COUNT);
            CDialogScript::Press(hDlg, IDCANCEL);
            return true;
        });
        rig.Command(ID_DISPLAY_LOGGER_STATUS);
        EXPECT_TRUE(script.Finished());
    }
    EXPECT_EQ(serialNumber, "SIM0001");
    EXPECT_EQ(recordCount, "Not Available for Serial Kestrions");
    EXPECT_TRUE(rig.Boxes().empty());
    ASSERT_FALSE(Commands(rig).empty());
    EXPECT_EQ(Commands(rig).front(), "status");
}

// With a logger update known, only Retrieve Data ends with the offer on a serial port: Retrieve
// ALL never, and Display Logger Status only on the HID cable.
struct OfferCase
{
    const char* name;
    UINT command;
    bool offered;
};

void PrintTo(const OfferCase& c, std::ostream* os)
{
    *os << c.name;
}

class FirmwareCheckAfter : public testing::TestWithParam<OfferCase>
{
};

TEST_P(FirmwareCheckAfter, SerialCommand)
{
    const OfferCase& c = GetParam();
    CFrameLoggerRig rig;
    PrepareLogger(rig.logger);
    rig.logger.AddRecord(kDay + 3600, true);
    rig.app.SetLoggerUpdateAvailable(1);
    bool offered = false;
    {
        CDialogScript script;
        // The status dialog stays open until closed; the retrieval closes itself.
        if (c.command == ID_DISPLAY_LOGGER_STATUS) {
            script.Then([&] {
                const HWND hDlg = script.Dialog(IDD_LOGGER_STATUS);
                if (hDlg == nullptr ||
                    CDialogScript::ItemText(hDlg, IDC_LOGGER_SERIAL_NUMBER).IsEmpty())
                    return false;
                CDialogScript::Press(hDlg, IDCANCEL);
                return true;
            });
        }
        script.Then(AnswerOffer(script, offered));
        rig.Command(c.command);
        rig.Settle();
    }
    EXPECT_EQ(offered, c.offered);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FirmwareCheckAfter,
    testing::Values(OfferCase{"RetrieveData", ID_RETRIEVE_DATA, true},
                    OfferCase{"RetrieveAllData", ID_RETRIEVE_ALL_DATA, false},
                    OfferCase{"DisplayLoggerStatus", ID_DISPLAY_LOGGER_STATUS, false}),
    [](const auto& info) { return std::string(info.param.name); });

// No logger to talk to: the command returns with no dialog and no document. On the serial
// port the saved port opens but its logger does not answer the wake-up, and on the USB
// connection no cable is found: 1294. A HID cable without a logger is no error: nothing is
// shown.
enum class Missing { SerialLogger, Cable, LoggerOnCable };

struct NoConnectionCase
{
    const char* name;
    UINT command;
    Missing missing;
};

void PrintTo(const NoConnectionCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoConnection : public testing::TestWithParam<NoConnectionCase>
{
};

TEST_P(NoConnection, CommandReturnsWithoutADialog)
{
    const NoConnectionCase& c = GetParam();
    CFrameLoggerRig rig;
    PrepareLogger(rig.logger);
    rig.logger.GetFaults().echo[0xFD] = CLoggerSimulator::Echo::None;
    if (c.missing != Missing::SerialLogger)
        rig.SetConnType(2);
    if (c.missing == Missing::LoggerOnCable) {
        ASSERT_TRUE(rig.PlugCable(true, false));
    }
    {
        CDialogScript script;
        rig.Command(c.command);
        EXPECT_EQ(CDialogScript::LastDialog(), nullptr) << "no dialog opens";
    }
    const std::vector<CString> noCable{CFrameLoggerRig::Text(IDS_NO_COMM_CABLE)};
    EXPECT_EQ(rig.Boxes(),
              c.missing == Missing::LoggerOnCable ? std::vector<CString>{} : noCable);
    EXPECT_TRUE(rig.DocumentTitles().empty());
    EXPECT_TRUE(Commands(rig).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, NoConnection,
    testing::Values(
        NoConnectionCase{"SerialRetrieveData", ID_RETRIEVE_DATA, Missing::SerialLogger},
        NoConnectionCase{"SerialRetrieveAllData", ID_RETRIEVE_ALL_DATA, Missing::SerialLogger},
        NoConnectionCase{"SerialDisplayLoggerStatus", ID_DISPLAY_LOGGER_STATUS,
                         Missing::SerialLogger},
        NoConnectionCase{"UsbRetrieveData", ID_RETRIEVE_DATA, Missing::Cable},
        NoConnectionCase{"UsbRetrieveAllData", ID_RETRIEVE_ALL_DATA, Missing::Cable},
        NoConnectionCase{"UsbDisplayLoggerStatus", ID_DISPLAY_LOGGER_STATUS, Missing::Cable},
        NoConnectionCase{"CableRetrieveData", ID_RETRIEVE_DATA, Missing::LoggerOnCable},
        NoConnectionCase{"CableRetrieveAllData", ID_RETRIEVE_ALL_DATA, Missing::LoggerOnCable},
        NoConnectionCase{"CableDisplayLoggerStatus", ID_DISPLAY_LOGGER_STATUS,
                         Missing::LoggerOnCable}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The road of `make run-sim`, in real time ----

// PC Setup answered as a user does: the connection, and the port named by its text.
void ChooseInPCSetup(CMainFrame& frame, UINT connection, const std::string& port)
{
    CDialogDriver driver;
    driver.On(IDD_PC_SETUP, [&](HWND hDlg) {
        ::SendDlgItemMessage(hDlg, connection, BM_CLICK, 0, 0);
        if (!port.empty()) {
            // Picked from the list: the selection, then the notice the list sends for it.
            const HWND list = ::GetDlgItem(hDlg, IDC_PCS_PORT);
            ASSERT_GE(::SendMessage(list, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(port.c_str())),
                      0);
            ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDC_PCS_PORT, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(list));
        }
        ::SendDlgItemMessage(hDlg, IDOK, BM_CLICK, 0, 0);
    });
    frame.SendMessage(WM_COMMAND, ID_PC_SETUP);
    AfxPumpPendingMessages();
}

// The simulator's 500 records of `make run-sim` are retrieved, saved and read back; the status
// display shows the logger; with the USB connection and no cable each command says so.
TEST(RunSimRoad, RetrieveSaveStatusThenNoCable)
{
    CLoggerSimProcess sim(TORVELLAN_LOGGER_SIM, {"--records", "500"});
    const std::string port = sim.FirstLine();
    ASSERT_EQ(port.rfind("/dev/", 0), 0u) << port;

    CAppFolders folders;
    folders.Environment().Set("TORVELLAN_SIMULATED_PORT", port);
    CScriptedUiServices ui;
    CTestTorvellanApp app;
    // The program's device manager over simulated cables, none of them plugged in.
    auto hid = std::make_shared<CHidCableSimulator>(0x1234);
    auto driver = std::make_shared<CDriverCableSimulator>(0x1234, 0x0100, 0);
    hid->Unplug();
    driver->Unplug();
    CUSBComm cables(driver, hid, SimulatedCableIds(), &app);
    struct CManagerScope
    {
        IUsbDeviceManager* previous;
        ~CManagerScope() { SetUsbDeviceManager(previous); }
    } managerScope{SetUsbDeviceManager(&cables)};
    const std::string program = folders.Program() + "/torvellan";
    const char* argv[] = {program.c_str()};
    AfxSetCommandLine(1, argv);
    app.SetProgramArguments(1, argv);
    ASSERT_TRUE(app.InitInstance());
    AfxPumpPendingMessages();
    CMainFrame* frame = CMainFrame::GetMainFrame();
    ASSERT_NE(frame, nullptr);
    if (CSplashWnd* splash = CSplashWnd::GetSplashWnd())
        splash->HideSplashScreen();
    const std::size_t boxesBefore = ui.Shown().size();

    ChooseInPCSetup(*frame, IDC_PCS_SERIAL_LOGGER, port);
    EXPECT_EQ(app.GetConnType(), 1);

    const std::string saved = folders.File("road.log");
    CScriptedUiServices::CFileAnswer answer;
    answer.paths.emplace_back(saved.c_str());
    ui.AnswerFile(answer);
    {
        CDialogScript script;
        frame->SendMessage(WM_COMMAND, ID_RETRIEVE_DATA);
        AfxPumpPendingMessages();
    }
    EXPECT_EQ(ui.Shown().size(), boxesBefore) << "no box on the way";

    CLoggerDataDoc doc;
    doc.m_bAutoDelete = FALSE;
    ASSERT_TRUE(doc.LoadFile(saved.c_str()));
    ASSERT_EQ(doc.GetLoggerDataCount(), 1);
    EXPECT_EQ(doc.GetLoggerData(0)->GetSerialNumber(), "SIM0001");
    ASSERT_EQ(doc.GetRecordCount(0), 501);
    // From 24 December 2021 00:00 at UTC-5 (1640322000, see kDay), 600 s apart, alternating
    // from ON to the last, OFF; the first marked "Was".
    constexpr std::int64_t kFirst = 1640322000;
    for (int i = 0; i < 500; ++i) {
        SCOPED_TRACE(i);
        CTimestampTOU record;
        ASSERT_TRUE(doc.GetRecord(i, record, 0));
        EXPECT_EQ(record.GetTime().GetTime(), kFirst + 600 * i);
        const int state = (i % 2 == 0 ? 0x80 : 0x00) | (i == 0 ? 0x01 : 0x00);
        EXPECT_EQ(record.GetStateByte(), state);
    }
    // "Was OFF" at the logger's clock, which started 660 s after the last record and ran on.
    CTimestampTOU last;
    ASSERT_TRUE(doc.GetRecord(500, last, 0));
    EXPECT_EQ(last.GetStateByte(), 0x01);
    EXPECT_GE(last.GetTime().GetTime(), kFirst + 600 * 499 + 660);

    CString serialNumber;
    CString recordCount;
    {
        CDialogScript script;
        script.Then([&] {
            const HWND hDlg = script.Dialog(IDD_LOGGER_STATUS);
            if (hDlg == nullptr ||
                CDialogScript::ItemText(hDlg, IDC_LOGGER_SERIAL_NUMBER).IsEmpty())
                return false;
            serialNumber = CDialogScript::ItemText(hDlg, IDC_LOGGER_SERIAL_NUMBER);
            recordCount = CDialogScript::ItemText(hDlg, IDC_LOGGER_RECORD_COUNT);
            CDialogScript::Press(hDlg, IDCANCEL);
            return true;
        });
        frame->SendMessage(WM_COMMAND, ID_DISPLAY_LOGGER_STATUS);
        AfxPumpPendingMessages();
    }
    EXPECT_EQ(serialNumber, "SIM0001");
    EXPECT_EQ(recordCount, "Not Available for Serial Kestrions");

    ChooseInPCSetup(*frame, IDC_PCS_USB_LOGGER, {});
    EXPECT_EQ(app.GetConnType(), 2);
    // Every Logger command stops at its connection check; Quick Setup, once past its own
    // question, meets it once per step.
    const std::pair<UINT, int> commands[] = {
        {ID_RETRIEVE_DATA, 1},         {ID_RETRIEVE_ALL_DATA, 1},
        {ID_DISPLAY_LOGGER_STATUS, 1}, {ID_EDIT_LOGGER_DESCRIPTION, 1},
        {ID_SET_SERIAL_NUMBER, 1},     {ID_CLEAR_LOGGER_MEMORY, 1},
        {ID_MANUALLY_SET_LOGGER_TIME, 1}, {ID_SYNCHRONIZE_TIME, 1},
        {ID_INITIALIZE_LOGGER, 1},     {ID_SPECIAL_COUNTS, 1},
        {ID_QUICK_SETUP, 3},
    };
    for (const auto& [command, checks] : commands) {
        SCOPED_TRACE(command);
        const std::size_t before = ui.Shown().size();
        ui.Answer(IDOK);    // Quick Setup's question; the others ask none
        frame->SendMessage(WM_COMMAND, command);
        AfxPumpPendingMessages();
        const auto shown = ui.Shown();
        std::vector<CString> noCable;
        for (std::size_t i = before; i < shown.size(); ++i) {
            if (shown[i].text == CFrameLoggerRig::Text(IDS_NO_COMM_CABLE))
                noCable.push_back(shown[i].text);
        }
        EXPECT_EQ(noCable.size(), static_cast<std::size_t>(checks));
        EXPECT_EQ(shown.size() - before, static_cast<std::size_t>(checks) +
                                             (command == ID_QUICK_SETUP ? 1 : 0));
    }

    // The retrieved document is saved: closing asks nothing.
    EXPECT_TRUE(CloseMainWindow(app));
    app.ExitInstance();
}

} // namespace
