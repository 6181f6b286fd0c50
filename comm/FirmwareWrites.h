#pragma once

#include "platform/core/Types.h"
#include "platform/ui/gdi/WinDef.h"

// Firmware writes (the cable's EEPROM, a logger's program memory) are never cut short: a
// device left half-written may no longer start. The process counts those that run, so that a
// request to close the main window waits for them.

// How many firmware writes run now, on any thread.
int FirmwareWritesRunning();

// Marks a firmware write for its lifetime. When the last one ends and a close was held
// meanwhile, that close is posted (once) to the window that asked for it.
class CFirmwareWriteScope
{
public:
    CFirmwareWriteScope();
    ~CFirmwareWriteScope();
    CFirmwareWriteScope(const CFirmwareWriteScope&) = delete;
    CFirmwareWriteScope& operator=(const CFirmwareWriteScope&) = delete;
};

// Called by a window's WM_CLOSE handler: TRUE when a firmware write runs, in which case the
// close is held and WM_CLOSE is posted to `hwnd` once the writes have ended; FALSE when the
// window may close now.
BOOL HoldCloseWhileFirmwareWrites(HWND hwnd);
