/*
 * Parses and formats dates by handing the work to COleDateTime and CTime, and converts between
 * their values and the grid's record or a tm. It holds no state, so calls need no particular order
 * and Init has nothing to prepare. The order and re-read arguments are ignored, because the locale
 * passed to COleDateTime governs how text is read.
 */
#include "grid/engine/GXOleDateTimeImp.h"

#include "grid/engine/GXAppData.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/OleDateTime.h"

void CGXOleDateTimeImp::Init()
{
}

// The output arguments are left untouched, so a caller must give them starting values.
int CGXOleDateTimeImp::GetDateOrder(BOOL /*bReRead*/, BOOL* /*pb4DigitYear*/,
                                    char* /*pcSeparator*/)
{
    return kGXDateOrderUnknown;
}

char CGXOleDateTimeImp::GetTimeSeparator(BOOL /*bReRead*/)
{
    return '\0';
}

BOOL CGXOleDateTimeImp::ParseDateTime(CGXDateTimeRecord& dt, LPCTSTR pszText, int /*nOrder*/)
{
    dt = CGXDateTimeRecord();
    COleDateTime parsed;
    // The null test must stay first, as it keeps a null pointer from reaching the parser. On
    // failure the caller is left with the freshly reset record.
    if (pszText == nullptr || !parsed.ParseDateTime(pszText, 0, LANG_USER_DEFAULT))
        return FALSE;
    dt.wYear = static_cast<WORD>(parsed.GetYear());
    dt.wMonth = static_cast<WORD>(parsed.GetMonth());
    dt.wDay = static_cast<WORD>(parsed.GetDay());
    dt.wHour = static_cast<WORD>(parsed.GetHour());
    dt.wMinute = static_cast<WORD>(parsed.GetMinute());
    dt.wSecond = static_cast<WORD>(parsed.GetSecond());
    return TRUE;
}

BOOL CGXOleDateTimeImp::ParseDateTime(struct tm& tmOut, LPCTSTR pszText, int /*nOrder*/)
{
    tmOut = {};
    COleDateTime parsed;
    if (pszText == nullptr || !parsed.ParseDateTime(pszText, 0, LANG_USER_DEFAULT))
        return FALSE;
    // tm counts years from 1900 and months from 0, so December 1999 is stored as 99 and 11.
    tmOut.tm_year = parsed.GetYear() - 1900;
    tmOut.tm_mon = parsed.GetMonth() - 1;
    tmOut.tm_mday = parsed.GetDay();
    tmOut.tm_hour = parsed.GetHour();
    tmOut.tm_min = parsed.GetMinute();
    tmOut.tm_sec = parsed.GetSecond();
    return TRUE;
}

void CGXOleDateTimeImp::FormatDateTime(CString& strRet, const CGXDateTimeRecord& dt)
{
    const bool timePart = dt.wHour != 0 || dt.wMinute != 0 || dt.wSecond != 0;
    COleDateTime value;
    if (dt.wMonth == 0) {
        // A record without a date is a time of day. Built from its year 0 and month 0 the
        // date was invalid and showed the invalid-date text instead of the time.
        value.SetTime(dt.wHour, dt.wMinute, dt.wSecond);
    } else {
        value.SetDateTime(dt.wYear, dt.wMonth, dt.wDay, dt.wHour, dt.wMinute, dt.wSecond);
    }
    // NOUSEROVERRIDE selects the locale's standard formats over the user's own changes to them.
    // With both a date and a time, neither restricting flag is set and both parts are shown.
    DWORD flags = LOCALE_NOUSEROVERRIDE | VAR_DATEVALUEONLY;
    if (timePart)
        flags = LOCALE_NOUSEROVERRIDE | (dt.wMonth == 0 ? VAR_TIMEVALUEONLY : 0);
    strRet = value.Format(flags, LANG_USER_DEFAULT);
}

void CGXOleDateTimeImp::FormatTime(CString& strRet, const CTime& time)
{
    FormatTimeStamp(strRet, time);
}

// Static, so that the other implementation can call it without an object of this class. A time
// stamp at exactly 00:00:00 shows its date alone.
void CGXOleDateTimeImp::FormatTimeStamp(CString& strRet, const CTime& time)
{
    const int month = time.GetMonth();
    const bool timePart = time.GetHour() != 0 || time.GetMinute() != 0 || time.GetSecond() != 0;
    if (timePart)
        strRet = time.Format(month > 0 ? "%c" : "%X");
    else
        strRet = time.Format("%x");
}

void GXInstallOleDateTimeImp()
{
    CGXAppData* appData = GXGetAppData();
    if (appData->m_pDateTimeImp != nullptr)
        return;
    auto* imp = new CGXOleDateTimeImp;
    appData->m_pDateTimeImp = imp;
    appData->AddToDeleteList(imp);
}
