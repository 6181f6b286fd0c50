/*
 * Runs the application object against a logger simulator on a pseudo-terminal, so that port
 * listing, port resolving and the logger commands are tested through real device paths in real
 * time. The fixture builds a private serial port tree, names the pseudo-terminal in the
 * environment, stores five records and starts the application. Tests save a port index, resolve it
 * to a name and either stop there or start commands whose end messages come back to a hidden
 * window. That window's procedure and the waiting loop share one static list of messages, which
 * has to be emptied before a new run of commands.
 */
#include "app/TorvellanApp.h"

#include "services/EnumSerialPorts.h"
#include "services/UserMessages.h"
#include "services/ValuesPCSetup.h"
#include "comm/LoggerInterface.h"
#include "comm/LoggerStatus.h"
#include "platform/core/Process.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WinUser.h"
#include "platform/win32/Registry.h"
#include "platform/win32/SerialPorts.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/LoggerSimulator.h"
#include "tests/support/LoggerSimulatorPty.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::pair<UINT, WPARAM>>& Received()
{
    static std::vector<std::pair<UINT, WPARAM>> received;
    return received;
}

// Keeps the two messages that finish a command, with wParam as the command number; they still go
// on to the default procedure like the rest.
LRESULT NotifyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == UM_CMD_END || message == UM_CMD_ERR)
        Received().emplace_back(message, wParam);
    return ::DefWindowProc(hwnd, message, wParam, lParam);
}

// Frees the record array a retrieval leaves in the status, so the object must outlive the command
// that fills it.
class CStatusWithRecords : public CLoggerStatus
{
public:
    ~CStatusWithRecords() override { delete[] m_pRecords; }
};

// The program without a logger: the simulator on a pseudo-terminal named by
// TORVELLAN_SIMULATED_PORT, after the PC's one real UART, reached through the application
// object as the PC Setup values and the logger commands reach a port. Real time.
class SimulatedPort : public testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first because the slave path used below is read from the started terminal.
        ASSERT_TRUE(m_pty.Start());
        std::filesystem::create_directories(m_folders.File("sys/ttyS0"));
        std::ofstream(m_folders.File("sys/ttyS0/type")) << "4\n";
        AfxSetSerialSysfsRoot(m_folders.File("sys").c_str());
        m_folders.Environment().Set("TORVELLAN_SIMULATED_PORT", m_pty.SlavePath());
        // The last record, i = 4, is at 694242000 + 86400 + 2400 = 694330800 and is ON, as are
        // those with even i.
        for (int i = 0; i < 5; ++i)    // a day after the loggers' epoch, ten minutes apart
            m_logger.AddRecord(694242000 + 86400 + 600 * i, i % 2 == 0);

        const char* argv[] = {"torvellan"};
        AfxSetCommandLine(1, argv);
        m_app.SetProgramArguments(1, argv);
        ASSERT_TRUE(m_app.InitInstance());
        m_app.SetConnType(1);
        AfxPumpPendingMessages();
    }
    void TearDown() override
    {
        AfxSetSerialSysfsRoot(CString());
        EXPECT_TRUE(CloseMainWindow(m_app));
        m_app.ExitInstance();
    }
    // Stores the port as a zero-based index into the enumerated list: 1 picks the second entry,
    // the pseudo-terminal after ttyS0.
    static void SavePort(DWORD port)
    {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\VARN\\Torvellan\\Settings", 0,
                                   nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueEx(key, "Port", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&port), 4);
        ::RegCloseKey(key);
    }
    // Dispatches until the command's end or error came; a bound only a failure reaches.
    static bool PumpUntilDone(WPARAM command)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            AfxPumpPendingMessages();
            // An error message counts as done too, so true means finished, not succeeded; the
            // caller has to check which message came.
            for (const auto& [message, wParam] : Received())
                if (wParam == command)
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    CAppFolders m_folders;
    CRecordingUsbManager m_usb;
    CScriptedUiServices m_ui;
    CLoggerSimulator m_logger;
    // Holds a reference to the simulator, so it must stay declared after it and is destroyed
    // before it.
    CLoggerSimulatorPty m_pty{m_logger};
    CTestTorvellanApp m_app;
};

TEST_F(SimulatedPort, ListedLastResolvedAndRetrievedFrom)
{
    CString list;
    int count = 0;
    EnumSerialPorts(list, count);
    EXPECT_EQ(list, CString(("/dev/ttyS0," + m_pty.SlavePath()).c_str()));
    EXPECT_EQ(count, 2);

    SavePort(1);
    CValuesPCSetup values;
    CString portName;
    int loggerState = 0;
    ASSERT_EQ(values.ResolvePortName(portName, &loggerState, 0), 1);
    EXPECT_EQ(portName, CString(m_pty.SlavePath().c_str()));
    EXPECT_EQ(m_app.GetConnType(), 1);

    // The static makes registration happen once per process; registering the same class name again
    // would fail, for example when the test is repeated.
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &NotifyProc;
        wc.lpszClassName = "SimulatedPortNotify";
        return ::RegisterClass(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    const HWND notify = ::CreateWindowEx(0, "SimulatedPortNotify", "", WS_POPUP, 0, 0, 10, 10,
                                         nullptr, nullptr, nullptr, nullptr);
    // The list outlives a test, and an old entry with the same command number would end a wait at
    // once.
    Received().clear();
    CLoggerInterface* iface = m_app.CreateLoggerInterface(portName, notify);
    ASSERT_EQ(iface, m_app.GetLoggerInterface());
    CStatusWithRecords status;
    ASSERT_EQ(iface->StartReadStatus(&status), 1);
    ASSERT_TRUE(PumpUntilDone(2));
    ASSERT_EQ(iface->StartRetrieveData(&status), 1);
    ASSERT_TRUE(PumpUntilDone(3));
    iface->CancelCommand();    // joins the finished worker
    EXPECT_EQ(Received().back(), std::make_pair(UM_CMD_END, WPARAM{3}));
    // The five records, then the present state at the logger's clock.
    EXPECT_EQ(status.m_recordCount, 6);
    // The application owns the interface, and it goes before the window it notifies and the status
    // it fills.
    m_app.DeleteLoggerInterface();
    ::DestroyWindow(notify);
}

// A simulator that does not answer the wake-up: the saved port opens, no logger answers.
TEST_F(SimulatedPort, SilentSimulatorGivesZero)
{
    {
        // The terminal is already serving the simulator, so the fault is set under its lock, which
        // is released before the port is tried.
        auto lock = m_logger.Lock();
        m_logger.GetFaults().echo[0xFD] = CLoggerSimulator::Echo::None;
    }
    SavePort(1);
    CValuesPCSetup values;
    CString portName;
    int loggerState = 0;
    // Zero reports the missing answer, yet the port name is still filled in.
    EXPECT_EQ(values.ResolvePortName(portName, &loggerState, 0), 0);
    EXPECT_EQ(portName, CString(m_pty.SlavePath().c_str()));
}

// Unset, or naming a regular file: the real port alone.
TEST_F(SimulatedPort, OnlyADeviceIsListed)
{
    // The file exists, so it is left out of the list for not being a device rather than for being
    // absent.
    std::ofstream(m_folders.File("plain")) << "not a device";
    for (const bool regular : {false, true}) {
        SCOPED_TRACE(regular ? "regular file" : "unset");
        if (regular)
            m_folders.Environment().Set("TORVELLAN_SIMULATED_PORT", m_folders.File("plain"));
        else
            m_folders.Environment().Unset("TORVELLAN_SIMULATED_PORT");
        CString list;
        int count = 0;
        EnumSerialPorts(list, count);
        EXPECT_EQ(list, "/dev/ttyS0");
        EXPECT_EQ(count, 1);
    }
}

} // namespace
