/*
 * Keeps the table of device contexts and the attributes that drawing code reads from them.
 * Creation goes through AddDc, which fills in default attributes and issues the handle; the
 * functions below turn that handle back into its CDcData with Dc() and report failure if it is
 * unknown. SaveDC and RestoreDC copy the whole attribute block to and from a stack held by the DC.
 * The table owns the contexts and a one-entry cache points into it, so removal has to go through
 * RemoveDc, which clears both.
 */
#include "platform/ui/gdi/GdiQt.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace {

std::unordered_map<std::uintptr_t, std::unique_ptr<CDcData>>& Dcs()
{
    // Built on first use, so it does not depend on the order in which globals are initialised. The
    // entries own their contexts: a pointer from Dc() stays valid until RemoveDc erases that
    // entry.
    static std::unordered_map<std::uintptr_t, std::unique_ptr<CDcData>> dcs;
    return dcs;
}

// The DC last looked up: a cell's drawing or measuring names one DC in call after call.
// Handles are never reused, so only the DC's removal makes it stale.
struct CLastDc
{
    std::uintptr_t id = 0;
    CDcData* dc = nullptr;
};
CLastDc g_lastDc;

// Selects the stock pen, brush and font, so drawing works on a new DC before anything is selected
// into it.
void InitAttributes(CDcAttributes& a)
{
    a.pen = Gdi::Object(GetStockObject(BLACK_PEN));
    a.brush = Gdi::Object(GetStockObject(WHITE_BRUSH));
    a.font = Gdi::Object(GetStockObject(SYSTEM_FONT));
}

} // namespace

namespace Gdi {

CDcData* Dc(HDC hdc)
{
    const auto id = reinterpret_cast<std::uintptr_t>(hdc);
    // Id 0 marks the empty cache, so a null handle is kept from matching it and goes through the
    // table. Failed lookups are not remembered.
    if (id == g_lastDc.id && id != 0)
        return g_lastDc.dc;
    const auto it = Dcs().find(id);
    if (it == Dcs().end())
        return nullptr;
    g_lastDc = CLastDc{id, it->second.get()};
    return g_lastDc.dc;
}

// Takes ownership of the context and returns its new handle. The attributes are set here, so
// values a caller puts in the pen, brush or font beforehand are overwritten.
HDC AddDc(std::unique_ptr<CDcData> dc)
{
    InitAttributes(dc->a);
    if (dc->kind == DcKind::Memory) {
        dc->a.bitmap = DefaultBitmap();
    }
    const std::uintptr_t id = NextHandle();
    Dcs()[id] = std::move(dc);
    return reinterpret_cast<HDC>(id);
}

void RemoveDc(HDC hdc)
{
    const auto it = Dcs().find(reinterpret_cast<std::uintptr_t>(hdc));
    if (it == Dcs().end())
        return;
    // The bitmap may outlive the DC, so its back reference is dropped, but only if it names this
    // DC.
    if (it->second->a.bitmap != nullptr && it->second->a.bitmap->selectedInto == hdc)
        it->second->a.bitmap->selectedInto = nullptr;
    // The cache holds a bare pointer and must be cleared before the entry is erased, which
    // destroys the context.
    if (g_lastDc.id == it->first)
        g_lastDc = CLastDc{};
    Dcs().erase(it);
}

// The order counts: an object that follows the DC's own colour wins, then a system colour, then
// the stored one. A system colour is looked up on each call, so it is current at the time of
// drawing, and a negative index means there is none. The mask drops the top byte, which is not
// part of the RGB value.
COLORREF EffectiveColor(const CGdiData& obj, const CDcData& dc)
{
    if (obj.dcColor)
        return obj.type == OBJ_PEN ? dc.a.dcPen : dc.a.dcBrush;
    if (obj.sysColor >= 0)
        return GetSysColor(obj.sysColor);
    return obj.color & 0x00FFFFFF;
}

} // namespace Gdi

HDC CreateDeviceDC(int width, int height, int dpiX, int dpiY, BOOL printer)
{
    using namespace Gdi;
    auto dc = std::make_unique<CDcData>();
    dc->kind = DcKind::Device;
    // Dimensions below 1 are raised to 1 so that the image is never null. It is then filled with
    // white, as its pixels would otherwise be undefined.
    dc->ownImage = std::make_shared<QImage>(std::max(width, 1), std::max(height, 1),
                                            QImage::Format_RGB32);
    dc->ownImage->fill(Qt::white);
    // Both resolutions should be non-zero, since GetDeviceCaps divides by them.
    dc->dpiX = dpiX;
    dc->dpiY = dpiY;
    dc->printer = printer != FALSE;
    return AddDc(std::move(dc));
}

QImage* ImageOfDC(HDC hdc)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr)
        return nullptr;
    // The flag has to be set before the image is handed out, as later writes through the pointer
    // do not pass through this code.
    if (dc->kind == DcKind::Memory && dc->a.bitmap != nullptr)
        dc->a.bitmap->exposed = true;    // the caller may paint it directly
    return TargetOf(*dc).image;
}

HDC CreateCompatibleDC(HDC hdc)
{
    using namespace Gdi;
    auto dc = std::make_unique<CDcData>();
    dc->kind = DcKind::Memory;
    // Only the resolution and printer flag are taken over, not the selected objects or colours. A
    // null handle is accepted and keeps CDcData's own defaults, while an unknown non-null one
    // fails.
    if (CDcData* ref = Dc(hdc)) {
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
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    // Window, client and paint DCs are refused and stay in the table.
    if (dc == nullptr || dc->kind == DcKind::Window || dc->kind == DcKind::Client ||
        dc->kind == DcKind::Paint)
        return FALSE;
    RemoveDc(hdc);
    return TRUE;
}

int SaveDC(HDC hdc)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr)
        return 0;
    // The returned level is the stack size after the push, so the first save is level 1 and 0 is
    // free to mean failure.
    dc->saved.push_back(dc->a);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr)
        return FALSE;
    const int count = static_cast<int>(dc->saved.size());
    // Negative values count back from the newest save, positive ones are levels. With three saves,
    // -1 gives index 2 and 2 gives index 1; 0 gives -1 and is rejected.
    const int index = nSavedDC < 0 ? count + nSavedDC : nSavedDC - 1;
    if (index < 0 || index >= count)
        return FALSE;
    // The current bitmap is released before the attributes are overwritten, because afterwards
    // nothing here refers to it.
    if (dc->a.bitmap != nullptr && dc->a.bitmap->selectedInto == hdc)
        dc->a.bitmap->selectedInto = nullptr;
    dc->a = dc->saved[static_cast<std::size_t>(index)];
    if (dc->a.bitmap != nullptr)
        dc->a.bitmap->selectedInto = hdc;
    // Drops the restored level and those above it: restoring level 2 of 3 leaves one save.
    dc->saved.resize(static_cast<std::size_t>(index));
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr)
        return 0;
    const bool device = dc->kind == DcKind::Device || (dc->kind == DcKind::Memory && dc->printer);
    const QSize screen = Gdi::ScreenSize();
    int w = screen.width(), h = screen.height();
    // A device DC reports the size of its own image; other kinds report the screen's.
    if (dc->kind == DcKind::Device && dc->ownImage != nullptr) {
        w = dc->ownImage->width();
        h = dc->ownImage->height();
    }
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return dc->printer ? DT_RASPRINTER : DT_RASDISPLAY;
    // Pixels become millimetres at 25.4 per inch: 600 pixels at 96 dpi are 158.75 mm, rounded to
    // 159.
    case HORZSIZE: return static_cast<int>(std::lround(w * 25.4 / dc->dpiX));
    case VERTSIZE: return static_cast<int>(std::lround(h * 25.4 / dc->dpiY));
    case HORZRES:
    // The physical size is reported only for device DCs and printer-compatible memory DCs; for
    // others it is 0, while HORZRES still gives the width.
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
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    return dc != nullptr ? dc->hwnd : nullptr;
}

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    using namespace Gdi;
    // Clearing the top byte also means that a stored colour can never equal CLR_INVALID, the value
    // passed for failure.
    return SwapAttribute(hdc, &CDcAttributes::text, color & 0x00FFFFFF, CLR_INVALID);
}

COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    using namespace Gdi;
    return SwapAttribute(hdc, &CDcAttributes::bk, color & 0x00FFFFFF, CLR_INVALID);
}

COLORREF GetTextColor(HDC hdc)
{
    using namespace Gdi;
    return Attribute(hdc, &CDcAttributes::text, CLR_INVALID);
}

COLORREF GetBkColor(HDC hdc)
{
    using namespace Gdi;
    return Attribute(hdc, &CDcAttributes::bk, CLR_INVALID);
}

int SetBkMode(HDC hdc, int mode)
{
    using namespace Gdi;
    // Both valid modes are non-zero, which leaves 0 for failure. OPAQUE also makes thin styled
    // lines paint their gaps.
    if (mode != OPAQUE && mode != TRANSPARENT)
        return 0;
    return SwapAttribute(hdc, &CDcAttributes::bkMode, mode, 0);
}

int SetROP2(HDC hdc, int rop2)
{
    using namespace Gdi;
    if (rop2 < R2_BLACK || rop2 > R2_WHITE)
        return 0;
    return SwapAttribute(hdc, &CDcAttributes::rop2, rop2, 0);
}

int GetBkMode(HDC hdc)
{
    using namespace Gdi;
    return Attribute(hdc, &CDcAttributes::bkMode, 0);
}

int GetROP2(HDC hdc)
{
    using namespace Gdi;
    return Attribute(hdc, &CDcAttributes::rop2, 0);
}

UINT SetTextAlign(HDC hdc, UINT align)
{
    using namespace Gdi;
    return SwapAttribute(hdc, &CDcAttributes::align, align, 0);
}

UINT GetTextAlign(HDC hdc)
{
    using namespace Gdi;
    return Attribute(hdc, &CDcAttributes::align, 0);
}

int SetPolyFillMode(HDC hdc, int mode)
{
    using namespace Gdi;
    // Polygon compares this value with WINDING and uses the odd-even rule for anything else.
    return SwapAttribute(hdc, &CDcAttributes::polyFill, mode, 0);
}

int SetStretchBltMode(HDC hdc, int mode)
{
    using namespace Gdi;
    return SwapAttribute(hdc, &CDcAttributes::stretch, mode, 0);
}

int SetTextCharacterExtra(HDC hdc, int extra)
{
    using namespace Gdi;
    return SwapAttribute(hdc, &CDcAttributes::charExtra, extra, 0);
}

int GetMapMode(HDC hdc)
{
    using namespace Gdi;
    return Attribute(hdc, &CDcAttributes::mapMode, 0);
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    using namespace Gdi;
    return SwapAttributeEx(hdc, &CDcAttributes::brushOrg, POINT{x, y}, lppt);
}

BOOL GetBrushOrgEx(HDC hdc, LPPOINT lppt)
{
    using namespace Gdi;
    return AttributeEx(hdc, &CDcAttributes::brushOrg, lppt);
}

COLORREF SetDCBrushColor(HDC hdc, COLORREF color)
{
    using namespace Gdi;
    // Takes effect only through objects marked dcColor, which EffectiveColor resolves when they
    // are drawn.
    return SwapAttribute(hdc, &CDcAttributes::dcBrush, color & 0x00FFFFFF, CLR_INVALID);
}

COLORREF SetDCPenColor(HDC hdc, COLORREF color)
{
    using namespace Gdi;
    return SwapAttribute(hdc, &CDcAttributes::dcPen, color & 0x00FFFFFF, CLR_INVALID);
}
COLORREF GetNearestColor(HDC hdc, COLORREF color)
{
    using namespace Gdi;
    CDcData* dc = Dc(hdc);
    if (dc == nullptr)
        return CLR_INVALID;
    // On a monochrome target the colour is first reduced by MonoOf, with a conversion each way
    // because COLORREF and Qt order red and blue differently.
    if (TargetOf(*dc).mono)
        return ToColorRef(MonoOf(ToRgb(color)));
    return color & 0x00FFFFFF;
}
