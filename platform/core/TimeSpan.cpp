/*
 * Builds a signed second count from days, hours, minutes and seconds, and turns it into text by
 * expanding percent codes.
 */
#include "platform/core/TimeSpan.h"

CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
{
    SetDateTimeSpan(lDays, nHours, nMins, nSecs);
}

void CTimeSpan::SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
{
    // The time_t factor makes the sum 64-bit from the hours up: 30000 days give 2592000000 s, more
    // than a LONG holds. Parts may exceed their clock range, so 90 minutes count as 1 h 30.
    m_timeSpan = nSecs + 60 * (nMins + 60 * (nHours + time_t{24} * lDays));
}

CString CTimeSpan::Format(LPCTSTR pFormat) const
{
    CString result;
    if (pFormat == nullptr)
        return result;
    CString part;
    for (const char* p = pFormat; *p != '\0'; ++p) {
        // A lone percent sign at the end is copied here, so the ++p below never steps past the
        // terminator.
        if (*p != '%' || p[1] == '\0') {
            result += *p;
            continue;
        }
        switch (*++p) {
        case 'D':
            part.Format("%lld", static_cast<long long>(GetDays()));
            break;
        case 'H':
            // The sign shows in each nonzero part: -90 s gives "-1" for %M and "-30" for %S.
            part.Format("%02d", static_cast<int>(GetHours()));
            break;
        case 'M':
            part.Format("%02d", static_cast<int>(GetMinutes()));
            break;
        case 'S':
            part.Format("%02d", static_cast<int>(GetSeconds()));
            break;
        case '%':
            part = "%";
            break;
        default:
            // An unknown code stays in the text as written.
            part = "%";
            part += *p;
            break;
        }
        result += part;
    }
    return result;
}
