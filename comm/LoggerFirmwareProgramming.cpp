#include "comm/LoggerFirmwareProgramming.h"

#include "comm/CableCommands.h"
#include "comm/CableDialogs.h"
#include "comm/FirmwareWrites.h"
#include "comm/LoggerCable.h"
#include "comm/LoggerFirmwareFile.h"
#include "comm/USBDevice.h"
#include "comm/UsbCableHost.h"
#include "comm/UsbDeviceManager.h"
#include "platform/core/Clock.h"
#include "platform/core/TimeZone.h"
#include "platform/core/WinThread.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/ModalLoop.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/window/WinUser.h"
#include "services/DebugTrace.h"
#include "services/UserMessages.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <thread>

namespace {

constexpr UINT kIdsUpdatingLoggerFirmware = 1296;
constexpr WPARAM THREAD_TERMINATING = 2;

constexpr int kEraseRounds = 3;
constexpr int kEraseCheckBytes = 16;
constexpr int kVoltageTries = 3;
constexpr int kClockAttempts = 2;
constexpr int kLoggerStartWaits = 12;
constexpr int kStatusBlockBytes = 120;
constexpr BYTE kSetClockCommand = 4;
constexpr BYTE kClearMemoryCommand = 1;
constexpr int kProgressLoadingEnd = 80;

const char kCaption[] = "Logger Firmware Update";

// What the starter hands the programming thread; it outlives the thread.
struct CLoggerRun
{
    ILoggerCable* cable = nullptr;
    IUsbCableHost* host = nullptr;
    CString path;
    DWORD uiThread = 0;
    CCableProgress* progress = nullptr;
    // The starter's token: the thread's boxes and progress steps give way when it fires, its
    // cable waits do not.
    const CCancelToken* token = nullptr;
};

void Status(const char* text)
{
    AfxGetUiServices()->SetStatusText(text);
}

class CProgrammingRun
{
public:
    explicit CProgrammingRun(CLoggerRun& run) : m_run(run), m_cable(run.cable) {}

    int Run();

private:
    bool Cancelled() const { return m_run.progress->IsCancelRequested(); }
    // Ends the run before the logger was loaded: posts the end, quiet mode off.
    int End(int code);
    void PostEnd(bool boxOnFailure);
    int Erase();
    int VoltageOn();
    int VoltageOff();
    int Load(const SLoggerFirmwareFile& file);
    int WriteBlock(const SLoggerProgramBlock& block);
    bool SetClock();
    // 0 when the cable with its logger is back, else 20.
    int FindCableAgain();

    CLoggerRun& m_run;
    ILoggerCable* m_cable;
    bool m_cancelWhileLoading = false;
};

void CProgrammingRun::PostEnd(bool boxOnFailure)
{
    if (::PostThreadMessage(m_run.uiThread, UM_PROGRAMMING_THREAD, THREAD_TERMINATING,
                            reinterpret_cast<LPARAM>(m_cable)))
        return;
    ODSLog("PostThreadMessage() failed.\r\n");
    if (boxOnFailure)
        AfxMessageBox("ProgramTOUThreadProc(): PostThreadMessage() failed", MB_OK);
}

int CProgrammingRun::End(int code)
{
    PostEnd(true);
    m_run.host->SetFirmwareUpdateQuiet(0);
    return code;
}

int CProgrammingRun::Erase()
{
    for (int round = 1;; ++round) {
        if (!m_cable->SendCommandPacket(nullptr, CMD_CC_TOU_ERASE_MEM, 0, 0, nullptr, 0))
            return kLoggerRunSendFailed;
        BYTE bytes[kEraseCheckBytes] = {};
        int got = 0;
        if (!m_cable->ReadTOUBytes(nullptr, 0, 0, 0, bytes, kEraseCheckBytes, &got) ||
            got != kEraseCheckBytes) {
            AfxMessageBox("Verification of logger memory erase failed: I/O failure", MB_OK);
            return kLoggerRunEraseUnreadable;
        }
        const BYTE* dirty = std::find_if(bytes, bytes + kEraseCheckBytes,
                                         [](BYTE b) { return b != 0xFF; });
        if (dirty == bytes + kEraseCheckBytes)
            return kLoggerRunDone;
        ODSLog("Verification of logger memory erase failed: Byte %d (of %d) was not 0xff "
               "[0x%x].",
               static_cast<int>(dirty - bytes), kEraseCheckBytes, static_cast<unsigned>(*dirty));
        if (round == kEraseRounds)
            return kLoggerRunNotErased;
    }
}

int CProgrammingRun::VoltageOn()
{
    for (int tries = 0; tries < kVoltageTries; ++tries) {
        if (m_cable->SendCommandPacket(nullptr, CMD_CC_PROG_VOLTAGE_ON, 0, 0, nullptr, 0))
            return kLoggerRunDone;
    }
    return kLoggerRunVoltageOnFailed;
}

int CProgrammingRun::VoltageOff()
{
    for (int tries = 0; tries < kVoltageTries; ++tries) {
        if (m_cable->SendCommandPacket(nullptr, CMD_CC_PROG_VOLTAGE_OFF, 0, 0, nullptr, 0))
            return kLoggerRunDone;
        Sleep(100);
    }
    return kLoggerRunVoltageOffFailed;
}

int CProgrammingRun::WriteBlock(const SLoggerProgramBlock& block)
{
    if (!m_cable->SendProgramTOUCommand(nullptr, static_cast<BYTE>(block.address >> 16),
                                        static_cast<BYTE>(block.address >> 8),
                                        static_cast<BYTE>(block.address), block.bytes.data(),
                                        static_cast<int>(block.bytes.size()))) {
        ODSLog("WriteAndVerifyTOUProgrammingData(): CommCable_WriteProgramTOUCommand() call "
               "failed");
        return kLoggerRunSendFailed;
    }
    Sleep(10);
    return kLoggerRunBlockWritten;
}

// The checked file goes out line by line as the file would be read: before each line the
// cancel flag is looked at and the progress may step; the blocks that line ends are written.
int CProgrammingRun::Load(const SLoggerFirmwareFile& file)
{
    int result = kLoggerRunDone;
    std::size_t next = 0;
    for (int line = 1; line <= file.lineCount; ++line) {
        if (Cancelled()) {
            m_cancelWhileLoading = true;
            Status("");
            break;
        }
        const int every = line / 20;
        if (every > 0 && line % every == 0) {
            const auto percent = static_cast<int>(std::int64_t{line} * 100 / file.lineCount);
            if (percent <= kProgressLoadingEnd)
                m_run.progress->Step(percent);
        }
        for (; next < file.blocks.size() && file.blocks[next].line == line; ++next) {
            result = WriteBlock(file.blocks[next]);
            if (result != kLoggerRunBlockWritten)
                return result;
        }
    }
    return result;
}

bool CProgrammingRun::SetClock()
{
    // The PC's own wall-clock time, taken here without flipping the process-wide zone switch:
    // the user-interface thread keeps converting logger times in the fixed zone meanwhile.
    bool set = false;
    for (int attempt = 1; attempt <= kClockAttempts && !set && !Cancelled(); ++attempt) {
        struct tm fields = {};
        if (TimeToZoneFields(::time(nullptr), TimeZone::PC, &fields) == nullptr)
            break;
        BYTE block[kStatusBlockBytes] = {};
        block[0] = kSetClockCommand;
        block[1] = static_cast<BYTE>((fields.tm_year + 1900) % 100);
        block[2] = static_cast<BYTE>(fields.tm_mon + 1);
        block[3] = static_cast<BYTE>(fields.tm_mday);
        block[4] = static_cast<BYTE>(fields.tm_hour);
        block[5] = static_cast<BYTE>(fields.tm_min);
        block[6] = static_cast<BYTE>(fields.tm_sec);
        set = m_cable->SendTOUStatusBlock(block, kStatusBlockBytes, attempt == 1) != 0;
        Sleep(500);
        if (!set && attempt == 1)
            Sleep(500);
    }
    return set;
}

int CProgrammingRun::FindCableAgain()
{
    CString found;
    int loggerState = 0;
    const int n = GetUsbDeviceManager()->FindMyUSBDevices(0x101, "VTOUusb", found, &loggerState,
                                                          1, 0, 0, 0);
    if (n <= 0)
        AfxMessageBox("Error: The VARN Communication Cable is not connected.", MB_OK);
    else if (found != "VTOUHIDusb")
        AfxMessageBox("Error: The Communication Cable is not a USB HID device.", MB_OK);
    else if (loggerState == 1)
        return 0;
    return kLoggerRunCableLost;
}

int CProgrammingRun::Run()
{
    // The file is read whole and checked before the cable is touched: a refused file sends
    // nothing. Loading programs this copy; the file is not read again.
    const SLoggerFirmwareFile file = ReadLoggerFirmwareFile(m_run.path);
    if (file.code != kLoggerFileOk) {
        AfxMessageBox(file.box, MB_OK);
        return End(file.code == kLoggerFileUnreadable ? kLoggerRunFileUnreadable
                                                      : kLoggerRunFileInvalid);
    }
    // Deliberate: the presence answer does not change the run (a logger that is not yet
    // running may not answer); only the question's own messages may show.
    int attached = 0;
    static_cast<void>(m_cable->IsLoggerConnected(&attached));
    m_run.host->SetFirmwareUpdateQuiet(1);

    int result = Erase();
    if (result != kLoggerRunDone)
        return End(result);
    result = VoltageOn();
    if (result != kLoggerRunDone)
        return End(result);
    result = Load(file);
    Status("Ready");
    // A failed load still switches the voltage off; only a failure of that ends at once.
    const int off = VoltageOff();
    if (off != kLoggerRunDone)
        return End(off);

    if (FindCableAgain() != 0) {
        Status("Ready");
        m_run.host->SetFirmwareUpdateQuiet(0);
        return kLoggerRunCableLost;
    }

    if (!Cancelled()) {
        if (result == kLoggerRunBlockWritten)
            result = kLoggerRunDone;
        if (result == kLoggerRunDone) {
            m_run.progress->Step(85);
            Status("Waiting for the logger to initialize ... please wait");
            for (int wait = 0; wait < kLoggerStartWaits && !Cancelled(); ++wait)
                Sleep(500);
            if (!Cancelled()) {
                m_run.progress->Step(90);
                Status("Setting the logger's clock ... please wait");
                const bool set = SetClock();
                if (!Cancelled()) {
                    if (!set) {
                        result = kLoggerRunClockNotSet;
                    } else {
                        m_run.progress->Step(100);
                        Status("Erasing the logger's data memory ... please wait");
                        if (!m_cable->SendCommandAndCheckEcho(kClearMemoryCommand, TRUE))
                            result = kLoggerRunDataNotCleared;
                    }
                }
            }
        }
    }
    PostEnd(false);
    // A cancel seen while loading leaves the logger's firmware incomplete; one seen later
    // leaves it loaded.
    if (m_cancelWhileLoading)
        result = kLoggerRunCancelledLoading;
    else if (Cancelled())
        result = kLoggerRunCancelledAfterLoading;
    Status("Ready");
    m_run.host->SetFirmwareUpdateQuiet(0);
    return result;
}

UINT ProgramTOUThreadProc(LPVOID param)
{
    auto* run = static_cast<CLoggerRun*>(param);
    CCancelTokenScope token(run->token);
    // A logger left half-programmed does not start: nothing but the user's Cancel cuts the
    // run short, so its waits run their whole time even when the starter's token fires.
    CUninterruptibleWaitsScope wholeWaits;
    CProgrammingRun programming(*run);
    return static_cast<UINT>(programming.Run());
}

// Lets the run's messages (its marshalled steps and boxes, the progress window's Cancel)
// through until the thread has ended. A quit is left for the application's loop; peeking
// still serves the calls the run hands to this thread, so it never waits on one for ever. It
// counts as a modal loop: a later start's file waits for the run.
DWORD PumpUntilEnded(CWinThread* thread)
{
    const CModalLoopScope loop;
    CWinApp* app = AfxGetApp();
    bool quitSeen = false;
    for (;;) {
        DWORD code = 0;
        if (!GetExitCodeThread(thread->m_hThread, &code) || code != STILL_ACTIVE)
            return code;
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (quitSeen || msg.message == WM_QUIT) {
                quitSeen = true;
                break;
            }
            if (app == nullptr) {
                AfxPumpPendingMessages();
                break;
            }
            if (!app->PumpMessage()) {
                // The message peeked at went away and the pump took a quit instead.
                quitSeen = true;
                ::PostQuitMessage(0);
                break;
            }
        }
        if (!quitSeen && app != nullptr) {
            for (LONG idleCount = 0; app->OnIdle(idleCount); ++idleCount) {
            }
        }
        std::this_thread::yield();
    }
}

} // namespace

int DownloadFirmwareToLogger(ILoggerCable* cable, IUsbCableHost* host, const char* path,
                             int mode, BOOL retry, int* exitCode)
{
    if (exitCode != nullptr)
        *exitCode = 0;
    if (cable == nullptr || host == nullptr)
        return -1;
    host->SetProgrammingError(kLoggerRunDone);
    // The driver cable would program the logger and then always fail the search for the HID
    // cable; nothing starts such a run, so it is refused before anything reaches the cable.
    if (cable->GetCableKind() != 1) {
        host->SetProgrammingError(kLoggerRunCableLost);
        if (exitCode != nullptr)
            *exitCode = kLoggerRunCableLost;
        return -1;
    }
    if (mode == 1) {
        int loggerState = 0;
        if (host->DetectUSBDevice(&loggerState, 1, 0, 0, 0, FALSE) <= 0) {
            CableMessageBox(FALSE, "No USB Communication Cable is currently connected.",
                            kCaption, MB_OK);
            return -1;
        }
        if (loggerState != 1 && !retry &&
            CableMessageBox(FALSE,
                            "There may not be a logger connected to the Communication Cable."
                            "\n\nDo you want to continue?",
                            kCaption, MB_ICONQUESTION | MB_YESNOCANCEL) != IDYES)
            return -1;
    }

    // A close of the main window asked for meanwhile waits until the run has ended.
    CFirmwareWriteScope writing;
    CCableProgress progress = CableDialogOpenProgress(
        kIdsUpdatingLoggerFirmware, "Updating the logger with firmware file:", path);
    if (retry)
        progress.SetRetryCaption();
    CLoggerRun run;
    run.cable = cable;
    run.host = host;
    run.path = path;
    run.uiThread = GetCurrentThreadId();
    run.progress = &progress;
    run.token = GetThreadCancelToken();

    CWinThread* thread = AfxBeginThread(&ProgramTOUThreadProc, &run, THREAD_PRIORITY_NORMAL, 0,
                                        CREATE_SUSPENDED);
    if (thread == nullptr) {
        AfxMessageBox("USBCommDownloadFirmwareToTOU(): AfxBeginThread(pProgramTOUThread) failed",
                      MB_OK);
        progress.Close();
        return -1;
    }
    thread->m_bAutoDelete = FALSE;
    Status("Updating the logger ... please wait");
    // No other cable operation may start while the run pumps every message: the main window
    // takes no input meanwhile, as under a modal loop; the progress window stays usable.
    CWnd* main = AfxGetMainWnd();
    const HWND mainWindow = main != nullptr ? main->GetSafeHwnd() : nullptr;
    const bool disabled = mainWindow != nullptr && ::IsWindowEnabled(mainWindow);
    if (disabled)
        ::EnableWindow(mainWindow, FALSE);
    thread->ResumeThread();
    const DWORD code = PumpUntilEnded(thread);
    delete thread;
    if (disabled)
        ::EnableWindow(mainWindow, TRUE);

    if (host->GetProgrammingError() == kLoggerRunDone)
        host->SetProgrammingError(static_cast<int>(code));
    {
        // The window is the starter's own: it closes whatever the starter's token says.
        CCancelTokenScope own(nullptr);
        progress.Close();
    }
    Status("Ready");
    if (exitCode != nullptr)
        *exitCode = static_cast<int>(code);
    return code == kLoggerRunDone ? 1 : -1;
}

int ILoggerCable::USBCommDownloadFirmwareToTOU(const char*, int, BOOL)
{
    return -1;
}

int CUSBDevice::USBCommDownloadFirmwareToTOU(const char* path, int mode, BOOL retry)
{
    return DownloadFirmwareToLogger(this, m_host, path, mode, retry);
}
