#pragma once

#include "grid/engine/GXColorEncoding.h"

#include "platform/core/String.h"
#include "platform/ui/gdi/WinGdi.h"

class CArchive;
class CGXBrush;

// One border side of a cell style: pen style (7: the side is not set), width and colour in the
// grid's colour encoding, packed into two DWORDs that are copied and compared bytewise
// (unused bits stay zero).
class CGXPen
{
public:
    static constexpr UINT kNotSet = 7;

    CGXPen();
    CGXPen(UINT style, int width, COLORREF color);

    bool operator==(const CGXPen& other) const = default;

    UINT GetStyle() const { return m_dw[0] & 7; }
    int GetWidth() const { return static_cast<int>((m_dw[0] >> 3) & 0xFFFF); }
    // The colour to draw with: a system colour resolved.
    COLORREF GetColor() const { return GXColorResolved(Color()); }
    // As the archive and text forms give it: a system colour keeps 254 - index on top.
    COLORREF GetColorEncoded() const { return GXColorValue(Color()); }
    GXStoredColor Color() const { return {m_dw[1] & 0xFFFFFF, (m_dw[0] >> 19) & 3}; }

    // Each stores its part; SetWidth and SetColor mark the side set.
    CGXPen& SetStyle(UINT style);
    CGXPen& SetWidth(int width);
    CGXPen& SetColor(COLORREF color);
    BOOL GetInclude() const { return GetStyle() != kNotSet; }
    // TRUE turns "not set" into PS_SOLID and keeps other styles; FALSE makes the side not set.
    CGXPen& SetInclude(BOOL b);

    // The LOGPEN to draw with (one static object).
    const LOGPEN& GetLogPen() const;
    // For dashed and dotted borders (styles 1 to 4): makes brush a pattern brush (patterns
    // 33-36 horizontal, 37-40 vertical) in the pen's colour on the interior's; PS_NULL copies
    // the interior. FALSE for styles drawn with a pen.
    BOOL GetPatternBrush(CGXBrush& brush, const CGXBrush& interior, BOOL bHorz,
                         BOOL bBlackWhite) const;

    // Text form "style width r g b top" (see the style-serialisation feature).
    CString GetDescription() const;
    CGXPen& SetDescription(LPCTSTR pszDescription);

    DWORD GetWord(int i) const { return m_dw[i]; }

private:
    DWORD m_dw[2];
};

// The archive form, through the application's style-serialisation feature (nothing without
// it).
CArchive& operator<<(CArchive& ar, const CGXPen& pen);
CArchive& operator>>(CArchive& ar, CGXPen& pen);
