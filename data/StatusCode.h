#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

class COleDateTime;

// The result of a data check or an analysis: no error, else the kind of fault found. The
// record check fills it; the analyses, the error list and the message boxes read it.
class CStatusCode
{
public:
    // The codes, as data files' error lists and messages number them.
    static constexpr int kNoError = 0;
    static constexpr int kInvalidState = 1;       // a record's state is no ON/OFF value
    static constexpr int kRepeatedState = 2;      // a state repeated without its opposite
    static constexpr int kInvalidDate = 3;        // a record's time has no calendar date
    static constexpr int kTimeOutOfOrder = 4;     // time went back at a proper change
    static constexpr int kNoMemory = 5;           // an analysis ran out of memory
    static constexpr int kInconsistentData = 6;   // too few or inconsistent data to analyse
    static constexpr int kTooFewRecords = 7;      // fewer than two records
    static constexpr int kBadDateRange = 8;       // a date range that is invalid or empty
    static constexpr int kCorruptTime = 9;        // a time the 32-bit local time rejects
    static constexpr int kShorterThanStep = 10;   // no whole interval of an analysis's step

    CStatusCode() = default;
    explicit CStatusCode(int code) : m_code(code) {}
    CStatusCode(const CStatusCode& other) = default;
    CStatusCode& operator=(const CStatusCode& other) = default;
    virtual ~CStatusCode() = default;

    void SetCode(int code) { m_code = code; }
    int GetCode() const { return m_code; }
    BOOL IsCode(int code) const { return m_code == code; }
    BOOL IsError() const { return m_code != 0; }

    // The code's text from the string table.
    void GetMessage(CString& out) const;

    // kNoError when the range is valid (IsValidDateRange), else kBadDateRange; returns the
    // validity.
    BOOL CheckDateRange(const COleDateTime& start, const COleDateTime& end);

private:
    int m_code = 0;
};

// The string-table text of a status code; unknown codes share the text of code 5.
void GetStatusCodeText(int code, CString& out);

// Both dates valid and start strictly before end.
BOOL IsValidDateRange(const COleDateTime& start, const COleDateTime& end);

// The text of one discontinuity at a record index. listForm TRUE gives the data-error list's
// form "Record n: " followed by the code's text; FALSE gives the message-box form that names
// the record in a sentence. No error, too few records and data shorter than a step concern no
// particular record: their text stands alone.
void FormatDataErrorMessage(const CStatusCode& status, int index, CString& out, BOOL listForm);
