#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

// The framework's span between two COleDateTime values: a double of days with a status.
// The parts are taken from the span rounded to the nearest second (half a second away from
// zero), then truncated; parts of a negative span are negative. Results of arithmetic are null
// when an operand is null, invalid when one is invalid or the result leaves the framework's
// range of about 9,900 years. Used by the interval analyses for bucket lengths.
class COleDateTimeSpan
{
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan() = default;
    COleDateTimeSpan(double dblSpanSrc) : m_span(dblSpanSrc) { CheckRange(); }
    COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }
    void SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

    // Whole units of the rounded span, as doubles.
    double GetTotalDays() const;
    double GetTotalHours() const;
    double GetTotalMinutes() const;
    double GetTotalSeconds() const;
    LONG GetDays() const;
    LONG GetHours() const;      // -23..23
    LONG GetMinutes() const;    // -59..59
    LONG GetSeconds() const;    // -59..59

    // The codes of CTimeSpan::Format ("%D", "%H", "%M", "%S", "%%") over the rounded parts;
    // empty for a null span, "Invalid DateTimeSpan" for an invalid one.
    CString Format(LPCTSTR pFormat) const;

    operator double() const { return m_span; }

    COleDateTimeSpan operator+(const COleDateTimeSpan& dateSpan) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& dateSpan) const;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& dateSpan);
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& dateSpan);
    COleDateTimeSpan operator-() const;

    // Equal when both are valid with the same span or both are null; the ordering holds only
    // between valid spans.
    bool operator==(const COleDateTimeSpan& dateSpan) const;
    bool operator!=(const COleDateTimeSpan& dateSpan) const { return !operator==(dateSpan); }
    bool operator<(const COleDateTimeSpan& dateSpan) const;
    bool operator>(const COleDateTimeSpan& dateSpan) const { return dateSpan.operator<(*this); }
    bool operator<=(const COleDateTimeSpan& dateSpan) const;
    bool operator>=(const COleDateTimeSpan& dateSpan) const;

    double m_span = 0.0;
    DateTimeSpanStatus m_status = valid;

private:
    void CheckRange();
};
