/*
 * Draws a grid's header cells: background, button frame, then a picture or text. Draw works out
 * whether the header is marked, picks the font and hands the frame to DrawButtonFrame, which
 * chooses between a printed, a themed and a classic look. With selection highlighting on, the
 * meaning of marked is turned round before either of them uses it, so TRUE then stands for a
 * header outside the selection. The colours and pens changed for the frame are put back, and the
 * cell's font is deselected at the end.
 */
#include "grid/controls/GXHeader.h"

#include "grid/controls/GXCellControls.h"
#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXDIBPool.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXPen.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "grid/widgets/VisualStyles.h"
#include "platform/core/IntegerText.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Pen.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/win32/SysColors.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
// Rotated text is laid out from a buffer of this many characters at most.
constexpr int kMaxRotatedText = 2048;

// One-pixel lines as fills: exact at their ends, whatever pen the DC holds.
void HLine(CDC* pDC, int left, int right, int y, COLORREF color)
{
    // The right end is exclusive, and an empty or reversed span draws nothing.
    if (right > left)
        pDC->FillSolidRect(left, y, right - left, 1, color);
}

void VLine(CDC* pDC, int x, int top, int bottom, COLORREF color)
{
    if (bottom > top)
        pDC->FillSolidRect(x, top, 1, bottom - top, color);
}

} // namespace

const GXControlClass CGXHeader::classCGXHeader = {"CGXHeader", &CGXStatic::classCGXStatic};

CGXHeader::CGXHeader(CGXGridCore* pGrid) : CGXStatic(pGrid) {}

CGXHeader::~CGXHeader() = default;

void CGXHeader::DrawCellFrame(CDC* pDC, const CRect& rect)
{
    pDC->DrawFocusRect(&rect);
}

void CGXHeader::OnGridSysColorChange()
{
    // DrawButtonFrame takes its themed fill from this table, so it has to follow the system
    // colours.
    BuildColorTable();
}

BOOL CGXHeader::GetMarkHeaderState(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style)
{
    if (CGXStatic::GetMarkHeaderState(nRow, nCol, style))
        return TRUE;
    const CGXGridParam* param = m_pGrid->GetParam();
    if (param == nullptr || !param->m_bHighlightSelectedHeaders)
        return FALSE;
    // A selected cell anywhere in the row or the column is enough: the header at row 0, column 3
    // is marked once any cell of column 3 is selected.
    return param->m_SelRects.IsAnyCellInRow(nRow) || param->m_SelRects.IsAnyCellInCol(nCol);
}

void CGXHeader::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                     const CGXStyle* pStandardStyle)
{
    CRect text = GetCellRect(nRow, nCol, &rect);
    if (rect.Width() < 2 || rect.Height() < 2)
        return;

    const CGXGridParam* param = m_pGrid->GetParam();
    const BOOL highlight = param != nullptr && param->m_bHighlightSelectedHeaders;
    // With highlighting, the selection's headers stand out raised and the others lie flat.
    BOOL marked = GetMarkHeaderState(nRow, nCol, style);
    if (highlight)
        marked = !marked;
    ROWCOL currentRow = 0;
    ROWCOL currentCol = 0;
    // Zero is left out so that the header row and column do not match themselves. With the current
    // cell at row 5, column 3, the headers (5, 0) and (0, 3) are current, and the corner (0, 0) is
    // not.
    const BOOL current = m_pGrid->GetCurrentCell(currentRow, currentCol) &&
                         ((nRow != 0 && nRow == currentRow) || (nCol != 0 && nCol == currentCol));
    const BOOL themed = GXVisualStylesInUse();

    // A copy, so that the weight set below does not reach the caller's style. Only a raised header
    // of the current cell turns bold; the others get weight 400, even where their style asks for
    // bold.
    CGXStyle look(style);
    if (highlight && !themed) {
        CGXFont font = look.GetFont();
        if (current && !marked)
            font.SetBold(TRUE);
        else
            font.SetWeight(400);
        look.SetFont(font);
    }
    CFont* oldFont = LoadFont(pDC, look, pStandardStyle);
    const COLORREF textColor =
        m_pGrid->IsPrintingBlackWhite() ? kBlack : style.GetTextColorValue();

    DrawBackground(pDC, rect, style);
    // The grid line the cell owns is drawn after the cells: a frame on it would be covered.
    CRect inner;
    m_pGrid->SubtractBorders(inner, rect, style);
    DrawButtonFrame(pDC, inner, nRow, nCol, style, marked, highlight);

    // The text moves one pixel right and down with a marked header, like the label of a pressed
    // button. Themed highlighting leaves it in place.
    if (marked && !(themed && highlight))
        text.OffsetRect(1, 1);

    pDC->SetBkMode(TRANSPARENT);
    // DT_NOPREFIX shows an ampersand as it is. Without wrapping DT_SINGLELINE is needed, because
    // vertical centring and bottom alignment work only on a single line.
    const UINT format = style.GetHorizontalAlignment() | style.GetVerticalAlignment() |
                        DT_NOPREFIX | (style.GetWrapText() ? DT_WORDBREAK : DT_SINGLELINE);
    pDC->SetTextColor(textColor);

    CString value;
    GetControlText(value, nRow, nCol, nullptr, style);
    // A value that the DIB pool knows is drawn as a picture instead of text. Otherwise rotation is
    // tried first, then overflow, then plain text, so a rotated header never uses the overflow
    // attribute.
    if (HGLOBAL dib = value.IsEmpty() ? nullptr : GetDIBPool()->GetDIB(value)) {
        StretchDIBToDC(pDC, dib, text, 0,
                       style.GetHorizontalAlignment() | style.GetVerticalAlignment());
    } else if (!value.IsEmpty()) {
        CGXDrawingAndFormatting* drawing = GetDrawingAndFormatting();
        const CGXFont& font = style.GetFont();
        if (style.GetIncludeFont() && font.GetIncludeOrientation() &&
            font.GetOrientation() != 0) {
            // A text of 3000 characters is cut to its first 2048 here; the unrotated branches pass
            // the full length.
            const int count = value.GetLength() < kMaxRotatedText ? value.GetLength()
                                                                  : kMaxRotatedText;
            drawing->DrawRotatedText(pDC, value, count, text.left, text.top, text.right,
                                     text.bottom, format,
                                     static_cast<int>(font.GetOrientation()), &rect);
        } else if (style.HasUserAttribute(kGXOverflowAttribute)) {
            drawing->DrawTextWithOverflow(
                pDC, value, value.GetLength(), text.left, text.top, text.right, text.bottom,
                format, &rect,
                ReadLongText(style.GetUserAttribute(kGXOverflowAttribute).GetValue()));
        } else {
            drawing->DrawText(pDC, value, value.GetLength(), text.left, text.top, text.right,
                              text.bottom, format, &rect);
        }
    }

    CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    // LoadFont may give back null, in which case nothing is selected again.
    if (oldFont != nullptr)
        pDC->SelectObject(oldFont);
}

void CGXHeader::DrawButtonFrame(CDC* pDC, const CRect& b, ROWCOL nRow, ROWCOL nCol,
                                const CGXStyle& style, BOOL bMarked, BOOL bHighlight)
{
    const CGXProperties* properties = m_pGrid->GetParamProperties();
    // A style with a 3D frame of its own gets no button frame on top of it.
    const BOOL ownFrame = style.GetIncludeDraw3dFrame() && style.GetDraw3dFrame() != 0;
    if (ownFrame || properties == nullptr || !properties->GetDisplay3dButtons())
        return;
    const COLORREF frame = bHighlight ? kGrey : kBlack;
    // FillSolidRect changes the DC's background colour, so it is saved here and put back after the
    // frame.
    const COLORREF oldBack = pDC->GetBkColor();

    if (m_pGrid->IsPrinting()) {
        // Paper gets no button look; a header side whose border is a null pen still gets
        // the grid line the print asks for.
        if (nRow > m_pGrid->GetHeaderRows() && nCol > m_pGrid->GetHeaderCols())
            return;
        const auto nullSide = [&style](int side) {
            return style.HasBorder(side) && style.GetBorders(side).GetStyle() == PS_NULL;
        };
        const BOOL bottom = nullSide(CGXStyle::sideBottom) && properties->GetPrintHorzLines();
        const BOOL right = nullSide(CGXStyle::sideRight) && properties->GetPrintVertLines();
        if (!bottom && !right)
            return;
        CPen pen;
        if (!pen.CreatePen(PS_SOLID, 1, kBlack))
            return;
        CPen* oldPen = pDC->SelectObject(&pen);
        if (bottom) {
            // LineTo leaves out its end point: from 0 to a right edge of 80 the pixels 0 to 79 are
            // drawn.
            pDC->MoveTo(b.left, b.bottom - 1);
            pDC->LineTo(b.right, b.bottom - 1);
        }
        if (right) {
            pDC->MoveTo(b.right - 1, b.top);
            pDC->LineTo(b.right - 1, b.bottom);
        }
        // The old pen goes back before the local one is destroyed, as a pen still selected into a
        // DC must not be deleted.
        pDC->SelectObject(oldPen);
        return;
    }

    if (GXVisualStylesInUse() && bHighlight) {
        // Only headers of the selection are filled; the flat ones keep the background already
        // drawn and get just the two lines.
        if (!bMarked)
            pDC->FillSolidRect(&b, GetColorTableEntry(5));
        HLine(pDC, b.left, b.right - 1, b.bottom - 1, frame);
        VLine(pDC, b.right - 1, b.top, b.bottom, frame);
    } else if (!bMarked) {
        GetDrawingAndFormatting()->Draw3dFrame(pDC, b.left, b.top, b.right - 1, b.bottom - 1, 1,
                                               ::GetSysColor(COLOR_BTNHIGHLIGHT), frame);
        if (bHighlight) {
            // These lines go over the frame just drawn, so they must follow it. With a right edge
            // of 80, black ends up at 79 and grey at 78, which gives the raised edge its double
            // shadow.
            VLine(pDC, b.left, b.top, b.bottom, kWhite);
            HLine(pDC, b.left, b.right - 1, b.bottom - 1, kBlack);
            VLine(pDC, b.right - 1, b.top, b.bottom, kBlack);
            HLine(pDC, b.left, b.right - 1, b.bottom - 2, frame);
            VLine(pDC, b.right - 2, b.top + 1, b.bottom - 1, frame);
        }
    } else {
        // The flat look: lines at the bottom and right only, and with highlighting a white line at
        // the left that stops above the bottom one.
        HLine(pDC, b.left, b.right - 1, b.bottom - 1, frame);
        VLine(pDC, b.right - 1, b.top, b.bottom, frame);
        if (bHighlight)
            VLine(pDC, b.left, b.top, b.bottom - 1, kWhite);
    }
    pDC->SetBkColor(oldBack);
}
