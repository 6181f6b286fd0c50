#pragma once

#include "grid/engine/GXAbstractDateTimeImp.h"

// The date/time feature that parses and formats by itself from the locale's short-date
// picture and time separator, kept process-wide and read on demand. Installed by
// GXInstallNoOleDateTimeImp only when no date/time feature is installed yet.
class CGXNoOleDateTimeImp : public CGXAbstractDateTimeImp
{
public:
    void Init() override;
    int GetDateOrder(BOOL bReRead, BOOL* pb4DigitYear, char* pcSeparator) override;
    char GetTimeSeparator(BOOL bReRead) override;
    // Leading blanks of the text are skipped. A time part: hours, then the two characters
    // after the time separator as minutes and, three characters on, two as seconds; "AM"/"A"
    // and "PM"/"P" at the end (case ignored) make it a 12-hour time. A date part: three
    // numbers in the date order of digits, '/', '-', '.' and blanks, or six digits in a row.
    BOOL ParseDateTime(CGXDateTimeRecord& dt, LPCTSTR pszText, int nOrder) override;
    BOOL ParseDateTime(struct tm& tmOut, LPCTSTR pszText, int nOrder) override;
    void FormatDateTime(CString& strRet, const CGXDateTimeRecord& dt) override;
    void FormatTime(CString& strRet, const CTime& time) override;

    // The settings read from the locale, process-wide: order kGXDateOrderUnknown until read.
    static int s_nDateOrder;
    static BOOL s_b4DigitYear;
    static char s_cDateSeparator;
    static char s_cTimeSeparator;    // '\0' until read

private:
    // The six fields of the text; FALSE when a present part is invalid (fields read so far
    // stay filled).
    static BOOL Parse(CGXDateTimeRecord& dt, bool& hasDate, bool& hasTime, LPCTSTR pszText,
                      int nOrder);
    static void ReadDateOrder();
    static void ReadTimeSeparator();
};

// Fills the application data's date/time slot when it is empty (the object goes to the
// delete-at-exit list); otherwise nothing.
void GXInstallNoOleDateTimeImp();
