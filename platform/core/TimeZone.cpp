#include "platform/core/TimeZone.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <limits>

namespace {

std::atomic<TimeZone> g_currentZone{TimeZone::Fixed};

constexpr std::int64_t kSecondsPerDay = 86400;

// The fixed zone's name as the zone database writes a zone without one (Etc/GMT+5).
constexpr const char* kFixedZoneName = "-05";

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if (a % b != 0 && (a < 0) != (b < 0))
        --q;
    return q;
}

// Fields of a count of seconds since 1970-01-01 00:00:00 of some local clock, without the
// zone members. False when the year does not fit tm_year.
bool FieldsFromLocalSeconds(std::int64_t local, struct tm* fields)
{
    const std::int64_t days = FloorDiv(local, kSecondsPerDay);
    const auto secondOfDay = static_cast<int>(local - days * kSecondsPerDay);
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(days, year, month, day);
    if (year - 1900 < INT_MIN || year - 1900 > INT_MAX)
        return false;

    *fields = {};
    fields->tm_year = static_cast<int>(year - 1900);
    fields->tm_mon = month - 1;
    fields->tm_mday = day;
    fields->tm_hour = secondOfDay / 3600;
    fields->tm_min = secondOfDay / 60 % 60;
    fields->tm_sec = secondOfDay % 60;
    // 1970-01-01 was a Thursday (4).
    fields->tm_wday = static_cast<int>(days - FloorDiv(days + 4, 7) * 7 + 4);
    fields->tm_yday = static_cast<int>(days - DaysFromCivil(year, 1, 1));
    return true;
}

struct tm* FixedZoneFields(time_t t, struct tm* fields)
{
    if (t < std::numeric_limits<time_t>::min() + kFixedZoneOffsetSeconds)
        return nullptr;
    if (!FieldsFromLocalSeconds(t - kFixedZoneOffsetSeconds, fields))
        return nullptr;
    fields->tm_isdst = 0;
    fields->tm_gmtoff = -kFixedZoneOffsetSeconds;
    fields->tm_zone = kFixedZoneName;
    return fields;
}

time_t FixedZoneTime(struct tm* fields)
{
    // Whole years first, so that a month out of 0..11 carries as mktime carries it; every sum
    // stays far inside 64 bits for any int fields.
    const std::int64_t year = fields->tm_year + std::int64_t{1900} + FloorDiv(fields->tm_mon, 12);
    const auto month = static_cast<int>(fields->tm_mon - FloorDiv(fields->tm_mon, 12) * 12);
    const std::int64_t days = DaysFromCivil(year, month + 1, 1) + fields->tm_mday - 1;
    const std::int64_t local = days * kSecondsPerDay + fields->tm_hour * std::int64_t{3600} +
                               fields->tm_min * std::int64_t{60} + fields->tm_sec;
    struct tm normalised;
    if (!FieldsFromLocalSeconds(local, &normalised))
        return -1;
    normalised.tm_isdst = 0;
    normalised.tm_gmtoff = -kFixedZoneOffsetSeconds;
    normalised.tm_zone = kFixedZoneName;
    *fields = normalised;
    return local + kFixedZoneOffsetSeconds;
}

} // namespace

TimeZone GetCurrentTimeZone()
{
    return g_currentZone.load();
}

void SelectTimeZone(TimeZone zone)
{
    g_currentZone.store(zone);
}

struct tm* TimeToZoneFields(time_t t, TimeZone zone, struct tm* fields)
{
    if (zone == TimeZone::Fixed)
        return FixedZoneFields(t, fields);
    return ::localtime_r(&t, fields);
}

struct tm* TimeToZoneFields(time_t t, struct tm* fields)
{
    return TimeToZoneFields(t, GetCurrentTimeZone(), fields);
}

struct tm* TimeToUtcFields(time_t t, struct tm* fields)
{
    if (!FieldsFromLocalSeconds(t, fields))
        return nullptr;
    fields->tm_isdst = 0;
    fields->tm_gmtoff = 0;
    fields->tm_zone = "UTC";
    return fields;
}

time_t ZoneFieldsToTime(struct tm* fields, TimeZone zone)
{
    if (zone == TimeZone::Fixed)
        return FixedZoneTime(fields);
    return ::mktime(fields);
}

time_t ZoneFieldsToTime(struct tm* fields)
{
    return ZoneFieldsToTime(fields, GetCurrentTimeZone());
}

// Days are counted in 400-year eras of 146097 days that begin on 1 March, so the leap day is
// the last day of a year of the era and the month lengths repeat from March on.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day)
{
    ASSERT(month >= 1 && month <= 12);
    const std::int64_t y = month <= 2 ? year - 1 : year;
    const std::int64_t era = FloorDiv(y, 400);
    const auto yearOfEra = static_cast<int>(y - era * 400);                  // 0..399
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;    // 719468: days from 0000-03-01 to 1970-01-01
}

void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day)
{
    const std::int64_t shifted = days + 719468;
    const std::int64_t era = FloorDiv(shifted, 146097);
    const auto dayOfEra = static_cast<int>(shifted - era * 146097);          // 0..146096
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int monthFromMarch = (5 * dayOfYear + 2) / 153;                      // 0 = March
    day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

bool IsLeapYear(std::int64_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(std::int64_t year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}
