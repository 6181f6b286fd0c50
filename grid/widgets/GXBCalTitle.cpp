/*
 * Runs the title strip of a calendar: its text, its paging buttons and the font that fits it.
 * SetUp must come first, as it stores the calendar that drawing, font fitting and paging go
 * through and makes the buttons. SetRect then places those buttons, which start out hidden.
 * Whether a button exists is read from its window handle, while the two show flags decide if an
 * existing one is visible. FitFont measures candidate fonts with CalcSize, so the room for the
 * buttons counts in the fit.
 */
#include "grid/widgets/GXBCalTitle.h"

#include "grid/widgets/GXBCalendar.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

CGXBCalTitle::~CGXBCalTitle()
{
    // A button whose flag was not set in SetUp has no window and is skipped.
    for (CButton* button : {&m_btnPrevYear, &m_btnPrevMonth, &m_btnNextMonth, &m_btnNextYear})
        if (button->GetSafeHwnd() != nullptr)
            button->DestroyWindow();
}

BOOL CGXBCalTitle::SetUp(const RECT& rect, CGXBCalendar* pCalendar, DWORD dwWndStyle,
                         BOOL bSelected, BOOL bMarked, DWORD dwStyle, DWORD dwFlags,
                         int nBorderWidth)
{
    CGXBPanel::SetUp(rect, pCalendar, dwWndStyle, bSelected, bMarked, dwStyle, dwFlags,
                     nBorderWidth);
    m_pTitleCalendar = pCalendar;
    // The buttons need a live parent window. The calendar pointer is already stored here, so
    // paging works even when this returns FALSE.
    if (pCalendar == nullptr || pCalendar->GetSafeHwnd() == nullptr)
        return FALSE;
    const CRect tiny(0, 0, 1, 1);
    const auto make = [&](CButton& button, LPCSTR caption, UINT id) {
        // A repeated SetUp keeps the window it made before.
        if (button.GetSafeHwnd() != nullptr)
            return TRUE;
        // Without WS_VISIBLE the one-pixel button stays unseen until LayoutButtons sizes and shows
        // it.
        return button.Create(caption, WS_CHILD | BS_PUSHBUTTON, tiny, pCalendar, id);
    };
    BOOL ok = TRUE;
    if (dwFlags & CGXBCalendar::kMonthButtons) {
        // make stands left of && so that it still runs after an earlier button has failed.
        ok = make(m_btnPrevMonth, "<", kPrevMonthId) && ok;
        ok = make(m_btnNextMonth, ">", kNextMonthId) && ok;
    }
    if (dwFlags & CGXBCalendar::kYearButtons) {
        ok = make(m_btnPrevYear, "<<", kPrevYearId) && ok;
        ok = make(m_btnNextYear, ">>", kNextYearId) && ok;
    }
    return ok;
}

// Gives the member's address even when that button has no window yet; an unknown id gives nullptr.
CButton* CGXBCalTitle::GetButton(UINT nID)
{
    switch (nID) {
    case kPrevYearId: return &m_btnPrevYear;
    case kPrevMonthId: return &m_btnPrevMonth;
    case kNextMonthId: return &m_btnNextMonth;
    case kNextYearId: return &m_btnNextYear;
    default: return nullptr;
    }
}

void CGXBCalTitle::SetRect(CRect& rcOld, const RECT& rcNew)
{
    rcOld = CGXBPanel::SetRect(rcNew);
    // Must follow the base call, since the layout reads m_rect.
    LayoutButtons();
}

// In a 200 by 20 title the margin is 4, the year buttons span 10 to 30 and 170 to 190, and the
// month buttons 30 to 50 and 150 to 170. Hidden year buttons still keep their places; the month
// buttons move outward only when the year buttons were not made.
void CGXBCalTitle::LayoutButtons()
{
    const int margin = m_rect.Height() / 5;
    const int top = m_rect.top + margin;
    const int bottom = m_rect.bottom - margin;
    const int width = m_rect.Width();
    const bool years = m_btnPrevYear.GetSafeHwnd() != nullptr;
    const bool months = m_btnPrevMonth.GetSafeHwnd() != nullptr;
    // Parts of 200 of the width, from each side: the year buttons outermost.
    const auto place = [&](CButton& left, CButton& right, int from, int to, BOOL show) {
        // SetUp makes buttons in pairs, so the left one answers for both.
        if (left.GetSafeHwnd() == nullptr)
            return;
        const int a = width * from / 200;
        const int b = width * to / 200;
        left.MoveWindow(m_rect.left + a, top, b - a, bottom - top);
        right.MoveWindow(m_rect.right - b, top, b - a, bottom - top);
        for (CButton* button : {&left, &right}) {
            button->ShowWindow(show ? SW_SHOW : SW_HIDE);
            button->EnableWindow(TRUE);
        }
    };
    place(m_btnPrevYear, m_btnNextYear, 10, 30, m_bShowYearButtons);
    if (years)
        place(m_btnPrevMonth, m_btnNextMonth, 30, 50, m_bShowMonthButtons);
    else if (months)
        place(m_btnPrevMonth, m_btnNextMonth, 10, 30, m_bShowMonthButtons);
}

void CGXBCalTitle::SetMonthText(const COleDateTime& date)
{
    CString name;
    static_cast<void>(
        CGXBCalendar::GetMonthName(name, date.GetMonth(), (m_dwStyle & kFullMonthNames) != 0));
    CString text;
    text.Format("%s %d", name.GetString(), date.GetYear());
    m_strText = text;
}

BOOL CGXBCalTitle::Draw(CDC* pDC)
{
    CGXBPanel::Draw(pDC);
    if (m_pTitleCalendar == nullptr)
        return TRUE;
    const HFONT font = static_cast<HFONT>(m_pTitleCalendar->GetTitleFont()->GetSafeHandle());
    for (CButton* button : {&m_btnPrevYear, &m_btnPrevMonth, &m_btnNextMonth, &m_btnNextYear}) {
        if (button->GetSafeHwnd() == nullptr)
            continue;
        // FALSE holds back the repaint, which the next two calls then do at once.
        button->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        button->Invalidate();
        button->UpdateWindow();
    }
    return TRUE;
}

// This and the other three paging methods do nothing until SetUp has stored a calendar.
void CGXBCalTitle::NextYear()
{
    if (m_pTitleCalendar != nullptr)
        m_pTitleCalendar->NextYear(FALSE);
}

void CGXBCalTitle::PrevYear()
{
    if (m_pTitleCalendar != nullptr)
        m_pTitleCalendar->PrevYear(FALSE);
}

void CGXBCalTitle::NextMonth()
{
    if (m_pTitleCalendar != nullptr)
        m_pTitleCalendar->NextMonth(FALSE);
}

void CGXBCalTitle::PrevMonth()
{
    if (m_pTitleCalendar != nullptr)
        m_pTitleCalendar->PrevMonth(FALSE);
}

// Measures with pLogFont if a font can be made from it, otherwise with the calendar's title font,
// otherwise with whatever font the DC holds.
CSize CGXBCalTitle::CalcSize(CDC* pDC, CGXBCalendar* pCalendar, const LOGFONT* pLogFont)
{
    CFont font;
    CFont* old = nullptr;
    if (pLogFont != nullptr && font.CreateFontIndirect(pLogFont))
        old = pDC->SelectObject(&font);
    else if (pCalendar != nullptr && pCalendar->GetTitleFont()->GetSafeHandle() != nullptr)
        old = pDC->SelectObject(pCalendar->GetTitleFont());
    const CSize extent = (m_dwStyle & kFullMonthNames) ? pDC->GetTextExtent("September, 2000", 16)
                                                        : pDC->GetTextExtent("Sep, 2000", 9);
    // The local font must leave the DC before its destructor deletes it.
    if (old != nullptr)
        pDC->SelectObject(old);
    // A text of 100 by 20 gives 220 by 24 with either kind of button shown, and 120 by 24 with
    // none.
    const double widen = m_bShowYearButtons || m_bShowMonthButtons ? 2.2 : 1.2;
    return CSize(static_cast<int>(extent.cx * widen), static_cast<int>(extent.cy * 1.2));
}

// Without pSource the caller's lf is the starting font; without pRect the title's own rectangle is
// the target.
void CGXBCalTitle::FitFont(LOGFONT& lf, CDC* pDC, const LOGFONT* pSource, const RECT* pRect)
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
        lf, rc.Size(), [&](const LOGFONT& f) { return CalcSize(pDC, m_pTitleCalendar, &f); }, 95,
        [](const LOGFONT& f, CSize) {
            // Heights may be negative, hence abs. A width of 0 lets the system choose it, so it
            // does not count as too small.
            return std::abs(f.lfHeight) < 2 || (f.lfWidth != 0 && std::abs(f.lfWidth) < 2);
        });
}
