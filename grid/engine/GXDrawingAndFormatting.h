#pragma once

#include "grid/engine/GXAbstractDateTimeImp.h"
#include "grid/engine/GXRange.h"
#include "platform/core/String.h"
#include "platform/core/GlobalMemory.h"
#include "platform/core/Time.h"
#include "platform/core/Types.h"
#include "platform/ui/gdi/Rect.h"
#include "platform/ui/gdi/WinDef.h"

#include <ctime>

class CBitmap;
class CDC;
class CGXControl;
class CGXStyle;

// Number of the 8x8 pattern bitmaps of pattern brushes (patterns 0..40).
constexpr int kGXPatternCount = 41;
// One text is laid out in at most this many lines.
constexpr int kGXMaxTextLines = 32;

// The library-wide object through which cell controls and the grid draw text and format
// values (GetDrawingAndFormatting). Formatting and number parsing go to the number-formatting
// feature of the application data; an application may install a derived object.
class CGXDrawingAndFormatting
{
public:
    virtual ~CGXDrawingAndFormatting() = default;

    // The monochrome 8x8 bitmap of a pattern brush (0..40), made on first use; nullptr for
    // other numbers or when the bitmap cannot be made.
    virtual CBitmap* GetPatternBitmap(int n);

    // DrawText with an overflow mode: 0 none, 1 "..." at the end of the last line that fits,
    // 2 "#" signs in place of a cut single line. Returns 0.
    virtual int DrawTextWithOverflow(CDC* pDC, LPCTSTR lpszString, int nCount, int left,
                                     int top, int right, int bottom, UINT nFormat,
                                     LPCRECT lpClipRect, int nOverflowMode);
    // Draws the text laid out by BreakTextLines, line by line with TextOut; lines wider than
    // the clip rectangle (the rectangle when nullptr) are clipped to it. Returns 0.
    virtual int DrawText(CDC* pDC, LPCTSTR lpszString, int nCount, int left, int top,
                         int right, int bottom, UINT nFormat,
                         LPCRECT lpClipRect = nullptr);
    // Forwards to the rotated-text feature; 0 without drawing when it is not installed.
    virtual int DrawRotatedText(CDC* pDC, LPCTSTR lpszString, int nCount, int left, int top,
                                int right, int bottom, UINT nFormat, int nOrientation,
                                LPCRECT lpClipRect = nullptr);
    // The byte index of the character under (x, y) in the laid-out text, or -1.
    virtual int GetTextPosFromPoint(CDC* pDC, LPCTSTR lpszString, int nCount,
                                    LPCRECT lpRect, UINT nFormat, int x, int y);
    virtual int CountTextLines(CDC* pDC, LPCTSTR lpszString, int nCount, int left, int top,
                               int right, int bottom, UINT nFormat);
    // Lays the text out in at most nMaxLines lines of the rectangle: line starts and lengths in
    // bytes. The rectangle's top moves for DT_VCENTER and DT_BOTTOM. Returns the line count.
    virtual int BreakTextLines(CDC* pDC, LPCTSTR lpszString, int nCount, LPRECT lpRect,
                               UINT nFormat, int* anStart, int* anLength, int nMaxLines);

    // The display text of a value under the style's number format (see
    // CGXAbstractNumberFormattingImp::FormatValue). Without the feature: pszValue when given,
    // else the style's value when it has one, else an empty text. Returns strRet.
    virtual CString& FormatValue(CString& strRet, const CGXStyle& style,
                                 LPCTSTR pszValue = nullptr, unsigned nValueType = 0,
                                 int nFormat = -1, int nPlaces = -1);

    // The feature's parse (CGXAbstractNumberFormattingImp::ParseNumber); FALSE without it.
    virtual BOOL ParseNumber(LPCTSTR pszValue, double& d, unsigned* pnFormat = nullptr,
                             unsigned* pnPlaces = nullptr);

    // nWidth nested one-pixel frames; right and bottom are inclusive. Top and left lines in
    // rgbTopLeft, bottom (with the corner) and right in rgbBottomRight.
    virtual void Draw3dFrame(CDC* pDC, int left, int top, int right, int bottom, int nWidth,
                             COLORREF rgbTopLeft, COLORREF rgbBottomRight);
    virtual void DrawEdgeFrame(CDC* pDC, LPRECT lpRect, BOOL bOuterFrame, BOOL bSunken);
    // The text ("--" when none is given, measured but not drawn) centred both ways, with an
    // optional frame of open corners.
    virtual void DrawCenteredText(CDC* pDC, int left, int top, int right, int bottom,
                                  BOOL bFrame, LPCTSTR lpszText, UINT nFormat);
    // A read-only cell: background, then its value as a bitmap ("#BMP(...)") or as text in
    // the style's font, colours and alignment, then the control's children. A cell less than
    // 2 pixels wide or high gets its background only.
    virtual void DrawStaticCell(CGXControl* pControl, CDC* pDC, const CRect& rect, ROWCOL nRow,
                                ROWCOL nCol, const CGXStyle& style,
                                const CGXStyle* pStandardStyle);
};

// User attributes DrawStaticCell reads: a non-zero number makes the text read right to left;
// the overflow mode of DrawTextWithOverflow.
constexpr WORD kGXRightToLeftAttribute = 52570;
constexpr WORD kGXOverflowAttribute = 52792;

// Frees the pattern bitmaps; the library's termination calls it.
void GXFreePatternBitmaps();

// The object in use, made on first use.
CGXDrawingAndFormatting* GetDrawingAndFormatting();
// Deletes the object in use and puts pNew in its place (nullptr: a default one on next use).
void SetDrawingAndFormatting(CGXDrawingAndFormatting* pNew);

// The date/time feature's operations, in its order. Without the feature the date order is
// kGXDateOrderUnknown, the time separator ':', parsing FALSE and formatting leaves the text.
void GXDateTimeInit();
int GXGetDateOrder(BOOL bReRead = FALSE, BOOL* pb4DigitYear = nullptr,
                   char* pcSeparator = nullptr);
char GXGetTimeSeparator(BOOL bReRead = FALSE);
BOOL GXParseDateTime(CGXDateTimeRecord& dt, LPCTSTR pszText, int nOrder = kGXDateOrderUnknown);
BOOL GXParseDateTime(struct tm& tmOut, LPCTSTR pszText, int nOrder = kGXDateOrderUnknown);
void GXFormatDateTime(CString& strRet, const CGXDateTimeRecord& dt);
void GXFormatTimeStamp(CString& strRet, const CTime& time);

// Colour fills and edges.
void GridFillRect(CDC* pDC, LPCRECT lpRect, COLORREF rgb);
void GridFillRectBySize(CDC* pDC, int x, int y, int cx, int cy, COLORREF rgb);
void GridDrawEdge(CDC* pDC, LPRECT lpRect, UINT nEdge, BOOL bAdjust);
void DrawSunkenBox(CDC* pDC, LPRECT lpRect, COLORREF rgbFill);
void DrawEdgeBox(CDC* pDC, LPRECT lpRect, COLORREF rgbFill, BOOL bSunken);
void DrawFaceBox(CDC* pDC, LPRECT lpRect, BOOL bSunken);
void DrawButtonFace(CDC* pDC, int x, int y, int cx, int cy, UINT nState, LPCTSTR lpszText);
void Draw3dFrameRect(CDC* pDC, LPCRECT lpRect, int nWidth, COLORREF rgbTopLeft,
                     COLORREF rgbBottomRight);
void InvertRectClipped(CDC* pDC, LPCRECT lpRect, LPCRECT lpClipRect);

// Bitmap resources (RT_BITMAP, packed DIBs). A copy of the resource in moveable,
// zero-initialised global memory; nullptr when the module has no such resource.
HGLOBAL FindBitmapResource(HINSTANCE hModule, LPCTSTR lpszName);
// The resource as a bitmap compatible with the screen, its black, dark grey, light grey and
// white palette entries in the button text, shadow, face and highlight colours; FALSE when the
// resource is missing or the bitmap cannot be made.
BOOL LoadResourceBitmap(CBitmap& bitmap, LPCTSTR lpszName);
// Copies the bitmap onto the DC at (x, y) (the size converted by the DC's map mode); its pixels
// of the transparent colour show what was there. The bitmap is not changed. FALSE when there is
// no bitmap or the work bitmaps cannot be made.
BOOL DrawTransparentBitmap(CDC* pDC, CBitmap* pBitmap, int x, int y, COLORREF crTransparent);
// The image strip the button cells draw from (bitmap resource kGXButtonStripBitmap), loaded
// once in the button colours; nullptr while the resource is missing. Freed at termination.
constexpr UINT kGXButtonStripBitmap = 20019;
CBitmap* GXGetButtonStripBitmap();
void GXFreeButtonStripBitmap();

// Palette entries of a packed DIB's header: biClrUsed, else 2, 16 or 256 by bit count, else 0.
int GetDIBColorCount(const void* lpbi);

// Choice lists: items separated by CR, LF or CR LF; fields of an item separated by tabs.
// Field nField of the text into the buffer (at most nSize - 1 bytes, never half a character).
void GetTabField(LPCTSTR lpszText, int nField, LPTSTR lpszBuffer, int nSize);
// Removes the first item from the list into strItem: the separator's position, or -1 when the
// list held one item only.
int SplitNextItem(CString& strList, CString& strItem);
// The index of the item whose field nField matches the value (a case-insensitive prefix, or
// exactly with bExact), counted from the first compared item; -1 and an empty item when none.
int FindChoiceIndex(LPCTSTR lpszValue, int nField, LPCTSTR lpszChoiceList, BOOL bSkipFirst,
                    CString& strItem, BOOL bExact);
// Sorts the items case-insensitively by field nField (the whole item for 0), the first item
// staying in front with bHeader; every item ends with CR LF afterwards.
void SortChoiceList(CString& strList, int nField, BOOL bHeader);
