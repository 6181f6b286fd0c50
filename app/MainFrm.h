#pragma once

// The application's MDI main window: its status bar, the start-up splash over it, the window
// placement kept in the registry ("Position"), the frame mode from the command line's
// hidden-mode words, and the second-instance message. The logger, file and cable commands, the toolbar and the menus come
// with the main-frame work that grows this class.

#include "platform/ui/framework/MDIFrameWnd.h"
#include "platform/ui/framework/StatusBar.h"

#include <array>
#include <cstdint>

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
    // The menus for the connection type. TODO(main-frame issue): the Tools and Help items;
    // the frame has no menu yet, so there is nothing to change.
    void UpdateMenusForConnType(int nConnType, int nToolsPosition);
    CStatusBar* GetStatusBar() { return &m_wndStatusBar; }

    // "Position": eleven little-endian 32-bit fields, 44 bytes, the layout the Windows program
    // reads: length, flags, show command, minimised x, y, maximised x, y, normal left, top,
    // right, bottom.
    static constexpr int kPlacementBytes = 44;
    static std::array<std::uint8_t, kPlacementBytes> EncodePlacement(const WINDOWPLACEMENT& wp);
    static WINDOWPLACEMENT DecodePlacement(const std::uint8_t* bytes);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    afx_msg LRESULT OnSecondInstance(WPARAM wParam, LPARAM lParam);
    // A second child frame on the active document, showing what the first one shows.
    afx_msg void OnWindowNew();
    afx_msg void OnPCSetup();

    CStatusBar m_wndStatusBar;
    int m_nFrameMode = 0;

    DECLARE_MESSAGE_MAP()
};
