/*
 * Repeats GDI output on a QPainter attached to a DC, as fills and image draws where it can and as
 * a copy of the DC's own pixels where it cannot. Drawing goes through OnVector, which does nothing
 * without a painter, a target image and a non-empty clip. VectorRop3 chooses the way by raster
 * code and falls back on VectorBand. The last two functions read and set the painter pointer kept
 * in the DC.
 */
#include "platform/ui/gdi/GdiQt.h"

#include <QPainter>

namespace Gdi {

void OnVector(CDcData& dc, const QRegion& clip, const std::function<void(QPainter&)>& draw)
{
    QPainter* painter = VectorOf(dc);
    const Target t = TargetOf(dc);
    if (painter == nullptr || t.image == nullptr || clip.isEmpty())
        return;
    // Keeps the clip and whatever draw changes, such as the brush origin, from reaching the next
    // operation.
    painter->save();
    // A clip path per operation grows the document: the whole page needs none.
    if (clip.rectCount() == 1 && clip.boundingRect().contains(t.image->rect()))
        painter->setClipping(false);
    else
        painter->setClipRegion(clip);
    draw(*painter);
    painter->restore();
}

void VectorBand(CDcData& dc, const QRegion& region)
{
    const Target t = TargetOf(dc);
    if (t.image == nullptr)
        return;
    // The offset leads from DC coordinates to image pixels: with offset (10, 20), image pixel (0,
    // 0) lies at (-10, -20) in the DC.
    const QRect area = region.boundingRect() & t.image->rect().translated(-t.offset);
    if (area.isEmpty())
        return;
    OnVector(dc, region, [&](QPainter& p) {
        p.drawImage(area.topLeft(), *t.image, area.translated(t.offset));
    });
}

QBrush VectorBrush(const CDcData& dc, const CGdiData& brush)
{
    QRgb colour = 0;
    if (brush.brushStyle != BS_HATCHED && brush.brushStyle != BS_PATTERN &&
        brush.brushStyle != BS_DIBPATTERN && brush.brushStyle != BS_DIBPATTERNPT) {
        // Other styles have one colour everywhere, so a single sample is enough.
        PatternAt(&brush, dc, 0, 0, &colour);
        return QBrush(QColor::fromRgb(colour));
    }
    // One period of the pattern, from the brush origin on.
    const QSize period = brush.brushStyle == BS_HATCHED || brush.pattern.isNull()
                             ? QSize(8, 8)
                             : brush.pattern.size();
    QImage tile(period, QImage::Format_ARGB32);
    for (int y = 0; y < period.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(tile.scanLine(y));
        for (int x = 0; x < period.width(); ++x)
            line[x] = PatternAt(&brush, dc, dc.a.brushOrg.x + x, dc.a.brushOrg.y + y, &colour)
                          ? colour | 0xFF000000u
                          : 0u;
    }
    // Pixel (0, 0) of the tile belongs at the brush origin, so the painter needs the same origin
    // set. Gaps in the pattern are transparent and let the page show through.
    return QBrush(tile);
}

void VectorRop3(CDcData& dc, const QRegion& region, unsigned rop3, const CGdiData* brush,
                const QImage* source, QPoint sourceDelta)
{
    if (region.isEmpty())
        return;
    const auto fill = [&](const QBrush& with) {
        OnVector(dc, region, [&](QPainter& p) {
            p.setBrushOrigin(dc.a.brushOrg.x, dc.a.brushOrg.y);
            for (const QRect& r : region)
                p.fillRect(r, with);
        });
    };
    switch (rop3 & 0xFF) {
    case 0xAA:    // the destination as it is
        return;
    case 0x00:
        fill(QBrush(Qt::black));
        return;
    case 0xFF:
        fill(QBrush(Qt::white));
        return;
    case 0xF0:
        if (brush == nullptr)
            fill(QBrush(Qt::black));
        else if (brush->brushStyle != BS_NULL)
            fill(VectorBrush(dc, *brush));
        return;
    case 0xCC:
        if (source != nullptr) {
            const QRect area = region.boundingRect();
            OnVector(dc, region, [&](QPainter& p) {
                // sourceDelta leads from destination to source: with (-10, -10), destination (10,
                // 10) reads source (0, 0).
                p.drawImage(area.topLeft(), *source, area.translated(sourceDelta));
            });
            return;
        }
        break;
    default:
        break;
    }
    // These codes are not replayed: the image must already hold their result.
    VectorBand(dc, region);
}

} // namespace Gdi

QPainter* VectorPainterOfDC(HDC hdc)
{
    const CDcData* dc = Gdi::Dc(hdc);
    return dc != nullptr ? Gdi::VectorOf(*dc) : nullptr;
}

void SetVectorPainterOfDC(HDC hdc, QPainter* painter)
{
    // The pointer is borrowed: detach it with null before the painter is destroyed.
    if (CDcData* dc = Gdi::Dc(hdc))
        dc->vector = painter;
}
