#pragma once

#include "grid/widgets/GXBPanel.h"

// The calendar's bar of seven weekday names, starting with the first day of the week.
class CGXBDayBar : public CGXBPanel
{
public:
    CGXBDayBar() = default;

    BOOL DrawText(CDC* pDC) override;

    // 1 = Sunday .. 7 = Saturday.
    void SetFirstDay(int nDay) { m_nFirstDay = nDay; }
    int GetFirstDay() const { return m_nFirstDay; }
    // The day of column 1..7.
    int DayOfColumn(int nColumn) const { return (m_nFirstDay + nColumn - 2) % 7 + 1; }

    // Seven times the width of Wednesday's name in the weekday font (or the description).
    CSize CalcSize(CDC* pDC, CGXBCalendar* pCalendar, const LOGFONT* pLogFont = nullptr);
    void FitFont(LOGFONT& lf, CDC* pDC, const LOGFONT* pSource = nullptr,
                 const RECT* pRect = nullptr);

private:
    int m_nFirstDay = 1;
};
