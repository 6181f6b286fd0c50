#include "platform/ui/gdi/DibLayout.h"

#include "platform/core/Endian.h"
#include "platform/ui/gdi/WinGdi.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;

// The bytes left at `at`; none when `at` lies past the end.
std::size_t Left(std::size_t length, std::size_t at)
{
    return length - std::min(length, at);
}

} // namespace

bool ReadDibLayout(const BYTE* p, std::size_t length, UINT usage, CDibLayout& layout)
{
    if (p == nullptr || length < kInfoHeaderSize)
        return false;
    const std::uint32_t size = ReadU32LE(p);
    const std::int32_t width = ReadI32LE(p + 4);
    const std::int32_t height = ReadI32LE(p + 8);
    const std::uint16_t planes = ReadU16LE(p + 12);
    const std::uint16_t bitCount = ReadU16LE(p + 14);
    const std::uint32_t compression = ReadU32LE(p + 16);
    const std::uint32_t clrUsed = ReadU32LE(p + 32);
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
    CDibLayout out;
    out.width = width;
    out.height = height < 0 ? -height : height;
    out.bottomUp = height > 0;
    out.bitCount = bitCount;
    out.stride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
    std::size_t at = size;
    // A header that says it is longer than the bytes there would put the rows past them.
    if (at > length)
        return false;
    if (compression == BI_BITFIELDS) {
        if (Left(length, at) < 12)
            return false;
        for (std::size_t i = 0; i < 3; ++i)
            out.masks[i] = ReadU32LE(p + at + 4 * i);
        at += 12;
    } else if (bitCount == 16) {
        out.masks[0] = 0x7C00;    // 5-5-5
        out.masks[1] = 0x03E0;
        out.masks[2] = 0x001F;
    } else if (bitCount == 32) {
        out.masks[0] = 0x00FF0000;
        out.masks[1] = 0x0000FF00;
        out.masks[2] = 0x000000FF;
    }
    // Up to 8 bits a pixel indexes the table, which holds every colour unless biClrUsed says
    // fewer. Deeper pixels carry their colour; a table there is only the biClrUsed entries
    // of a palette hint, which the rows still follow.
    std::uint32_t count = clrUsed;
    if (bitCount <= 8) {
        const std::uint32_t most = 1u << bitCount;
        count = clrUsed == 0 ? most : clrUsed;
        if (count > most)
            return false;
    }
    // DIB_PAL_COLORS gives WORD indexes into a logical palette.
    out.colorBytes = usage == DIB_PAL_COLORS ? 2 : 4;
    if (Left(length, at) / out.colorBytes < count)
        return false;
    out.colorTable = at;
    out.colors = count;
    out.headerBytes = at + count * out.colorBytes;
    layout = out;
    return true;
}

bool ReadPackedDibLayout(const BYTE* p, std::size_t length, CDibLayout& layout)
{
    CDibLayout read;
    if (!ReadDibLayout(p, length, DIB_RGB_COLORS, read))
        return false;
    // Every row must be there: a block cut short is refused, not read past its end.
    if (Left(length, read.headerBytes) < read.stride * static_cast<std::size_t>(read.height))
        return false;
    layout = read;
    return true;
}
