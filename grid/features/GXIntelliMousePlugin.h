#pragma once

#include "grid/features/GXMouseWheelPlugin.h"
#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/DC.h"

#include <memory>

class CGXMouseWheelOriginWnd;

// The wheel plug-in with panning: a wheel-button press marks an origin, and while panning a
// 10 ms timer (991) scrolls toward the pointer, the farther from the origin the more lines at
// a time and the sooner. The release ends panning unless the press was long and the pointer
// never left the dead zone around the origin (then the next press ends it); another button,
// the wheel and cancel mode end it too.
class CGXIntelliMousePlugin : public CGXMouseWheelPlugin
{
    DECLARE_DYNAMIC(CGXIntelliMousePlugin)

public:
    static constexpr UINT_PTR kPanTimer = 991;
    static constexpr int kMarkerSize = 30;
    static constexpr UINT kOriginBitmap = 20033;
    static constexpr int kDeadZone = 8;    // pixels from the origin that scroll nothing

    CGXIntelliMousePlugin();
    ~CGXIntelliMousePlugin() override;

    BOOL IsPanning() const { return m_bPanning; }
    CPoint GetOrigin() const { return m_ptOrigin; }
    CGXMouseWheelOriginWnd* GetOriginWnd() const { return m_pOriginWnd.get(); }
    void StopPanning();

protected:
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);

    void PanStep();
    // The marker comes off the grid's pixels before a scroll and back after it.
    void HideMarker();
    void ShowMarker();
    void SaveBackground();
    void RestoreBackground();
    CRect MarkerRect() const;

    BOOL m_bPanning = FALSE;
    DWORD m_dwPanStartTick = 0;    // 0 once the pointer has left the dead zone
    DWORD m_dwLastScrollTick = 0;
    int m_nWaitMs = 0;
    int m_nLastDirection = -1;     // -1 none, 1 up, 2 left, 3 down, 4 right
    UINT_PTR m_nTimer = 0;
    CPoint m_ptOrigin;             // grid-window client coordinates
    BOOL m_bVertAllowed = TRUE;
    BOOL m_bHorzAllowed = TRUE;
    BOOL m_bCursorMoved = FALSE;   // the press moved the pointer onto the origin
    std::unique_ptr<CGXMouseWheelOriginWnd> m_pOriginWnd;
    UINT m_nCursorId = 0;
    // The grid's pixels under the marker.
    CDC m_dcMem;
    CBitmap* m_pOldBitmap = nullptr;
    CBitmap m_bmpBackground;
    CRect m_rectBackground;

    DECLARE_MESSAGE_MAP()
};
