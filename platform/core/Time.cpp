/*
 * Builds times from calendar fields, reads fields back in a given or the current zone, and formats
 * them with strftime-style codes. The zone conversions are delegated to ZoneFieldsToTime,
 * TimeToZoneFields and TimeToUtcFields. Format and FormatGmt first break the time down into a tm
 * and then pass it to FormatTimeFields, which runs a CFieldFormatter over the format string. The
 * names and layouts are fixed English ones, so the text does not depend on the process locale. A
 * failed conversion shows up as 0 from a getter and as an empty string from a formatter.
 */
#include "platform/core/Time.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

const char* const kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[12] = {"January", "February", "March",     "April",
                                     "May",     "June",     "July",      "August",
                                     "September", "October", "November", "December"};

int PositiveMod(std::int64_t value, int divisor)
{
    // The remainder takes the sign of value in C++, so -3 % 7 is -3 and needs the divisor added to
    // give 4.
    const auto r = static_cast<int>(value % divisor);
    return r < 0 ? r + divisor : r;
}

// ISO 8601 week (1..53) of the fields; isoYear gets the year the week belongs to.
int IsoWeek(const struct tm& fields, std::int64_t& isoYear)
{
    const std::int64_t year = fields.tm_year + std::int64_t{1900};
    const int weekday = (fields.tm_wday + 6) % 7 + 1;                   // Monday 1 .. Sunday 7
    // Steps back from today's weekday by the days elapsed this year: Wednesday (3) with tm_yday 9
    // gives -6, which becomes 1, so the year began on a Monday.
    const int jan1 = PositiveMod(fields.tm_wday - fields.tm_yday, 7);   // Sunday 0
    // A year has 53 weeks when it starts on a Thursday, or on a Wednesday in a leap year.
    const auto weeksIn = [](std::int64_t y, int jan1Weekday) {
        return jan1Weekday == 4 || (jan1Weekday == 3 && IsLeapYear(y)) ? 53 : 52;
    };
    // ISO weeks start on Monday and belong to the year that holds their Thursday. Friday 1 January
    // 2021 gives (1 - 5 + 10) / 7 = 0, meaning the last week of the year before.
    const int week = (fields.tm_yday + 1 - weekday + 10) / 7;
    isoYear = year;
    if (week < 1) {
        isoYear = year - 1;
        // The previous year's first weekday lies that year's length further back. For 1 January
        // 2021, 5 - 366 becomes 3, a Wednesday, and 2020 is a leap year, so the result is week 53
        // of 2020.
        return weeksIn(isoYear, PositiveMod(jan1 - (IsLeapYear(isoYear) ? 366 : 365), 7));
    }
    // Late December days can fall into the next year's first week: Monday 30 December 2024
    // computes as 53, but 2024 has 52 weeks, so it is week 1 of 2025.
    if (week > weeksIn(year, jan1)) {
        isoYear = year + 1;
        return 1;
    }
    return week;
}

// Expands a format string into m_out, one code at a time. Expand and Code call each other:
// composite codes such as %D or %c are expanded as formats of their own and append to the same
// buffer. After a failure the buffer still holds the text produced so far, so the caller has to
// check the result before using Text.
class CFieldFormatter
{
public:
    explicit CFieldFormatter(const struct tm& fields) : m_fields(fields) {}

    // Appends the expansion of format; false on an unknown code or a trailing '%'.
    bool Expand(const char* format)
    {
        for (const char* p = format; *p != '\0'; ++p) {
            if (*p != '%') {
                m_out += *p;
                continue;
            }
            ++p;
            bool alternate = false;
            if (*p == '#') {
                alternate = true;
                ++p;
            } else if (*p == 'E' || *p == 'O') {
                ++p;    // locale modifiers: the "C" locale has no alternative forms
            }
            // A trailing '%' leaves p on the terminator. Returning here also keeps the loop's ++p
            // from stepping past the end of the string.
            if (*p == '\0' || !Code(*p, alternate))
                return false;
        }
        return true;
    }

    const std::string& Text() const { return m_out; }

private:
    // A number padded to width with zeros (or pad); the alternate form drops the padding.
    void Number(std::int64_t value, int width, bool alternate, char pad = '0')
    {
        char text[32];
        // The alternate form turns March from "03" into "3". The width is a minimum, so longer
        // values are never cut.
        if (alternate)
            std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
        else if (pad == ' ')
            std::snprintf(text, sizeof text, "%*lld", width, static_cast<long long>(value));
        else
            std::snprintf(text, sizeof text, "%0*lld", width, static_cast<long long>(value));
        m_out += text;
    }

    bool Name(const char* const* names, int count, int index, bool abbreviated)
    {
        // The index comes straight from the caller's tm, so it is checked before it reaches the
        // table; a bad one fails the whole expansion.
        if (index < 0 || index >= count)
            return false;
        // Three bytes are enough for each abbreviation, and the shortest name, "May", has exactly
        // three.
        m_out += abbreviated ? std::string(names[index], 3) : std::string(names[index]);
        return true;
    }

    bool Code(char code, bool alternate)
    {
        const struct tm& f = m_fields;
        const std::int64_t year = f.tm_year + std::int64_t{1900};
        std::int64_t isoYear = 0;
        switch (code) {
        case 'a': return Name(kDayNames, 7, f.tm_wday, true);
        case 'A': return Name(kDayNames, 7, f.tm_wday, false);
        case 'b':
        case 'h': return Name(kMonthNames, 12, f.tm_mon, true);
        case 'B': return Name(kMonthNames, 12, f.tm_mon, false);
        case 'c':
            return alternate ? Expand("%A, %B %d, %Y, %H:%M:%S") : Expand("%m/%d/%y %H:%M:%S");
        case 'C': Number(year / 100, 2, alternate); return true;
        case 'd': Number(f.tm_mday, 2, alternate); return true;
        case 'D': return Expand("%m/%d/%y");
        case 'e': Number(f.tm_mday, 2, alternate, ' '); return true;
        case 'F': return Expand("%Y-%m-%d");
        // Called for isoYear alone, as the week's year can differ from the calendar year: 1
        // January 2021 prints 20 here, while %y prints 21.
        case 'g': IsoWeek(f, isoYear); Number(PositiveMod(isoYear, 100), 2, alternate); return true;
        case 'G': IsoWeek(f, isoYear); Number(isoYear, 4, alternate); return true;
        case 'H': Number(f.tm_hour, 2, alternate); return true;
        // On the 12-hour clock both hour 0 and hour 12 show as 12, and hour 13 shows as 1.
        case 'I': Number(f.tm_hour % 12 == 0 ? 12 : f.tm_hour % 12, 2, alternate); return true;
        case 'j': Number(f.tm_yday + 1, 3, alternate); return true;
        case 'm': Number(f.tm_mon + 1, 2, alternate); return true;
        case 'M': Number(f.tm_min, 2, alternate); return true;
        case 'n': m_out += '\n'; return true;
        case 'p': m_out += f.tm_hour < 12 ? "AM" : "PM"; return true;
        case 'r': return Expand("%I:%M:%S %p");
        case 'R': return Expand("%H:%M");
        case 'S': Number(f.tm_sec, 2, alternate); return true;
        case 't': m_out += '\t'; return true;
        case 'T': return Expand("%H:%M:%S");
        case 'u': Number(f.tm_wday == 0 ? 7 : f.tm_wday, 1, alternate); return true;
        // Weeks start on Sunday, and days before the first Sunday are week 0: a 1 January on
        // Sunday gives 7 / 7 = 1, on Monday 6 / 7 = 0.
        case 'U': Number((f.tm_yday + 7 - f.tm_wday) / 7, 2, alternate); return true;
        case 'V': Number(IsoWeek(f, isoYear), 2, alternate); return true;
        case 'w': Number(f.tm_wday, 1, alternate); return true;
        // The same count with weeks starting on Monday; (tm_wday + 6) % 7 renumbers Monday as 0
        // and Sunday as 6.
        case 'W': Number((f.tm_yday + 7 - (f.tm_wday + 6) % 7) / 7, 2, alternate); return true;
        case 'x': return alternate ? Expand("%A, %B %d, %Y") : Expand("%m/%d/%y");
        case 'X': return Expand("%H:%M:%S");
        case 'y': Number(PositiveMod(year, 100), 2, alternate); return true;
        case 'Y': Number(year, 4, alternate); return true;
        case 'z':
            // Without a zone name the fields count as having no zone, and %z and %Z add nothing
            // but still succeed.
            if (f.tm_zone != nullptr) {
                const std::int64_t offsetMinutes = f.tm_gmtoff / 60;
                const std::int64_t magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
                m_out += offsetMinutes < 0 ? '-' : '+';
                // Packs hours and minutes into one decimal number: an offset of -12600 seconds is
                // -210 minutes, so 3 * 100 + 30 = 330 prints as "-0330". The sign is written
                // separately so that the zero padding covers the digits alone.
                Number(magnitude / 60 * 100 + magnitude % 60, 4, false);
            }
            return true;
        case 'Z':
            if (f.tm_zone != nullptr)
                m_out += f.tm_zone;
            return true;
        case '%': m_out += '%'; return true;
        default: return false;
        }
    }

    // A reference, not a copy: the tm passed in must outlive the formatter.
    const struct tm& m_fields;
    std::string m_out;
};

} // namespace

CString FormatTimeFields(LPCTSTR pFormat, const struct tm& fields)
{
    if (pFormat == nullptr)
        return CString();
    CFieldFormatter formatter(fields);
    // One bad code discards the whole text, so "%Y %Q" gives an empty string, not the year.
    if (!formatter.Expand(pFormat))
        return CString();
    return CString(formatter.Text());
}

CTime CTime::GetCurrentTime()
{
    return CTime(::time(nullptr));
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
    : CTime(nYear, nMonth, nDay, nHour, nMin, nSec, nDST, GetCurrentTimeZone())
{
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST,
             TimeZone zone)
{
    // The framework asserts on these; a bad date typed by a user must not end the program,
    // so the time becomes -1, which no caller takes for a real date.
    if (nYear < 1900 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31 || nHour < 0 ||
        nHour > 23 || nMin < 0 || nMin > 59 || nSec < 0 || nSec > 59) {
        m_time = -1;
        return;
    }
    struct tm fields = {};
    // A tm counts years from 1900 and months from 0, so March 2024 goes in as 124 and 2.
    fields.tm_year = nYear - 1900;
    fields.tm_mon = nMonth - 1;
    fields.tm_mday = nDay;
    fields.tm_hour = nHour;
    fields.tm_min = nMin;
    fields.tm_sec = nSec;
    fields.tm_isdst = nDST;
    m_time = ZoneFieldsToTime(&fields, zone);
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const
{
    return GetLocalTm(ptm, GetCurrentTimeZone());
}

struct tm* CTime::GetLocalTm(struct tm* ptm, TimeZone zone) const
{
    ASSERT(ptm != nullptr);
    return TimeToZoneFields(m_time, zone, ptm);
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const
{
    ASSERT(ptm != nullptr);
    return TimeToUtcFields(m_time, ptm);
}

// The getters without a zone look up the current zone at each call; pass one zone explicitly when
// several fields must agree.
int CTime::GetYear() const { return GetYear(GetCurrentTimeZone()); }
int CTime::GetMonth() const { return GetMonth(GetCurrentTimeZone()); }
int CTime::GetDay() const { return GetDay(GetCurrentTimeZone()); }
int CTime::GetHour() const { return GetHour(GetCurrentTimeZone()); }
int CTime::GetMinute() const { return GetMinute(GetCurrentTimeZone()); }
int CTime::GetSecond() const { return GetSecond(GetCurrentTimeZone()); }
int CTime::GetDayOfWeek() const { return GetDayOfWeek(GetCurrentTimeZone()); }

int CTime::GetYear(TimeZone zone) const
{
    struct tm fields;
    // fields is uninitialised until the conversion succeeds, so it is read only after a non-null
    // result. The 0 for failure cannot be mistaken for a month or day.
    return GetLocalTm(&fields, zone) ? fields.tm_year + 1900 : 0;
}

int CTime::GetMonth(TimeZone zone) const
{
    struct tm fields;
    return GetLocalTm(&fields, zone) ? fields.tm_mon + 1 : 0;
}

int CTime::GetDay(TimeZone zone) const
{
    struct tm fields;
    return GetLocalTm(&fields, zone) ? fields.tm_mday : 0;
}

int CTime::GetHour(TimeZone zone) const
{
    struct tm fields;
    // Here 0 is also midnight, so a failed conversion cannot be told from the result alone; the
    // same holds for minutes and seconds.
    return GetLocalTm(&fields, zone) ? fields.tm_hour : 0;
}

int CTime::GetMinute(TimeZone zone) const
{
    struct tm fields;
    return GetLocalTm(&fields, zone) ? fields.tm_min : 0;
}

int CTime::GetSecond(TimeZone zone) const
{
    struct tm fields;
    return GetLocalTm(&fields, zone) ? fields.tm_sec : 0;
}

int CTime::GetDayOfWeek(TimeZone zone) const
{
    struct tm fields;
    // Shifts tm_wday to Sunday 1 .. Saturday 7, which leaves 0 free for failure.
    return GetLocalTm(&fields, zone) ? fields.tm_wday + 1 : 0;
}

CString CTime::Format(LPCTSTR pFormat) const
{
    return Format(pFormat, GetCurrentTimeZone());
}

CString CTime::Format(LPCTSTR pFormat, TimeZone zone) const
{
    struct tm fields;
    // Stops before formatting, since a failed conversion leaves no usable fields to print.
    if (GetLocalTm(&fields, zone) == nullptr)
        return CString();
    return FormatTimeFields(pFormat, fields);
}

CString CTime::FormatGmt(LPCTSTR pFormat) const
{
    struct tm fields;
    if (GetGmtTm(&fields) == nullptr)
        return CString();
    return FormatTimeFields(pFormat, fields);
}
