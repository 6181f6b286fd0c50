#pragma once

#include "data/TimestampTOU.h"
#include "platform/core/Array.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <string_view>

class CArchive;
class CCsvLineReader;
class ICsvImportSink;
class COleDateTime;
class CString;
class CLoggerDataSummary;
class CStatusCode;

// The ordered transition records of one data set, oldest first (record numbers shown to the
// user are index + 1). Owned by CLoggerData; reads and writes the 6-byte record form and runs
// the data check that every load, retrieval, combine and analysis relies on.
class CTimestampTOUArray
{
public:
    static constexpr int kRecordBytes = 6;

    CTimestampTOUArray() = default;
    CTimestampTOUArray(const CTimestampTOUArray& other);
    CTimestampTOUArray& operator=(const CTimestampTOUArray& other);
    virtual ~CTimestampTOUArray() = default;

    void RemoveAll()
    {
        Changed();
        m_records.RemoveAll();
    }
    int GetCount() const { return static_cast<int>(m_records.GetSize()); }

    // Copies record i; FALSE when there is none.
    BOOL GetRecord(int i, CTimestampTOU& record) const;
    // Record i in place, for walks over many records; i must lie inside the records.
    const CTimestampTOU& GetAt(int i) const { return m_records[i]; }
    // Counts as a change: the caller may write the record through the reference.
    CTimestampTOU& ElementAt(int i)
    {
        Changed();
        return m_records[i];
    }
    void Add(const CTimestampTOU& record)
    {
        Changed();
        m_records.Add(record);
    }

    // Removes count records from index; FALSE, with nothing removed, unless they all exist.
    BOOL RemoveRange(int index, int count);

    // Replaces the records by count records built from consecutive 6-byte forms. FALSE, with
    // the array empty, when memory for them cannot be had.
    BOOL SetFromRecords(const BYTE* records, int count);

    // Reads up to count 6-byte forms and keeps the whole records that arrived: a block cut
    // short gives fewer records than count (GetCount tells how many), never placeholders for
    // the missing ones. Not even one whole record throws CFileException (generic cause).
    void Read(CArchive& ar, int count);
    // Writes every record as its 6-byte form (time, state byte, a zero byte). A set holding an
    // invalid record throws CArchiveException (generic cause) before a byte is written: its
    // 6-byte form would read back as a valid "Was OFF" record and hide the damage.
    void Write(CArchive& ar) const;
    // The index of the first invalid record (a state byte outside the four values); -1 when
    // every record is valid.
    int FindFirstInvalid() const;

    // The first discontinuity of the records (code and index); code 7 with the index left as
    // it was when there are fewer than two records, code 0 and the last index when none. The
    // result is kept until the records change, so the load and every analysis after it walk
    // the records once.
    void Validate(CStatusCode& status, int& index) const;
    // Drops the kept check result: for a change to what the records mean that no member here
    // makes. Every member that changes records calls it itself.
    void Changed() { ++m_changes; }
    // The first discontinuity after the record at index; the index moves to it. Code 0 and the
    // index unchanged when there is none.
    void ValidateFrom(CStatusCode& status, int& index) const;

    // The index of the first record at or after the date-time (a time of the loggers' fixed
    // zone); -1 when there is none or the date-time is not valid.
    int FindFirstAtOrAfter(const COleDateTime& time) const;
    // Cuts the records to [start, end]: the records at the bounds are rewritten to the bounds
    // as "Was" records of the state in force there, every transition inside stays. An invalid
    // record moved to a bound stays invalid.
    void ExtractByDate(const COleDateTime& start, const COleDateTime& end);
    // Keeps the records first..last; nothing when the range is not inside the records.
    void ExtractByIndex(int first, int last);
    // Reads an edited table row (date in the locale's short-date order, time, state text) and
    // replaces record i with it after asking about a clash with its neighbours. TRUE when the
    // record was replaced; the state text then holds the state's standard spelling. Refusals
    // and questions are message boxes over the main window.
    BOOL ValidateEditedRow(int i, const CString& dateText, const CString& timeText,
                           CString& stateText);

    // The summary statistics of the records: periods between consecutive records, each in
    // the state of its earlier record.
    void ComputeSummary(CLoggerDataSummary& summary) const;

    // The CSV import's records, after the data set's header check: the header skipped again,
    // a counting pass (more than a data file holds fails here), then the data lines into the
    // records, with percentages and a cancel test through the sink. FALSE, with the records
    // empty, on any failure (its text went to the sink) and on a cancel (no text).
    BOOL ImportCsvRecords(CCsvLineReader& file, const CString& path, ICsvImportSink& sink);
    // Skips the header lines from where the file stands and leaves it at the first data line:
    // one that begins with a digit, else the one after ten header lines. FALSE (text to the
    // sink) when a line cannot be read or ten lines hold other than ten header lines.
    BOOL ReadCsvHeader(CCsvLineReader& file, const CString& path, ICsvImportSink& sink);
    // One data line: the date, the time (12-hour with AM or PM, else 24-hour with the day
    // first) and the state word into a record time of the fixed zone and a state byte. TRUE
    // for a good line and for an empty one (outputs untouched); FALSE with the line's message
    // to the sink. The date numbers may be separated by "/" or by the locale's separator.
    BOOL ParseCsvLine(const CString& path, int lineNumber, std::string_view line, LONG& time,
                      BYTE& state, ICsvImportSink& sink);

private:
    // The last full check and the change count it was made at.
    struct CheckResult
    {
        std::uint64_t changes = 0;
        int code = 0;
        int index = 0;
        bool setsIndex = false;
    };

    CheckResult Check() const;
    // ParseCsvLine with the locale's date separator read once for the whole import.
    BOOL ParseCsvLine(const CString& path, int lineNumber, std::string_view line, LONG& time,
                      BYTE& state, ICsvImportSink& sink, const CString& dateSeparator);

    CArray<CTimestampTOU, const CTimestampTOU&> m_records;
    std::uint64_t m_changes = 1;
    // Filled by the const Validate; the data sets are used from the UI thread only.
    mutable CheckResult m_check;
};
