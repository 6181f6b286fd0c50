/*
 * Holds the GDI objects behind their handles and makes, selects, describes and deletes them. A
 * creator fills a fresh CGdiData and passes it to AddObject, which gives it a handle and stores a
 * shared pointer in the table. SelectObject puts a second reference in a DC's slot, so deleting
 * drops the table's reference and the data lasts as long as a DC needs it. Bitmaps may start with
 * their colour merely noted; Object writes those pixels before handing the bitmap out, while
 * selecting leaves them unwritten.
 */
#include "platform/ui/gdi/GdiQt.h"

#include "platform/core/LastError.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

namespace Gdi {
namespace {

// Handle → object, looked up on every select and draw call.
std::unordered_map<std::uintptr_t, GdiPtr>& Objects()
{
    // A local static is built on first use, so other globals may create objects during their own
    // initialisation.
    static std::unordered_map<std::uintptr_t, GdiPtr> objects;
    return objects;
}

// The object without writing a bitmap's pending pixels: selecting one does not look at them.
GdiPtr Find(HGDIOBJ h, DWORD type = 0)
{
    // A type of 0 accepts any object. Another type must match, so a pen's handle asked for as
    // OBJ_BITMAP answers null.
    const auto it = Objects().find(reinterpret_cast<std::uintptr_t>(h));
    if (it == Objects().end() || (type != 0 && it->second->type != type))
        return nullptr;
    return it->second;
}

// The handle of what a DC slot holds, or none when the object was deleted (a DC may keep
// drawing with it, but its handle no longer names anything).
HGDIOBJ LiveHandle(const CGdiData* data)
{
    return data != nullptr && data->live ? data->handle : nullptr;
}

// The pixels of the last large bitmap deleted, for the next of its size. A window that paints
// through a memory bitmap makes and deletes one on every paint; without this each came from
// fresh pages that the system first had to map and clear, a third of such a paint. Only the
// memory is reused: the new bitmap is black, pending, as any new one.
constexpr qsizetype kSpareMinBytes = 256 * 1024;

QImage& SpareImage()
{
    static QImage spare;
    return spare;
}

// The size must match exactly, and the exchange empties the slot so that one spare never serves
// two bitmaps. Either way the pixels hold no defined content: the caller has to fill them or mark
// the bitmap pending.
QImage TakeImage(int width, int height)
{
    QImage& spare = SpareImage();
    if (!spare.isNull() && spare.width() == width && spare.height() == height)
        return std::exchange(spare, QImage());
    return QImage(width, height, QImage::Format_RGB32);
}

// Leaves the bitmap with a null image, so it may only be called on one about to be destroyed. A
// 256x256 image at 4 bytes a pixel is exactly 262144 bytes and just qualifies. A newer spare
// replaces the older one.
void KeepImage(CGdiData& bitmap)
{
    // TakeImage matches on size alone, so the format has to be checked on the way in.
    if (bitmap.image.sizeInBytes() >= kSpareMinBytes &&
        bitmap.image.format() == QImage::Format_RGB32)
        SpareImage() = std::exchange(bitmap.image, QImage());
}

// Stock objects are made once and never deleted.
HGDIOBJ Stock(int index)
{
    // Keyed by index, so repeated requests return the same handle. Indices that share a case below
    // still get an object each.
    static std::map<int, HGDIOBJ> stock;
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
        // Copying at most LF_FACESIZE - 1 characters leaves the last one zero, as the LOGFONT
        // starts zeroed.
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
    // A negative height asks for the character height, a positive one for the cell height.
    case DEFAULT_GUI_FONT: obj = font(-11, "MS Shell Dlg"); break;
    default: return nullptr;
    }
    // DeleteObject looks at this flag and leaves such an object in the table, which keeps the
    // cached handle valid.
    obj->stock = true;
    const HGDIOBJ h = Gdi::AddObject(obj);
    stock[index] = h;
    return h;
}

} // namespace

// The object has no handle and is not in the table until AddObject takes it.
GdiPtr NewObject(DWORD type)
{
    auto data = std::make_shared<CGdiData>();
    data->type = type;
    return data;
}

std::uintptr_t NextHandle()
{
    // Starting above zero leaves null free to mean failure.
    static std::uintptr_t next = 0x10000;
    return next++;
}

GdiPtr DefaultBitmap()
{
    // All callers share this one bitmap. Its pixel is written at once, so it is never pending
    // here.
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

// GetObject and GetObjectType come through here too, so even asking a bitmap's size writes its
// pending pixels and marks it exposed.
GdiPtr Object(HGDIOBJ h, DWORD type)
{
    GdiPtr obj = Find(h, type);
    if (obj != nullptr && obj->type == OBJ_BITMAP) {
        WritePending(*obj);
        obj->exposed = true;
    }
    return obj;
}

void WritePending(CGdiData& bitmap)
{
    if (!bitmap.pending)
        return;
    bitmap.image.fill(bitmap.pendingColour);
    bitmap.pending = false;
}

HGDIOBJ AddObject(GdiPtr data)
{
    const std::uintptr_t id = NextHandle();
    // The fields are set before the move below, which leaves `data` empty; for the same reason the
    // return value is built from `id`.
    data->handle = reinterpret_cast<HGDIOBJ>(id);
    data->live = true;
    Objects()[id] = std::move(data);
    return reinterpret_cast<HGDIOBJ>(id);
}

} // namespace Gdi

HGDIOBJ GetStockObject(int i)
{
    using namespace Gdi;
    return Stock(i);
}

// Answers the handle that was selected before, or null on failure. Null also comes back when the
// previous object has been deleted, so it does not prove that the selection failed.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    // Looks in the table directly instead of calling Object, which would write a bitmap's pending
    // pixels and mark it exposed.
    const auto it = Objects().find(reinterpret_cast<std::uintptr_t>(h));
    if (dc == nullptr || it == Objects().end())
        return nullptr;
    const GdiPtr& obj = it->second;
    auto swap = [&](GdiPtr& slot) -> HGDIOBJ {
        // Cells that share a font select it once per cell: what the DC holds already is its
        // own old object, with no reference taken or dropped.
        if (slot == obj)
            return h;
        // Read before the assignment, which may drop the last reference to a deleted object and
        // free it.
        const HGDIOBJ old = LiveHandle(slot.get());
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
        // A DC that no longer exists does not block the bitmap: Dc() finds nothing for its handle,
        // and the stale note is overwritten below.
        if (obj->selectedInto != nullptr && obj->selectedInto != hdc && Dc(obj->selectedInto))
            return nullptr;
        // Clearing comes before setting. When the same bitmap is selected again, both lines touch
        // one object, and the other order would leave it marked as selected nowhere.
        if (dc->a.bitmap != nullptr)
            dc->a.bitmap->selectedInto = nullptr;
        obj->selectedInto = hdc;
        return swap(dc->a.bitmap);
    }
    case OBJ_REGION:
        // For a region the result is SelectClipRgn's integer code in a handle's type, not an old
        // object to select back later.
        return reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(SelectClipRgn(hdc,
                                                                        static_cast<HRGN>(h))));
    default: return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr)
        return nullptr;
    const CGdiData* want = type == OBJ_PEN      ? dc->a.pen.get()
                           : type == OBJ_BRUSH  ? dc->a.brush.get()
                           : type == OBJ_FONT   ? dc->a.font.get()
                           : type == OBJ_BITMAP ? dc->a.bitmap.get()
                                                : nullptr;
    return LiveHandle(want);
}

// Stock objects report success and stay. A bitmap's memory goes to KeepImage only when the table
// holds the last reference, because any other holder would be left with a null image.
BOOL DeleteObject(HGDIOBJ ho)
{
    using namespace Gdi;
    const auto it = Objects().find(reinterpret_cast<std::uintptr_t>(ho));
    if (it == Objects().end())
        return FALSE;
    if (it->second->stock)
        return TRUE;
    // Deliberate: the design's platform refuses to delete a bitmap still selected into a DC.
    if (it->second->type == OBJ_BITMAP && it->second->selectedInto != nullptr &&
        Dc(it->second->selectedInto) != nullptr)
        return FALSE;
    // Only the table's hold ends; a DC that still has it selected keeps the data alive.
    if (it->second->type == OBJ_BITMAP && it->second.use_count() == 1)
        KeepImage(*it->second);
    // Must come before the erase, which may free the data. A DC still holding the object then
    // answers null for it through LiveHandle.
    if (it->second->handle == ho)
        it->second->live = false;
    Objects().erase(it);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ h)
{
    using namespace Gdi;
    // Objects and DCs draw their handles from one counter, so a number found here cannot also name
    // a DC.
    if (GdiPtr obj = Object(h))
        return obj->type;
    if (CDcData* dc = Dc(static_cast<HDC>(h)))
        return dc->kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    return 0;
}

int GetObject(HGDIOBJ h, int c, LPVOID pv)
{
    using namespace Gdi;
    GdiPtr obj = Object(h);
    if (obj == nullptr)
        return 0;
    // A null buffer asks for the size needed, and a buffer that is too small gets nothing and
    // answers 0. A larger one is accepted, with only the structure's own bytes written.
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
        // The mask drops the type, end cap and join bits that ExtCreatePen stores along with the
        // style.
        LOGPEN lp{obj->penStyle & PS_STYLE_MASK, POINT{obj->penWidth, 0}, obj->color};
        return copy(lp);
    }
    case OBJ_BRUSH: {
        // A system-colour brush is looked up at each call, so the answer follows the current
        // colour table.
        LOGBRUSH lb{obj->brushStyle, obj->sysColor >= 0 ? GetSysColor(obj->sysColor) : obj->color,
                    static_cast<ULONG_PTR>(obj->hatch)};
        return copy(lb);
    }
    case OBJ_FONT: return copy(obj->lf);
    case OBJ_BITMAP: {
        const int w = obj->image.width();
        const int bpp = obj->mono ? 1 : 32;
        // Rows are padded to 16 bits: a monochrome width of 17 gives (17 + 15) / 16 = 2 words, or
        // 4 bytes.
        BITMAP bm{0, w, obj->image.height(), ((w * bpp + 15) / 16) * 2, 1,
                  static_cast<WORD>(bpp), nullptr};
        return copy(bm);
    }
    default: return 0;
    }
}

HPEN CreatePen(int iStyle, int cWidth, COLORREF color)
{
    using namespace Gdi;
    if (iStyle < PS_SOLID || iStyle > PS_INSIDEFRAME)
        return nullptr;
    GdiPtr p = NewObject(OBJ_PEN);
    p->penStyle = static_cast<DWORD>(iStyle);
    // A negative width becomes 0.
    p->penWidth = std::max(cWidth, 0);
    // Wide pens draw solid on the design's platform, whatever dash style was asked.
    if (p->penWidth > 1 && iStyle >= PS_DASH && iStyle <= PS_DASHDOTDOT)
        p->penStyle = PS_SOLID;
    // Keeps the three colour bytes and drops the top one: 0x02FF0000 is stored as 0x00FF0000.
    p->color = color & 0x00FFFFFF;
    return static_cast<HPEN>(AddObject(p));
}

HPEN CreatePenIndirect(const LOGPEN* plpen)
{
    if (plpen == nullptr)
        return nullptr;
    return CreatePen(static_cast<int>(plpen->lopnStyle), plpen->lopnWidth.x, plpen->lopnColor);
}

HPEN ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle,
                  const DWORD* pstyle)
{
    using namespace Gdi;
    // Pens of the caller's own dashes or of a patterned brush are not drawn here: refused
    // rather than drawn solid.
    if (plbrush == nullptr || plbrush->lbStyle != BS_SOLID ||
        (iPenStyle & PS_STYLE_MASK) == PS_USERSTYLE || cStyle != 0 || pstyle != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GdiPtr p = NewObject(OBJ_PEN);
    p->penStyle = iPenStyle;
    // Only a geometric pen keeps the width asked for; a cosmetic one is always 1 wide.
    p->penWidth = (iPenStyle & PS_TYPE_MASK) == PS_GEOMETRIC ? static_cast<int>(cWidth) : 1;
    p->color = plbrush->lbColor & 0x00FFFFFF;
    return static_cast<HPEN>(AddObject(p));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    using namespace Gdi;
    GdiPtr b = NewObject(OBJ_BRUSH);
    // The style needs no setting, as a new CGdiData is already BS_SOLID.
    b->color = color & 0x00FFFFFF;
    return static_cast<HBRUSH>(AddObject(b));
}

HBRUSH CreateHatchBrush(int iHatch, COLORREF color)
{
    using namespace Gdi;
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
    using namespace Gdi;
    // Fetched through Object so that pending pixels are written before the copy below; otherwise
    // the brush could copy memory that was never filled.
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
    // lbHatch changes meaning with the style: a hatch index for BS_HATCHED, a bitmap handle for
    // BS_PATTERN. BS_NULL answers the shared stock brush, which the caller can delete without
    // effect.
    switch (plbrush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(plbrush->lbColor);
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(plbrush->lbHatch), plbrush->lbColor);
    case BS_PATTERN:
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(plbrush->lbHatch));
    default: return nullptr;
    }
}

HFONT CreateFontIndirect(const LOGFONT* lplf)
{
    using namespace Gdi;
    if (lplf == nullptr)
        return nullptr;
    GdiPtr f = NewObject(OBJ_FONT);
    f->lf = *lplf;
    // The caller's face name may fill the whole array, so the stored copy is always terminated.
    f->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    return static_cast<HFONT>(AddObject(f));
}

HFONT CreateFont(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                 DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                 DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily,
                 LPCSTR pszFaceName)
{
    // Zeroed first, so a null face name leaves an empty string and a long one stays terminated
    // after the copy.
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
    if (pszFaceName != nullptr)
        std::strncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

// A zero width or height is raised to 1, while a negative one is refused. Depth is reduced to two
// kinds: 1 bit is monochrome, and anything else is held as 32 bits.
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits)
{
    using namespace Gdi;
    if (nWidth < 0 || nHeight < 0 || nPlanes != 1)
        return nullptr;
    GdiPtr b = NewObject(OBJ_BITMAP);
    b->image = TakeImage(std::max(nWidth, 1), std::max(nHeight, 1));
    // TakeImage may return a deleted bitmap's old pixels, so the black has to be marked as pending
    // before anyone can look at them.
    b->pending = true;
    b->pendingColour = 0xFF000000u;
    b->mono = nBitCount == 1;
    const HBITMAP h = static_cast<HBITMAP>(AddObject(b));
    // Runs after AddObject because SetBitmapBits finds the bitmap by handle. Its lookup writes the
    // black first, so pixels the data does not reach stay black.
    if (lpBits != nullptr) {
        const int stride = ((nWidth * static_cast<int>(nBitCount) + 15) / 16) * 2;
        SetBitmapBits(h, static_cast<DWORD>(stride * nHeight), lpBits);
    }
    return h;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr)
        return nullptr;
    // A new memory DC holds the 1x1 monochrome default bitmap, so asking for one compatible with
    // it gives a monochrome bitmap. For colour, pass a window's DC or select a colour bitmap
    // first.
    const bool mono = dc->kind == DcKind::Memory && dc->a.bitmap != nullptr && dc->a.bitmap->mono;
    return CreateBitmap(cx, cy, 1, mono ? 1 : 32, nullptr);
}

// Bits as the design's platform lays them out: rows top-down, each padded to a WORD; 1 bit per
// pixel (most significant bit leftmost, 1 = white) or 32 bits (blue, green, red, unused).
LONG GetBitmapBits(HBITMAP hbit, LONG cb, LPVOID lpvBits)
{
    using namespace Gdi;
    GdiPtr b = Object(hbit, OBJ_BITMAP);
    if (b == nullptr || lpvBits == nullptr || cb <= 0)
        return 0;
    const int w = b->image.width(), h = b->image.height();
    const int bpp = b->mono ? 1 : 32;
    const int stride = ((w * bpp + 15) / 16) * 2;
    auto* out = static_cast<BYTE*>(lpvBits);
    const LONG total = std::min<LONG>(cb, stride * h);
    // The loop only sets bits and skips the fourth byte of each pixel, so the row padding, black
    // pixels and unused bytes rely on this clearing.
    std::memset(out, 0, static_cast<std::size_t>(total));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = b->image.pixel(x, y);
            if (b->mono) {
                // Pixel 10 of a row is in byte 1 at mask 0x80 >> 2 = 0x20.
                const LONG at = y * stride + x / 8;
                if (at < total && (c & 0xFFFFFF) != 0)
                    out[at] |= static_cast<BYTE>(0x80 >> (x % 8));
            } else {
                const LONG at = y * stride + x * 4;
                // A colour pixel is written only if all four of its bytes fit; a shorter tail
                // stays zero.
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
    using namespace Gdi;
    // Object writes any pending colour first, so pixels beyond a short buffer keep their earlier
    // value.
    GdiPtr b = Object(hbm, OBJ_BITMAP);
    if (b == nullptr || pvBits == nullptr)
        return 0;
    const int w = b->image.width(), h = b->image.height();
    const int bpp = b->mono ? 1 : 32;
    const int stride = ((w * bpp + 15) / 16) * 2;
    const auto* in = static_cast<const BYTE*>(pvBits);
    // Caps the count at the bitmap's own size, so surplus input is ignored; the same figure is the
    // return value.
    const LONG total = std::min<LONG>(static_cast<LONG>(cb), stride * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (b->mono) {
                const LONG at = y * stride + x / 8;
                if (at >= total)
                    continue;
                const bool set = (in[at] & (0x80 >> (x % 8))) != 0;
                // Only these two values are stored, which keeps a monochrome bitmap strictly black
                // and white.
                b->image.setPixel(x, y, set ? 0xFFFFFFFFu : 0xFF000000u);
            } else {
                const LONG at = y * stride + x * 4;
                if (at + 3 >= total)
                    continue;
                // Input bytes run blue, green, red; the fourth is ignored and qRgb makes the pixel
                // opaque.
                b->image.setPixel(x, y, qRgb(in[at + 2], in[at + 1], in[at]));
            }
        }
    return total;
}
