#pragma once

#include "platform/core/String.h"
#include "platform/core/Time.h"
#include "platform/core/Types.h"

class COleDateTime;

// One transition record of a logger: a time and a state. A "Turned" state is a moment at which
// the load turned on or off; a "Was" state gives the load's state at a moment without a
// transition. Held by value in CTimestampTOUArray; its times convert to calendar dates in the
// loggers' fixed zone, whatever the program's time-zone switch says.
class CTimestampTOU final
{
public:
    // The states, with the state byte each has in the 6-byte record form.
    enum
    {
        stateWasOff = 0,        // 0x01
        stateTurnedOff = 1,     // 0x00
        stateWasOn = 2,         // 0x81
        stateTurnedOn = 3,      // 0x80
    };

    CTimestampTOU() = default;
    CTimestampTOU(const CTimestampTOU& other) = default;
    CTimestampTOU& operator=(const CTimestampTOU& other) = default;
    virtual ~CTimestampTOU() = default;

    // From the 6-byte form's fields: a state byte other than the four known ones marks the
    // record invalid and leaves the state as it was. Returns the valid flag.
    BOOL SetFromRecord(LONG time, BYTE stateByte)
    {
        m_time = CTime(static_cast<time_t>(time));
        m_valid = TRUE;
        switch (stateByte) {
        case 0x01: m_state = stateWasOff; break;
        case 0x00: m_state = stateTurnedOff; break;
        case 0x81: m_state = stateWasOn; break;
        case 0x80: m_state = stateTurnedOn; break;
        default: m_valid = FALSE; break;
        }
        return m_valid;
    }

    BOOL Set(const CTime& time, BOOL on, BOOL transition);
    // The date's fields taken as a time of the fixed zone. A date without valid status has no
    // fields to take: the record is left invalid and the result is FALSE.
    BOOL Set(const COleDateTime& time, BOOL on, BOOL transition);

    void Invalidate() { m_valid = FALSE; }
    BOOL IsValid() const { return m_valid; }
    CTime GetTime() const { return m_time; }
    int GetState() const { return m_state; }

    BOOL IsTransition() const
    {
        return m_valid && (m_state == stateTurnedOff || m_state == stateTurnedOn);
    }
    BOOL IsOn() const { return m_valid && (m_state == stateWasOn || m_state == stateTurnedOn); }

    // The time as a date in the fixed zone; invalid status when the time is not one a record
    // can hold (IsRepresentableRecordTime).
    void GetDateTime(COleDateTime& out) const;
    void GetDate(COleDateTime& out) const;
    void GetTimeOfDay(COleDateTime& out) const;

    void GetStateText(CString& out) const;

    // The file byte of the state. An invalid record gives 0x01, so it is written as "Was OFF".
    BYTE GetStateByte() const;

private:
    CTime m_time;
    BOOL m_valid = FALSE;
    int m_state = stateWasOff;
};
