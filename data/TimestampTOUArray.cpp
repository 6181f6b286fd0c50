#include "data/TimestampTOUArray.h"

#include "data/DateTimeFormatHelper.h"
#include "data/LogFileBytes.h"
#include "data/LoggerDataSummary.h"
#include "data/RecordTime.h"
#include "data/StatusCode.h"
#include "platform/core/Archive.h"
#include "platform/core/ArchiveException.h"
#include "platform/core/FileException.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/TimeZone.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Records move between the archive and the array through a small buffer of this many records,
// so that no block of the whole record count is allocated for a read or a write.
constexpr int kChunkRecords = 1024;
// A read takes larger pieces (48 KiB): each is one read of the file, and in pieces of
// kChunkRecords those reads were most of the time a file of 65,535 records took to load.
constexpr int kReadChunkRecords = 8192;

// Before any record the data check compares with a time earlier than every record.
constexpr LONGLONG kNoPreviousTime = LLONG_MIN;

} // namespace

CTimestampTOUArray::CTimestampTOUArray(const CTimestampTOUArray& other)
{
    m_records.Copy(other.m_records);
}

CTimestampTOUArray& CTimestampTOUArray::operator=(const CTimestampTOUArray& other)
{
    Changed();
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
    Changed();
    if (index < 0 || count < 0 || static_cast<LONGLONG>(index) + count > GetCount())
        return FALSE;
    if (count > 0)
        m_records.RemoveAt(index, count);
    return TRUE;
}

BOOL CTimestampTOUArray::SetFromRecords(const BYTE* records, int count)
{
    Changed();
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
    Changed();
    m_records.RemoveAll();
    if (count <= 0)
        return;
    // A header may announce more records than the file still holds. Room is made only for
    // those the remaining bytes can hold; a stream that cannot tell grows as records arrive.
    int room = std::min(count, kChunkRecords);
    ULONGLONG remaining = 0;
    if (ar.GetRemainingBytes(remaining))
        room = static_cast<int>(std::min<ULONGLONG>(static_cast<ULONGLONG>(count),
                                                    remaining / kRecordBytes));
    if (room > 0)
        m_records.SetSize(room);

    const int piece = std::min(count, kReadChunkRecords);
    const auto chunk = std::make_unique_for_overwrite<BYTE[]>(static_cast<std::size_t>(piece) *
                                                              kRecordBytes);
    int obtained = 0;
    while (obtained < count) {
        const int wanted = std::min(count - obtained, piece);
        const UINT got = ar.Read(chunk.get(), static_cast<UINT>(wanted * kRecordBytes));
        const int whole = static_cast<int>(got / kRecordBytes);
        if (obtained + whole > GetCount())
            m_records.SetSize(obtained + whole);
        CTimestampTOU* out = m_records.GetData();
        for (int j = 0; j < whole; ++j) {
            const BYTE* form = chunk.get() + j * kRecordBytes;
            out[obtained + j].SetFromRecord(ReadI32LE(form), form[4]);
        }
        obtained += whole;
        if (whole < wanted)
            break;
    }
    // The records that did not arrive are not kept as invalid placeholders: saved, they used
    // to come back as valid "Was OFF" records at time 0.
    m_records.SetSize(obtained);
    if (obtained == 0)
        AfxThrowFileException(CFileException::genericException, -1);
}

void CTimestampTOUArray::Write(CArchive& ar) const
{
    if (FindFirstInvalid() >= 0)
        AfxThrowArchiveException(CArchiveException::genericException);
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

int CTimestampTOUArray::FindFirstInvalid() const
{
    const CTimestampTOU* records = m_records.GetData();
    for (int i = 0; i < GetCount(); ++i) {
        if (!records[i].IsValid())
            return i;
    }
    return -1;
}

namespace {

// What the data check remembers of the record before the one it examines.
struct CheckState
{
    BOOL on;
    BOOL transition;
    LONGLONG time;
};

// The order and state rule between a record and the one before it: no error when it holds,
// else time out of order (the state changed as it should) or a repeated state.
int OrderAndStateCode(const CheckState& previous, BOOL on, BOOL transition, LONGLONG time)
{
    if (time < previous.time || !previous.transition || (on == previous.on && transition))
        return previous.transition && on != previous.on ? CStatusCode::kTimeOutOfOrder
                                                        : CStatusCode::kRepeatedState;
    return CStatusCode::kNoError;
}

} // namespace

void CTimestampTOUArray::Validate(CStatusCode& status, int& index) const
{
    if (m_check.changes != m_changes)
        m_check = Check();
    status.SetCode(m_check.code);
    if (m_check.setsIndex)
        index = m_check.index;
}

CTimestampTOUArray::CheckResult CTimestampTOUArray::Check() const
{
    CheckResult result;
    result.changes = m_changes;
    const int n = GetCount();
    if (n < 2) {
        result.code = CStatusCode::kTooFewRecords;
        return result;
    }
    result.setsIndex = true;
    const CTimestampTOU* records = m_records.GetData();
    if (!records[0].IsValid()) {
        result.code = CStatusCode::kInvalidState;
        return result;
    }
    if (!IsRepresentableRecordTime(records[0].GetTime().GetTime())) {
        result.code = CStatusCode::kInvalidDate;
        return result;
    }
    // Record 0 counts as a transition whatever its state, and record 1 is deliberately not
    // compared with it for time order: the first record may be a "Was" record that retrieval
    // stamps with another clock, and the analyses give negative spans no length.
    CheckState previous{records[0].IsOn(), TRUE, kNoPreviousTime};
    for (int i = 1; i < n; ++i) {
        result.index = i;
        const CTimestampTOU& record = records[i];
        if (!record.IsValid()) {
            result.code = CStatusCode::kInvalidState;
            return result;
        }
        const LONGLONG time = record.GetTime().GetTime();
        if (!IsRepresentableRecordTime(time)) {
            result.code = CStatusCode::kInvalidDate;
            return result;
        }
        const BOOL on = record.IsOn();
        const BOOL transition = record.IsTransition();
        if (const int code = OrderAndStateCode(previous, on, transition, time); code != 0) {
            result.code = code;
            return result;
        }
        previous = {on, transition, time};
    }
    result.index = n - 1;
    return result;
}

void CTimestampTOUArray::ValidateFrom(CStatusCode& status, int& index) const
{
    status.SetCode(CStatusCode::kNoError);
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
        int code = CStatusCode::kNoError;
        if (!IsRepresentableRecordTime(LowTime32(time)))
            code = CStatusCode::kCorruptTime;
        else if (!record.IsValid())
            code = CStatusCode::kInvalidState;
        else if (!representable)
            code = CStatusCode::kInvalidDate;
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

namespace {

// The seconds of a date-time taken in the loggers' fixed zone; false for a date-time without
// valid fields.
bool FixedZoneSeconds(const COleDateTime& time, LONGLONG& seconds)
{
    time_t t = 0;
    if (time.GetStatus() != COleDateTime::valid || !time.GetAsTime(t, TimeZone::Fixed))
        return false;
    seconds = static_cast<LONGLONG>(t);
    return true;
}

// A whole number as sscanf's "%d" reads it: blanks, an optional sign, digits.
bool ReadNumber(const char*& p, int& value)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    const char* q = p;
    bool negative = false;
    if (*q == '+' || *q == '-')
        negative = *q++ == '-';
    if (*q < '0' || *q > '9')
        return false;
    LONGLONG n = 0;
    while (*q >= '0' && *q <= '9') {
        if (n < 100000000)
            n = n * 10 + (*q - '0');
        ++q;
    }
    value = static_cast<int>(negative ? -n : n);
    p = q;
    return true;
}

// Up to three numbers parted by the separator; the count read.
int ReadNumbers(const CString& text, const CString& separator, int values[3])
{
    const char* p = text.GetString();
    int count = 0;
    while (count < 3 && ReadNumber(p, values[count])) {
        ++count;
        if (count == 3 || separator.IsEmpty() ||
            std::strncmp(p, separator.GetString(), separator.GetLength()) != 0)
            break;
        p += separator.GetLength();
    }
    return count;
}

int EditBox(UINT textId, UINT type)
{
    CString text;
    text.LoadString(textId);
    CString caption;
    caption.LoadString(IDS_EDIT_ERROR_CAPTION);
    CWnd* main = AfxGetMainWnd();
    return ::MessageBox(main != nullptr ? main->GetSafeHwnd() : nullptr, text, caption, type);
}

int AskEdit(UINT textId)
{
    CString text;
    text.LoadString(textId);
    text += "\n\nUse the edited value?";
    CString caption;
    caption.LoadString(IDS_EDIT_ERROR_CAPTION);
    CWnd* main = AfxGetMainWnd();
    return ::MessageBox(main != nullptr ? main->GetSafeHwnd() : nullptr, text, caption,
                        MB_YESNO | MB_ICONQUESTION);
}

// Rewrites a record at an extraction bound as a "Was" record. A record whose state is unknown
// stays invalid: made valid here it would become a "Was OFF" that no logger reported.
void MoveToBound(CTimestampTOU& record, LONGLONG seconds, BOOL on)
{
    const BOOL valid = record.IsValid();
    record.Set(CTime(static_cast<time_t>(seconds)), on, FALSE);
    if (!valid)
        record.Invalidate();
}

} // namespace

int CTimestampTOUArray::FindFirstAtOrAfter(const COleDateTime& time) const
{
    LONGLONG t = 0;
    if (!FixedZoneSeconds(time, t))
        return -1;
    for (int i = 0; i < GetCount(); ++i) {
        if (static_cast<LONGLONG>(m_records[i].GetTime().GetTime()) >= t)
            return i;
    }
    return -1;
}

void CTimestampTOUArray::ExtractByDate(const COleDateTime& start, const COleDateTime& end)
{
    Changed();
    LONGLONG startSeconds = 0;
    LONGLONG endSeconds = 0;
    if (!FixedZoneSeconds(start, startSeconds) || !FixedZoneSeconds(end, endSeconds))
        return;
    const int a = FindFirstAtOrAfter(start);
    if (a >= 0) {
        const bool exact = static_cast<LONGLONG>(m_records[a].GetTime().GetTime()) == startSeconds;
        if (!exact && a > 0) {
            MoveToBound(m_records[a - 1], startSeconds, m_records[a - 1].IsOn());
            RemoveRange(0, a - 1);
        } else if (exact) {
            RemoveRange(0, a);
        }
    }
    const int b = FindFirstAtOrAfter(end);
    if (b < 0)
        return;
    CTimestampTOU& last = m_records[b];
    if (static_cast<LONGLONG>(last.GetTime().GetTime()) != endSeconds) {
        // A transition at b means the state before it was the opposite one.
        const BOOL onBefore = last.IsTransition() ? !last.IsOn() : last.IsOn();
        MoveToBound(last, endSeconds, onBefore);
    }
    RemoveRange(b + 1, GetCount() - b - 1);
}

void CTimestampTOUArray::ExtractByIndex(int first, int last)
{
    Changed();
    if (last >= GetCount() || first < 0 || last < first)
        return;
    RemoveRange(last + 1, GetCount() - last - 1);
    RemoveRange(0, first);
}

BOOL CTimestampTOUArray::ValidateEditedRow(int i, const CString& dateText,
                                           const CString& timeText, CString& stateText)
{
    Changed();
    if (i < 0 || i >= GetCount())
        return FALSE;
    CDateTimeFormatHelper formats;
    formats.LoadLocaleFormats();

    int dateFields[3] = {0, 0, 0};
    const int dateCount = ReadNumbers(dateText, formats.GetDateSeparator(), dateFields);
    int timeFields[3] = {0, 0, 0};
    const int timeCount = ReadNumbers(timeText, formats.GetTimeSeparator(), timeFields);

    // The positions of month, day and year in the short date, by its order code.
    static const int kMonthDayYear[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                            {2, 0, 1}, {1, 2, 0}, {2, 1, 0}};
    const int* at = kMonthDayYear[formats.GetDateOrder()];
    const int month = dateFields[at[0]];
    const int day = dateFields[at[1]];
    const int year = dateFields[at[2]];
    int hour = timeFields[0];
    const int minute = timeFields[1];
    const int second = timeCount >= 3 ? timeFields[2] : 0;

    CString upperTime = timeText;
    upperTime.MakeUpper();
    if (upperTime.Find("AM") >= 0) {
        if (hour == 12)
            hour = 0;
    } else if (upperTime.Find("PM") >= 0) {
        if (hour != 12)
            hour += 12;
    }

    struct StateSpelling
    {
        const char* upper;
        BYTE stateByte;
        UINT textId;
    };
    static const StateSpelling kStates[] = {
        {"WAS ON", 0x81, IDS_STATE_WAS_ON},
        {"TURNED ON", 0x80, IDS_STATE_TURNED_ON},
        {"WAS OFF", 0x01, IDS_STATE_WAS_OFF},
        {"TURNED OFF", 0x00, IDS_STATE_TURNED_OFF},
    };
    CString upperState = stateText;
    upperState.MakeUpper();
    const StateSpelling* state = nullptr;
    for (const StateSpelling& s : kStates) {
        if (upperState == s.upper)
            state = &s;
    }
    if (state == nullptr) {
        EditBox(IDS_EDIT_STATE_INVALID, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CString spelling;
    spelling.LoadString(state->textId);
    stateText = spelling;

    if (dateCount < 3 || day < 1 || day > 31 || month < 1 || month > 12 || year < 0 ||
        year > 2100 || day > DaysInMonth(year, month)) {
        EditBox(IDS_EDIT_DATE_INVALID, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (timeCount < 2 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59) {
        EditBox(IDS_EDIT_TIME_INVALID, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    struct tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1;
    const LONGLONG t = static_cast<LONGLONG>(ZoneFieldsToTime(&fields, TimeZone::Fixed));
    if (!IsRepresentableRecordTime(t)) {
        EditBox(IDS_EDIT_DATE_INVALID, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }

    CTimestampTOU edited;
    edited.SetFromRecord(static_cast<LONG>(t), state->stateByte);
    const CTimestampTOU& old = m_records[i];
    CString oldText;
    old.GetStateText(oldText);
    if (static_cast<LONGLONG>(old.GetTime().GetTime()) == t && oldText == stateText)
        return FALSE;

    UINT problem = 0;
    if (i + 1 < GetCount()) {
        const CTimestampTOU& next = m_records[i + 1];
        CString nextText;
        next.GetStateText(nextText);
        if (t > static_cast<LONGLONG>(next.GetTime().GetTime()))
            problem = IDS_EDIT_LATER_THAN_NEXT;
        else if (nextText == stateText)
            problem = IDS_EDIT_SAME_STATE_AS_NEXT;
    }
    if (problem == 0 && i > 0) {
        const CTimestampTOU& previous = m_records[i - 1];
        CString previousText;
        previous.GetStateText(previousText);
        if (t < static_cast<LONGLONG>(previous.GetTime().GetTime()))
            problem = IDS_EDIT_EARLIER_THAN_PREVIOUS;
        else if (previousText == stateText)
            problem = IDS_EDIT_SAME_STATE_AS_PREVIOUS;
    }
    if (problem != 0 && AskEdit(problem) != IDYES)
        return FALSE;
    m_records[i] = edited;
    return TRUE;
}
