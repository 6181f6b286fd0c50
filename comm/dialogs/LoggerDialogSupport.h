#pragma once

// What the logger dialogs share: finding the port a command is to use, and the program's one
// logger interface, which the application object owns.

#include "platform/core/String.h"
#include "platform/ui/gdi/WinDef.h"

class CLoggerInterface;

// Asks PC Setup for the port up to three times, 500 ms apart; after the third failure shows
// "No Kestrions are currently connected." and returns FALSE.
BOOL FindLoggerPort(CString& portName);

// The application's logger interface for the port, reporting to the window; nullptr without an
// application. Deleting it joins a worker that still runs.
CLoggerInterface* CreateDialogLoggerInterface(const CString& portName, HWND hNotifyWnd);
void DeleteDialogLoggerInterface();

// A logger dialog's hold on the application's logger interface, by serial rather than address:
// an interface that something replaced while the dialog's loop ran reads as gone (nullptr), not
// as freed memory, and its messages as stale. Each use after a loop asks Get again. Deletes the
// interface with the dialog, if it is still the one the dialog made.
class CDialogLoggerInterface
{
public:
    CDialogLoggerInterface() = default;
    ~CDialogLoggerInterface() { Delete(); }
    CDialogLoggerInterface(const CDialogLoggerInterface&) = delete;
    CDialogLoggerInterface& operator=(const CDialogLoggerInterface&) = delete;

    CLoggerInterface* Create(const CString& portName, HWND hNotifyWnd);
    // The interface while it lives; nullptr before Create, after Delete, or once replaced.
    CLoggerInterface* Get() const;
    // A UM_CMD_START, UM_CMD_END or UM_CMD_ERR lParam of the interface, which still lives.
    bool IsOwn(LPARAM lParam) const;
    void Delete();

private:
    DWORD m_serial = 0;
};

// 1 for the two USB cables, 0 for a serial port (or none).
int IsUsbPort(CLoggerInterface* pInterface);
// The interface's port type (PORT_TYPE_NONE without one).
int GetPortTypeOf(CLoggerInterface* pInterface);
