#include "comm/LoggerFirmwareProgramming.h"

#include "comm/DevicePort.h"
#include "comm/FirmwareWrites.h"
#include "comm/LoggerCable.h"
#include "comm/UsbDeviceManager.h"
#include "platform/core/Clock.h"
#include "platform/core/TimeZone.h"
#include "platform/ui/framework/MessageMap.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/ModalLoop.h"
#include "platform/ui/window/WinUser.h"
#include "tests/comm/CableRig.h"
#include "tests/comm/IntelHexRecords.h"
#include "tests/comm/LoggerTestRig.h"
#include "tests/support/ScriptedCableDialogs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using hex_records::Data;
using hex_records::Record;

const std::string kEnd = ":00000001FF";  // count 0, address 0, type 1; 0x100 - 0x01 = 0xFF

// A load file of exactly 100 lines, its end-of-file record on line 100:
//   line 1        a comment
//   lines 2-95    16-byte records from 0x0000 on, each following the last, with a comment on
//                 every line divisible by 3 (31 comments, 63 records: 0x0000-0x03EF)
//   line 96       type 4: bits 16-23 become 0x01
//   line 97       16 bytes at 0x010100
//   line 98       16 bytes at 0x010210 (same low byte as a block at 0x0100 would continue to)
//   line 99       16 bytes at 0x0101F8, crossing the page at 0x010200
//   line 100      end of file
struct SHexFile
{
    std::vector<std::string> lines;
    std::map<DWORD, BYTE> image;     // what the logger's program memory holds after it
};

SHexFile HundredLineFile()
{
    SHexFile file;
    const auto data = [&](DWORD upper, int address, int count) {
        file.lines.push_back(Data(address, count));
        for (int i = 0; i < count; ++i)
            file.image[upper << 16 | static_cast<DWORD>(address + i)] =
                static_cast<BYTE>(address + i);
    };
    file.lines.push_back("; logger load file");
    int address = 0;
    for (int line = 2; line <= 95; ++line) {
        if (line % 3 == 0) {
            file.lines.push_back("; comment");
        } else {
            data(0, address, 16);
            address += 16;
        }
    }
    file.lines.push_back(Record(4, 0, {0x00, 0x01}));
    data(1, 0x0100, 16);
    data(1, 0x0210, 16);
    data(1, 0x01F8, 16);
    file.lines.push_back(kEnd);
    return file;
}

// The program commands (HID 0x35) that file gives, as [bits 16-23][8-15][0-7][count]: within
// each of the pages 0x0000, 0x0100 and 0x0200 three records (48 bytes) a block at 0x00,
// 0x30, 0x60, 0x90 and 0xC0, and the record at 0xF0 alone, as the page ends at 0x100; page
// 0x0300 holds 0x0300-0x03EF, five blocks of 48. Then the type 4 record sends nothing new;
// 0x010100 alone (0x0210 does not continue it), 0x010210 alone (0x01F8 does not continue it),
// and 0x0101F8 cut at the page: 8 bytes there and 8 at 0x010200.
std::vector<std::vector<BYTE>> ExpectedProgramHeaders()
{
    std::vector<std::vector<BYTE>> headers;
    for (BYTE page = 0; page <= 2; ++page) {
        for (BYTE low : {0x00, 0x30, 0x60, 0x90, 0xC0})
            headers.push_back({0x00, page, low, 48});
        headers.push_back({0x00, page, 0xF0, 16});
    }
    for (BYTE low : {0x00, 0x30, 0x60, 0x90, 0xC0})
        headers.push_back({0x00, 0x03, low, 48});
    headers.push_back({0x01, 0x01, 0x00, 16});
    headers.push_back({0x01, 0x02, 0x10, 16});
    headers.push_back({0x01, 0x01, 0xF8, 8});
    headers.push_back({0x01, 0x02, 0x00, 8});
    return headers;
}

// The steps of that file: none before line 20 (20 lines to a step); lines 20-39 each; lines
// 40-59 every second; lines 60-79 every third; lines 80-99 every fourth, of which only 80 is
// at most 80 percent; line 100 would be 100. Then the wait, the clock and the clear.
std::vector<int> ExpectedSteps()
{
    std::vector<int> steps;
    for (int p = 20; p <= 39; ++p)
        steps.push_back(p);
    for (int p = 40; p <= 58; p += 2)
        steps.push_back(p);
    for (int p = 60; p <= 78; p += 3)
        steps.push_back(p);
    for (int p : {80, 85, 90, 100})
        steps.push_back(p);
    return steps;
}

// The main window as far as a run needs it: its close waits for firmware writes, as the main
// frame's does, and it notes whether one still ran when it closed.
class CTestMainWindow : public CWnd
{
public:
    int closes = 0;
    int held = 0;
    int writesWhenClosed = -1;

protected:
    afx_msg void OnClose()
    {
        if (HoldCloseWhileFirmwareWrites(GetSafeHwnd())) {
            ++held;
            return;
        }
        ++closes;
        writesWhenClosed = FirmwareWritesRunning();
        DestroyWindow();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestMainWindow, CWnd)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

// Moves the rig's time while it lives, from a thread of its own: the run's starter searches
// for the cable on the UI thread, and its sleeps there need time to move too.
class CTimeMover
{
public:
    explicit CTimeMover(CCableRig& cable)
        : m_thread([this, &cable] {
              while (!m_stop)
                  cable.Step();
          })
    {
    }
    ~CTimeMover()
    {
        m_stop = true;
        m_thread.join();
    }
    CTimeMover(const CTimeMover&) = delete;
    CTimeMover& operator=(const CTimeMover&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The HID cable (with its logger) found by the device manager; runs start on this thread,
// which is the UI thread, while time moves on a thread of its own.
class LoggerFirmwareRun : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(cable.Found()); }

    void TearDown() override { rig.app.m_pMainWnd = nullptr; }

    std::string WriteFile(const std::vector<std::string>& lines)
    {
        const std::string path = dir.File("B_T120.hex");
        std::ofstream out(path, std::ios::binary);
        for (const auto& line : lines)
            out << line << "\r\n";
        return path;
    }

    ILoggerCable* Cable() { return GetUsbDeviceManager()->FindDeviceByName(cable.PortName()); }

    // Starts a run as the facade does, with `onIdle` called on each idle turn of its pump.
    int Run(const std::string& path, int mode, BOOL retry, int* exitCode,
            const std::function<void()>& onIdle = {})
    {
        rig.app.idle = onIdle;
        int result = 0;
        {
            CTimeMover mover(cable);
            result = DownloadFirmwareToLogger(Cable(), &cable.Host(), path.c_str(), mode, retry,
                                              exitCode);
        }
        rig.app.idle = nullptr;
        rig.PumpPending();
        return result;
    }

    // The HID commands of the cable's own logger side, command byte first.
    std::vector<BYTE> CommandBytes() const
    {
        std::vector<BYTE> bytes;
        for (const auto& command : const_cast<CCableRig&>(cable).Hid().Commands())
            bytes.push_back(command[0]);
        return bytes;
    }

    std::vector<std::vector<BYTE>> ProgramHeaders()
    {
        std::vector<std::vector<BYTE>> headers;
        for (const auto& command : cable.Hid().Commands()) {
            if (command[0] == 0x35)
                headers.emplace_back(command.begin() + 1, command.begin() + 5);
        }
        return headers;
    }

    std::shared_ptr<CScriptedCableDialogs::CWindow> Window() const
    {
        const auto windows = dialogs.Windows();
        return windows.empty() ? nullptr : windows.back();
    }

    CLoggerTestRig rig;
    CCableRig cable{rig, true};
    CScriptedCableDialogs dialogs;
    CTempDir dir;
};

// The file programmed whole, the clock set to the PC's own time, the data memory cleared, in
// that order on the wire, with the progress of the 100-line file; the main window is disabled
// throughout, a close asked for meanwhile waits for the end, and the user-interface thread's
// zone stays the fixed one.
TEST_F(LoggerFirmwareRun, ProgramsTheWholeFileAndSetsUpTheLogger)
{
    rig.logger.AddRecord(CLoggerSimulator::kEpoch + 3600, true);
    ASSERT_EQ(rig.logger.StoredCount(), 1u);
    const SHexFile file = HundredLineFile();
    ASSERT_EQ(file.lines.size(), 100u);
    const std::string path = WriteFile(file.lines);

    CTestMainWindow main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    rig.app.m_pMainWnd = &main;
    bool enabledDuringRun = false;
    bool zoneFlipped = false;
    bool closeAsked = false;
    const time_t before = ::time(nullptr);
    CDevicePort port(cable.PortName());
    rig.app.idle = [&] {
        enabledDuringRun |= ::IsWindowEnabled(main.GetSafeHwnd()) != FALSE;
        zoneFlipped |= GetCurrentTimeZone() != TimeZone::Fixed;
        if (!closeAsked && !ProgramHeaders().empty()) {
            closeAsked = true;
            ::SendMessage(main.GetSafeHwnd(), WM_CLOSE, 0, 0);
        }
    };
    {
        CTimeMover mover(cable);
        EXPECT_EQ(port.DownloadFirmwareToTOU(1, path.c_str(), 0), 1);
    }
    rig.app.idle = nullptr;
    const time_t after = ::time(nullptr);

    EXPECT_EQ(cable.Host().programmingError.load(), kLoggerRunDone);
    EXPECT_EQ(cable.Hid().ProgramBytes(), file.image);
    EXPECT_EQ(ProgramHeaders(), ExpectedProgramHeaders());
    EXPECT_FALSE(cable.Hid().ProgramVoltage());

    // Presence (also the starter's search), erase, its check, voltage on, the blocks, voltage
    // off, the search again, the clock, the clear.
    std::vector<BYTE> steps;
    for (const BYTE b : CommandBytes()) {
        if (b != 0x35 && b != 0x43)
            steps.push_back(b);
    }
    EXPECT_EQ(steps, (std::vector<BYTE>{0x34, 0x36, 0x38, 0x39, 4, 1}));

    // The clock block: 4, then the PC's local time (the machine's own zone, as localtime
    // gives it) of a moment during the run as year modulo 100, month, day, hour, minute,
    // second.
    const auto logger = cable.LoggerCommands();
    ASSERT_EQ(logger.size(), 2u);
    ASSERT_EQ(logger[0].size(), 120u);
    EXPECT_EQ(logger[0][0], 4);
    bool matches = false;
    for (time_t t = before; t <= after && !matches; ++t) {
        struct tm local = {};
        ASSERT_NE(::localtime_r(&t, &local), nullptr);
        const std::vector<BYTE> fields{static_cast<BYTE>(local.tm_year % 100),
                                       static_cast<BYTE>(local.tm_mon + 1),
                                       static_cast<BYTE>(local.tm_mday),
                                       static_cast<BYTE>(local.tm_hour),
                                       static_cast<BYTE>(local.tm_min),
                                       static_cast<BYTE>(local.tm_sec)};
        matches = std::vector<BYTE>(logger[0].begin() + 1, logger[0].begin() + 7) == fields;
    }
    EXPECT_TRUE(matches);
    EXPECT_EQ(logger[1], std::vector<BYTE>{1});
    EXPECT_EQ(rig.logger.StoredCount(), 0u);

    const auto window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->captionId, 1296u);
    EXPECT_EQ(window->line1, CString("Updating the logger with firmware file:"));
    EXPECT_EQ(window->line2, CString(path.c_str()));
    EXPECT_EQ(window->retryCaption, 0u);
    EXPECT_EQ(window->steps, ExpectedSteps());
    EXPECT_EQ(window->closes, 1);
    EXPECT_TRUE(rig.ui.Shown().empty());
    EXPECT_FALSE(cable.Host().quiet.load());
    EXPECT_EQ(cable.Host().quietSeen.load(), 1);
    EXPECT_EQ(rig.ui.StatusTexts(),
              (std::vector<CString>{"Updating the logger ... please wait", "Ready",
                                    "Waiting for the logger to initialize ... please wait",
                                    "Setting the logger's clock ... please wait",
                                    "Erasing the logger's data memory ... please wait", "Ready",
                                    "Ready"}));

    EXPECT_FALSE(enabledDuringRun);
    EXPECT_FALSE(zoneFlipped);
    EXPECT_TRUE(::IsWindowEnabled(main.GetSafeHwnd()));
    EXPECT_EQ(main.held, 1);
    EXPECT_EQ(main.closes, 0);
    rig.PumpPending();    // the close held during the run comes back once
    EXPECT_EQ(main.closes, 1);
    EXPECT_EQ(main.writesWhenClosed, 0);
}

// A program command that gets no answer at the third block ends the load with 26; the
// voltage is still switched off and nothing more is written. The cable's silence is the
// first failure recorded (36), which the caller reports; no box shows during the run.
TEST_F(LoggerFirmwareRun, FailedProgramCommandStillSwitchesTheVoltageOff)
{
    const std::string path = WriteFile(HundredLineFile().lines);
    cable.Hid().GetFaults().programWritesTaken = 2;
    int exitCode = 0;
    EXPECT_EQ(Run(path, 1, TRUE, &exitCode), -1);
    EXPECT_EQ(exitCode, kLoggerRunSendFailed);
    EXPECT_EQ(cable.Host().programmingError.load(), 36);
    EXPECT_TRUE(rig.ui.Shown().empty());

    // Blocks 1 and 2 (0x0000 and 0x0030, 48 bytes each) are in; block 3 was sent, not taken.
    EXPECT_EQ(cable.Hid().ProgramBytes().size(), 96u);
    const std::vector<BYTE> bytes = CommandBytes();
    std::vector<BYTE> afterLastWrite(bytes.begin() + (bytes.rend() - std::find(bytes.rbegin(),
                                                                               bytes.rend(),
                                                                               0x35)),
                                     bytes.end());
    EXPECT_EQ(afterLastWrite, (std::vector<BYTE>{0x39, 0x43}));   // voltage off, the search
    EXPECT_EQ(ProgramHeaders().size(), 3u);
    EXPECT_FALSE(cable.Hid().ProgramVoltage());
    EXPECT_TRUE(cable.LoggerCommands().empty());   // no clock, no clear
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->retryCaption, 1324u);
}

// The user's Cancel is the one way to stop a run: seen while loading it leaves the firmware
// incomplete (12), seen from the wait for the logger on it leaves it loaded (13). Either way
// the voltage is switched off and the cable searched for before the run ends.
TEST_F(LoggerFirmwareRun, CancelStopsTheRunWithWhereItWas)
{
    struct Case
    {
        const char* name;
        int cancelAtStep;
        int exitCode;
        bool loadedWhole;
    };
    const Case cases[] = {
        {"while loading", 30, kLoggerRunCancelledLoading, false},
        {"while waiting for the logger", 85, kLoggerRunCancelledAfterLoading, true},
    };
    const SHexFile file = HundredLineFile();
    const std::string path = WriteFile(file.lines);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t commandsBefore = cable.Hid().Commands().size();
        int exitCode = 0;
        dialogs.CancelAtStep(c.cancelAtStep);
        EXPECT_EQ(Run(path, 1, FALSE, &exitCode), -1);
        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_EQ(cable.Host().programmingError.load(), c.exitCode);
        EXPECT_EQ(cable.Hid().ProgramBytes() == file.image, c.loadedWhole);
        EXPECT_FALSE(cable.Hid().ProgramVoltage());
        std::vector<BYTE> tail;
        const auto commands = cable.Hid().Commands();
        for (std::size_t i = commandsBefore; i < commands.size(); ++i) {
            if (commands[i][0] != 0x35)
                tail.push_back(commands[i][0]);
        }
        // Search, presence, erase, check, voltage on, (blocks), voltage off, search; nothing
        // for the clock or the clear.
        EXPECT_EQ(tail, (std::vector<BYTE>{0x43, 0x43, 0x34, 0x36, 0x38, 0x39, 0x43}));
        EXPECT_TRUE(rig.ui.Shown().empty());
    }
}

// A starter whose token fires (its owner has gone) cuts nothing short: the run goes on to its
// end with every wait whole, only its steps to the progress window give way from then on. The
// window is still closed.
TEST_F(LoggerFirmwareRun, FiredTokenDropsStepsButNotTheWrite)
{
    const SHexFile file = HundredLineFile();
    const std::string path = WriteFile(file.lines);
    CCancelToken token;
    CCancelTokenScope scope(&token);
    std::size_t stepsAtFire = 0;
    int exitCode = 0;
    EXPECT_EQ(Run(path, 1, FALSE, &exitCode,
                  [&] {
                      const auto window = Window();
                      if (!token.IsCancelled() && window != nullptr &&
                          !window->steps.empty() && window->steps.back() >= 40) {
                          stepsAtFire = window->steps.size();
                          token.Cancel();
                      }
                  }),
              1);
    EXPECT_EQ(exitCode, kLoggerRunDone);
    EXPECT_EQ(cable.Hid().ProgramBytes(), file.image);
    EXPECT_EQ(cable.LoggerCommands().size(), 2u);   // the clock and the clear
    const auto window = Window();
    ASSERT_NE(window, nullptr);
    ASSERT_GT(stepsAtFire, 0u);
    // A step already handed over when the token fired may still show; none after it.
    EXPECT_LE(window->steps.size(), stepsAtFire + 1);
    EXPECT_LT(window->steps.back(), 85);
    EXPECT_EQ(window->closes, 1);
}

// A quit posted while the run pumps is left for the application's loop; the run still gets
// its steps through and ends.
TEST_F(LoggerFirmwareRun, QuitDuringTheRunWaitsInTheQueue)
{
    const SHexFile file = HundredLineFile();
    const std::string path = WriteFile(file.lines);
    bool quitPosted = false;
    int loopsInTheRun = 0;
    rig.app.idle = [&] {
        loopsInTheRun = AfxModalLoopDepth();
        if (!quitPosted && !ProgramHeaders().empty()) {
            quitPosted = true;
            ::PostQuitMessage(0);
        }
    };
    int result = 0;
    {
        CTimeMover mover(cable);
        result = DownloadFirmwareToLogger(Cable(), &cable.Host(), path.c_str(), 1, FALSE,
                                          nullptr);
    }
    rig.app.idle = nullptr;
    EXPECT_EQ(result, 1);
    // The run's pump is a modal loop: a later start's file waits for it.
    EXPECT_EQ(loopsInTheRun, 1);
    EXPECT_EQ(cable.Hid().ProgramBytes(), file.image);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->steps.back(), 100);
    MSG msg;
    EXPECT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    rig.PumpPending();
}

// Program memory that reads back not erased after three erases ends the run with 31 before
// the voltage is switched on.
TEST_F(LoggerFirmwareRun, MemoryNotErasedAfterThreeErases)
{
    const std::string path = WriteFile(HundredLineFile().lines);
    cable.Hid().SetDirtyErases(3);
    int exitCode = 0;
    EXPECT_EQ(Run(path, 1, FALSE, &exitCode), -1);
    EXPECT_EQ(exitCode, kLoggerRunNotErased);
    EXPECT_EQ(cable.Host().programmingError.load(), kLoggerRunNotErased);
    std::vector<BYTE> steps;
    for (const BYTE b : CommandBytes()) {
        if (b != 0x43)
            steps.push_back(b);
    }
    EXPECT_EQ(steps, (std::vector<BYTE>{0x34, 0x36, 0x34, 0x36, 0x34, 0x36}));
    EXPECT_FALSE(cable.Hid().ProgramVoltage());
}

// A file that cannot be read or is refused is shown in its box and ends the run before the
// programming thread sends anything (mode 0: no search either, so the cable hears nothing).
TEST_F(LoggerFirmwareRun, RefusedFileSendsNothing)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> lines;   // empty: no file at all
        int exitCode;
        std::string box;                  // "%s" stands for the path
    };
    const std::vector<Case> cases = {
        {"no file", {}, kLoggerRunFileUnreadable,
         "Could not update the VIZ software. Error opening\nTOU software file:\n\n    %s"},
        // Type 2: count 2, address 0, type 2, data 0x1000; 0x100 - (2 + 2 + 0x10) = 0xEC.
        {"segment address record", {Data(0, 16), ":020000021000EC", kEnd},
         kLoggerRunFileInvalid,
         "Warning: Segment Address type Intel hex records are not supported.\n\n"
         "         Aborting the loading of the logger firmware."},
        // The end record with checksum 0xFE instead of 0xFF, on line 2.
        {"wrong checksum", {Data(0, 16), ":00000001FE"}, kLoggerRunFileInvalid,
         "Error: Invalid line in logger load file. Wrong checksum.\n    Line: 2\n    File: "
         "%s\n    Text: :00000001FE"},
        // 16 bytes at 0xFFF8 would wrap past the 64 KiB segment.
        {"record wrapping its segment", {Data(0xFFF8, 16), kEnd}, kLoggerRunFileInvalid,
         "Error: Invalid line in logger load file. Record crosses a 64 KiB boundary.\n"
         "    Line: 1\n    File: %s\n    Text: " + Data(0xFFF8, 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.lines.empty() ? dir.File("missing.hex") : WriteFile(c.lines);
        const std::size_t boxesBefore = rig.ui.Shown().size();
        const std::size_t commandsBefore = cable.Hid().Commands().size();
        int exitCode = 0;
        EXPECT_EQ(Run(path, 0, FALSE, &exitCode), -1);
        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_EQ(cable.Host().programmingError.load(), c.exitCode);
        EXPECT_EQ(cable.Hid().Commands().size(), commandsBefore);
        const auto shown = rig.ui.Shown();
        ASSERT_EQ(shown.size(), boxesBefore + 1);
        CString box;
        box.Format(c.box.c_str(), path.c_str());
        EXPECT_EQ(shown.back().text, box);
    }
}

// The search reports no logger: the user is asked, and anything but Yes starts nothing.
TEST_F(LoggerFirmwareRun, NoLoggerQuestionAnsweredNoStartsNothing)
{
    const std::string path = WriteFile(HundredLineFile().lines);
    cable.Hid().SetReply(0x43, {0});
    rig.ui.Answer(IDNO);
    const std::size_t commandsBefore = cable.Hid().Commands().size();
    int exitCode = -5;
    EXPECT_EQ(Run(path, 1, FALSE, &exitCode), -1);
    EXPECT_EQ(exitCode, 0);
    const auto shown = rig.ui.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, CString("There may not be a logger connected to the Communication "
                                     "Cable.\n\nDo you want to continue?"));
    EXPECT_EQ(shown[0].caption, CString("Logger Firmware Update"));
    EXPECT_EQ(shown[0].nType, static_cast<UINT>(MB_ICONQUESTION | MB_YESNOCANCEL));
    EXPECT_EQ(shown[0].hWndOwner, nullptr);
    // The search's question only.
    EXPECT_EQ(CommandBytes().size(), commandsBefore + 1);
    EXPECT_EQ(CommandBytes().back(), 0x43);
    EXPECT_EQ(Window(), nullptr);
}

// A run over the driver cable would program the logger and then fail the search for the HID
// cable: it is refused with 20 before anything reaches the cable.
TEST(LoggerFirmwareDriverCable, RefusedBeforeAnyTraffic)
{
    CLoggerTestRig rig;
    CCableRig cable(rig, false);
    ASSERT_TRUE(cable.Found());
    CScriptedCableDialogs dialogs;
    CTempDir dir;
    const std::string path = dir.File("B_T120.hex");
    std::ofstream(path, std::ios::binary) << Data(0, 16) << "\r\n" << kEnd << "\r\n";
    const std::size_t callsBefore = cable.Driver().Calls().size();
    CDevicePort port(cable.PortName());
    {
        // Time moves as for any run: a search that did start would end.
        CTimeMover mover(cable);
        EXPECT_EQ(port.DownloadFirmwareToTOU(1, path.c_str(), 0), -1);
    }
    EXPECT_EQ(cable.Driver().Calls().size(), callsBefore);
    EXPECT_EQ(cable.Host().programmingError.load(), kLoggerRunCableLost);
    EXPECT_TRUE(dialogs.Windows().empty());
    EXPECT_TRUE(rig.ui.Shown().empty());
}

} // namespace
