/*
 * Converts between the logical coordinates that drawing calls use and the device pixels of a DC,
 * and keeps the state this depends on. The setters write map mode, origins and extents into the
 * DC's attributes. ToDevice, ScaleX and ScaleY read them back; LPtoDP goes through ToDevice, while
 * DPtoLP runs the same formula backwards. MM_TEXT uses the origins alone. The other modes also
 * scale by viewport extent over window extent, and each of the two is a divisor in one direction.
 */
#include "platform/ui/gdi/GdiQt.h"

#include <algorithm>
#include <cmath>

namespace Gdi {

QPoint ToDevice(const CDcData& dc, int x, int y)
{
    const auto& a = dc.a;
    if (a.mapMode == MM_TEXT)
        return QPoint(x - a.winOrg.x + a.vpOrg.x, y - a.winOrg.y + a.vpOrg.y);
    // Worked in double so the product cannot overflow an int and the fraction survives until the
    // final rounding. With MM_TWIPS at 96 dpi and zero origins, x = 100 gives 100 * 96 / 1440 =
    // 6.67, which rounds to 7.
    const double dx = static_cast<double>(x - a.winOrg.x) * a.vpExt.cx / a.winExt.cx + a.vpOrg.x;
    const double dy = static_cast<double>(y - a.winOrg.y) * a.vpExt.cy / a.winExt.cy + a.vpOrg.y;
    return QPoint(static_cast<int>(std::lround(dx)), static_cast<int>(std::lround(dy)));
}

QRect ToDevice(const CDcData& dc, const RECT& r)
{
    // Both corners are mapped first because a negative extent swaps them. In MM_LOMETRIC at 96
    // dpi, top 0 and bottom -254 map to 0 and 96, giving rows 0 to 95. Equal corners give an empty
    // QRect.
    const QPoint p1 = ToDevice(dc, r.left, r.top);
    const QPoint p2 = ToDevice(dc, r.right, r.bottom);
    // Half-open: the right and bottom edges are excluded whichever way the axes point.
    return QRect(QPoint(std::min(p1.x(), p2.x()), std::min(p1.y(), p2.y())),
                 QPoint(std::max(p1.x(), p2.x()) - 1, std::max(p1.y(), p2.y()) - 1));
}

// Scales a length, so the origins play no part.
int ScaleX(const CDcData& dc, int dx)
{
    if (dc.a.mapMode == MM_TEXT)
        return dx;
    return static_cast<int>(std::lround(static_cast<double>(dx) * dc.a.vpExt.cx / dc.a.winExt.cx));
}

// The sign of the extent carries through: in MM_LOENGLISH at 96 dpi a dy of 50 becomes -48.
int ScaleY(const CDcData& dc, int dy)
{
    if (dc.a.mapMode == MM_TEXT)
        return dy;
    return static_cast<int>(std::lround(static_cast<double>(dy) * dc.a.vpExt.cy / dc.a.winExt.cy));
}

namespace {

BOOL OffsetOrigin(HDC hdc, POINT CDcAttributes::*field, int x, int y, LPPOINT lppt)
{
    CDcData* dc = Dc(hdc);
    if (dc == nullptr)
        return FALSE;
    POINT& org = dc->a.*field;
    if (lppt != nullptr)
        *lppt = org;
    org.x += x;
    org.y += y;
    return TRUE;
}

} // namespace
} // namespace Gdi

int SetMapMode(HDC hdc, int iMode)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr || iMode < MM_TEXT || iMode > MM_ANISOTROPIC)
        return 0;
    // Failure answers 0, which is no valid mode, since MM_TEXT is 1.
    const int old = dc->a.mapMode;
    dc->a.mapMode = iMode;
    // One inch of logical units spans one inch of device pixels. The viewport's y extent is
    // negative because y grows upwards in these modes: in MM_LOMETRIC at 96 dpi, y = 254 lands at
    // -96.
    auto metric = [&](int unitsPerInch) {
        dc->a.winExt = SIZE{unitsPerInch, unitsPerInch};
        dc->a.vpExt = SIZE{dc->dpiX, -dc->dpiY};
    };
    switch (iMode) {
    case MM_TEXT:
        dc->a.winExt = dc->a.vpExt = SIZE{1, 1};
        break;
    case MM_LOMETRIC: metric(254); break;
    case MM_HIMETRIC: metric(2540); break;
    case MM_LOENGLISH: metric(100); break;
    case MM_HIENGLISH: metric(1000); break;
    case MM_TWIPS: metric(1440); break;
    default: break;    // ISOTROPIC/ANISOTROPIC keep the current extents
    }
    return old;
}

// The window origin is subtracted before scaling, so raising x moves the drawing left, in logical
// units.
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    using namespace Gdi;
    return SwapAttributeEx(hdc, &CDcAttributes::winOrg, POINT{x, y}, lppt);
}

BOOL GetWindowOrgEx(HDC hdc, LPPOINT lppt)
{
    using namespace Gdi;
    return AttributeEx(hdc, &CDcAttributes::winOrg, lppt);
}

BOOL OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    using namespace Gdi;
    return OffsetOrigin(hdc, &CDcAttributes::winOrg, x, y, lppt);
}

// The viewport origin is added after scaling, so it shifts the drawing by whole device pixels in
// every mode.
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    using namespace Gdi;
    return SwapAttributeEx(hdc, &CDcAttributes::vpOrg, POINT{x, y}, lppt);
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT lppt)
{
    using namespace Gdi;
    return AttributeEx(hdc, &CDcAttributes::vpOrg, lppt);
}

BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    using namespace Gdi;
    return OffsetOrigin(hdc, &CDcAttributes::vpOrg, x, y, lppt);
}

namespace Gdi {
namespace {

// MM_ISOTROPIC keeps one unit the same size on both axes: the larger scale shrinks.
void FixIsotropic(CDcData& dc)
{
    if (dc.a.mapMode != MM_ISOTROPIC || dc.a.winExt.cx == 0 || dc.a.winExt.cy == 0)
        return;
    // Absolute values compare only the sizes of the scales, so a flipped axis keeps its sign.
    // Window 100x100 with viewport 200x50 gives scales 2 and 0.5, and the viewport width becomes
    // 200 * 0.5 / 2 = 50.
    const double sx = std::abs(static_cast<double>(dc.a.vpExt.cx) / dc.a.winExt.cx);
    const double sy = std::abs(static_cast<double>(dc.a.vpExt.cy) / dc.a.winExt.cy);
    if (sx > sy)
        dc.a.vpExt.cx = static_cast<LONG>(std::lround(dc.a.vpExt.cx * sy / sx));
    else if (sy > sx)
        dc.a.vpExt.cy = static_cast<LONG>(std::lround(dc.a.vpExt.cy * sx / sy));
}

// Extents change only in the two modes that let the program choose its units; elsewhere the
// call still reports the old extent and succeeds.
BOOL SetExtent(HDC hdc, SIZE CDcAttributes::*field, int x, int y, LPSIZE lpsz)
{
    CDcData* dc = Dc(hdc);
    if (dc == nullptr)
        return FALSE;
    if (lpsz != nullptr)
        *lpsz = dc->a.*field;
    if (dc->a.mapMode != MM_ISOTROPIC && dc->a.mapMode != MM_ANISOTROPIC)
        return TRUE;
    // A zero extent would later be a divisor in ToDevice or DPtoLP. The old extent has already
    // been reported by this point.
    if (x == 0 || y == 0)
        return FALSE;
    dc->a.*field = SIZE{x, y};
    FixIsotropic(*dc);
    return TRUE;
}

} // namespace
} // namespace Gdi

BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz)
{
    using namespace Gdi;
    return SetExtent(hdc, &CDcAttributes::winExt, x, y, lpsz);
}

BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz)
{
    using namespace Gdi;
    return SetExtent(hdc, &CDcAttributes::vpExt, x, y, lpsz);
}

BOOL GetWindowExtEx(HDC hdc, LPSIZE lpsize)
{
    using namespace Gdi;
    return AttributeEx(hdc, &CDcAttributes::winExt, lpsize);
}

BOOL GetViewportExtEx(HDC hdc, LPSIZE lpsize)
{
    using namespace Gdi;
    return AttributeEx(hdc, &CDcAttributes::vpExt, lpsize);
}

BOOL LPtoDP(HDC hdc, LPPOINT lppt, int c)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr || (lppt == nullptr && c > 0))
        return FALSE;
    for (int i = 0; i < c; ++i) {
        const QPoint p = ToDevice(*dc, lppt[i].x, lppt[i].y);
        lppt[i] = POINT{p.x(), p.y()};
    }
    return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT lppt, int c)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr || (lppt == nullptr && c > 0))
        return FALSE;
    const auto& a = dc->a;
    for (int i = 0; i < c; ++i) {
        if (a.mapMode == MM_TEXT) {
            lppt[i].x = lppt[i].x - a.vpOrg.x + a.winOrg.x;
            lppt[i].y = lppt[i].y - a.vpOrg.y + a.winOrg.y;
        } else {
            // Rounding makes the trip back inexact: in MM_TWIPS at 96 dpi, 100 maps to pixel 7,
            // and pixel 7 maps back to 105.
            lppt[i].x = static_cast<LONG>(std::lround(
                static_cast<double>(lppt[i].x - a.vpOrg.x) * a.winExt.cx / a.vpExt.cx + a.winOrg.x));
            lppt[i].y = static_cast<LONG>(std::lround(
                static_cast<double>(lppt[i].y - a.vpOrg.y) * a.winExt.cy / a.vpExt.cy + a.winOrg.y));
        }
    }
    return TRUE;
}
