#pragma once

#include "platform/core/Types.h"
#include "platform/ui/gdi/WinDef.h"

#include <atomic>
#include <mutex>

// Counts operations under way, on any thread, during which a window's close must wait. A close
// asked for meanwhile is held and posted (once) to its window when the last of them ends.
class CCloseHold
{
public:
    int Running() const { return m_running.load(); }
    void Begin();
    // Posts WM_CLOSE to the window whose close was held when this was the last under way.
    void End();
    // TRUE when an operation is under way: the close is held for `hwnd`. FALSE when the window
    // may close now.
    BOOL Hold(HWND hwnd);

private:
    std::mutex m_mutex;    // keeps a close held just as the last operation ends from being lost
    std::atomic<int> m_running{0};
    HWND m_heldClose = nullptr;
};
