#include "platform/ui/gdi/GdiQt.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Ternary raster operation on 24 bits at once: bit i of the code gives the result for pattern
// bit (i & 4), source bit (i & 2) and destination bit (i & 1).
inline std::uint32_t Rop3(unsigned rop, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    switch (rop) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x55: return ~d;
    case 0x66: return s ^ d;
    case 0x5A: return p ^ d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x00: return 0;
    case 0xFF: return ~0u;
    default: break;
    }
    std::uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i)
        if (rop & (1u << i))
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r;
}

// Binary raster operation: R2_* − 1 is a truth table over pen bit (2) and destination bit (1).
inline std::uint32_t Rop2(int code, std::uint32_t p, std::uint32_t d)
{
    switch (code) {
    case R2_COPYPEN: return p;
    case R2_XORPEN: return p ^ d;
    case R2_NOT: return ~d;
    case R2_NOP: return d;
    default: break;
    }
    const unsigned table = static_cast<unsigned>(code - 1) & 0x0F;
    std::uint32_t r = 0;
    for (unsigned i = 0; i < 4; ++i)
        if (table & (1u << i))
            r |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
    return r;
}

// Which pixels of an 8×8 hatch cell carry the hatch colour.
bool HatchBit(int hatch, int x, int y)
{
    switch (hatch) {
    case HS_HORIZONTAL: return y == 7;
    case HS_VERTICAL: return x == 7;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 7 || y == 7;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
    }
}

inline int Mod(int a, int m)
{
    const int r = a % m;
    return r < 0 ? r + m : r;
}

} // namespace

namespace Gdi {

bool PatternAt(const CGdiData* brush, const CDcData& dc, int x, int y, QRgb* out)
{
    if (brush == nullptr) {
        *out = 0xFF000000u;
        return true;
    }
    switch (brush->brushStyle) {
    case BS_NULL: return false;
    case BS_HATCHED: {
        const int hx = Mod(x - dc.a.brushOrg.x, 8);
        const int hy = Mod(y - dc.a.brushOrg.y, 8);
        if (HatchBit(brush->hatch, hx, hy)) {
            *out = ToRgb(brush->color);
            return true;
        }
        if (dc.a.bkMode == TRANSPARENT)
            return false;
        *out = ToRgb(dc.a.bk);
        return true;
    }
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT: {
        if (brush->pattern.isNull()) {
            *out = 0xFF000000u;
            return true;
        }
        const int px = Mod(x - dc.a.brushOrg.x, brush->pattern.width());
        const int py = Mod(y - dc.a.brushOrg.y, brush->pattern.height());
        const QRgb c = brush->pattern.pixel(px, py);
        if (brush->patternMono) {
            // GDI's colouring of a monochrome pattern: 0 bits take the text colour, 1 bits the
            // background colour, whatever the background mode.
            *out = ToRgb((c & 0xFFFFFF) != 0 ? dc.a.bk : dc.a.text);
        } else {
            *out = c | 0xFF000000u;
        }
        return true;
    }
    default:
        *out = ToRgb(EffectiveColor(*brush, dc));
        return true;
    }
}

namespace {

// Runs one raster operation over every image the drawing lands on: the target and each layer
// that shares its pixels, each with its own destination. `op(x, y, mono, dest, &result)` works
// in the DC's device coordinates and answers false to leave a pixel as it is; a monochrome
// image keeps its result black or white.
template <typename Op>
void RasterOnto(CDcData& dc, const Target& t, const QRegion& region, Op op)
{
    const auto onto = [&](QImage& image, QPoint offset, bool mono, const QRegion& where) {
        const QRect bounds = image.rect();
        for (const QRect& rc : where) {
            const QRect onImage = rc.translated(offset) & bounds;
            for (int iy = onImage.top(); iy <= onImage.bottom(); ++iy) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(iy));
                const int y = iy - offset.y();
                for (int ix = onImage.left(); ix <= onImage.right(); ++ix) {
                    QRgb r = 0;
                    if (op(ix - offset.x(), y, mono, line[ix], &r))
                        line[ix] = mono ? MonoOf(r) : r;
                }
            }
        }
    };
    onto(*t.image, t.offset, t.mono, region);
    for (const Layer& l : t.shared)
        onto(*l.image, l.offset, false, region & l.visible);
    Touch(dc, t, region.boundingRect());
}

} // namespace

void ApplyRop3(CDcData& dc, const QRegion& area, unsigned rop3, const CGdiData* brush,
               const QImage* source, QPoint sourceDelta)
{
    Target t = DrawTarget(dc);
    if (t.image == nullptr || t.image->isNull())
        return;
    rop3 &= 0xFF;
    const bool usesP = ((rop3 >> 4) & 0x0F) != (rop3 & 0x0F);
    const bool usesS = ((rop3 >> 2) & 0x33) != (rop3 & 0x33);
    if (usesS && source == nullptr)
        return;
    const QRegion region = area & t.visible;
    RasterOnto(dc, t, region, [&](int x, int y, bool mono, QRgb d, QRgb* r) {
        QRgb p = 0;
        if (usesP) {
            if (!PatternAt(brush, dc, x, y, &p))
                return false;
            if (mono)
                p = MonoOf(p);
        }
        QRgb s = 0;
        if (usesS) {
            const QPoint sp(x + sourceDelta.x(), y + sourceDelta.y());
            if (!source->rect().contains(sp))
                return false;
            s = source->pixel(sp);
        }
        *r = Rop3(rop3, p, s, d) | 0xFF000000u;
        return true;
    });
    if (VectorOf(dc) != nullptr)
        VectorRop3(dc, region, rop3, brush, source, sourceDelta);
}

void ApplyMask(CDcData& dc, const QImage& mask, QPoint maskOrigin, const CGdiData* brush,
               COLORREF penColor, bool usePen)
{
    Target t = DrawTarget(dc);
    if (t.image == nullptr || t.image->isNull())
        return;
    const QRgb pen = ToRgb(penColor);
    const QRegion region = t.visible & QRect(maskOrigin, mask.size());
    RasterOnto(dc, t, region, [&](int x, int y, bool mono, QRgb d, QRgb* r) {
        if (mask.constScanLine(y - maskOrigin.y())[x - maskOrigin.x()] < 128)
            return false;
        QRgb p = pen;
        if (!usePen && !PatternAt(brush, dc, x, y, &p))
            return false;
        if (mono)
            p = MonoOf(p);
        *r = Rop2(dc.a.rop2, p, d) | 0xFF000000u;
        return true;
    });
    // The shapes draw their own vector form; what else comes here is placed as it came out.
    if (VectorOf(dc) != nullptr)
        VectorBand(dc, region);
}

namespace {

bool g_referenceOnly = false;

constexpr QRgb kOpaque = 0xFF000000u;

// line[i] = op(s[i], line[i]) for i in [from, to), a block of pixels at a time: at our
// optimisation level only a loop of fixed length over pointers known not to overlap becomes
// vector instructions, and a window-sized copy otherwise went one pixel at a time. The two never
// overlap: BlitRop3 first copies a source that shares the destination's pixels.
template <int kBlock, typename Op>
inline void CombineBlocks(QRgb* __restrict line, const QRgb* __restrict s, int from, int to,
                          Op op)
{
    int i = from;
    for (; i + kBlock <= to; i += kBlock)
        for (int k = 0; k < kBlock; ++k)
            line[i + k] = op(s[i + k], line[i + k]);
    for (; i < to; ++i)
        line[i] = op(s[i], line[i]);
}

// line[i] = op(line[i]) for i in [0, n), in blocks as CombineBlocks.
template <int kBlock, typename Op>
inline void ChangeBlocks(QRgb* line, int n, Op op)
{
    int i = 0;
    for (; i + kBlock <= n; i += kBlock)
        for (int k = 0; k < kBlock; ++k)
            line[i + k] = op(line[i + k]);
    for (; i < n; ++i)
        line[i] = op(line[i]);
}

#if defined(__x86_64__)
// The same loops in 32-byte vectors where the processor has them. In 16-byte ones a
// window-sized copy took half as long again as Qt's blit, and an inversion eight times as long
// as in these.
bool HasWideVectors()
{
    static const bool has = __builtin_cpu_supports("avx2") != 0;
    return has;
}

template <typename Op>
[[gnu::target("avx2")]] void CombineRunWide(QRgb* __restrict line, const QRgb* __restrict s,
                                            int from, int to, Op op)
{
    CombineBlocks<32>(line, s, from, to, op);
}

template <typename Op>
[[gnu::target("avx2")]] void ChangeRunWide(QRgb* line, int n, Op op)
{
    ChangeBlocks<32>(line, n, op);
}
#endif

template <typename Op>
void CombineRun(QRgb* __restrict line, const QRgb* __restrict s, int from, int to, Op op)
{
#if defined(__x86_64__)
    if (HasWideVectors()) {
        CombineRunWide(line, s, from, to, op);
        return;
    }
#endif
    CombineBlocks<8>(line, s, from, to, op);
}

template <typename Op>
void ChangeRun(QRgb* line, int n, Op op)
{
#if defined(__x86_64__)
    if (HasWideVectors()) {
        ChangeRunWide(line, n, op);
        return;
    }
#endif
    ChangeBlocks<8>(line, n, op);
}

// White, the commonest fill (every erase of a window with a white class brush), is one byte
// value: the C library's memset writes it faster than a loop of 32-bit stores.
void FillRun(QRgb* line, int n, QRgb colour)
{
    if (colour == 0xFFFFFFFFu)
        std::memset(line, 0xFF, static_cast<std::size_t>(n) * sizeof(QRgb));
    else
        ChangeRun(line, n, [colour](QRgb) { return colour; });
}

// The scan-line forms write whole colour images of 32-bit pixels; monochrome targets keep the
// reference's black-or-white rounding.
bool ScanLineTarget(const Target& t)
{
    if (t.image == nullptr || t.image->isNull() || t.mono || !Has32BitPixels(*t.image))
        return false;
    for (const Layer& l : t.shared)
        if (l.image == nullptr || !Has32BitPixels(*l.image))
            return false;
    return true;
}

// Runs `block(image, bits, stride, onImage, offset)` over every rectangle of the region on the
// target and on each layer sharing its pixels, as RasterOnto does: `onImage` is the rectangle in
// the image's coordinates, `offset` takes a DC device point into the image.
template <typename Block>
void BlocksOnto(CDcData& dc, const Target& t, const QRegion& region, Block block)
{
    const auto onto = [&](QImage& image, QPoint offset, const QRegion& where) {
        const QRect bounds = image.rect();
        // One detach for the whole drawing: scanLine() checks for one on every line, which
        // cost more than the pixels of a tall thin run such as a column line.
        uchar* const bits = image.bits();
        const qsizetype stride = image.bytesPerLine();
        for (const QRect& rc : where) {
            const QRect onImage = rc.translated(offset) & bounds;
            if (!onImage.isEmpty())
                block(image, bits, stride, onImage, offset);
        }
    };
    onto(*t.image, t.offset, region);
    for (const Layer& l : t.shared)
        onto(*l.image, l.offset, region & l.visible);
    Touch(dc, t, region.boundingRect());
}

// Runs `span(line, x, y, n)` over every run of pixels the drawing covers: `line` points at the
// first of `n` pixels, (x, y) is that pixel in the DC's device coordinates.
template <typename Span>
void SpansOnto(CDcData& dc, const Target& t, const QRegion& region, Span span)
{
    BlocksOnto(dc, t, region,
               [&](QImage&, uchar* bits, qsizetype stride, const QRect& onImage, QPoint offset) {
                   for (int iy = onImage.top(); iy <= onImage.bottom(); ++iy) {
                       auto* line = reinterpret_cast<QRgb*>(bits + iy * stride) + onImage.left();
                       span(line, onImage.left() - offset.x(), iy - offset.y(),
                            onImage.width());
                   }
               });
}

// From this many pixels a block of one colour goes to Qt's fill. Below it (a cell, a grid line)
// the view over the block costs more than it saves.
constexpr int kQtBlockPixels = 4096;

bool LargeBlock(const QRect& onImage)
{
    return static_cast<qint64>(onImage.width()) * onImage.height() >= kQtBlockPixels;
}

// The block as an image of its own over the same pixels: Qt draws on it without a painter on
// the target, which may already have one.
QImage BlockView(const QImage& image, uchar* bits, qsizetype stride, const QRect& onImage)
{
    return QImage(bits + onImage.top() * stride + onImage.left() * qsizetype{sizeof(QRgb)},
                  onImage.width(), onImage.height(), stride, image.format());
}

// One colour over the region. A large block is one call of Qt's fill, the one QPainter's
// fillRect makes (line by line in 16-byte stores, a window-sized fill took twice its time),
// which fills a block as wide as the image as one run.
void FillBlocks(CDcData& dc, const Target& t, const QRegion& region, QRgb colour)
{
    BlocksOnto(dc, t, region,
               [colour](QImage& image, uchar* bits, qsizetype stride, const QRect& onImage,
                        QPoint) {
                   if (LargeBlock(onImage)) {
                       BlockView(image, bits, stride, onImage).fill(colour);
                       return;
                   }
                   for (int iy = onImage.top(); iy <= onImage.bottom(); ++iy)
                       FillRun(reinterpret_cast<QRgb*>(bits + iy * stride) + onImage.left(),
                               onImage.width(), colour);
               });
}

// The widest run a region can give, so tiled pattern rows are built once per call.
int WidestRun(const Target& t, const QRegion& region)
{
    int widest = region.boundingRect().width();
    for (const Layer& l : t.shared)
        widest = std::max(widest, (region & l.visible).boundingRect().width());
    return std::max(widest, 0);
}

// PATCOPY with a pattern brush: each pattern row, in the DC's colours, repeated so a run of up
// to `widest` pixels starting at any phase is one copy.
bool FillPattern(CDcData& dc, const Target& t, const QRegion& region, const CGdiData& brush)
{
    const QImage& pattern = brush.pattern;
    const int w = pattern.width(), h = pattern.height();
    const int widest = WidestRun(t, region);
    const int length = widest + w;
    // Rows are built when a span first needs them: a grid line one pixel high needs one.
    const auto rows = std::make_unique_for_overwrite<QRgb[]>(static_cast<std::size_t>(length) *
                                                             static_cast<std::size_t>(h));
    std::vector<bool> built(static_cast<std::size_t>(h), false);
    // Premultiplied pixels read back unpremultiplied through pixel(): only these two are direct.
    const bool direct =
        pattern.format() == QImage::Format_RGB32 || pattern.format() == QImage::Format_ARGB32;
    const auto rowAt = [&](int py) {
        QRgb* row = rows.get() + static_cast<std::size_t>(py) * static_cast<std::size_t>(length);
        if (built[static_cast<std::size_t>(py)])
            return row;
        built[static_cast<std::size_t>(py)] = true;
        const auto* bits = direct ? reinterpret_cast<const QRgb*>(pattern.constScanLine(py))
                                  : nullptr;
        for (int px = 0; px < w; ++px) {
            const QRgb c = direct ? bits[px] : pattern.pixel(px, py);
            if (brush.patternMono)
                row[px] = ToRgb((c & 0xFFFFFF) != 0 ? dc.a.bk : dc.a.text);
            else
                row[px] = c | kOpaque;
        }
        for (int i = w; i < length; ++i)
            row[i] = row[i - w];
        return row;
    };
    const POINT org = dc.a.brushOrg;
    const auto phase = [](int v, int origin, int size) { return ((v - origin) % size + size) % size; };
    // Spans come line after line down each rectangle, a column line's one pixel wide: the
    // phases step along instead of being divided out for every span.
    int lastX = 0, px = phase(0, org.x, w);
    int lastY = 0, py = phase(0, org.y, h);
    SpansOnto(dc, t, region, [&](QRgb* line, int x, int y, int n) {
        if (y != lastY) {
            py = y == lastY + 1 ? (py + 1 == h ? 0 : py + 1) : phase(y, org.y, h);
            lastY = y;
        }
        if (x != lastX) {
            px = phase(x, org.x, w);
            lastX = x;
        }
        const QRgb* from = rowAt(py) + px;
        if (n == 1)
            *line = *from;    // a column line: no library call per pixel
        else
            std::copy_n(from, n, line);
    });
    return true;
}

// Operations without a source. False: no scan-line form, the reference runs it.
bool FillScanLines(CDcData& dc, const QRegion& area, unsigned rop3, const CGdiData* brush)
{
    Target t = DrawTarget(dc);
    if (!ScanLineTarget(t))
        return false;
    const QRegion region = area & t.visible;
    const auto fill = [&](QRgb colour) {
        FillBlocks(dc, t, region, colour);
        return true;
    };
    switch (rop3) {
    case 0x00: return fill(kOpaque);
    case 0xFF: return fill(0xFFFFFFFFu);
    case 0x55:
        SpansOnto(dc, t, region, [](QRgb* line, int, int, int n) {
            ChangeRun(line, n, [](QRgb d) { return ~d | kOpaque; });
        });
        return true;
    case 0xF0:
        if (brush == nullptr)
            return fill(kOpaque);
        if (brush->brushStyle == BS_SOLID)
            return fill(ToRgb(EffectiveColor(*brush, dc)));
        if (brush->brushStyle == BS_PATTERN || brush->brushStyle == BS_DIBPATTERN ||
            brush->brushStyle == BS_DIBPATTERNPT) {
            if (brush->pattern.isNull())
                return fill(kOpaque);
            return FillPattern(dc, t, region, *brush);
        }
        return false;
    default: return false;
    }
}

// Operations with a source: `op(source, destination)` gives each pixel, `delta` takes a DC
// device point to its source pixel.
template <typename Op>
void CombineSource(CDcData& dc, const Target& t, const QRegion& region, const QImage& source,
                   QPoint delta, Op op)
{
    const int sw = source.width(), sh = source.height();
    SpansOnto(dc, t, region, [&](QRgb* line, int x, int y, int n) {
        // Pixels beyond the source read as 0, as a copy of an area beyond an image holds.
        const int sy = y + delta.y();
        const int sx = x + delta.x();
        const int from = sy < 0 || sy >= sh ? n : std::clamp(-sx, 0, n);
        const int to = sy < 0 || sy >= sh ? n : std::clamp(sw - sx, from, n);
        for (int i = 0; i < from; ++i)
            line[i] = op(0u, line[i]);
        if (from < to) {
            const auto* s = reinterpret_cast<const QRgb*>(source.constScanLine(sy)) + sx;
            CombineRun(line, s, from, to, op);
        }
        for (int i = to; i < n; ++i)
            line[i] = op(0u, line[i]);
    });
}

// The colour a fill without a source writes to every pixel it covers, or none.
std::optional<QRgb> SolidColour(const CDcData& dc, unsigned rop3, const CGdiData* brush)
{
    switch (rop3) {
    case 0x00: return kOpaque;
    case 0xFF: return 0xFFFFFFFFu;
    case 0xF0:
        if (brush == nullptr)
            return kOpaque;
        if (brush->brushStyle == BS_SOLID)
            return ToRgb(EffectiveColor(*brush, dc));
        return std::nullopt;
    default: return std::nullopt;
    }
}

// A fill of one colour over the whole of a memory DC's colour bitmap only notes the colour
// (true: nothing left to draw); what the bitmap held is then never needed. Other targets
// are drawn as usual, a pending bitmap's pixels first unless the fill covers them all.
bool DeferAFullFill(CDcData& dc, const QRegion& area, unsigned rop3, const CGdiData* brush)
{
    CGdiData* bitmap = dc.kind == DcKind::Memory ? dc.a.bitmap.get() : nullptr;
    const std::optional<QRgb> colour = SolidColour(dc, rop3, brush);
    if (bitmap == nullptr || !colour)
        return false;
    const QRegion all(bitmap->image.rect());
    if (!(all - area).isEmpty() || (dc.a.hasClip && !(all - dc.a.clip).isEmpty()))
        return false;
    if (g_referenceOnly || dc.printer || bitmap->mono || bitmap->exposed ||
        bitmap->image.format() != QImage::Format_RGB32) {
        bitmap->pending = false;    // the fill writes every pixel
        return false;
    }
    bitmap->pending = true;
    bitmap->pendingColour = *colour;
    return true;
}

// A source that is a memory DC's pending bitmap covering the whole source area: every pixel it
// would give, or none.
std::optional<QRgb> PendingSource(const CDcData& src, const QRect& srcArea)
{
    const CGdiData* bitmap = src.kind == DcKind::Memory ? src.a.bitmap.get() : nullptr;
    if (bitmap == nullptr || !bitmap->pending || !bitmap->image.rect().contains(srcArea))
        return std::nullopt;
    return bitmap->pendingColour;
}

} // namespace

void FillRop3(CDcData& dc, const QRegion& area, unsigned rop3, const CGdiData* brush)
{
    rop3 &= 0xFF;
    if (DeferAFullFill(dc, area, rop3, brush))
        return;
    if (g_referenceOnly || !FillScanLines(dc, area, rop3, brush)) {
        ApplyRop3(dc, area, rop3, brush);
        return;
    }
    // A printer page takes the fill on its vector side too, as the reference gives it.
    if (VectorOf(dc) != nullptr)
        VectorRop3(dc, area & DrawTarget(dc).visible, rop3, brush, nullptr, {});
}

bool BlitRop3(CDcData& dst, const QRect& destArea, unsigned rop3, CDcData& src,
              const QRect& srcArea)
{
    rop3 &= 0xFF;
    const bool scanLineForm = rop3 == 0xCC || rop3 == 0x88 || rop3 == 0xEE || rop3 == 0x66;
    if (g_referenceOnly || dst.printer || !scanLineForm || destArea.isEmpty() ||
        srcArea.size() != destArea.size())
        return false;
    // A copy of a cleared back buffer is a fill: its pixels need not be written to be read.
    if (const std::optional<QRgb> colour = PendingSource(src, srcArea); colour && rop3 == 0xCC) {
        Target t = DrawTarget(dst);
        if (!ScanLineTarget(t))
            return false;
        FillBlocks(dst, t, QRegion(destArea) & t.visible, *colour | kOpaque);
        return true;
    }
    const Target s = TargetOf(src);
    if (s.image == nullptr || s.image->isNull() || s.mono ||
        (s.image->format() != QImage::Format_RGB32 && s.image->format() != QImage::Format_ARGB32))
        return false;
    Target t = DrawTarget(dst);
    if (!ScanLineTarget(t))
        return false;
    // Drawing onto the image it reads from, the operation sees the source as it was before:
    // a copy of the area, as the reference takes.
    QImage snapshot;
    const QImage* source = s.image;
    QPoint delta = srcArea.topLeft() + s.offset - destArea.topLeft();
    bool shared = s.image == t.image || s.image->cacheKey() == t.image->cacheKey();
    for (const Layer& l : t.shared)
        shared = shared || s.image == l.image || s.image->cacheKey() == l.image->cacheKey();
    if (shared) {
        snapshot = s.image->copy(srcArea.translated(s.offset));
        source = &snapshot;
        delta = -destArea.topLeft();
    }
    const QRegion region = QRegion(destArea) & t.visible;
    switch (rop3) {
    case 0xCC:
        CombineSource(dst, t, region, *source, delta,
                      [](QRgb sp, QRgb) { return sp | kOpaque; });
        break;
    case 0x88:
        CombineSource(dst, t, region, *source, delta,
                      [](QRgb sp, QRgb dp) { return (sp & dp) | kOpaque; });
        break;
    case 0xEE:
        CombineSource(dst, t, region, *source, delta,
                      [](QRgb sp, QRgb dp) { return sp | dp | kOpaque; });
        break;
    default:
        CombineSource(dst, t, region, *source, delta,
                      [](QRgb sp, QRgb dp) { return (sp ^ dp) | kOpaque; });
        break;
    }
    return true;
}

void MovePixels(QImage& image, const QRegion& dest, QPoint delta)
{
    if (g_referenceOnly || !Has32BitPixels(image)) {
        const QImage before = image.copy();
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : dest)
            p.drawImage(r.topLeft(), before, r.translated(-delta));
        return;
    }
    // In place: a pixel is overwritten only after the pixel that reads it has moved, so rows
    // run against the vertical move and, within a row, runs against the horizontal one.
    const QRect bounds = image.rect() & image.rect().translated(delta);
    std::vector<QRect> runs;
    for (const QRect& r : dest)
        if (const QRect c = r & bounds; !c.isEmpty())
            runs.push_back(c);
    if (runs.empty())
        return;
    std::sort(runs.begin(), runs.end(), [&](const QRect& a, const QRect& b) {
        return delta.x() > 0 ? a.left() > b.left() : a.left() < b.left();
    });
    int top = runs.front().top(), bottom = runs.front().bottom();
    for (const QRect& r : runs) {
        top = std::min(top, r.top());
        bottom = std::max(bottom, r.bottom());
    }
    const int step = delta.y() > 0 ? -1 : 1;
    const int first = delta.y() > 0 ? bottom : top;
    const int last = delta.y() > 0 ? top : bottom;
    for (int y = first; y != last + step; y += step) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y - delta.y()));
        for (const QRect& r : runs)
            if (y >= r.top() && y <= r.bottom())
                std::memmove(line + r.left(), from + r.left() - delta.x(),
                             static_cast<std::size_t>(r.width()) * sizeof(QRgb));
    }
}

void SetReferenceRaster(bool on)
{
    g_referenceOnly = on;
}

bool ReferenceRaster()
{
    return g_referenceOnly;
}

} // namespace Gdi

COLORREF GetPixel(HDC hdc, int x, int y)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    // A printer's page is not read back: what is on the paper is the printer's.
    if (dc == nullptr || (dc->printer && dc->kind == DcKind::Device))
        return CLR_INVALID;
    Target t = TargetOf(*dc);
    const QPoint p = ToDevice(*dc, x, y);
    if (t.image == nullptr || !t.visible.contains(p) ||
        !t.image->rect().contains(p + t.offset))
        return CLR_INVALID;
    return ToColorRef(t.image->pixel(p + t.offset));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    CGdiData solid;
    solid.type = OBJ_BRUSH;
    solid.color = color & 0x00FFFFFF;
    const QPoint p = ToDevice(*dc, x, y);
    ApplyRop3(*dc, QRegion(QRect(p, QSize(1, 1))), 0xF0, &solid);
    if (dc->printer && dc->kind == DcKind::Device)
        return TargetOf(*dc).visible.contains(p) ? solid.color : CLR_INVALID;
    return GetPixel(hdc, x, y);
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr)
        return FALSE;
    const unsigned rop3 = (rop >> 16) & 0xFF;
    if (((rop3 >> 2) & 0x33) != (rop3 & 0x33))
        return FALSE;    // PatBlt has no source
    FillRop3(*dc, QRegion(ToDevice(*dc, RECT{x, y, x + w, y + h})), rop3, dc->a.brush.get());
    return TRUE;
}

namespace Gdi {
namespace {

// The source pixels in the destination's colours: colour → monochrome gives 1 (white) where
// the pixel has the source DC's background colour; monochrome → colour gives the destination's
// text colour for 0 and its background colour for 1.
QImage ConvertedSource(CDcData& src, CDcData& dst, const QRect& area)
{
    Target s = TargetOf(src);
    Target d = TargetOf(dst);
    if (s.image == nullptr)
        return {};
    QImage out = s.image->copy(area.translated(s.offset));
    if (s.mono == d.mono)
        return out;
    const QRgb bk = ToRgb(src.a.bk) & 0xFFFFFF;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if (d.mono)
                line[x] = (line[x] & 0xFFFFFF) == bk ? 0xFFFFFFFFu : 0xFF000000u;
            else
                line[x] = ToRgb((line[x] & 0xFFFFFF) != 0 ? dst.a.bk : dst.a.text);
        }
    }
    return out;
}

} // namespace
} // namespace Gdi

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
{
    return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

namespace Gdi {
namespace {

BOOL StretchBltRaster(CDcData* dst, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc,
                      int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop)
{
    const unsigned rop3 = (rop >> 16) & 0xFF;
    const bool usesS = ((rop3 >> 2) & 0x33) != (rop3 & 0x33);
    const QRect destArea = ToDevice(*dst, RECT{xDest, yDest, xDest + wDest, yDest + hDest});
    if (!usesS) {
        ApplyRop3(*dst, QRegion(destArea), rop3, dst->a.brush.get());
        return TRUE;
    }
    CDcData* src = Dc(hdcSrc);
    if (src == nullptr)
        return FALSE;
    const QRect srcArea = ToDevice(*src, RECT{xSrc, ySrc, xSrc + wSrc, ySrc + hSrc});
    if ((wSrc < 0) == (wDest < 0) && (hSrc < 0) == (hDest < 0) &&
        BlitRop3(*dst, destArea, rop3, *src, srcArea))
        return TRUE;
    QImage pixels = ConvertedSource(*src, *dst, srcArea);
    if (pixels.isNull())
        return FALSE;
    if (pixels.size() != destArea.size() || (wSrc < 0) != (wDest < 0) || (hSrc < 0) != (hDest < 0)) {
        const bool mirrorX = (wSrc < 0) != (wDest < 0);
        const bool mirrorY = (hSrc < 0) != (hDest < 0);
        if (mirrorX || mirrorY)
            pixels = pixels.mirrored(mirrorX, mirrorY);
        pixels = pixels.scaled(destArea.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    ApplyRop3(*dst, QRegion(destArea), rop3, dst->a.brush.get(), &pixels, -destArea.topLeft());
    return TRUE;
}

} // namespace
} // namespace Gdi

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop)
{
    using namespace Gdi;
    CDcData* dst = Dc(hdcDest);
    if (dst == nullptr)
        return FALSE;
    const unsigned rop3 = (rop >> 16) & 0xFF;
    const bool usesS = ((rop3 >> 2) & 0x33) != (rop3 & 0x33);
    CDcData* src = VectorOf(*dst) != nullptr && usesS ? Dc(hdcSrc) : nullptr;
    if (src == nullptr)
        return StretchBltRaster(dst, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc,
                                rop);
    // On a printer page a copied picture keeps its own pixels, scaled by the page.
    BOOL done = FALSE;
    {
        CVectorMute mute(*dst);
        done = StretchBltRaster(dst, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc,
                                rop);
    }
    if (!done)
        return FALSE;
    const QRect destArea = ToDevice(*dst, RECT{xDest, yDest, xDest + wDest, yDest + hDest});
    const QRegion visible = QRegion(destArea) & TargetOf(*dst).visible;
    if (rop3 != 0xCC) {
        VectorBand(*dst, visible);
        return TRUE;
    }
    QImage pixels =
        ConvertedSource(*src, *dst, ToDevice(*src, RECT{xSrc, ySrc, xSrc + wSrc, ySrc + hSrc}));
    const bool mirrorX = (wSrc < 0) != (wDest < 0);
    const bool mirrorY = (hSrc < 0) != (hDest < 0);
    if (mirrorX || mirrorY)
        pixels = pixels.mirrored(mirrorX, mirrorY);
    OnVector(*dst, visible, [&](QPainter& p) { p.drawImage(QRectF(destArea), pixels); });
    return TRUE;
}

BOOL MaskBlt(HDC hdcDest, int xDest, int yDest, int width, int height, HDC hdcSrc, int xSrc,
             int ySrc, HBITMAP hbmMask, int xMask, int yMask, DWORD rop)
{
    using namespace Gdi;
    GdiPtr mask = Object(hbmMask, OBJ_BITMAP);
    if (mask == nullptr)
        return BitBlt(hdcDest, xDest, yDest, width, height, hdcSrc, xSrc, ySrc, rop);
    // The foreground code (low byte of the high word) where the mask is 1, the background code
    // (high byte) where it is 0.
    CDcData* dst = Dc(hdcDest);
    if (dst == nullptr)
        return FALSE;
    // Pixel by pixel on the raster; on a printer page the result is placed once.
    std::optional<CVectorMute> mute;
    if (VectorOf(*dst) != nullptr)
        mute.emplace(*dst);
    const DWORD fore = (rop & 0x00FF0000u) | 0x0020;
    const DWORD back = ((rop >> 8) & 0x00FF0000u) | 0x0020;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QPoint mp(xMask + x, yMask + y);
            const bool set = mask->image.rect().contains(mp) &&
                             (mask->image.pixel(mp) & 0xFFFFFF) != 0;
            BitBlt(hdcDest, xDest + x, yDest + y, 1, 1, hdcSrc, xSrc + x, ySrc + y,
                   set ? fore : back);
        }
    if (mute) {
        mute.reset();
        VectorBand(*dst, QRegion(ToDevice(*dst, RECT{xDest, yDest, xDest + width,
                                                      yDest + height})) &
                             TargetOf(*dst).visible);
    }
    return TRUE;
}
