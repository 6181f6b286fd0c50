#pragma once

#include "grid/widgets/GXBPanel.h"
#include "platform/core/OleDateTime.h"
#include "platform/ui/framework/Button.h"

// The calendar's title: the month and year, and the buttons that page the month ("<", ">")
// and the year ("<<", ">>"), which are child windows of the calendar and reach it through
// WM_COMMAND. Destroys its buttons with itself.
class CGXBCalTitle : public CGXBPanel
{
public:
    // The buttons' command ids.
    static constexpr UINT kNextMonthId = 20029;
    static constexpr UINT kPrevYearId = 20030;
    static constexpr UINT kNextYearId = 20031;
    static constexpr UINT kPrevMonthId = 20032;

    CGXBCalTitle() = default;
    ~CGXBCalTitle() override;

    // Also makes the buttons the flags ask for; FALSE when one cannot be made.
    BOOL SetUp(const RECT& rect, CGXBCalendar* pCalendar, DWORD dwWndStyle, BOOL bSelected,
               BOOL bMarked, DWORD dwStyle, DWORD dwFlags, int nBorderWidth) override;
    BOOL Draw(CDC* pDC) override;
    // Stores the rectangle and lays the buttons out in it.
    virtual void SetRect(CRect& rcOld, const RECT& rcNew);
    using CGXBPanel::SetRect;
    // "%s %d": the month's name and the year.
    virtual void SetMonthText(const COleDateTime& date);

    // Page the calendar's shown month.
    void NextYear();
    void PrevYear();
    void NextMonth();
    void PrevMonth();

    // The extent of "September, 2000" (or "Sep, 2000") in the title font, widened for the
    // buttons.
    CSize CalcSize(CDC* pDC, CGXBCalendar* pCalendar, const LOGFONT* pLogFont = nullptr);
    void FitFont(LOGFONT& lf, CDC* pDC, const LOGFONT* pSource = nullptr,
                 const RECT* pRect = nullptr);

    CButton* GetButton(UINT nID);
    BOOL m_bShowYearButtons = TRUE;
    BOOL m_bShowMonthButtons = TRUE;

private:
    void LayoutButtons();

    CGXBCalendar* m_pTitleCalendar = nullptr;
    CButton m_btnPrevYear;
    CButton m_btnPrevMonth;
    CButton m_btnNextMonth;
    CButton m_btnNextYear;
};
