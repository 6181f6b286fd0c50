#pragma once

#include "grid/widgets/GXBPanel.h"
#include "platform/core/OleDateTime.h"

// One of the calendar's 42 day boxes: its date, whether it lies outside the shown month, and
// what a click, right click or double click on it does. Draws the day number.
class CGXBDayBox : public CGXBPanel
{
public:
    CGXBDayBox() = default;

    BOOL DrawText(CDC* pDC) override;

    COleDateTime SetDate(const COleDateTime& date);
    const COleDateTime& GetDate() const { return m_date; }
    BOOL IsOutside() const { return m_bOutside; }
    // Outside the shown month a box cannot be marked, and can be selected only with the
    // calendar's flag 0x200; inside it can be both. Returns the old setting.
    BOOL SetOutside(BOOL bOutside);

    // The mouse actions the calendar hands on; they consult this box's copy of the flags.
    void OnClick();
    void OnRightClick();
    void OnDblClk();

    // The size a box needs for "88" in the day font (or the description given).
    CSize CalcSize(CDC* pDC, CGXBCalendar* pCalendar, const LOGFONT* pLogFont = nullptr);
    // Fits the description (from pSource when given) to the rectangle (this box's when none).
    void FitFont(LOGFONT& lf, CDC* pDC, const LOGFONT* pSource = nullptr,
                 const RECT* pRect = nullptr);

private:
    COleDateTime m_date = COleDateTime(0.0);
    BOOL m_bOutside = FALSE;
    BOOL m_bDateChanged = FALSE;
};
