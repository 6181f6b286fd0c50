#include "app/MainFrm.h"

#include "app/TorvellanApp.h"
#include "comm/USBComm.h"
#include "comm/USBHid.h"
#include "comm/UsbDeviceManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "platform/core/TimeZone.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/DialogTemplate.h"
#include "platform/win32/SerialBackend.h"
#include "resources/resource.h"
#include "tests/app/FrameLoggerRig.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/DialogScript.h"
#include "tests/support/DriverCableSimulator.h"
#include "tests/support/FakeCableHost.h"
#include "tests/support/HidCableSimulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using case_print::PrintTo;

// Calendar seconds of the PC's wall clock now (its fields read as if UTC): what a logger set
// from the PC's clock shows.
std::int64_t PcWallClockSeconds()
{
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    localtime_r(&now, &fields);
    return timegm(&fields);
}

// Faults of the PC's serial port that the simulator's line cannot play, counted over every
// port the program opens: the wake-up request number `silentWake` never reaches the logger
// (so no echo comes), and once wake-up number `goneAfterWake` has been answered the device is
// gone for good (the port reports itself closed and will not open again).
struct CPortFaults
{
    int silentWake = 0;
    int goneAfterWake = 0;
    std::atomic<int> wakes{0};
    std::atomic<bool> gone{false};
};

class CFaultyPort final : public ISerialBackend
{
public:
    CFaultyPort(std::unique_ptr<ISerialBackend> inner, CPortFaults& faults)
        : m_inner(std::move(inner)), m_faults(faults)
    {
    }
    DWORD Open(const CString& portName) override
    {
        return m_faults.gone ? ERROR_FILE_NOT_FOUND : m_inner->Open(portName);
    }
    void Close() override { m_inner->Close(); }
    BOOL IsOpen() const override { return !m_faults.gone && m_inner->IsOpen(); }
    DWORD SetTimeouts(const COMMTIMEOUTS& timeouts) override
    {
        return m_inner->SetTimeouts(timeouts);
    }
    DWORD SetLine(DWORD baudRate) override { return m_inner->SetLine(baudRate); }
    DWORD Purge() override { return m_inner->Purge(); }
    DWORD GetQueuedCount(DWORD* count) override { return m_inner->GetQueuedCount(count); }
    DWORD Read(BYTE* buffer, DWORD count, DWORD waitMs, DWORD* received,
               BOOL* completedAtOnce) override
    {
        const DWORD result = m_inner->Read(buffer, count, waitMs, received, completedAtOnce);
        if (m_awaitingEcho && result == 0 && *received > 0) {
            m_awaitingEcho = false;
            m_faults.gone = true;
        }
        return result;
    }
    DWORD Write(const BYTE* data, DWORD count, DWORD* written) override
    {
        if (count == 1 && data[0] == 0xFD) {
            const int wake = ++m_faults.wakes;
            if (wake == m_faults.silentWake) {
                *written = 1;
                return 0;
            }
            m_awaitingEcho = wake == m_faults.goneAfterWake;
        }
        return m_inner->Write(data, count, written);
    }
    DWORD WriteNow(const BYTE* data, DWORD count, DWORD* written) override
    {
        return m_inner->WriteNow(data, count, written);
    }
    void Abort() override { m_inner->Abort(); }

private:
    std::unique_ptr<ISerialBackend> m_inner;
    CPortFaults& m_faults;
    bool m_awaitingEcho = false;
};

// Sits between the program and its message loop: notes the commands posted to the frame, and
// takes "Display Logger Status" out of the queue (its dialog is the status command's own
// business; here only the request counts).
class CFrameWatch final : public CMessageLoopHost
{
public:
    explicit CFrameWatch(HWND frame) : m_frame(frame), m_previous(AfxSetMessageLoopHost(this)) {}
    ~CFrameWatch() override { AfxSetMessageLoopHost(m_previous); }
    CFrameWatch(const CFrameWatch&) = delete;
    CFrameWatch& operator=(const CFrameWatch&) = delete;

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->hwnd == m_frame && pMsg->message == WM_COMMAND &&
            LOWORD(pMsg->wParam) == ID_DISPLAY_LOGGER_STATUS) {
            ++statusRequests;
            return TRUE;
        }
        return m_previous->PreTranslateMessage(pMsg);
    }
    BOOL DispatchThreadMessageEx(MSG* pMsg) override
    {
        return m_previous->DispatchThreadMessageEx(pMsg);
    }
    CWnd* GetMainWnd() override { return m_previous->GetMainWnd(); }

    int statusRequests = 0;

private:
    HWND m_frame;
    CMessageLoopHost* m_previous;
};

// A command cancelled on this thread (a dialog closing) spins until its worker has ended,
// running the application's idle work meanwhile; a worker that sleeps after its end message
// needs time to move then, which the rig's clock mover does not give while this thread runs.
// A child of the frame sees every idle pass.
class CIdleNudge final : public CWnd
{
public:
    explicit CIdleNudge(CVirtualClock& clock) : m_clock(clock) {}
    ~CIdleNudge() override
    {
        if (m_hWnd != nullptr)
            DestroyWindow();
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_IDLEUPDATECMDUI && m_clock.BlockedCount() > 0)
            m_clock.Advance(10);
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    CVirtualClock& m_clock;
};

// Answers the logger firmware offer with "Update Later" and counts it. Made after the dialog
// script, whose hook it passes every dialog on to.
class COfferWatch
{
public:
    COfferWatch() = default;
    COfferWatch(const COfferWatch&) = delete;
    COfferWatch& operator=(const COfferWatch&) = delete;

    int offers = 0;
    // Runs for each dialog made, after the script's hook.
    std::function<void(HWND, UINT)> also;

private:
    void Seen(HWND hDlg, UINT nIDTemplate)
    {
        if (nIDTemplate == IDD_LOGGER_UPDATE_AVAILABLE) {
            ++offers;
            ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
        }
        if (also)
            also(hDlg, nIDTemplate);
    }

    CInitDialogWatch m_watch{[this](HWND hDlg, UINT nIDTemplate) { Seen(hDlg, nIDTemplate); }};
};

// What the user does in the dialog the command opens.
enum class Act
{
    None,
    DescriptionApply,    // types "Boiler 2" and presses Apply
    DescriptionExit,
    SerialApply,         // types "SIM0002" and presses Apply
    InitComplete,        // presses Initialize and lets the run end
    InitExit,            // presses Exit at once
    InitExitDuringClock, // presses Initialize, then Exit while the clock is being set
    CountsExit,          // waits for the counts, then Exit
    SetTimeOK,           // types 3/7/22 8:30:15 and presses OK
    SetTimeCancel,
};

// The logger on the PC's serial port, with a newer logger firmware known, so that every
// command that ends with the firmware check shows the offer.
class LoggerCommands : public testing::Test
{
protected:
    LoggerCommands()
    {
        m_rig.logger.SetSerialNumber("SIM0001");
        m_rig.logger.SetDescription("Pump 3");
        m_rig.logger.SetClock(2021, 12, 24, 13, 5, 9);
        m_rig.logger.SetSpecialCounts(7, 3);
        for (int i = 0; i < 10; ++i)
            m_rig.logger.AddRecord(1640322000 + i * 600, i % 2 == 0);
        m_rig.app.SetLoggerUpdateAvailable(1);
        if (m_rig.frame != nullptr) {
            m_watch.emplace(m_rig.frame->GetSafeHwnd());
            m_nudge.Create(nullptr, "", WS_CHILD, CRect(0, 0, 1, 1), m_rig.frame, 1);
        }
        m_previousFactory = SetSerialBackendFactory([this] {
            return std::unique_ptr<ISerialBackend>(
                std::make_unique<CFaultyPort>(m_previousFactory(), m_faults));
        });
    }
    ~LoggerCommands() override
    {
        SetSerialBackendFactory(m_previousFactory);
        SelectTimeZone(TimeZone::Fixed);
    }

    void Command(UINT nID) { m_rig.Command(nID); }
    // The boxes shown, without those of the firmware check's look for the USB cable, which
    // this PC does not have.
    std::vector<CString> Boxes() const
    {
        std::vector<CString> boxes = m_rig.Boxes();
        std::erase_if(boxes, [](const CString& text) {
            return text.Left(17) == "Error: USB device";
        });
        return boxes;
    }
    static std::vector<CString> Texts(const std::vector<UINT>& ids)
    {
        std::vector<CString> texts;
        for (const UINT id : ids)
            texts.push_back(CFrameLoggerRig::Text(id));
        return texts;
    }
    // The commands that changed the logger, in the order it received them.
    std::vector<std::string> Changes() const
    {
        std::vector<std::string> changes;
        for (const std::string& e : m_rig.Exchanges())
            if (e == "clear" || e == "clock" || e == "description" || e == "counts")
                changes.push_back(e);
        return changes;
    }
    int StatusRequests() const { return m_watch ? m_watch->statusRequests : -1; }
    void Play(Act act)
    {
        const auto press = [this](UINT dialog, UINT button, std::function<bool(HWND)> ready) {
            m_script.Then([this, dialog, button, ready] {
                const HWND hDlg = m_script.Dialog(dialog);
                if (hDlg == nullptr || (ready && !ready(hDlg)))
                    return false;
                CDialogScript::Press(hDlg, button);
                return true;
            });
        };
        // The logger's texts have arrived in the dialog.
        const auto read = [](HWND hDlg) {
            return CDialogScript::ItemText(hDlg, IDC_LOGGER_DESCRIPTION) == "Pump 3";
        };
        const auto type = [read](UINT field, const char* text) {
            return [read, field, text](HWND hDlg) {
                if (!read(hDlg))
                    return false;
                ::SetDlgItemText(hDlg, static_cast<int>(field), text);
                return true;
            };
        };
        switch (act) {
        case Act::None:
            break;
        case Act::DescriptionApply:
            press(IDD_LOGGER_DESCRIPTION, IDOK, type(IDC_LOGGER_DESCRIPTION, "Boiler 2"));
            break;
        case Act::DescriptionExit:
            press(IDD_LOGGER_DESCRIPTION, IDCANCEL, read);
            break;
        case Act::SerialApply:
            press(IDD_LOGGER_DESCRIPTION, IDOK, type(IDC_LOGGER_SERIAL_ENTRY, "SIM0002"));
            break;
        case Act::InitComplete:
            press(IDD_INIT_LOGGER, IDOK, {});
            break;
        case Act::InitExit:
            press(IDD_INIT_LOGGER, IDCANCEL, {});
            break;
        case Act::InitExitDuringClock:
            press(IDD_INIT_LOGGER, IDOK, {});
            press(IDD_INIT_LOGGER, IDCANCEL, {});
            break;
        case Act::CountsExit:
            press(IDD_RESET_COUNTS, IDCANCEL, [](HWND hDlg) {
                return CDialogScript::ItemText(hDlg, IDC_RESET_COUNT) == "3";
            });
            break;
        case Act::SetTimeOK:
            press(IDD_SET_TIME, IDOK, [](HWND hDlg) {
                const UINT fields[] = {IDC_SET_TIME_MONTH, IDC_SET_TIME_DAY,
                                       IDC_SET_TIME_YEAR,  IDC_SET_TIME_HOUR,
                                       IDC_SET_TIME_MINUTE, IDC_SET_TIME_SECOND};
                const char* typed[] = {"3", "7", "22", "8", "30", "15"};
                for (int i = 0; i < 6; ++i)
                    ::SetDlgItemText(hDlg, static_cast<int>(fields[i]), typed[i]);
                return true;
            });
            break;
        case Act::SetTimeCancel:
            press(IDD_SET_TIME, IDCANCEL, {});
            break;
        }
    }

    CPortFaults m_faults;    // outlives the ports the program still holds at the end
    CFrameLoggerRig m_rig;
    std::optional<CFrameWatch> m_watch;
    CIdleNudge m_nudge{m_rig.clock};
    CDialogScript m_script;
    COfferWatch m_offers;

private:
    SerialBackendFactory m_previousFactory;
};


struct CommandCase
{
    const char* name;
    UINT command;
    std::vector<int> answers;           // to the boxes, in order
    Act act;
    std::vector<UINT> boxes;            // string ids shown
    std::vector<std::string> changes;   // what the logger took
    int offers;                         // the firmware check ran
    int statusRequests;                 // Display Logger Status was asked for
};

class LoggerCommandEnd : public LoggerCommands, public testing::WithParamInterface<CommandCase>
{
};

// Each command from its menu item: its question, its dialog or its own logger command, and
// how it ends: with the firmware check, or by asking for the status display instead.
TEST_P(LoggerCommandEnd, EndsAsItShould)
{
    const CommandCase& c = GetParam();
    ASSERT_NE(m_rig.frame, nullptr);
    for (const int answer : c.answers)
        m_rig.ui.Answer(answer);
    Play(c.act);
    Command(c.command);
    const std::vector<CString> boxes = Texts(c.boxes);
    // The frame's own clear and clock commands end later, on their end messages.
    EXPECT_TRUE(m_rig.PumpUntil([&] {
        return Boxes().size() >= boxes.size() && m_offers.offers >= c.offers &&
               StatusRequests() >= c.statusRequests;
    }));
    m_rig.Settle();

    EXPECT_TRUE(m_script.Finished());
    EXPECT_EQ(Boxes(), boxes);
    EXPECT_EQ(Changes(), c.changes);
    EXPECT_EQ(m_offers.offers, c.offers);
    EXPECT_EQ(StatusRequests(), c.statusRequests);
    EXPECT_EQ(GetCurrentTimeZone(), TimeZone::Fixed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoggerCommandEnd,
    testing::Values(
        CommandCase{"ClearYes", ID_CLEAR_LOGGER_MEMORY, {IDYES}, Act::None,
                    {IDS_ASK_CLEAR_LOGGER_DATA, IDS_LOGGER_MEMORY_CLEARED}, {"clear"}, 1, 0},
        CommandCase{"ClearNo", ID_CLEAR_LOGGER_MEMORY, {IDNO}, Act::None,
                    {IDS_ASK_CLEAR_LOGGER_DATA}, {}, 1, 0},
        CommandCase{"SynchronizeYes", ID_SYNCHRONIZE_TIME, {IDYES}, Act::None,
                    {IDS_ASK_CHANGE_LOGGER_TIME}, {"clock"}, 0, 1},
        CommandCase{"SynchronizeNo", ID_SYNCHRONIZE_TIME, {IDNO}, Act::None,
                    {IDS_ASK_CHANGE_LOGGER_TIME}, {}, 1, 0},
        CommandCase{"ManualTimeSet", ID_MANUALLY_SET_LOGGER_TIME, {IDYES}, Act::SetTimeOK,
                    {IDS_ASK_CHANGE_LOGGER_TIME}, {"clock"}, 0, 1},
        CommandCase{"ManualTimeCancel", ID_MANUALLY_SET_LOGGER_TIME, {IDYES},
                    Act::SetTimeCancel, {IDS_ASK_CHANGE_LOGGER_TIME}, {}, 1, 0},
        CommandCase{"ManualTimeNo", ID_MANUALLY_SET_LOGGER_TIME, {IDNO}, Act::None,
                    {IDS_ASK_CHANGE_LOGGER_TIME}, {}, 1, 0},
        CommandCase{"DescriptionWritten", ID_EDIT_LOGGER_DESCRIPTION, {},
                    Act::DescriptionApply, {}, {"description"}, 0, 1},
        CommandCase{"DescriptionExit", ID_EDIT_LOGGER_DESCRIPTION, {}, Act::DescriptionExit,
                    {}, {}, 1, 0},
        CommandCase{"SerialNumberWritten", ID_SET_SERIAL_NUMBER, {}, Act::SerialApply, {},
                    {"description"}, 1, 1},
        CommandCase{"InitializeComplete", ID_INITIALIZE_LOGGER, {}, Act::InitComplete, {},
                    {"clock", "description", "clear", "counts"}, 1, 1},
        CommandCase{"InitializeExit", ID_INITIALIZE_LOGGER, {}, Act::InitExit, {}, {}, 1, 0},
        CommandCase{"SpecialCountsExit", ID_SPECIAL_COUNTS, {}, Act::CountsExit, {}, {}, 1,
                    0}),
    [](const testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

enum class Fault
{
    None,
    PortGoneAfterWake,    // the frame's own wake-up is answered, then the port is gone
    ClockNotTaken,        // the logger never acknowledges a new time
};

struct ZoneCase
{
    const char* name;
    UINT command;
    std::vector<int> answers;
    Act act;
    Fault fault;
    std::vector<UINT> boxes;
    bool followUp;    // the status display or the firmware offer comes last
};

class ClockZone : public LoggerCommands, public testing::WithParamInterface<ZoneCase>
{
};

// A clock command takes the PC's time in the PC's zone; however it ends (set, not started,
// failed, abandoned), later logger times convert in the fixed zone again.
TEST_P(ClockZone, FixedZoneComesBack)
{
    const ZoneCase& c = GetParam();
    ASSERT_NE(m_rig.frame, nullptr);
    // The connection check's probe wakes the logger first; the frame's wake-up is the second.
    if (c.fault == Fault::PortGoneAfterWake)
        m_faults.goneAfterWake = 2;
    if (c.fault == Fault::ClockNotTaken)
        m_rig.logger.GetFaults().clockAck = CLoggerSimulator::ClockAck::None;
    for (const int answer : c.answers)
        m_rig.ui.Answer(answer);
    Play(c.act);
    Command(c.command);
    const std::vector<CString> boxes = Texts(c.boxes);
    EXPECT_TRUE(m_rig.PumpUntil([&] {
        return Boxes().size() >= boxes.size() &&
               (!c.followUp || m_offers.offers + StatusRequests() > 0);
    }));
    m_rig.Settle();

    EXPECT_TRUE(m_script.Finished());
    EXPECT_EQ(Boxes(), boxes);
    EXPECT_EQ(GetCurrentTimeZone(), TimeZone::Fixed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClockZone,
    testing::Values(
        ZoneCase{"SynchronizeSet", ID_SYNCHRONIZE_TIME, {IDYES}, Act::None, Fault::None,
                 {IDS_ASK_CHANGE_LOGGER_TIME}, true},
        ZoneCase{"SynchronizeNotStarted", ID_SYNCHRONIZE_TIME, {IDYES}, Act::None,
                 Fault::PortGoneAfterWake, {IDS_ASK_CHANGE_LOGGER_TIME, IDS_CLOCK_SET_FAILED},
                 false},
        // The worker reports the line's failure, the frame the clock's.
        ZoneCase{"SynchronizeFailed", ID_SYNCHRONIZE_TIME, {IDYES}, Act::None,
                 Fault::ClockNotTaken,
                 {IDS_ASK_CHANGE_LOGGER_TIME, IDS_LOGGER_COMM_ERROR, IDS_CLOCK_SET_FAILED},
                 false},
        ZoneCase{"ManualTimeSet", ID_MANUALLY_SET_LOGGER_TIME, {IDYES}, Act::SetTimeOK,
                 Fault::None, {IDS_ASK_CHANGE_LOGGER_TIME}, true},
        ZoneCase{"ManualTimeCancel", ID_MANUALLY_SET_LOGGER_TIME, {IDYES},
                 Act::SetTimeCancel, Fault::None, {IDS_ASK_CHANGE_LOGGER_TIME}, true},
        ZoneCase{"InitializeComplete", ID_INITIALIZE_LOGGER, {}, Act::InitComplete,
                 Fault::None, {}, true},
        ZoneCase{"InitializeFailed", ID_INITIALIZE_LOGGER, {}, Act::InitComplete,
                 Fault::ClockNotTaken, {IDS_LOGGER_COMM_ERROR}, true},
        ZoneCase{"InitializeExit", ID_INITIALIZE_LOGGER, {}, Act::InitExitDuringClock,
                 Fault::None, {}, true}),
    [](const testing::TestParamInfo<ZoneCase>& info) { return info.param.name; });

const CString kQuickSetupQuestion =
    "Click OK to set the logger to the time on this PC, clear the logged data, and set the "
    "description line.";

struct QuickSetupCase
{
    const char* name;
    int silentWake;        // see CPortFaults
    bool clearRefused;     // the logger does not echo the clear's first byte
    std::vector<UINT> boxes;    // after Quick Setup's own question
    std::vector<std::string> changes;
    bool cleared;
};

class QuickSetup : public LoggerCommands, public testing::WithParamInterface<QuickSetupCase>
{
};

// Quick Setup writes the description, clears the memory and sets the clock, one step after
// the other: the clock step waits for the clear's end (or error), or starts at once when the
// clear could not start. It asks nothing more on the way, and the commands asked for
// afterwards ask their questions again.
TEST_P(QuickSetup, RunsItsStepsInTurn)
{
    const QuickSetupCase& c = GetParam();
    ASSERT_NE(m_rig.frame, nullptr);
    m_faults.silentWake = c.silentWake;
    if (c.clearRefused)
        m_rig.logger.GetFaults().echo[1] = CLoggerSimulator::Echo::None;
    Play(Act::DescriptionApply);
    m_rig.ui.Answer(IDOK);
    const std::int64_t pcBefore = PcWallClockSeconds();
    Command(ID_QUICK_SETUP);
    // The clock's end asks for the status display.
    EXPECT_TRUE(m_rig.PumpUntil([&] { return StatusRequests() > 0; }));
    m_rig.Settle();

    EXPECT_TRUE(m_script.Finished());
    std::vector<CString> boxes = Texts(c.boxes);
    boxes.insert(boxes.begin(), kQuickSetupQuestion);
    EXPECT_EQ(Boxes(), boxes);
    EXPECT_EQ(Changes(), c.changes);
    // Each step is over, the logger sent back to sleep, before the next one wakes it. After
    // the last step the status display may come first: the clock's worker posts its end before
    // it puts the logger to sleep, and the display's new interface ends that worker.
    const std::vector<std::string> exchanges = m_rig.Exchanges();
    for (auto it = exchanges.begin(); it != exchanges.end(); ++it) {
        if (std::find(c.changes.begin(), c.changes.end() - 1, *it) == c.changes.end() - 1)
            continue;
        const auto next = std::find_if(it, exchanges.end(), [](const std::string& e) {
            return e == "sleep" || e == "wake";
        });
        EXPECT_TRUE(next != exchanges.end() && *next == "sleep") << *it;
    }
    EXPECT_EQ(StatusRequests(), 1);
    // Within Quick Setup the clear's end does not offer the firmware.
    EXPECT_EQ(m_offers.offers, 0);
    CLoggerSimulator& logger = m_rig.logger;
    EXPECT_EQ(logger.DescriptionBytes(), "Boiler 2" + std::string(32, '\0'));
    EXPECT_EQ(logger.SinceClearCount(), c.cleared ? 0u : 10u);
    // The logger's clock runs on in virtual time after the set: the commands' pauses.
    EXPECT_GE(logger.ClockSeconds(), pcBefore);
    EXPECT_LE(logger.ClockSeconds(), PcWallClockSeconds() + 60);
    EXPECT_EQ(GetCurrentTimeZone(), TimeZone::Fixed);

    // Quick Setup is over: Clear Logger Memory asks its question again.
    const std::size_t before = Boxes().size();
    m_rig.ui.Answer(IDNO);
    Command(ID_CLEAR_LOGGER_MEMORY);
    const std::vector<CString> after = Boxes();
    ASSERT_EQ(after.size(), before + 1);
    EXPECT_EQ(after.back(), CFrameLoggerRig::Text(IDS_ASK_CLEAR_LOGGER_DATA));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuickSetup,
    testing::Values(
        QuickSetupCase{"AllSteps", 0, false, {IDS_LOGGER_MEMORY_CLEARED},
                       {"description", "clear", "clock"}, true},
        QuickSetupCase{"ClearRefused", 0, true, {}, {"description", "clock"}, false},
        // Wake-ups: the description step's probe, status read and write, then the clear
        // step's probe and the frame's own, which goes unanswered: the serial layer and the
        // frame each report it, and the clear never starts.
        QuickSetupCase{"ClearNotStarted", 5, false,
                       {IDS_LOGGER_COMM_ERROR, IDS_LOGGER_COMM_ERROR}, {"description", "clock"},
                       false}),
    [](const testing::TestParamInfo<QuickSetupCase>& info) { return info.param.name; });

// Cancelled at its question, Quick Setup touches nothing, and Synchronize asks its own
// question again.
TEST_F(LoggerCommands, QuickSetupCancelledDoesNothing)
{
    ASSERT_NE(m_rig.frame, nullptr);
    m_rig.ui.Answer(IDCANCEL);
    Command(ID_QUICK_SETUP);
    m_rig.Settle();
    EXPECT_EQ(Boxes(), std::vector<CString>{kQuickSetupQuestion});
    EXPECT_TRUE(m_rig.Exchanges().empty());

    m_rig.ui.Answer(IDNO);
    Command(ID_SYNCHRONIZE_TIME);
    m_rig.Settle();
    EXPECT_EQ(Boxes(), (std::vector<CString>{kQuickSetupQuestion,
                                             CFrameLoggerRig::Text(IDS_ASK_CHANGE_LOGGER_TIME)}));
    EXPECT_EQ(Changes(), std::vector<std::string>{});
    EXPECT_EQ(StatusRequests(), 0);
}

// Synchronize chosen while Quick Setup still waits for its clear: the new command takes the
// port, so Quick Setup is over. Synchronize asks its own question, and its No ends it with the
// firmware offer, as outside Quick Setup; no clock is set afterwards.
TEST_F(LoggerCommands, CommandDuringQuickSetupEndsIt)
{
    ASSERT_NE(m_rig.frame, nullptr);
    // The logger takes long to acknowledge the clear: Quick Setup is still waiting when the
    // user chooses the next command.
    m_rig.logger.GetFaults().replyDelayMs[2] = 60000;
    Play(Act::DescriptionApply);
    m_rig.ui.Answer(IDOK);
    Command(ID_QUICK_SETUP);
    m_rig.ui.Answer(IDNO);
    Command(ID_SYNCHRONIZE_TIME);
    m_rig.Settle();

    EXPECT_EQ(Boxes(), (std::vector<CString>{kQuickSetupQuestion,
                                             CFrameLoggerRig::Text(IDS_ASK_CHANGE_LOGGER_TIME)}));
    EXPECT_EQ(m_offers.offers, 1);
    EXPECT_EQ(Changes(), std::vector<std::string>{"description"});
    EXPECT_EQ(StatusRequests(), 0);
    EXPECT_EQ(GetCurrentTimeZone(), TimeZone::Fixed);
}

struct FailureCase
{
    const char* name;
    UINT command;
    int silentWake;        // see CPortFaults
    int goneAfterWake;
    bool clearRefused;     // the logger does not echo the clear's first byte
    std::vector<UINT> boxes;
};

class FrameCommandFailure : public LoggerCommands,
                            public testing::WithParamInterface<FailureCase>
{
};

// The frame's own clear and clock commands, answered Yes, meet a logger that does not wake,
// a port that goes before the command starts, or a command that fails: each says so once the
// question was answered, and stops there, without the firmware offer.
TEST_P(FrameCommandFailure, ReportsAndStops)
{
    const FailureCase& c = GetParam();
    ASSERT_NE(m_rig.frame, nullptr);
    m_faults.silentWake = c.silentWake;
    m_faults.goneAfterWake = c.goneAfterWake;
    if (c.clearRefused)
        m_rig.logger.GetFaults().echo[1] = CLoggerSimulator::Echo::None;
    m_rig.ui.Answer(IDYES);
    Command(c.command);
    const std::vector<CString> boxes = Texts(c.boxes);
    EXPECT_TRUE(m_rig.PumpUntil([&] { return Boxes().size() >= boxes.size(); }));
    m_rig.Settle();

    EXPECT_EQ(Boxes(), boxes);
    EXPECT_EQ(Changes(), std::vector<std::string>{});
    EXPECT_EQ(m_rig.logger.SinceClearCount(), 10u);
    EXPECT_EQ(m_offers.offers, 0);
    EXPECT_EQ(StatusRequests(), 0);
    EXPECT_EQ(GetCurrentTimeZone(), TimeZone::Fixed);
}

// Wake-ups: the connection check's probe is the first, the frame's own the second. An
// unanswered wake-up is reported by the serial layer and by the frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameCommandFailure,
    testing::Values(
        FailureCase{"ClearNotAwake", ID_CLEAR_LOGGER_MEMORY, 2, 0, false,
                    {IDS_ASK_CLEAR_LOGGER_DATA, IDS_LOGGER_COMM_ERROR, IDS_LOGGER_COMM_ERROR}},
        FailureCase{"ClearNotStarted", ID_CLEAR_LOGGER_MEMORY, 0, 2, false,
                    {IDS_ASK_CLEAR_LOGGER_DATA, IDS_RESET_FAILED}},
        // The worker gives up quietly; the frame has nothing to add for a clear.
        FailureCase{"ClearRefused", ID_CLEAR_LOGGER_MEMORY, 0, 0, true,
                    {IDS_ASK_CLEAR_LOGGER_DATA}},
        FailureCase{"SynchronizeNotAwake", ID_SYNCHRONIZE_TIME, 2, 0, false,
                    {IDS_ASK_CHANGE_LOGGER_TIME, IDS_LOGGER_COMM_ERROR,
                     IDS_LOGGER_COMM_ERROR}}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

struct NoCableCase
{
    const char* name;
    UINT command;
    int checks;    // connection checks made
};

class NoCable : public LoggerCommands, public testing::WithParamInterface<NoCableCase>
{
};

// With the USB connection chosen and no Communication Cable, every command stops at its
// connection check with 1294; Quick Setup meets it once per step.
TEST_P(NoCable, StopsAtTheConnectionCheck)
{
    const NoCableCase& c = GetParam();
    ASSERT_NE(m_rig.frame, nullptr);
    m_rig.SetConnType(2);
    m_rig.ui.Answer(IDOK);
    Command(c.command);
    m_rig.Settle();

    std::vector<CString> boxes(static_cast<std::size_t>(c.checks),
                               CFrameLoggerRig::Text(IDS_NO_COMM_CABLE));
    if (c.command == ID_QUICK_SETUP)
        boxes.insert(boxes.begin(), kQuickSetupQuestion);
    EXPECT_EQ(Boxes(), boxes);
    EXPECT_TRUE(m_rig.Exchanges().empty());
    EXPECT_EQ(m_offers.offers, 0);
    EXPECT_EQ(StatusRequests(), 0);
    EXPECT_EQ(m_script.Dialog(IDD_LOGGER_DESCRIPTION), nullptr);
    EXPECT_EQ(CDialogScript::LastDialog(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoCable,
    testing::Values(NoCableCase{"EditDescription", ID_EDIT_LOGGER_DESCRIPTION, 1},
                    NoCableCase{"SetSerialNumber", ID_SET_SERIAL_NUMBER, 1},
                    NoCableCase{"ClearMemory", ID_CLEAR_LOGGER_MEMORY, 1},
                    NoCableCase{"ManualTime", ID_MANUALLY_SET_LOGGER_TIME, 1},
                    NoCableCase{"Synchronize", ID_SYNCHRONIZE_TIME, 1},
                    NoCableCase{"Initialize", ID_INITIALIZE_LOGGER, 1},
                    NoCableCase{"SpecialCounts", ID_SPECIAL_COUNTS, 1},
                    NoCableCase{"QuickSetup", ID_QUICK_SETUP, 3}),
    [](const testing::TestParamInfo<NoCableCase>& info) { return info.param.name; });

// A framework exception while the Special Counts dialog runs is reported with the
// framework's box over a usable main window and ends the command: no firmware offer follows.
TEST_F(LoggerCommands, SpecialCountsExceptionIsReported)
{
    ASSERT_NE(m_rig.frame, nullptr);
    m_offers.also = [](HWND, UINT nIDTemplate) {
        if (nIDTemplate == IDD_RESET_COUNTS)
            AfxThrowResourceException();
    };
    Command(ID_SPECIAL_COUNTS);
    m_offers.also = nullptr;
    m_rig.Settle();

    CResourceException e(FALSE);
    char text[256] = "";
    ASSERT_TRUE(e.GetErrorMessage(text, sizeof text));
    EXPECT_EQ(Boxes(), std::vector<CString>{text});
    EXPECT_EQ(m_offers.offers, 0);
    EXPECT_TRUE(m_rig.frame->IsWindowEnabled());
}

// The logger is taken off the HID cable while Clear Logger Memory asks its question: the cable
// then says no logger is attached, and the command stops with 1299 in its own box.
TEST_F(LoggerCommands, ClearOnCableWithoutLoggerStops)
{
    ASSERT_NE(m_rig.frame, nullptr);
    auto hid = std::make_shared<CHidCableSimulator>(0x1234);
    auto driver = std::make_shared<CDriverCableSimulator>(0x1234, 0x0100, 0);
    hid->SetModel(&m_rig.logger);
    hid->SetReply(0x43, {1});    // a logger is attached
    driver->Unplug();
    auto usb = std::make_unique<CUSBComm>(driver, hid, SimulatedCableIds(), &m_rig.app);
    IUsbDeviceManager* previous = SetUsbDeviceManager(usb.get());
    m_rig.SetConnType(2);

    m_rig.ui.Answer(IDYES);
    m_rig.ui.Hold(true);
    std::thread unplug([&] {
        while (m_rig.ui.Holding() == 0)
            GetClock()->Sleep(1);
        hid->SetReply(0x43, {0});
        m_rig.ui.Hold(false);
        m_rig.ui.Release();
    });
    Command(ID_CLEAR_LOGGER_MEMORY);
    unplug.join();
    m_rig.Settle();

    const std::vector<CScriptedUiServices::CShownBox> shown = m_rig.ShownBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, CFrameLoggerRig::Text(IDS_ASK_CLEAR_LOGGER_DATA));
    EXPECT_EQ(shown[1].text, CFrameLoggerRig::Text(IDS_NO_LOGGER_ON_CABLE));
    EXPECT_EQ(shown[1].caption, "Kestrion Status");
    EXPECT_EQ(shown[1].nType & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    for (const std::vector<BYTE>& command : hid->Commands())
        EXPECT_NE(command.empty() ? 0 : command[0], 1) << "a clear reached the cable";
    EXPECT_EQ(m_offers.offers, 0);

    // The interface the command made talks to this cable: it goes first.
    m_rig.app.DeleteLoggerInterface();
    while (usb->GetHid()->IsReaderRunning()) {
        if (m_rig.clock.WaitForBlocked(1, std::chrono::milliseconds(5)))
            m_rig.clock.Advance(100);
    }
    SetUsbDeviceManager(previous);
}

} // namespace
