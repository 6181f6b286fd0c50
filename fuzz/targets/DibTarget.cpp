#include "fuzz/FuzzTarget.h"

#include "platform/ui/gdi/WinGdi.h"

#include <cstring>

namespace {

std::int32_t ReadI32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                     std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
}

} // namespace

// A packed DIB, as a bitmap resource holds it: refused, or a bitmap of the header's size; a
// header that made a bitmap also draws through StretchDIBits from rows of its size.
TORVELLAN_FUZZ_TARGET(dib)
{
    HBITMAP bitmap = CreateBitmapFromPackedDib(data, static_cast<DWORD>(size));
    if (bitmap == nullptr)
        return 0;
    FUZZ_CHECK(size >= 40);
    const std::int32_t width = ReadI32(data + 4);
    const std::int32_t height = ReadI32(data + 8);
    const int bitCount = data[14] | data[15] << 8;
    BITMAP info{};
    FUZZ_CHECK(GetObject(bitmap, sizeof info, &info) == sizeof info);
    FUZZ_CHECK(info.bmWidth == width);
    FUZZ_CHECK(info.bmHeight == (height < 0 ? -height : height));
    DeleteObject(bitmap);

    const std::size_t stride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
    const std::vector<BYTE> rows(stride * static_cast<std::size_t>(info.bmHeight), 0x5A);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(dc, 16, 16);
    HGDIOBJ old = SelectObject(dc, target);
    StretchDIBits(dc, 0, 0, 16, 16, 0, 0, info.bmWidth, info.bmHeight, rows.data(),
                  reinterpret_cast<const BITMAPINFO*>(data), DIB_RGB_COLORS, SRCCOPY);
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    return 0;
}
