#pragma once

#include "comm/LoggerInterface.h"
#include "platform/ui/ScriptedUiServices.h"
#include "platform/ui/WinUser.h"
#include "platform/win32/SerialBackend.h"
#include "tests/support/LoggerSimulator.h"
#include "tests/support/VirtualClock.h"

#include <string>
#include <vector>

// A message the workers posted to the notify window.
struct CPosted
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const CPosted&) const = default;
};

// Everything a logger command test needs: a virtual clock (moving by itself whenever the one
// worker waits), a simulated logger on "COM3", scripted UI services and a notify window that
// records the messages it receives. With `virtualTime` off, the real clock and the termios
// backend stay in place (for a logger served on a pseudo-terminal).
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
    std::vector<CPosted> Progress() const;
    // Texts of the boxes the scripted services showed, as string ids where the text is one
    // of the table's (-1 otherwise); and the raw texts.
    std::vector<int> BoxIds() const;
    // The simulator's status reply stored in the interface, as a status read would.
    void StoreStatus(CLoggerInterface& iface);

    CVirtualClock clock{1000};
    CClockScope clockScope;
    CLoggerSimulator logger;
    CScriptedUiServices ui;
    HWND window = nullptr;

private:
    SerialBackendFactory m_previousFactory;
};

std::string Describe(const std::vector<CPosted>& messages);
