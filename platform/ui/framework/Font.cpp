/*
 * Creates font handles from a LOGFONT, a full parameter list or a point size, and puts each into
 * the object with Attach. The point-size calls turn the height into pixels for a device and then
 * go through CreateFontIndirect.
 */
#include "platform/ui/framework/Font.h"

#include "platform/ui/framework/DC.h"

#include <cmath>
#include <cstring>

IMPLEMENT_DYNAMIC(CFont, CGdiObject)

CFont* PASCAL CFont::FromHandle(HFONT hFont)
{
    return dynamic_cast<CFont*>(CGdiObject::FromHandle(hFont));
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont)
{
    return Attach(::CreateFontIndirect(lpLogFont));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                       BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                       BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality,
                       BYTE nPitchAndFamily, LPCSTR lpszFacename)
{
    return Attach(::CreateFont(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic,
                               bUnderline, cStrikeOut, nCharSet, nOutPrecision, nClipPrecision,
                               nQuality, nPitchAndFamily, lpszFacename));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC)
{
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = nPointSize;
    // lf starts zeroed and its last byte is not written, so a cut name stays terminated.
    if (lpszFaceName != nullptr)
        std::strncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC)
{
    if (lpLogFont == nullptr)
        return FALSE;
    // Without a DC the screen's is borrowed, and only that one is released.
    HDC hdc = pDC != nullptr ? pDC->m_hAttribDC : ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(hdc, LOGPIXELSY);
    if (pDC == nullptr)
        ::ReleaseDC(nullptr, hdc);
    LOGFONT lf = *lpLogFont;
    // An inch has 72 points, so 720 tenths: 120 at 96 dpi gives 120 * 96 / 720 = 16, stored as -16
    // for a character height. The sign of the input is ignored.
    lf.lfHeight = -static_cast<LONG>(std::lround(std::abs(lf.lfHeight) * dpi / 720.0));
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* pLogFont)
{
    return ::GetObject(m_hObject, sizeof(LOGFONT), pLogFont);
}
