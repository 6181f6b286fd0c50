#pragma once

#include "platform/core/Types.h"
#include "platform/ui/gdi/WinDef.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

// Counts operations under way, on any thread, during which a window's close (or other work
// that must not run under them) must wait. A close asked for meanwhile is held and posted
// (once) to its window when the last of them ends; so is any other message held this way.
class CCloseHold
{
public:
    int Running() const { return m_running.load(); }
    void Begin();
    // Posts what was held, in the order it was first asked for, when this was the last under
    // way.
    void End();
    // TRUE when an operation is under way: the close is held for `hwnd`. FALSE when the window
    // may close now.
    BOOL Hold(HWND hwnd);
    // The same for another message: held for `hwnd` and posted without parameters, once however
    // often it was asked for.
    BOOL Hold(HWND hwnd, UINT message);

private:
    std::mutex m_mutex;    // keeps a message held just as the last operation ends from being lost
    std::atomic<int> m_running{0};
    std::vector<std::pair<HWND, UINT>> m_held;
};
