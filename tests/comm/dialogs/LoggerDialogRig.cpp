#include "tests/comm/dialogs/LoggerDialogRig.h"

#include "app/services/UserMessages.h"
#include "data/LoggerData.h"
#include "platform/core/StringTable.h"
#include "platform/ui/framework/Dialog.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/DialogTemplate.h"
#include "platform/win32/SerialPorts.h"
#include "resources/Dialogs.h"
#include "tests/support/LoggerSimulatorBackend.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == UM_NEW_LOGGER_DATA) {
        const auto* data = reinterpret_cast<const CLoggerData*>(lParam);
        CHandedData copy;
        copy.serialNumber = data->GetSerialNumber();
        copy.description = data->GetDescription();
        copy.onTimeTenths = data->GetOnTimeSinceReset();
        copy.resetTime = data->GetResetTime().GetTime();
        for (int i = 0; i < data->GetRecordCount(); ++i) {
            CTimestampTOU record;
            data->GetRecord(i, record);
            copy.records.emplace_back(record.GetTime().GetTime(), record.GetStateByte());
        }
        if (HWND dlg = CLoggerDialogRig::activeDialog) {
            copy.statusText = CDialogScript::ItemText(dlg, 1004);
            copy.recordsText = CDialogScript::ItemText(dlg, 1008);
        }
        CLoggerDialogRig::handed.push_back(copy);
        return 0;
    }
    if (message == WM_COMMAND) {
        CLoggerDialogRig::commands.push_back(wParam);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The dialogs load their templates by id, as the program does once it registered them.
class CLoggerDialogResources : public testing::Environment
{
public:
    void SetUp() override { RegisterResourceDialogs(); }
};

const testing::Environment* const g_resources =
    testing::AddGlobalTestEnvironment(new CLoggerDialogResources);

} // namespace

CLoggerDialogRig::CLoggerDialogRig(int capacity)
    : rig(capacity), m_previous(SetApplicationServices(this))
{
    handed.clear();
    commands.clear();
    activeDialog = nullptr;
    // One serial port on this PC: the saved port index 0 names it.
    std::filesystem::create_directories(m_dir.Path() / "sys" / "ttyUSB0");
    AfxSetSerialSysfsRoot(m_dir.File("sys").c_str());
    m_previousFactory =
        SetSerialBackendFactory(CLoggerSimulatorBackend::Factory(rig.logger, "/dev/ttyUSB0"));

    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &MainWindowProc;
        wc.lpszClassName = "LoggerDialogMainWindow";
        return RegisterClass(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    mainWindow = CreateWindowEx(0, "LoggerDialogMainWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                nullptr, nullptr, nullptr);
    m_main.Attach(mainWindow);
    rig.app.m_pMainWnd = &m_main;
    RunClockInBackground();
}

CLoggerDialogRig::~CLoggerDialogRig()
{
    StopClock();
    DeleteLoggerInterface();
    rig.app.m_pMainWnd = nullptr;
    m_main.Detach();
    DestroyWindow(mainWindow);
    AfxSetSerialSysfsRoot(CString());
    SetSerialBackendFactory(m_previousFactory);
    SetApplicationServices(m_previous);
}

namespace {

// No thread of the process but the caller is running or waiting to run: every other one is
// blocked (on the clock, a lock, the event loop). Read from the kernel's task states, so that
// a worker finishing its last steps in real time is never overtaken by virtual time.
bool OtherThreadsQuiet()
{
    const std::string self = std::to_string(static_cast<long>(::gettid()));
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        if (task.path().filename() == self)
            continue;
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'R')
            return false;
    }
    return true;
}

} // namespace

void CLoggerDialogRig::RunClockInBackground(std::function<void()> step)
{
    StopClock();
    rig.clock.SetAutoAdvance(false);
    m_stopClock = false;
    m_clockThread = std::thread([this, step = std::move(step)] {
        while (!m_stopClock) {
            if (!rig.clock.WaitForBlocked(1, std::chrono::milliseconds(5)))
                continue;
            if (!OtherThreadsQuiet()) {
                std::this_thread::yield();
                continue;
            }
            if (step)
                step();
            else
                rig.clock.Advance(10);
        }
    });
    // A cancel on the user-interface thread spins until the worker has ended; a worker that
    // sleeps meanwhile needs time to move from there.
    rig.app.idle = [this] {
        if (rig.clock.BlockedCount() > 0)
            rig.clock.Advance(10);
    };
}

void CLoggerDialogRig::StopClock()
{
    m_stopClock = true;
    if (m_clockThread.joinable())
        m_clockThread.join();
    rig.app.idle = nullptr;
}

int CLoggerDialogRig::FindUSBDevices(int, const CString&, CString& foundName, int* loggerState,
                                     int, int, int, int)
{
    if (usbPortName.IsEmpty())
        return 0;
    foundName = usbPortName;
    if (loggerState != nullptr)
        *loggerState = 1;
    return 1;
}

int CLoggerDialogRig::ProbeSerialLogger(const CString&)
{
    ++probes;
    return probeAnswer;
}

CLoggerInterface* CLoggerDialogRig::CreateLoggerInterface(const CString& portName,
                                                          HWND hNotifyWnd)
{
    DeleteLoggerInterface();
    interfacesMade.push_back(portName);
    iface = new CLoggerInterface(portName, hNotifyWnd);
    return iface;
}

void CLoggerDialogRig::DeleteLoggerInterface()
{
    delete iface;
    iface = nullptr;
}

std::vector<CString> CLoggerDialogRig::Boxes() const
{
    return rig.ui.ShownTexts();
}

CString CLoggerDialogRig::Text(UINT nID)
{
    const char* text = AfxFindStringResource(nID);
    return text != nullptr ? CString(text) : CString();
}

CDialogScript::CDialogScript() : m_start(std::chrono::steady_clock::now())
{
    s_current = this;
    AfxSetInitDialogHook(&Hook);
    auto* timer = new QTimer;
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, [this] { Poll(); });
    timer->start();
    m_timer = timer;
}

CDialogScript::~CDialogScript()
{
    delete static_cast<QTimer*>(m_timer);
    AfxSetInitDialogHook(nullptr);
    s_current = nullptr;
    CLoggerDialogRig::activeDialog = nullptr;
    EXPECT_FALSE(m_timedOut) << "the script stopped at step " << m_next;
}

void CDialogScript::Hook(HWND hDlg, UINT nIDTemplate)
{
    if (s_current == nullptr)
        return;
    s_current->m_dialogs[nIDTemplate] = hDlg;
    CLoggerDialogRig::activeDialog = hDlg;
}

HWND CDialogScript::Dialog(UINT nIDTemplate) const
{
    const auto it = m_dialogs.find(nIDTemplate);
    return it == m_dialogs.end() || !::IsWindow(it->second) ? nullptr : it->second;
}

void CDialogScript::Poll()
{
    // Time keeps moving while a step pumps messages (a cancelled command waits for its
    // worker), but the steps do not run again inside one.
    if (onPoll)
        onPoll();
    if (m_inPoll)
        return;
    m_inPoll = true;
    struct Leave { bool& flag; ~Leave() { flag = false; } } leave{m_inPoll};
    bool acted = false;
    while (m_next < m_steps.size() && m_steps[m_next]()) {
        ++m_next;
        acted = true;
    }
    // A modal loop sleeps until a message comes: one that a step ended must wake to see it.
    if (acted) {
        for (const auto& [id, hDlg] : m_dialogs)
            if (::IsWindow(hDlg))
                ::PostMessage(hDlg, WM_NULL, 0, 0);
    }
    if (m_timedOut || std::chrono::steady_clock::now() - m_start < std::chrono::seconds(30))
        return;
    m_timedOut = true;
    for (const auto& [id, hDlg] : m_dialogs) {
        if (!::IsWindow(hDlg))
            continue;
        if (auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hDlg)))
            dlg->EndDialog(IDABORT);
        ::PostMessage(hDlg, WM_NULL, 0, 0);
    }
}

CString CDialogScript::ItemText(HWND hDlg, UINT nID)
{
    char text[512] = "";
    ::GetDlgItemText(hDlg, static_cast<int>(nID), text, sizeof text);
    return text;
}

void CDialogScript::Press(HWND hDlg, UINT nID)
{
    ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, static_cast<int>(nID))));
}
