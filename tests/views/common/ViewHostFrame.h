#pragma once

#include "platform/ui/framework/FrameWnd.h"

#include <utility>
#include <vector>

// The child frame's stand-in: the parent frame of the view under test, recording the private
// messages a view posts to its frame (analysis switch, relays, bars) and the commands that
// reach it as the main window's.
class CViewHostFrame : public CFrameWnd
{
public:
    std::vector<std::pair<UINT, WPARAM>> m_posted;
    // The lParam of each analysis switch: a view's refusal says why it hands over.
    std::vector<LPARAM> m_switchReasons;
    std::vector<UINT> m_commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
