/*
 * Shows the pan-origin picture in a small child window. Creation loads the bitmap and registers a
 * class without a background brush; painting then centres the picture, or draws nothing when there
 * is none or it does not fit.
 */
#include "grid/features/GXMouseWheelOriginWnd.h"

#include "grid/engine/GXDrawingAndFormatting.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CGXMouseWheelOriginWnd, CWnd)

BEGIN_MESSAGE_MAP(CGXMouseWheelOriginWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CGXMouseWheelOriginWnd::~CGXMouseWheelOriginWnd()
{
    // Destroyed while this object is still a whole CGXMouseWheelOriginWnd.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CGXMouseWheelOriginWnd::CreateOriginWnd(CWnd* pParentWnd, const CRect& rect,
                                             UINT nIDBitmap)
{
    if (m_bitmap.GetSafeHandle() == nullptr && nIDBitmap != 0 && !m_bitmap.LoadBitmap(nIDBitmap))
        m_bitmap.DeleteObject();    // the picture is optional: the window shows the grid
    // No background brush: without a picture the grid's pixels stay visible under the marker.
    return CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_CHILD | WS_VISIBLE, rect, pParentWnd,
                    0);
}

BOOL CGXMouseWheelOriginWnd::OnEraseBkgnd(CDC*)
{
    // Claims the erase is done, so the grid's pixels stay around the picture.
    return TRUE;
}

void CGXMouseWheelOriginWnd::OnPaint()
{
    CPaintDC dc(this);
    if (!HasBitmap())
        return;
    BITMAP bm{};
    if (m_bitmap.GetBitmap(&bm) == 0)
        return;
    CRect client;
    GetClientRect(&client);
    if (client.Width() < bm.bmWidth || client.Height() < bm.bmHeight)
        return;
    // A 20-pixel picture in a 30-pixel client starts at 5; the offset is never below 1.
    const int x = client.left + std::max(1, (client.Width() - bm.bmWidth) / 2);
    const int y = client.top + std::max(1, (client.Height() - bm.bmHeight) / 2);
    DrawTransparentBitmap(&dc, &m_bitmap, x, y, RGB(255, 0, 0));
}
