/*
 * Keeps window messages back while counted operations run, then posts them once the count falls to
 * zero.
 */
#include "platform/ui/window/CloseHold.h"

#include "platform/ui/window/WinUser.h"

#include <algorithm>

void CCloseHold::Begin()
{
    std::lock_guard lock(m_mutex);
    ++m_running;
}

void CCloseHold::End()
{
    // Filled by the swap under the lock and posted after its release, so PostMessage runs without
    // m_mutex held.
    std::vector<std::pair<HWND, UINT>> held;
    {
        std::lock_guard lock(m_mutex);
        if (--m_running == 0)
            std::swap(held, m_held);
    }
    for (const auto& [hwnd, message] : held)
        ::PostMessage(hwnd, message, 0, 0);
}

BOOL CCloseHold::Hold(HWND hwnd)
{
    return Hold(hwnd, WM_CLOSE);
}

BOOL CCloseHold::Hold(HWND hwnd, UINT message)
{
    std::lock_guard lock(m_mutex);
    if (m_running.load() == 0)
        return FALSE;
    const std::pair<HWND, UINT> entry{hwnd, message};
    if (std::find(m_held.begin(), m_held.end(), entry) == m_held.end())
        m_held.push_back(entry);
    return TRUE;
}
