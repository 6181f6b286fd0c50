#pragma once

// The two switches of the program's time zone. The program runs in the loggers' fixed zone
// (UTC-5, no daylight saving) so that a stored time always shows the same calendar fields;
// only while a logger's clock is set from the PC's clock does it use the PC's own zone, so the
// logger receives the PC's wall-clock time. Called from start-up and around the set-clock
// commands; never instantiated.
//
// The switch lives in the platform (TimeZone.h) and the process environment is left alone:
// writing TZ would race every thread that converts a time, and on glibc "TZ=" means UTC, not
// the system's zone, so the old way of restoring the zone would give the wrong clock.
class CTimeZoneHelper
{
public:
    virtual ~CTimeZoneHelper() = default;

    static void SetFixedTimeZone();
    static void RestoreTimeZone();
};
