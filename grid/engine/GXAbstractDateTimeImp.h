#pragma once

#include "platform/core/String.h"
#include "platform/core/Time.h"
#include "platform/core/Types.h"

#include <ctime>

// A date and time as six 16-bit fields: the full year, month 1..12 (0: no date), day, hour,
// minute and second. What the date/time feature parses into and formats from.
struct CGXDateTimeRecord
{
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
};

// Date orders of GetDateOrder.
constexpr int kGXDateOrderDMY = 0;
constexpr int kGXDateOrderMDY = 1;
constexpr int kGXDateOrderYMD = 2;
constexpr int kGXDateOrderUnknown = 3;    // not read yet; also the OLE form's answer

// The interface of the date/time feature (application data slot m_pDateTimeImp), reached
// through the GX...DateTime forwarders of the drawing-and-formatting module.
class CGXAbstractDateTimeImp
{
public:
    virtual ~CGXAbstractDateTimeImp() = default;

    // Re-reads the locale settings the feature keeps (library start-up, settings change).
    virtual void Init() = 0;
    // The date order (kGXDateOrder...); the four-digit-year flag and the date separator go to
    // the pointers that are given.
    virtual int GetDateOrder(BOOL bReRead, BOOL* pb4DigitYear, char* pcSeparator) = 0;
    virtual char GetTimeSeparator(BOOL bReRead) = 0;
    // nOrder: a kGXDateOrder value, kGXDateOrderUnknown for the feature's own.
    virtual BOOL ParseDateTime(CGXDateTimeRecord& dt, LPCTSTR pszText, int nOrder) = 0;
    virtual BOOL ParseDateTime(struct tm& tmOut, LPCTSTR pszText, int nOrder) = 0;
    virtual void FormatDateTime(CString& strRet, const CGXDateTimeRecord& dt) = 0;
    virtual void FormatTime(CString& strRet, const CTime& time) = 0;
};
