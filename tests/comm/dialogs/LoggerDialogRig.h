#pragma once

#include "services/ApplicationServices.h"
#include "comm/LoggerInterface.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/win32/LocaleInformation.h"
#include "tests/comm/LoggerTestRig.h"
#include "tests/support/ClockMover.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the main window received from a retrieval, copied while the send lasted.
struct CHandedData
{
    CString serialNumber;
    CString description;
    int onTimeTenths = 0;
    std::int64_t resetTime = 0;
    std::vector<std::pair<std::int64_t, int>> records;    // time, state byte
    CString statusText;         // the dialog's status edit at that moment
    CString recordsText;        // and its records edit
};

// The logger dialogs' world: the logger test rig (virtual clock, simulated serial logger,
// scripted UI services, test application), a serial port list with one port, application
// services that own the logger interface as the application does, and a main window that
// records the data handed to it and the commands posted to it.
class CLoggerDialogRig : public IApplicationServices
{
public:
    explicit CLoggerDialogRig(int capacity = 8000);
    ~CLoggerDialogRig() override;

    CString GetProgramFolder() override { return CString(m_dir.Path().c_str()); }
    int GetConnType() override { return connType; }
    void SetConnType(int n) override { connType = n; }
    CString GetRateSchedulePath() override { return CString(); }
    void SetRateSchedulePath(const CString&) override {}
    int FindUSBDevices(int, const CString& deviceName, CString& foundName, int* loggerState, int,
                       int, int, int) override;
    int ProbeSerialLogger(const CString& portName) override;
    CLoggerInterface* CreateLoggerInterface(const CString& portName, HWND hNotifyWnd) override;
    void DeleteLoggerInterface() override;

    // Time moves by itself (CClockMover) from construction; `step` replaces the plain advance
    // (a cable's rig moves time its own way). StopClock ends it.
    void RunClockInBackground(std::function<void()> step = {});
    void StopClock();

    // The texts of the boxes shown, in order.
    std::vector<CString> Boxes() const;
    static CString Text(UINT nID);

    CLoggerTestRig rig;
    int connType = 1;
    int probeAnswer = 1;              // what the serial probe says: 1 a logger answered
    int probes = 0;
    CString usbPortName;              // a USB cable's name the search finds; empty: none
    std::vector<CString> interfacesMade;
    CLoggerInterface* iface = nullptr;
    HWND mainWindow = nullptr;
    static inline std::vector<CHandedData> handed;
    static inline std::vector<WPARAM> commands;    // WM_COMMAND ids the main window got

private:
    CLocaleInformation m_locale;     // the program's en-US formats
    CLocaleInfoScope m_localeScope{&m_locale};
    CClockMover m_mover{rig.clock};
    CTempDir m_dir;
    IApplicationServices* m_previous;
    SerialBackendFactory m_previousFactory;
    CWnd m_main;
};
