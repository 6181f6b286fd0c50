#pragma once

#include "data/TimestampTOU.h"
#include "platform/core/Array.h"
#include "platform/core/Types.h"

class CArchive;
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

    void RemoveAll() { m_records.RemoveAll(); }
    int GetCount() const { return static_cast<int>(m_records.GetSize()); }

    // Copies record i; FALSE when there is none.
    BOOL GetRecord(int i, CTimestampTOU& record) const;
    // Record i in place, for walks over many records; i must lie inside the records.
    const CTimestampTOU& GetAt(int i) const { return m_records[i]; }
    CTimestampTOU& ElementAt(int i) { return m_records[i]; }
    void Add(const CTimestampTOU& record) { m_records.Add(record); }

    // Removes count records from index; FALSE, with nothing removed, unless they all exist.
    BOOL RemoveRange(int index, int count);

    // Replaces the records by count records built from consecutive 6-byte forms. FALSE, with
    // the array empty, when memory for them cannot be had.
    BOOL SetFromRecords(const BYTE* records, int count);

    // Reads count 6-byte forms. Records a short block does not reach stay invalid, so the data
    // check reports them; not even one whole record throws CFileException (generic cause).
    void Read(CArchive& ar, int count);
    // Writes every record as its 6-byte form (time, state byte, a zero byte).
    void Write(CArchive& ar) const;

    // The first discontinuity of the records (code and index); code 7 with the index left as
    // it was when there are fewer than two records, code 0 and the last index when none.
    void Validate(CStatusCode& status, int& index) const;
    // The first discontinuity after the record at index; the index moves to it. Code 0 and the
    // index unchanged when there is none.
    void ValidateFrom(CStatusCode& status, int& index) const;

    // The summary statistics of the records: periods between consecutive records, each in
    // the state of its earlier record.
    void ComputeSummary(CLoggerDataSummary& summary) const;

private:
    CArray<CTimestampTOU, const CTimestampTOU&> m_records;
};
