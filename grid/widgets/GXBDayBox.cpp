/*
 * Keeps one day's date and its place inside or outside the shown month, draws the day number and
 * turns mouse actions into calls on the calendar. SetOutside adjusts the flag copy that the click
 * methods read later, and those methods do nothing without a calendar. A double click reuses
 * OnClick before it reports a pick. CalcSize gives the room a day number and its frames need, and
 * FitFont lets FitLoop measure with it.
 */
#include "grid/widgets/GXBDayBox.h"

#include "grid/widgets/GXBCalendar.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/WinUser.h"

#include <algorithm>

COleDateTime CGXBDayBox::SetDate(const COleDateTime& date)
{
    const COleDateTime old = m_date;
    m_date = date;
    m_bDateChanged = TRUE;
    return old;
}

// Going outside clears kMarkable, and kSelectable too unless kOtherMonthSelectable is set, in
// which case kSelectable stays as it was. Coming back inside sets both, whatever they were before.
BOOL CGXBDayBox::SetOutside(BOOL bOutside)
{
    const BOOL old = m_bOutside;
    m_bOutside = bOutside;
    if (bOutside) {
        m_dwFlags &= ~CGXBCalendar::kMarkable;
        if (!(m_dwFlags & CGXBCalendar::kOtherMonthSelectable))
            m_dwFlags &= ~CGXBCalendar::kSelectable;
    } else {
        m_dwFlags |= CGXBCalendar::kSelectable | CGXBCalendar::kMarkable;
    }
    m_bRecalc = TRUE;
    return old;
}

BOOL CGXBDayBox::DrawText(CDC* pDC)
{
    const CRect inner = GetInnerRect();
    const int day = m_date.GetDay();
    if (inner.IsRectEmpty() || day <= 0)
        return TRUE;
    CString text;
    text.Format("%d", day);
    const COLORREF color =
        m_bOutside && (m_dwStyle & kGreyOutside) ? m_clrGrey : m_clrText;
    const COLORREF oldText = pDC->SetTextColor(color);
    const UINT oldAlign = pDC->SetTextAlign(TA_LEFT | TA_TOP);
    // Uncentred numbers start a tenth in from the top left: a 40 by 30 box gives offsets 4 and 3.
    int x = inner.left + inner.Width() / 10;
    int y = inner.top + inner.Height() / 10;
    if (m_dwStyle & kCentred) {
        const CSize extent = pDC->GetTextExtent(text);
        x = inner.left + (inner.Width() - extent.cx) / 2;
        y = inner.top + (inner.Height() - extent.cy) / 2;
    }
    const UINT options = ETO_CLIPPED | (Themed(pDC) ? 0u : static_cast<UINT>(ETO_OPAQUE));
    pDC->ExtTextOut(x, y, options, &inner, text, text.GetLength(), nullptr);
    pDC->SetTextAlign(oldAlign);
    pDC->SetTextColor(oldText);
    return TRUE;
}

void CGXBDayBox::OnClick()
{
    if (m_pCalendar == nullptr)
        return;
    // The box's date is taken first: switching the month fills the boxes anew.
    const COleDateTime date = m_date;
    // An outside day that is not selectable in place first needs its own month shown; if that
    // fails, nothing is selected.
    if (m_bOutside && !(m_dwFlags & CGXBCalendar::kOtherMonthSelectable) &&
        !m_pCalendar->SetMonth(date, TRUE))
        return;
    if (m_dwFlags & CGXBCalendar::kDragSelect)
        m_pCalendar->SelectDate(date, TRUE);
    else
        m_pCalendar->ToggleSelect(date);
}

void CGXBDayBox::OnRightClick()
{
    if (m_pCalendar == nullptr)
        return;
    const COleDateTime date = m_date;
    // Unlike OnClick, this switches the month for every outside box, since boxes outside cannot be
    // marked.
    if (m_bOutside && !m_pCalendar->SetMonth(date, TRUE))
        return;
    m_pCalendar->ToggleMark(date);
}

void CGXBDayBox::OnDblClk()
{
    if (m_pCalendar == nullptr)
        return;
    // Clicking a selected box again could take the selection back through ToggleSelect, so only an
    // unselected box is clicked here.
    if (!m_bSelected)
        OnClick();
    // Posted, not sent, so the calendar handles the pick after this mouse handler has returned.
    if ((m_dwFlags & CGXBCalendar::kPickOnClick) && m_pCalendar->GetSafeHwnd() != nullptr)
        m_pCalendar->PostMessage(CGXBCalendar::kPickMessage, TRUE, 0);
}

CSize CGXBDayBox::CalcSize(CDC* pDC, CGXBCalendar* pCalendar, const LOGFONT* pLogFont)
{
    CFont font;
    CFont* old = nullptr;
    if (pLogFont != nullptr && font.CreateFontIndirect(pLogFont))
        old = pDC->SelectObject(&font);
    else if (pCalendar != nullptr && pCalendar->GetDayFont()->GetSafeHandle() != nullptr)
        old = pDC->SelectObject(pCalendar->GetDayFont());
    const CSize extent = pDC->GetTextExtent("88", 2);
    if (old != nullptr)
        pDC->SelectObject(old);

    // A text of 14 by 16 becomes 17.5 by 20 when centred and 26.25 by 30 otherwise. The result is
    // never less than the text plus the widest inset.
    double cx = extent.cx * 1.25;
    double cy = extent.cy * 1.25;
    if (!(m_dwStyle & kCentred)) {
        cx *= 1.5;
        cy *= 1.5;
    }
    // The widest frames a day can have: selected and marked, in its month or outside it.
    int inset = TotalInset(m_dwStyle, TRUE, TRUE, m_nBorderWidth);
    if (pCalendar != nullptr) {
        inset = std::max(inset, TotalInset(pCalendar->GetPanelStyle(), TRUE, TRUE, m_nBorderWidth));
        inset = std::max(inset,
                         TotalInset(pCalendar->GetOtherMonthStyle(), TRUE, TRUE, m_nBorderWidth));
    }
    return CSize(std::max(static_cast<int>(cx), static_cast<int>(extent.cx) + inset),
                 std::max(static_cast<int>(cy), static_cast<int>(extent.cy) + inset));
}

void CGXBDayBox::FitFont(LOGFONT& lf, CDC* pDC, const LOGFONT* pSource, const RECT* pRect)
{
    if (pSource != nullptr)
        lf = *pSource;
    const CRect rc = pRect != nullptr ? CRect(*pRect) : m_rect;
    if (rc.IsRectEmpty()) {
        lf.lfHeight = 0;
        lf.lfWidth = 0;
        return;
    }
    FitLoop(
        lf, rc.Size(), [&](const LOGFONT& f) { return CalcSize(pDC, m_pCalendar, &f); }, 90,
        [](const LOGFONT& f, CSize) { return f.lfHeight == 0; });
}
