#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

class COleDateTime;

// The result of a data check or an analysis: 0 for no error, else the kind of fault found
// (1 invalid state, 2 repeated state, 3 invalid date, 4 time out of order, 5 lack of memory,
// 6 inconsistent or too few data, 7 too few records, 8 bad date range, 9 corrupted time).
// The record check fills it; the analyses, the error list and the message boxes read it.
class CStatusCode
{
public:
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

    // Code 0 when the range is valid (IsValidDateRange), else 8; returns the validity.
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
// the record in a sentence. Codes 0 and 7 concern no particular record: their text stands alone.
void FormatDataErrorMessage(const CStatusCode& status, int index, CString& out, BOOL listForm);
