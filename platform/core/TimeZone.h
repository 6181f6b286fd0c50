#pragma once

#include "platform/core/Types.h"

#include <cstdint>
#include <ctime>

static_assert(sizeof(time_t) == 8, "times are 64-bit seconds in memory");

// The zones in which the program turns C runtime seconds into calendar fields. Fixed is the
// loggers' own zone: five hours behind UTC, never daylight saving, whatever the PC says. PC is
// the zone of the machine (the process TZ or /etc/localtime), daylight saving included.
enum class TimeZone { Fixed, PC };

// Offset of the fixed zone: local time = UTC - 18000 s.
constexpr time_t kFixedZoneOffsetSeconds = 18000;

// The process-wide zone switch. It starts in the fixed zone; CTimeZoneHelper flips it around
// the few commands that hand the PC's wall-clock time to a logger. Any thread may read it.
// The process environment (TZ) is never touched: on glibc an empty TZ means UTC rather than
// "the system's zone", and changing the environment races every thread that reads it.
TimeZone GetCurrentTimeZone();
void SelectTimeZone(TimeZone zone);

// Calendar fields of t in a zone, as localtime_r fills them (tm_wday, tm_yday, tm_isdst,
// tm_gmtoff and tm_zone included). Returns fields, or nullptr when the year does not fit the
// fields. The fixed zone is computed by arithmetic and holds for any t, negative or far.
struct tm* TimeToZoneFields(time_t t, TimeZone zone, struct tm* fields);
struct tm* TimeToZoneFields(time_t t, struct tm* fields);    // in the current zone

// UTC fields of t, by arithmetic; nullptr when the year does not fit the fields.
struct tm* TimeToUtcFields(time_t t, struct tm* fields);

// The seconds of calendar fields taken as local time of a zone, as mktime does: fields out of
// range carry into the next larger one, and on success the fields are rewritten normalised
// (with tm_wday and tm_yday). The fixed zone ignores tm_isdst; the PC zone honours it, -1
// letting the zone's rules decide. Returns -1 when the time cannot be represented.
time_t ZoneFieldsToTime(struct tm* fields, TimeZone zone);
time_t ZoneFieldsToTime(struct tm* fields);                  // in the current zone

// Proleptic Gregorian calendar arithmetic, valid for any year (year 0 is 1 BC): days since
// 1970-01-01 of a civil date (month 1..12, day 1..31), and back.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);
void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day);
bool IsLeapYear(std::int64_t year);
int DaysInMonth(std::int64_t year, int month);
