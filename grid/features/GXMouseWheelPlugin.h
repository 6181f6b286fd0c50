#pragma once

#include "grid/engine/GXPluginComponent.h"

// The mouse wheel on a window: a notch scrolls by the desktop's lines per notch (a page when
// that is -1), vertically, or horizontally with Shift or when the window has only a
// horizontal bar; Ctrl with the wheel zooms in steps of 10 between 50 and 200. This base
// scrolls and zooms through messages to the window; the grid's panning plug-in does both
// through the grid core. Owned by the grid's plug-in list.
class CGXMouseWheelPlugin : public CGXPluginComponent
{
    DECLARE_DYNAMIC(CGXMouseWheelPlugin)

public:
    static constexpr UINT kGetZoomMessage = 2015;
    static constexpr UINT kSetZoomMessage = 2016;

    CGXMouseWheelPlugin() = default;

    virtual int GetZoom();
    virtual void SetZoom(int nZoom);
    // nCount scroll-bar messages of the code, then SB_ENDSCROLL.
    virtual void VScroll(UINT nSBCode, UINT nCount);
    virtual void HScroll(UINT nSBCode, UINT nCount);

protected:
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnSettingChange(UINT uFlags, LPCSTR lpszSection);
    // The wheel's work for a notch (or part of one), shared with the panning plug-in.
    void MouseWheel(UINT nFlags, short zDelta);
    // The window the scroll messages go to: the grid window, or the splitter it sits in when
    // the splitter's bars scroll it.
    CWnd* ScrollReceiver(int nBar, HWND& hWndBar);

    // What a touchpad's small deltas add up to until they make a line (-delta x lines, in
    // 120ths), and the direction they went (-2, -1, 1, 2: left, up, down, right; 0 none).
    int m_nWheelRemainder = 0;
    int m_nWheelDirection = 0;

    DECLARE_MESSAGE_MAP()
};
