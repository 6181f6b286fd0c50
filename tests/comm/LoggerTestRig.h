#pragma once

#include "comm/LoggerInterface.h"
#include "tests/support/ScriptedUiServices.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/WinUser.h"
#include "platform/win32/SerialBackend.h"
#include "tests/support/LoggerSimulator.h"
#include "tests/support/VirtualClock.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// A message the workers posted to the notify window. UM_CMD_START, UM_CMD_END and UM_CMD_ERR
// keep only their detail in lParam: the interface serial they name is noted apart (SerialsTo).
struct CPosted
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const CPosted&) const = default;
};
// For the case tables and failures (gtest would print the bytes, padding included).
inline void PrintTo(const CPosted& p, std::ostream* os)
{
    *os << "{ " << p.message << ", " << p.wParam << ", " << p.lParam << " }";
}

// The application object the commands run under, as in the program: CancelCommand pumps
// through it. It notes what it pumped and its idle calls; `beforePump` runs before each pumped
// message and `idle` on each idle call; OnIdle reports idle work up to count `idleWork`.
class CLoggerTestApp : public CWinApp
{
public:
    CLoggerTestApp() : CWinApp("LoggerTest") {}
    BOOL PumpMessage() override;
    BOOL OnIdle(LONG lCount) override;

    std::function<void()> beforePump;
    std::function<void()> idle;
    LONG idleWork = 1;
    std::vector<UINT> pumped;              // the messages PumpMessage took
    std::vector<int> idleCalls;            // calls per count: idleCalls[n] for OnIdle(n)
};

// Everything a logger command test needs: a virtual clock (moving by itself whenever the one
// worker waits), a simulated logger on "COM3", scripted UI services and a notify window that
// records the messages it receives, all under a test application object. With `virtualTime`
// off, the real clock and the termios backend stay in place (for a logger served on a
// pseudo-terminal).
class CLoggerTestRig
{
public:
    explicit CLoggerTestRig(int capacity = 8000, bool virtualTime = true);
    ~CLoggerTestRig();
    CLoggerTestRig(const CLoggerTestRig&) = delete;
    CLoggerTestRig& operator=(const CLoggerTestRig&) = delete;

    // Dispatches the UI thread's messages until the command's (next) end or error message
    // came, then lets the worker finish (CancelCommand also joins it) and takes what it posted
    // last.
    void RunToEnd(CLoggerInterface& iface, int command);
    // Dispatches the UI thread's messages until one of `message` with `wParam` arrived.
    void PumpUntil(UINT message, WPARAM wParam);
    void PumpPending();

    std::vector<CPosted> Posted() const;            // every message but progress
    // A further window that records what it receives, for tests that run several interfaces
    // at once; destroyed with the rig. What it received, progress included.
    HWND NewWindow();
    std::vector<CPosted> PostedTo(HWND hwnd) const;
    // The interface serials the window's start, end and error messages named, in order.
    std::vector<DWORD> SerialsTo(HWND hwnd) const;
    std::vector<CPosted> Progress() const;
    // Texts of the boxes the scripted services showed, as string ids where the text is one
    // of the table's (-1 otherwise); and the raw texts.
    std::vector<int> BoxIds() const;
    // The simulator's status reply stored in the interface, as a status read would.
    void StoreStatus(CLoggerInterface& iface);

    CLoggerTestApp app;
    CVirtualClock clock{1000};
    CClockScope clockScope;
    CLoggerSimulator logger;
    CScriptedUiServices ui;
    HWND window = nullptr;

private:
    SerialBackendFactory m_previousFactory;
    std::vector<HWND> m_windows;
};

std::string Describe(const std::vector<CPosted>& messages);
