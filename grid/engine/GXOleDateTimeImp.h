#pragma once

#include "grid/engine/GXAbstractDateTimeImp.h"

// The date/time feature in use in this program: parses and formats through COleDateTime and
// the locale-information service. It keeps no settings, so it answers the date order
// kGXDateOrderUnknown and the time separator 0. Installed once per process by
// GXInstallOleDateTimeImp (which the default control factory calls before the other form).
class CGXOleDateTimeImp : public CGXAbstractDateTimeImp
{
public:
    void Init() override;
    int GetDateOrder(BOOL bReRead, BOOL* pb4DigitYear, char* pcSeparator) override;
    char GetTimeSeparator(BOOL bReRead) override;
    BOOL ParseDateTime(CGXDateTimeRecord& dt, LPCTSTR pszText, int nOrder) override;
    BOOL ParseDateTime(struct tm& tmOut, LPCTSTR pszText, int nOrder) override;
    void FormatDateTime(CString& strRet, const CGXDateTimeRecord& dt) override;
    void FormatTime(CString& strRet, const CTime& time) override;

    // The CTime form both implementations share: "%c" with a date and a time part, "%X" for a
    // time without a date, "%x" at midnight.
    static void FormatTimeStamp(CString& strRet, const CTime& time);
};

// Fills the application data's date/time slot when it is empty (the object goes to the
// delete-at-exit list); otherwise nothing.
void GXInstallOleDateTimeImp();
