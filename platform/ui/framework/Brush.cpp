/*
 * Wraps GDI brushes, passing each newly created handle to Attach. The constructors with arguments
 * run the matching Create call and drop its BOOL, so a caller who must know of a failure should
 * default-construct and call Create itself.
 */
#include "platform/ui/framework/Brush.h"

#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/window/PaintQt.h"

IMPLEMENT_DYNAMIC(CBrush, CGdiObject)

CBrush::CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
CBrush::CBrush(int nIndex, COLORREF crColor) { CreateHatchBrush(nIndex, crColor); }
CBrush::CBrush(CBitmap* pBitmap) { CreatePatternBrush(pBitmap); }

CBrush* PASCAL CBrush::FromHandle(HBRUSH hBrush)
{
    // Null when the handle's wrapper is of another class.
    return dynamic_cast<CBrush*>(CGdiObject::FromHandle(hBrush));
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }

BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor)
{
    return Attach(::CreateHatchBrush(nIndex, crColor));
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    if (pBitmap == nullptr)
        return FALSE;
    // Reads the bitmap's handle without taking it over; the CBitmap keeps it.
    return Attach(::CreatePatternBrush(static_cast<HBITMAP>(pBitmap->m_hObject)));
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush)
{
    return Attach(::CreateBrushIndirect(lpLogBrush));
}

BOOL CBrush::CreateSysColorBrush(int nIndex)
{
    // An own brush with the colour of now, which the owner may delete.
    return Attach(::CreateSolidBrush(GetSysColor(nIndex)));
}

int CBrush::GetLogBrush(LOGBRUSH* pLogBrush)
{
    return ::GetObject(m_hObject, sizeof(LOGBRUSH), pLogBrush);
}
