#pragma once

#include "grid/engine/GXPluginComponent.h"
#include "platform/ui/gdi/Rect.h"

class CGXGridCore;

// Scrolls a grid on timer 992 (10 ms) while the grid runs an autoscroll: a selection or drag
// held beyond the scrolling cells (following the pointer), a held scroll-bar arrow (a fixed
// direction) or a held navigation key (repeating the key). The farther out and the longer it
// runs, the shorter the wait between steps and the more lines a step takes. Made by the
// grid's InstallAutoScroll (maker "AutoScroll"); owned by the grid's plug-in list.
class CGXAutoScrollPlugin : public CGXPluginComponent
{
    DECLARE_DYNAMIC(CGXAutoScrollPlugin)

public:
    static constexpr int kStartWaitMs = 80;

    explicit CGXAutoScrollPlugin(CGXGridCore* pGrid);
    ~CGXAutoScrollPlugin() override;

    // Kills the timer and leaves the grid's autoscroll stopped (direction -1, no keyboard mode,
    // stop pending).
    void StopAutoScroll();
    int GetWait() const { return m_nWaitMs; }
    int GetSpeed() const { return m_nSpeed; }

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);

    void AutoScrollStep();
    void Start();
    CPoint Pointer() const;
    void SendMouseMove(CPoint point);

    CGXGridCore* m_pGrid;    // not owned; the grid owns this plug-in
    // Copies of the grid's autoscroll taken at the first tick.
    BOOL m_bVert = FALSE;
    BOOL m_bHorz = FALSE;
    int m_nDirection = -1;
    UINT m_nKeyCode = 0;
    UINT m_nKeyData = 0;
    UINT_PTR m_nTimer = 0;
    CRect m_rectScroll;           // the scrolling cells: beyond them the pointer scrolls
    DWORD m_dwStartTick = 0;
    DWORD m_dwLastStepTick = 0;
    int m_nWaitMs = kStartWaitMs;
    int m_nMouseMoveIntervalMs = kStartWaitMs;
    CPoint m_ptStart;
    int m_nSpeed = 1;
    int m_nLastDistance = 0;

    DECLARE_MESSAGE_MAP()
};

// The maker "AutoScroll": the plug-in for the grid, kept in its autoscroll slot.
void GXInstallAutoScrollPlugin(CGXGridCore* pGrid);
