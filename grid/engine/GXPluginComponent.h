#pragma once

#include "platform/ui/framework/Wnd.h"

// A message handler that shares the grid window's handle and sees the grid window's messages
// before the grid does (the wheel, panning and autoscroll plug-ins build on it). The grid core
// owns its plug-ins; destroying one never destroys the grid window.
class CGXPluginComponent : public CWnd
{
    DECLARE_DYNAMIC(CGXPluginComponent)
public:
    CGXPluginComponent() = default;
    ~CGXPluginComponent() override;

    // Takes the window's handle (none for a NULL window).
    virtual BOOL PlugIn(CWnd* pParentWnd);
    // Deliberate: a handler that falls back to default processing does nothing; the grid
    // window itself processes the message afterwards.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    BOOL m_bExitMessage = FALSE;         // handled: the grid does not process the message
    BOOL m_bSkipOtherPlugins = FALSE;    // the plug-ins after this one do not see it
};
