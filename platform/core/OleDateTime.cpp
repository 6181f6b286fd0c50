/*
 * Holds a date and time as a count of days in a double, with a status of valid, invalid or null
 * beside it, and converts it to and from calendar fields, time_t and text. Calendar fields, time_t
 * values and parsed text enter through SetDateTime, which checks them; fields come out through
 * GetAsTm and DecomposeDate. The stored number does not rise steadily with time below zero, so
 * arithmetic and comparison first map it to a time line with DoubleFromDate, and sums go back
 * through DateFromDouble.
 */
#include "platform/core/OleDateTime.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <strings.h>

namespace {

// Days from 1970-01-01 back to the automation epoch 1899-12-30.
constexpr std::int64_t kEpochDays = 25569;

// The automation dates that have calendar fields: 0100-01-01 00:00:00 is -657434 and
// 9999-12-31 is 2958465; a negative date's fraction lies below its whole day, so both ends
// take their whole day.
constexpr double kFirstDay = -657434.0;
constexpr double kLastDay = 2958465.0;

bool InDateRange(double dt)
{
    // The limits open outward by a day because the time of day moves away from zero at both ends:
    // -657434.75 is 18:00 on the first day and 2958465.75 is 18:00 on the last.
    return dt > kFirstDay - 1.0 && dt < kLastDay + 1.0;    // false for NaN too
}

// A date on a line that runs with time: the fraction of a negative date counts forward from
// its day's midnight, so -1.25 (1899-12-29 06:00) becomes -0.75.
double DoubleFromDate(DATE dt)
{
    if (dt >= 0)
        return dt;
    // Rounding toward zero finds the stored day: for -1.25, whole is -1 and whole - dt is 0.25,
    // the time of day, which is then added instead of subtracted.
    const double whole = std::ceil(dt);
    return whole + (whole - dt);
}

// The inverse of DoubleFromDate: -0.75 has the floor -1 and lies 0.25 above it, so it becomes -1 -
// 0.25 = -1.25.
DATE DateFromDouble(double linear)
{
    if (linear >= 0)
        return linear;
    const double whole = std::floor(linear);
    return whole - (linear - whole);
}

// Fields of a date in range, rounded to the nearest second (half a second away from zero):
// done on the time line so that a time just before midnight of a negative date rounds up
// into the following day.
bool DecomposeDate(DATE dt, struct tm& fields)
{
    if (!InDateRange(dt))
        return false;
    const auto seconds = static_cast<std::int64_t>(std::llround(DoubleFromDate(dt) * 86400.0));
    std::int64_t days = seconds / 86400;
    std::int64_t secondOfDay = seconds % 86400;
    // Division truncates toward zero, so times before the epoch need a borrow: -1.25 gives -64800
    // seconds, day 0 and remainder -64800, corrected to day -1 and 21600 seconds, 06:00.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(days - kEpochDays, year, month, day);
    // Rounding can carry a date that passed the first check out of range: the last half second of
    // 9999-12-31 becomes year 10000. fields is written only after this test, so a failure leaves
    // it as it was.
    if (year < 100 || year > 9999)
        return false;
    fields = {};
    fields.tm_year = static_cast<int>(year - 1900);
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = static_cast<int>(secondOfDay / 3600);
    fields.tm_min = static_cast<int>(secondOfDay / 60 % 60);
    fields.tm_sec = static_cast<int>(secondOfDay % 60);
    // 1899-12-30 was a Saturday (6).
    fields.tm_wday = static_cast<int>(((days + 6) % 7 + 7) % 7);
    fields.tm_yday = static_cast<int>(days - kEpochDays - DaysFromCivil(year, 1, 1));
    // The stored number does not say whether daylight saving time was in force, so the field is
    // marked unknown.
    fields.tm_isdst = -1;
    return true;
}


// The pictures of a locale; without a locale-information service the invariant forms.
CString LocaleText(LCID lcid, LCTYPE item, const char* fallback)
{
    const CString value = GetLocaleInfoText(lcid, item);
    // The fallback applies only when there is no service at all; an empty text from an installed
    // service is returned as it is.
    return value.IsEmpty() && GetLocaleInfoService() == nullptr ? CString(fallback) : value;
}

// Monday comes first so that one index serves both this table and the locale's day-name items.
const char* const kInvariantDays[7] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                        "Friday", "Saturday", "Sunday"};
const char* const kInvariantMonths[12] = {"January", "February", "March", "April", "May",
                                          "June", "July", "August", "September", "October",
                                          "November", "December"};

// Expands a date or time picture of the national-language API over calendar fields: d dd ddd
// dddd, M MM MMM MMMM, y yy yyyy, g (era, none here), h hh H HH m mm s ss t tt; text in
// single quotes stands as it is ('' is one quote); any other character is copied.
CString ExpandPicture(const CString& picture, const struct tm& f, LCID lcid)
{
    CString out;
    const char* p = picture.GetString();
    const int year = f.tm_year + 1900;
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = f.tm_hour % 12 == 0 ? 12 : f.tm_hour % 12;
    while (*p != '\0') {
        const char c = *p;
        // Must come before the test for an opening quote, which would take the first of the two as
        // the start of a literal.
        if (c == '\'' && p[1] == '\'') {
            out += '\'';
            p += 2;
            continue;
        }
        if (c == '\'') {
            ++p;
            // Inside a literal a doubled quote is one quote and a single one ends it: h 'o''clock'
            // at three gives 3 o'clock. A literal that is never closed runs to the end of the
            // picture.
            while (*p != '\0') {
                if (*p == '\'' && p[1] == '\'') {
                    out += '\'';
                    p += 2;
                } else if (*p == '\'') {
                    ++p;
                    break;
                } else {
                    out += *p++;
                }
            }
            continue;
        }
        int run = 0;
        // c is not the terminator here, so the count stops at the end of the text at the latest.
        while (p[run] == c)
            ++run;
        const bool letter = c == 'd' || c == 'M' || c == 'y' || c == 'g' || c == 'h' ||
                            c == 'H' || c == 'm' || c == 's' || c == 't';
        // Only one character is consumed; equal ones after it are copied on later turns of the
        // loop.
        if (!letter) {
            out += c;
            ++p;
            continue;
        }
        p += run;
        switch (c) {
        case 'd':
            if (run <= 2) {
                out.AppendFormat(run == 1 ? "%d" : "%02d", f.tm_mday);
            } else {
                // tm_wday counts from Sunday as 0, so Monday (1) becomes 0 and Sunday becomes 6.
                const int index = (f.tm_wday + 6) % 7;    // Monday first
                const LCTYPE item =
                    (run == 3 ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1) + index;
                CString name = LocaleText(lcid, item, kInvariantDays[index]);
                // The invariant table has full names only, so the short form is cut from it:
                // Wednesday becomes Wed. A service was already asked for its own abbreviation and
                // is not cut.
                if (run == 3 && GetLocaleInfoService() == nullptr)
                    name = name.Left(3);
                out += name;
            }
            break;
        case 'M':
            if (run <= 2) {
                out.AppendFormat(run == 1 ? "%d" : "%02d", f.tm_mon + 1);
            } else {
                const LCTYPE item =
                    (run == 3 ? LOCALE_SABBREVMONTHNAME1 : LOCALE_SMONTHNAME1) + f.tm_mon;
                CString name = LocaleText(lcid, item, kInvariantMonths[f.tm_mon]);
                if (run == 3 && GetLocaleInfoService() == nullptr)
                    name = name.Left(3);
                out += name;
            }
            break;
        case 'y':
            // For 2005, y gives 5, yy gives 05, and three or more give 2005.
            if (run == 1)
                out.AppendFormat("%d", year % 100);
            else if (run == 2)
                out.AppendFormat("%02d", year % 100);
            else
                out.AppendFormat("%d", year);
            break;
        // The letters are consumed without output, so no g appears in the text.
        case 'g':
            break;
        case 'h': out.AppendFormat(run == 1 ? "%d" : "%02d", hour12); break;
        case 'H': out.AppendFormat(run == 1 ? "%d" : "%02d", f.tm_hour); break;
        case 'm': out.AppendFormat(run == 1 ? "%d" : "%02d", f.tm_min); break;
        case 's': out.AppendFormat(run == 1 ? "%d" : "%02d", f.tm_sec); break;
        case 't': {
            const CString designator = f.tm_hour < 12 ? LocaleText(lcid, LOCALE_S1159, "AM")
                                                       : LocaleText(lcid, LOCALE_S2359, "PM");
            // A single t takes just the first character of the designator, A or P in the invariant
            // form.
            out += run == 1 ? designator.Left(1) : designator;
            break;
        }
        default: break;
        }
    }
    return out;
}

} // namespace

// Opens the picture expansion to code outside this file. The caller must supply tm_wday and tm_mon
// in their normal ranges, because the day and month names are looked up by them.
CString ExpandDateTimePicture(const CString& picture, const struct tm& fields, LCID lcid)
{
    return ExpandPicture(picture, fields, lcid);
}

namespace {

// A cursor over text being parsed.
struct CParseCursor
{
    // Points into the caller's text, which must outlive the cursor. A copy marks a place to come
    // back to, which is how ParseDateTime tries one form and then another.
    const char* p;

    void SkipBlanks()
    {
        while (*p == ' ' || *p == '\t')
            ++p;
    }
    // A run of 1..maxDigits digits; false when there is none or it is longer.
    bool Number(int maxDigits, int& value, int& digits)
    {
        value = 0;
        digits = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            // A run that is too long fails with the cursor already moved: with maxDigits 2, "123"
            // stops before the 3. Callers therefore give up or try the number on a copy.
            if (++digits > maxDigits)
                return false;
            value = value * 10 + (*p++ - '0');
        }
        return digits > 0;
    }
    bool Take(const CString& text)
    {
        // Empty text never matches; otherwise an empty AM designator from the locale would match
        // at any position and turn each time into a morning one.
        if (text.IsEmpty() || std::strncmp(p, text.GetString(), text.GetLength()) != 0)
            return false;
        p += text.GetLength();
        return true;
    }
    bool TakeNoCase(const CString& text)
    {
        if (text.IsEmpty() || ::strncasecmp(p, text.GetString(), text.GetLength()) != 0)
            return false;
        p += text.GetLength();
        return true;
    }
};

// The order of month (0), day (1) and year (2) in a short-date picture; month, day, year when
// the picture does not name all three.
void DateOrder(const CString& picture, int order[3])
{
    int found = 0;
    bool seen[3] = {false, false, false};
    // Only the first appearance of each field counts: dd.MM.yyyy yields 1, 0, 2. The M must be a
    // capital, since a small m stands for minutes.
    for (const char* q = picture.GetString(); *q != '\0' && found < 3; ++q) {
        const int field = *q == 'M' ? 0 : *q == 'd' ? 1 : (*q == 'y' || *q == 'Y') ? 2 : -1;
        if (field >= 0 && !seen[field]) {
            seen[field] = true;
            order[found++] = field;
        }
    }
    if (found < 3) {
        order[0] = 0;
        order[1] = 1;
        order[2] = 2;
    }
}

// The time part at the cursor: hour[:minute[:second]] with an optional AM/PM designator.
bool ParseTime(CParseCursor& cursor, LCID lcid, int& hour, int& minute, int& second)
{
    const CString separator = LocaleText(lcid, LOCALE_STIME, ":");
    const CString am = LocaleText(lcid, LOCALE_S1159, "AM");
    const CString pm = LocaleText(lcid, LOCALE_S2359, "PM");
    int digits = 0;
    if (!cursor.Number(2, hour, digits))
        return false;
    minute = 0;
    second = 0;
    bool minutes = false;
    // A separator commits the text to a following number, so "10:" and "10:30:" are both refused.
    if (cursor.Take(separator)) {
        if (!cursor.Number(2, minute, digits))
            return false;
        minutes = true;
        if (cursor.Take(separator) && !cursor.Number(2, second, digits))
            return false;
    }
    cursor.SkipBlanks();
    int designator = 0;    // 1 AM, 2 PM
    if (cursor.TakeNoCase(am))
        designator = 1;
    else if (cursor.TakeNoCase(pm))
        designator = 2;
    // Without minutes a designator is required: "5 PM" is a time and "5" is not.
    if (designator == 0 && !minutes)
        return false;    // a lone number is no time
    if (minute > 59 || second > 59)
        return false;
    if (designator != 0) {
        if (hour > 12)
            return false;
        // The remainder turns 12 into 0 before the afternoon is added: 12 AM is 0, 12 PM is 12 and
        // 3 PM is 15.
        hour = hour % 12 + (designator == 2 ? 12 : 0);
    }
    // Two digits can spell up to 99, so a 24-hour value still needs its upper limit.
    return hour <= 23;
}

} // namespace

COleDateTime COleDateTime::GetCurrentTime()
{
    return COleDateTime(::time(nullptr));
}

// Takes the calendar fields in the current time zone. The zone is not stored, so converting back
// to the same time_t needs the same zone.
COleDateTime::COleDateTime(time_t timeSrc)
{
    SetFromTime(timeSrc, GetCurrentTimeZone());
}

COleDateTime::COleDateTime(time_t timeSrc, TimeZone zone)
{
    SetFromTime(timeSrc, zone);
}

COleDateTime::COleDateTime(const CTime& timeSrc)
{
    SetFromTime(timeSrc.GetTime(), GetCurrentTimeZone());
}

COleDateTime::COleDateTime(const CTime& timeSrc, TimeZone zone)
{
    SetFromTime(timeSrc.GetTime(), zone);
}

COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

COleDateTime& COleDateTime::operator=(DATE dtSrc)
{
    // Any number is accepted as valid here; the range is tested when fields are read, so 3000000.0
    // has status valid while GetYear returns the error value.
    m_dt = dtSrc;
    m_status = valid;
    return *this;
}

COleDateTime& COleDateTime::operator=(const time_t& timeSrc)
{
    SetFromTime(timeSrc, GetCurrentTimeZone());
    return *this;
}

void COleDateTime::SetFromTime(time_t timeSrc, TimeZone zone)
{
    struct tm fields;
    // The limits are tested before the zone conversion. A refused time also resets the value to 0,
    // unlike a refused SetDateTime, which changes only the status.
    if (timeSrc < kMinRecordTime || timeSrc > kMaxRecordTime ||
        TimeToZoneFields(timeSrc, zone, &fields) == nullptr) {
        m_dt = 0.0;
        m_status = invalid;
        return;
    }
    SetDateTime(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour,
                fields.tm_min, fields.tm_sec);
}

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    // The month is checked before DaysInMonth is called with it, and the short-circuit keeps that
    // order.
    if (nYear < 100 || nYear > 9999 || nMonth < 1 || nMonth > 12 || nDay < 1 ||
        nDay > DaysInMonth(nYear, nMonth) || nHour < 0 || nHour > 23 || nMin < 0 ||
        nMin > 59 || nSec < 0 || nSec > 59) {
        m_status = invalid;
        return m_status;
    }
    const auto days = static_cast<double>(DaysFromCivil(nYear, nMonth, nDay) + kEpochDays);
    const double fraction = (nHour * 3600 + nMin * 60 + nSec) / 86400.0;
    // Before the epoch the time of day is subtracted: 1899-12-29 06:00 is day -1 and fraction
    // 0.25, stored as -1.25. Adding it would give -0.75, which reads as 18:00 on 1899-12-30.
    m_dt = days >= 0 ? days + fraction : days - fraction;
    m_status = valid;
    return m_status;
}

int COleDateTime::SetDate(int nYear, int nMonth, int nDay)
{
    // The time of day is replaced by midnight, not kept.
    return SetDateTime(nYear, nMonth, nDay, 0, 0, 0);
}

int COleDateTime::SetTime(int nHour, int nMin, int nSec)
{
    // 1899-12-30 is day 0, so the value is the fraction alone: 06:00 is stored as 0.25. A date
    // held before is replaced.
    return SetDateTime(1899, 12, 30, nHour, nMin, nSec);
}

// The one gate to the calendar fields for the getters, GetAsTime and both Format methods. It fails
// for a null or invalid status and for a number outside the calendar, and then leaves tmDest
// untouched.
bool COleDateTime::GetAsTm(struct tm& tmDest) const
{
    return m_status == valid && DecomposeDate(m_dt, tmDest);
}

// Decomposes the date afresh on each call, as the other getters do. They share the rounding to a
// whole second, so 10:59:59.7 reads as hour 11, minute 0, second 0 throughout.
int COleDateTime::GetYear() const
{
    struct tm fields;
    return GetAsTm(fields) ? fields.tm_year + 1900 : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetMonth() const
{
    struct tm fields;
    return GetAsTm(fields) ? fields.tm_mon + 1 : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetDay() const
{
    struct tm fields;
    return GetAsTm(fields) ? fields.tm_mday : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetHour() const
{
    struct tm fields;
    return GetAsTm(fields) ? fields.tm_hour : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetMinute() const
{
    struct tm fields;
    return GetAsTm(fields) ? fields.tm_min : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetSecond() const
{
    struct tm fields;
    return GetAsTm(fields) ? fields.tm_sec : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetDayOfWeek() const
{
    struct tm fields;
    // Counts from 1 for Sunday to 7 for Saturday.
    return GetAsTm(fields) ? fields.tm_wday + 1 : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetDayOfYear() const
{
    struct tm fields;
    // tm_yday starts at 0, so January 1 becomes 1.
    return GetAsTm(fields) ? fields.tm_yday + 1 : AFX_OLE_DATETIME_ERROR;
}

bool COleDateTime::GetAsTime(time_t& timeDest) const
{
    return GetAsTime(timeDest, GetCurrentTimeZone());
}

bool COleDateTime::GetAsTime(time_t& timeDest, TimeZone zone) const
{
    struct tm fields;
    if (!GetAsTm(fields))
        return false;
    fields.tm_isdst = -1;
    const time_t result = ZoneFieldsToTime(&fields, zone);
    // timeDest is assigned only after this test, so a failed conversion leaves the caller's value
    // alone.
    if (result == -1)
        return false;
    timeDest = result;
    return true;
}

CString COleDateTime::Format(LPCTSTR pFormat) const
{
    // A null date formats as empty text, while an invalid one or one outside the calendar gives a
    // visible message.
    if (m_status == null)
        return CString();
    struct tm fields;
    if (!GetAsTm(fields))
        return CString("Invalid DateTime");
    return FormatTimeFields(pFormat, fields);
}

CString COleDateTime::Format(DWORD dwFlags, LCID lcid) const
{
    if (m_status == null)
        return CString();
    struct tm fields;
    if (!GetAsTm(fields))
        return CString("Invalid DateTime");
    // Day 0 is taken to mean that there is no date, as after SetTime, so such a value shows only
    // its time.
    const bool epochDay =
        fields.tm_year == 1899 - 1900 && fields.tm_mon == 11 && fields.tm_mday == 30;
    const bool midnight = fields.tm_hour == 0 && fields.tm_min == 0 && fields.tm_sec == 0;
    const CString date = ExpandPicture(LocaleText(lcid, LOCALE_SSHORTDATE, "MM/dd/yyyy"),
                                       fields, lcid);
    // Tested first, so this flag wins when both are set.
    if ((dwFlags & VAR_DATEVALUEONLY) != 0)
        return date;
    const CString time = ExpandPicture(LocaleText(lcid, LOCALE_STIMEFORMAT, "HH:mm:ss"),
                                       fields, lcid);
    // The base-day test comes before the midnight test, so 0.0 shows as 00:00:00 and not as a
    // date. In the invariant forms 36526.0 shows as 01/01/2000, and 36526.25 as 01/01/2000
    // 06:00:00.
    if ((dwFlags & VAR_TIMEVALUEONLY) != 0 || epochDay)
        return time;
    if (midnight)
        return date;
    return date + " " + time;
}

bool COleDateTime::ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags, LCID lcid)
{
    // Cleared before anything is read, so each failing return below leaves an invalid date with
    // value 0.
    m_dt = 0.0;
    m_status = invalid;
    if (lpszDate == nullptr)
        return false;
    CParseCursor cursor{lpszDate};
    cursor.SkipBlanks();

    // A date needs its first separator right after the first number; otherwise the text can
    // only be a time alone.
    int values[3] = {0, 0, 0};
    int yearDigits = 0;
    bool haveDate = false;
    // An ISO date (a four-digit year, then month and day, each after a "-") reads in every
    // locale, as the framework's parser has it. Before, only the locale's separator was
    // read, so "2001-03-04" was refused and sorted as the base date.
    {
        // The probe moves ahead on a copy; if the text is not of this form, cursor still stands at
        // the first number for the next attempt.
        CParseCursor probe = cursor;
        const CString dash("-");
        int digits[3] = {0, 0, 0};
        if (probe.Number(4, values[0], digits[0]) && digits[0] == 4 && probe.Take(dash)) {
            // Four digits and a dash settle the form, so a bad month or day fails here and is not
            // tried again in the locale's order.
            if (!probe.Number(2, values[1], digits[1]) || !probe.Take(dash) ||
                !probe.Number(2, values[2], digits[2]))
                return false;
            haveDate = true;
            cursor = probe;
        }
    }
    if (!haveDate) {
        const CString separator = LocaleText(lcid, LOCALE_SDATE, "/");
        CParseCursor probe = cursor;
        int digits = 0;
        // Without the separator the text is left for ParseTime: "10:30" has no "/" after its first
        // number, so the cursor stays at the 1.
        if (probe.Number(4, values[0], digits) && probe.Take(separator)) {
            int order[3];
            DateOrder(LocaleText(lcid, LOCALE_SSHORTDATE, "MM/dd/yyyy"), order);
            int fieldDigits[3] = {digits, 0, 0};
            // Each field may have four digits for now, because only the locale's order tells which
            // one is the year; the loop below holds month and day to two.
            if (!probe.Number(4, values[1], fieldDigits[1]) || !probe.Take(separator) ||
                !probe.Number(4, values[2], fieldDigits[2]))
                return false;
            int month = 0;
            int day = 0;
            int year = 0;
            for (int i = 0; i < 3; ++i) {
                if (order[i] == 0) {
                    month = values[i];
                    if (fieldDigits[i] > 2)
                        return false;
                } else if (order[i] == 1) {
                    day = values[i];
                    if (fieldDigits[i] > 2)
                        return false;
                } else {
                    year = values[i];
                    yearDigits = fieldDigits[i];
                }
            }
            // One or two digits fall in 1930 to 2029: 29 becomes 2029 and 30 becomes 1930. Three
            // digits are taken literally, so 005 is year 5, which SetDateTime refuses.
            if (yearDigits <= 2)
                year += year < 30 ? 2000 : 1900;
            values[0] = year;
            values[1] = month;
            values[2] = day;
            haveDate = true;
            cursor = probe;
        }
    }

    int hour = 0;
    int minute = 0;
    int second = 0;
    bool haveTime = false;
    cursor.SkipBlanks();
    // Whatever follows the date must be a time; a date with nothing after it gets midnight.
    if (*cursor.p != '\0') {
        if (!ParseTime(cursor, lcid, hour, minute, second))
            return false;
        haveTime = true;
        cursor.SkipBlanks();
    }
    // Refuses leftover text after the time, and text that is empty or blank.
    if (*cursor.p != '\0' || (!haveDate && !haveTime))
        return false;

    // A time alone belongs to day 0, and VAR_TIMEVALUEONLY moves a dated text there as well.
    if (!haveDate || (dwFlags & VAR_TIMEVALUEONLY) != 0) {
        values[0] = 1899;
        values[1] = 12;
        values[2] = 30;
    }
    if ((dwFlags & VAR_DATEVALUEONLY) != 0) {
        hour = 0;
        minute = 0;
        second = 0;
    }
    // Range checks such as February 30 happen in a separate object, so a refusal leaves this one
    // in its cleared, invalid state.
    COleDateTime parsed;
    if (parsed.SetDateTime(values[0], values[1], values[2], hour, minute, second) != valid)
        return false;
    *this = parsed;
    return true;
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& dateSpan) const
{
    COleDateTime result;
    // Null is tested before invalid, so a null operand makes the result null even when the other
    // is invalid.
    if (m_status == null || dateSpan.GetStatus() == COleDateTimeSpan::null) {
        result.m_status = null;
    } else if (m_status == invalid || dateSpan.GetStatus() == COleDateTimeSpan::invalid) {
        result.m_status = invalid;
    } else {
        // The sum is taken on the time line: -1.25 plus half a day is -0.75 + 0.5 = -0.25, stored
        // as -1.75, 1899-12-29 18:00. Adding to the stored number would give -0.75, 18:00 a day
        // later.
        result.m_dt = DateFromDouble(DoubleFromDate(m_dt) + dateSpan.m_span);
        if (!InDateRange(result.m_dt))
            result.m_status = invalid;
    }
    return result;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& dateSpan) const
{
    // Adds the negated span, so the time-line conversion and the range check stay in one place.
    return operator+(-dateSpan);
}

COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& dateSpan)
{
    *this = *this + dateSpan;
    return *this;
}

COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& dateSpan)
{
    *this = *this - dateSpan;
    return *this;
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& date) const
{
    COleDateTimeSpan result;
    if (m_status == null || date.m_status == null)
        result.SetStatus(COleDateTimeSpan::null);
    else if (m_status == invalid || date.m_status == invalid)
        result.SetStatus(COleDateTimeSpan::invalid);
    else
        result = COleDateTimeSpan(DoubleFromDate(m_dt) - DoubleFromDate(date.m_dt));
    return result;
}

bool COleDateTime::operator==(const COleDateTime& date) const
{
    if (m_status != date.m_status)
        return false;
    // Compared on the time line because day 0 has two spellings: -0.25 and 0.25 both mean 06:00 on
    // 1899-12-30.
    if (m_status == valid)
        return DoubleFromDate(m_dt) == DoubleFromDate(date.m_dt);
    // Two nulls are equal, but an invalid date equals nothing, not even itself.
    return m_status == null;
}

bool COleDateTime::operator<(const COleDateTime& date) const
{
    // False in both directions when either date is null or invalid, so a sort that relies on this
    // order needs valid dates only.
    return m_status == valid && date.m_status == valid &&
           DoubleFromDate(m_dt) < DoubleFromDate(date.m_dt);
}

bool COleDateTime::operator<=(const COleDateTime& date) const
{
    // Two nulls satisfy this through the equality, although neither is less than the other.
    return operator<(date) || operator==(date);
}

bool COleDateTime::operator>=(const COleDateTime& date) const
{
    // Mirrors operator<=, so two nulls pass here too and an invalid date fails the equality part.
    return operator>(date) || operator==(date);
}
