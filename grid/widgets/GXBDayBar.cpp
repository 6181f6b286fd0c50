/*
 * Draws seven weekday names side by side and measures or fits the font for them. DrawText turns
 * each column into a day through DayOfColumn, so the first day of the week only decides which name
 * comes first. CalcSize measures one name in a trial font or the calendar's weekday font, and
 * FitFont hands it to FitLoop as the measure for its font descriptions.
 */
#include "grid/widgets/GXBDayBar.h"

#include "grid/engine/GXSysColors.h"
#include "grid/widgets/GXBCalendar.h"
#include "platform/ui/framework/DC.h"

namespace {

// Column boundaries as parts of the width, as the day boxes have them.
constexpr double kColumns[] = {0.0, 0.143, 0.286, 0.429, 0.572, 0.715, 0.858, 1.0};

} // namespace

BOOL CGXBDayBar::DrawText(CDC* pDC)
{
    const CRect inner = GetInnerRect();
    if (inner.IsRectEmpty() || m_pCalendar == nullptr)
        return TRUE;
    CFont* oldFont = pDC->SelectObject(m_pCalendar->GetWeekdayFont());
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    const COLORREF oldBack = pDC->SetBkColor(GXGetSysColors()->m_clrBtnFace);
    const COLORREF oldText = pDC->SetTextColor(m_clrText);
    const UINT oldAlign = pDC->SetTextAlign(TA_CENTER | TA_BASELINE);
    const UINT options = ETO_CLIPPED | (Themed(pDC) ? 0u : static_cast<UINT>(ETO_OPAQUE));
    const int width = inner.Width() - 1;
    // TA_BASELINE makes y the baseline, half the ascent below the middle: top 0, bottom 20 and
    // ascent 12 give 16.
    const int y = (inner.top + inner.bottom) / 2 + tm.tmAscent / 2;
    for (int column = 1; column <= 7; ++column) {
        CString name;
        // With Monday (2) first, column 1 gives day 2 and column 7 gives 7 % 7 + 1 = 1, Sunday.
        if (!CGXBCalendar::GetDayName(name, DayOfColumn(column), (m_dwStyle & kFullDayNames) != 0) ||
            name.IsEmpty())
            continue;
        const CRect cell(inner.left + static_cast<int>(kColumns[column - 1] * width), inner.top,
                         inner.left + static_cast<int>(kColumns[column] * width), inner.bottom);
        if (cell.IsRectEmpty())
            continue;
        pDC->ExtTextOut((cell.left + cell.right) / 2, y, options, &cell, name, name.GetLength(),
                        nullptr);
    }
    pDC->SetTextAlign(oldAlign);
    pDC->SetTextColor(oldText);
    pDC->SetBkColor(oldBack);
    if (oldFont != nullptr)
        pDC->SelectObject(oldFont);
    return TRUE;
}

CSize CGXBDayBar::CalcSize(CDC* pDC, CGXBCalendar* pCalendar, const LOGFONT* pLogFont)
{
    CFont font;
    CFont* old = nullptr;
    if (pLogFont != nullptr && font.CreateFontIndirect(pLogFont))
        old = pDC->SelectObject(&font);
    else if (pCalendar != nullptr && pCalendar->GetWeekdayFont()->GetSafeHandle() != nullptr)
        old = pDC->SelectObject(pCalendar->GetWeekdayFont());
    CString name;
    static_cast<void>(CGXBCalendar::GetDayName(name, 4, (m_dwStyle & kFullDayNames) != 0));
    CSize extent = pDC->GetTextExtent(name);
    // An empty name has no width to multiply, but the bar still gets the height of a text line.
    if (name.IsEmpty())
        extent.cy = pDC->GetTextExtent("W", 1).cy;
    // The local font must leave the DC before its destructor runs.
    if (old != nullptr)
        pDC->SelectObject(old);
    return CSize(extent.cx * 7, extent.cy);
}

void CGXBDayBar::FitFont(LOGFONT& lf, CDC* pDC, const LOGFONT* pSource, const RECT* pRect)
{
    if (pSource != nullptr)
        lf = *pSource;
    const CRect rc = pRect != nullptr ? CRect(*pRect) : m_rect;
    if (rc.IsRectEmpty()) {
        lf.lfHeight = 0;
        lf.lfWidth = 0;
        return;
    }
    // The last test is true below 3 pixels for each of the seven columns, 21 in all, or below 3 in
    // height.
    FitLoop(
        lf, rc.Size(), [&](const LOGFONT& f) { return CalcSize(pDC, m_pCalendar, &f); }, 90,
        [](const LOGFONT&, CSize size) { return size.cx < 3 * 7 || size.cy < 3; });
}
