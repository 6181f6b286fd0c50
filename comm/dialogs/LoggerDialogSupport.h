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

// 1 for the two USB cables, 0 for a serial port (or none).
int IsUsbPort(CLoggerInterface* pInterface);
// The interface's port type (PORT_TYPE_NONE without one).
int GetPortTypeOf(CLoggerInterface* pInterface);
