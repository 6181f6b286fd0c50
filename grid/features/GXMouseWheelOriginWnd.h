#pragma once

#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/Wnd.h"

// The marker at the origin of a pan: a child of the grid window over a small square, showing
// its bitmap (red transparent) centred when it holds one. The program's resources hold none,
// so the marker shows the grid beneath it. Made and deleted by the panning plug-in.
class CGXMouseWheelOriginWnd : public CWnd
{
    DECLARE_DYNAMIC(CGXMouseWheelOriginWnd)

public:
    CGXMouseWheelOriginWnd() = default;
    ~CGXMouseWheelOriginWnd() override;

    // A visible child over rect (client coordinates of pParentWnd); the bitmap resource is
    // loaded when the window holds none yet.
    BOOL CreateOriginWnd(CWnd* pParentWnd, const CRect& rect, UINT nIDBitmap);
    BOOL HasBitmap() const { return m_bitmap.GetSafeHandle() != nullptr; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);

    CBitmap m_bitmap;

    DECLARE_MESSAGE_MAP()
};
