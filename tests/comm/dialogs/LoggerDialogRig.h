#pragma once

#include "app/services/ApplicationServices.h"
#include "comm/LoggerInterface.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/win32/LocaleInformation.h"
#include "tests/comm/LoggerTestRig.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <atomic>
#include <map>
#include <string>
#include <thread>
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

    // Time moves from a thread of its own, 10 ms at a time, whenever a thread waits on the
    // clock and no other thread is running: the dialogs pause on the user-interface thread
    // between commands while a worker may still be finishing, which a clock that jumped at
    // once would outrun. Runs from construction; `step` replaces the plain advance (a cable's
    // rig moves time its own way). StopClock ends it.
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
    static inline HWND activeDialog = nullptr;

private:
    CLocaleInformation m_locale;     // the program's en-US formats
    CLocaleInfoScope m_localeScope{&m_locale};
    std::atomic<bool> m_stopClock{false};
    std::thread m_clockThread;
    CTempDir m_dir;
    IApplicationServices* m_previous;
    SerialBackendFactory m_previousFactory;
    CWnd m_main;
};

// Plays the user in the logger dialogs, which work asynchronously: each dialog that comes up
// is noted by template id, and a script of steps runs from a timer while the modal loops
// wait. A step returns true once it has acted; the next waits for it. Time runs out after a
// generous real-time bound, which only a failure reaches: the dialogs are then cancelled.
class CDialogScript
{
public:
    using Step = std::function<bool()>;

    CDialogScript();
    ~CDialogScript();
    CDialogScript(const CDialogScript&) = delete;
    CDialogScript& operator=(const CDialogScript&) = delete;

    // Runs before the modal loop starts (e.g. from the dialog's own initialisation).
    void Then(Step step) { m_steps.push_back(std::move(step)); }
    // The dialog of a template, once it was made (the last one of its id); nullptr before.
    HWND Dialog(UINT nIDTemplate) const;
    // Runs on every poll before the steps: moves time for tests that drive it by hand.
    std::function<void()> onPoll;
    bool Finished() const { return m_next >= m_steps.size(); }

    // Helpers for steps.
    static CString ItemText(HWND hDlg, UINT nID);
    static void Press(HWND hDlg, UINT nID);

private:
    static void Hook(HWND hDlg, UINT nIDTemplate);
    void Poll();

    static inline CDialogScript* s_current = nullptr;
    std::map<UINT, HWND> m_dialogs;
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    void* m_timer = nullptr;
    std::chrono::steady_clock::time_point m_start;
    bool m_timedOut = false;
    bool m_inPoll = false;
};
