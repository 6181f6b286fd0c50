/*
 * Draws the grid's frames, edges, button faces and centred captions, and hands out small
 * monochrome pattern bitmaps. The patterns are built on first request and kept in one shared array
 * until they are freed as a group. The free functions are thin layers over the DC or over the
 * CGXDrawingAndFormatting methods, and mostly differ in whether a rectangle's right and bottom
 * edges count as inside it.
 */
#include "grid/engine/GXDrawingAndFormatting.h"

#include "platform/core/TextCodec.h"
#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/win32/SysColors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

// Frames, edges, centred text and the pattern bitmaps of the drawing helpers.

namespace {

// The rows of the 41 pattern bitmaps (low bytes; each row is a WORD whose high byte is 0).
// 33..36 dash horizontal grid lines, 37..40 vertical ones.
constexpr BYTE kPatternRows[kGXPatternCount][8] = {
    {0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11}, {0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa},
    {0xbb, 0xee, 0xbb, 0xee, 0xbb, 0xee, 0xbb, 0xee}, {0xee, 0xff, 0xbb, 0xff, 0xee, 0xff, 0xbb, 0xff},
    {0xff, 0xff, 0xee, 0xff, 0xff, 0xff, 0xbb, 0xff}, {0xfb, 0xff, 0xbf, 0xff, 0xfa, 0xff, 0xaf, 0xff},
    {0xff, 0xff, 0x00, 0x00, 0xff, 0xff, 0x00, 0x00}, {0xcc, 0xcc, 0xcc, 0xcc, 0xcc, 0xcc, 0xcc, 0xcc},
    {0x55, 0xcc, 0x99, 0x44, 0x55, 0xcc, 0x99, 0x44}, {0x44, 0x99, 0xcc, 0x55, 0x44, 0x99, 0xcc, 0x55},
    {0x55, 0x55, 0x99, 0x99, 0x55, 0x55, 0x99, 0x99}, {0x55, 0x00, 0x99, 0x00, 0x55, 0x00, 0x99, 0x00},
    {0xff, 0x00, 0xff, 0xff, 0xff, 0x00, 0xff, 0xff}, {0xdd, 0xdd, 0xdd, 0xdd, 0xdd, 0xdd, 0xdd, 0xdd},
    {0xee, 0xdd, 0xbb, 0x77, 0xee, 0xdd, 0xbb, 0x77}, {0x77, 0xbb, 0xdd, 0xee, 0x77, 0xbb, 0xdd, 0xee},
    {0xee, 0x00, 0xee, 0xee, 0xee, 0x00, 0xee, 0xee}, {0xee, 0x55, 0xbb, 0x55, 0xee, 0xbb, 0x55, 0xee},
    {0x88, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, {0xfe, 0xff, 0xfe, 0xff, 0xfe, 0xff, 0xfe, 0xff},
    {0xfe, 0xff, 0xfb, 0xff, 0xef, 0xff, 0xbf, 0xff}, {0xf7, 0xff, 0xfd, 0xff, 0x7f, 0xff, 0xdf, 0xff},
    {0x88, 0xff, 0xfe, 0xff, 0xfe, 0xff, 0xfe, 0xff}, {0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
    {0xfe, 0xfe, 0xfe, 0xfe, 0xfe, 0xfe, 0xfe, 0xfe}, {0xfe, 0xfd, 0xfb, 0xf7, 0xef, 0xdf, 0xbf, 0x7f},
    {0xf7, 0xfb, 0xfd, 0xfe, 0x7f, 0xbf, 0xdf, 0xef}, {0x00, 0xfe, 0xfe, 0xfe, 0xfe, 0xfe, 0xfe, 0xfe},
    {0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, {0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3},
    {0xf3, 0xf9, 0xfc, 0x7e, 0x3f, 0x9f, 0xcf, 0xe7}, {0xe7, 0xcf, 0x9f, 0x3f, 0x7e, 0xfc, 0xf9, 0xf3},
    {0x00, 0x00, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3, 0xf3}, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11},
    {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}, {0xb1, 0xb1, 0xb1, 0xb1, 0xb1, 0xb1, 0xb1, 0xb1},
    {0x51, 0x51, 0x51, 0x51, 0x51, 0x51, 0x51, 0x51}, {0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0xff},
    {0x00, 0xff, 0x00, 0xff, 0x00, 0xff, 0x00, 0xff}, {0x00, 0x00, 0x00, 0xff, 0xff, 0x00, 0xff, 0xff},
    {0x00, 0x00, 0x00, 0xff, 0x00, 0xff, 0x00, 0xff},
};

// One slot for each pattern; a null slot means not built yet, or freed.
std::array<std::unique_ptr<CBitmap>, kGXPatternCount>& PatternBitmaps()
{
    static std::array<std::unique_ptr<CBitmap>, kGXPatternCount> bitmaps;
    return bitmaps;
}

} // namespace

// The array keeps ownership, so callers must not delete the bitmap, and the pointer holds only
// until GXFreePatternBitmaps. Null comes back for a number out of range or when GDI cannot create
// the bitmap.
CBitmap* CGXDrawingAndFormatting::GetPatternBitmap(int n)
{
    if (n < 0 || n >= kGXPatternCount)
        return nullptr;
    std::unique_ptr<CBitmap>& bitmap = PatternBitmaps()[static_cast<std::size_t>(n)];
    if (!bitmap) {
        // Monochrome rows are padded to a WORD: the pattern byte, then 0.
        BYTE bits[16] = {};
        // Row 3, for example, goes to bits[6] while bits[7] stays 0.
        for (int row = 0; row < 8; ++row)
            bits[row * 2] = kPatternRows[n][row];
        auto made = std::make_unique<CBitmap>();
        // The slot is filled only on success, so a later call tries again.
        if (!made->CreateBitmap(8, 8, 1, 1, bits))
            return nullptr;
        bitmap = std::move(made);
    }
    return bitmap.get();
}

// The slots stay usable: the next GetPatternBitmap builds its bitmap anew. Pointers handed out
// earlier are dead after this, and no DC should still have one selected.
void GXFreePatternBitmaps()
{
    for (std::unique_ptr<CBitmap>& bitmap : PatternBitmaps())
        bitmap.reset();
}

// Right and bottom are the last pixels drawn, not one past them: 0 to 9 gives a frame ten pixels
// wide. Each further ring lies one pixel inside the one before, and an nWidth of 0 draws nothing.
void CGXDrawingAndFormatting::Draw3dFrame(CDC* pDC, int left, int top, int right, int bottom,
                                          int nWidth, COLORREF rgbTopLeft,
                                          COLORREF rgbBottomRight)
{
    // FillSolidRect changes the DC's background colour, so the old one is kept for the end.
    const COLORREF oldBack = pDC->GetBkColor();
    for (int i = 0; i < nWidth; ++i) {
        const int l = left + i;
        const int t = top + i;
        const int r = right - i;
        const int b = bottom - i;
        pDC->FillSolidRect(l, t, r - l, 1, rgbTopLeft);
        pDC->FillSolidRect(l, t, 1, b - t, rgbTopLeft);
        // The extra pixel reaches the bottom right corner. The lower and right lines come last and
        // so own the top right and bottom left corners too.
        pDC->FillSolidRect(l, b, r - l + 1, 1, rgbBottomRight);
        pDC->FillSolidRect(r, t, 1, b - t, rgbBottomRight);
    }
    pDC->SetBkColor(oldBack);
}

// BF_ADJUST shrinks the caller's rectangle past each edge drawn, so the sunken edge lands inside
// the outer frame and the caller gets back the space that is left. With both flags off nothing is
// drawn and the rectangle stays as it was.
void CGXDrawingAndFormatting::DrawEdgeFrame(CDC* pDC, LPRECT lpRect, BOOL bOuterFrame,
                                            BOOL bSunken)
{
    if (bOuterFrame) {
        if (bSunken)
            pDC->DrawEdge(lpRect, BDR_RAISEDINNER | BDR_SUNKENINNER, BF_FLAT | BF_ADJUST | BF_RECT);
        else
            pDC->DrawEdge(lpRect, BDR_RAISEDOUTER | BDR_SUNKENOUTER, BF_MONO | BF_ADJUST | BF_RECT);
    }
    if (bSunken)
        pDC->DrawEdge(lpRect, EDGE_SUNKEN, BF_ADJUST | BF_RECT);
}

// The text is measured first, and a box of that size is centred in the given rectangle; the
// optional frame goes around the box, not around the rectangle.
void CGXDrawingAndFormatting::DrawCenteredText(CDC* pDC, int left, int top, int right,
                                               int bottom, BOOL bFrame, LPCTSTR lpszText,
                                               UINT nFormat)
{
    const bool hasText = lpszText != nullptr && *lpszText != '\0';
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const CRect rect(left, top, right, bottom);
    CRect measured = rect;
    // Without text, "--" is measured but not drawn, so a frame still has a sensible size.
    pDC->DrawText(hasText ? lpszText : "--", -1, &measured, nFormat | DT_CALCRECT);
    const int width = measured.Width() + 6;    // three pixels more on either side
    const int height = measured.Height();
    CRect centred(rect.left + (rect.Width() - width) / 2, rect.top + (rect.Height() - height) / 2,
                  0, 0);
    centred.right = centred.left + width;
    centred.bottom = centred.top + height;
    // Text larger than the rectangle would give a box that sticks out on both sides; this cuts it
    // back.
    centred.IntersectRect(&centred, &rect);
    if (hasText)
        DrawText(pDC, lpszText, -1, centred.left, centred.top, centred.right, centred.bottom,
                 nFormat | DT_CENTER);
    if (bFrame) {
        // Corners stay open: each line starts two pixels from its corner.
        const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
        // A box 40 pixels wide gets a line of 36, leaving two pixels open at either end.
        pDC->FillSolidRect(centred.left + 2, centred.top, centred.Width() - 4, 1, shadow);
        pDC->FillSolidRect(centred.left + 2, centred.bottom - 1, centred.Width() - 4, 1, shadow);
        pDC->FillSolidRect(centred.left, centred.top + 2, 1, centred.Height() - 4, shadow);
        pDC->FillSolidRect(centred.right - 1, centred.top + 2, 1, centred.Height() - 4, shadow);
    }
    pDC->SetBkMode(oldMode);
}

// --- free functions

void GridFillRect(CDC* pDC, LPCRECT lpRect, COLORREF rgb)
{
    pDC->FillSolidRect(lpRect, rgb);
}

void GridFillRectBySize(CDC* pDC, int x, int y, int cx, int cy, COLORREF rgb)
{
    pDC->FillSolidRect(x, y, cx, cy, rgb);
}

// With bAdjust the caller's rectangle comes back reduced to the area inside the edge.
void GridDrawEdge(CDC* pDC, LPRECT lpRect, UINT nEdge, BOOL bAdjust)
{
    pDC->DrawEdge(lpRect, nEdge, bAdjust ? BF_ADJUST | BF_RECT : BF_RECT);
}

// The fill covers the whole rectangle and the edge is drawn over its rim, so the order matters.
// The rectangle itself is not reduced.
void DrawEdgeBox(CDC* pDC, LPRECT lpRect, COLORREF rgbFill, BOOL bSunken)
{
    pDC->FillSolidRect(lpRect, rgbFill);
    pDC->DrawEdge(lpRect, bSunken ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
}

void DrawSunkenBox(CDC* pDC, LPRECT lpRect, COLORREF rgbFill)
{
    DrawEdgeBox(pDC, lpRect, rgbFill, TRUE);
}

void DrawFaceBox(CDC* pDC, LPRECT lpRect, BOOL bSunken)
{
    DrawEdgeBox(pDC, lpRect, GetSysColor(COLOR_BTNFACE), bSunken);
}

// Bit 4 of nState means pressed and bit 1 asks for the frame around the caption.
void DrawButtonFace(CDC* pDC, int x, int y, int cx, int cy, UINT nState, LPCTSTR lpszText)
{
    const bool pressed = (nState & 4) != 0;
    CRect edge(x, y, x + cx - 1, y + cy - 1);
    pDC->DrawEdge(&edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // A pressed button moves its caption one pixel right and down. With x 0 and cx 20 the caption
    // spans 1 to 17, or 2 to 18 when pressed.
    const int shift = pressed ? 1 : 0;
    GetDrawingAndFormatting()->DrawCenteredText(pDC, x + 1 + shift, y + 1 + shift,
                                                x + cx - 3 + shift, y + cy - 3 + shift,
                                                (nState & 1) != 0, lpszText, DT_WORDBREAK);
}

// Takes an ordinary rectangle, whose right and bottom lie one past the last pixel, and subtracts 1
// because Draw3dFrame wants the last pixel itself.
void Draw3dFrameRect(CDC* pDC, LPCRECT lpRect, int nWidth, COLORREF rgbTopLeft,
                     COLORREF rgbBottomRight)
{
    GetDrawingAndFormatting()->Draw3dFrame(pDC, lpRect->left, lpRect->top, lpRect->right - 1,
                                           lpRect->bottom - 1, nWidth, rgbTopLeft,
                                           rgbBottomRight);
}

// Inverting twice restores the pixels, so the same call with the same rectangles also removes the
// mark. Rectangles that do not overlap leave the DC untouched.
void InvertRectClipped(CDC* pDC, LPCRECT lpRect, LPCRECT lpClipRect)
{
    CRect rect;
    if (rect.IntersectRect(lpRect, lpClipRect))
        pDC->InvertRect(&rect);
}

// A count given in the header wins over the bit depth: an 8-bit image with biClrUsed 16 has 16
// entries, and one with 0 has the full 256.
int GetDIBColorCount(const void* lpbi)
{
    const auto* header = static_cast<const BITMAPINFOHEADER*>(lpbi);
    if (header->biClrUsed != 0)
        return static_cast<int>(header->biClrUsed);
    switch (header->biBitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    // Deeper images hold their colours in the pixels, so no palette is counted.
    default:
        return 0;
    }
}
