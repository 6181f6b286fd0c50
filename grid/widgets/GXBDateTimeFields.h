#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <optional>

// The calendar fields of an OLE date as the date-time control edits them, and the helpers
// its value code shares.
struct GXBDateTimeFields
{
    int nSecond = 0;
    int nMinute = 0;
    int nHour = 0;
    int nDay = 0;          // 1..31
    int nMonth = 0;        // 1..12
    int nYear = 0;
    int nDayOfWeek = 0;    // 1 = Sunday .. 7 = Saturday
    int nDayOfYear = 0;    // 1 = 1 January
};

// The OLE dates that have fields: 100-01-01 to 9999-12-31 00:00:00. Deliberate: a later time
// on the last day has none, as in the framework the dates come from.
constexpr double kGXBMinOleDate = -657434.0;
constexpr double kGXBMaxOleDate = 2958465.0;

// Splits an OLE date (days since 1899-12-30, the fraction the time of day) into fields,
// rounded to the nearest second. FALSE outside the dates above.
BOOL TmFromOleDate(double dtSrc, GXBDateTimeFields& fields);

// `text` with the first occurrence of `pattern` replaced; nothing when the text is empty or
// the pattern does not occur.
std::optional<CString> ReplaceFirst(const CString& text, const CString& pattern,
                                    const CString& replacement);
