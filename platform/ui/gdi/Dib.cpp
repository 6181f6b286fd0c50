#include "platform/ui/gdi/GdiQt.h"

#include "platform/core/Endian.h"
#include "platform/core/LastError.h"
#include "platform/ui/gdi/DibLayout.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Device-independent bitmaps: a 40-byte BITMAPINFOHEADER, the colour table, then rows padded
// to 32 bits, bottom-up unless the height is negative. Headers and colour tables are read
// byte by byte (little-endian, DibLayout.h), never as a struct copy, whether they come from a
// resource or from a caller's BITMAPINFO. RT_BITMAP resources are such "packed" DIBs
// registered by id.

namespace {

constexpr DWORD kErrorResourceTypeNotFound = 1813;    // ERROR_RESOURCE_TYPE_NOT_FOUND
constexpr DWORD kErrorResourceNameNotFound = 1814;    // ERROR_RESOURCE_NAME_NOT_FOUND
constexpr std::size_t kUnknownLength = SIZE_MAX;    // a caller's BITMAPINFO: trusted, as GDI does

// A layout with its colour table, for the decoder.
struct CDibPixels : CDibLayout
{
    std::vector<QRgb> palette;
};

CDibPixels WithPalette(const BYTE* p, const CDibLayout& layout)
{
    CDibPixels out;
    static_cast<CDibLayout&>(out) = layout;
    // Only indexed pixels look colours up. DIB_PAL_COLORS gives WORD indexes into a logical
    // palette; with the default palette of this layer they are read as grey levels, which
    // nothing here relies on.
    if (layout.bitCount <= 8)
        for (std::size_t i = 0; i < layout.colors; ++i) {
            const BYTE* q = p + layout.colorTable + i * layout.colorBytes;
            out.palette.push_back(layout.colorBytes == 4 ? qRgb(q[2], q[1], q[0])
                                                         : qRgb(q[0], q[0], q[0]));
        }
    return out;
}

// Reads the header and colour table from `p` (at most `length` bytes); false when the header
// is not one this layer draws or the bytes end early.
bool ReadLayout(const BYTE* p, std::size_t length, UINT usage, CDibPixels* out)
{
    CDibLayout layout;
    if (!ReadDibLayout(p, length, usage, layout))
        return false;
    *out = WithPalette(p, layout);
    return true;
}

int MaskShift(std::uint32_t mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// A channel of `mask` widened to 8 bits.
int Channel(std::uint32_t value, std::uint32_t mask)
{
    if (mask == 0)
        return 0;
    const int shift = MaskShift(mask);
    const std::uint32_t top = mask >> shift;
    return static_cast<int>(((value & mask) >> shift) * 255 / top);
}

QRgb PixelAt(const CDibPixels& l, const BYTE* row, int x)
{
    auto indexed = [&](unsigned index) {
        // An index past the colour table reads as black rather than past the table.
        return index < l.palette.size() ? l.palette[index] : qRgb(0, 0, 0);
    };
    switch (l.bitCount) {
    case 1: return indexed((row[x / 8] >> (7 - x % 8)) & 1);
    case 4: return indexed((row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F);
    case 8: return indexed(row[x]);
    case 16: {
        const std::uint32_t v = ReadU16LE(row + 2 * x);
        return qRgb(Channel(v, l.masks[0]), Channel(v, l.masks[1]), Channel(v, l.masks[2]));
    }
    case 24: return qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    default: {
        const std::uint32_t v = ReadU32LE(row + 4 * x);
        return qRgb(Channel(v, l.masks[0]), Channel(v, l.masks[1]), Channel(v, l.masks[2]));
    }
    }
}

// Decodes rows `first` … `first + count − 1` (top-down numbering) from `bits`, which holds
// the scan lines from `firstScan` on (scan 0 is the first row stored: the bottom one of a
// bottom-up DIB). Rows outside the stored band stay transparent-black and are not drawn.
QImage Decode(const CDibPixels& l, const BYTE* bits, int firstScan, int scanCount)
{
    QImage image(l.width, l.height, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int scan = firstScan; scan < firstScan + scanCount && scan < l.height; ++scan) {
        const int y = l.bottomUp ? l.height - 1 - scan : scan;
        const BYTE* row = bits + static_cast<std::size_t>(scan - firstScan) * l.stride;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < l.width; ++x)
            line[x] = PixelAt(l, row, x);
    }
    return image;
}

HBITMAP BitmapOf(QImage image, bool mono)
{
    auto data = std::make_shared<CGdiData>();
    data->type = OBJ_BITMAP;
    data->image = std::move(image);
    data->mono = mono;
    return static_cast<HBITMAP>(Gdi::AddObject(data));
}

// Blits a decoded image through a memory DC, so mapping, clipping and raster operations are
// the ones every blit has.
bool Blit(HDC hdc, int x, int y, int w, int h, const QImage& image, int xSrc, int ySrc, int wSrc,
          int hSrc, DWORD rop)
{
    HBITMAP bitmap = BitmapOf(image, false);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const BOOL done = StretchBlt(hdc, x, y, w, h, memory, xSrc, ySrc, wSrc, hSrc, rop);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return done != FALSE;
}

// Resources: the bytes belong to the registering code (static data of the resources library).
struct CResource
{
    const BYTE* bytes;
    DWORD length;
};

std::mutex g_resourcesMutex;

std::map<std::string, CResource>& Resources()
{
    static std::map<std::string, CResource> resources;
    return resources;
}

// "#123" for an integer resource id (MAKEINTRESOURCE), the name itself otherwise.
std::string ResourceKey(LPCSTR name)
{
    const auto value = reinterpret_cast<std::uintptr_t>(name);
    if (value <= 0xFFFF)
        return "#" + std::to_string(value);
    return name;
}

bool IsBlackAndWhite(const CDibPixels& l)
{
    return l.bitCount == 1 &&
           std::all_of(l.palette.begin(), l.palette.end(), [](QRgb c) {
               return (c & 0xFFFFFF) == 0 || (c & 0xFFFFFF) == 0xFFFFFF;
           });
}

} // namespace

int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                  int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi,
                  UINT iUsage, DWORD rop)
{
    CDibPixels l;
    if (lpBits == nullptr ||
        !ReadLayout(reinterpret_cast<const BYTE*>(lpbmi), kUnknownLength, iUsage, &l))
        return 0;
    const QImage image = Decode(l, static_cast<const BYTE*>(lpBits), 0, l.height);
    // A bottom-up DIB counts its source rows from its lower-left corner.
    const int top = l.bottomUp ? l.height - ySrc - SrcHeight : ySrc;
    if (!Blit(hdc, xDest, yDest, DestWidth, DestHeight, image, xSrc, top, SrcWidth, SrcHeight, rop))
        return 0;
    return SrcHeight;
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                      UINT StartScan, UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi,
                      UINT ColorUse)
{
    CDibPixels l;
    if (lpvBits == nullptr || w > 32767 || h > 32767 ||
        !ReadLayout(reinterpret_cast<const BYTE*>(lpbmi), kUnknownLength, ColorUse, &l) ||
        StartScan >= static_cast<UINT>(l.height))
        return 0;
    const int first = static_cast<int>(StartScan);
    const int lines = static_cast<int>(std::min<UINT>(cLines, static_cast<UINT>(l.height) - StartScan));
    const QImage image = Decode(l, static_cast<const BYTE*>(lpvBits), first, lines);
    const int width = static_cast<int>(w), height = static_cast<int>(h);
    // The source rectangle in top-down rows; for a bottom-up DIB ySrc is its lower edge.
    const int top = l.bottomUp ? l.height - ySrc - height : ySrc;
    // Only the rows the band holds are set; the rest of the destination keeps its pixels.
    const int bandTop = l.bottomUp ? l.height - first - lines : first;
    const int from = std::max(top, bandTop);
    const int to = std::min(top + height, bandTop + lines);
    if (from < to &&
        !Blit(hdc, xDest, yDest + (from - top), width, to - from, image, xSrc, from, width, to - from,
              SRCCOPY))
        return 0;
    return lines;
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                       const BITMAPINFO* pbmi, UINT iUsage)
{
    CDibPixels l;
    if (!ReadLayout(reinterpret_cast<const BYTE*>(pbmih), kUnknownLength, iUsage, &l))
        return nullptr;
    QImage image(l.width, l.height, QImage::Format_RGB32);
    image.fill(Qt::black);
    if ((flInit & CBM_INIT) && pjBits != nullptr) {
        CDibPixels full;
        if (!ReadLayout(reinterpret_cast<const BYTE*>(pbmi), kUnknownLength, iUsage, &full))
            return nullptr;
        image = Decode(full, static_cast<const BYTE*>(pjBits), 0, full.height);
    }
    // Compatible with the DC: a monochrome memory DC gets a monochrome bitmap.
    CDcData* dc = Gdi::Dc(hdc);
    const bool mono = dc != nullptr && dc->kind == DcKind::Memory && dc->a.bitmap != nullptr &&
                      dc->a.bitmap->mono;
    if (mono)
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qGray(line[x]) >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
        }
    return BitmapOf(std::move(image), mono);
}

HBITMAP CreateBitmapFromPackedDib(const BYTE* pDib, DWORD cbDib)
{
    CDibLayout layout;
    if (!ReadPackedDibLayout(pDib, cbDib, layout))
        return nullptr;
    const CDibPixels l = WithPalette(pDib, layout);
    return BitmapOf(Decode(l, pDib + l.headerBytes, 0, l.height), IsBlackAndWhite(l));
}

BOOL AfxRegisterBitmapResource(LPCSTR lpszName, const BYTE* pDib, DWORD cbDib)
{
    if (lpszName == nullptr || pDib == nullptr)
        return FALSE;
    std::lock_guard lock(g_resourcesMutex);
    Resources()[ResourceKey(lpszName)] = CResource{pDib, cbDib};
    return TRUE;
}

namespace {

// The check mark of menus, one WORD per row, most significant bit leftmost, 1 = white.
HBITMAP CreateCheckBitmap()
{
    constexpr int kSize = 13;
    // Black pixels of the mark, by row: a short stroke down to the right, then a long one up.
    constexpr const char* kRows[kSize] = {
        ".............", ".............", ".............", ".........#...", "........##...",
        "...#...###...", "...##.###....", "...#####.....", "....###......", ".....#.......",
        ".............", ".............", ".............",
    };
    WORD bits[kSize];
    for (int y = 0; y < kSize; ++y) {
        WORD row = 0xFFFF;
        for (int x = 0; x < kSize; ++x)
            if (kRows[y][x] == '#')
                row = static_cast<WORD>(row & ~(0x8000u >> x));
        // The bytes of each row in memory order: the high byte (leftmost pixels) first.
        bits[y] = static_cast<WORD>((row >> 8) | (row << 8));
    }
    return CreateBitmap(kSize, kSize, 1, 1, bits);
}

} // namespace

HBITMAP LoadBitmap(HINSTANCE, LPCSTR lpBitmapName)
{
    CResource found{nullptr, 0};
    {
        std::lock_guard lock(g_resourcesMutex);
        const auto it = Resources().find(ResourceKey(lpBitmapName));
        if (it == Resources().end()) {
            if (lpBitmapName == MAKEINTRESOURCE(OBM_CHECK))
                return CreateCheckBitmap();
            SetLastError(kErrorResourceNameNotFound);
            return nullptr;
        }
        found = it->second;
    }
    return CreateBitmapFromPackedDib(found.bytes, found.length);
}

namespace {

// The registry entry behind a resource handle; nullptr when it is none. Entries are map nodes:
// they stay where they are while the process runs, re-registering a name only changes its bytes.
const CResource* ResourceOf(HRSRC hResInfo)
{
    if (hResInfo == nullptr)
        return nullptr;
    for (const auto& [key, resource] : Resources())
        if (reinterpret_cast<const void*>(&resource) == hResInfo)
            return &resource;
    return nullptr;
}

} // namespace

HRSRC FindResource(HMODULE, LPCSTR lpName, LPCSTR lpType)
{
    if (lpName == nullptr || ResourceKey(lpType) != ResourceKey(RT_BITMAP)) {
        SetLastError(kErrorResourceTypeNotFound);
        return nullptr;
    }
    std::lock_guard lock(g_resourcesMutex);
    const auto it = Resources().find(ResourceKey(lpName));
    if (it == Resources().end()) {
        SetLastError(kErrorResourceNameNotFound);
        return nullptr;
    }
    return reinterpret_cast<HRSRC>(const_cast<CResource*>(&it->second));
}

DWORD SizeofResource(HMODULE, HRSRC hResInfo)
{
    std::lock_guard lock(g_resourcesMutex);
    const CResource* resource = ResourceOf(hResInfo);
    return resource != nullptr ? resource->length : 0;
}

HGLOBAL LoadResource(HMODULE, HRSRC hResInfo)
{
    std::lock_guard lock(g_resourcesMutex);
    const CResource* resource = ResourceOf(hResInfo);
    return resource != nullptr ? const_cast<BYTE*>(resource->bytes) : nullptr;
}

LPVOID LockResource(HGLOBAL hResData)
{
    std::lock_guard lock(g_resourcesMutex);
    for (const auto& [key, resource] : Resources())
        if (resource.bytes == hResData && hResData != nullptr)
            return hResData;
    return nullptr;
}

// Toolbar-style images are drawn in the four classic greys and black; each takes the current
// system colour of its role, so buttons follow the colour scheme.
HBITMAP CreateMappedBitmap(HINSTANCE hInstance, INT_PTR idBitmap, UINT, LPCOLORMAP lpColorMap,
                           int iNumMaps)
{
    HBITMAP bitmap =
        LoadBitmap(hInstance, reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(idBitmap)));
    GdiPtr data = Gdi::Object(bitmap, OBJ_BITMAP);
    if (data == nullptr)
        return nullptr;
    std::vector<COLORMAP> map;
    if (lpColorMap != nullptr && iNumMaps > 0) {
        map.assign(lpColorMap, lpColorMap + iNumMaps);
    } else {
        map = {{RGB(0, 0, 0), GetSysColor(COLOR_BTNTEXT)},
               {RGB(128, 128, 128), GetSysColor(COLOR_BTNSHADOW)},
               {RGB(192, 192, 192), GetSysColor(COLOR_BTNFACE)},
               {RGB(255, 255, 255), GetSysColor(COLOR_BTNHIGHLIGHT)}};
    }
    data->mono = false;    // mapped colours need not be black and white any more
    for (int y = 0; y < data->image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(data->image.scanLine(y));
        for (int x = 0; x < data->image.width(); ++x) {
            const COLORREF pixel = Gdi::ToColorRef(line[x]);
            for (const COLORMAP& m : map)
                if (m.from == pixel) {
                    line[x] = Gdi::ToRgb(m.to);
                    break;
                }
        }
    }
    return bitmap;
}
