#include "views/table/TransitionCellFormatter.h"

#include "data/RecordTime.h"
#include "data/TimestampTOU.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/TimeZone.h"

#include <algorithm>

namespace {

// The record's date-time, or the first representable one for a time before it.
void ShownDateTime(const CTimestampTOU& record, COleDateTime& out)
{
    record.GetDateTime(out);
    if (out.GetStatus() != COleDateTime::valid && record.GetTime().GetTime() < kMinRecordTime)
        RecordTimeToDateTime(kMinRecordTime, out);
}

CString TimeText(const COleDateTime& when)
{
    COleDateTime time;
    time.SetTime(when.GetHour(), when.GetMinute(), when.GetSecond());
    return time.Format(0, LOCALE_USER_DEFAULT);
}

} // namespace

CString CTransitionCellFormatter::Text(const CTimestampTOU& record, int col)
{
    CString text;
    if (col == 3) {
        record.GetStateText(text);
    } else if (col == 1 || col == 2) {
        COleDateTime when;
        ShownDateTime(record, when);
        text = col == 1 ? DateText(record, when) : TimeText(when);
    }
    return text;
}

void CTransitionCellFormatter::Texts(const CTimestampTOU& record, CString& date, CString& time,
                                     CString& state)
{
    COleDateTime when;
    ShownDateTime(record, when);
    date = DateText(record, when);
    time = TimeText(when);
    record.GetStateText(state);
}

void CTransitionCellFormatter::ForgetKeptDay()
{
    m_bDayKept = false;
}

CString CTransitionCellFormatter::DateText(const CTimestampTOU& record, const COleDateTime& when)
{
    // A date's text follows from its day in the loggers' zone. A time before the first is
    // shown at it; one past the last has no date to keep.
    const LONGLONG t = std::max<LONGLONG>(record.GetTime().GetTime(), kMinRecordTime);
    const bool dated = t <= kMaxRecordTime;
    const LONGLONG day = (t - kFixedZoneOffsetSeconds) / 86400;
    if (dated && m_bDayKept && day == m_keptDay)
        return m_keptDayText;
    COleDateTime date;
    date.SetDate(when.GetYear(), when.GetMonth(), when.GetDay());
    m_keptDayText = date.Format(0, LOCALE_USER_DEFAULT);
    m_bDayKept = dated;
    m_keptDay = day;
    return m_keptDayText;
}
