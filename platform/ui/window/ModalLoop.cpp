#include "platform/ui/window/ModalLoop.h"

#include "platform/ui/window/WinUser.h"

#include <atomic>
#include <mutex>

namespace {

// The lock keeps a close held just as the last loop ends from being lost.
std::mutex g_mutex;
std::atomic<int> g_depth{0};
HWND g_heldClose = nullptr;

} // namespace

int AfxModalLoopDepth()
{
    return g_depth.load();
}

CModalLoopScope::CModalLoopScope()
{
    std::lock_guard lock(g_mutex);
    ++g_depth;
}

CModalLoopScope::~CModalLoopScope()
{
    HWND close = nullptr;
    {
        std::lock_guard lock(g_mutex);
        if (--g_depth == 0)
            std::swap(close, g_heldClose);
    }
    if (close != nullptr)
        ::PostMessage(close, WM_CLOSE, 0, 0);
}

BOOL AfxHoldCloseDuringModalLoop(HWND hwnd)
{
    std::lock_guard lock(g_mutex);
    if (g_depth.load() == 0)
        return FALSE;
    g_heldClose = hwnd;
    return TRUE;
}
