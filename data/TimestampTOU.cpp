/*
 * Builds a logger record from a time and two flags, and turns it back into dates, display text and
 * a state byte. Both setters end in the CTime one, which marks the record valid. The date getters
 * share one conversion and ignore the valid flag; the text and byte getters test it first.
 */
#include "data/TimestampTOU.h"

#include "data/RecordTime.h"
#include "platform/core/OleDateTime.h"
#include "resources/resource.h"

BOOL CTimestampTOU::Set(const CTime& time, BOOL on, BOOL transition)
{
    m_time = time;
    // For example, on TRUE with transition FALSE gives stateWasOn, which GetStateByte turns into
    // 0x81.
    m_state = on ? (transition ? stateTurnedOn : stateWasOn)
                 : (transition ? stateTurnedOff : stateWasOff);
    m_valid = TRUE;
    return TRUE;
}

BOOL CTimestampTOU::Set(const COleDateTime& time, BOOL on, BOOL transition)
{
    // An invalid date's fields are error values; a record built from them would carry a
    // meaningless time that looks valid.
    if (time.GetStatus() != COleDateTime::valid) {
        // The earlier time and state stay, so GetDateTime would still convert the old time.
        m_valid = FALSE;
        return FALSE;
    }
    const CTime local(time.GetYear(), time.GetMonth(), time.GetDay(), time.GetHour(),
                      time.GetMinute(), time.GetSecond(), -1, TimeZone::Fixed);
    return Set(local, on, transition);
}

void CTimestampTOU::GetDateTime(COleDateTime& out) const
{
    RecordTimeToDateTime(m_time.GetTime(), out);
}

void CTimestampTOU::GetDate(COleDateTime& out) const
{
    COleDateTime full;
    GetDateTime(full);
    if (full.GetStatus() != COleDateTime::valid) {
        // Copied whole so that the caller sees the failed status.
        out = full;
        return;
    }
    out.SetDate(full.GetYear(), full.GetMonth(), full.GetDay());
}

void CTimestampTOU::GetTimeOfDay(COleDateTime& out) const
{
    COleDateTime full;
    GetDateTime(full);
    if (full.GetStatus() != COleDateTime::valid) {
        out = full;
        return;
    }
    out.SetTime(full.GetHour(), full.GetMinute(), full.GetSecond());
}

void CTimestampTOU::GetStateText(CString& out) const
{
    // Also stays in force for a valid record whose state is none of the four.
    UINT id = IDS_STATE_INVALID;
    if (m_valid) {
        switch (m_state) {
        case stateWasOff: id = IDS_STATE_WAS_OFF; break;
        case stateTurnedOff: id = IDS_STATE_TURNED_OFF; break;
        case stateWasOn: id = IDS_STATE_WAS_ON; break;
        case stateTurnedOn: id = IDS_STATE_TURNED_ON; break;
        default: break;
        }
    }
    out.LoadString(id);
}

BYTE CTimestampTOU::GetStateByte() const
{
    if (!m_valid)
        return 0x01;
    switch (m_state) {
    case stateTurnedOff: return 0x00;
    case stateWasOn: return 0x81;
    case stateTurnedOn: return 0x80;
    // This is also the regular path for stateWasOff, which has no case of its own.
    default: return 0x01;
    }
}
