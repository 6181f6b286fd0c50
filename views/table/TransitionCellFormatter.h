#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

class COleDateTime;
class CTimestampTOU;

// The texts of a record's row in the Transition Data Points table: its date and time of day
// (both in the user's locale forms) and its state. The table and its CSV writer both format
// through one, so a file holds what the table shows. It keeps the last day's date text, as
// consecutive records mostly share a day; each user (a table, an export) owns its own.
class CTransitionCellFormatter
{
public:
    // Column 1 (date), 2 (time of day) or 3 (state); empty for another column. A time before
    // 1970 in the loggers' fixed zone shows as then.
    CString Text(const CTimestampTOU& record, int col);
    // The three at once, the record's local time worked out once.
    void Texts(const CTimestampTOU& record, CString& date, CString& time, CString& state);
    // Drops the kept day's text.
    void ForgetKeptDay();

private:
    CString DateText(const CTimestampTOU& record, const COleDateTime& when);

    bool m_bDayKept = false;
    LONGLONG m_keptDay = 0;
    CString m_keptDayText;
};
