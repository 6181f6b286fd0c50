#pragma once

#include "platform/ui/framework/DC.h"

#include <string>
#include <vector>

// A device context for tests of drawing code: it draws like a memory DC of its own (so text
// extents, metrics and pixels are real) and logs every text output, fill, inversion, line,
// blit and clip change as one line, in logical coordinates as the caller passed them:
//   FillSolidRect 0,0,64,20 #FFFFFF        TextOut 2,3 "12:00"
// Calls that the framework makes from inside a logged call (Draw3dRect's four fills) are not
// logged again. Attribute changes (colours, modes, fonts) are logged only on request.
class CRecordingDC : public CDC
{
public:
    explicit CRecordingDC(int width = 640, int height = 480);
    ~CRecordingDC() override;

    const std::vector<std::string>& Log() const { return m_log; }
    void ClearLog() { m_log.clear(); }
    void RecordAttributes(bool on) { m_attributes = on; }

    int SaveDC() override;
    BOOL RestoreDC(int nSavedDC) override;
    CGdiObject* SelectGdiObject(HGDIOBJ hObject) override;
    CFont* SelectObject(CFont* pFont) override;
    using CDC::SelectObject;

    COLORREF SetTextColor(COLORREF crColor) override;
    COLORREF SetBkColor(COLORREF crColor) override;
    int SetBkMode(int nBkMode) override;
    int SetROP2(int nDrawMode) override;
    UINT SetTextAlign(UINT nFlags) override;
    int SetMapMode(int nMapMode) override;

    int IntersectClipRect(int x1, int y1, int x2, int y2) override;
    using CDC::IntersectClipRect;
    int ExcludeClipRect(int x1, int y1, int x2, int y2) override;
    using CDC::ExcludeClipRect;
    int SelectClipRgn(CRgn* pRgn) override;
    using CDC::SelectClipRgn;

    CPoint MoveTo(int x, int y) override;
    using CDC::MoveTo;
    BOOL LineTo(int x, int y) override;
    using CDC::LineTo;
    BOOL Polyline(const POINT* lpPoints, int nCount) override;
    BOOL Polygon(const POINT* lpPoints, int nCount) override;
    BOOL Rectangle(int x1, int y1, int x2, int y2) override;
    using CDC::Rectangle;
    BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) override;
    BOOL Ellipse(int x1, int y1, int x2, int y2) override;
    using CDC::Ellipse;
    void FillRect(LPCRECT lpRect, CBrush* pBrush) override;
    void FrameRect(LPCRECT lpRect, CBrush* pBrush) override;
    void InvertRect(LPCRECT lpRect) override;
    void FillSolidRect(LPCRECT lpRect, COLORREF clr) override;
    using CDC::FillSolidRect;
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) override;
    using CDC::Draw3dRect;
    void DrawFocusRect(LPCRECT lpRect) override;
    BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) override;

    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) override;
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                DWORD dwRop) override;
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                    int nSrcWidth, int nSrcHeight, DWORD dwRop) override;

    BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount) override;
    using CDC::TextOut;
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount,
                    LPINT lpDxWidths) override;
    using CDC::ExtTextOut;
    int DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) override;
    using CDC::DrawText;

private:
    // Counts the logged calls in progress: only the outermost one writes a line.
    class CDepth
    {
    public:
        explicit CDepth(CRecordingDC& dc) : m_dc(dc) { ++m_dc.m_depth; }
        ~CDepth() { --m_dc.m_depth; }
        bool Outermost() const { return m_dc.m_depth == 1; }

    private:
        CRecordingDC& m_dc;
    };

    void Add(bool outermost, std::string line);
    void AddAttribute(std::string line);

    std::vector<std::string> m_log;
    int m_depth = 0;
    bool m_attributes = false;
    HGDIOBJ m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
};
