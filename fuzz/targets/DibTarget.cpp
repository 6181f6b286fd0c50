#include "fuzz/FuzzTarget.h"

#include "platform/core/Endian.h"
#include "platform/ui/gdi/DibLayout.h"
#include "platform/ui/gdi/WinGdi.h"

#include <cstring>

// A packed DIB, as a bitmap resource holds it: the layout the grid recolours and draws in
// place lies within the bytes; the bitmap is refused exactly when the layout is, or has the
// header's size; a header that made a bitmap also draws through StretchDIBits from rows of its
// size.
TORVELLAN_FUZZ_TARGET(dib)
{
    CDibLayout layout;
    const bool laidOut = ReadPackedDibLayout(data, size, layout);
    if (laidOut) {
        FUZZ_CHECK(layout.colorTable + layout.colors * layout.colorBytes == layout.headerBytes);
        FUZZ_CHECK(layout.headerBytes <= size);
        FUZZ_CHECK(layout.stride * static_cast<std::size_t>(layout.height) <=
                   size - layout.headerBytes);
    }
    HBITMAP bitmap = CreateBitmapFromPackedDib(data, static_cast<DWORD>(size));
    FUZZ_CHECK((bitmap != nullptr) == laidOut);
    if (bitmap == nullptr)
        return 0;
    FUZZ_CHECK(size >= 40);
    const std::int32_t width = ReadI32LE(data + 4);
    const std::int32_t height = ReadI32LE(data + 8);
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
