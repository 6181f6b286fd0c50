/*
 * A device context that draws into its own bitmap and also writes a line of text for the calls
 * made on it, so a test can check both the pixels and the calls. Each override builds its line and
 * passes the call on to CDC. Drawing and clipping calls go through Add with the answer of a CDepth
 * object, which keeps calls made inside another recorded call out of the log. Attribute calls go
 * through AddAttribute, which also needs m_attributes to be set. The helpers at the top fix the
 * text format the expected lines must follow.
 */
#include "tests/support/RecordingDC.h"

#include <cstdio>

namespace {

std::string Color(COLORREF c)
{
    // Exactly "#", six digits and the terminator. COLORREF keeps red in its lowest byte, so the
    // macros give the usual order: RGB(255, 128, 0) is "#FF8000".
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

// `digits` is a minimum filled with zeros: 0x25 with 4 digits is "0x0025". Longer values are not
// cut.
std::string Hex(DWORD value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
    return text;
}

std::string Point(int x, int y)
{
    return std::to_string(x) + "," + std::to_string(y);
}

std::string Rect(const RECT* r)
{
    // A missing rectangle is logged as "-", as text output may be called without one.
    if (r == nullptr)
        return "-";
    return Point(r->left, r->top) + "," + Point(r->right, r->bottom);
}

std::string Rect(int l, int t, int r, int b)
{
    const RECT rect{l, t, r, b};
    return Rect(&rect);
}

// Text in double quotes; a quote or backslash inside is escaped so a line reads back clearly.
std::string Quoted(LPCSTR text, int count)
{
    std::string out = "\"";
    if (text != nullptr) {
        // A negative count means the text ends at its terminator; otherwise exactly `count`
        // characters are taken, without looking for one.
        const std::size_t n = count < 0 ? std::char_traits<char>::length(text)
                                        : static_cast<std::size_t>(count);
        for (std::size_t i = 0; i < n; ++i) {
            if (text[i] == '"' || text[i] == '\\')
                out += '\\';
            out += text[i];
        }
    }
    return out + "\"";
}

// Only an exact match gets a name. Other codes print as six digits, so 0x00AA0029 reads
// "0xAA0029".
std::string RopName(DWORD rop)
{
    struct Named { DWORD rop; const char* name; };
    static const Named kNames[] = {
        {SRCCOPY, "SRCCOPY"},     {SRCPAINT, "SRCPAINT"},   {SRCAND, "SRCAND"},
        {SRCINVERT, "SRCINVERT"}, {SRCERASE, "SRCERASE"},   {NOTSRCCOPY, "NOTSRCCOPY"},
        {NOTSRCERASE, "NOTSRCERASE"}, {MERGECOPY, "MERGECOPY"}, {MERGEPAINT, "MERGEPAINT"},
        {PATCOPY, "PATCOPY"},     {PATPAINT, "PATPAINT"},   {PATINVERT, "PATINVERT"},
        {DSTINVERT, "DSTINVERT"}, {BLACKNESS, "BLACKNESS"}, {WHITENESS, "WHITENESS"},
    };
    for (const Named& n : kNames)
        if (n.rop == rop)
            return n.name;
    return Hex(rop, 6);
}

// How a brush reads in the log: its colour for a solid brush, else its kind.
std::string Brush(CBrush* brush)
{
    LOGBRUSH lb{};
    // GetObject returns 0 for a handle it cannot describe, so a CBrush without a usable brush
    // reads the same as a null pointer.
    if (brush == nullptr || ::GetObject(brush->m_hObject, sizeof lb, &lb) == 0)
        return "no-brush";
    switch (lb.lbStyle) {
    case BS_SOLID: return Color(lb.lbColor);
    case BS_NULL: return "null";
    case BS_HATCHED: return "hatch" + std::to_string(lb.lbHatch) + " " + Color(lb.lbColor);
    default: return "pattern";
    }
}

// Each point brings its own leading space, so callers append the result straight to the call's
// name: "Polyline 0,0 10,0". A null array or a count of zero adds nothing.
std::string Points(const POINT* points, int count)
{
    std::string out;
    for (int i = 0; points != nullptr && i < count; ++i)
        out += " " + Point(points[i].x, points[i].y);
    return out;
}

} // namespace

CRecordingDC::CRecordingDC(int width, int height)
{
    CreateCompatibleDC(nullptr);
    // A new memory DC holds only a one-pixel bitmap, so drawing needs this one selected. The
    // bitmap selected before is kept for the destructor.
    m_bitmap = ::CreateBitmap(width, height, 1, 32, nullptr);
    m_oldBitmap = ::SelectObject(m_hDC, m_bitmap);
    // A bitmap created without bits has undefined contents, so it is painted white to give pixel
    // checks a known start. The global FillRect bypasses the override and leaves no line.
    const RECT all{0, 0, width, height};
    ::FillRect(m_hDC, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
}

// The old bitmap goes back first, because a bitmap still selected into a DC cannot be deleted.
CRecordingDC::~CRecordingDC()
{
    ::SelectObject(m_hDC, m_oldBitmap);
    ::DeleteObject(m_bitmap);
}

void CRecordingDC::Add(bool outermost, std::string line)
{
    if (outermost)
        m_log.push_back(std::move(line));
}

// Takes no CDepth object and only tests the depth, so an attribute set while a recorded drawing
// call is running is left out.
void CRecordingDC::AddAttribute(std::string line)
{
    if (m_attributes && m_depth == 0)
        m_log.push_back(std::move(line));
}

int CRecordingDC::SaveDC()
{
    CDepth depth(*this);
    // Runs before logging, unlike the other overrides, because the line contains the level it
    // returns.
    const int level = CDC::SaveDC();
    Add(depth.Outermost(), "SaveDC " + std::to_string(level));
    return level;
}

BOOL CRecordingDC::RestoreDC(int nSavedDC)
{
    CDepth depth(*this);
    // Logs the argument as passed, so a relative -1 stays -1 and is not turned into a level.
    Add(depth.Outermost(), "RestoreDC " + std::to_string(nSavedDC));
    return CDC::RestoreDC(nSavedDC);
}

CGdiObject* CRecordingDC::SelectGdiObject(HGDIOBJ hObject)
{
    // Only fonts leave a line; selecting a pen, brush or bitmap passes through unlogged. A font
    // reads like: SelectFont "Arial" -13 400, with height and weight last.
    if (::GetObjectType(hObject) == OBJ_FONT) {
        LOGFONT lf{};
        ::GetObject(hObject, sizeof lf, &lf);
        AddAttribute("SelectFont " + Quoted(lf.lfFaceName, -1) + " " +
                     std::to_string(lf.lfHeight) + " " + std::to_string(lf.lfWeight));
    }
    return CDC::SelectGdiObject(hObject);
}

CFont* CRecordingDC::SelectObject(CFont* pFont)
{
    // Goes through SelectGdiObject so that the font is logged there. A null font changes nothing,
    // and the cast gives null if the object returned is no CFont.
    return pFont == nullptr ? nullptr : dynamic_cast<CFont*>(SelectGdiObject(pFont->m_hObject));
}

COLORREF CRecordingDC::SetTextColor(COLORREF crColor)
{
    AddAttribute("SetTextColor " + Color(crColor));
    return CDC::SetTextColor(crColor);
}

COLORREF CRecordingDC::SetBkColor(COLORREF crColor)
{
    AddAttribute("SetBkColor " + Color(crColor));
    return CDC::SetBkColor(crColor);
}

int CRecordingDC::SetBkMode(int nBkMode)
{
    // Every mode other than TRANSPARENT is logged as OPAQUE.
    AddAttribute(std::string("SetBkMode ") + (nBkMode == TRANSPARENT ? "TRANSPARENT" : "OPAQUE"));
    return CDC::SetBkMode(nBkMode);
}

int CRecordingDC::SetROP2(int nDrawMode)
{
    // Logged as the plain number, so R2_XORPEN appears as 7.
    AddAttribute("SetROP2 " + std::to_string(nDrawMode));
    return CDC::SetROP2(nDrawMode);
}

UINT CRecordingDC::SetTextAlign(UINT nFlags)
{
    // The flags are logged combined: TA_RIGHT | TA_BASELINE is "0x1A".
    AddAttribute("SetTextAlign " + Hex(nFlags, 2));
    return CDC::SetTextAlign(nFlags);
}

int CRecordingDC::SetMapMode(int nMapMode)
{
    // Also a plain number: MM_TEXT is 1.
    AddAttribute("SetMapMode " + std::to_string(nMapMode));
    return CDC::SetMapMode(nMapMode);
}

int CRecordingDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    CDepth depth(*this);
    // Coordinates are logged as the caller gave them, before CDC applies them.
    Add(depth.Outermost(), "IntersectClipRect " + Rect(x1, y1, x2, y2));
    return CDC::IntersectClipRect(x1, y1, x2, y2);
}

int CRecordingDC::ExcludeClipRect(int x1, int y1, int x2, int y2)
{
    CDepth depth(*this);
    Add(depth.Outermost(), "ExcludeClipRect " + Rect(x1, y1, x2, y2));
    return CDC::ExcludeClipRect(x1, y1, x2, y2);
}

int CRecordingDC::SelectClipRgn(CRgn* pRgn)
{
    CDepth depth(*this);
    // Null removes the clipping and is logged as such. For a real region only the bounding box is
    // written, so two shapes with the same box give the same line.
    if (pRgn == nullptr) {
        Add(depth.Outermost(), "SelectClipRgn NULL");
    } else {
        RECT box{};
        pRgn->GetRgnBox(&box);
        Add(depth.Outermost(), "SelectClipRgn " + Rect(&box));
    }
    return CDC::SelectClipRgn(pRgn);
}

CPoint CRecordingDC::MoveTo(int x, int y)
{
    CDepth depth(*this);
    Add(depth.Outermost(), "MoveTo " + Point(x, y));
    return CDC::MoveTo(x, y);
}

BOOL CRecordingDC::LineTo(int x, int y)
{
    CDepth depth(*this);
    Add(depth.Outermost(), "LineTo " + Point(x, y));
    return CDC::LineTo(x, y);
}

BOOL CRecordingDC::Polyline(const POINT* lpPoints, int nCount)
{
    CDepth depth(*this);
    Add(depth.Outermost(), "Polyline" + Points(lpPoints, nCount));
    return CDC::Polyline(lpPoints, nCount);
}

BOOL CRecordingDC::Polygon(const POINT* lpPoints, int nCount)
{
    CDepth depth(*this);
    Add(depth.Outermost(), "Polygon" + Points(lpPoints, nCount));
    return CDC::Polygon(lpPoints, nCount);
}

BOOL CRecordingDC::Rectangle(int x1, int y1, int x2, int y2)
{
    CDepth depth(*this);
    Add(depth.Outermost(), "Rectangle " + Rect(x1, y1, x2, y2));
    return CDC::Rectangle(x1, y1, x2, y2);
}

BOOL CRecordingDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    CDepth depth(*this);
    // The last pair is the width and height of the corner ellipse, not a point.
    Add(depth.Outermost(), "RoundRect " + Rect(x1, y1, x2, y2) + " " + Point(x3, y3));
    return CDC::RoundRect(x1, y1, x2, y2, x3, y3);
}

BOOL CRecordingDC::Ellipse(int x1, int y1, int x2, int y2)
{
    CDepth depth(*this);
    Add(depth.Outermost(), "Ellipse " + Rect(x1, y1, x2, y2));
    return CDC::Ellipse(x1, y1, x2, y2);
}

void CRecordingDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    CDepth depth(*this);
    // Solid brushes are logged by colour, so two different brush objects of one colour give equal
    // lines.
    Add(depth.Outermost(), "FillRect " + Rect(lpRect) + " " + Brush(pBrush));
    CDC::FillRect(lpRect, pBrush);
}

void CRecordingDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    CDepth depth(*this);
    Add(depth.Outermost(), "FrameRect " + Rect(lpRect) + " " + Brush(pBrush));
    CDC::FrameRect(lpRect, pBrush);
}

void CRecordingDC::InvertRect(LPCRECT lpRect)
{
    CDepth depth(*this);
    Add(depth.Outermost(), "InvertRect " + Rect(lpRect));
    CDC::InvertRect(lpRect);
}

void CRecordingDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    CDepth depth(*this);
    // `depth` stays alive through the base call below, so other overrides that CDC may use to fill
    // the rectangle add no lines of their own.
    Add(depth.Outermost(), "FillSolidRect " + Rect(lpRect) + " " + Color(clr));
    CDC::FillSolidRect(lpRect, clr);
}

void CRecordingDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    CDepth depth(*this);
    Add(depth.Outermost(),
        "Draw3dRect " + Rect(lpRect) + " " + Color(clrTopLeft) + " " + Color(clrBottomRight));
    CDC::Draw3dRect(lpRect, clrTopLeft, clrBottomRight);
}

void CRecordingDC::DrawFocusRect(LPCRECT lpRect)
{
    CDepth depth(*this);
    Add(depth.Outermost(), "DrawFocusRect " + Rect(lpRect));
    CDC::DrawFocusRect(lpRect);
}

BOOL CRecordingDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags)
{
    CDepth depth(*this);
    // Logged before the call because BF_ADJUST makes DrawEdge shrink the caller's rectangle.
    Add(depth.Outermost(), "DrawEdge " + Rect(lpRect) + " " + Hex(nEdge, 4) + " " + Hex(nFlags, 4));
    return CDC::DrawEdge(lpRect, nEdge, nFlags);
}

BOOL CRecordingDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    CDepth depth(*this);
    // The second pair is width and height, unlike the right and bottom that Rect prints:
    // "10,20,5,5" is a 5 by 5 area at 10,20.
    Add(depth.Outermost(),
        "PatBlt " + Point(x, y) + "," + Point(nWidth, nHeight) + " " + RopName(dwRop));
    return CDC::PatBlt(x, y, nWidth, nHeight, dwRop);
}

BOOL CRecordingDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                          DWORD dwRop)
{
    CDepth depth(*this);
    // The source DC itself is not named, only the position read from it.
    Add(depth.Outermost(), "BitBlt " + Point(x, y) + "," + Point(nWidth, nHeight) + " from " +
                               Point(xSrc, ySrc) + " " + RopName(dwRop));
    return CDC::BitBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, dwRop);
}

BOOL CRecordingDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc,
                              int ySrc, int nSrcWidth, int nSrcHeight, DWORD dwRop)
{
    CDepth depth(*this);
    // Both rectangles are written as position and size, the destination first.
    Add(depth.Outermost(), "StretchBlt " + Point(x, y) + "," + Point(nWidth, nHeight) + " from " +
                               Point(xSrc, ySrc) + "," + Point(nSrcWidth, nSrcHeight) + " " +
                               RopName(dwRop));
    return CDC::StretchBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, nSrcWidth, nSrcHeight,
                           dwRop);
}

BOOL CRecordingDC::TextOut(int x, int y, LPCSTR lpszString, int nCount)
{
    CDepth depth(*this);
    Add(depth.Outermost(), "TextOut " + Point(x, y) + " " + Quoted(lpszString, nCount));
    return CDC::TextOut(x, y, lpszString, nCount);
}

BOOL CRecordingDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString,
                              UINT nCount, LPINT lpDxWidths)
{
    CDepth depth(*this);
    // Gives "OPAQUE", "CLIPPED", "OPAQUE|CLIPPED" or "0". Other option bits and the character
    // spacing in lpDxWidths do not appear in the log.
    std::string options;
    if (nOptions & ETO_OPAQUE)
        options = "OPAQUE";
    if (nOptions & ETO_CLIPPED)
        options += options.empty() ? "CLIPPED" : "|CLIPPED";
    if (options.empty())
        options = "0";
    // The cast turns a count of UINT(-1) into -1, which Quoted reads as "up to the terminator".
    Add(depth.Outermost(), "ExtTextOut " + Point(x, y) + " " + options + " " + Rect(lpRect) +
                               " " + Quoted(lpszString, static_cast<int>(nCount)));
    return CDC::ExtTextOut(x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

int CRecordingDC::DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    // Taken for measurements too, so drawing overrides reached while measuring stay out of the log
    // as well. A logged format is the combined flags: DT_CENTER | DT_VCENTER | DT_SINGLELINE is
    // "0x0025".
    CDepth depth(*this);
    // A measurement draws nothing, so it leaves no line.
    if (!(nFormat & DT_CALCRECT))
        Add(depth.Outermost(), "DrawText " + Rect(lpRect) + " " + Hex(nFormat, 4) + " " +
                                   Quoted(lpszString, nCount));
    return CDC::DrawText(lpszString, nCount, lpRect, nFormat);
}
