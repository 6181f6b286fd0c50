/*
 * Implements GDI's device contexts, drawing objects, regions and raster operations on Qt images.
 * Handles are ids that lead through two maps to a CGdiData object or a CDcData. A drawing call
 * resolves its handles, converts logical to device coordinates, and hands an area or a mask to
 * ApplyRop3 or ApplyMask, which combine pixels one by one; text goes through PaintText and
 * QPainter instead. The selected objects, colours, mapping and clip live in the DC's
 * CDcAttributes, which SaveDC and RestoreDC copy as a whole. Drawing ends in Touch, which tells
 * the affected windows to repaint.
 */
#include "platform/ui/GdiQt.h"

#include "platform/ui/WindowManagerQt.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <type_traits>
#include <utility>

namespace {

// Handles are ids; they are never reused, so a deleted object is detected.
std::map<std::uintptr_t, GdiPtr>& Objects()
{
    // The map holds one shared reference to each object and DCs hold others, so removing an entry
    // ends the handle but not necessarily the data.
    static std::map<std::uintptr_t, GdiPtr> objects;
    return objects;
}
std::map<std::uintptr_t, std::unique_ptr<CDcData>>& Dcs()
{
    static std::map<std::uintptr_t, std::unique_ptr<CDcData>> dcs;
    return dcs;
}
// Objects and DCs draw from the same counter, so a number names at most one of them. GetObjectType
// relies on this when it tries one map after the other.
std::uintptr_t g_nextHandle = 0x10000;

GdiPtr NewObject(DWORD type)
{
    auto data = std::make_shared<CGdiData>();
    data->type = type;
    return data;
}

// Stock objects are made once and never deleted.
HGDIOBJ Stock(int index)
{
    static std::map<int, HGDIOBJ> stock;
    // Made on first request and remembered by index, so the same index gives the same handle from
    // then on.
    if (const auto it = stock.find(index); it != stock.end())
        return it->second;
    GdiPtr obj;
    auto solidBrush = [](COLORREF c) {
        GdiPtr b = NewObject(OBJ_BRUSH);
        b->color = c;
        return b;
    };
    auto pen = [](UINT style, COLORREF c) {
        GdiPtr p = NewObject(OBJ_PEN);
        p->penStyle = style;
        p->color = c;
        return p;
    };
    auto font = [](LONG height, const char* face) {
        GdiPtr f = NewObject(OBJ_FONT);
        f->lf.lfHeight = height;
        f->lf.lfWeight = FW_NORMAL;
        std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
        return f;
    };
    switch (index) {
    case WHITE_BRUSH: obj = solidBrush(RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: obj = solidBrush(RGB(192, 192, 192)); break;
    case GRAY_BRUSH: obj = solidBrush(RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: obj = solidBrush(RGB(64, 64, 64)); break;
    case BLACK_BRUSH: obj = solidBrush(RGB(0, 0, 0)); break;
    case NULL_BRUSH:
        obj = NewObject(OBJ_BRUSH);
        obj->brushStyle = BS_NULL;
        break;
    case DC_BRUSH:
        obj = solidBrush(RGB(255, 255, 255));
        // The white is a placeholder: dcColor makes EffectiveColor read the DC's own brush colour
        // at drawing time, so SetDCBrushColor affects this one shared brush separately in each DC.
        obj->dcColor = true;
        break;
    case WHITE_PEN: obj = pen(PS_SOLID, RGB(255, 255, 255)); break;
    case BLACK_PEN: obj = pen(PS_SOLID, RGB(0, 0, 0)); break;
    case NULL_PEN: obj = pen(PS_NULL, 0); break;
    case DC_PEN:
        obj = pen(PS_SOLID, 0);
        obj->dcColor = true;
        break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: obj = font(16, "Courier New"); break;
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: obj = font(16, "Arial"); break;
    case DEFAULT_GUI_FONT: obj = font(-11, "MS Shell Dlg"); break;
    // An unknown index gives null, and nothing is stored for it.
    default: return nullptr;
    }
    // This mark makes DeleteObject report success without removing the object, which other DCs may
    // be using.
    obj->stock = true;
    const HGDIOBJ h = Gdi::AddObject(obj);
    stock[index] = h;
    return h;
}

// The 1×1 monochrome bitmap a new memory DC starts with.
GdiPtr DefaultBitmap()
{
    // One bitmap is shared by the new memory DCs. It is stored with 32 bits per pixel like the
    // others; the mono flag alone makes drawing reduce its results to black and white.
    static GdiPtr bitmap = [] {
        GdiPtr b = NewObject(OBJ_BITMAP);
        b->image = QImage(1, 1, QImage::Format_RGB32);
        b->image.fill(Qt::black);
        b->mono = true;
        b->stock = true;
        Gdi::AddObject(b);
        return b;
    }();
    return bitmap;
}

void InitAttributes(CDcAttributes& a)
{
    // Gives a DC the default pen, brush and font. The slots share the stock objects' data rather
    // than holding handles, so drawing needs no lookup.
    a.pen = Gdi::Object(Stock(BLACK_PEN));
    a.brush = Gdi::Object(Stock(WHITE_BRUSH));
    a.font = Gdi::Object(Stock(SYSTEM_FONT));
}

// Ternary raster operation on 24 bits at once: bit i of the code gives the result for pattern
// bit (i & 4), source bit (i & 2) and destination bit (i & 1).
inline std::uint32_t Rop3(unsigned rop, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    // The first cases are shortcuts for common codes; the loop below would give the same results.
    // 0xCC copies the source, 0xF0 the pattern, and 0x55 inverts the destination.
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
    // Each set bit of the code adds the pixels whose three inputs match that bit's number. For
    // 0xB8 bits 3, 4, 5 and 7 are set, which comes to: the destination where the source is 1, the
    // pattern where it is 0.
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
    // R2_MASKPEN is 9, so the table is 8 and only bit 3 is set: pen and destination must both be
    // 1, which gives p & d.
    const unsigned table = static_cast<unsigned>(code - 1) & 0x0F;
    std::uint32_t r = 0;
    for (unsigned i = 0; i < 4; ++i)
        if (table & (1u << i))
            r |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
    return r;
}

inline QRgb MonoOf(QRgb c)
{
    // Drawing colours into a monochrome bitmap: the nearer of black and white.
    const int lum = (qRed(c) * 30 + qGreen(c) * 59 + qBlue(c) * 11) / 100;
    // The weights follow the eye's sensitivity, so full green has 150 and turns white, while full
    // red has 76 and turns black. The colour bits come out all set or all clear, which the tests
    // for 0 and 1 bits rely on.
    return lum >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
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
    // The % operator gives a negative result for a negative left side. Here -1 modulo 8 becomes 7,
    // so patterns continue without a break left of and above the brush origin.
    const int r = a % m;
    return r < 0 ? r + m : r;
}

// The brush's colour at a device point; false where a transparent hatch leaves the pixel.
bool PatternAt(const CGdiData* brush, const CDcData& dc, int x, int y, QRgb* out)
{
    // With no brush at all, the pattern counts as black. That is different from BS_NULL, which
    // leaves the pixel alone.
    if (brush == nullptr) {
        *out = 0xFF000000u;
        return true;
    }
    switch (brush->brushStyle) {
    case BS_NULL: return false;
    case BS_HATCHED: {
        // The cell position counts from the brush origin in device units, so a hatch keeps its
        // phase however the shape is placed. With the origin at 0, x = 13 falls in column 5.
        const int hx = Mod(x - dc.a.brushOrg.x, 8);
        const int hy = Mod(y - dc.a.brushOrg.y, 8);
        if (HatchBit(brush->hatch, hx, hy)) {
            *out = Gdi::ToRgb(brush->color);
            return true;
        }
        // Between the hatch lines the background mode decides: TRANSPARENT leaves the pixel as it
        // is, OPAQUE paints the background colour.
        if (dc.a.bkMode == TRANSPARENT)
            return false;
        *out = Gdi::ToRgb(dc.a.bk);
        return true;
    }
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT: {
        if (brush->pattern.isNull()) {
            *out = 0xFF000000u;
            return true;
        }
        // A pattern of any size repeats from the brush origin; the null test above also keeps the
        // width and height from being zero here.
        const int px = Mod(x - dc.a.brushOrg.x, brush->pattern.width());
        const int py = Mod(y - dc.a.brushOrg.y, brush->pattern.height());
        const QRgb c = brush->pattern.pixel(px, py);
        if (brush->patternMono) {
            // GDI's colouring of a monochrome pattern: 0 bits take the text colour, 1 bits the
            // background colour, whatever the background mode.
            *out = Gdi::ToRgb((c & 0xFFFFFF) != 0 ? dc.a.bk : dc.a.text);
        } else {
            *out = c | 0xFF000000u;
        }
        return true;
    }
    default:
        *out = Gdi::ToRgb(Gdi::EffectiveColor(*brush, dc));
        return true;
    }
}

int RegionKind(const QRegion& r)
{
    // Empty is tested first, because an empty region does not have one rectangle and would
    // otherwise count as complex.
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

QRegion BaseVisible(CDcData& dc, QImage** image, QPoint* offset, bool* mono)
{
    *image = nullptr;
    *offset = QPoint();
    *mono = false;
    // Finds the image behind a DC, the offset from device coordinates to that image, and the
    // region the DC may touch, in device coordinates and before the user's clip. A result without
    // an image means there is nothing to draw on, and callers test for that.
    switch (dc.kind) {
    case DcKind::Memory: {
        CGdiData* b = dc.a.bitmap.get();
        if (b == nullptr)
            return {};
        *image = &b->image;
        *mono = b->mono;
        // The whole bitmap is visible and its origin is the device origin, so the offset stays 0.
        return QRegion(b->image.rect());
    }
    case DcKind::Display:
    case DcKind::Device:
        if (dc.ownImage == nullptr)
            return {};
        *image = dc.ownImage.get();
        return QRegion(dc.ownImage->rect());
    case DcKind::Window:
    case DcKind::Client:
    case DcKind::Paint: {
        // Window DCs draw into the window's backing image. The window may be gone while its DC
        // still exists, and then neither state nor record is found.
        CPaintState* s = UiPaint::StateOf(dc.hwnd);
        CWindowRecord* rec = UiState::Find(dc.hwnd);
        if (s == nullptr || rec == nullptr)
            return {};
        *image = &s->backing;
        if (dc.kind == DcKind::Window)
            return QRegion(s->backing.rect());
        *offset = UiPaint::ClientOffset(dc.hwnd);
        // Client coordinates start at the client area's corner, which lies at the offset inside
        // the backing image. The size is kept from going negative, and a paint DC narrows it
        // further to the region being repainted.
        QRegion client(0, 0, std::max(rec->client.Width(), 0), std::max(rec->client.Height(), 0));
        if (dc.kind == DcKind::Paint && dc.hasPaintRegion)
            client &= dc.paintRegion;
        return client;
    }
    }
    return {};
}

// The region of the DC's surface without the user clip (ExcludeClipRect starts from it).
QRegion Surface(CDcData& dc)
{
    QImage* image;
    QPoint offset;
    bool mono;
    // The image, offset and mono answers are needed for the call but dropped here.
    return BaseVisible(dc, &image, &offset, &mono);
}

int ClipResult(CDcData& dc)
{
    // The answer describes what is really visible, so a clip that misses the surface gives
    // NULLREGION.
    return RegionKind(Gdi::TargetOf(dc).visible);
}

} // namespace

namespace Gdi {

GdiPtr Object(HGDIOBJ h, DWORD type)
{
    // A type of 0 accepts any object. With a type given, a handle of another kind gives null like
    // an unknown one, so callers need a single test.
    const auto it = Objects().find(reinterpret_cast<std::uintptr_t>(h));
    if (it == Objects().end() || (type != 0 && it->second->type != type))
        return nullptr;
    return it->second;
}

HGDIOBJ AddObject(GdiPtr data)
{
    // The caller gives up its data to the map and gets an id that has not been used before.
    const std::uintptr_t id = g_nextHandle++;
    Objects()[id] = std::move(data);
    return reinterpret_cast<HGDIOBJ>(id);
}

CDcData* Dc(HDC hdc)
{
    const auto it = Dcs().find(reinterpret_cast<std::uintptr_t>(hdc));
    return it == Dcs().end() ? nullptr : it->second.get();
}

HDC AddDc(std::unique_ptr<CDcData> dc)
{
    // Pen, brush and font are set to the defaults whatever the caller put there, so a caller has
    // to select its own objects after this call. The bitmap slot is filled for memory DCs alone.
    InitAttributes(dc->a);
    if (dc->kind == DcKind::Memory) {
        dc->a.bitmap = DefaultBitmap();
    }
    const std::uintptr_t id = g_nextHandle++;
    Dcs()[id] = std::move(dc);
    return reinterpret_cast<HDC>(id);
}

void RemoveDc(HDC hdc)
{
    const auto it = Dcs().find(reinterpret_cast<std::uintptr_t>(hdc));
    if (it == Dcs().end())
        return;
    // Frees the bitmap's claim before the DC goes, so that it can be selected elsewhere or
    // deleted.
    if (it->second->a.bitmap != nullptr && it->second->a.bitmap->selectedInto == hdc)
        it->second->a.bitmap->selectedInto = nullptr;
    Dcs().erase(it);
}

Target TargetOf(CDcData& dc)
{
    Target t;
    // The result is in device coordinates; adding the offset gives positions in the image. The
    // user's clip is stored in device units too, so it can be intersected directly.
    t.visible = BaseVisible(dc, &t.image, &t.offset, &t.mono);
    if (dc.a.hasClip)
        t.visible &= dc.a.clip;
    return t;
}

Target DrawTarget(CDcData& dc)
{
    // The drawing version of TargetOf: it also asks for the other windows' images that share the
    // pixels. Calls that just read or measure use TargetOf and skip this work.
    Target t = TargetOf(dc);
    const bool windowDc =
        dc.kind == DcKind::Window || dc.kind == DcKind::Client || dc.kind == DcKind::Paint;
    if (windowDc && dc.hwnd != nullptr && t.image != nullptr)
        UiPaint::SharedLayers(dc.hwnd, t.offset, t.visible, t.shared);
    return t;
}

void Touch(CDcData& dc, const Target& t, const QRect& deviceArea)
{
    // Memory DCs and device DCs have no window on the screen, so nothing needs repainting.
    if (dc.hwnd == nullptr || dc.kind == DcKind::Memory)
        return;
    // The offset turns device coordinates into the window's own, which the widget's update
    // expects. Drawing changed the backing image; this schedules showing it.
    if (CWindowRecord* rec = UiState::Find(dc.hwnd); rec != nullptr && rec->widget != nullptr)
        rec->widget->update(deviceArea.translated(t.offset));
    UiPaint::NoteDrawn(dc.hwnd, deviceArea.translated(t.offset));
    // Other windows that received the pixels are updated for their own visible part, each shifted
    // by its own offset.
    for (const Layer& l : t.shared) {
        const QRect area = (l.visible & deviceArea).boundingRect();
        CWindowRecord* rec = UiState::Find(l.hwnd);
        if (!area.isEmpty() && rec != nullptr && rec->widget != nullptr)
            rec->widget->update(area.translated(l.offset));
    }
}

QPoint ToDevice(const CDcData& dc, int x, int y)
{
    const auto& a = dc.a;
    // In MM_TEXT one logical unit is one pixel and the extents play no part, so this stays in
    // whole numbers.
    if (a.mapMode == MM_TEXT)
        return QPoint(x - a.winOrg.x + a.vpOrg.x, y - a.winOrg.y + a.vpOrg.y);
    // The distance from the window origin is scaled by viewport over window extent, then moved to
    // the viewport origin. With MM_LOENGLISH at 96 dpi the extents are 100 and 96 / -96, so (100,
    // 100) becomes (96, -96): y grows upwards. The window extents must not be 0, which SetMapMode
    // and SetExtent ensure.
    const double dx = static_cast<double>(x - a.winOrg.x) * a.vpExt.cx / a.winExt.cx + a.vpOrg.x;
    const double dy = static_cast<double>(y - a.winOrg.y) * a.vpExt.cy / a.winExt.cy + a.vpOrg.y;
    return QPoint(static_cast<int>(std::lround(dx)), static_cast<int>(std::lround(dy)));
}

QRect ToDevice(const CDcData& dc, const RECT& r)
{
    // QRect's corners are inclusive, hence the - 1: RECT{0, 0, 10, 5} gives corners (0, 0) and (9,
    // 4), a size of 10 by 5. Equal edges give an empty QRect, which the drawing code treats as
    // nothing to draw.
    const QPoint p1 = ToDevice(dc, r.left, r.top);
    const QPoint p2 = ToDevice(dc, r.right, r.bottom);
    // Half-open: the right and bottom edges are excluded whichever way the axes point.
    return QRect(QPoint(std::min(p1.x(), p2.x()), std::min(p1.y(), p2.y())),
                 QPoint(std::max(p1.x(), p2.x()) - 1, std::max(p1.y(), p2.y()) - 1));
}

int ScaleX(const CDcData& dc, int dx)
{
    // Scales a length, so the origins are left out. The sign follows the axis: a positive height
    // comes out negative in a mode whose y grows upwards, and callers that need a size take the
    // absolute value.
    if (dc.a.mapMode == MM_TEXT)
        return dx;
    return static_cast<int>(std::lround(static_cast<double>(dx) * dc.a.vpExt.cx / dc.a.winExt.cx));
}

int ScaleY(const CDcData& dc, int dy)
{
    if (dc.a.mapMode == MM_TEXT)
        return dy;
    return static_cast<int>(std::lround(static_cast<double>(dy) * dc.a.vpExt.cy / dc.a.winExt.cy));
}

COLORREF EffectiveColor(const CGdiData& obj, const CDcData& dc)
{
    // The DC's own colour comes first, then a system colour. Both are looked up at drawing time,
    // so a later change takes effect without a new brush. The mask drops the high byte, leaving
    // plain RGB.
    if (obj.dcColor)
        return obj.type == OBJ_PEN ? dc.a.dcPen : dc.a.dcBrush;
    if (obj.sysColor >= 0)
        return GetSysColor(obj.sysColor);
    return obj.color & 0x00FFFFFF;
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
            // The region is moved into image coordinates and cut to the image, so the row pointer
            // below stays within bounds even when the region is larger than the image.
            const QRect onImage = rc.translated(offset) & bounds;
            for (int iy = onImage.top(); iy <= onImage.bottom(); ++iy) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(iy));
                const int y = iy - offset.y();
                for (int ix = onImage.left(); ix <= onImage.right(); ++ix) {
                    QRgb r = 0;
                    // The operation sees this image's own old pixel. That matters for codes such
                    // as XOR, where layers with different contents must each combine with what
                    // they had.
                    if (op(ix - offset.x(), y, mono, line[ix], &r))
                        line[ix] = mono ? MonoOf(r) : r;
                }
            }
        }
    };
    onto(*t.image, t.offset, t.mono, region);
    // A layer gets the same device pixels as the target, but only where that window shows them.
    // Layers are windows' images, so the monochrome step is off for them.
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
    // An input matters when flipping it changes some result bit. For the pattern that means
    // comparing the code's high and low nibble: 0xCC has C in both, so no pattern is needed, while
    // 0xF0 needs one.
    const bool usesP = ((rop3 >> 4) & 0x0F) != (rop3 & 0x0F);
    // The same test for the source compares neighbouring pairs of bits. For 0xCC the pairs give
    // 0x33 against 0, so a source is used; for 0x5A both give 0x12, so none is.
    const bool usesS = ((rop3 >> 2) & 0x33) != (rop3 & 0x33);
    if (usesS && source == nullptr)
        return;
    RasterOnto(dc, t, area & t.visible, [&](int x, int y, bool mono, QRgb d, QRgb* r) {
        QRgb p = 0;
        if (usesP) {
            // Where the brush leaves gaps, as a transparent hatch does, the destination keeps its
            // pixel whatever the code says.
            if (!PatternAt(brush, dc, x, y, &p))
                return false;
            // The pattern is reduced before the operation so that black and white combine bit for
            // bit in a monochrome image.
            if (mono)
                p = MonoOf(p);
        }
        QRgb s = 0;
        if (usesS) {
            // The delta takes a device position to a source position: for a copy to (20, 10) it is
            // (-20, -10), so device pixel (23, 10) reads source pixel (3, 0). Positions outside
            // the source leave the destination unchanged.
            const QPoint sp(x + sourceDelta.x(), y + sourceDelta.y());
            if (!source->rect().contains(sp))
                return false;
            s = source->pixel(sp);
        }
        *r = Rop3(rop3, p, s, d) | 0xFF000000u;
        return true;
    });
}

void ApplyMask(CDcData& dc, const QImage& mask, QPoint maskOrigin, const CGdiData* brush,
               COLORREF penColor, bool usePen)
{
    Target t = DrawTarget(dc);
    if (t.image == nullptr || t.image->isNull())
        return;
    // Paints through an 8-bit mask whose top-left pixel lies at maskOrigin in device coordinates.
    // The colour comes from the pen when usePen is set and from the brush otherwise, and is
    // combined under the DC's ROP2.
    const QRgb pen = ToRgb(penColor);
    const QRegion region = t.visible & QRect(maskOrigin, mask.size());
    RasterOnto(dc, t, region, [&](int x, int y, bool mono, QRgb d, QRgb* r) {
        // There is no blending: a mask value of 128 or more paints the pixel fully, a lower one
        // leaves it. Region and mask have the same bounds, so the index stays inside the mask.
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
}

QFont QtFont(const LOGFONT& lf, int deviceHeight)
{
    // The length is bounded because a face name that fills the array may have no terminator.
    QString face = QString::fromLatin1(lf.lfFaceName,
                                       static_cast<int>(strnlen(lf.lfFaceName, LF_FACESIZE)));
    const QString lower = face.toLower();
    // When no face name is given, the pitch and family bits choose between serif, monospaced and
    // sans serif. Known Windows names are mapped to the Liberation fonts; another name goes to Qt
    // unchanged.
    const int family = lf.lfPitchAndFamily & 0xF0;
    if (lower == QLatin1String("arial") || lower == QLatin1String("ms sans serif") ||
        lower == QLatin1String("ms shell dlg") || lower == QLatin1String("ms shell dlg 2") ||
        lower == QLatin1String("tahoma") || lower == QLatin1String("microsoft sans serif") ||
        lower == QLatin1String("helvetica") || lower == QLatin1String("system"))
        face = QStringLiteral("Liberation Sans");
    else if (lower == QLatin1String("times new roman") || lower == QLatin1String("times") ||
             lower == QLatin1String("ms serif"))
        face = QStringLiteral("Liberation Serif");
    else if (lower == QLatin1String("courier new") || lower == QLatin1String("courier") ||
             lower == QLatin1String("fixedsys") || lower == QLatin1String("terminal"))
        face = QStringLiteral("Liberation Mono");
    else if (face.isEmpty())
        face = family == FF_ROMAN ? QStringLiteral("Liberation Serif")
               : (family == FF_MODERN || (lf.lfPitchAndFamily & 3) == FIXED_PITCH)
                   ? QStringLiteral("Liberation Mono")
                   : QStringLiteral("Liberation Sans");
    QFont f(face);
    // Without antialiasing a text pixel is either the text colour or untouched, so no mixed
    // colours reach the image.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setKerning(false);
    int height = deviceHeight;
    if (height == 0)
        height = -12;    // the design's platform picks a default size for height 0
    // A negative height is the character height, which is what Qt's pixel size means, so it can be
    // used directly.
    if (height < 0) {
        f.setPixelSize(-height);
    } else {
        // A positive height is the cell height (ascent + descent): find the character height.
        QFont probe(f);
        // Measuring at 1000 pixels keeps rounding small. If ascent plus descent is 1150 there, a
        // cell height of 16 needs 16 * 1000 / 1150 = 13.9, so 14 pixels.
        probe.setPixelSize(1000);
        const QFontMetricsF fm(probe);
        const double cell = fm.ascent() + fm.descent();
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(height * 1000.0 / cell))));
    }
    // Weight 0 means "don't care" and becomes normal; the rest is kept within 1 to 1000, the range
    // Qt accepts.
    const int weight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
    f.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    return f;
}

QFont FontOf(const CDcData& dc)
{
    const CGdiData* font = dc.a.font.get();
    // Without a font the structure stays zeroed, and QtFont turns that into its default face and
    // size.
    LOGFONT lf{};
    if (font != nullptr)
        lf = font->lf;
    const int h = lf.lfHeight;
    if (dc.a.mapMode == MM_TEXT)
        return QtFont(lf, h);
    // The height is a logical length: its size scales with the extents, its sign keeps saying
    // character height (negative) or cell height (positive), whatever the axis direction.
    const int scaled = std::abs(ScaleY(dc, h));
    // In MM_TWIPS at 96 dpi a height of -240 scales to 16 and goes on as -16. The minimum of 1
    // keeps a tiny negative height from becoming 0, which QtFont would replace by its default
    // size.
    return QtFont(lf, h < 0 ? -std::max(scaled, 1) : scaled);
}

} // namespace Gdi

using namespace Gdi;

namespace {

CDcData* Check(HDC hdc)
{
    CDcData* dc = Gdi::Dc(hdc);
    return dc;
}

QImage NewMask(const QRect& r)
{
    // At least one pixel each way, because a QImage of size 0 is null and cannot be painted on. It
    // starts at 0, meaning no pixel selected.
    QImage mask(std::max(r.width(), 1), std::max(r.height(), 1), QImage::Format_Alpha8);
    mask.fill(0);
    return mask;
}

void FillRegionRop(CDcData& dc, const QRegion& region, const CGdiData* brush)
{
    // Shapes fill with the brush under the DC's ROP2, like the outline with the pen.
    if (brush == nullptr || brush->brushStyle == BS_NULL || region.isEmpty())
        return;
    // For R2_COPYPEN the result is simply the brush, which raster code 0xF0 gives without building
    // a mask. The other modes need ApplyMask, because it applies ROP2.
    if (dc.a.rop2 == R2_COPYPEN) {
        ApplyRop3(dc, region, 0xF0, brush);
        return;
    }
    const QRect b = region.boundingRect();
    QImage mask = NewMask(b);
    {
        QPainter p(&mask);
        // The mask begins at the bounding rectangle's corner, so each part is shifted by that
        // corner. The painter's block ends before the mask is read, which finishes the painting.
        for (const QRect& r : region)
            p.fillRect(r.translated(-b.topLeft()), QColor(0, 0, 0, 255));
    }
    ApplyMask(dc, mask, b.topLeft(), brush, 0, false);
}

// The pen's on/off pattern along a line, in pixels (cosmetic pens).
std::vector<int> DashPattern(DWORD style)
{
    // Lengths alternate between drawn and skipped, starting with drawn. The counts are even, so
    // after the last gap the pattern starts again with a dash. An empty list means the line has no
    // gaps.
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
    // Width 0 and 1 both count as thin and draw one pixel.
    return pen.penWidth > 1;
}

// Draws a polyline with the selected pen, the last point excluded as GDI does for thin pens.
void StrokePath(CDcData& dc, const std::vector<QPoint>& pts, bool closed)
{
    // Points are in device coordinates. A null pen or fewer than two points draw nothing.
    const CGdiData* pen = dc.a.pen.get();
    if (pen == nullptr || (pen->penStyle & PS_STYLE_MASK) == PS_NULL || pts.size() < 2)
        return;
    const COLORREF color = EffectiveColor(*pen, dc);
    QRect bounds;
    for (const QPoint& p : pts)
        bounds |= QRect(p, QSize(1, 1));
    const int w = std::max(pen->penWidth, 1);
    // The margin leaves room for the pen's width, its caps and its joins around the points.
    bounds.adjust(-w, -w, w, w);
    QImage mask = NewMask(bounds);
    std::vector<QPoint> path = pts;
    // Repeating the first point draws the closing segment. Each thin segment omits its last point,
    // which the next one starts with, so a corner is drawn once and the dash pattern counts it
    // once.
    if (closed)
        path.push_back(pts.front());
    if (IsWidePen(*pen)) {
        QPainter p(&mask);
        QPen qp(QColor(0, 0, 0, 255));
        qp.setWidth(w);
        const DWORD cap = pen->penStyle & PS_ENDCAP_MASK;
        qp.setCapStyle(cap == PS_ENDCAP_SQUARE ? Qt::SquareCap
                       : cap == PS_ENDCAP_FLAT ? Qt::FlatCap
                                               : Qt::RoundCap);
        const DWORD join = pen->penStyle & PS_JOIN_MASK;
        qp.setJoinStyle(join == PS_JOIN_BEVEL ? Qt::BevelJoin
                        : join == PS_JOIN_MITER ? Qt::MiterJoin
                                                : Qt::RoundJoin);
        if ((pen->penStyle & PS_STYLE_MASK) != PS_SOLID &&
            (pen->penStyle & PS_STYLE_MASK) != PS_INSIDEFRAME) {
            QList<qreal> dashes;
            // Qt measures dashes in pen widths, the table in pixels: a dash of 18 with a pen of
            // width 3 becomes 6.
            for (int d : DashPattern(pen->penStyle))
                dashes << static_cast<qreal>(d) / w;
            if (!dashes.isEmpty())
                qp.setDashPattern(dashes);
        }
        p.setPen(qp);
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
        // The dash state lies outside the segment loop, so the pattern runs on around corners
        // instead of starting again at each point.
        int dashIndex = 0, dashLeft = dashes.empty() ? 0 : dashes[0];
        bool on = true;
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            int x0 = path[i].x(), y0 = path[i].y();
            const int x1 = path[i + 1].x(), y1 = path[i + 1].y();
            const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
            const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
            // Integer line drawing from the rounding error. From (0, 0) to (3, 1), err starts at 3
            // - 1 = 2 and the pixels are (0, 0), (1, 0) and (2, 1); the end point stops the loop
            // unpainted. A segment of length 0 paints nothing.
            int err = dx + dy;
            while (x0 != x1 || y0 != y1) {
                if (on)
                    mask.scanLine(y0 - bounds.top())[x0 - bounds.left()] = 255;
                else if (fillGaps)
                    gaps.scanLine(y0 - bounds.top())[x0 - bounds.left()] = 255;
                // When the current dash or gap is used up, the next length is taken and drawing
                // switches between on and off.
                if (!dashes.empty() && --dashLeft == 0) {
                    dashIndex = (dashIndex + 1) % static_cast<int>(dashes.size());
                    dashLeft = dashes[static_cast<std::size_t>(dashIndex)];
                    on = !on;
                }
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
        // The gaps have their own mask because they take another colour. They do not overlap the
        // dashes, so both can be applied under ROP2 without one disturbing the other.
        if (fillGaps)
            ApplyMask(dc, gaps, bounds.topLeft(), nullptr, dc.a.bk, true);
    }
    ApplyMask(dc, mask, bounds.topLeft(), nullptr, color, true);
}

bool IsStyledThinPen(const CGdiData& pen)
{
    // Callers test this before StrokeStyledOutline, which reads the first dash length and so must
    // not be given a pen without a pattern.
    return !IsWidePen(pen) && !DashPattern(pen.penStyle).empty();
}

// Strokes the outline of a convex shape (the pixels set in `outline`, whose (0,0) lies at
// `origin`) with a thin styled pen. The pixels run counter-clockwise on the screen around
// `centre`, from the rightmost point, and take the dashes in that order; the gaps take the
// background colour in OPAQUE mode and keep what lies under them otherwise, as lines do.
void StrokeStyledOutline(CDcData& dc, const QImage& outline, QPoint origin, QPointF centre,
                         const CGdiData& pen)
{
    struct Pixel { double angle; int x, y; };
    std::vector<Pixel> pixels;
    for (int y = 0; y < outline.height(); ++y)
        for (int x = 0; x < outline.width(); ++x)
            if (outline.constScanLine(y)[x] != 0) {
                // Screen y grows downwards: flip it so the angle grows counter-clockwise.
                double a = std::atan2(centre.y() - (origin.y() + y), origin.x() + x - centre.x());
                // atan2 answers from -pi to pi; adding a full turn gives 0 to 2 pi, so the order
                // starts at the rightmost point and goes once round.
                if (a < 0)
                    a += 2 * std::numbers::pi;
                pixels.push_back({a, x, y});
            }
    // A convex outline is met about once in each direction from the centre, so sorting by angle
    // puts its pixels in drawing order. Equal angles keep their scan order, which makes the result
    // repeatable.
    std::stable_sort(pixels.begin(), pixels.end(),
                     [](const Pixel& l, const Pixel& r) { return l.angle < r.angle; });
    const std::vector<int> dashes = DashPattern(pen.penStyle);
    QImage on = NewMask(QRect(origin, outline.size())), gaps = on;
    std::size_t dashIndex = 0;
    // The lengths alternate, so an even index is a dash and an odd one a gap. With PS_DOT, pixels
    // 0 to 2 go to the dash mask, 3 to 5 to the gaps, and so on.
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
void FillShape(CDcData& dc, const QRect& bounds, Draw draw)
{
    // With no brush or a null brush the shape stays unfilled, and the outline is drawn separately.
    const CGdiData* brush = dc.a.brush.get();
    if (brush == nullptr || brush->brushStyle == BS_NULL || bounds.isEmpty())
        return;
    QImage mask = NewMask(bounds);
    {
        QPainter p(&mask);
        // After this shift the caller's function can draw in device coordinates although the mask
        // starts at the shape's corner. Any opaque colour would do, since just the alpha is read
        // later.
        p.translate(-bounds.topLeft());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 255));
        draw(p);
    }
    ApplyMask(dc, mask, bounds.topLeft(), brush, 0, false);
}

template <typename Draw>
void OutlineShape(CDcData& dc, const QRect& bounds, Draw draw)
{
    const CGdiData* pen = dc.a.pen.get();
    if (pen == nullptr || (pen->penStyle & PS_STYLE_MASK) == PS_NULL || bounds.isEmpty())
        return;
    // The drawing area grows by the pen width on each side, because the pen is centred on the
    // outline and reaches beyond the bounds.
    const int w = std::max(pen->penWidth, 1);
    const QRect b = bounds.adjusted(-w, -w, w, w);
    QImage mask = NewMask(b);
    {
        QPainter p(&mask);
        p.translate(-b.topLeft());
        QPen qp(QColor(0, 0, 0, 255));
        // Width 0 is Qt's cosmetic pen, which stays one pixel wide.
        qp.setWidth(w == 1 ? 0 : w);
        p.setPen(qp);
        p.setBrush(Qt::NoBrush);
        draw(p);
    }
    if (IsStyledThinPen(*pen)) {
        // The centre comes from the shape's own bounds, not from the enlarged mask, and lies
        // between two pixels when the size is even: a width of 10 from left 0 gives 4.5.
        const QPointF centre(bounds.left() + (bounds.width() - 1) / 2.0,
                             bounds.top() + (bounds.height() - 1) / 2.0);
        StrokeStyledOutline(dc, mask, b.topLeft(), centre, *pen);
        return;
    }
    ApplyMask(dc, mask, b.topLeft(), nullptr, EffectiveColor(*pen, dc), true);
}

void PaintText(CDcData& dc, int x, int y, const QString& text, const QRect* clip,
               const INT* lpDx, const QByteArray& bytes)
{
    // Draws one run of text for TextOut and ExtTextOut. The string comes decoded and also as its
    // original bytes, because the lpDx advances are counted per byte. QPainter writes straight
    // into the images, so ROP2 has no effect on text.
    Target t = DrawTarget(dc);
    if (t.image == nullptr)
        return;
    const QFont font = FontOf(dc);
    const QFontMetrics fm(font);
    int width = fm.horizontalAdvance(text) + dc.a.charExtra * static_cast<int>(text.size());
    std::vector<int> advances;
    if (lpDx != nullptr) {
        // Advances come per byte of the text; a character's advance sums its bytes'.
        width = 0;
        int byteIndex = 0;
        for (const QChar ch : text) {
            // A character that takes two bytes uses up two entries: advances of 5 and 3 add up to
            // 8. The second test stops at the end of the text, which is also the end of the
            // entries that may be read.
            const int n = QString(ch).toUtf8().size();
            int adv = 0;
            for (int k = 0; k < n && byteIndex < bytes.size(); ++k)
                adv += ScaleX(dc, lpDx[byteIndex++]);
            advances.push_back(adv);
            width += adv;
        }
    }
    const int height = fm.ascent() + fm.descent();
    // With TA_UPDATECP the text starts at the DC's current position, and the x and y passed in are
    // ignored.
    QPoint origin = (dc.a.align & TA_UPDATECP) ? ToDevice(dc, dc.a.pos.x, dc.a.pos.y)
                                               : ToDevice(dc, x, y);
    const LONG escapement = dc.a.font != nullptr ? dc.a.font->lf.lfEscapement : 0;
    // The alignments are values inside a bit field, not separate flags: TA_CENTER includes
    // TA_RIGHT's bit and TA_BASELINE includes TA_BOTTOM's. Hence the masking here and the
    // comparison for equality below.
    const UINT h = dc.a.align & (TA_CENTER);
    const UINT v = dc.a.align & (TA_BASELINE);
    int left = origin.x();
    if (h == TA_RIGHT)
        left -= width;
    else if (h == TA_CENTER)
        left -= width / 2;
    // Qt draws from the baseline. With ascent 12, descent 3 and y = 20, the baseline is 32 for top
    // alignment, 17 for bottom alignment and 20 for TA_BASELINE.
    int baseline = origin.y() + fm.ascent();
    if (v == TA_BOTTOM)
        baseline = origin.y() - fm.descent();
    else if (v == TA_BASELINE)
        baseline = origin.y();
    QRegion visible = t.visible;
    if (clip != nullptr)
        visible &= *clip;
    const QRect box(left, baseline - fm.ascent(), width, height);
    const auto onto = [&](QImage& image, QPoint offset, const QRegion& where) {
        QPainter p(&image);
        // The clip is set before the painter is shifted, so it is given in image coordinates; the
        // drawing after the shift uses device coordinates.
        p.setClipRegion(where.translated(offset));
        p.translate(offset);
        // The escapement is in tenths of a degree counter-clockwise and Qt turns clockwise, so 900
        // becomes -90. The two shifts make the text turn around its reference point instead of the
        // image's corner.
        if (escapement != 0) {
            p.translate(origin);
            p.rotate(-escapement / 10.0);
            p.translate(-origin);
        }
        if (dc.a.bkMode == OPAQUE)
            p.fillRect(box, QColor::fromRgb(t.mono ? MonoOf(ToRgb(dc.a.bk)) : ToRgb(dc.a.bk)));
        p.setFont(font);
        p.setPen(QColor::fromRgb(t.mono ? MonoOf(ToRgb(dc.a.text)) : ToRgb(dc.a.text)));
        // Without extra spacing the string is drawn in one call. Otherwise each character is
        // placed by itself, at the caller's advance or at its natural width plus charExtra.
        if (advances.empty() && dc.a.charExtra == 0) {
            p.drawText(QPoint(left, baseline), text);
        } else {
            int cx = left;
            for (int i = 0; i < text.size(); ++i) {
                p.drawText(QPoint(cx, baseline), QString(text[i]));
                cx += advances.empty() ? fm.horizontalAdvance(text[i]) + dc.a.charExtra
                                       : advances[static_cast<std::size_t>(i)];
            }
        }
    };
    onto(*t.image, t.offset, visible);
    // Window images are never monochrome, so only the DC's own image needs the mono pass.
    for (const Layer& l : t.shared)
        onto(*l.image, l.offset, visible & l.visible);
    if (t.mono) {
        // QPainter has no notion of the mono flag, so the text box is reduced to black and white
        // afterwards.
        const QRect area = (box & visible.boundingRect()).translated(t.offset) & t.image->rect();
        for (int iy = area.top(); iy <= area.bottom(); ++iy) {
            auto* line = reinterpret_cast<QRgb*>(t.image->scanLine(iy));
            for (int ix = area.left(); ix <= area.right(); ++ix)
                line[ix] = MonoOf(line[ix]);
        }
    }
    // Rotated text leaves its upright box, so the whole visible area is reported instead.
    Touch(dc, t, escapement != 0 ? visible.boundingRect() : box);
    if (dc.a.align & TA_UPDATECP) {
        // The position moves past the text in the direction it was written: right of left-aligned
        // text, to the start of right-aligned text; centred text leaves it where it was.
        const int advance = dc.a.mapMode == MM_TEXT
                                ? width
                                : static_cast<int>(std::lround(static_cast<double>(width) *
                                                               dc.a.winExt.cx / dc.a.vpExt.cx));
        if (h == TA_LEFT)
            dc.a.pos.x += advance;
        else if (h == TA_RIGHT)
            dc.a.pos.x -= advance;
    }
}

} // namespace

HDC CreateDeviceDC(int width, int height, int dpiX, int dpiY, BOOL printer)
{
    auto dc = std::make_unique<CDcData>();
    dc->kind = DcKind::Device;
    // The DC owns its surface, at least one pixel each way and white like blank paper. The
    // resolution given here drives the metric mapping modes and GetDeviceCaps.
    dc->ownImage = std::make_shared<QImage>(std::max(width, 1), std::max(height, 1),
                                            QImage::Format_RGB32);
    dc->ownImage->fill(Qt::white);
    dc->dpiX = dpiX;
    dc->dpiY = dpiY;
    dc->printer = printer != FALSE;
    return AddDc(std::move(dc));
}

QImage* ImageOfDC(HDC hdc)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr)
        return nullptr;
    // The image still belongs to the DC, its bitmap or its window. The pointer must not be kept
    // past their lifetime or past selecting another bitmap.
    return TargetOf(*dc).image;
}

HDC CreateCompatibleDC(HDC hdc)
{
    auto dc = std::make_unique<CDcData>();
    dc->kind = DcKind::Memory;
    // A null handle is allowed and keeps CDcData's default resolution. A handle that is not null
    // but unknown is an error.
    if (CDcData* ref = Check(hdc)) {
        dc->dpiX = ref->dpiX;
        dc->dpiY = ref->dpiY;
        dc->printer = ref->printer;
    } else if (hdc != nullptr) {
        return nullptr;
    }
    return AddDc(std::move(dc));
}

BOOL DeleteDC(HDC hdc)
{
    CDcData* dc = Check(hdc);
    // DCs that belong to a window are not removed here; the call refuses them.
    if (dc == nullptr || dc->kind == DcKind::Window || dc->kind == DcKind::Client ||
        dc->kind == DcKind::Paint)
        return FALSE;
    RemoveDc(hdc);
    return TRUE;
}

int SaveDC(HDC hdc)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr)
        return 0;
    // The copy shares the selected objects, which keeps their data alive while the state is saved,
    // even if their handles are deleted. The number returned counts from 1 and can be passed to
    // RestoreDC.
    dc->saved.push_back(dc->a);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr)
        return FALSE;
    const int count = static_cast<int>(dc->saved.size());
    // Positive numbers name a level from 1, negative ones count back from the latest. With three
    // saved states, -1 gives index 2 and 1 gives index 0.
    const int index = nSavedDC < 0 ? count + nSavedDC : nSavedDC - 1;
    if (index < 0 || index >= count)
        return FALSE;
    // The bitmap's record of its DC is not part of the saved state, so it is moved by hand: the
    // current bitmap is released, then the restored one is claimed.
    if (dc->a.bitmap != nullptr && dc->a.bitmap->selectedInto == hdc)
        dc->a.bitmap->selectedInto = nullptr;
    dc->a = dc->saved[static_cast<std::size_t>(index)];
    if (dc->a.bitmap != nullptr)
        dc->a.bitmap->selectedInto = hdc;
    // The restored level and those saved after it are dropped, so each can be restored once.
    dc->saved.resize(static_cast<std::size_t>(index));
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr)
        return 0;
    const bool device = dc->kind == DcKind::Device || (dc->kind == DcKind::Memory && dc->printer);
    // A device DC reports its own surface; the others report the screen's size.
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    if (dc->kind == DcKind::Device && dc->ownImage != nullptr) {
        w = dc->ownImage->width();
        h = dc->ownImage->height();
    }
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return dc->printer ? DT_RASPRINTER : DT_RASDISPLAY;
    // Pixels divided by dots per inch give inches, times 25.4 millimetres: 1920 pixels at 96 dpi
    // make 508.
    case HORZSIZE: return static_cast<int>(std::lround(w * 25.4 / dc->dpiX));
    case VERTSIZE: return static_cast<int>(std::lround(h * 25.4 / dc->dpiY));
    case HORZRES:
    // A physical page size exists for devices and not for the screen, where GDI answers 0.
    case PHYSICALWIDTH: return index == PHYSICALWIDTH && !device ? 0 : w;
    case VERTRES:
    case PHYSICALHEIGHT: return index == PHYSICALHEIGHT && !device ? 0 : h;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    case LOGPIXELSX: return dc->dpiX;
    case LOGPIXELSY: return dc->dpiY;
    case SIZEPALETTE: return 0;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;
    default: return 0;
    }
}

HWND WindowFromDC(HDC hdc)
{
    CDcData* dc = Check(hdc);
    return dc != nullptr ? dc->hwnd : nullptr;
}

HGDIOBJ GetStockObject(int i)
{
    return Stock(i);
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h)
{
    // The type of the object decides which slot it goes to. The answer is the handle that was
    // there before, which callers keep to put it back later.
    CDcData* dc = Check(hdc);
    GdiPtr obj = Object(h);
    if (dc == nullptr || obj == nullptr)
        return nullptr;
    auto swap = [&](GdiPtr& slot) -> HGDIOBJ {
        HGDIOBJ old = nullptr;
        // Slots hold data and not handles, so the old handle is searched for. If it was deleted
        // while selected, no entry matches and the answer is null although the exchange succeeds.
        for (const auto& [id, data] : Objects())
            if (data == slot) {
                old = reinterpret_cast<HGDIOBJ>(id);
                break;
            }
        slot = obj;
        return old;
    };
    switch (obj->type) {
    case OBJ_PEN: return swap(dc->a.pen);
    case OBJ_BRUSH: return swap(dc->a.brush);
    case OBJ_FONT: return swap(dc->a.font);
    case OBJ_BITMAP: {
        // Only a memory DC takes a bitmap, and a bitmap sits in one DC at a time.
        if (dc->kind != DcKind::Memory)
            return nullptr;
        // A claim by a DC that no longer exists does not count, hence the lookup.
        if (obj->selectedInto != nullptr && obj->selectedInto != hdc && Check(obj->selectedInto))
            return nullptr;
        // The old claim is cleared before the new one is set. In the other order, selecting the
        // bitmap that is already there would leave it without a claim.
        if (dc->a.bitmap != nullptr)
            dc->a.bitmap->selectedInto = nullptr;
        obj->selectedInto = hdc;
        return swap(dc->a.bitmap);
    }
    case OBJ_REGION:
        // A region is copied into the clip, so the answer is the kind of the resulting region and
        // not an old handle.
        return reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(SelectClipRgn(hdc,
                                                                        static_cast<HRGN>(h))));
    default: return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr)
        return nullptr;
    // An unknown type leaves this null, and as entries in the map hold real objects, the search
    // then finds nothing.
    const CGdiData* want = type == OBJ_PEN      ? dc->a.pen.get()
                           : type == OBJ_BRUSH  ? dc->a.brush.get()
                           : type == OBJ_FONT   ? dc->a.font.get()
                           : type == OBJ_BITMAP ? dc->a.bitmap.get()
                                                : nullptr;
    for (const auto& [id, data] : Objects())
        if (data.get() == want)
            return reinterpret_cast<HGDIOBJ>(id);
    return nullptr;
}

BOOL DeleteObject(HGDIOBJ ho)
{
    const auto it = Objects().find(reinterpret_cast<std::uintptr_t>(ho));
    if (it == Objects().end())
        return FALSE;
    // Success without deletion, so callers can delete stock objects like their own with no effect
    // on others.
    if (it->second->stock)
        return TRUE;
    // Deliberate: the design's platform refuses to delete a bitmap still selected into a DC.
    if (it->second->type == OBJ_BITMAP && it->second->selectedInto != nullptr &&
        Check(it->second->selectedInto) != nullptr)
        return FALSE;
    Objects().erase(it);    // a DC that still has it selected keeps the data alive
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ h)
{
    // Objects are tried first, then DCs; the shared counter makes sure one number is not in both
    // maps.
    if (GdiPtr obj = Object(h))
        return obj->type;
    if (CDcData* dc = Check(static_cast<HDC>(h)))
        return dc->kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    return 0;
}

int GetObject(HGDIOBJ h, int c, LPVOID pv)
{
    GdiPtr obj = Object(h);
    if (obj == nullptr)
        return 0;
    // Without a buffer the answer is the size needed. A buffer that is too small gets nothing, not
    // a part.
    auto copy = [&](const auto& value) {
        const int size = static_cast<int>(sizeof value);
        if (pv == nullptr)
            return size;
        if (c < size)
            return 0;
        std::memcpy(pv, &value, sizeof value);
        return size;
    };
    switch (obj->type) {
    case OBJ_PEN: {
        LOGPEN lp{obj->penStyle & PS_STYLE_MASK, POINT{obj->penWidth, 0}, obj->color};
        return copy(lp);
    }
    case OBJ_BRUSH: {
        // A brush tied to a system colour reports that colour's present value.
        LOGBRUSH lb{obj->brushStyle, obj->sysColor >= 0 ? GetSysColor(obj->sysColor) : obj->color,
                    static_cast<ULONG_PTR>(obj->hatch)};
        return copy(lb);
    }
    case OBJ_FONT: return copy(obj->lf);
    case OBJ_BITMAP: {
        const int w = obj->image.width();
        const int bpp = obj->mono ? 1 : 32;
        // Row lengths are rounded up to 16 bits: a monochrome width of 17 takes (17 + 15) / 16 * 2
        // = 4 bytes. The bits pointer is null; the pixels are read with GetBitmapBits.
        BITMAP bm{0, w, obj->image.height(), ((w * bpp + 15) / 16) * 2, 1,
                  static_cast<WORD>(bpp), nullptr};
        return copy(bm);
    }
    default: return 0;
    }
}

HPEN CreatePen(int iStyle, int cWidth, COLORREF color)
{
    if (iStyle < PS_SOLID || iStyle > PS_INSIDEFRAME)
        return nullptr;
    GdiPtr p = NewObject(OBJ_PEN);
    p->penStyle = static_cast<DWORD>(iStyle);
    // A width of 0 is kept, so GetObject reports it as given; drawing treats it as one pixel.
    p->penWidth = std::max(cWidth, 0);
    // Wide pens draw solid on the design's platform, whatever dash style was asked.
    if (p->penWidth > 1 && iStyle >= PS_DASH && iStyle <= PS_DASHDOTDOT)
        p->penStyle = PS_SOLID;
    p->color = color & 0x00FFFFFF;
    return static_cast<HPEN>(AddObject(p));
}

HPEN CreatePenIndirect(const LOGPEN* plpen)
{
    if (plpen == nullptr)
        return nullptr;
    return CreatePen(static_cast<int>(plpen->lopnStyle), plpen->lopnWidth.x, plpen->lopnColor);
}

HPEN ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD, const DWORD*)
{
    if (plbrush == nullptr)
        return nullptr;
    GdiPtr p = NewObject(OBJ_PEN);
    p->penStyle = iPenStyle;
    // A cosmetic pen is one pixel wide whatever width was asked; just a geometric pen uses cWidth.
    p->penWidth = (iPenStyle & PS_TYPE_MASK) == PS_GEOMETRIC ? static_cast<int>(cWidth) : 1;
    p->color = plbrush->lbColor & 0x00FFFFFF;
    return static_cast<HPEN>(AddObject(p));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    GdiPtr b = NewObject(OBJ_BRUSH);
    b->color = color & 0x00FFFFFF;
    return static_cast<HBRUSH>(AddObject(b));
}

HBRUSH CreateHatchBrush(int iHatch, COLORREF color)
{
    if (iHatch < HS_HORIZONTAL || iHatch > HS_DIAGCROSS)
        return nullptr;
    GdiPtr b = NewObject(OBJ_BRUSH);
    b->brushStyle = BS_HATCHED;
    b->hatch = iHatch;
    b->color = color & 0x00FFFFFF;
    return static_cast<HBRUSH>(AddObject(b));
}

HBRUSH CreatePatternBrush(HBITMAP hbm)
{
    GdiPtr bitmap = Object(hbm, OBJ_BITMAP);
    if (bitmap == nullptr)
        return nullptr;
    GdiPtr b = NewObject(OBJ_BRUSH);
    b->brushStyle = BS_PATTERN;
    // The brush keeps its own copy: the bitmap may be deleted right after.
    b->pattern = bitmap->image.copy();
    b->patternMono = bitmap->mono;
    return static_cast<HBRUSH>(AddObject(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* plbrush)
{
    if (plbrush == nullptr)
        return nullptr;
    switch (plbrush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(plbrush->lbColor);
    // This hands out the shared stock brush, which DeleteObject leaves in place, so the caller may
    // treat it like a new one.
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(plbrush->lbHatch), plbrush->lbColor);
    case BS_PATTERN:
        // For a pattern the lbHatch field carries the bitmap's handle.
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(plbrush->lbHatch));
    default: return nullptr;
    }
}

HFONT CreateFontIndirect(const LOGFONT* lplf)
{
    if (lplf == nullptr)
        return nullptr;
    GdiPtr f = NewObject(OBJ_FONT);
    f->lf = *lplf;
    // A name that fills the whole array is cut by one character so that it ends properly.
    f->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    return static_cast<HFONT>(AddObject(f));
}

HFONT CreateFont(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                 DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                 DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily,
                 LPCSTR pszFaceName)
{
    LOGFONT lf{};
    lf.lfHeight = cHeight;
    lf.lfWidth = cWidth;
    lf.lfEscapement = cEscapement;
    lf.lfOrientation = cOrientation;
    lf.lfWeight = cWeight;
    lf.lfItalic = static_cast<BYTE>(bItalic);
    lf.lfUnderline = static_cast<BYTE>(bUnderline);
    lf.lfStrikeOut = static_cast<BYTE>(bStrikeOut);
    lf.lfCharSet = static_cast<BYTE>(iCharSet);
    lf.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
    lf.lfQuality = static_cast<BYTE>(iQuality);
    lf.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
    // One byte less than the array is copied; the structure was zeroed, so the name stays
    // terminated.
    if (pszFaceName != nullptr)
        std::strncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits)
{
    if (nWidth < 0 || nHeight < 0 || nPlanes != 1)
        return nullptr;
    GdiPtr b = NewObject(OBJ_BITMAP);
    // Whatever the depth asked for, pixels are held in 32 bits. A size of 0 still makes one pixel,
    // because an empty QImage would be null and could not be drawn on.
    b->image = QImage(std::max(nWidth, 1), std::max(nHeight, 1), QImage::Format_RGB32);
    b->image.fill(Qt::black);
    b->mono = nBitCount == 1;
    const HBITMAP h = static_cast<HBITMAP>(AddObject(b));
    if (lpBits != nullptr) {
        // The same rounding of rows to 16 bits as GetBitmapBits uses: 10 monochrome pixels take 2
        // bytes per row. The bitmap is registered first because SetBitmapBits works on a handle.
        const int stride = ((nWidth * static_cast<int>(nBitCount) + 15) / 16) * 2;
        SetBitmapBits(h, static_cast<DWORD>(stride * nHeight), lpBits);
    }
    return h;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr)
        return nullptr;
    // A new memory DC holds the 1×1 monochrome bitmap, so asking it gives a monochrome bitmap. For
    // a colour bitmap, pass the DC the memory DC was made from.
    const bool mono = dc->kind == DcKind::Memory && dc->a.bitmap != nullptr && dc->a.bitmap->mono;
    return CreateBitmap(cx, cy, 1, mono ? 1 : 32, nullptr);
}

// Bits as the design's platform lays them out: rows top-down, each padded to a WORD; 1 bit per
// pixel (most significant bit leftmost, 1 = white) or 32 bits (blue, green, red, unused).
LONG GetBitmapBits(HBITMAP hbit, LONG cb, LPVOID lpvBits)
{
    GdiPtr b = Object(hbit, OBJ_BITMAP);
    if (b == nullptr || lpvBits == nullptr || cb <= 0)
        return 0;
    const int w = b->image.width(), h = b->image.height();
    const int bpp = b->mono ? 1 : 32;
    const int stride = ((w * bpp + 15) / 16) * 2;
    auto* out = static_cast<BYTE*>(lpvBits);
    // The caller's size limits the copy, and the return value is the number of bytes covered. The
    // buffer is cleared first, since the monochrome branch just sets bits and the padding is not
    // written otherwise.
    const LONG total = std::min<LONG>(cb, stride * h);
    std::memset(out, 0, static_cast<std::size_t>(total));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = b->image.pixel(x, y);
            if (b->mono) {
                // Pixel 10 of the first row lies in byte 1 at bit 0x80 >> 2, which is 0x20.
                const LONG at = y * stride + x / 8;
                if (at < total && (c & 0xFFFFFF) != 0)
                    out[at] |= static_cast<BYTE>(0x80 >> (x % 8));
            } else {
                const LONG at = y * stride + x * 4;
                // A pixel is written when all four of its bytes fit, so a buffer that ends in the
                // middle of one leaves that part 0.
                if (at + 3 < total) {
                    out[at] = static_cast<BYTE>(qBlue(c));
                    out[at + 1] = static_cast<BYTE>(qGreen(c));
                    out[at + 2] = static_cast<BYTE>(qRed(c));
                }
            }
        }
    return total;
}

LONG SetBitmapBits(HBITMAP hbm, DWORD cb, const void* pvBits)
{
    GdiPtr b = Object(hbm, OBJ_BITMAP);
    if (b == nullptr || pvBits == nullptr)
        return 0;
    const int w = b->image.width(), h = b->image.height();
    const int bpp = b->mono ? 1 : 32;
    const int stride = ((w * bpp + 15) / 16) * 2;
    const auto* in = static_cast<const BYTE*>(pvBits);
    // Pixels beyond the bytes given keep their old values, so a short buffer updates the upper
    // rows alone.
    const LONG total = std::min<LONG>(static_cast<LONG>(cb), stride * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (b->mono) {
                const LONG at = y * stride + x / 8;
                if (at >= total)
                    continue;
                const bool set = (in[at] & (0x80 >> (x % 8))) != 0;
                b->image.setPixel(x, y, set ? 0xFFFFFFFFu : 0xFF000000u);
            } else {
                const LONG at = y * stride + x * 4;
                if (at + 3 >= total)
                    continue;
                // The bytes lie in the order blue, green, red, while qRgb takes red first. The
                // fourth byte is ignored.
                b->image.setPixel(x, y, qRgb(in[at + 2], in[at + 1], in[at]));
            }
        }
    return total;
}

namespace {

// Most DC attributes are one field of the DC's state. A handle that is no DC answers `fail`;
// a setter answers the value it replaced.
template <typename T>
T SwapAttribute(HDC hdc, T CDcAttributes::*field, std::type_identity_t<T> value,
                std::type_identity_t<T> fail)
{
    // The type_identity wrappers take value and fail out of type deduction: T comes from the field
    // alone, and constants such as CLR_INVALID or 0 convert to it.
    CDcData* dc = Check(hdc);
    return dc == nullptr ? fail : std::exchange(dc->a.*field, value);
}

template <typename T>
T Attribute(HDC hdc, T CDcAttributes::*field, std::type_identity_t<T> fail)
{
    const CDcData* dc = Check(hdc);
    return dc == nullptr ? fail : dc->a.*field;
}

// Points and sizes (origins, extents, the current position) answer through a pointer: a setter
// may be given none when the caller does not want the old value, a getter must be given one.
template <typename T>
BOOL SwapAttributeEx(HDC hdc, T CDcAttributes::*field, T value, T* old)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr)
        return FALSE;
    // The old value is written before the new one is stored, so the caller gets what was there
    // before the call.
    if (old != nullptr)
        *old = dc->a.*field;
    dc->a.*field = value;
    return TRUE;
}

template <typename T>
BOOL AttributeEx(HDC hdc, T CDcAttributes::*field, T* out)
{
    const CDcData* dc = Check(hdc);
    if (dc == nullptr || out == nullptr)
        return FALSE;
    *out = dc->a.*field;
    return TRUE;
}

BOOL OffsetOrigin(HDC hdc, POINT CDcAttributes::*field, int x, int y, LPPOINT lppt)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr)
        return FALSE;
    // The field argument picks the window or the viewport origin. The shift is added in the units
    // of that origin, without any mapping.
    POINT& org = dc->a.*field;
    if (lppt != nullptr)
        *lppt = org;
    org.x += x;
    org.y += y;
    return TRUE;
}

} // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    return SwapAttribute(hdc, &CDcAttributes::text, color & 0x00FFFFFF, CLR_INVALID);
}

COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    return SwapAttribute(hdc, &CDcAttributes::bk, color & 0x00FFFFFF, CLR_INVALID);
}

COLORREF GetTextColor(HDC hdc)
{
    return Attribute(hdc, &CDcAttributes::text, CLR_INVALID);
}

COLORREF GetBkColor(HDC hdc)
{
    return Attribute(hdc, &CDcAttributes::bk, CLR_INVALID);
}

int SetBkMode(HDC hdc, int mode)
{
    // Checked here because 0 reports failure and the drawing code compares with these two modes.
    if (mode != OPAQUE && mode != TRANSPARENT)
        return 0;
    return SwapAttribute(hdc, &CDcAttributes::bkMode, mode, 0);
}

int SetROP2(HDC hdc, int rop2)
{
    // The limits keep the code within 1 to 16, so that code - 1 is a valid four-bit table in Rop2.
    if (rop2 < R2_BLACK || rop2 > R2_WHITE)
        return 0;
    return SwapAttribute(hdc, &CDcAttributes::rop2, rop2, 0);
}

int GetBkMode(HDC hdc)
{
    return Attribute(hdc, &CDcAttributes::bkMode, 0);
}

int GetROP2(HDC hdc)
{
    return Attribute(hdc, &CDcAttributes::rop2, 0);
}

UINT SetTextAlign(HDC hdc, UINT align)
{
    return SwapAttribute(hdc, &CDcAttributes::align, align, 0);
}

UINT GetTextAlign(HDC hdc)
{
    return Attribute(hdc, &CDcAttributes::align, 0);
}

int SetPolyFillMode(HDC hdc, int mode)
{
    return SwapAttribute(hdc, &CDcAttributes::polyFill, mode, 0);
}

int SetStretchBltMode(HDC hdc, int mode)
{
    return SwapAttribute(hdc, &CDcAttributes::stretch, mode, 0);
}

int SetTextCharacterExtra(HDC hdc, int extra)
{
    return SwapAttribute(hdc, &CDcAttributes::charExtra, extra, 0);
}

int GetMapMode(HDC hdc)
{
    return Attribute(hdc, &CDcAttributes::mapMode, 0);
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    return SwapAttributeEx(hdc, &CDcAttributes::brushOrg, POINT{x, y}, lppt);
}

BOOL GetBrushOrgEx(HDC hdc, LPPOINT lppt)
{
    return AttributeEx(hdc, &CDcAttributes::brushOrg, lppt);
}

COLORREF SetDCBrushColor(HDC hdc, COLORREF color)
{
    return SwapAttribute(hdc, &CDcAttributes::dcBrush, color & 0x00FFFFFF, CLR_INVALID);
}

COLORREF SetDCPenColor(HDC hdc, COLORREF color)
{
    return SwapAttribute(hdc, &CDcAttributes::dcPen, color & 0x00FFFFFF, CLR_INVALID);
}
COLORREF GetNearestColor(HDC hdc, COLORREF color)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    // A monochrome surface can just show black or white, so the answer is whichever SetPixel would
    // leave there.
    if (TargetOf(*dc).mono)
        return ToColorRef(MonoOf(ToRgb(color)));
    return color & 0x00FFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    Target t = TargetOf(*dc);
    const QPoint p = ToDevice(*dc, x, y);
    // A point outside the clip or the image gives CLR_INVALID, the same answer as an unknown DC.
    if (t.image == nullptr || !t.visible.contains(p) ||
        !t.image->rect().contains(p + t.offset))
        return CLR_INVALID;
    return ToColorRef(t.image->pixel(p + t.offset));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    // A temporary brush on the stack, without a handle, is enough because the drawing finishes
    // before this function returns. Code 0xF0 stores the colour regardless of ROP2.
    CGdiData solid;
    solid.type = OBJ_BRUSH;
    solid.color = color & 0x00FFFFFF;
    const QPoint p = ToDevice(*dc, x, y);
    ApplyRop3(*dc, QRegion(QRect(p, QSize(1, 1))), 0xF0, &solid);
    // Reading back gives the colour really stored, which differs on a monochrome surface, or
    // CLR_INVALID when the point was clipped.
    return GetPixel(hdc, x, y);
}

int SetMapMode(HDC hdc, int iMode)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr || iMode < MM_TEXT || iMode > MM_ANISOTROPIC)
        return 0;
    const int old = dc->a.mapMode;
    dc->a.mapMode = iMode;
    // The window extent is the number of units in an inch and the viewport extent the pixels in an
    // inch. At 96 dpi, 254 units of MM_LOMETRIC cover 96 pixels. The negative y makes the axis
    // point upwards.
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

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    return SwapAttributeEx(hdc, &CDcAttributes::winOrg, POINT{x, y}, lppt);
}

BOOL GetWindowOrgEx(HDC hdc, LPPOINT lppt)
{
    return AttributeEx(hdc, &CDcAttributes::winOrg, lppt);
}

BOOL OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    return OffsetOrigin(hdc, &CDcAttributes::winOrg, x, y, lppt);
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    return SwapAttributeEx(hdc, &CDcAttributes::vpOrg, POINT{x, y}, lppt);
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT lppt)
{
    return AttributeEx(hdc, &CDcAttributes::vpOrg, lppt);
}

BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    return OffsetOrigin(hdc, &CDcAttributes::vpOrg, x, y, lppt);
}

namespace {

// MM_ISOTROPIC keeps one unit the same size on both axes: the larger scale shrinks.
void FixIsotropic(CDcData& dc)
{
    if (dc.a.mapMode != MM_ISOTROPIC || dc.a.winExt.cx == 0 || dc.a.winExt.cy == 0)
        return;
    // With window extents of 100 by 100 and viewport extents of 200 by 50, the scales are 2 and
    // 0.5. The viewport width becomes 200 * 0.5 / 2 = 50, so a unit is half a pixel both ways.
    // Signs are kept, as the scales are absolute values.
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
    CDcData* dc = Check(hdc);
    if (dc == nullptr)
        return FALSE;
    // Filled in before the checks, so the old extent is reported even when the new one is refused.
    if (lpsz != nullptr)
        *lpsz = dc->a.*field;
    if (dc->a.mapMode != MM_ISOTROPIC && dc->a.mapMode != MM_ANISOTROPIC)
        return TRUE;
    // A zero extent is refused because both are used as divisors: the window's in ToDevice, the
    // viewport's in DPtoLP.
    if (x == 0 || y == 0)
        return FALSE;
    dc->a.*field = SIZE{x, y};
    // In MM_ISOTROPIC this may reduce the viewport extent just set. As it works on both extents
    // together, programs should set the window extent before the viewport extent.
    FixIsotropic(*dc);
    return TRUE;
}

} // namespace

BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz)
{
    return SetExtent(hdc, &CDcAttributes::winExt, x, y, lpsz);
}

BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz)
{
    return SetExtent(hdc, &CDcAttributes::vpExt, x, y, lpsz);
}

BOOL GetWindowExtEx(HDC hdc, LPSIZE lpsize)
{
    return AttributeEx(hdc, &CDcAttributes::winExt, lpsize);
}

BOOL GetViewportExtEx(HDC hdc, LPSIZE lpsize)
{
    return AttributeEx(hdc, &CDcAttributes::vpExt, lpsize);
}

BOOL LPtoDP(HDC hdc, LPPOINT lppt, int c)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr || (lppt == nullptr && c > 0))
        return FALSE;
    for (int i = 0; i < c; ++i) {
        // Converts the points in place, with the same rounding as the drawing calls.
        const QPoint p = ToDevice(*dc, lppt[i].x, lppt[i].y);
        lppt[i] = POINT{p.x(), p.y()};
    }
    return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT lppt, int c)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr || (lppt == nullptr && c > 0))
        return FALSE;
    const auto& a = dc->a;
    for (int i = 0; i < c; ++i) {
        if (a.mapMode == MM_TEXT) {
            // The inverse of ToDevice: with a viewport origin of 10 and a window origin of 0,
            // device x = 15 becomes 5.
            lppt[i].x = lppt[i].x - a.vpOrg.x + a.winOrg.x;
            lppt[i].y = lppt[i].y - a.vpOrg.y + a.winOrg.y;
        } else {
            lppt[i].x = static_cast<LONG>(std::lround(
                static_cast<double>(lppt[i].x - a.vpOrg.x) * a.winExt.cx / a.vpExt.cx + a.winOrg.x));
            lppt[i].y = static_cast<LONG>(std::lround(
                static_cast<double>(lppt[i].y - a.vpOrg.y) * a.winExt.cy / a.vpExt.cy + a.winOrg.y));
        }
    }
    return TRUE;
}

int GetClipBox(HDC hdc, LPRECT lprect)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr || lprect == nullptr)
        return ERROR;
    Target t = TargetOf(*dc);
    const QRect b = t.visible.boundingRect();
    // QRect's right and bottom are the last pixels inside, RECT's the first outside, hence the +
    // 1. The corners are ordered again after the conversion, because an upward y axis swaps top
    // and bottom.
    POINT pts[2] = {{b.left(), b.top()}, {b.right() + 1, b.bottom() + 1}};
    if (b.isEmpty())
        pts[0] = pts[1] = POINT{0, 0};
    DPtoLP(hdc, pts, 2);
    *lprect = RECT{std::min(pts[0].x, pts[1].x), std::min(pts[0].y, pts[1].y),
                   std::max(pts[0].x, pts[1].x), std::max(pts[0].y, pts[1].y)};
    return RegionKind(t.visible);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr)
        return ERROR;
    // The clip is stored in device units, so a later change of mapping mode or origin does not
    // move it.
    const QRect r = ToDevice(*dc, RECT{left, top, right, bottom});
    dc->a.clip = dc->a.hasClip ? (dc->a.clip & r) : QRegion(r);
    dc->a.hasClip = true;
    return ClipResult(*dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr)
        return ERROR;
    const QRect r = ToDevice(*dc, RECT{left, top, right, bottom});
    // With no clip yet there is nothing to cut from, so the whole surface serves as the start.
    // From then on the DC has a clip of its own.
    dc->a.clip = (dc->a.hasClip ? dc->a.clip : Surface(*dc)) - r;
    dc->a.hasClip = true;
    return ClipResult(*dc);
}

int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr)
        return ERROR;
    GdiPtr rgn = Object(hrgn, OBJ_REGION);
    if (rgn == nullptr) {
        // Without a region RGN_COPY removes the clip and the whole surface is open again. The
        // other modes need a region to combine with.
        if (mode != RGN_COPY)
            return ERROR;
        dc->a.hasClip = false;
        dc->a.clip = QRegion();
        return ClipResult(*dc);
    }
    // The clip takes the region's value, so the caller may change or delete the region afterwards.
    // An unknown mode returns before hasClip is set and changes nothing.
    const QRegion current = dc->a.hasClip ? dc->a.clip : Surface(*dc);
    switch (mode) {
    case RGN_COPY: dc->a.clip = rgn->region; break;
    case RGN_AND: dc->a.clip = current & rgn->region; break;
    case RGN_OR: dc->a.clip = current | rgn->region; break;
    case RGN_XOR: dc->a.clip = current ^ rgn->region; break;
    case RGN_DIFF: dc->a.clip = current - rgn->region; break;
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
    CDcData* dc = Check(hdc);
    if (dc == nullptr)
        return ERROR;
    // The offset is a logical length, hence the scaling without origins. Without a clip there is
    // nothing to move.
    if (dc->a.hasClip)
        dc->a.clip.translate(ScaleX(*dc, x), ScaleY(*dc, y));
    return ClipResult(*dc);
}

int GetClipRgn(HDC hdc, HRGN hrgn)
{
    CDcData* dc = Check(hdc);
    GdiPtr rgn = Object(hrgn, OBJ_REGION);
    if (dc == nullptr || rgn == nullptr)
        return -1;
    // The three answers differ: -1 for a bad handle, 0 for no clip, where the caller's region is
    // left alone, and 1 when the clip was copied.
    if (!dc->a.hasClip)
        return 0;
    rgn->region = dc->a.clip;
    return 1;
}

BOOL PtVisible(HDC hdc, int x, int y)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr)
        return FALSE;
    return TargetOf(*dc).visible.contains(ToDevice(*dc, x, y)) ? TRUE : FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* lprect)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr || lprect == nullptr)
        return FALSE;
    // One visible pixel is enough; the rectangle need not be wholly visible.
    return TargetOf(*dc).visible.intersects(ToDevice(*dc, *lprect)) ? TRUE : FALSE;
}

HRGN CreateRectRgn(int x1, int y1, int x2, int y2)
{
    GdiPtr r = NewObject(OBJ_REGION);
    // The corners may come in any order. The right and bottom edges are left out, so (0, 0, 10,
    // 10) covers pixels 0 to 9, and equal edges give an empty region.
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
    GdiPtr r = NewObject(OBJ_REGION);
    r->region = QRegion(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)), QRegion::Ellipse);
    return static_cast<HRGN>(AddObject(r));
}

HRGN CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode)
{
    // Fewer than three points enclose no area.
    if (pptl == nullptr || cPoint < 3)
        return nullptr;
    QPolygon poly;
    for (int i = 0; i < cPoint; ++i)
        poly << QPoint(pptl[i].x, pptl[i].y);
    GdiPtr r = NewObject(OBJ_REGION);
    r->region = QRegion(poly, iMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return static_cast<HRGN>(AddObject(r));
}

int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode)
{
    GdiPtr dst = Object(hrgnDst, OBJ_REGION);
    GdiPtr a = Object(hrgnSrc1, OBJ_REGION);
    GdiPtr b = Object(hrgnSrc2, OBJ_REGION);
    // The second source may be missing for RGN_COPY, which does not use it. The destination must
    // already exist, but it may also be one of the sources, since the result is complete before it
    // is stored.
    if (dst == nullptr || a == nullptr || (iMode != RGN_COPY && b == nullptr))
        return ERROR;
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
    GdiPtr r = Object(hrgn, OBJ_REGION);
    if (r == nullptr)
        return FALSE;
    r->region = QRegion(QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                              QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1)));
    return TRUE;
}

int OffsetRgn(HRGN hrgn, int x, int y)
{
    GdiPtr r = Object(hrgn, OBJ_REGION);
    if (r == nullptr)
        return ERROR;
    r->region.translate(x, y);
    return RegionKind(r->region);
}

int GetRgnBox(HRGN hrgn, LPRECT lprc)
{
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
    GdiPtr r = Object(hrgn, OBJ_REGION);
    return r != nullptr && r->region.contains(QPoint(x, y)) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN hrgn, const RECT* lprect)
{
    GdiPtr r = Object(hrgn, OBJ_REGION);
    if (r == nullptr || lprect == nullptr)
        return FALSE;
    return r->region.intersects(QRect(QPoint(lprect->left, lprect->top),
                                      QPoint(lprect->right - 1, lprect->bottom - 1)))
               ? TRUE
               : FALSE;
}

BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2)
{
    GdiPtr a = Object(hrgn1, OBJ_REGION);
    GdiPtr b = Object(hrgn2, OBJ_REGION);
    return a != nullptr && b != nullptr && a->region == b->region ? TRUE : FALSE;
}

namespace {

// Regions are in device units; the viewport origin still applies (MM_TEXT).
QRegion RegionOnDevice(const CDcData& dc, const QRegion& region)
{
    // The drawing calls for regions use this shift alone and do not scale.
    return region.translated(dc.a.vpOrg.x - dc.a.winOrg.x, dc.a.vpOrg.y - dc.a.winOrg.y);
}

} // namespace

BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr)
{
    CDcData* dc = Check(hdc);
    GdiPtr r = Object(hrgn, OBJ_REGION);
    GdiPtr b = Object(hbr, OBJ_BRUSH);
    if (dc == nullptr || r == nullptr || b == nullptr)
        return FALSE;
    // Code 0xF0 paints the brush directly, so ROP2 does not matter here; PaintRgn is the call that
    // respects it.
    ApplyRop3(*dc, RegionOnDevice(*dc, r->region), 0xF0, b.get());
    return TRUE;
}

BOOL FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h)
{
    CDcData* dc = Check(hdc);
    GdiPtr r = Object(hrgn, OBJ_REGION);
    GdiPtr b = Object(hbr, OBJ_BRUSH);
    if (dc == nullptr || r == nullptr || b == nullptr)
        return FALSE;
    // The inside is what remains when the region is shifted both ways along both axes and
    // intersected. For pixels 0 to 9 and w = 2, the shifts leave 2 to 7; the frame is the region
    // minus that.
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
    CDcData* dc = Check(hdc);
    GdiPtr r = Object(hrgn, OBJ_REGION);
    if (dc == nullptr || r == nullptr)
        return FALSE;
    // Code 0x55 inverts the destination and uses no pattern, so no brush is needed.
    ApplyRop3(*dc, RegionOnDevice(*dc, r->region), 0x55, nullptr);
    return TRUE;
}

BOOL PaintRgn(HDC hdc, HRGN hrgn)
{
    CDcData* dc = Check(hdc);
    GdiPtr r = Object(hrgn, OBJ_REGION);
    if (dc == nullptr || r == nullptr)
        return FALSE;
    FillRegionRop(*dc, RegionOnDevice(*dc, r->region), dc->a.brush.get());
    return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr)
        return FALSE;
    if (lppt != nullptr)
        *lppt = dc->a.pos;
    dc->a.pos = POINT{x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT lppt)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr || lppt == nullptr)
        return FALSE;
    *lppt = dc->a.pos;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr)
        return FALSE;
    // The line is drawn in device coordinates while the position stays logical. The end point is
    // not painted by a thin pen, but it becomes the start of the next LineTo, which paints it.
    StrokePath(*dc, {ToDevice(*dc, dc->a.pos.x, dc->a.pos.y), ToDevice(*dc, x, y)}, false);
    dc->a.pos = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* apt, int cpt)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr || apt == nullptr || cpt < 2)
        return FALSE;
    std::vector<QPoint> pts;
    // Polyline neither reads nor moves the DC's current position.
    for (int i = 0; i < cpt; ++i)
        pts.push_back(ToDevice(*dc, apt[i].x, apt[i].y));
    StrokePath(*dc, pts, false);
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* apt, int cpt)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr || apt == nullptr || cpt < 2)
        return FALSE;
    QPolygon poly;
    std::vector<QPoint> pts;
    for (int i = 0; i < cpt; ++i) {
        pts.push_back(ToDevice(*dc, apt[i].x, apt[i].y));
        poly << pts.back();
    }
    const Qt::FillRule rule = dc->a.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    // The fill comes first so that the outline lies on top. The fill mode decides whether areas
    // enclosed twice are filled.
    FillShape(*dc, poly.boundingRect(), [&](QPainter& p) { p.drawPolygon(poly, rule); });
    StrokePath(*dc, pts, true);
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    CDcData* dc = Check(hdc);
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
    // The inside leaves out the frame's width, so fill and frame share no pixels. Under a mode
    // such as R2_XORPEN, a shared pixel would be combined twice.
    FillRegionRop(*dc, QRegion(r.adjusted(w, w, -w, -w)), dc->a.brush.get());
    if (w == 1 && (pen->penStyle & PS_STYLE_MASK) != PS_SOLID &&
        (pen->penStyle & PS_STYLE_MASK) != PS_INSIDEFRAME) {
        // Just thin dashed pens take this way, because the dashes have to run along the outline.
        // The corners are QRect's last pixels inside, so the line stays within the rectangle.
        StrokePath(*dc, {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}, true);
        return TRUE;
    }
    // The frame lies wholly inside the rectangle. If the pen is wider than half of it, the inner
    // rectangle is empty and the frame covers everything.
    const QRegion frame = QRegion(r) - QRegion(r.adjusted(w, w, -w, -w));
    QImage mask = NewMask(r);
    {
        QPainter p(&mask);
        for (const QRect& part : frame)
            p.fillRect(part.translated(-r.topLeft()), QColor(0, 0, 0, 255));
    }
    ApplyMask(*dc, mask, r.topLeft(), nullptr, EffectiveColor(*pen, *dc), true);
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr)
        return FALSE;
    const QRect r = ToDevice(*dc, RECT{left, top, right, bottom});
    // The caller gives the full width and height of the corner ellipse, Qt wants its radii, hence
    // the halves.
    const double rx = ScaleX(*dc, width) / 2.0, ry = std::abs(ScaleY(*dc, height)) / 2.0;
    FillShape(*dc, r, [&](QPainter& p) { p.drawRoundedRect(r, rx, ry); });
    // Qt's outline of a rectangle reaches one pixel past its right and bottom, so it is drawn one
    // smaller than the filled shape.
    OutlineShape(*dc, r, [&](QPainter& p) { p.drawRoundedRect(r.adjusted(0, 0, -1, -1), rx, ry); });
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    CDcData* dc = Check(hdc);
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
            // Each pixel goes to one mask only, so fill and outline do not meet under ROP2.
            // Without a pen the edge pixels go to the fill.
            const bool edge = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
            (outlined && edge ? outline : inside).scanLine(y - r.top())[x - r.left()] = 255;
        }
    const CGdiData* brush = dc->a.brush.get();
    if (brush != nullptr && brush->brushStyle != BS_NULL)
        ApplyMask(*dc, inside, r.topLeft(), brush, 0, false);
    if (outlined && IsStyledThinPen(*pen))
        StrokeStyledOutline(*dc, outline, r.topLeft(), QPointF(cx, cy), *pen);
    else if (outlined)
        ApplyMask(*dc, outline, r.topLeft(), nullptr, EffectiveColor(*pen, *dc), true);
    return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr)
        return FALSE;
    const unsigned rop3 = (rop >> 16) & 0xFF;
    // The raster code is the third byte of rop: PATCOPY, 0x00F00021, gives 0xF0. The test is the
    // one ApplyRop3 uses for the source, so SRCCOPY is refused.
    if (((rop3 >> 2) & 0x33) != (rop3 & 0x33))
        return FALSE;    // PatBlt has no source
    ApplyRop3(*dc, QRegion(ToDevice(*dc, RECT{x, y, x + w, y + h})), rop3, dc->a.brush.get());
    return TRUE;
}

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
    // A copy and not a view, so a blit within one image reads the old pixels even where source and
    // destination overlap.
    QImage out = s.image->copy(area.translated(s.offset));
    if (s.mono == d.mono)
        return out;
    // The alpha byte is removed on both sides, so the comparison rests on the colour alone.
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

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
{
    // The same size on both sides, so no scaling is asked for; under different mappings the two
    // DCs may still differ in pixels and then the image is scaled.
    return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop)
{
    CDcData* dst = Check(hdcDest);
    if (dst == nullptr)
        return FALSE;
    const unsigned rop3 = (rop >> 16) & 0xFF;
    const bool usesS = ((rop3 >> 2) & 0x33) != (rop3 & 0x33);
    const QRect destArea = ToDevice(*dst, RECT{xDest, yDest, xDest + wDest, yDest + hDest});
    // Codes that need no source work with a null source DC, since it is not looked up until after
    // this point.
    if (!usesS) {
        ApplyRop3(*dst, QRegion(destArea), rop3, dst->a.brush.get());
        return TRUE;
    }
    CDcData* src = Check(hdcSrc);
    if (src == nullptr)
        return FALSE;
    const QRect srcArea = ToDevice(*src, RECT{xSrc, ySrc, xSrc + wSrc, ySrc + hSrc});
    QImage pixels = ConvertedSource(*src, *dst, srcArea);
    if (pixels.isNull())
        return FALSE;
    // ToDevice puts corners in order, so a negative size is no longer visible in the rectangles.
    // Mirroring is found from the signs instead: 10 to -20 mirrors, two negative sizes cancel out.
    if (pixels.size() != destArea.size() || (wSrc < 0) != (wDest < 0) || (hSrc < 0) != (hDest < 0)) {
        const bool mirrorX = (wSrc < 0) != (wDest < 0);
        const bool mirrorY = (hSrc < 0) != (hDest < 0);
        if (mirrorX || mirrorY)
            pixels = pixels.mirrored(mirrorX, mirrorY);
        pixels = pixels.scaled(destArea.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    // The source image now has the destination's size, and the negated corner maps the first
    // destination pixel to its pixel (0, 0).
    ApplyRop3(*dst, QRegion(destArea), rop3, dst->a.brush.get(), &pixels, -destArea.topLeft());
    return TRUE;
}

BOOL MaskBlt(HDC hdcDest, int xDest, int yDest, int width, int height, HDC hdcSrc, int xSrc,
             int ySrc, HBITMAP hbmMask, int xMask, int yMask, DWORD rop)
{
    GdiPtr mask = Object(hbmMask, OBJ_BITMAP);
    if (mask == nullptr)
        return BitBlt(hdcDest, xDest, yDest, width, height, hdcSrc, xSrc, ySrc, rop);
    // The foreground code (low byte of the high word) where the mask is 1, the background code
    // (high byte) where it is 0.
    CDcData* dst = Check(hdcDest);
    if (dst == nullptr)
        return FALSE;
    // For a rop of 0xF0CC0020 the foreground code becomes 0x00CC0020, a source copy, and the
    // background code 0x00F00020, a pattern copy.
    const DWORD fore = (rop & 0x00FF0000u) | 0x0020;
    const DWORD back = ((rop >> 8) & 0x00FF0000u) | 0x0020;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QPoint mp(xMask + x, yMask + y);
            // Positions outside the mask count as 0 and take the background code.
            const bool set = mask->image.rect().contains(mp) &&
                             (mask->image.pixel(mp) & 0xFFFFFF) != 0;
            BitBlt(hdcDest, xDest + x, yDest + y, 1, 1, hdcSrc, xSrc + x, ySrc + y,
                   set ? fore : back);
        }
    return TRUE;
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR lpString, int c)
{
    CDcData* dc = Check(hdc);
    // A negative count is refused because QByteArray would take it to mean "up to the terminator".
    // The count is in bytes of UTF-8, not characters.
    if (dc == nullptr || (lpString == nullptr && c > 0) || c < 0)
        return FALSE;
    const QByteArray bytes(lpString, c);
    PaintText(*dc, x, y, QString::fromUtf8(bytes), nullptr, nullptr, bytes);
    return TRUE;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c,
                const INT* lpDx)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr || (lpString == nullptr && c > 0))
        return FALSE;
    QRect rect;
    if (lprect != nullptr)
        rect = ToDevice(*dc, *lprect);
    // The rectangle is filled with the background colour even when there is no text, so a call
    // with c = 0 serves to fill an area.
    if ((options & ETO_OPAQUE) && lprect != nullptr) {
        CGdiData solid;
        solid.type = OBJ_BRUSH;
        solid.color = dc->a.bk;
        ApplyRop3(*dc, QRegion(rect), 0xF0, &solid);
    }
    if (c == 0)
        return TRUE;
    const QByteArray bytes(lpString, static_cast<int>(c));
    // With ETO_OPAQUE the rectangle already carries the background: no second fill.
    const int mode = dc->a.bkMode;
    // The change is temporary, and the line after PaintText must put the caller's mode back.
    if (options & ETO_OPAQUE)
        dc->a.bkMode = TRANSPARENT;
    PaintText(*dc, x, y, QString::fromUtf8(bytes),
              (options & ETO_CLIPPED) && lprect != nullptr ? &rect : nullptr, lpDx, bytes);
    dc->a.bkMode = mode;
    return TRUE;
}

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr || psizl == nullptr || c < 0 || (lpString == nullptr && c > 0))
        return FALSE;
    // Measured with the same font and extra spacing as PaintText uses without lpDx, so the width
    // agrees with what is drawn.
    const QFontMetrics fm(FontOf(*dc));
    const QString text = QString::fromUtf8(lpString, c);
    const int w = fm.horizontalAdvance(text) + dc->a.charExtra * static_cast<int>(text.size());
    const int h = fm.ascent() + fm.descent();
    if (dc->a.mapMode == MM_TEXT) {
        *psizl = SIZE{w, h};
    } else {
        *psizl = SIZE{static_cast<LONG>(std::lround(static_cast<double>(w) *
                                                     std::abs(dc->a.winExt.cx) /
                                                     std::abs(dc->a.vpExt.cx))),
                      static_cast<LONG>(std::lround(static_cast<double>(h) *
                                                     std::abs(dc->a.winExt.cy) /
                                                     std::abs(dc->a.vpExt.cy)))};
    }
    return TRUE;
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC lptm)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr || lptm == nullptr)
        return FALSE;
    const QFont font = FontOf(*dc);
    const QFontMetrics fm(font);
    const QFontInfo info(font);
    // The metrics are logical lengths, like the font height that made them.
    const auto logicalY = [&](int v) {
        if (dc->a.mapMode == MM_TEXT)
            return static_cast<LONG>(v);
        return static_cast<LONG>(std::lround(static_cast<double>(v) * std::abs(dc->a.winExt.cy) /
                                             std::abs(dc->a.vpExt.cy)));
    };
    const auto logicalX = [&](int v) {
        if (dc->a.mapMode == MM_TEXT)
            return static_cast<LONG>(v);
        return static_cast<LONG>(std::lround(static_cast<double>(v) * std::abs(dc->a.winExt.cx) /
                                             std::abs(dc->a.vpExt.cx)));
    };
    TEXTMETRIC tm{};
    tm.tmAscent = logicalY(fm.ascent());
    tm.tmDescent = logicalY(fm.descent());
    tm.tmHeight = logicalY(fm.ascent() + fm.descent());
    // The part of the cell height that exceeds the character height: a cell of 18 for a 16-pixel
    // font leaves 2.
    tm.tmInternalLeading =
        std::max<LONG>(0, logicalY(fm.ascent() + fm.descent() - info.pixelSize()));
    tm.tmExternalLeading = logicalY(std::max(0, fm.leading()));
    tm.tmAveCharWidth = logicalX(fm.averageCharWidth());
    tm.tmMaxCharWidth = logicalX(fm.maxWidth());
    tm.tmWeight = font.weight();
    tm.tmDigitizedAspectX = dc->dpiX;
    tm.tmDigitizedAspectY = dc->dpiY;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = font.italic() ? 1 : 0;
    tm.tmUnderlined = font.underline() ? 1 : 0;
    tm.tmStruckOut = font.strikeOut() ? 1 : 0;
    const bool fixed = info.fixedPitch();
    const QString family = info.family().toLower();
    // "serif" also occurs in "sans serif", so a family counts as roman when it names serif and not
    // sans.
    const BYTE fam = fixed ? FF_MODERN : family.contains(QLatin1String("serif")) &&
                                                 !family.contains(QLatin1String("sans"))
                                             ? FF_ROMAN
                                             : FF_SWISS;
    // Deliberate, as GDI does: TMPF_FIXED_PITCH set means the font is *not* fixed pitch.
    tm.tmPitchAndFamily = static_cast<BYTE>(fam | TMPF_VECTOR | TMPF_TRUETYPE |
                                            (fixed ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = ANSI_CHARSET;
    *lptm = tm;
    return TRUE;
}

int GetTextFace(HDC hdc, int c, LPSTR lpName)
{
    CDcData* dc = Check(hdc);
    if (dc == nullptr || dc->a.font == nullptr)
        return 0;
    // The name the program asked for, not the Liberation font that QtFont puts in its place.
    const char* face = dc->a.font->lf.lfFaceName;
    const int n = static_cast<int>(strnlen(face, LF_FACESIZE));
    // Without a buffer the answer includes the terminator, with one it does not: for "Arial" 6 and
    // 5. A buffer of 4 gets "Ari" and the answer 3.
    if (lpName == nullptr)
        return n + 1;
    if (c <= 0)
        return 0;
    const int copied = std::min(n, c - 1);
    std::memcpy(lpName, face, static_cast<std::size_t>(copied));
    lpName[copied] = '\0';
    return copied;
}
