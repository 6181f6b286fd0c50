#include "platform/ui/gdi/GdiQt.h"

#include "platform/core/LastError.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Device-independent bitmaps: a 40-byte BITMAPINFOHEADER, the colour table, then rows padded
// to 32 bits, bottom-up unless the height is negative. Headers and colour tables are read
// byte by byte (little-endian), never as a struct copy, whether they come from a resource or
// from a caller's BITMAPINFO. RT_BITMAP resources are such "packed" DIBs registered by id.

namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr DWORD kErrorResourceTypeNotFound = 1813;    // ERROR_RESOURCE_TYPE_NOT_FOUND
constexpr DWORD kErrorResourceNameNotFound = 1814;    // ERROR_RESOURCE_NAME_NOT_FOUND
constexpr std::size_t kUnknownLength = SIZE_MAX;    // a caller's BITMAPINFO: trusted, as GDI does

std::uint16_t ReadU16(const BYTE* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t ReadU32(const BYTE* p)
{
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

// What the header and colour table say about the rows that follow.
struct CDibLayout
{
    int width = 0;
    int height = 0;                    // rows, always positive
    bool bottomUp = true;
    int bitCount = 0;
    std::uint32_t masks[3] = {0, 0, 0};    // red, green, blue for BI_BITFIELDS and 16/32 bits
    std::vector<QRgb> palette;
    std::size_t stride = 0;            // bytes per row
    std::size_t headerBytes = 0;       // header, masks and colour table
};

// Reads the header and colour table from `p` (at most `length` bytes); false when the header
// is not one this layer draws or the bytes end early.
bool ReadLayout(const BYTE* p, std::size_t length, UINT usage, CDibLayout* out)
{
    if (p == nullptr || length < kInfoHeaderSize)
        return false;
    const std::uint32_t size = ReadU32(p);
    const auto width = static_cast<std::int32_t>(ReadU32(p + 4));
    const auto height = static_cast<std::int32_t>(ReadU32(p + 8));
    const std::uint16_t planes = ReadU16(p + 12);
    const std::uint16_t bitCount = ReadU16(p + 14);
    const std::uint32_t compression = ReadU32(p + 16);
    const std::uint32_t clrUsed = ReadU32(p + 32);
    // Sizes beyond 32,767 pixels are refused: no resource or caller of this program needs them,
    // and the row arithmetic stays far from overflow.
    if (size < kInfoHeaderSize || planes != 1 || width <= 0 || width > 32767 || height == 0 ||
        height < -32767 || height > 32767)
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32)
        return false;
    if (compression != BI_RGB && !(compression == BI_BITFIELDS && (bitCount == 16 ||
                                                                    bitCount == 32)))
        return false;
    out->width = width;
    out->height = height < 0 ? -height : height;
    out->bottomUp = height > 0;
    out->bitCount = bitCount;
    out->stride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
    std::size_t at = size;
    // A header that says it is longer than the bytes there would put the rows past them.
    if (at > length)
        return false;
    if (compression == BI_BITFIELDS) {
        if (length - std::min(length, at) < 12)
            return false;
        for (int i = 0; i < 3; ++i)
            out->masks[i] = ReadU32(p + at + 4 * static_cast<std::size_t>(i));
        at += 12;
    } else if (bitCount == 16) {
        out->masks[0] = 0x7C00;    // 5-5-5
        out->masks[1] = 0x03E0;
        out->masks[2] = 0x001F;
    } else if (bitCount == 32) {
        out->masks[0] = 0x00FF0000;
        out->masks[1] = 0x0000FF00;
        out->masks[2] = 0x000000FF;
    }
    if (bitCount <= 8) {
        const std::uint32_t most = 1u << bitCount;
        const std::uint32_t count = clrUsed == 0 ? most : clrUsed;
        if (count > most)
            return false;
        // DIB_PAL_COLORS gives WORD indexes into a logical palette; with the default palette
        // of this layer they are read as grey levels, which nothing here relies on.
        const std::size_t entry = usage == DIB_PAL_COLORS ? 2 : 4;
        if (length - std::min(length, at) < count * entry)
            return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            const BYTE* q = p + at + i * entry;
            out->palette.push_back(entry == 4 ? qRgb(q[2], q[1], q[0])
                                              : qRgb(q[0], q[0], q[0]));
        }
        at += count * entry;
    }
    out->headerBytes = at;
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

QRgb PixelAt(const CDibLayout& l, const BYTE* row, int x)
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
        const std::uint32_t v = ReadU16(row + 2 * x);
        return qRgb(Channel(v, l.masks[0]), Channel(v, l.masks[1]), Channel(v, l.masks[2]));
    }
    case 24: return qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    default: {
        const std::uint32_t v = ReadU32(row + 4 * x);
        return qRgb(Channel(v, l.masks[0]), Channel(v, l.masks[1]), Channel(v, l.masks[2]));
    }
    }
}

// Decodes rows `first` … `first + count − 1` (top-down numbering) from `bits`, which holds
// the scan lines from `firstScan` on (scan 0 is the first row stored: the bottom one of a
// bottom-up DIB). Rows outside the stored band stay transparent-black and are not drawn.
QImage Decode(const CDibLayout& l, const BYTE* bits, int firstScan, int scanCount)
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

bool IsBlackAndWhite(const CDibLayout& l)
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
    CDibLayout l;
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
    CDibLayout l;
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
    CDibLayout l;
    if (!ReadLayout(reinterpret_cast<const BYTE*>(pbmih), kUnknownLength, iUsage, &l))
        return nullptr;
    QImage image(l.width, l.height, QImage::Format_RGB32);
    image.fill(Qt::black);
    if ((flInit & CBM_INIT) && pjBits != nullptr) {
        CDibLayout full;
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
    CDibLayout l;
    if (!ReadLayout(pDib, cbDib, DIB_RGB_COLORS, &l))
        return nullptr;
    // Every row must be there: a resource cut short is refused, not read past its end.
    const std::size_t rows = l.stride * static_cast<std::size_t>(l.height);
    if (cbDib - l.headerBytes < rows)
        return nullptr;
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
