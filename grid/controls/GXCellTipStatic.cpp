/*
 * Measures where a cell's text or picture lies on the screen and how much of it the cell, the grid
 * window or the virtual screen cuts off. NeedShowCellTip turns the result into flags, and
 * InitializeCellTip measures again to size and place the tip window so that its content lies over
 * the cell's own where there is room. Nothing is kept between the two calls, so both need the same
 * cell and style. The deciding side parts text from pictures by GetCellTipId, the filling side by
 * the class of the window it is given.
 */
#include "grid/controls/GXCellTipStatic.h"

#include "grid/controls/GXStaticBitmapCellTipWnd.h"
#include "grid/controls/GXTextCellTipWnd.h"
#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXDIBPool.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Edit.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/win32/SystemMetrics.h"

#include <algorithm>
#include <strings.h>

namespace {

// The origin can be negative when a monitor stands left of or above the primary one, so right and
// bottom are origin plus size: left -1920 and width 3840 give right 1920.
CRect VirtualScreen()
{
    const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    return CRect(left, top, left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                 top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

// An alignment the style does not include counts as 0, which equals DT_LEFT here and DT_TOP in
// VerticalAlignment.
DWORD HorizontalAlignment(const CGXStyle& style)
{
    return style.GetIncludeHorizontalAlignment() ? style.GetHorizontalAlignment() : 0;
}

DWORD VerticalAlignment(const CGXStyle& style)
{
    return style.GetIncludeVerticalAlignment() ? style.GetVerticalAlignment() : 0;
}

// Drops the last character, all of its UTF-8 bytes.
void DropLastChar(CString& text)
{
    // Bytes of the form 10xxxxxx continue a character. The loop steps back over them and Left then
    // removes the lead byte: "a" plus a three-byte character has length 4, the loop stops at 2,
    // and one byte stays. An empty text stays empty.
    int length = text.GetLength();
    while (length > 0 && (static_cast<BYTE>(text[length - 1]) & 0xC0) == 0x80)
        --length;
    text = text.Left(length > 0 ? length - 1 : 0);
}

int CharCount(const CString& text)
{
    int count = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        if ((static_cast<BYTE>(text[i]) & 0xC0) != 0x80)
            ++count;
    return count;
}

// The size is written only on success, so callers test the result before using it.
BOOL PictureSize(HGLOBAL hDIB, CSize& size)
{
    CGXDIB dib;
    // Attach leaves the block its giver's; Detach only clears the object again.
    if (!dib.Attach(hDIB))
        return FALSE;
    size = CSize(dib.m_nWidth, dib.m_nHeight);
    dib.Detach();
    return TRUE;
}

} // namespace

CGXCellTipStatic::CGXCellTipStatic(CGXControl* pControl) : m_pControl(pControl) {}

CGXCellTipStatic::~CGXCellTipStatic() = default;

CGXCellTipBase* CGXCellTipStatic::Make(CGXControl* pControl)
{
    return new CGXCellTipStatic(pControl);
}

CString CGXCellTipStatic::GetCellText(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style)
{
    CString text;
    if (!m_pControl->GetControlText(text, nRow, nCol, nullptr, style))
        text.Empty();
    return text;
}

CRect CGXCellTipStatic::GetCellScreenRect(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style)
{
    CRect rect = m_pControl->Grid()->CalcCellRectNoSpan(nRow, nCol);
    if (CWnd* wnd = m_pControl->GridWnd())
        wnd->ClientToScreen(&rect);
    auto width = [&style](int side) {
        return style.HasBorder(side) ? style.GetBorders(side).GetWidth() : 0;
    };
    // Left and top move in by the full border, right and bottom by one pixel less. With borders of
    // 3, a cell from 100 to 200 becomes 103 to 198. The lower bound of 0 keeps a side without a
    // border from growing the cell by a pixel.
    rect.left += width(CGXStyle::sideLeft);
    rect.top += width(CGXStyle::sideTop);
    rect.right -= std::max(0, width(CGXStyle::sideRight) - 1);
    rect.bottom -= std::max(0, width(CGXStyle::sideBottom) - 1);
    return rect;
}

CRect CGXCellTipStatic::GetTextScreenRect(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style)
{
    CRect rect = m_pControl->GetCellRect(nRow, nCol, nullptr, &style);
    if (CWnd* wnd = m_pControl->GridWnd())
        wnd->ClientToScreen(&rect);
    return rect;
}

BOOL CGXCellTipStatic::GetZoomedLogFont(const CGXStyle& style, LOGFONT& lf)
{
    if (!style.GetIncludeFont())
        return FALSE;
    lf = style.GetFont().GetLogFont();
    const int zoom = m_pControl->Grid()->GetZoom();
    // The sign of the height survives, which matters because a negative height means character
    // height to the font mapper. Division cuts toward zero: -13 at zoom 150 gives -19.
    lf.lfHeight = static_cast<LONG>(lf.lfHeight * zoom / 100);
    lf.lfWidth = static_cast<LONG>(lf.lfWidth * zoom / 100);
    return TRUE;
}

CSize CGXCellTipStatic::GetTextExtent(const CGXStyle& style, const CString& text)
{
    LOGFONT lf{};
    CWnd* wnd = m_pControl->GridWnd();
    if (!GetZoomedLogFont(style, lf) || wnd == nullptr || wnd->GetSafeHwnd() == nullptr)
        return CSize(0, 0);
    CFont font;
    CDC* dc = wnd->GetDC();
    if (dc == nullptr)
        return CSize(0, 0);
    // If the font cannot be created, the text is measured in the font the DC already has.
    // Otherwise the old font must be selected back before the DC is released and the local font is
    // destroyed.
    CFont* old = font.CreateFontIndirect(&lf) ? dc->SelectObject(&font) : nullptr;
    const CSize size = dc->GetTextExtent(text);
    if (old != nullptr)
        dc->SelectObject(old);
    wnd->ReleaseDC(dc);
    return size;
}

CPoint CGXCellTipStatic::GetTextOrigin(const CGXStyle& style, const CString& text,
                                       const CRect& rectText)
{
    if (!style.GetIncludeHorizontalAlignment() && !style.GetIncludeVerticalAlignment())
        return rectText.TopLeft();
    const DWORD horizontal = HorizontalAlignment(style);
    const DWORD vertical = VerticalAlignment(style);
    CSize size = GetTextExtent(style, text);
    // Centred and right-aligned text with the ellipsis shows a shortened text; it starts
    // where that one does.
    if ((horizontal == DT_CENTER || horizontal == DT_RIGHT) &&
        style.GetUserAttribute(kGXOverflowAttribute).GetLongValue() == 1) {
        CString shown = text;
        CString body = text;
        // One character goes per round and the rest is measured again with the dots, until it fits
        // with a pixel to spare or a single character is left. At 7 pixels for each character and
        // dot, ten characters in a width of 50 end as four characters and the dots, 49 wide. Only
        // the size is used afterwards; the caller's text stays whole.
        while (size.cx > rectText.Width() + 1 && CharCount(body) > 1) {
            DropLastChar(body);
            shown = body + "...";
            size = GetTextExtent(style, shown);
        }
    }
    CPoint origin = rectText.TopLeft();
    // Text too wide for the rectangle starts at its left edge instead of before it. In a rectangle
    // from 100 to 200, a text 41 wide starts at 130 when centred and at 160 when right-aligned, so
    // right-aligned text ends one pixel past the rectangle.
    if (horizontal == DT_CENTER)
        origin.x += std::max(0, (rectText.right - size.cx - rectText.left + 1) / 2);
    else if (horizontal == DT_RIGHT && rectText.right - size.cx + 1 >= rectText.left)
        origin.x = rectText.right - size.cx + 1;
    if (vertical == DT_VCENTER)
        origin.y += std::max(0, (rectText.bottom - size.cy - rectText.top) / 2);
    else if (vertical == DT_BOTTOM)
        origin.y = std::max(rectText.top, rectText.bottom - size.cy);
    return origin;
}

// Touching an edge is not being outside, since only a strict crossing sets a flag. Without a grid
// window only the screen flags can be set.
int CGXCellTipStatic::GetOutsideFlags(const CRect& rect)
{
    int flags = 0;
    if (CWnd* wnd = m_pControl->GridWnd(); wnd != nullptr && wnd->GetSafeHwnd() != nullptr) {
        CRect client;
        wnd->GetClientRect(&client);
        wnd->ClientToScreen(&client);
        if (rect.left < client.left || rect.right > client.right)
            flags |= kOutOfGridX;
        if (rect.top < client.top || rect.bottom > client.bottom)
            flags |= kOutOfGridY;
    }
    const CRect screen = VirtualScreen();
    if (rect.left < screen.left || rect.right > screen.right)
        flags |= kOutOfScreenX;
    if (rect.top < screen.top || rect.bottom > screen.bottom)
        flags |= kOutOfScreenY;
    return flags;
}

DWORD CGXCellTipStatic::GetCellTipId(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style)
{
    if (m_pControl == nullptr)
        return kTextTip;
    // An edit window shows the value's text, so its "#BMP" value is text as well.
    const CWnd* wnd = m_pControl->GetWndPtr();
    BOOL edit = wnd != nullptr && wnd->IsKindOf(RUNTIME_CLASS(CEdit));
    char className[16] = {};
    // The class name catches an edit window that is not wrapped in a CEdit. A longer name is cut
    // to 15 characters and so still cannot match.
    if (!edit && wnd != nullptr && wnd->GetSafeHwnd() != nullptr &&
        ::GetClassName(wnd->GetSafeHwnd(), className, sizeof className) > 0)
        edit = ::strcasecmp(className, "EDIT") == 0;
    if (edit)
        return kTextTip;
    const CString text = GetCellText(nRow, nCol, style);
    return text.Left(4) == "#BMP" ? kPictureTip : kTextTip;
}

int CGXCellTipStatic::NeedShowPictureTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                                         const CString& text)
{
    CSize picture;
    // A text for which the pool yields no usable picture needs no tip.
    if (!PictureSize(GetDIBPool()->GetDIB(text), picture))
        return 0;
    const CRect cell = GetCellScreenRect(nRow, nCol, style);
    int flags = 0;
    if (picture.cx > cell.Width())
        flags |= kWider;
    if (picture.cy > cell.Height())
        flags |= kHigher;
    // On an axis where the picture fills or exceeds the cell it starts at the cell's corner
    // whatever the alignment. A smaller one follows the alignment: 20 pixels in a cell from 100 to
    // 150 start at 115 centred and at 129 right-aligned.
    CPoint origin = cell.TopLeft();
    if (picture.cx < cell.Width()) {
        if (HorizontalAlignment(style) == DT_CENTER)
            origin.x += (cell.Width() - picture.cx) / 2;
        else if (HorizontalAlignment(style) == DT_RIGHT)
            origin.x = cell.right - picture.cx - 1;
    }
    if (picture.cy < cell.Height()) {
        if (VerticalAlignment(style) == DT_VCENTER)
            origin.y += (cell.Height() - picture.cy) / 2;
        else if (VerticalAlignment(style) == DT_BOTTOM)
            origin.y = cell.bottom - picture.cy - 1;
    }
    return flags | GetOutsideFlags(CRect(origin, picture));
}

BOOL CGXCellTipStatic::NeedShowCellTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style)
{
    if (m_pControl == nullptr)
        return 0;
    const CString text = GetCellText(nRow, nCol, style);
    if (GetCellTipId(nRow, nCol, style) == kPictureTip)
        return NeedShowPictureTip(nRow, nCol, style, text);
    // Wrapped text has the whole cell's height to use, and a turned text runs off any tip.
    if (style.GetIncludeWrapText() && style.GetWrapText())
        return 0;
    if (style.GetIncludeFont()) {
        const CGXFont font = style.GetFont();
        if (font.GetIncludeOrientation() && font.GetOrientation() != 0)
            return 0;
    }
    // Deliberate: an empty cell shows nothing, so there is nothing to show whole.
    if (text.IsEmpty())
        return 0;
    // A style without a font measures 0 x 0, which leaves all flags clear below, so such a cell
    // gets no tip.
    const CSize extent = GetTextExtent(style, text);
    const CRect rectText = GetTextScreenRect(nRow, nCol, style);
    CRect tip(GetTextOrigin(style, text, rectText), extent);
    // Clipping the full text to the text rectangle leaves the visible part, and comparing it with
    // the full extent shows what is cut. A left-aligned text 80 wide in a room of 50 keeps 50 and
    // gets kWider.
    tip &= rectText;
    int flags = 0;
    // The spare pixel makes up for GetTextOrigin, which lets right-aligned text end one pixel past
    // the rectangle. Without it such a text would ask for a tip even when it fits.
    if (tip.Width() + 1 < extent.cx)
        flags |= kWider;
    if (tip.Height() < extent.cy)
        flags |= kHigher;
    // When nothing of the text is visible the intersection is empty and has no position worth
    // testing.
    if (!tip.IsRectEmpty())
        flags |= GetOutsideFlags(tip);
    return flags;
}

void CGXCellTipStatic::InitializeCellTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                                         CWnd* pTipWnd)
{
    if (m_pControl == nullptr || pTipWnd == nullptr || pTipWnd->GetSafeHwnd() == nullptr)
        return;
    if (auto* text = DYNAMIC_DOWNCAST(CGXTextCellTipWnd, pTipWnd))
        InitializeTextTip(nRow, nCol, style, text);
    else if (auto* picture = DYNAMIC_DOWNCAST(CGXStaticBitmapCellTipWnd, pTipWnd))
        InitializePictureTip(nRow, nCol, style, picture);
}

void CGXCellTipStatic::InitializeTextTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                                         CGXTextCellTipWnd* pTipWnd)
{
    const CString text = GetCellText(nRow, nCol, style);
    pTipWnd->SetWindowText(text);
    // The window is reused from cell to cell, so the previous font is released before a new one is
    // attached. A style without a font leaves m_font empty.
    pTipWnd->m_font.DeleteObject();
    LOGFONT lf{};
    if (GetZoomedLogFont(style, lf))
        pTipWnd->m_font.CreateFontIndirect(&lf);

    const CSize extent = GetTextExtent(style, text);
    const int cx = extent.cx + 6;
    const int cy = extent.cy + 2;
    // Asked again only for the flags, which choose the size and position below.
    const int flags = NeedShowCellTip(nRow, nCol, style);
    const CRect rectText = GetTextScreenRect(nRow, nCol, style);
    CPoint origin = GetTextOrigin(style, text, rectText);
    const CRect cell = GetCellScreenRect(nRow, nCol, style);
    const CRect screen = VirtualScreen();

    // The tip covers at least the cell (as far as the screen goes), so the cell's own text
    // disappears under it; a tip past the grid's edge only covers the text.
    int width = origin.x + cx - cell.left;
    if (flags & kOutOfScreenX)
        width = cx;
    else if (!((flags & kOutOfGridX) && HorizontalAlignment(style) != DT_CENTER))
        width = std::max(width, std::min(screen.right - cell.left + 1, cell.Width() + 1));
    int height = origin.y + cy - cell.top;
    if (flags & kOutOfScreenY)
        height = cy;
    else if (!((flags & kOutOfGridY) && VerticalAlignment(style) != DT_VCENTER))
        height = std::max(height, std::min(screen.bottom - cell.top, cell.Height()));

    // The tip starts at the cell's corner and is pushed in from the screen edge it crosses. With a
    // screen ending at 1920, a tip 200 wide for a cell at 1800 moves to 1720. The outer maximum is
    // applied last, so a tip larger than the screen keeps its left and top edges visible.
    CPoint pos = cell.TopLeft();
    if (flags & kOutOfScreenX)
        pos.x = pos.x + width > screen.right ? screen.right - width : screen.left;
    if (flags & kOutOfScreenY)
        pos.y = pos.y + height > screen.bottom ? screen.bottom - height : screen.top;
    pos.x = std::max(screen.left, std::min(pos.x, screen.right - width));
    pos.y = std::max(screen.top, std::min(pos.y, screen.bottom - height));
    pTipWnd->SetWindowPos(nullptr, pos.x, pos.y, width, height,
                          SWP_NOREDRAW | SWP_NOACTIVATE | SWP_HIDEWINDOW | SWP_NOZORDER);

    // The text lies where the cell shows it, unless the tip had to move onto the screen.
    origin.x = std::min(origin.x, static_cast<LONG>(screen.right - cx + 2));
    origin.y = std::min(origin.y, static_cast<LONG>(screen.bottom - cy + 2));
    // Turns the text's screen position into the tip's own coordinates: text at 103 in a tip at 100
    // starts at 3. Right and bottom stay the tip's edges.
    CRect inside(0, 0, width, height);
    inside.left = (flags & kOutOfScreenX) ? 2 : origin.x - pos.x;
    if (!(flags & kOutOfScreenY))
        inside.top = origin.y - pos.y;
    if (VerticalAlignment(style) == DT_BOTTOM)
        inside.top = std::max(0, static_cast<int>(inside.top) - 1);
    pTipWnd->m_rectText = inside;
}

void CGXCellTipStatic::InitializePictureTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                                            CGXStaticBitmapCellTipWnd* pTipWnd)
{
    const HGLOBAL hDIB = GetDIBPool()->GetDIB(GetCellText(nRow, nCol, style));
    CSize picture;
    // The window then keeps its earlier picture and place. The plug-in does not come this far for
    // such a cell, because NeedShowPictureTip answers 0 for it.
    if (!PictureSize(hDIB, picture))
        return;
    pTipWnd->m_hDIB = hDIB;
    const CRect cell = GetCellScreenRect(nRow, nCol, style);
    const CRect rectText = GetTextScreenRect(nRow, nCol, style);
    const CRect screen = VirtualScreen();
    // The tip holds the whole picture and reaches at least from the text rectangle's left to the
    // cell's right edge. For a cell ending at 150, text starting at 102 and a picture 80 wide, the
    // larger of 49 and 81 is taken.
    const int width = std::max(cell.right - rectText.left + 1, picture.cx + 1);
    const int height = std::max(cell.bottom - rectText.top - 1, picture.cy + 1);

    CPoint pos = cell.TopLeft();
    // A bottom-aligned picture is cut at its top in the cell: the tip shows that part above.
    if (VerticalAlignment(style) == DT_BOTTOM && picture.cy >= cell.Height())
        pos.y = cell.bottom - height;
    pos.x = std::max(screen.left, std::min(pos.x, screen.right - width));
    pos.y = std::max(screen.top, std::min(pos.y, screen.bottom - height));
    pTipWnd->SetWindowPos(nullptr, pos.x, pos.y, width, height,
                          SWP_NOREDRAW | SWP_NOACTIVATE | SWP_HIDEWINDOW | SWP_NOZORDER);

    // Repeats the cell's alignment inside the tip, but only on an axis where the picture is
    // smaller than the cell; otherwise it starts at 0. In a tip 49 wide, a picture of 20 starts at
    // 14 centred and at 28 right-aligned.
    CPoint at(0, 0);
    if (picture.cx < cell.Width()) {
        if (HorizontalAlignment(style) == DT_CENTER)
            at.x = (width - picture.cx) / 2;
        else if (HorizontalAlignment(style) == DT_RIGHT)
            at.x = width - picture.cx - 1;
    }
    if (picture.cy < cell.Height()) {
        if (VerticalAlignment(style) == DT_VCENTER)
            at.y = (height - picture.cy) / 2;
        else if (VerticalAlignment(style) == DT_BOTTOM)
            at.y = height - picture.cy - 1;
    }
    pTipWnd->m_rectPicture = CRect(at, picture);
}
