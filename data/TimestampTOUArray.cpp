#include "data/TimestampTOUArray.h"

#include "data/LogFileBytes.h"
#include "data/LoggerDataSummary.h"
#include "data/RecordTime.h"
#include "data/StatusCode.h"
#include "platform/core/Archive.h"
#include "platform/core/FileException.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

namespace {

// Records move between the archive and the array through a small buffer of this many records,
// so that no block of the whole record count is allocated for a read or a write.
constexpr int kChunkRecords = 1024;

// Before any record the data check compares with a time earlier than every record.
constexpr LONGLONG kNoPreviousTime = LLONG_MIN;

} // namespace

CTimestampTOUArray::CTimestampTOUArray(const CTimestampTOUArray& other)
{
    m_records.Copy(other.m_records);
}

CTimestampTOUArray& CTimestampTOUArray::operator=(const CTimestampTOUArray& other)
{
    m_records.Copy(other.m_records);
    return *this;
}

BOOL CTimestampTOUArray::GetRecord(int i, CTimestampTOU& record) const
{
    if (i < 0 || i >= GetCount())
        return FALSE;
    record = m_records[i];
    return TRUE;
}

BOOL CTimestampTOUArray::RemoveRange(int index, int count)
{
    if (index < 0 || count < 0 || static_cast<LONGLONG>(index) + count > GetCount())
        return FALSE;
    if (count > 0)
        m_records.RemoveAt(index, count);
    return TRUE;
}

BOOL CTimestampTOUArray::SetFromRecords(const BYTE* records, int count)
{
    m_records.RemoveAll();
    if (count <= 0)
        return TRUE;
    try {
        m_records.SetSize(count);
    } catch (const std::bad_alloc&) {
        m_records.RemoveAll();
        return FALSE;
    }
    CTimestampTOU* out = m_records.GetData();
    for (int i = 0; i < count; ++i) {
        const BYTE* form = records + static_cast<std::size_t>(i) * kRecordBytes;
        out[i].SetFromRecord(ReadI32LE(form), form[4]);
    }
    return TRUE;
}

void CTimestampTOUArray::Read(CArchive& ar, int count)
{
    m_records.RemoveAll();
    if (count <= 0)
        return;
    // The count comes from a 16-bit header field, so this block stays small even when the
    // file ends early; the records it does not reach stay invalid.
    m_records.SetSize(count);
    CTimestampTOU* out = m_records.GetData();

    BYTE chunk[kChunkRecords * kRecordBytes];
    int obtained = 0;
    while (obtained < count) {
        const int wanted = std::min(count - obtained, kChunkRecords);
        const UINT got = ar.Read(chunk, static_cast<UINT>(wanted * kRecordBytes));
        const int whole = static_cast<int>(got / kRecordBytes);
        for (int j = 0; j < whole; ++j) {
            const BYTE* form = chunk + j * kRecordBytes;
            out[obtained + j].SetFromRecord(ReadI32LE(form), form[4]);
        }
        obtained += whole;
        if (whole < wanted)
            break;
    }
    if (obtained == 0) {
        m_records.RemoveAll();
        AfxThrowFileException(CFileException::genericException, -1);
    }
}

void CTimestampTOUArray::Write(CArchive& ar) const
{
    const int count = GetCount();
    const CTimestampTOU* in = m_records.GetData();
    BYTE chunk[kChunkRecords * kRecordBytes];
    for (int first = 0; first < count; first += kChunkRecords) {
        const int n = std::min(count - first, kChunkRecords);
        for (int j = 0; j < n; ++j) {
            BYTE* form = chunk + j * kRecordBytes;
            WriteI32LE(form, LowTime32(in[first + j].GetTime().GetTime()));
            form[4] = in[first + j].GetStateByte();
            form[5] = 0;        // no meaning; zero keeps the output deterministic
        }
        ar.Write(chunk, static_cast<UINT>(n * kRecordBytes));
    }
}

namespace {

// What the data check remembers of the record before the one it examines.
struct CheckState
{
    BOOL on;
    BOOL transition;
    LONGLONG time;
};

// The order and state rule between a record and the one before it: 0 when it holds, else 4
// (time went back although the state changed as it should) or 2 (a repeated state).
int OrderAndStateCode(const CheckState& previous, BOOL on, BOOL transition, LONGLONG time)
{
    if (time < previous.time || !previous.transition || (on == previous.on && transition))
        return previous.transition && on != previous.on ? 4 : 2;
    return 0;
}

} // namespace

void CTimestampTOUArray::Validate(CStatusCode& status, int& index) const
{
    const int n = GetCount();
    if (n < 2) {
        status.SetCode(7);
        return;
    }
    const CTimestampTOU* records = m_records.GetData();
    status.SetCode(0);
    if (!records[0].IsValid()) {
        status.SetCode(1);
        index = 0;
        return;
    }
    if (!IsRepresentableRecordTime(records[0].GetTime().GetTime())) {
        status.SetCode(3);
        index = 0;
        return;
    }
    // Record 0 counts as a transition whatever its state, and record 1 is deliberately not
    // compared with it for time order: the first record may be a "Was" record that retrieval
    // stamps with another clock, and the analyses give negative spans no length.
    CheckState previous{records[0].IsOn(), TRUE, kNoPreviousTime};
    for (int i = 1; i < n; ++i) {
        index = i;
        const CTimestampTOU& record = records[i];
        if (!record.IsValid()) {
            status.SetCode(1);
            return;
        }
        const LONGLONG time = record.GetTime().GetTime();
        if (!IsRepresentableRecordTime(time)) {
            status.SetCode(3);
            return;
        }
        const BOOL on = record.IsOn();
        const BOOL transition = record.IsTransition();
        if (const int code = OrderAndStateCode(previous, on, transition, time); code != 0) {
            status.SetCode(code);
            return;
        }
        previous = {on, transition, time};
    }
    index = n - 1;
}

void CTimestampTOUArray::ValidateFrom(CStatusCode& status, int& index) const
{
    status.SetCode(0);
    const int n = GetCount();
    if (n == 0)
        return;
    const CTimestampTOU* records = m_records.GetData();
    const int start = index;
    CheckState previous{records[0].IsOn(), TRUE, kNoPreviousTime};
    for (int i = 1; i < n; ++i) {
        const CTimestampTOU& record = records[i];
        const LONGLONG time = record.GetTime().GetTime();
        const BOOL on = record.IsOn();
        const BOOL transition = record.IsTransition();
        const bool representable = IsRepresentableRecordTime(time);
        int code = 0;
        if (!IsRepresentableRecordTime(LowTime32(time)))
            code = 9;
        else if (!record.IsValid())
            code = 1;
        else if (!representable)
            code = 3;
        else
            code = OrderAndStateCode(previous, on, transition, time);
        // Records up to the start only set what the next record is compared with.
        if (code != 0 && i > start) {
            status.SetCode(code);
            index = i;
            return;
        }
        // A time without a date cannot order the next record: it is compared as the first.
        previous = {on, transition, representable ? time : kNoPreviousTime};
    }
}

void CTimestampTOUArray::ComputeSummary(CLoggerDataSummary& summary) const
{
    summary.Clear();
    const int n = GetCount();
    if (n == 0)
        return;
    const CTimestampTOU* records = m_records.GetData();
    summary.SetFirstTime(records[0].GetTime());
    LONGLONG previousTime = records[0].GetTime().GetTime();
    BOOL previousOn = records[0].IsOn();
    for (int i = 1; i < n; ++i) {
        const LONGLONG time = records[i].GetTime().GetTime();
        // Damaged files jump backwards in time: such a span counts as 0 seconds.
        const LONGLONG span = std::clamp<LONGLONG>(time - previousTime, 0, INT_MAX);
        if (previousOn)
            summary.AddOnPeriod(static_cast<int>(span));
        else
            summary.AddOffPeriod(static_cast<int>(span));
        previousTime = time;
        previousOn = records[i].IsOn();
    }
    summary.SetLastTime(records[n - 1].GetTime());
}
