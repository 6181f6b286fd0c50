/*
 * Packs a border pen into two DWORDs and unpacks it for drawing, text and archives. The first
 * DWORD holds the style in bits 0 to 2, the width in bits 3 to 18 and the colour's kind in bits 19
 * and 20; the second holds the rest of the colour. Each setter masks out its own bits and leaves
 * the others alone. Storing a width or a colour turns an unset side solid, so a side meant to stay
 * unset needs its style stored afterwards.
 */
#include "grid/engine/GXPen.h"

#include "grid/engine/GXAbstractStyleSerializeImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXBrush.h"
#include "platform/core/Archive.h"
#include "platform/core/IntegerText.h"


CGXPen::CGXPen() : m_dw{kNotSet | (1u << 3), 0}
{
}

CGXPen::CGXPen(UINT style, int width, COLORREF color) : CGXPen()
{
    SetWidth(width);
    SetColor(color);
    // Has to come last: SetWidth and SetColor turn kNotSet into PS_SOLID, so a style of 7 survives
    // only when stored after them.
    SetStyle(style);
}

CGXPen& CGXPen::SetStyle(UINT style)
{
    m_dw[0] = (m_dw[0] & ~DWORD{7}) | (style & 7);
    return *this;
}

CGXPen& CGXPen::SetWidth(int width)
{
    // Only the low 16 bits are kept: 65537 is stored as 1 and -1 as 65535, and the neighbouring
    // fields stay intact.
    m_dw[0] = (m_dw[0] & ~(DWORD{0xFFFF} << 3)) | ((static_cast<DWORD>(width) & 0xFFFF) << 3);
    return SetInclude(TRUE);
}

CGXPen& CGXPen::SetColor(COLORREF color)
{
    const GXStoredColor c = GXEncodeColor(color);
    m_dw[0] = (m_dw[0] & ~(DWORD{3} << 19)) | (DWORD{c.kind} << 19);
    m_dw[1] = c.rgb;
    return SetInclude(TRUE);
}

CGXPen& CGXPen::SetInclude(BOOL b)
{
    if (!b)
        return SetStyle(kNotSet);
    if (GetStyle() == kNotSet)
        SetStyle(PS_SOLID);
    return *this;
}

const LOGPEN& CGXPen::GetLogPen() const
{
    // Refilled on each call for whichever pen asks, so use or copy the result before the next
    // call.
    static LOGPEN lp;
    lp.lopnStyle = GetStyle();
    lp.lopnWidth.x = GetWidth();
    lp.lopnWidth.y = 0;
    lp.lopnColor = GetColor();
    return lp;
}

BOOL CGXPen::GetPatternBrush(CGXBrush& brush, const CGXBrush& interior, BOOL bHorz,
                             BOOL bBlackWhite) const
{
    const UINT style = GetStyle();
    if (style == PS_NULL) {
        brush = interior;
        return TRUE;
    }
    if (style < PS_DASH || style > PS_DASHDOTDOT)
        return FALSE;
    // PS_DASH is 1 and PS_DASHDOTDOT 4: a horizontal dash gives 1 - 1 + 33 = 33, a vertical
    // dash-dot-dot 4 - 1 + 37 = 40.
    brush.SetPattern(static_cast<int>(style) - PS_DASH + (bHorz ? 33 : 37));
    if (bBlackWhite) {
        brush.SetColor(RGB(0, 0, 0));
        brush.SetBkColor(RGB(255, 255, 255));
    } else {
        brush.SetColor(GetColorEncoded());
        // The line's gaps show the cell: a solid interior's colour, else its background.
        brush.SetBkColor(interior.GetStyle() == BS_SOLID ? interior.GetColorEncoded()
                                                         : interior.GetBkColorEncoded());
    }
    return TRUE;
}

CString CGXPen::GetDescription() const
{
    const GXStoredColor c = Color();
    const COLORREF rgb = GetColor();
    // For kind 3 the stored value is an index, so 17 is written as 254 - 17 = 237; other kinds are
    // written as they are.
    const DWORD top = c.kind == 3 ? 254 - c.rgb : c.kind;
    CString text;
    text.Format("%lu %ld %d %d %d %d", static_cast<unsigned long>(GetStyle()),
                static_cast<long>(GetWidth()), static_cast<int>(rgb & 0xFF),
                static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF),
                static_cast<int>(top));
    return text;
}

CGXPen& CGXPen::SetDescription(LPCTSTR pszDescription)
{
    // Numbers past the 32-bit range stop at its limits: "4294967297" is no longer a width of 1.
    LONG n[6] = {};
    const int count = ReadLongSequence(pszDescription, n, 6);
    // SetColor marks the side set, so SetInclude(FALSE) must follow it; the width keeps its old
    // value.
    if (count < 5) {
        SetColor(0);
        return SetInclude(FALSE);
    }
    SetStyle(static_cast<UINT>(n[0]));
    m_dw[0] = (m_dw[0] & ~(DWORD{0xFFFF} << 3)) | ((static_cast<DWORD>(n[1]) & 0xFFFF) << 3);
    const DWORD top = count >= 6 ? static_cast<DWORD>(n[5]) : 0;
    SetColor((static_cast<DWORD>(n[2]) & 0xFF) | (static_cast<DWORD>(n[3]) & 0xFF) << 8 |
             (static_cast<DWORD>(n[4]) & 0xFF) << 16 | (top & 0xFF) << 24);
    return SetInclude(TRUE);
}

CArchive& operator<<(CArchive& ar, const CGXPen& pen)
{
    if (CGXAbstractStyleSerializeImp* imp = GXGetAppData()->m_pStyleSerializeImp)
        imp->SerializePen(ar, const_cast<CGXPen&>(pen));
    return ar;
}

CArchive& operator>>(CArchive& ar, CGXPen& pen)
{
    if (CGXAbstractStyleSerializeImp* imp = GXGetAppData()->m_pStyleSerializeImp)
        imp->SerializePen(ar, pen);
    return ar;
}
