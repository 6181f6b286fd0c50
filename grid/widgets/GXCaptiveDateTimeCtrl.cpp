/*
 * Turns a stored cell text into the control's date-time, with a default where the text cannot be
 * read.
 */
#include "grid/widgets/GXCaptiveDateTimeCtrl.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(CGXCaptiveDateTimeCtrl, CGXBDateTimeCtrl)

void CGXCaptiveDateTimeCtrl::LayoutGadgets() {}

BOOL CGXCaptiveDateTimeCtrl::ParseValue(const CString& text, BOOL bNumberOnly,
                                        COleDateTime& dateTime)
{
    if (!bNumberOnly) {
        COleDateTime parsed;
        if (parsed.ParseDateTime(text) && parsed.GetStatus() == COleDateTime::valid) {
            dateTime = parsed;
            return TRUE;
        }
    }
    // An empty text is refused before it reaches atof.
    if (text.IsEmpty())
        return FALSE;
    const double number = std::atof(text);
    // atof also returns 0 for text without a leading number, so a stored 0 cannot be told from it
    // and is refused as well.
    if (number == 0.0)
        return FALSE;
    // The number counts days from 1899-12-30, the fraction being the time: 1.5 is noon on
    // 1899-12-31.
    dateTime = COleDateTime(number);
    return dateTime.GetStatus() == COleDateTime::valid;
}

void CGXCaptiveDateTimeCtrl::SetValue(const CString& text)
{
    if (GetSafeHwnd() == nullptr)
        return;
    COleDateTime dateTime;
    if (!ParseValue(text, m_bNumberOnly, dateTime)) {
        int kind = kFormatShortDate;
        GetFormatType(kind);
        const COleDateTime now = COleDateTime::GetCurrentTime();
        dateTime = kind == kFormatTime || kind == kFormatCustom
                       ? COleDateTime(1899, 12, 30, 0, 0, 0)
                       : COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
    }
    SetDateTime(dateTime);
}
