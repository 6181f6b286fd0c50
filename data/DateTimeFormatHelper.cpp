/*
 * Formats dates and times as text with pictures taken from the user's locale. LoadLocaleFormats
 * fills the shared format members, derives the two shortened pictures from them and reduces the
 * field order to a code. The Format methods call it first, so the first of them to run loads the
 * formats and later ones reuse them. The order and year-digit queries are const and do not load,
 * so before that they answer from the members' initial values.
 */
#include "data/DateTimeFormatHelper.h"

#include "platform/core/LocaleInfo.h"

namespace {

// Every text buffer handed to the locale calls holds this many characters.
constexpr int kBufferSize = 64;

CString ReadItem(LCTYPE item, const char* fallback)
{
    // Blanks are cut before the test, so an item of blanks alone takes the fallback, and a
    // separator such as ". " is kept as ".".
    CString value = GetLocaleInfoText(LOCALE_USER_DEFAULT, item);
    value.Trim(' ');
    return value.IsEmpty() ? CString(fallback) : value;
}

// The order code of three fields from the positions of their first letters (-1: missing).
int DateOrderOf(int m, int d, int y)
{
    // Codes by field order: 0 is m d y, 1 is m y d, 2 is d m y, 3 is d y m, 4 is y m d, 5 is y d
    // m. For "dd.MM.yyyy" the positions are d 0, m 3, y 6, which gives 2.
    if (m < d) {
        if (m < y)
            return d < y ? 0 : 1;
        return 4;
    }
    if (d < y)
        return m < y ? 2 : 3;
    return 5;
}

// Codes by field order: 0 is h m s, 1 is h s m, 2 is m h s, 3 is m s h, 4 is s h m, 5 is s m h. A
// format without seconds passes s as -1, which sorts first: "HH:mm" gives 4, and the hour still
// counts as before the minute.
int TimeOrderOf(int h, int m, int s)
{
    if (h < m) {
        if (h < s)
            return m < s ? 0 : 1;
        return 4;
    }
    if (s < h)
        return s < m ? 5 : 3;
    return 2;
}

// The longest run of c in the format.
int LongestRun(const CString& format, char c)
{
    int longest = 0;
    int run = 0;
    for (int i = 0; i < format.GetLength(); ++i) {
        run = format[i] == c ? run + 1 : 0;
        if (run > longest)
            longest = run;
    }
    return longest;
}

// Only the date fields are set; the time of day stays zero.
SYSTEMTIME DateOf(const COleDateTime& date)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(date.GetYear());
    st.wMonth = static_cast<WORD>(date.GetMonth());
    st.wDay = static_cast<WORD>(date.GetDay());
    return st;
}

// A formatted text, empty when the call fails.
CString DateText(const SYSTEMTIME& st, const CString& picture)
{
    char buffer[kBufferSize];
    if (GetDateFormatA(LOCALE_USER_DEFAULT, 0, &st, picture.GetString(), buffer,
                       kBufferSize) == 0)
        return CString();
    return CString(buffer);
}

// With a null picture the locale's own format applies, shaped by the flags. A text that does not
// fit the buffer fails the call and comes back empty, not cut.
CString TimeText(DWORD flags, const SYSTEMTIME& st, LPCSTR picture)
{
    char buffer[kBufferSize];
    if (GetTimeFormatA(LOCALE_USER_DEFAULT, flags, &st, picture, buffer, kBufferSize) == 0)
        return CString();
    return CString(buffer);
}

} // namespace

void CDateTimeFormatHelper::LoadLocaleFormats(BOOL force)
{
    if (m_loaded && !force)
        return;
    m_loaded = TRUE;
    m_dateSeparator = ReadItem(LOCALE_SDATE, "/");
    m_shortDate = ReadItem(LOCALE_SSHORTDATE, "MM/dd/yy");
    m_timeSeparator = ReadItem(LOCALE_STIME, ":");
    m_timeFormat = ReadItem(LOCALE_STIMEFORMAT, "HH:mm:ss");
    // Must follow the four reads above, because the reduced pictures are built from them.
    DeriveReducedFormats();
    m_dateOrder = DateOrderOf(m_shortDate.Find('M'), m_shortDate.Find('d'), m_shortDate.Find('y'));
    // The 24-hour letter is looked for first, then the 12-hour one.
    int hour = m_timeFormat.Find('H');
    if (hour < 0)
        hour = m_timeFormat.Find('h');
    m_timeOrder = TimeOrderOf(hour, m_timeFormat.Find('m'), m_timeFormat.Find('s'));
}

void CDateTimeFormatHelper::DeriveReducedFormats()
{
    m_timeNoMarker = m_timeFormat;
    // "h:mm:ss tt" becomes "h:mm:ss": the blank before the marker goes with it.
    RemoveFormatField('t', 'T', " ", m_timeNoMarker);
    if (m_shortDate.IsEmpty())
        return;
    // A run of three or more letters stands for a name, as in "dd MMM yyyy". Such a format is
    // replaced by a numeric one, month first, for example "MM/dd".
    if (LongestRun(m_shortDate, 'M') > 2 || LongestRun(m_shortDate, 'd') > 2) {
        m_monthDay.Format("MM%sdd", m_dateSeparator.GetString());
    } else {
        m_monthDay = m_shortDate;
        RemoveFormatField('y', 'Y', m_dateSeparator, m_monthDay);
    }
}

void CDateTimeFormatHelper::RemoveFormatField(char c1, char c2, const CString& separator,
                                              CString& format)
{
    int start = format.Find(c1);
    if (start < 0)
        start = format.Find(c2);
    if (start < 0)
        return;
    int end = start;
    // The run may mix both letters, whichever of them was found first.
    while (end < format.GetLength() && (format[end] == c1 || format[end] == c2))
        ++end;
    const int sepLength = separator.GetLength();
    // Just one neighbouring separator goes, so the remaining fields stay separated: "yyyy-MM-dd"
    // without the year is "MM-dd", and "MM/dd/yy", where nothing follows the year, loses the slash
    // before it and becomes "MM/dd".
    if (sepLength > 0 && format.Mid(end, sepLength) == separator)
        format = format.Left(start) + format.Mid(end + sepLength);
    else if (sepLength > 0 && start >= sepLength &&
             format.Mid(start - sepLength, sepLength) == separator)
        format = format.Left(start - sepLength) + format.Mid(end);
    else
        format = format.Left(start) + format.Mid(end);
}

void CDateTimeFormatHelper::FormatDate(const COleDateTime& date, CString& out)
{
    LoadLocaleFormats();
    out = DateText(DateOf(date), m_shortDate);
}

void CDateTimeFormatHelper::FormatTime(const COleDateTime& time, CString& out)
{
    LoadLocaleFormats();
    SYSTEMTIME st{};
    st.wHour = static_cast<WORD>(time.GetHour());
    st.wMinute = static_cast<WORD>(time.GetMinute());
    st.wSecond = static_cast<WORD>(time.GetSecond());
    out = TimeText(0, st, m_timeFormat.GetString());
}

void CDateTimeFormatHelper::FormatDateTime(const COleDateTime& dateTime, CString& out,
                                           BOOL padded)
{
    CString date;
    CString time;
    FormatDate(dateTime, date);
    FormatTime(dateTime, time);
    // Padding right-aligns each text in 14 columns so that rows line up; a longer text is not cut.
    out.Format(padded ? "%14s   %14s" : "%s  %s", date.GetString(), time.GetString());
}

void CDateTimeFormatHelper::FormatMonthDay(int month, int day, CString& out)
{
    LoadLocaleFormats();
    SYSTEMTIME st{};
    st.wYear = 2000;
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    out = DateText(st, m_monthDay);
}

void CDateTimeFormatHelper::FormatWeekdayMonthDay(const COleDateTime& date, CString& out)
{
    LoadLocaleFormats();
    // The weekday comes from the full date, because FormatMonthDay works in the year 2000: 4 July
    // 2001 was a Wednesday, 4 July 2000 a Tuesday.
    const CString weekday = DateText(DateOf(date), "ddd");
    CString monthDay;
    FormatMonthDay(date.GetMonth(), date.GetDay(), monthDay);
    out.Format("%s %s", weekday.GetString(), monthDay.GetString());
}

void CDateTimeFormatHelper::FormatHourMinute(int hour, int minute, CString& out)
{
    LoadLocaleFormats();
    // SYSTEMTIME hours end at 23, so the end of a day cannot go through the locale call.
    if (hour == 24) {
        FormatHourMinuteDigits(hour, minute, out);
        return;
    }
    SYSTEMTIME st{};
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    // LOCALE_NOUSEROVERRIDE takes the locale's default time format, so the text can differ from
    // m_timeFormat when the user has customised it.
    out = TimeText(TIME_NOSECONDS | LOCALE_NOUSEROVERRIDE, st, nullptr);
}

void CDateTimeFormatHelper::FormatHourMinuteDigits(int hour, int minute, CString& out)
{
    LoadLocaleFormats();
    const BOOL hourFirst = IsHourBeforeMinute();
    // Each number gets at least two digits: 7 and 5 give "07:05", or "05:07" where the minute
    // comes first.
    out.Format("%2.02d%s%2.02d", hourFirst ? hour : minute, m_timeSeparator.GetString(),
               hourFirst ? minute : hour);
}

BOOL CDateTimeFormatHelper::IsMonthBeforeDay() const
{
    // Codes 2, 3 and 5 are the ones with the day ahead of the month.
    return m_dateOrder != 2 && m_dateOrder != 3 && m_dateOrder != 5;
}

BOOL CDateTimeFormatHelper::IsHourBeforeMinute() const
{
    return m_timeOrder != 2 && m_timeOrder != 3 && m_timeOrder != 5;
}

int CDateTimeFormatHelper::GetYearDigits() const
{
    // Counts the first run of "y": 4 for "M/d/yyyy", 2 for "MM/dd/yy", 0 without a year.
    const int start = m_shortDate.Find('y');
    if (start < 0)
        return 0;
    int end = start;
    while (end < m_shortDate.GetLength() && m_shortDate[end] == 'y')
        ++end;
    return end - start;
}
