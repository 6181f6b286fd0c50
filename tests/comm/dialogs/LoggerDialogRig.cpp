#include "tests/comm/dialogs/LoggerDialogRig.h"

#include "services/UserMessages.h"
#include "data/LoggerData.h"
#include "platform/core/StringTable.h"
#include "platform/win32/SerialPorts.h"
#include "resources/Dialogs.h"
#include "tests/support/LoggerSimulatorBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
        if (HWND dlg = CDialogScript::LastDialog()) {
            copy.statusText = CDialogScript::ItemText(dlg, 1004);
            copy.recordsText = CDialogScript::ItemText(dlg, 1008);
        }
        CLoggerDialogRig::handed.push_back(copy);
        return 0;
    }
    // The whole wParam is kept, so a test's comparison with a bare command id holds only while the
    // high word is zero.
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

// Initialising this global registers the environment before main runs; googletest then owns the
// object and deletes it.
const testing::Environment* const g_resources =
    testing::AddGlobalTestEnvironment(new CLoggerDialogResources);

} // namespace

CLoggerDialogRig::CLoggerDialogRig(int capacity)
    : rig(capacity), m_previous(SetApplicationServices(this))
{
    // These lists are static because the window procedure has no rig pointer, so entries from an
    // earlier test would otherwise still be there.
    handed.clear();
    commands.clear();
    // One serial port on this PC: the saved port index 0 names it.
    std::filesystem::create_directories(m_dir.Path() / "sys" / "ttyUSB0");
    AfxSetSerialSysfsRoot(m_dir.File("sys").c_str());
    m_previousFactory =
        SetSerialBackendFactory(CLoggerSimulatorBackend::Factory(rig.logger, "/dev/ttyUSB0"));

    // The window class outlives each rig and registering its name twice fails, so the first rig
    // registers it and later ones reuse the result.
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
    // Time stops before anything it could drive is torn down, and the interface goes while the
    // simulated logger still exists.
    StopClock();
    DeleteLoggerInterface();
    rig.app.m_pMainWnd = nullptr;
    m_main.Detach();
    DestroyWindow(mainWindow);
    AfxSetSerialSysfsRoot(CString());
    SetSerialBackendFactory(m_previousFactory);
    SetApplicationServices(m_previous);
}

void CLoggerDialogRig::RunClockInBackground(std::function<void()> step)
{
    m_mover.Start(std::move(step));
    rig.app.idle = [this] { m_mover.NudgeFromIdle(); };
}

void CLoggerDialogRig::StopClock()
{
    m_mover.Stop();
    rig.app.idle = nullptr;
}

int CLoggerDialogRig::FindUSBDevices(int, const CString&, CString& foundName, int* loggerState,
                                     int, int, int, int)
{
    // With no cable name set, the search reports 0 and leaves both output arguments untouched.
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
    // The old interface is deleted before the new one is made, so a pointer a dialog kept from an
    // earlier call dangles from here on.
    DeleteLoggerInterface();
    interfacesMade.push_back(portName);
    iface = new CLoggerInterface(portName, hNotifyWnd);
    return iface;
}

void CLoggerDialogRig::DeleteLoggerInterface()
{
    delete iface;
    // Clearing the pointer makes a repeated call harmless, as when the destructor runs after a
    // dialog has already deleted its interface.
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
