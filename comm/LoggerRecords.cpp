#include "comm/LoggerRecords.h"

#include "comm/LoggerStatus.h"
#include "data/LogFileBytes.h"
#include "platform/core/Time.h"
#include "platform/core/TimeZone.h"

#include <ctime>
#include <utility>

LONG UnpackLoggerRecord(const BYTE* record, BYTE* state)
{
    const std::uint32_t w = std::uint32_t{record[0]} << 24 | std::uint32_t{record[1]} << 16 |
                            std::uint32_t{record[2]} << 8 | std::uint32_t{record[3]};
    *state = (w & 0x80000000u) ? 0x80 : 0x00;
    const std::uint32_t seconds = (w >> 22) & 0x1FFu;
    const std::uint32_t units = w & 0x3FFFFFu;
    // Computed in 32 bits without a sign, as the logger's own arithmetic: a large unit count
    // would overflow a signed sum. The signed time is the same bits.
    const std::uint32_t time = static_cast<std::uint32_t>(kLoggerEpoch) + units * 360u + seconds;
    return static_cast<LONG>(time);
}

BOOL IsLoggerStateOn(short state)
{
    return state == 0x80 || state == 0x81;
}

LONG RecordTime(const BYTE* records, int index)
{
    return ReadI32LE(records + index * kRecordBytes);
}

BYTE RecordState(const BYTE* records, int index)
{
    return records[index * kRecordBytes + 4];
}

void SetRecord(BYTE* records, int index, LONG time, BYTE state)
{
    BYTE* r = records + index * kRecordBytes;
    WriteI32LE(r, time);
    r[4] = state;
    r[5] = 0;
}

int AppendCurrentStateRecord(BYTE* records, const CLoggerStatus& status, unsigned short* count,
                             unsigned short capacity)
{
    // Nothing to mark and nothing to compare the clock with: the retrieval delivers no record.
    if (*count == 0)
        return 1;
    BYTE& first = records[4];
    first = IsLoggerStateOn(first) ? 0x81 : 0x01;

    int n = *count;
    while (n > 1 && RecordTime(records, n - 1) == kLoggerEpoch)
        --n;
    if (n >= capacity)
        return 1;

    const COleDateTime& clock = status.m_clock;
    const int day = clock.GetDay();
    const int month = clock.GetMonth();
    const int year = clock.GetYear();
    if (clock.GetStatus() != COleDateTime::valid || day < 1 || day > 31 || month < 1 ||
        month > 12 || year < 1900) {
        // The records are delivered all the same: the unwritten slots (the zero padding of
        // the last serial block, say) must not go with them as records of 1992.
        *count = static_cast<unsigned short>(n);
        return 0;
    }
    // The logger's clock is a wall time of the same zone its records count in.
    const CTime clockTime(year, month, day, clock.GetHour(), clock.GetMinute(),
                          clock.GetSecond(), -1, TimeZone::Fixed);
    LONGLONG time = clockTime.GetTime();
    const LONG last = RecordTime(records, n - 1);
    if (time < last && n == 1)
        time = LONGLONG{last} + 1;
    if (time > last) {
        SetRecord(records, n, static_cast<LONG>(time), status.m_bOn ? 0x81 : 0x01);
        ++n;
    }
    *count = static_cast<unsigned short>(n);
    return 1;
}

void SortRecordsByTime(BYTE* records, int count)
{
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            if (RecordTime(records, j) < RecordTime(records, i)) {
                for (int b = 0; b < kRecordBytes; ++b)
                    std::swap(records[i * kRecordBytes + b], records[j * kRecordBytes + b]);
            }
        }
    }
}

void FixEqualTimeRecords(BYTE* records, int count)
{
    // Deliberate: the pass starts at record 1, so record 0 is never changed, while record 1
    // is changed when it ties with record 2 (it takes the opposite of record 0's state, as the
    // pairing rule says for every k). A tie of records 0 and 1 is left as it is.
    for (int k = 1; k <= count - 2; ++k) {
        if (RecordTime(records, k) != RecordTime(records, k + 1))
            continue;
        const bool previousOn = (RecordState(records, k - 1) & 0x80) != 0;
        records[k * kRecordBytes + 4] = previousOn ? 0x00 : 0x80;
        records[(k + 1) * kRecordBytes + 4] = previousOn ? 0x80 : 0x00;
    }
}

int ValidateRecords(const BYTE* records, short count, short* index)
{
    for (short i = 0; i < count; ++i) {
        *index = i;
        const BYTE state = RecordState(records, i);
        if (state != 0x00 && state != 0x01 && state != 0x80 && state != 0x81)
            return kRecordsBadState;
        std::tm fields{};
        const LONG time = RecordTime(records, i);
        if (!TimeToZoneFields(static_cast<time_t>(time), TimeZone::Fixed, &fields))
            return kRecordsBadTime;
        const int year = fields.tm_year + 1900;
        if ((year >= 200 && year <= 1989) || year > 2099 || fields.tm_mon + 1 > 12 ||
            fields.tm_mday > 31 || fields.tm_hour > 23 || fields.tm_min > 59 ||
            fields.tm_sec > 59)
            return kRecordsBadTime;
        if (i == 0)
            continue;
        const BYTE previous = RecordState(records, i - 1);
        bool sequence = false;
        if (state == previous && !(count <= 2 && (state == 0x81 || state == 0x01)))
            sequence = true;
        if (IsLoggerStateOn(state) && IsLoggerStateOn(previous) && state != 0x81)
            sequence = true;
        if (!IsLoggerStateOn(state) && !IsLoggerStateOn(previous) && state != 0x01)
            sequence = true;
        if (sequence)
            return kRecordsBadSequence;
        if (time < RecordTime(records, i - 1))
            return kRecordsBadTimeOrder;
    }
    *index = count;
    return 0;
}
