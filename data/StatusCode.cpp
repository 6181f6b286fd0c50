/*
 * Turns status codes into texts of the string table and checks date ranges. GetMessage and
 * FormatDataErrorMessage both get their wording through GetStatusCodeText, so a code reads the
 * same wherever it is shown. CheckDateRange stores the verdict of IsValidDateRange as the object's
 * code.
 */
#include "data/StatusCode.h"

#include "platform/core/OleDateTime.h"
#include "resources/resource.h"

void CStatusCode::GetMessage(CString& out) const
{
    GetStatusCodeText(m_code, out);
}

BOOL CStatusCode::CheckDateRange(const COleDateTime& start, const COleDateTime& end)
{
    const BOOL valid = IsValidDateRange(start, end);
    // Overwrites whatever code was held, so an earlier error is lost when the range is valid.
    m_code = valid ? kNoError : kBadDateRange;
    return valid;
}

void GetStatusCodeText(int code, CString& out)
{
    UINT id = IDS_STATUS_UNKNOWN_ERROR;
    switch (code) {
    case CStatusCode::kNoError: id = IDS_STATUS_NO_ERROR; break;
    case CStatusCode::kInvalidState: id = IDS_STATUS_INVALID_STATE; break;
    case CStatusCode::kRepeatedState: id = IDS_STATUS_SEQUENTIAL_STATES; break;
    case CStatusCode::kInvalidDate:
    case CStatusCode::kTimeOutOfOrder: id = IDS_STATUS_INVALID_TIME; break;
    case CStatusCode::kInconsistentData: id = IDS_STATUS_INCONSISTENT_DATA; break;
    case CStatusCode::kTooFewRecords: id = IDS_STATUS_TOO_FEW_RECORDS; break;
    case CStatusCode::kBadDateRange: id = IDS_STATUS_BAD_DATE_RANGE; break;
    case CStatusCode::kCorruptTime: id = IDS_STATUS_CORRUPT_TIME; break;
    case CStatusCode::kShorterThanStep: id = IDS_STATUS_SHORTER_THAN_STEP; break;
    default: break;    // lack of memory has no text of its own
    }
    out.LoadString(id);
}

BOOL IsValidDateRange(const COleDateTime& start, const COleDateTime& end)
{
    // Equal dates are refused, as the range would be empty.
    return start.GetStatus() == COleDateTime::valid && end.GetStatus() == COleDateTime::valid &&
           start < end;
}

void FormatDataErrorMessage(const CStatusCode& status, int index, CString& out, BOOL listForm)
{
    // Indexes count from 0 and the text from 1: index 0 is shown as record 1.
    out.Format(listForm ? IDS_DATA_ERROR_RECORD : IDS_DATA_DISCONTINUITY, index + 1);
    CString text;
    status.GetMessage(text);
    // These codes replace the record prefix already formatted above.
    if (status.IsCode(CStatusCode::kNoError) || status.IsCode(CStatusCode::kTooFewRecords) ||
        status.IsCode(CStatusCode::kShorterThanStep))
        out = text;
    else
        out += text;
}
