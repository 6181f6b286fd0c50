/*
 * Draws lines, polygons, rectangles, ellipses and regions on a device context with Qt. An entry
 * point resolves its handles, converts logical coordinates to device pixels, then fills before it
 * strokes, so that the outline ends up on top. Outlines and curved or polygonal fills are first
 * rendered as an 8-bit coverage mask, which ApplyMask puts on the target; that pass runs under a
 * CVectorMute, and VectorShape then repeats the shape on the page's painter if the DC has one.
 * Region calls use ApplyRop3, or FillRegionRop where the ROP2 counts. Pen, brush, ROP2, background
 * mode and current position are shared through the DC's attributes `a`.
 */
#include "platform/ui/gdi/GdiQt.h"

#include <QPainter>

#include <algorithm>
#include <functional>
#include <cmath>
#include <numbers>
#include <vector>

namespace Gdi {
namespace {

QImage NewMask(const QRect& r)
{
    // At least 1x1, because a QImage of zero size is null and has no scan lines to write to. The
    // fill is needed as well, since a new QImage starts with undefined pixels.
    QImage mask(std::max(r.width(), 1), std::max(r.height(), 1), QImage::Format_Alpha8);
    mask.fill(0);
    return mask;
}

void FillRegionRop(CDcData& dc, const QRegion& region, const CGdiData* brush)
{
    // Shapes fill with the brush under the DC's ROP2, like the outline with the pen.
    if (brush == nullptr || brush->brushStyle == BS_NULL || region.isEmpty())
        return;
    // A plain copy needs no mask: the region goes straight to ApplyRop3 with 0xF0, the raster
    // operation that copies the pattern. Other ROP2 modes take the mask route below.
    if (dc.a.rop2 == R2_COPYPEN) {
        ApplyRop3(dc, region, 0xF0, brush);
        return;
    }
    const QRect b = region.boundingRect();
    // The mask covers just the bounding box, so its pixel (0,0) stands for b.topLeft() on the
    // device. The rectangles are shifted back by that much and ApplyMask is given the same corner.
    QImage mask = NewMask(b);
    {
        QPainter p(&mask);
        for (const QRect& r : region)
            p.fillRect(r.translated(-b.topLeft()), QColor(0, 0, 0, 255));
    }
    ApplyMask(dc, mask, b.topLeft(), brush, 0, false);
}

// The pen's on/off pattern along a line, in pixels (cosmetic pens).
std::vector<int> DashPattern(DWORD style)
{
    // Entries alternate on, off, on, off, starting with on, and an empty result means an unbroken
    // line. Keep the number of entries even: StrokePathRaster flips a flag at each step while
    // StrokeStyledOutline uses the parity of the index, and the two agree after wrapping only for
    // even lengths.
    switch (style & PS_STYLE_MASK) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE: return {1, 1};
    default: return {};
    }
}

bool IsWidePen(const CGdiData& pen)
{
    // Widths 0 and 1 both count as thin.
    return pen.penWidth > 1;
}

// A pen wider than a pixel as the painter draws it: its width, ends, joins and dashes.
QPen WidePen(const CGdiData& pen, QColor colour)
{
    const int w = std::max(pen.penWidth, 1);
    QPen qp(colour);
    qp.setWidth(w);
    const DWORD cap = pen.penStyle & PS_ENDCAP_MASK;
    // Round ends and joins are the fallback when neither of the other two flags is set.
    qp.setCapStyle(cap == PS_ENDCAP_SQUARE ? Qt::SquareCap
                   : cap == PS_ENDCAP_FLAT ? Qt::FlatCap
                                           : Qt::RoundCap);
    const DWORD join = pen.penStyle & PS_JOIN_MASK;
    qp.setJoinStyle(join == PS_JOIN_BEVEL ? Qt::BevelJoin
                    : join == PS_JOIN_MITER ? Qt::MiterJoin
                                            : Qt::RoundJoin);
    if ((pen.penStyle & PS_STYLE_MASK) != PS_SOLID &&
        (pen.penStyle & PS_STYLE_MASK) != PS_INSIDEFRAME) {
        // Qt measures dashes in pen widths, so the pixel lengths are divided by w. For PS_DASH at
        // width 3, {18, 6} becomes {6, 2}, which Qt draws as 18 and 6 pixels again.
        QList<qreal> dashes;
        for (const int d : DashPattern(pen.penStyle))
            dashes << static_cast<qreal>(d) / w;
        if (!dashes.isEmpty())
            qp.setDashPattern(dashes);
    }
    return qp;
}

// Draws a polyline with the selected pen, the last point excluded as GDI does for thin pens.
void StrokePathRaster(CDcData& dc, const std::vector<QPoint>& pts, bool closed)
{
    const CGdiData* pen = dc.a.pen.get();
    if (pen == nullptr || (pen->penStyle & PS_STYLE_MASK) == PS_NULL || pts.size() < 2)
        return;
    const COLORREF color = EffectiveColor(*pen, dc);
    // Each point counts as a 1x1 box, so a horizontal or vertical line still gets non-empty
    // bounds. The margin of w on each side leaves room for the thickness of a wide pen.
    QRect bounds;
    for (const QPoint& p : pts)
        bounds |= QRect(p, QSize(1, 1));
    const int w = std::max(pen->penWidth, 1);
    bounds.adjust(-w, -w, w, w);
    QImage mask = NewMask(bounds);
    std::vector<QPoint> path = pts;
    // The first point is repeated to add the closing segment. As each thin segment leaves out its
    // last point, the corners of a closed path are still set once, by the segment that starts
    // there.
    if (closed)
        path.push_back(pts.front());
    if (IsWidePen(*pen)) {
        QPainter p(&mask);
        p.setPen(WidePen(*pen, QColor(0, 0, 0, 255)));
        QPolygon poly;
        for (const QPoint& pt : path)
            poly << (pt - bounds.topLeft());
        p.drawPolyline(poly);
    } else {
        // Bresenham, one pixel wide, each segment without its last point. A styled line's gaps
        // take the background colour in OPAQUE mode and keep what lies under them otherwise.
        const std::vector<int> dashes = DashPattern(pen->penStyle);
        const bool fillGaps = !dashes.empty() && dc.a.bkMode == OPAQUE;
        QImage gaps = fillGaps ? NewMask(bounds) : QImage();
        // The dash state lives outside the segment loop, so the pattern runs on round corners
        // instead of starting again at each point.
        int dashIndex = 0, dashLeft = dashes.empty() ? 0 : dashes[0];
        bool on = true;
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            int x0 = path[i].x(), y0 = path[i].y();
            const int x1 = path[i + 1].x(), y1 = path[i + 1].y();
            const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
            const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
            int err = dx + dy;
            // The loop stops on reaching the end point without setting it. From (0,0) to (3,0) it
            // sets x = 0, 1 and 2; a segment of zero length sets nothing and uses up no dash.
            while (x0 != x1 || y0 != y1) {
                if (on)
                    mask.scanLine(y0 - bounds.top())[x0 - bounds.left()] = 255;
                else if (fillGaps)
                    gaps.scanLine(y0 - bounds.top())[x0 - bounds.left()] = 255;
                // One step of the pattern is used per pixel, not per unit of length, so a diagonal
                // dash covers as many pixels as a horizontal one. With PS_DOT three pixels go to
                // the mask, the next three to the gaps, and so on.
                if (!dashes.empty() && --dashLeft == 0) {
                    dashIndex = (dashIndex + 1) % static_cast<int>(dashes.size());
                    dashLeft = dashes[static_cast<std::size_t>(dashIndex)];
                    on = !on;
                }
                // The error term decides each axis separately, and both tests use the same e2.
                // When both pass, the step is diagonal.
                const int e2 = 2 * err;
                if (e2 >= dy) {
                    err += dy;
                    x0 += sx;
                }
                if (e2 <= dx) {
                    err += dx;
                    y0 += sy;
                }
            }
        }
        // The gaps go down before the dashes, so where a path crosses itself a pixel belonging to
        // both is painted with the pen last.
        if (fillGaps)
            ApplyMask(dc, gaps, bounds.topLeft(), nullptr, dc.a.bk, true);
    }
    ApplyMask(dc, mask, bounds.topLeft(), nullptr, color, true);
}

bool IsStyledThinPen(const CGdiData& pen)
{
    return !IsWidePen(pen) && !DashPattern(pen.penStyle).empty();
}

// Strokes the outline of a convex shape (the pixels set in `outline`, whose (0,0) lies at
// `origin`) with a thin styled pen. The pixels run counter-clockwise on the screen around
// `centre`, from the rightmost point, and take the dashes in that order; the gaps take the
// background colour in OPAQUE mode and keep what lies under them otherwise, as lines do.
void StrokeStyledOutline(CDcData& dc, const QImage& outline, QPoint origin, QPointF centre,
                         const CGdiData& pen)
{
    // Sorting by angle follows the outline only because the shape is convex: a ray from the centre
    // then meets it in one place. A concave shape would have its dashes scattered between the near
    // and far parts.
    struct Pixel { double angle; int x, y; };
    std::vector<Pixel> pixels;
    for (int y = 0; y < outline.height(); ++y)
        for (int x = 0; x < outline.width(); ++x)
            if (outline.constScanLine(y)[x] != 0) {
                // Screen y grows downwards: flip it so the angle grows counter-clockwise.
                double a = std::atan2(centre.y() - (origin.y() + y), origin.x() + x - centre.x());
                // atan2 returns values from -pi to pi; moving the negative ones up gives 0 to
                // 2*pi, so the order starts at the rightmost point. With the centre at (5,5), the
                // pixel (5,3) above it yields atan2(2, 0), a quarter turn.
                if (a < 0)
                    a += 2 * std::numbers::pi;
                pixels.push_back({a, x, y});
            }
    // Pixels at equal angles keep their row-by-row order, which makes the dashes come out the same
    // each time.
    std::stable_sort(pixels.begin(), pixels.end(),
                     [](const Pixel& l, const Pixel& r) { return l.angle < r.angle; });
    const std::vector<int> dashes = DashPattern(pen.penStyle);
    // `gaps` begins as a shared copy of the blank mask; QImage separates the two on the first
    // write through scanLine.
    QImage on = NewMask(QRect(origin, outline.size())), gaps = on;
    std::size_t dashIndex = 0;
    // The pen must be a styled one, since an empty pattern has no first entry. Callers check
    // IsStyledThinPen beforehand.
    int dashLeft = dashes[0];
    for (const Pixel& px : pixels) {
        ((dashIndex % 2 == 0) ? on : gaps).scanLine(px.y)[px.x] = 255;
        if (--dashLeft == 0) {
            dashIndex = (dashIndex + 1) % dashes.size();
            dashLeft = dashes[dashIndex];
        }
    }
    if (dc.a.bkMode == OPAQUE)
        ApplyMask(dc, gaps, origin, nullptr, dc.a.bk, true);
    ApplyMask(dc, on, origin, nullptr, EffectiveColor(pen, dc), true);
}

// Fills a shape drawn by `draw` (device coordinates) with the brush under ROP2.
template <typename Draw>
void FillShapeRaster(CDcData& dc, const QRect& bounds, Draw draw)
{
    const CGdiData* brush = dc.a.brush.get();
    if (brush == nullptr || brush->brushStyle == BS_NULL || bounds.isEmpty())
        return;
    QImage mask = NewMask(bounds);
    {
        QPainter p(&mask);
        // `draw` works in device coordinates, so the painter is shifted to bring the top left of
        // the bounds to the mask's origin. The inner block ends the painter before the mask is
        // handed on.
        p.translate(-bounds.topLeft());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 255));
        draw(p);
    }
    ApplyMask(dc, mask, bounds.topLeft(), brush, 0, false);
}

// Renders the outline as a mask, then either applies it whole in the pen's colour or, for a thin
// styled pen, passes its pixels to StrokeStyledOutline to be divided into dashes and gaps.
template <typename Draw>
void OutlineShapeRaster(CDcData& dc, const QRect& bounds, Draw draw)
{
    const CGdiData* pen = dc.a.pen.get();
    if (pen == nullptr || (pen->penStyle & PS_STYLE_MASK) == PS_NULL || bounds.isEmpty())
        return;
    const int w = std::max(pen->penWidth, 1);
    const QRect b = bounds.adjusted(-w, -w, w, w);
    QImage mask = NewMask(b);
    {
        QPainter p(&mask);
        p.translate(-b.topLeft());
        QPen qp(QColor(0, 0, 0, 255));
        // Width 0 is Qt's cosmetic pen, one pixel wide whatever the transform.
        qp.setWidth(w == 1 ? 0 : w);
        p.setPen(qp);
        p.setBrush(Qt::NoBrush);
        draw(p);
    }
    if (IsStyledThinPen(*pen)) {
        // The centre is taken from the shape's own bounds in pixel coordinates, not from the
        // widened box b. For 10 pixels starting at 0 it is 4.5, midway between pixels 4 and 5.
        const QPointF centre(bounds.left() + (bounds.width() - 1) / 2.0,
                             bounds.top() + (bounds.height() - 1) / 2.0);
        StrokeStyledOutline(dc, mask, b.topLeft(), centre, *pen);
        return;
    }
    ApplyMask(dc, mask, b.topLeft(), nullptr, EffectiveColor(*pen, dc), true);
}

// ---- the vector side of a printer page ----

bool HasPen(const CGdiData* pen)
{
    return pen != nullptr && (pen->penStyle & PS_STYLE_MASK) != PS_NULL;
}

bool HasBrush(const CGdiData* brush)
{
    return brush != nullptr && brush->brushStyle != BS_NULL;
}

// After a shape's raster form: the shape on the page's painter where the pen and brush copy
// onto the page, else its area of the raster.
void VectorShape(CDcData& dc, const QRect& bounds, const std::function<void(QPainter&)>& draw)
{
    // R2_NOP leaves the destination as it is, so the page gets nothing either.
    if (VectorOf(dc) == nullptr || dc.a.rop2 == R2_NOP)
        return;
    const QRegion visible = TargetOf(dc).visible;
    // Modes other than a plain copy depend on what is already there, so the page receives the
    // finished raster area instead of a vector shape. This is why callers must complete the raster
    // pass first.
    if (dc.a.rop2 != R2_COPYPEN)
        VectorBand(dc, visible & bounds);
    else
        OnVector(dc, visible, draw);
}

QColor PenColour(const CDcData& dc, const CGdiData& pen)
{
    return QColor::fromRgb(ToRgb(EffectiveColor(pen, dc)));
}

// A pen of one device unit through the pixels' centres, as the raster's thin lines run; its
// dashes in pixels as theirs.
QPen ThinPen(const CGdiData& pen, QColor colour)
{
    // At a width of 1.0 Qt's dash unit equals one pixel, so the lengths need no division as in
    // WidePen. Flat caps keep them exact: square or round ends would lengthen a 3-pixel dot to 4.
    QPen qp(colour, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    QList<qreal> dashes;
    for (const int d : DashPattern(pen.penStyle))
        dashes << d;
    if (!dashes.isEmpty())
        qp.setDashPattern(dashes);
    return qp;
}

// Strokes `shape` with a thin pen; a styled pen's gaps take the background colour in OPAQUE
// mode, as on the raster.
void StrokeThin(CDcData& dc, QPainter& p, const CGdiData& pen,
                const std::function<void(QPainter&)>& shape)
{
    p.setBrush(Qt::NoBrush);
    // The gaps are not traced one by one: an unbroken line in the background colour goes down
    // first and the dashes cover part of it. `shape` can therefore run twice and must leave the
    // painter's transform as it found it.
    if (!DashPattern(pen.penStyle).empty() && dc.a.bkMode == OPAQUE) {
        p.setPen(QPen(QColor::fromRgb(ToRgb(dc.a.bk)), 1.0, Qt::SolidLine, Qt::FlatCap,
                      Qt::MiterJoin));
        shape(p);
    }
    p.setPen(ThinPen(pen, PenColour(dc, pen)));
    shape(p);
}

// Entry point for polylines, whose points are already in device pixels. The raster form is drawn
// first, in a block that ends the mute before the vector form starts; a DC without a page painter
// stops after it.
void StrokePath(CDcData& dc, const std::vector<QPoint>& pts, bool closed)
{
    {
        CVectorMute mute(dc);
        StrokePathRaster(dc, pts, closed);
    }
    const CGdiData* pen = dc.a.pen.get();
    if (VectorOf(dc) == nullptr || !HasPen(pen) || pts.size() < 2)
        return;
    QRect bounds;
    for (const QPoint& pt : pts)
        bounds |= QRect(pt, QSize(1, 1));
    const int w = std::max(pen->penWidth, 1);
    VectorShape(dc, bounds.adjusted(-w, -w, w, w), [&](QPainter& p) {
        if (IsWidePen(*pen)) {
            QPolygon poly(static_cast<int>(pts.size()), nullptr);
            for (std::size_t i = 0; i < pts.size(); ++i)
                poly[static_cast<int>(i)] = pts[i];
            if (closed)
                poly << pts.front();
            p.setPen(WidePen(*pen, PenColour(dc, *pen)));
            p.drawPolyline(poly);
            return;
        }
        QPolygonF poly;
        // Pixel (10,4) has its centre at (10.5,4.5), so a one-unit line through the centres covers
        // exactly the row from y = 4 to 5. Wide pens use the unshifted points, as their raster
        // form does.
        for (const QPoint& pt : pts)
            poly << QPointF(pt) + QPointF(0.5, 0.5);
        StrokeThin(dc, p, *pen, [&](QPainter& q) {
            if (closed)
                q.drawPolygon(poly);
            else
                q.drawPolyline(poly);
        });
    });
}

// Fills a shape in both forms. `draw` runs once for the mask and may run again on the page's
// painter, so it should only issue drawing calls and not depend on being called once.
template <typename Draw>
void FillShape(CDcData& dc, const QRect& bounds, Draw draw)
{
    {
        CVectorMute mute(dc);
        FillShapeRaster(dc, bounds, draw);
    }
    const CGdiData* brush = dc.a.brush.get();
    if (!HasBrush(brush) || bounds.isEmpty())
        return;
    VectorShape(dc, bounds, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        // A patterned brush is aligned to the DC's brush origin, not to the corner of the shape,
        // so neighbouring shapes share one continuous pattern.
        p.setBrushOrigin(dc.a.brushOrg.x, dc.a.brushOrg.y);
        p.setBrush(VectorBrush(dc, *brush));
        draw(p);
    });
}

// Outlines a shape in both forms, with the same double use of `draw` as FillShape. The bounds grow
// by the pen width on each side because a wide stroke reaches beyond the shape.
template <typename Draw>
void OutlineShape(CDcData& dc, const QRect& bounds, Draw draw)
{
    {
        CVectorMute mute(dc);
        OutlineShapeRaster(dc, bounds, draw);
    }
    const CGdiData* pen = dc.a.pen.get();
    if (!HasPen(pen) || bounds.isEmpty())
        return;
    const int w = std::max(pen->penWidth, 1);
    VectorShape(dc, bounds.adjusted(-w, -w, w, w), [&](QPainter& p) {
        if (!IsWidePen(*pen)) {
            StrokeThin(dc, p, *pen, [&](QPainter& q) {
                // The shift puts the line through the pixel centres. It is undone after drawing
                // because StrokeThin may call this twice, and a second shift on top of the first
                // would move the dashes off their background line.
                q.translate(0.5, 0.5);
                draw(q);
                q.translate(-0.5, -0.5);
            });
            return;
        }
        p.setPen(WidePen(*pen, PenColour(dc, *pen)));
        p.setBrush(Qt::NoBrush);
        draw(p);
    });
}

// Regions are in device units; the viewport origin still applies (MM_TEXT).
QRegion RegionOnDevice(const CDcData& dc, const QRegion& region)
{
    // With a viewport origin of (20,10) and a window origin of (5,0), the region moves by (15,10).
    return region.translated(dc.a.vpOrg.x - dc.a.winOrg.x, dc.a.vpOrg.y - dc.a.winOrg.y);
}

} // namespace
} // namespace Gdi

BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    GdiPtr r = Object(hrgn, OBJ_REGION);
    GdiPtr b = Object(hbr, OBJ_BRUSH);
    if (dc == nullptr || r == nullptr || b == nullptr)
        return FALSE;
    // Copies the given brush whatever the DC's ROP2 is; PaintRgn is the call that honours it, with
    // the selected brush.
    ApplyRop3(*dc, RegionOnDevice(*dc, r->region), 0xF0, b.get());
    return TRUE;
}

BOOL FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    GdiPtr r = Object(hrgn, OBJ_REGION);
    GdiPtr b = Object(hbr, OBJ_BRUSH);
    if (dc == nullptr || r == nullptr || b == nullptr)
        return FALSE;
    // A pixel is inner if the region also holds the pixels w to its left and right and h above and
    // below it. For columns 0 to 9 and w = 1, the shifted copies span 1 to 10 and -1 to 8, leaving
    // 1 to 8 inside and a one-pixel frame. If w is 6 nothing stays inside and the whole region is
    // painted.
    QRegion inner = r->region;
    inner &= r->region.translated(w, 0);
    inner &= r->region.translated(-w, 0);
    inner &= r->region.translated(0, h);
    inner &= r->region.translated(0, -h);
    ApplyRop3(*dc, RegionOnDevice(*dc, r->region - inner), 0xF0, b.get());
    return TRUE;
}

BOOL InvertRgn(HDC hdc, HRGN hrgn)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    GdiPtr r = Object(hrgn, OBJ_REGION);
    if (dc == nullptr || r == nullptr)
        return FALSE;
    // 0x55 inverts the destination and uses no pattern, hence the null brush.
    ApplyRop3(*dc, RegionOnDevice(*dc, r->region), 0x55, nullptr);
    return TRUE;
}

BOOL PaintRgn(HDC hdc, HRGN hrgn)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    GdiPtr r = Object(hrgn, OBJ_REGION);
    if (dc == nullptr || r == nullptr)
        return FALSE;
    FillRegionRop(*dc, RegionOnDevice(*dc, r->region), dc->a.brush.get());
    return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr)
        return FALSE;
    if (lppt != nullptr)
        *lppt = dc->a.pos;
    // The position is kept in logical units and converted only when LineTo draws, so a change of
    // origin in between affects the start of the line too. The old value has to be copied out
    // before this overwrites it.
    dc->a.pos = POINT{x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT lppt)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr || lppt == nullptr)
        return FALSE;
    *lppt = dc->a.pos;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr)
        return FALSE;
    // A thin line leaves out its end pixel, but the position still moves there, so the next LineTo
    // begins with that pixel and joined lines have no hole.
    StrokePath(*dc, {ToDevice(*dc, dc->a.pos.x, dc->a.pos.y), ToDevice(*dc, x, y)}, false);
    dc->a.pos = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* apt, int cpt)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr || apt == nullptr || cpt < 2)
        return FALSE;
    std::vector<QPoint> pts;
    for (int i = 0; i < cpt; ++i)
        pts.push_back(ToDevice(*dc, apt[i].x, apt[i].y));
    // Starts from its own first point and leaves the current position untouched.
    StrokePath(*dc, pts, false);
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* apt, int cpt)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr || apt == nullptr || cpt < 2)
        return FALSE;
    QPolygon poly;
    std::vector<QPoint> pts;
    for (int i = 0; i < cpt; ++i) {
        pts.push_back(ToDevice(*dc, apt[i].x, apt[i].y));
        poly << pts.back();
    }
    // The rule matters only where the outline crosses or encloses itself: odd-even leaves holes in
    // areas enclosed twice, winding can fill them.
    const Qt::FillRule rule = dc->a.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    FillShape(*dc, poly.boundingRect(), [&](QPainter& p) { p.drawPolygon(poly, rule); });
    StrokePath(*dc, pts, true);
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr)
        return FALSE;
    const QRect r = ToDevice(*dc, RECT{left, top, right, bottom});
    const CGdiData* pen = dc->a.pen.get();
    const bool nullPen = pen == nullptr || (pen->penStyle & PS_STYLE_MASK) == PS_NULL;
    const int w = nullPen ? 0 : std::max(pen->penWidth, 1);
    if (nullPen) {
        // Without a pen the filled area is one pixel smaller on the right and bottom.
        FillRegionRop(*dc, QRegion(r.adjusted(0, 0, -1, -1)), dc->a.brush.get());
        return TRUE;
    }
    // The fill is drawn in by the pen width so that it never overlaps the frame; under a mixing
    // ROP2 a shared pixel would be combined twice. A 10x10 rectangle with a pen of 2 gets a 6x6
    // interior.
    FillRegionRop(*dc, QRegion(r.adjusted(w, w, -w, -w)), dc->a.brush.get());
    if (w == 1 && (pen->penStyle & PS_STYLE_MASK) != PS_SOLID &&
        (pen->penStyle & PS_STYLE_MASK) != PS_INSIDEFRAME) {
        // QRect's corners are its last pixels, so the dashed path stays inside r.
        StrokePath(*dc, {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}, true);
        return TRUE;
    }
    // If the pen is too thick to leave an interior, the adjusted rectangle is empty and the frame
    // becomes the whole of r. A 3x3 rectangle with a pen of 2 is such a case.
    const QRegion frame = QRegion(r) - QRegion(r.adjusted(w, w, -w, -w));
    QImage mask = NewMask(r);
    {
        QPainter p(&mask);
        for (const QRect& part : frame)
            p.fillRect(part.translated(-r.topLeft()), QColor(0, 0, 0, 255));
    }
    {
        CVectorMute mute(*dc);
        ApplyMask(*dc, mask, r.topLeft(), nullptr, EffectiveColor(*pen, *dc), true);
    }
    VectorShape(*dc, r, [&](QPainter& p) {
        for (const QRect& part : frame)
            p.fillRect(part, PenColour(*dc, *pen));
    });
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr)
        return FALSE;
    const QRect r = ToDevice(*dc, RECT{left, top, right, bottom});
    // Width and height are those of the full corner ellipse, while Qt wants radii: a scaled width
    // of 20 gives rx = 10.
    const double rx = ScaleX(*dc, width) / 2.0, ry = std::abs(ScaleY(*dc, height)) / 2.0;
    FillShape(*dc, r, [&](QPainter& p) { p.drawRoundedRect(r, rx, ry); });
    // Qt's outline of a rectangle reaches one pixel further right and down than its fill, so the
    // outlined one is made a pixel smaller to stay inside r.
    OutlineShape(*dc, r, [&](QPainter& p) { p.drawRoundedRect(r.adjusted(0, 0, -1, -1), rx, ry); });
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr)
        return FALSE;
    const QRect r = ToDevice(*dc, RECT{left, top, right, bottom});
    const CGdiData* pen = dc->a.pen.get();
    if (pen != nullptr && IsWidePen(*pen)) {
        FillShape(*dc, r, [&](QPainter& p) { p.drawEllipse(r); });
        OutlineShape(*dc, r, [&](QPainter& p) { p.drawEllipse(r.adjusted(0, 0, -1, -1)); });
        return TRUE;
    }
    if (r.isEmpty())
        return TRUE;
    // A thin outline is rasterised here: Qt's aliased ellipse strays a pixel outside the box
    // on the left and right. The ellipse holds the pixels whose centres lie inside the one
    // inscribed in the box; its outline is those with a neighbour outside, the rest the inside.
    const double cx = r.left() + (r.width() - 1) / 2.0, cy = r.top() + (r.height() - 1) / 2.0;
    const double ax = r.width() / 2.0, ay = r.height() / 2.0;
    // In a 4x4 box at the origin the centre is 1.5 and the half axis 2. Pixel (0,0) gives 0.5625 +
    // 0.5625 = 1.125 and is outside; (1,0) gives 0.0625 + 0.5625 = 0.625 and is inside.
    const auto in = [&](int x, int y) {
        if (!r.contains(x, y))
            return false;
        const double u = (x - cx) / ax, v = (y - cy) / ay;
        return u * u + v * v <= 1.0;
    };
    const bool outlined = pen != nullptr && (pen->penStyle & PS_STYLE_MASK) != PS_NULL;
    QImage inside = NewMask(r), outline = NewMask(r);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!in(x, y))
                continue;
            // In the same 4x4 box (1,0) is edge because (1,-1) is outside, while (1,1) has four
            // neighbours inside. Without a visible pen the edge pixels join the fill, and in
            // either case a pixel lands in just one of the two masks.
            const bool edge = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
            (outlined && edge ? outline : inside).scanLine(y - r.top())[x - r.left()] = 255;
        }
    const CGdiData* brush = dc->a.brush.get();
    {
        CVectorMute mute(*dc);
        if (HasBrush(brush))
            ApplyMask(*dc, inside, r.topLeft(), brush, 0, false);
        if (outlined && IsStyledThinPen(*pen))
            StrokeStyledOutline(*dc, outline, r.topLeft(), QPointF(cx, cy), *pen);
        else if (outlined)
            ApplyMask(*dc, outline, r.topLeft(), nullptr, EffectiveColor(*pen, *dc), true);
    }
    VectorShape(*dc, r, [&](QPainter& p) {
        if (HasBrush(brush)) {
            p.setPen(Qt::NoPen);
            p.setBrushOrigin(dc->a.brushOrg.x, dc->a.brushOrg.y);
            p.setBrush(VectorBrush(*dc, *brush));
            p.drawEllipse(QRectF(r));
        }
        // The ellipse is inset by half a unit so that the one-unit stroke stays within the box.
        if (outlined)
            StrokeThin(*dc, p, *pen,
                       [&](QPainter& q) { q.drawEllipse(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5)); });
    });
    return TRUE;
}
