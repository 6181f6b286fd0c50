/*
 * Turns stored colours back into COLORREFs, taking the current value of system colours from the
 * application's cache.
 */
#include "grid/engine/GXColorEncoding.h"

#include "grid/engine/GXAppData.h"

COLORREF GXColorValue(GXStoredColor stored)
{
    if (stored.kind == 3) {
        const int index = static_cast<int>(stored.rgb);
        // Index 5 gives top byte 249, which GXEncodeColor reads back as index 5.
        return (GXGetAppData()->GetSysColorCached(index) & 0xFFFFFF) |
               (static_cast<DWORD>(254 - index) << 24);
    }
    return (stored.rgb & 0xFFFFFF) | (DWORD{stored.kind} << 24);
}

COLORREF GXColorResolved(GXStoredColor stored)
{
    if (stored.kind == 3)
        return GXGetAppData()->GetSysColorCached(static_cast<int>(stored.rgb));
    return (stored.rgb & 0xFFFFFF) | (DWORD{stored.kind} << 24);
}
