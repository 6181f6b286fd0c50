/*
 * Computes which pixels of a DC may be drawn on, and implements the GDI clip and region calls on
 * top of QRegion. The visible region is the base area of the DC's surface cut by the user clip,
 * which counts only while hasClip is set. Memory and device DCs answer from their own image, while
 * display and window DCs go through the one registered IGdiWindowSurfaces and are empty without
 * it. The clip calls change the stored clip and then classify what remains visible, whereas the
 * region calls work on region objects looked up by handle.
 */
#include "platform/ui/gdi/GdiQt.h"

#include "platform/win32/SystemMetrics.h"

#include <algorithm>
#include <utility>

namespace {

// Classifies by the number of rectangles QRegion needs: none is NULLREGION, one is SIMPLEREGION,
// and an L shape, which takes two, is COMPLEXREGION.
int RegionKind(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

IGdiWindowSurfaces* g_windowSurfaces = nullptr;

// Resets all three outputs first, so an early return leaves a null image, a zero offset and mono
// false. The image pointer is borrowed from the DC or its selected bitmap and must not outlive it.
QRegion BaseVisible(CDcData& dc, QImage** image, QPoint* offset, bool* mono)
{
    *image = nullptr;
    *offset = QPoint();
    *mono = false;
    switch (dc.kind) {
    case DcKind::Memory: {
        CGdiData* b = dc.a.bitmap.get();
        if (b == nullptr)
            return {};
        // Runs before the image pointer and its rectangle are taken, so that the caller gets the
        // bitmap as it stands afterwards.
        Gdi::WritePending(*b);
        *image = &b->image;
        *mono = b->mono;
        return QRegion(b->image.rect());
    }
    case DcKind::Device:
        if (dc.ownImage == nullptr)
            return {};
        *image = dc.ownImage.get();
        return QRegion(dc.ownImage->rect());
    case DcKind::Display:
    case DcKind::Window:
    case DcKind::Client:
    case DcKind::Paint:
        return g_windowSurfaces != nullptr ? g_windowSurfaces->BaseVisible(dc, image, offset)
                                           : QRegion();
    }
    return {};
}

// The region of the DC's surface without the user clip (ExcludeClipRect starts from it).
// A window's image is not needed for it: filling a fresh one's blank would be wasted on a
// window that never shows.
QRegion Surface(CDcData& dc)
{
    switch (dc.kind) {
    case DcKind::Memory:
    case DcKind::Device: {
        QImage* image;
        QPoint offset;
        bool mono;
        return BaseVisible(dc, &image, &offset, &mono);
    }
    case DcKind::Display:
    case DcKind::Window:
    case DcKind::Client:
    case DcKind::Paint:
        return g_windowSurfaces != nullptr ? g_windowSurfaces->BaseArea(dc) : QRegion();
    }
    return {};
}

// Reports the clip as seen through the surface, not the stored clip itself: a clip lying wholly
// outside the surface gives NULLREGION.
int ClipResult(CDcData& dc)
{
    return RegionKind(Gdi::VisibleOf(dc));
}

} // namespace

namespace Gdi {

// The user clip narrows only the region; image and offset still describe the whole surface.
Target TargetOf(CDcData& dc)
{
    Target t;
    t.visible = BaseVisible(dc, &t.image, &t.offset, &t.mono);
    if (dc.a.hasClip)
        t.visible &= dc.a.clip;
    return t;
}

// Gives the region without fetching a window's image, which suits queries that draw nothing.
QRegion VisibleOf(CDcData& dc)
{
    QRegion visible = Surface(dc);
    if (dc.a.hasClip)
        visible &= dc.a.clip;
    return visible;
}

// Window kinds hand their ordinary target to the window surfaces, which return the one to draw on.
// A Display DC passes an empty Target instead, so TargetOf is not run for it.
Target DrawTarget(CDcData& dc)
{
    if (dc.kind == DcKind::Memory || dc.kind == DcKind::Device || g_windowSurfaces == nullptr)
        return TargetOf(dc);
    return g_windowSurfaces->DrawTarget(dc, dc.kind == DcKind::Display ? Target{} : TargetOf(dc));
}

// Memory and device DCs draw straight into their own image, so there is nobody to notify.
void Touch(CDcData& dc, const Target& t, const QRect& deviceArea)
{
    if (dc.kind == DcKind::Memory || dc.kind == DcKind::Device || g_windowSurfaces == nullptr)
        return;
    g_windowSurfaces->Touch(dc, t, deviceArea);
}

// Returns the previous provider so that a caller can put it back. The pointer is only stored here,
// never deleted, so it must stay valid until it is replaced.
IGdiWindowSurfaces* SetWindowSurfaces(IGdiWindowSurfaces* surfaces)
{
    return std::exchange(g_windowSurfaces, surfaces);
}

QSize ScreenSize()
{
    if (g_windowSurfaces != nullptr)
        return g_windowSurfaces->ScreenSize();
    return QSize(GetSystemMetricsTable(SM_CXSCREEN), GetSystemMetricsTable(SM_CYSCREEN));
}

} // namespace Gdi

int GetClipBox(HDC hdc, LPRECT lprect)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr || lprect == nullptr)
        return ERROR;
    const QRegion visible = VisibleOf(*dc);
    const QRect b = visible.boundingRect();
    // QRect's right and bottom are the last pixels inside, while a RECT's lie one past them:
    // columns 0 to 99 become left 0, right 100.
    POINT pts[2] = {{b.left(), b.top()}, {b.right() + 1, b.bottom() + 1}};
    if (b.isEmpty())
        pts[0] = pts[1] = POINT{0, 0};
    // The caller wants logical units. The mapping may flip an axis, hence the min and max that put
    // the corners back in order.
    DPtoLP(hdc, pts, 2);
    *lprect = RECT{std::min(pts[0].x, pts[1].x), std::min(pts[0].y, pts[1].y),
                   std::max(pts[0].x, pts[1].x), std::max(pts[0].y, pts[1].y)};
    return RegionKind(visible);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr)
        return ERROR;
    const QRect r = ToDevice(*dc, RECT{left, top, right, bottom});
    // With no clip yet, the rectangle alone becomes the clip, even where it reaches beyond the
    // surface; VisibleOf trims it later.
    dc->a.clip = dc->a.hasClip ? (dc->a.clip & r) : QRegion(r);
    dc->a.hasClip = true;
    return ClipResult(*dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr)
        return ERROR;
    const QRect r = ToDevice(*dc, RECT{left, top, right, bottom});
    // Subtraction needs something bounded to start from, so an unclipped DC starts from its
    // surface. Excluding the left 40 columns of a 100-pixel-wide bitmap leaves columns 40 to 99.
    dc->a.clip = (dc->a.hasClip ? dc->a.clip : Surface(*dc)) - r;
    dc->a.hasClip = true;
    return ClipResult(*dc);
}

int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr)
        return ERROR;
    GdiPtr rgn = Object(hrgn, OBJ_REGION);
    // No region with RGN_COPY removes the clip, which is different from an empty clip that hides
    // everything. The other modes need an operand.
    if (rgn == nullptr) {
        if (mode != RGN_COPY)
            return ERROR;
        dc->a.hasClip = false;
        dc->a.clip = QRegion();
        return ClipResult(*dc);
    }
    // The region is combined as device pixels, with no mapping from logical units.
    const QRegion current = dc->a.hasClip ? dc->a.clip : Surface(*dc);
    switch (mode) {
    case RGN_COPY: dc->a.clip = rgn->region; break;
    case RGN_AND: dc->a.clip = current & rgn->region; break;
    case RGN_OR: dc->a.clip = current | rgn->region; break;
    case RGN_XOR: dc->a.clip = current ^ rgn->region; break;
    case RGN_DIFF: dc->a.clip = current - rgn->region; break;
    // Returns before hasClip is set, so an unknown mode leaves the DC unchanged.
    default: return ERROR;
    }
    dc->a.hasClip = true;
    return ClipResult(*dc);
}

int SelectClipRgn(HDC hdc, HRGN hrgn)
{
    return ExtSelectClipRgn(hdc, hrgn, RGN_COPY);
}

int OffsetClipRgn(HDC hdc, int x, int y)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr)
        return ERROR;
    // x and y are distances, so they are scaled rather than mapped as a point. Without a clip
    // there is nothing to move.
    if (dc->a.hasClip)
        dc->a.clip.translate(ScaleX(*dc, x), ScaleY(*dc, y));
    return ClipResult(*dc);
}

int GetClipRgn(HDC hdc, HRGN hrgn)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    GdiPtr rgn = Object(hrgn, OBJ_REGION);
    if (dc == nullptr || rgn == nullptr)
        return -1;
    // 0 means no clip is set and leaves the caller's region untouched; 1 means it was filled, and
    // -1 is an error.
    if (!dc->a.hasClip)
        return 0;
    rgn->region = dc->a.clip;
    return 1;
}

BOOL PtVisible(HDC hdc, int x, int y)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr)
        return FALSE;
    return VisibleOf(*dc).contains(ToDevice(*dc, x, y)) ? TRUE : FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* lprect)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr || lprect == nullptr)
        return FALSE;
    // One shared pixel is enough.
    return VisibleOf(*dc).intersects(ToDevice(*dc, *lprect)) ? TRUE : FALSE;
}

HRGN CreateRectRgn(int x1, int y1, int x2, int y2)
{
    using namespace Gdi;
    GdiPtr r = NewObject(OBJ_REGION);
    // Corners may come in any order. QRect includes its second corner, hence the minus 1: x from
    // 10 to 30 covers columns 10 to 29, and equal x values give an empty region.
    const QRect rect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                     QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
    r->region = QRegion(rect);
    return static_cast<HRGN>(AddObject(r));
}

HRGN CreateRectRgnIndirect(const RECT* lprect)
{
    if (lprect == nullptr)
        return nullptr;
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    using namespace Gdi;
    GdiPtr r = NewObject(OBJ_REGION);
    r->region = QRegion(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)), QRegion::Ellipse);
    return static_cast<HRGN>(AddObject(r));
}

HRGN CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode)
{
    using namespace Gdi;
    if (pptl == nullptr || cPoint < 3)
        return nullptr;
    QPolygon poly;
    for (int i = 0; i < cPoint; ++i)
        poly << QPoint(pptl[i].x, pptl[i].y);
    GdiPtr r = NewObject(OBJ_REGION);
    // The modes differ where edges cross: the centre of a five-pointed star drawn in one stroke is
    // inside with WINDING and a hole otherwise.
    r->region = QRegion(poly, iMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return static_cast<HRGN>(AddObject(r));
}

int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode)
{
    using namespace Gdi;
    GdiPtr dst = Object(hrgnDst, OBJ_REGION);
    GdiPtr a = Object(hrgnSrc1, OBJ_REGION);
    GdiPtr b = Object(hrgnSrc2, OBJ_REGION);
    // RGN_COPY ignores the second source, so only the other modes require it.
    if (dst == nullptr || a == nullptr || (iMode != RGN_COPY && b == nullptr))
        return ERROR;
    // Each result is built before it is assigned, so the destination may also be one of the
    // sources.
    switch (iMode) {
    case RGN_AND: dst->region = a->region & b->region; break;
    case RGN_OR: dst->region = a->region | b->region; break;
    case RGN_XOR: dst->region = a->region ^ b->region; break;
    case RGN_DIFF: dst->region = a->region - b->region; break;
    case RGN_COPY: dst->region = a->region; break;
    default: return ERROR;
    }
    return RegionKind(dst->region);
}

BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom)
{
    using namespace Gdi;
    GdiPtr r = Object(hrgn, OBJ_REGION);
    if (r == nullptr)
        return FALSE;
    // Replaces the region inside the existing object, so the handle stays the same.
    r->region = QRegion(QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                              QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1)));
    return TRUE;
}

int OffsetRgn(HRGN hrgn, int x, int y)
{
    using namespace Gdi;
    GdiPtr r = Object(hrgn, OBJ_REGION);
    if (r == nullptr)
        return ERROR;
    r->region.translate(x, y);
    return RegionKind(r->region);
}

int GetRgnBox(HRGN hrgn, LPRECT lprc)
{
    using namespace Gdi;
    GdiPtr r = Object(hrgn, OBJ_REGION);
    if (r == nullptr || lprc == nullptr)
        return ERROR;
    const QRect b = r->region.boundingRect();
    *lprc = r->region.isEmpty() ? RECT{0, 0, 0, 0}
                                : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return RegionKind(r->region);
}

BOOL PtInRegion(HRGN hrgn, int x, int y)
{
    using namespace Gdi;
    GdiPtr r = Object(hrgn, OBJ_REGION);
    return r != nullptr && r->region.contains(QPoint(x, y)) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN hrgn, const RECT* lprect)
{
    using namespace Gdi;
    GdiPtr r = Object(hrgn, OBJ_REGION);
    if (r == nullptr || lprect == nullptr)
        return FALSE;
    // Right and bottom edges are exclusive: a rectangle ending at x = 10 does not touch a region
    // starting at column 10.
    return r->region.intersects(QRect(QPoint(lprect->left, lprect->top),
                                      QPoint(lprect->right - 1, lprect->bottom - 1)))
               ? TRUE
               : FALSE;
}

BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2)
{
    using namespace Gdi;
    GdiPtr a = Object(hrgn1, OBJ_REGION);
    GdiPtr b = Object(hrgn2, OBJ_REGION);
    // Compares the areas covered, not the handles; a handle that yields no region makes the answer
    // FALSE.
    return a != nullptr && b != nullptr && a->region == b->region ? TRUE : FALSE;
}
