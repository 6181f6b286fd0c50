#include "grid/widgets/GXBDateTimeFields.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double kHalfSecond = 0.5 / 86400.0;
// Days from 0000-12-30 (of the proleptic Gregorian count) to 1899-12-30.
constexpr std::int32_t kDaysToEpoch = 693959;
constexpr std::int32_t kDaysIn400Years = 146097;
constexpr std::int32_t kDaysInCentury = 36524;    // a century whose first year is not leap
constexpr std::int32_t kDaysIn4Years = 1461;
// Days before each month of a common year, and the year's length last.
constexpr int kMonthStarts[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

} // namespace

BOOL TmFromOleDate(double dtSrc, GXBDateTimeFields& fields)
{
    if (!(dtSrc >= kGXBMinOleDate && dtSrc <= kGXBMaxOleDate))
        return FALSE;
    double date = dtSrc + (dtSrc > 0.0 ? kHalfSecond : -kHalfSecond);
    const auto wholeDays = static_cast<std::int32_t>(date);
    std::int32_t days = wholeDays + kDaysToEpoch;

    // The time of day counts from midnight also before 1899-12-30: -1.25 is 06:00 on the
    // 29th, not 18:00.
    date = std::fabs(date);
    const auto secondsInDay = static_cast<std::int32_t>((date - std::floor(date)) * 86400.0);
    fields.nSecond = secondsInDay % 60;
    fields.nMinute = secondsInDay / 60 % 60;
    fields.nHour = secondsInDay / 3600;

    fields.nDayOfWeek = (wholeDays + kDaysToEpoch - 1) % 7 + 1;

    const std::int32_t cycles400 = days / kDaysIn400Years;
    days %= kDaysIn400Years;
    // The first century of a 400-year cycle has the extra leap day.
    const std::int32_t century = (days - 1) / kDaysInCentury;
    std::int32_t cycles4 = 0;
    std::int32_t dayIn4 = 0;
    bool leap4 = true;    // the first year of this 4-year cycle is a leap year
    if (century != 0) {
        days = (days - 1) % kDaysInCentury;
        cycles4 = (days + 1) / kDaysIn4Years;
        if (cycles4 != 0) {
            dayIn4 = (days + 1) % kDaysIn4Years;
        } else {
            leap4 = false;    // the first 4 years of a common century
            dayIn4 = days;
        }
    } else {
        cycles4 = days / kDaysIn4Years;
        dayIn4 = days % kDaysIn4Years;
    }
    std::int32_t yearIn4 = 0;
    if (leap4) {
        yearIn4 = (dayIn4 - 1) / 365;
        if (yearIn4 != 0)
            dayIn4 = (dayIn4 - 1) % 365;
    } else {
        yearIn4 = dayIn4 / 365;
        dayIn4 %= 365;
    }
    fields.nDayOfYear = dayIn4 + 1;
    fields.nYear = cycles400 * 400 + century * 100 + cycles4 * 4 + yearIn4;

    if (yearIn4 == 0 && leap4) {
        if (dayIn4 == 59) {
            fields.nMonth = 2;
            fields.nDay = 29;
            return TRUE;
        }
        if (dayIn4 >= 60)
            --dayIn4;
    }
    ++dayIn4;
    int month = 1;
    while (month < 12 && dayIn4 > kMonthStarts[month])
        ++month;
    fields.nMonth = month;
    fields.nDay = dayIn4 - kMonthStarts[month - 1];
    return TRUE;
}

std::optional<CString> ReplaceFirst(const CString& text, const CString& pattern,
                                    const CString& replacement)
{
    if (text.IsEmpty() || pattern.IsEmpty())
        return std::nullopt;
    const int at = text.Find(pattern);
    if (at < 0)
        return std::nullopt;
    return text.Left(at) + replacement + text.Mid(at + pattern.GetLength());
}
