#pragma once

#include "grid/engine/GXColorEncoding.h"

#include "platform/core/String.h"
#include "platform/ui/gdi/WinGdi.h"

class CArchive;

// The interior of a cell style: brush style, hatch, pattern index and two colours in the
// grid's colour encoding, packed into three DWORDs that are copied and compared bytewise
// (unused bits stay zero, so equal brushes compare equal).
class CGXBrush
{
public:
    CGXBrush();
    CGXBrush(UINT style, COLORREF color, LONG hatch);

    bool operator==(const CGXBrush& other) const = default;

    // BS_SOLID, BS_HOLLOW, BS_HATCHED or BS_PATTERN (2 bits).
    UINT GetStyle() const { return m_dw[2] & 3; }
    CGXBrush& SetStyle(UINT style);
    LONG GetHatch() const { return static_cast<LONG>(m_dw[0] & 7); }
    CGXBrush& SetHatch(LONG hatch);
    // The pattern index (7 bits) into the pattern bitmaps.
    int GetPattern() const { return static_cast<int>((m_dw[1] >> 24) & 0x7F); }
    // Stores the index and makes the brush a pattern brush.
    CGXBrush& SetPattern(int index);

    // Colours in the grid's encoding; the getters give a system colour resolved.
    CGXBrush& SetColor(COLORREF color);
    COLORREF GetColor() const { return GXColorResolved(Fore()); }
    CGXBrush& SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return GXColorResolved(Back()); }
    // As the archive and text forms give them: a system colour keeps 254 - index on top.
    COLORREF GetColorEncoded() const { return GXColorValue(Fore()); }
    COLORREF GetBkColorEncoded() const { return GXColorValue(Back()); }
    GXStoredColor Fore() const { return {(m_dw[0] >> 7) & 0xFFFFFF, (m_dw[0] >> 3) & 3}; }
    GXStoredColor Back() const { return {m_dw[1] & 0xFFFFFF, (m_dw[0] >> 5) & 3}; }

    // The LOGBRUSH to draw with (one static object): a pattern brush whose index is out of
    // range becomes hollow.
    const LOGBRUSH& GetLogBrush() const;

    // Text form "style hatch r g b r g b top" (see the style-serialisation feature).
    CString GetDescription() const;
    CGXBrush& SetDescription(LPCTSTR pszDescription);

    DWORD GetWord(int i) const { return m_dw[i]; }

private:
    DWORD m_dw[3];
};

// The archive form, through the application's style-serialisation feature (nothing without
// it).
CArchive& operator<<(CArchive& ar, const CGXBrush& brush);
CArchive& operator>>(CArchive& ar, CGXBrush& brush);
