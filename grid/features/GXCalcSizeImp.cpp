/*
 * Measures how much room a cell's contents need, borders included. Contents that name a bitmap
 * take the bitmap's size and return early; otherwise the text is measured in the cell's font,
 * which is selected into the DC for the measuring and swapped back out afterwards. For non-empty
 * text, bVert picks the one dimension that is worked out, and the other stays that of the cell's
 * present inner rectangle. The installer puts one such object into a grid's slot and hands it to
 * the grid's delete list.
 */
#include "grid/features/GXCalcSizeImp.h"

#include "grid/engine/GXControl.h"
#include "grid/engine/GXDIBPool.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Edit.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/window/WinPaint.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The widest of the text's lines as the line breaks (CR, LF, CR LF) split it.
int WidestBrokenLine(CDC* pDC, const CString& text)
{
    const char* s = text;
    const int length = text.GetLength();
    int widest = 0;
    int start = 0;
    // Runs one step past the last character so that the final line, which no break ends, is
    // measured too. With "ab\r\ncd" the extents taken are those of "ab" and, at pos 6, "cd".
    for (int pos = 0; pos <= length; ++pos) {
        if (pos < length && s[pos] != '\r' && s[pos] != '\n')
            continue;
        widest = std::max(widest, static_cast<int>(pDC->GetTextExtent(s + start, pos - start).cx));
        // Steps over the LF of a CR LF pair, which would otherwise count as a further, empty line.
        if (pos + 1 < length && s[pos] == '\r' && s[pos + 1] == '\n')
            ++pos;
        start = pos + 1;
    }
    return widest;
}

} // namespace

CSize CGXCalcSizeImp::CalcSize(CGXControl* pControl, CDC* pDC, ROWCOL nRow, ROWCOL nCol,
                               const CGXStyle& style, const CGXStyle* pStandardStyle, BOOL bVert)
{
    CGXGridCore* grid = pControl->Grid();
    CString text;
    const CGXGridParam* param = grid->GetParam();
    if (param != nullptr && (param->m_wDisplayOptions & kGXDisplayStoredInStatic) != 0)
        text = grid->GetStoredCellValue(nRow, nCol);
    else
        pControl->GetControlText(text, nRow, nCol, nullptr, style);

    // A bitmap reference shows as the bitmap, except in an edit control, which shows its text.
    if (!text.IsEmpty() && !pControl->IsWndKindOf(RUNTIME_CLASS(CEdit))) {
        if (HGLOBAL dib = GetDIBPool()->GetDIB(text)) {
            CGXDIB header;
            if (header.Attach(dib)) {
                // A top-down DIB gives its height negative.
                const CSize size(header.m_nWidth, std::abs(header.m_nHeight));
                // The DIB handle belongs to the pool, so the local header lets go of it before
                // going out of scope.
                header.Detach();
                return pControl->AddBorders(size, style);
            }
        }
    }

    CFont* oldFont = pControl->LoadFont(pDC, style, pStandardStyle);

    CGXRange span;
    int cellWidth = 0;
    int cellHeight = 0;
    // A cell inside a span is measured against the whole span's columns and rows.
    if (grid->GetCellSpanRange(nRow, nCol, span) != nullptr) {
        cellWidth = grid->SumColWidths(span.left, span.right);
        cellHeight = grid->SumRowHeights(span.top, span.bottom);
    } else {
        cellWidth = grid->GetColWidth(nCol);
        cellHeight = grid->GetRowHeight(nRow);
    }
    const CRect cell(0, 0, cellWidth, cellHeight);
    const CRect inner = pControl->GetCellRect(nRow, nCol, &cell, &style);
    int width = inner.Width();
    int height = inner.Height();

    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    const int lineHeight = tm.tmHeight + tm.tmExternalLeading;
    if (text.IsEmpty()) {
        height = lineHeight + 1;
        width = tm.tmMaxCharWidth;
    } else {
        const BOOL wrap = style.GetIncludeWrapText() && style.GetWrapText();
        const UINT format = style.GetHorizontalAlignment() | style.GetVerticalAlignment() |
                            DT_NOPREFIX | DT_WORDBREAK;
        int starts[kGXMaxTextLines];
        int lengths[kGXMaxTextLines];
        // Stays 1 when the text does not wrap, so the height is then that of a single line.
        int lines = 1;
        if (wrap) {
            // The inner width decides where lines break; the huge bottom keeps the cell's height
            // from limiting them.
            CRect area(inner.left, inner.top, inner.right, 32767);
            lines = GetDrawingAndFormatting()->BreakTextLines(pDC, text, text.GetLength(), &area,
                                                              format, starts, lengths,
                                                              kGXMaxTextLines);
        }
        if (bVert) {
            // Three lines of height 16 give 3 * 16 + 1 = 49.
            height = lines * lineHeight + 1;
        } else if (wrap && lines * lineHeight + 1 <= inner.Height()) {
            // The wrapped lines fit the cell's height: as wide as the widest of them.
            int widest = 0;
            for (int i = 0; i < lines; ++i)
                widest = std::max(
                    widest, static_cast<int>(pDC->GetTextExtent(text.GetString() + starts[i],
                                                                lengths[i])
                                                 .cx));
            width = widest;
        } else {
            // Reached when wrapping is off or the wrapped lines are too tall for the cell; only
            // the text's own breaks then divide it.
            width = WidestBrokenLine(pDC, text);
        }
    }

    if (oldFont != nullptr)
        pDC->SelectObject(oldFont);
    return pControl->AddBorders(CSize(width, height), style);
}

void GXInstallCalcSizeImp(CGXGridCore* pGrid)
{
    // A second call leaves the installed object in place.
    if (pGrid->m_pCalcSizeImp != nullptr)
        return;
    auto* imp = new CGXCalcSizeImp;
    pGrid->m_pCalcSizeImp = imp;
    pGrid->AddToDeleteList(imp);
}
