#pragma once

#include "platform/core/Types.h"

#include <cstddef>
#include <cstdint>

// What a device-independent bitmap's header says about the bytes after it: a BITMAPINFOHEADER
// (40 bytes or longer), the three masks of BI_BITFIELDS, the colour table, then rows padded to
// 32 bits, bottom-up unless the height is negative. The drawing functions read their headers
// through it, and so does code that recolours or draws a bitmap resource in place.
struct CDibLayout
{
    int width = 0;
    int height = 0;                        // rows, always positive
    bool bottomUp = true;
    int bitCount = 0;
    std::uint32_t masks[3] = {0, 0, 0};    // red, green, blue for BI_BITFIELDS and 16/32 bits
    std::size_t colorTable = 0;            // offset of the colour table
    std::size_t colors = 0;                // its entries
    std::size_t colorBytes = 4;            // an entry: an RGBQUAD, or a WORD for DIB_PAL_COLORS
    std::size_t stride = 0;                // bytes per row
    std::size_t headerBytes = 0;           // offset of the rows: header, masks and colour table
};

// Reads the header, masks and colour table layout from `p`, of which `length` bytes are there
// (SIZE_MAX for a caller's BITMAPINFO, trusted as GDI trusts it); false when the header is not
// one the drawing functions draw or the bytes end early. Fields are read byte by byte.
bool ReadDibLayout(const BYTE* p, std::size_t length, UINT usage, CDibLayout& layout);

// A packed DIB (a bitmap resource: header, colour table and rows in one block of `length`
// bytes) with RGBQUAD colours: as ReadDibLayout, and every row must be in the block.
bool ReadPackedDibLayout(const BYTE* p, std::size_t length, CDibLayout& layout);
