/*
 * Notes the messages of interest, then hands each one on to the base frame, whether recorded or
 * not.
 */
#include "tests/views/common/ViewHostFrame.h"

#include "services/UserMessages.h"

LRESULT CViewHostFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // From WM_APP (0x8000) up to and including 0x80FF.
    if (message >= 0x8000 && message < 0x8100)
        m_posted.emplace_back(message, wParam);
    if (message == UM_SELECT_ANALYSIS)
        m_switchReasons.push_back(lParam);
    if (message == WM_COMMAND)
        m_commands.push_back(LOWORD(wParam));
    return CFrameWnd::WindowProc(message, wParam, lParam);
}
