#include "grid/engine/GXDrawingAndFormatting.h"

#include "grid/engine/GXDIBPool.h"
#include "platform/core/GlobalMemory.h"
#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/gdi/DibLayout.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/window/InstanceHandle.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/win32/SysColors.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

// Bitmap resources of the drawing helpers: copies of RT_BITMAP resources, bitmaps in the
// button colours, and the image strip the button cells share.

namespace {

std::unique_ptr<CBitmap>& ButtonStrip()
{
    static std::unique_ptr<CBitmap> strip;
    return strip;
}

// The resource's bytes in place, or an empty span when it is missing in the module.
std::span<const BYTE> ResourceBytes(HINSTANCE hModule, LPCTSTR lpszName)
{
    HRSRC info = ::FindResource(hModule, lpszName, RT_BITMAP);
    if (info == nullptr)
        return {};
    const DWORD size = ::SizeofResource(hModule, info);
    HGLOBAL loaded = ::LoadResource(hModule, info);
    const auto* bytes = static_cast<const BYTE*>(::LockResource(loaded));
    if (bytes == nullptr || size == 0)
        return {};
    return {bytes, size};
}

} // namespace

HGLOBAL FindBitmapResource(HINSTANCE hModule, LPCTSTR lpszName)
{
    const std::span<const BYTE> bytes = ResourceBytes(hModule, lpszName);
    if (bytes.empty())
        return nullptr;
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
    if (copy == nullptr)
        return nullptr;
    void* target = ::GlobalLock(copy);
    if (target == nullptr) {
        ::GlobalFree(copy);
        return nullptr;
    }
    std::memcpy(target, bytes.data(), bytes.size());
    ::GlobalUnlock(copy);
    return copy;
}

HGLOBAL LoadDIBResource(LPCTSTR lpszName)
{
    if (HGLOBAL found = FindBitmapResource(AfxGetResourceHandle(), lpszName))
        return found;
    return FindBitmapResource(AfxGetInstanceHandle(), lpszName);
}

BOOL LoadResourceBitmap(CBitmap& bitmap, LPCTSTR lpszName)
{
    const std::span<const BYTE> bytes = ResourceBytes(AfxGetResourceHandle(), lpszName);
    // StretchDIBits is given no byte count: a resource whose rows end early would be read
    // past its end, so the layout check wants every row in the resource.
    CDibLayout layout;
    if (!ReadPackedDibLayout(bytes.data(), bytes.size(), layout))
        return FALSE;
    // The header and palette are copied (as DWORDs, so the header is aligned) to take the
    // button colours; the bits are drawn from the resource itself.
    const std::size_t infoSize = layout.headerBytes;
    std::vector<std::uint32_t> info((infoSize + 3) / 4);
    std::memcpy(info.data(), bytes.data(), infoSize);
    auto* palette = reinterpret_cast<BYTE*>(info.data()) + layout.colorTable;
    struct Mapped
    {
        COLORREF from;
        int index;
    };
    const Mapped map[] = {{RGB(0, 0, 0), COLOR_BTNTEXT},
                          {RGB(128, 128, 128), COLOR_BTNSHADOW},
                          {RGB(192, 192, 192), COLOR_BTNFACE},
                          {RGB(255, 255, 255), COLOR_BTNHIGHLIGHT}};
    for (std::size_t i = 0; i < layout.colors; ++i) {
        BYTE* entry = palette + i * 4;    // RGBQUAD: blue, green, red, reserved
        const COLORREF color = RGB(entry[2], entry[1], entry[0]);
        for (const Mapped& m : map) {
            if (color == m.from) {
                const COLORREF to = ::GetSysColor(m.index);
                entry[0] = GetBValue(to);
                entry[1] = GetGValue(to);
                entry[2] = GetRValue(to);
                break;
            }
        }
    }
    const int width = layout.width;
    const int height = layout.height;
    HDC screen = ::GetDC(nullptr);
    if (screen == nullptr)
        return FALSE;
    CDC memDC;
    const BOOL made = memDC.CreateCompatibleDC(CDC::FromHandle(screen)) &&
                      bitmap.CreateCompatibleBitmap(CDC::FromHandle(screen), width, height);
    ::ReleaseDC(nullptr, screen);
    if (!made)
        return FALSE;
    CBitmap* old = memDC.SelectObject(&bitmap);
    const int copied = ::StretchDIBits(memDC.GetSafeHdc(), 0, 0, width, height, 0, 0, width,
                                       height, bytes.data() + infoSize,
                                       reinterpret_cast<const BITMAPINFO*>(info.data()),
                                       DIB_RGB_COLORS, SRCCOPY);
    memDC.SelectObject(old);
    if (copied == 0) {
        bitmap.DeleteObject();
        return FALSE;
    }
    return TRUE;
}

BOOL DrawTransparentBitmap(CDC* pDC, CBitmap* pBitmap, int x, int y, COLORREF crTransparent)
{
    BITMAP bm{};
    if (pDC == nullptr || pBitmap == nullptr || pBitmap->GetSafeHandle() == nullptr ||
        pBitmap->GetBitmap(&bm) == 0)
        return FALSE;
    const int w = bm.bmWidth;
    const int h = bm.bmHeight;
    // The image, its mask (1 where transparent) and inverse, the image's opaque part and the
    // composition, each in a memory DC; the caller's bitmap is only read.
    CDC imageDC, maskDC, inverseDC, opaqueDC, memDC;
    CBitmap mask, inverse, opaque, composed;
    if (!imageDC.CreateCompatibleDC(pDC) || !maskDC.CreateCompatibleDC(pDC) ||
        !inverseDC.CreateCompatibleDC(pDC) || !opaqueDC.CreateCompatibleDC(pDC) ||
        !memDC.CreateCompatibleDC(pDC) || !mask.CreateBitmap(w, h, 1, 1, nullptr) ||
        !inverse.CreateBitmap(w, h, 1, 1, nullptr) ||
        !opaque.CreateCompatibleBitmap(pDC, w, h) || !composed.CreateCompatibleBitmap(pDC, w, h))
        return FALSE;
    CBitmap* oldImage = imageDC.SelectObject(pBitmap);
    CBitmap* oldMask = maskDC.SelectObject(&mask);
    CBitmap* oldInverse = inverseDC.SelectObject(&inverse);
    CBitmap* oldOpaque = opaqueDC.SelectObject(&opaque);
    CBitmap* oldComposed = memDC.SelectObject(&composed);

    // The bitmap's size in the target's logical units.
    imageDC.SetMapMode(pDC->GetMapMode());
    POINT size{w, h};
    imageDC.DPtoLP(&size, 1);
    imageDC.SetMapMode(MM_TEXT);

    // Monochrome sources reach the colour DCs as black for 0 and white for 1.
    for (CDC* dc : {&opaqueDC, &memDC}) {
        dc->SetTextColor(RGB(0, 0, 0));
        dc->SetBkColor(RGB(255, 255, 255));
    }
    const COLORREF oldBk = imageDC.SetBkColor(crTransparent);
    maskDC.BitBlt(0, 0, size.x, size.y, &imageDC, 0, 0, SRCCOPY);
    imageDC.SetBkColor(oldBk);
    inverseDC.BitBlt(0, 0, size.x, size.y, &maskDC, 0, 0, NOTSRCCOPY);

    memDC.BitBlt(0, 0, size.x, size.y, pDC, x, y, SRCCOPY);
    memDC.BitBlt(0, 0, size.x, size.y, &maskDC, 0, 0, SRCAND);
    opaqueDC.BitBlt(0, 0, size.x, size.y, &imageDC, 0, 0, SRCCOPY);
    opaqueDC.BitBlt(0, 0, size.x, size.y, &inverseDC, 0, 0, SRCAND);
    memDC.BitBlt(0, 0, size.x, size.y, &opaqueDC, 0, 0, SRCPAINT);
    const BOOL copied = pDC->BitBlt(x, y, size.x, size.y, &memDC, 0, 0, SRCCOPY);

    imageDC.SelectObject(oldImage);
    maskDC.SelectObject(oldMask);
    inverseDC.SelectObject(oldInverse);
    opaqueDC.SelectObject(oldOpaque);
    memDC.SelectObject(oldComposed);
    return copied;
}

CBitmap* GXGetButtonStripBitmap()
{
    std::unique_ptr<CBitmap>& strip = ButtonStrip();
    if (!strip) {
        auto loaded = std::make_unique<CBitmap>();
        if (!LoadResourceBitmap(*loaded, MAKEINTRESOURCE(kGXButtonStripBitmap)))
            return nullptr;
        strip = std::move(loaded);
    }
    return strip.get();
}

void GXFreeButtonStripBitmap()
{
    ButtonStrip().reset();
}
