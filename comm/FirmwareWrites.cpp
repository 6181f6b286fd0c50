/*
 * Keeps one process-wide hold: firmware write scopes begin and end it, and a window's close
 * handler asks it before closing.
 */
#include "comm/FirmwareWrites.h"

#include "platform/ui/window/CloseHold.h"

namespace {

CCloseHold g_writes;

} // namespace

int FirmwareWritesRunning()
{
    return g_writes.Running();
}

CFirmwareWriteScope::CFirmwareWriteScope()
{
    g_writes.Begin();
}

CFirmwareWriteScope::~CFirmwareWriteScope()
{
    g_writes.End();
}

BOOL HoldCloseWhileFirmwareWrites(HWND hwnd)
{
    return g_writes.Hold(hwnd);
}
