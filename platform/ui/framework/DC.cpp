/*
 * Wraps GDI device contexts in CDC objects and forwards drawing calls to the GDI functions of the
 * same name. Two maps tie handles to objects: Attach enters the CDC that owns a handle in the
 * permanent map, and FromHandle makes and caches temporary wrappers for handles nobody attached.
 * Output and setters go through m_hDC while most queries and the coordinate mapping read
 * m_hAttribDC; Attach, Detach and FromHandle keep the two equal. The paint, client and window DCs
 * attach a handle in their constructor and must detach it before giving it back, because the base
 * destructor deletes whatever is still attached.
 */
#include "platform/ui/framework/DC.h"

#include "platform/ui/framework/Wnd.h"

#include <map>
#include <memory>

// CDC can be created from its runtime class without arguments; the three window DCs need a window
// for their constructor, so they get type information only.
IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace {

// Owning objects by handle; the pointers are not owned by the map. As a local static it is built
// on first use, so it is ready even for a DC made during static initialisation.
std::map<HDC, CDC*>& Permanent()
{
    static std::map<HDC, CDC*> map;
    return map;
}

// Wrappers for handles without an owning CDC. The map owns the wrapper objects but not the DCs
// behind them.
std::map<HDC, std::unique_ptr<CDC>>& Temporary()
{
    static std::map<HDC, std::unique_ptr<CDC>> map;
    return map;
}

// Wraps a raw GDI handle and gives it back as a T, or nullptr when the wrapper found for it is of
// another class.
template <typename T>
T* Selected(HGDIOBJ old)
{
    return dynamic_cast<T*>(CGdiObject::FromHandle(old));
}

} // namespace

// Deletes the DC only when the permanent map names this object as its owner, so a temporary
// wrapper never destroys a DC it merely refers to. CPaintDC, CClientDC and CWindowDC have detached
// by the time this runs, which leaves m_hDC null here.
CDC::~CDC()
{
    // count comes before operator[], which would otherwise insert an empty entry for an unknown
    // handle.
    if (m_hDC != nullptr && Permanent().count(m_hDC) != 0 && Permanent()[m_hDC] == this)
        DeleteDC();
}

// Returns the owner if there is one, else a temporary wrapper. Asking twice for the same handle
// gives the same wrapper until DeleteTempMap runs; after that the pointer is dangling, so callers
// must not store it.
CDC* PASCAL CDC::FromHandle(HDC hDC)
{
    if (hDC == nullptr)
        return nullptr;
    if (const auto it = Permanent().find(hDC); it != Permanent().end())
        return it->second;
    // operator[] leaves an empty slot for a new handle, which the test below fills; a known handle
    // finds its existing wrapper.
    auto& slot = Temporary()[hDC];
    if (slot == nullptr) {
        slot = std::make_unique<CDC>();
        slot->m_hDC = slot->m_hAttribDC = hDC;
    }
    return slot.get();
}

// Destroys the temporary wrappers and leaves their DCs alone. The handles are cleared first, so
// each destructor stops at its first test.
void PASCAL CDC::DeleteTempMap()
{
    for (auto& [h, dc] : Temporary())
        dc->m_hDC = dc->m_hAttribDC = nullptr;
    Temporary().clear();
}

// Makes this object the owner of hDC. A null handle returns FALSE and changes nothing, so the
// result of a failed creation call can be passed straight in.
BOOL CDC::Attach(HDC hDC)
{
    // The object must be empty: a handle already held would be overwritten without being deleted
    // or released.
    ASSERT(m_hDC == nullptr);
    if (hDC == nullptr)
        return FALSE;
    m_hDC = m_hAttribDC = hDC;
    Permanent()[hDC] = this;
    return TRUE;
}

// Gives up the handle without deleting it; the caller becomes responsible for it. On an empty
// object it returns null.
HDC CDC::Detach()
{
    HDC h = m_hDC;
    if (h != nullptr) {
        // The entry is erased only if it still points here, since a later Attach of the same
        // handle by another object has replaced it.
        const auto it = Permanent().find(h);
        if (it != Permanent().end() && it->second == this)
            Permanent().erase(it);
    }
    m_hDC = m_hAttribDC = nullptr;
    return h;
}

// Creates a memory DC and owns it. With no pDC, GDI makes one compatible with the screen. The
// object must be empty beforehand, as for Attach.
BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    return Attach(::CreateCompatibleDC(pDC != nullptr ? pDC->m_hDC : nullptr));
}

BOOL CDC::DeleteDC()
{
    if (m_hDC == nullptr)
        return FALSE;
    // Detach runs first, so the map entry is gone before the handle dies; the system may hand the
    // same value out again for a new DC.
    return ::DeleteDC(Detach());
}

CWnd* CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }
int CDC::SaveDC() { return ::SaveDC(m_hDC); }
BOOL CDC::RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hAttribDC, nIndex); }

// Returns the object selected before, untyped, since the index may name a pen, a brush or a font.
CGdiObject* CDC::SelectStockObject(int nIndex)
{
    return SelectGdiObject(::GetStockObject(nIndex));
}

CGdiObject* CDC::SelectGdiObject(HGDIOBJ hObject)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, hObject));
}

namespace {

// The object a DC held already comes back as the one passed: it needs no type check.
template <typename T>
T* SelectTyped(CDC& dc, T* object)
{
    // Null selects nothing, so the nullptr returned here doesn't stand for a previous object.
    if (object == nullptr)
        return nullptr;
    CGdiObject* old = dc.SelectGdiObject(object->m_hObject);
    return old == object ? object : dynamic_cast<T*>(old);
}

} // namespace

CPen* CDC::SelectObject(CPen* pPen)
{
    return SelectTyped(*this, pPen);
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return SelectTyped(*this, pBrush);
}

CFont* CDC::SelectObject(CFont* pFont)
{
    return SelectTyped(*this, pFont);
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return SelectTyped(*this, pBitmap);
}

// Unlike the other overloads this returns the region's complexity code, not the previous object:
// GDI copies a region into the clipping and hands no old one back.
int CDC::SelectObject(CRgn* pRgn)
{
    return SelectClipRgn(pRgn);
}

CPen* CDC::GetCurrentPen() const { return Selected<CPen>(::GetCurrentObject(m_hDC, OBJ_PEN)); }
CBrush* CDC::GetCurrentBrush() const
{
    return Selected<CBrush>(::GetCurrentObject(m_hDC, OBJ_BRUSH));
}
CFont* CDC::GetCurrentFont() const { return Selected<CFont>(::GetCurrentObject(m_hDC, OBJ_FONT)); }
CBitmap* CDC::GetCurrentBitmap() const
{
    return Selected<CBitmap>(::GetCurrentObject(m_hDC, OBJ_BITMAP));
}

COLORREF CDC::SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
COLORREF CDC::SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
int CDC::SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
int CDC::SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }
int CDC::GetROP2() const { return ::GetROP2(m_hAttribDC); }
UINT CDC::SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }
UINT CDC::GetTextAlign() const { return ::GetTextAlign(m_hAttribDC); }
int CDC::SetPolyFillMode(int nPolyFillMode) { return ::SetPolyFillMode(m_hDC, nPolyFillMode); }
int CDC::SetStretchBltMode(int nStretchMode) { return ::SetStretchBltMode(m_hDC, nStretchMode); }

CPoint CDC::SetBrushOrg(int x, int y)
{
    // Zeroed first, so a failed call returns (0, 0) rather than garbage. The origin and extent
    // methods below follow the same pattern, and setters return the old value so the caller can
    // restore it.
    POINT old{0, 0};
    ::SetBrushOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }

CPoint CDC::GetBrushOrg() const
{
    POINT p{0, 0};
    ::GetBrushOrgEx(m_hDC, &p);
    return p;
}

COLORREF CDC::GetNearestColor(COLORREF crColor) const { return ::GetNearestColor(m_hDC, crColor); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
int CDC::SetTextCharacterExtra(int nCharExtra) { return ::SetTextCharacterExtra(m_hDC, nCharExtra); }

int CDC::SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }
int CDC::GetMapMode() const { return ::GetMapMode(m_hAttribDC); }

CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT old{0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    POINT old{0, 0};
    ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &old);
    return old;
}

CPoint CDC::GetViewportOrg() const
{
    POINT p{0, 0};
    ::GetViewportOrgEx(m_hAttribDC, &p);
    return p;
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    SIZE old{0, 0};
    ::SetViewportExtEx(m_hDC, cx, cy, &old);
    return old;
}

CSize CDC::GetViewportExt() const
{
    SIZE s{0, 0};
    ::GetViewportExtEx(m_hAttribDC, &s);
    return s;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT old{0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight)
{
    POINT old{0, 0};
    ::OffsetWindowOrgEx(m_hDC, nWidth, nHeight, &old);
    return old;
}

CPoint CDC::GetWindowOrg() const
{
    POINT p{0, 0};
    ::GetWindowOrgEx(m_hAttribDC, &p);
    return p;
}

// Extents take effect only in MM_ISOTROPIC and MM_ANISOTROPIC. In MM_ISOTROPIC set the window
// extent before the viewport extent, because GDI adjusts the latter to keep the units square.
CSize CDC::SetWindowExt(int cx, int cy)
{
    SIZE old{0, 0};
    ::SetWindowExtEx(m_hDC, cx, cy, &old);
    return old;
}

CSize CDC::GetWindowExt() const
{
    SIZE s{0, 0};
    ::GetWindowExtEx(m_hAttribDC, &s);
    return s;
}

void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const { ::LPtoDP(m_hAttribDC, lpPoints, nCount); }
// Treats the RECT as two consecutive points, (left, top) and (right, bottom). The result isn't
// normalised: with an upward y axis, top and bottom can swap order.
void CDC::LPtoDP(LPRECT lpRect) const
{
    ::LPtoDP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2);
}
void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const { ::DPtoLP(m_hAttribDC, lpPoints, nCount); }
void CDC::DPtoLP(LPRECT lpRect) const
{
    ::DPtoLP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2);
}

// Sizes map without the origins: the difference of two mapped points.
void CDC::LPtoDP(LPSIZE lpSize) const
{
    POINT pts[2] = {{0, 0}, {lpSize->cx, lpSize->cy}};
    ::LPtoDP(m_hAttribDC, pts, 2);
    // abs drops the sign a flipped axis gives. With window extent (100, 100), viewport extent
    // (200, -200) and viewport origin (10, 10), a size of 30 by 20 maps the points to (10, 10) and
    // (70, -30), giving 60 by 40.
    lpSize->cx = std::abs(pts[1].x - pts[0].x);
    lpSize->cy = std::abs(pts[1].y - pts[0].y);
}

void CDC::DPtoLP(LPSIZE lpSize) const
{
    POINT pts[2] = {{0, 0}, {lpSize->cx, lpSize->cy}};
    ::DPtoLP(m_hAttribDC, pts, 2);
    lpSize->cx = std::abs(pts[1].x - pts[0].x);
    lpSize->cy = std::abs(pts[1].y - pts[0].y);
}

int CDC::GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    return ::IntersectClipRect(m_hDC, x1, y1, x2, y2);
}
int CDC::IntersectClipRect(LPCRECT lpRect)
{
    return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2)
{
    return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2);
}
int CDC::ExcludeClipRect(LPCRECT lpRect)
{
    return ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}
// A null pRgn removes the clipping region, so the whole surface can be drawn on again.
int CDC::SelectClipRgn(CRgn* pRgn)
{
    return ::SelectClipRgn(m_hDC, pRgn != nullptr ? static_cast<HRGN>(*pRgn) : nullptr);
}
// Combines the region with the current clipping by nMode; a null pRgn is meaningful only with
// RGN_COPY, where it resets the clipping.
int CDC::SelectClipRgn(CRgn* pRgn, int nMode)
{
    return ::ExtSelectClipRgn(m_hDC, pRgn != nullptr ? static_cast<HRGN>(*pRgn) : nullptr, nMode);
}
int CDC::OffsetClipRgn(int x, int y) { return ::OffsetClipRgn(m_hDC, x, y); }
BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CDC::RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }

CPoint CDC::MoveTo(int x, int y)
{
    POINT old{0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::GetCurrentPosition() const
{
    POINT p{0, 0};
    ::GetCurrentPositionEx(m_hAttribDC, &p);
    return p;
}

BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
BOOL CDC::Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Rectangle(LPCRECT lpRect)
{
    return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}
BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
}
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Ellipse(LPCRECT lpRect)
{
    return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    ::FillRect(m_hDC, lpRect, pBrush != nullptr ? static_cast<HBRUSH>(*pBrush) : nullptr);
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    ::FrameRect(m_hDC, lpRect, pBrush != nullptr ? static_cast<HBRUSH>(*pBrush) : nullptr);
}

void CDC::InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }

// The framework's way: an opaque ExtTextOut of no text in the colour, which leaves the
// background colour changed.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    ::SetBkColor(m_hDC, clr);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // Width and height become right and bottom edges, which are exclusive. A negative cx or cy
    // gives a reversed rectangle, which Draw3dRect relies on.
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
               lpRect->bottom - lpRect->top, clrTopLeft, clrBottomRight);
}

// Draws a one-pixel frame inside the rectangle. The two top-left strips stop one pixel short,
// leaving the top right and bottom left corners to clrBottomRight. Afterwards the DC's background
// colour is clrBottomRight.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    // The size of -1 extends back from the outer edge: with x 10 and cx 20 the strip runs from 30
    // to 29, which is pixel column 29, the last one inside.
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

void CDC::DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags)
{
    return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags);
}
// The region methods dereference their pointers, so neither region nor brush may be null, unlike
// in SelectClipRgn.
BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush) { return ::FillRgn(m_hDC, *pRgn, *pBrush); }
BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight)
{
    return ::FrameRgn(m_hDC, *pRgn, *pBrush, nWidth, nHeight);
}
BOOL CDC::InvertRgn(CRgn* pRgn) { return ::InvertRgn(m_hDC, *pRgn); }
BOOL CDC::PaintRgn(CRgn* pRgn) { return ::PaintRgn(m_hDC, *pRgn); }

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}

// pSrcDC may be null for raster operations that use no source, such as PATCOPY.
BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                 DWORD dwRop)
{
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC != nullptr ? pSrcDC->m_hDC : nullptr,
                    xSrc, ySrc, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, DWORD dwRop)
{
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC != nullptr ? pSrcDC->m_hDC : nullptr,
                        xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop);
}

BOOL CDC::TextOut(int x, int y, LPCSTR lpszString, int nCount)
{
    return ::TextOut(m_hDC, x, y, lpszString, nCount);
}

BOOL CDC::TextOut(int x, int y, const CString& str)
{
    return TextOut(x, y, str.GetString(), str.GetLength());
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount,
                     LPINT lpDxWidths)
{
    return ::ExtTextOut(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str,
                     LPINT lpDxWidths)
{
    return ExtTextOut(x, y, nOptions, lpRect, str.GetString(), static_cast<UINT>(str.GetLength()),
                      lpDxWidths);
}

int CDC::DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    return ::DrawText(m_hDC, lpszString, nCount, lpRect, nFormat);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    return DrawText(str.GetString(), str.GetLength(), lpRect, nFormat);
}

CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const
{
    SIZE s{0, 0};
    ::GetTextExtentPoint32(m_hAttribDC, lpszString, nCount, &s);
    return s;
}

CSize CDC::GetTextExtent(const CString& str) const
{
    return GetTextExtent(str.GetString(), str.GetLength());
}

// Measures on the output DC, whereas GetTextExtent measures on the attribute DC; the results can
// differ only if the two handles do.
CSize CDC::GetOutputTextExtent(LPCSTR lpszString, int nCount) const
{
    SIZE s{0, 0};
    ::GetTextExtentPoint32(m_hDC, lpszString, nCount, &s);
    return s;
}

CSize CDC::GetOutputTextExtent(const CString& str) const
{
    return GetOutputTextExtent(str.GetString(), str.GetLength());
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const
{
    return ::GetTextMetrics(m_hAttribDC, lpMetrics);
}

BOOL CDC::GetOutputTextMetrics(LPTEXTMETRIC lpMetrics) const
{
    return ::GetTextMetrics(m_hDC, lpMetrics);
}

int CDC::GetTextFace(CString& rString) const
{
    // Zero-filled, so rString becomes empty if the call fails. The buffer size includes the
    // terminator, so a longer name is cut.
    char face[LF_FACESIZE] = {};
    const int n = ::GetTextFace(m_hAttribDC, LF_FACESIZE, face);
    rString = face;
    return n;
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr)
{
    // Deliberate, as the framework does: a failed BeginPaint is a resource exception there;
    // here the DC stays null and every drawing call on it fails harmlessly.
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

// Pairs EndPaint with a BeginPaint that succeeded; after a failed one m_hDC is null and nothing is
// done.
CPaintDC::~CPaintDC()
{
    if (m_hDC != nullptr) {
        // Must happen here: EndPaint gives the DC back, and with the handle still attached the
        // base destructor would delete it.
        Detach();
        ::EndPaint(m_hWnd, &m_ps);
    }
}

// With no window, GetDC(nullptr) supplies a DC for the whole screen. The window handle is copied,
// so the destructor doesn't need the CWnd object any more.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr)
{
    Attach(::GetDC(m_hWnd));
}

// A DC from GetDC has to be released, not deleted. Detach hands over the handle and empties the
// object in one step, so the base destructor finds nothing to delete.
CClientDC::~CClientDC()
{
    if (m_hDC != nullptr)
        ::ReleaseDC(m_hWnd, Detach());
}

// Like CClientDC, but the DC covers the whole window with its frame and caption, and its origin is
// the window's top left corner.
CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr)
{
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC()
{
    if (m_hDC != nullptr)
        ::ReleaseDC(m_hWnd, Detach());
}
