#pragma once

#include "platform/core/Types.h"

// The grid's colour encoding. A COLORREF whose top byte lies from 0x41 to 0xFE stands for the
// system colour with index 254 minus the top byte; any other COLORREF is itself, its top
// byte's low two bits giving its kind (0 RGB, 1 palette index, 2 palette-relative RGB; 3 is
// taken as RGB).
// Stored, a colour is 24 bits and a 2-bit kind, kind 3 meaning a system colour whose index the
// 24 bits hold.
struct GXStoredColor
{
    DWORD rgb = 0;        // 24 bits
    unsigned kind = 0;    // 2 bits
};

inline GXStoredColor GXEncodeColor(COLORREF color)
{
    const DWORD top = color >> 24;
    if (top >= 0x41 && top <= 0xFE)
        return {254 - top, 3};
    // Kind 3 is the system colours' alone: such a top byte outside their range is plain RGB.
    const unsigned kind = top & 3;
    return {color & 0xFFFFFF, kind == 3 ? 0u : kind};
}

// The COLORREF of a stored colour as the style's text colour and the archive and text forms
// give it: a system colour as its current value with 254 - index in the top byte.
COLORREF GXColorValue(GXStoredColor stored);

// The plain COLORREF to draw with: a system colour is resolved to its current value.
COLORREF GXColorResolved(GXStoredColor stored);
