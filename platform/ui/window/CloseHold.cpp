#include "platform/ui/window/CloseHold.h"

#include "platform/ui/window/WinUser.h"

#include <utility>

void CCloseHold::Begin()
{
    std::lock_guard lock(m_mutex);
    ++m_running;
}

void CCloseHold::End()
{
    HWND close = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (--m_running == 0)
            std::swap(close, m_heldClose);
    }
    if (close != nullptr)
        ::PostMessage(close, WM_CLOSE, 0, 0);
}

BOOL CCloseHold::Hold(HWND hwnd)
{
    std::lock_guard lock(m_mutex);
    if (m_running.load() == 0)
        return FALSE;
    m_heldClose = hwnd;
    return TRUE;
}
