#include "comm/FirmwareWrites.h"

#include "platform/ui/window/WinUser.h"

#include <atomic>
#include <mutex>

namespace {

// The lock keeps a close held just as the last write ends from being lost.
std::mutex g_mutex;
std::atomic<int> g_running{0};
HWND g_heldClose = nullptr;

}

int FirmwareWritesRunning()
{
    return g_running.load();
}

CFirmwareWriteScope::CFirmwareWriteScope()
{
    std::lock_guard lock(g_mutex);
    ++g_running;
}

CFirmwareWriteScope::~CFirmwareWriteScope()
{
    HWND close = nullptr;
    {
        std::lock_guard lock(g_mutex);
        if (--g_running == 0)
            std::swap(close, g_heldClose);
    }
    if (close != nullptr)
        ::PostMessage(close, WM_CLOSE, 0, 0);
}

BOOL HoldCloseWhileFirmwareWrites(HWND hwnd)
{
    std::lock_guard lock(g_mutex);
    if (g_running.load() == 0)
        return FALSE;
    g_heldClose = hwnd;
    return TRUE;
}
