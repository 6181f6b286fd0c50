/*
 * Holds one data set of a logger and moves it to and from its binary file form. A load takes the
 * header, then the extension if the version has one, then the records; a failure on the way
 * empties the set and passes the exception on. A store refuses invalid or too many records first,
 * then recomputes the summary and writes the same parts in the same order. Period lookups and
 * searches read the record array, while the extraction limits and the longest and shortest times
 * come from the summary, which therefore has to be recomputed after the records change.
 */
#include "data/LoggerData.h"

#include "services/DebugTrace.h"
#include "data/LogFileBytes.h"
#include "data/RecordTime.h"
#include "data/StatePeriod.h"
#include "data/StatusCode.h"
#include "platform/core/Archive.h"
#include "platform/core/ArchiveException.h"
#include "platform/core/FileException.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/TextCodec.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// Offsets in the 122-byte header; the summary's fields (78-121) are CLoggerDataSummary's.
constexpr int kSerialNumberOffset = 0;
// Each text field ends where the next field starts: 0 + 11 = 11, 11 + 41 = 52 and 52 + 18 = 70,
// the record count. A changed width would move everything behind it.
constexpr int kSerialNumberField = 11;
constexpr int kDescriptionOffset = 11;
constexpr int kDescriptionField = 41;
constexpr int kSpareTextOffset = 52;
constexpr int kSpareTextField = 18;
constexpr int kRecordCountOffset = 70;
constexpr int kResetTimeOffset = 72;
constexpr int kVersionOffset = 76;

// Offsets in the 70-byte extension of versions 101 and later.
constexpr int kSpareFlagOffset = 0;
// The fields are packed without regard to alignment, so they go through the byte readers and
// writers instead of a struct laid over the buffer. Bytes 10 and 11 belong to no field and are
// written as zero.
constexpr int kSpareTimeOffset = 2;
constexpr int kSpareValueOffset = 6;
constexpr int kSpareShortOffset = 12;
constexpr int kConnectedLoadOffset = 14;
constexpr int kOnTimeOffset = 18;
constexpr int kEnergyCostOffset = 22;

// The text of a NUL-terminated field: up to its first NUL, never past the field.
CString ReadTextField(const BYTE* field, std::size_t fieldBytes)
{
    const void* nul = std::memchr(field, 0, fieldBytes);
    const std::size_t length =
        nul != nullptr ? static_cast<std::size_t>(static_cast<const BYTE*>(nul) - field)
                       : fieldBytes;
    return FileTextDecode(field, length);
}

// The written form of a text, cut to maxBytes without splitting a character. The bytes after
// it stay zero, which ends the text in the field.
void WriteTextField(BYTE* field, const CString& text, std::size_t maxBytes)
{
    // No terminator is written here, so the caller must pass a zeroed buffer, and maxBytes must
    // not exceed the field.
    const std::vector<BYTE> bytes = FileTextEncode(text, maxBytes);
    std::copy(bytes.begin(), bytes.end(), field);
}

[[noreturn]] void ThrowBadFile()
{
    AfxThrowFileException(CFileException::genericException, -1);
}

// 5400 seconds give 1.5 hours. A float holds whole seconds exactly up to 16,777,216, about 194
// days; longer times are rounded slightly.
float HoursFromSeconds(int seconds)
{
    return static_cast<float>(seconds) / 3600.0f;
}

} // namespace

CLoggerData::CLoggerData() = default;

CLoggerData::CLoggerData(const CLoggerData& other) : CLoggerData()
{
    *this = other;
}

// The summary is not copied but worked out again from the copied records, so a copy of a loaded
// set has computed totals even where the source still shows those stored in its file.
CLoggerData& CLoggerData::operator=(const CLoggerData& other)
{
    if (this == &other)
        return *this;
    m_records = other.m_records;
    m_description = other.m_description;
    m_serialNumber = other.m_serialNumber;
    m_spareText = other.m_spareText;
    m_resetTime = other.m_resetTime;
    m_spareFlag = other.m_spareFlag;
    m_spareTime = other.m_spareTime;
    m_spareValue = other.m_spareValue;
    m_spareShort = other.m_spareShort;
    m_connectedLoadKW = other.m_connectedLoadKW;
    m_onTimeSinceReset = other.m_onTimeSinceReset;
    m_energyCost = other.m_energyCost;
    m_recordsAnnounced = other.m_recordsAnnounced;
    m_recordsArrived = other.m_recordsArrived;
    RecomputeSummary();
    return *this;
}

// Leaves m_summary alone: the load functions fill it from the header, and Clear empties it as
// well. A new member has to be reset here, or a load could keep the previous data set's value.
void CLoggerData::Reset()
{
    m_records.RemoveAll();
    m_description.Empty();
    m_serialNumber.Empty();
    m_spareText.Empty();
    m_resetTime = CTime();
    m_spareFlag = FALSE;
    m_spareTime = CTime();
    m_spareValue = 0;
    m_spareShort = 0;
    m_connectedLoadKW = -1.0f;
    m_onTimeSinceReset = 0;
    m_energyCost = 0.0f;
    m_recordsAnnounced = 0;
    m_recordsArrived = 0;
}

void CLoggerData::Clear()
{
    Reset();
    m_summary.Clear();
}

void CLoggerData::Load(CArchive& ar)
{
    Reset();
    try {
        const int count = ReadHeader(ar);
        LoadRecords(ar, count);
    } catch (...) {
        // No half-read data set survives a failed load: the caller sees an empty one.
        Clear();
        throw;
    }
    CheckLoadedRecords();
}

// For a caller that has already read the header: it must hold kHeaderBytes bytes, and the archive
// must stand right behind them, because the extension or the records are read next.
void CLoggerData::LoadAfterHeader(const BYTE* header, CArchive& ar)
{
    Reset();
    try {
        const int count = ParseHeader(header, ar);
        LoadRecords(ar, count);
    } catch (...) {
        Clear();
        throw;
    }
    CheckLoadedRecords();
}

void CLoggerData::LoadRecords(CArchive& ar, int count)
{
    m_records.Read(ar, count);
    // Both counts are kept so that a shortfall stays known after the load: with 500 records in the
    // header and 480 in the file, 500 were announced and 480 arrived.
    m_recordsAnnounced = std::max(count, 0);
    m_recordsArrived = m_records.GetCount();
    // The stored summary counts the records the file has lost; the data range and totals come
    // from those that arrived.
    if (IsCutShort())
        RecomputeSummary();
}

void CLoggerData::CheckLoadedRecords() const
{
    // A discontinuity does not stop a load: the document asks the user about it and the
    // analyses refuse the set themselves. The trace keeps a note for the developers.
    CStatusCode status;
    int index = 0;
    m_records.Validate(status, index);
    if (status.IsError())
        ODSLog("Loaded data set %s: data check code %d at record %d",
               static_cast<const char*>(m_serialNumber), status.GetCode(), index + 1);
}

int CLoggerData::ReadHeader(CArchive& ar)
{
    BYTE header[kHeaderBytes];
    // An archive returns fewer bytes than asked for at the end of the file, so a short count means
    // a truncated header.
    if (ar.Read(header, kHeaderBytes) < static_cast<UINT>(kHeaderBytes))
        ThrowBadFile();
    return ParseHeader(header, ar);
}

int CLoggerData::ParseHeader(const BYTE* header, CArchive& ar)
{
    // The version is checked before a member is set, since it decides whether an extension follows
    // and which of its fields count.
    const std::int16_t version = ReadI16LE(header + kVersionOffset);
    if (version < kFirstVersion || version > kLastVersion)
        ThrowBadFile();

    m_serialNumber = ReadTextField(header + kSerialNumberOffset, kSerialNumberField);
    m_description = ReadTextField(header + kDescriptionOffset, kDescriptionField);
    m_spareText = ReadTextField(header + kSpareTextOffset, kSpareTextField);
    // Read as unsigned: 40,000 records stay 40,000 and do not become -25,536.
    const int count = ReadU16LE(header + kRecordCountOffset);
    m_resetTime = CTime(static_cast<time_t>(ReadI32LE(header + kResetTimeOffset)));
    m_summary.LoadFromHeader(header);

    // In a version 100 file the records follow the header directly, so nothing more may be read
    // from the archive here.
    if (version == kFirstVersion) {
        // Version 100 predates the extension. Its load reads as 0.0 (not the -1.0 of "none"),
        // which counts as no load just the same.
        m_spareFlag = FALSE;
        m_spareTime = CTime();
        m_spareValue = 0;
        m_spareShort = 0;
        m_connectedLoadKW = 0.0f;
        m_onTimeSinceReset = 0;
        m_energyCost = 0.0f;
        return count;
    }

    BYTE extension[kExtensionBytes];
    if (ar.Read(extension, kExtensionBytes) < static_cast<UINT>(kExtensionBytes))
        ThrowBadFile();
    // Only a stored 1 counts as set; another nonzero value reads as FALSE.
    m_spareFlag = ReadI16LE(extension + kSpareFlagOffset) == 1 ? TRUE : FALSE;
    m_spareTime = CTime(static_cast<time_t>(ReadI32LE(extension + kSpareTimeOffset)));
    m_spareValue = ReadI32LE(extension + kSpareValueOffset);
    m_spareShort = ReadI16LE(extension + kSpareShortOffset);
    m_connectedLoadKW = ReadFloatLE(extension + kConnectedLoadOffset);
    m_onTimeSinceReset = ReadI32LE(extension + kOnTimeOffset);
    // Versions 101 and 102 had no cost; whatever their extension holds there means nothing.
    m_energyCost = version == kLastVersion ? ReadFloatLE(extension + kEnergyCostOffset) : 0.0f;
    return count;
}

void CLoggerData::Store(CArchive& ar)
{
    // An invalid record has no 6-byte form that reads back invalid; refuse before the header
    // is written (the caller reports it).
    if (m_records.FindFirstInvalid() >= 0)
        AfxThrowArchiveException(CArchiveException::genericException);
    WriteHeader(ar);
    m_records.Write(ar);
}

// The last version and its extension are written whatever version the set was loaded from, so a
// version 100 file grows by 70 bytes when stored again. Both blocks are completed in memory before
// the first one goes out.
void CLoggerData::WriteHeader(CArchive& ar)
{
    // A count past 65,535 would wrap the 16-bit field and the file would load as a different
    // data set; refuse before a byte is written.
    if (GetRecordCount() > kMaxFileRecords)
        AfxThrowArchiveException(CArchiveException::genericException);

    RecomputeSummary();

    // Every byte not written below stays zero, so the same data set always gives the same file.
    BYTE header[kHeaderBytes] = {};
    WriteTextField(header + kSerialNumberOffset, m_serialNumber, kSerialNumberBytes);
    WriteTextField(header + kDescriptionOffset, m_description, kDescriptionBytes);
    WriteTextField(header + kSpareTextOffset, m_spareText, kSpareTextBytes);
    WriteU16LE(header + kRecordCountOffset, static_cast<std::uint16_t>(GetRecordCount()));
    WriteI32LE(header + kResetTimeOffset, LowTime32(m_resetTime.GetTime()));
    WriteU16LE(header + kVersionOffset, static_cast<std::uint16_t>(kLastVersion));
    m_summary.StoreToHeader(header);

    BYTE extension[kExtensionBytes] = {};
    WriteU16LE(extension + kSpareFlagOffset, m_spareFlag ? 1 : 0);
    WriteI32LE(extension + kSpareTimeOffset, LowTime32(m_spareTime.GetTime()));
    WriteI32LE(extension + kSpareValueOffset, m_spareValue);
    // The cast keeps the bits of a negative value: -2 is written as 65,534 and reads back as -2.
    WriteU16LE(extension + kSpareShortOffset, static_cast<std::uint16_t>(m_spareShort));
    WriteFloatLE(extension + kConnectedLoadOffset, m_connectedLoadKW);
    WriteI32LE(extension + kOnTimeOffset, m_onTimeSinceReset);
    WriteFloatLE(extension + kEnergyCostOffset, m_energyCost);

    ar.Write(header, kHeaderBytes);
    ar.Write(extension, kExtensionBytes);
}

void CLoggerData::RecomputeSummary()
{
    m_records.ComputeSummary(m_summary);
}

// The summary keeps its old values here and in DeleteRecords; RecomputeSummary has to run before
// they are used again.
BOOL CLoggerData::SetRecords(const BYTE* records, int count)
{
    return m_records.SetFromRecords(records, count);
}

// The first record is counted from 1, unlike the other index parameters here: first 3 with count 2
// removes the records at indexes 2 and 3.
BOOL CLoggerData::DeleteRecords(int first, int count)
{
    return m_records.RemoveRange(first - 1, count);
}

// The index of the first bad record is also the number of records before it: with index 7, records
// 0 to 6 can still be used, which is how BuildFromData cuts a set.
void CLoggerData::ValidateRecords(CStatusCode& status, int& index) const
{
    m_records.Validate(status, index);
}

void CLoggerData::ValidateRecordsFrom(CStatusCode& status, int& index) const
{
    m_records.ValidateFrom(status, index);
}

// A set of n records has n - 1 periods, since the last record starts none. TRUE means that both
// records exist, not that their times are valid, so the caller still has to check the period.
BOOL CLoggerData::GetStatePeriod(int i, CStatePeriod& period, BOOL& transition) const
{
    if (i < 0 || i + 1 >= GetRecordCount()) {
        period.Clear();
        transition = FALSE;
        return FALSE;
    }
    const CTimestampTOU& from = m_records.GetAt(i);
    const CTimestampTOU& to = m_records.GetAt(i + 1);
    COleDateTime start;
    COleDateTime end;
    from.GetDateTime(start);
    to.GetDateTime(end);
    period.Set(start, end, from.IsOn());
    transition = from.IsTransition();
    return TRUE;
}

BOOL CLoggerData::GetStatePeriod(int i, CStatePeriod& period) const
{
    BOOL transition = FALSE;
    return GetStatePeriod(i, period, transition);
}

// The search starts behind index, so -1 begins at record 0 and passing the result back in
// continues it. With ON records at 2 and 5, the calls give 2, 5 and then FALSE, which leaves index
// and record unchanged.
BOOL CLoggerData::FindNextOnRecord(int& index, CTimestampTOU& record) const
{
    const int count = GetRecordCount();
    for (int i = std::max(index + 1, 0); i < count; ++i) {
        const CTimestampTOU& candidate = m_records.GetAt(i);
        if (candidate.IsValid() && candidate.IsOn()) {
            index = i;
            record = candidate;
            return TRUE;
        }
    }
    return FALSE;
}

int CLoggerData::GetRemainingPeriodSeconds(int i, const CTime& t) const
{
    if (i < 0 || i + 1 >= GetRecordCount())
        return 0;
    const CTimestampTOU& from = m_records.GetAt(i);
    const CTimestampTOU& to = m_records.GetAt(i + 1);
    // Both ends count as inside: with records at 1000 and 1600, a time of 1200 gives 400 seconds
    // and 1600 gives 0. A time outside the period also gives 0.
    if (!from.IsValid() || from.GetTime() > t || !to.IsValid() || to.GetTime() < t)
        return 0;
    const LONGLONG seconds = to.GetTime().GetTime() - t.GetTime();
    return static_cast<int>(std::clamp<LONGLONG>(seconds, 0, INT_MAX));
}

// The stored value counts tenths of an hour, so 125 reads as 12.5 hours.
float CLoggerData::GetOnHoursSinceReset() const
{
    return static_cast<float>(m_onTimeSinceReset) / 10.0f;
}

float CLoggerData::GetTotalOnHours() const
{
    return HoursFromSeconds(GetTotalOnSeconds());
}

float CLoggerData::GetTotalOffHours() const
{
    return HoursFromSeconds(GetTotalOffSeconds());
}

float CLoggerData::GetLongestOnHours() const
{
    return HoursFromSeconds(m_summary.GetLongestOnSeconds());
}

float CLoggerData::GetLongestOffHours() const
{
    return HoursFromSeconds(m_summary.GetLongestOffSeconds());
}

float CLoggerData::GetShortestOnHours() const
{
    return HoursFromSeconds(m_summary.GetShortestOnSeconds());
}

float CLoggerData::GetShortestOffHours() const
{
    return HoursFromSeconds(m_summary.GetShortestOffSeconds());
}

BOOL CLoggerData::IsValidExtractRange(const COleDateTime& start, const COleDateTime& end) const
{
    COleDateTime first;
    COleDateTime last;
    RecordTimeToDateTime(m_summary.GetFirstTime().GetTime(), first);
    RecordTimeToDateTime(m_summary.GetLastTime().GetTime(), last);
    // Comparisons mean nothing for dates without a valid status, so all four are checked first.
    if (first.GetStatus() != COleDateTime::valid || last.GetStatus() != COleDateTime::valid ||
        start.GetStatus() != COleDateTime::valid || end.GetStatus() != COleDateTime::valid)
        return FALSE;
    return first < last && start < end && start >= first && end <= last;
}

BOOL CLoggerData::ExtractByDate(const COleDateTime& start, const COleDateTime& end)
{
    if (!IsValidExtractRange(start, end))
        return FALSE;
    COleDateTime first;
    COleDateTime last;
    RecordTimeToDateTime(m_summary.GetFirstTime().GetTime(), first);
    RecordTimeToDateTime(m_summary.GetLastTime().GetTime(), last);
    // The full range passes IsValidExtractRange but would remove nothing, so it is refused here
    // and FALSE means that the records are unchanged.
    if (start == first && end == last)
        return FALSE;
    m_records.ExtractByDate(start, end);
    RecomputeSummary();
    return TRUE;
}

// Both indexes count from 0 and are included: of 10 records, 2 to 5 keeps four, while 0 to 9 is
// refused as the whole set. An empty set fails the test of last against the count.
BOOL CLoggerData::ExtractByRecord(int first, int last)
{
    const int count = GetRecordCount();
    if (first < 0 || first > last || last >= count || (first == 0 && last == count - 1))
        return FALSE;
    m_records.ExtractByIndex(first, last);
    RecomputeSummary();
    return TRUE;
}

// The record array decides the result. The state text is passed by non-const reference, so it may
// come back changed.
BOOL CLoggerData::EditRecord(int i, const CString& dateText, const CString& timeText,
                             CString& stateText)
{
    return m_records.ValidateEditedRow(i, dateText, timeText, stateText);
}
