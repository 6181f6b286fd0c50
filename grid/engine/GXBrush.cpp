/*
 * Packs a cell's fill into three DWORDs and turns it into a LOGBRUSH, a line of numbers or an
 * archive entry. Setters replace just their own bits and return the brush, so calls can be
 * chained; colours pass through GXEncodeColor first. Word 0 holds the hatch in bits 0 to 2, the
 * fore kind in bits 3 and 4, the back kind in bits 5 and 6 and the fore colour from bit 7; word 1
 * holds the back colour and, from bit 24, the pattern index; word 2 holds the style.
 */
#include "grid/engine/GXBrush.h"

#include "grid/engine/GXAbstractStyleSerializeImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "platform/core/Archive.h"
#include "platform/core/IntegerText.h"
#include "platform/ui/framework/Bitmap.h"

namespace {

constexpr int kDefaultPattern = 63;

}    // namespace

CGXBrush::CGXBrush() : m_dw{0, 0, 0}
{
    SetBkColor(RGB(255, 255, 255));
    m_dw[1] |= DWORD{kDefaultPattern} << 24;
}

CGXBrush::CGXBrush(UINT style, COLORREF color, LONG hatch) : CGXBrush()
{
    SetStyle(style);
    SetColor(color);
    SetHatch(hatch);
}

CGXBrush& CGXBrush::SetStyle(UINT style)
{
    m_dw[2] = style & 3;
    return *this;
}

CGXBrush& CGXBrush::SetHatch(LONG hatch)
{
    m_dw[0] = (m_dw[0] & ~DWORD{7}) | (static_cast<DWORD>(hatch) & 7);
    return *this;
}

CGXBrush& CGXBrush::SetPattern(int index)
{
    // Bits 24 to 30 take the index, so 130 is stored as 2.
    m_dw[1] = (m_dw[1] & 0x00FFFFFF) | ((static_cast<DWORD>(index) & 0x7F) << 24);
    return SetStyle(BS_PATTERN);
}

CGXBrush& CGXBrush::SetColor(COLORREF color)
{
    const GXStoredColor c = GXEncodeColor(color);
    // 0x67 keeps the hatch (bits 0 to 2) and the back kind (bits 5 and 6).
    m_dw[0] = (m_dw[0] & 0x67) | (DWORD{c.kind} << 3) | (c.rgb << 7);
    return *this;
}

CGXBrush& CGXBrush::SetBkColor(COLORREF color)
{
    const GXStoredColor c = GXEncodeColor(color);
    m_dw[0] = (m_dw[0] & ~DWORD{0x60}) | (DWORD{c.kind} << 5);
    m_dw[1] = (m_dw[1] & 0x7F000000) | c.rgb;
    return *this;
}

const LOGBRUSH& CGXBrush::GetLogBrush() const
{
    // The object is shared, so the next call, on whichever brush, overwrites what an earlier
    // reference shows.
    static LOGBRUSH lb;
    lb.lbStyle = GetStyle();
    lb.lbColor = GetColor();
    lb.lbHatch = static_cast<ULONG_PTR>(GetHatch());
    if (GetStyle() == BS_PATTERN) {
        // A pattern brush is made from its 8x8 bitmap; a pattern without one draws nothing.
        CBitmap* bitmap = GetDrawingAndFormatting()->GetPatternBitmap(GetPattern());
        if (bitmap != nullptr)
            lb.lbHatch = reinterpret_cast<ULONG_PTR>(bitmap->GetSafeHandle());
        else
            lb.lbStyle = BS_HOLLOW;
    }
    return lb;
}

CString CGXBrush::GetDescription() const
{
    const GXStoredColor fore = Fore();
    const GXStoredColor back = Back();
    // A system colour writes its index as red and 254 minus it on top: index 5 gives 249, which
    // SetColor turns back into 5.
    const DWORD top = fore.kind == 3 ? 254 - fore.rgb : fore.kind;
    CString text;
    text.Format("%lu %ld %d %d %d %d %d %d %d", static_cast<unsigned long>(GetStyle()),
                static_cast<long>(GetStyle() == BS_PATTERN ? GetPattern() : GetHatch()),
                static_cast<int>(fore.rgb & 0xFF), static_cast<int>((fore.rgb >> 8) & 0xFF),
                static_cast<int>((fore.rgb >> 16) & 0xFF), static_cast<int>(back.rgb & 0xFF),
                static_cast<int>((back.rgb >> 8) & 0xFF), static_cast<int>((back.rgb >> 16) & 0xFF),
                static_cast<int>(top));
    return text;
}

CGXBrush& CGXBrush::SetDescription(LPCTSTR pszDescription)
{
    // Numbers past the 32-bit range stop at its limits: "4294967296" is no longer a red of 0.
    LONG n[9] = {};
    const int count = ReadLongSequence(pszDescription, n, 9);
    // Fewer than five numbers lack a full fore colour: both colours become black, while style,
    // hatch and pattern stay.
    if (count < 5) {
        SetColor(0);
        SetBkColor(0);
        return *this;
    }
    SetStyle(static_cast<UINT>(n[0]));
    if (GetStyle() == BS_PATTERN)
        SetPattern(static_cast<int>(n[1]));
    else
        SetHatch(static_cast<LONG>(n[1]));
    const DWORD top = count >= 9 ? static_cast<DWORD>(n[8]) & 0xFF : 0;
    // A palette index (top byte 1) is made of red and green alone.
    const DWORD blue = top == 1 ? 0 : static_cast<DWORD>(n[4]) & 0xFF;
    SetColor((static_cast<DWORD>(n[2]) & 0xFF) | (static_cast<DWORD>(n[3]) & 0xFF) << 8 |
             blue << 16 | top << 24);
    // Texts with five to seven numbers have no full back colour and get black.
    if (count >= 8)
        SetBkColor(RGB(n[5], n[6], n[7]));
    else
        SetBkColor(0);
    return *this;
}

CArchive& operator<<(CArchive& ar, const CGXBrush& brush)
{
    if (CGXAbstractStyleSerializeImp* imp = GXGetAppData()->m_pStyleSerializeImp)
        imp->SerializeBrush(ar, const_cast<CGXBrush&>(brush));
    return ar;
}

CArchive& operator>>(CArchive& ar, CGXBrush& brush)
{
    if (CGXAbstractStyleSerializeImp* imp = GXGetAppData()->m_pStyleSerializeImp)
        imp->SerializeBrush(ar, brush);
    return ar;
}
