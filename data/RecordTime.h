#pragma once

#include "platform/core/OleDateTime.h"
#include "platform/core/TimeZone.h"
#include "platform/core/Types.h"

// Whether a record time can be shown and filed: its date in the loggers' fixed zone (UTC-5) is
// 1970-01-01 or later, and it fits the signed 32-bit time field of the ".log" file. Every check
// of record times (the data check, record edits, CSV import) asks this one question, and it is
// the range in which COleDateTime converts times, so a time one part accepts is never refused
// by another.
constexpr bool IsRepresentableRecordTime(LONGLONG t)
{
    return t >= kMinRecordTime && t <= kMaxRecordTime;
}

// A record time as a date of the fixed zone, whatever the time-zone switch says; invalid
// status outside the representable times.
inline void RecordTimeToDateTime(LONGLONG t, COleDateTime& out)
{
    out = COleDateTime(static_cast<time_t>(t), TimeZone::Fixed);
}
