/*
 * Paints one cell in layers: the background, then the cell's text or the picture that text names,
 * and last the base control's own drawing. The control supplies the text, the inner rectangle and
 * the font, while the style supplies colours, alignment and wrapping. One DC serves many cells, so
 * the font and text alignment changed here are put back before the end.
 */
#include "grid/engine/GXDrawingAndFormatting.h"

#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXDIBPool.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/IntegerText.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Edit.h"

void CGXDrawingAndFormatting::DrawStaticCell(CGXControl* pControl, CDC* pDC, const CRect& rect,
                                             ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                                             const CGXStyle* pStandardStyle)
{
    CGXGridCore* grid = pControl->Grid();
    pControl->DrawBackground(pDC, rect, style);

    CString text;
    const CGXGridParam* param = grid->GetParam();
    // With the display option set, the value stored in the grid is shown as it is; otherwise the
    // control builds the text from the style.
    if (param != nullptr && (param->m_wDisplayOptions & kGXDisplayStoredInStatic) != 0)
        text = grid->GetStoredCellValue(nRow, nCol);
    else
        pControl->GetControlText(text, nRow, nCol, nullptr, style);

    // A cell squeezed below 2 pixels has no room for text or children: its background is all.
    if (rect.Width() < 2 || rect.Height() < 2)
        return;
    CFont* oldFont = nullptr;
    // Empty text skips the picture lookup and the font, but the base drawing below still runs.
    if (!text.IsEmpty()) {
        // An edit control shows the value text, never the bitmap it names.
        CWnd* wnd = pControl->GetWndPtr();
        const BOOL isEdit = wnd != nullptr && wnd->IsKindOf(RUNTIME_CLASS(CEdit));
        HGLOBAL dib = isEdit ? nullptr : GetDIBPool()->GetDIB(text);
        if (dib != nullptr) {
            const CRect inside = pControl->GetCellRect(nRow, nCol, &rect, &style);
            StretchDIBToDC(pDC, dib, inside, 0,
                           style.GetHorizontalAlignment() | style.GetVerticalAlignment());
        } else {
            oldFont = pControl->LoadFont(pDC, style, pStandardStyle);
            const CRect inside = pControl->GetCellRect(nRow, nCol, &rect, &style);
            if (grid->IsPrintingBlackWhite()) {
                pDC->SetTextColor(RGB(0, 0, 0));
                pDC->SetBkColor(RGB(255, 255, 255));
            } else {
                pDC->SetTextColor(style.GetTextColorValue());
                pDC->SetBkColor(style.GetInterior().GetColor());
            }
            pDC->SetBkMode(TRANSPARENT);
            // Without wrapping the text is a single line, and that flag is also what lets overflow
            // mode 2 fill a cut-off cell with # signs.
            const UINT format = style.GetHorizontalAlignment() | style.GetVerticalAlignment() |
                                DT_NOPREFIX | (style.GetWrapText() ? DT_WORDBREAK : DT_SINGLELINE);
            // Right-to-left reading lasts for this cell only: the DC draws the next cell too.
            UINT oldAlign = GDI_ERROR;
            if (style.HasUserAttribute(kGXRightToLeftAttribute) &&
                ReadLongText(style.GetUserAttribute(kGXRightToLeftAttribute).GetValue()) != 0)
                oldAlign = pDC->SetTextAlign(TA_RTLREADING);
            const CGXFont& font = style.GetFont();
            // Rotation is tested first, so a rotated cell ignores its overflow attribute.
            if (style.GetIncludeFont() && font.GetIncludeOrientation() &&
                font.GetOrientation() != 0) {
                DrawRotatedText(pDC, text, text.GetLength(), inside.left, inside.top,
                                inside.right, inside.bottom, format,
                                static_cast<int>(font.GetOrientation()), &rect);
            } else if (style.HasUserAttribute(kGXOverflowAttribute)) {
                DrawTextWithOverflow(
                    pDC, text, text.GetLength(), inside.left, inside.top, inside.right,
                    inside.bottom, format, &rect,
                    ReadLongText(style.GetUserAttribute(kGXOverflowAttribute).GetValue()));
            } else {
                DrawText(pDC, text, text.GetLength(), inside.left, inside.top, inside.right,
                         inside.bottom, format, &rect);
            }
            // GDI_ERROR means the alignment was left alone or could not be set; either way there
            // is nothing to restore.
            if (oldAlign != GDI_ERROR)
                pDC->SetTextAlign(oldAlign);
        }
    }
    // The qualified name runs the base class's Draw even when the control's class has its own. The
    // cell's font is still selected here and goes back only afterwards.
    pControl->CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    if (oldFont != nullptr)
        pDC->SelectObject(oldFont);
}
