#pragma once

// The application's MDI main window: its menus, toolbar and status bar, the owner-drawn menus,
// the start-up splash over it, the window placement kept in the registry ("Position"), the
// frame mode from the command line's hidden-mode words, and the messages every part of the
// program sends it. The logger, cable and firmware commands have their items, toolbar button
// and accelerator already; until their handlers join the message map they show disabled.

#include "frame/CoolMenuManager.h"
#include "platform/ui/framework/MDIFrameWnd.h"
#include "platform/ui/framework/StatusBar.h"
#include "platform/ui/framework/ToolBar.h"

#include <array>
#include <cstdint>

class CLoggerInterface;
class CMenu;

class CMainFrame : public CMDIFrameWnd
{
    DECLARE_DYNCREATE(CMainFrame)

public:
    CMainFrame();
    ~CMainFrame() override;

    // The current thread's main window, or nullptr.
    static CMainFrame* GetMainFrame();
    // 0 ordinary, 1 and 2 the service modes; set once by RestoreWindowPlacement.
    int GetFrameMode() const { return m_nFrameMode; }
    // The show command for the frame: the stored placement's (applied to the frame, the mode
    // taken from the command line), or maximised when none is stored (mode 0).
    int RestoreWindowPlacement();
    // Tools and Help of the menu bar for the connection type: the cable's update and
    // information items only for the USB cable (type 2). Counting the items first makes a
    // repeated call change nothing. nToolsPosition is the Tools popup's place, -1 for none.
    void UpdateMenusForConnType(int nConnType, int nToolsPosition);
    CStatusBar* GetStatusBar() { return &m_wndStatusBar; }
    CToolBar* GetToolBar() { return &m_wndToolBar; }

    // "Position": eleven little-endian 32-bit fields, 44 bytes, the layout the Windows program
    // reads: length, flags, show command, minimised x, y, maximised x, y, normal left, top,
    // right, bottom.
    static constexpr int kPlacementBytes = 44;
    static std::array<std::uint8_t, kPlacementBytes> EncodePlacement(const WINDOWPLACEMENT& wp);
    static WINDOWPLACEMENT DecodePlacement(const std::uint8_t* bytes);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnClose();
    afx_msg void OnInitMenu(CMenu* pMenu);
    afx_msg LRESULT OnShowMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBroadcastToViews(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSecondInstance(WPARAM wParam, LPARAM lParam);
    // A second child frame on the active document, showing what the first one shows.
    afx_msg void OnWindowNew();
    afx_msg void OnPCSetup();

    // Logger, cable and firmware commands: their handlers go here, and their entries in the
    // message map's marked block.

    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    CCoolMenuManager m_menuManager;
    // 1 while Quick Setup runs its three steps.
    int m_nQuickSetup = 0;
    // The interface a logger command last asked the application for; the application owns it
    // and may replace it at the next request, so it is used only inside that command.
    CLoggerInterface* m_pLoggerInterface = nullptr;
    int m_nFrameMode = 0;
    // 1 while the logger test after a logger firmware update runs.
    int m_nFirmwareUpdate = 0;

    DECLARE_MESSAGE_MAP()
};
