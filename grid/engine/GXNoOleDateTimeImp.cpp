/*
 * Turns typed text into dates and times and back without an OLE conversion, using the locale's
 * short-date picture and time separator. The settings are read on first need into statics, so
 * every object of the class shares them and a re-read changes them for all. Both ParseDateTime
 * forms go through Parse, which splits the text at its first blank or takes it whole as a date or
 * a time, then hands the pieces to ParseTimePart and ParseDatePart. Those two write to the record
 * only after all their checks pass. Formatting runs the other way, leaving out a date whose month
 * is 0 and a time that is exactly midnight.
 */
#include "grid/engine/GXNoOleDateTimeImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXOleDateTimeImp.h"
#include "platform/core/IntegerText.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/TimeZone.h"

#include <cctype>
#include <cstring>
#include <string>

// The order and the time separator also serve as "not read yet" marks. The other two have none:
// they are filled along with the order, and if the locale yields no picture they keep these
// starting values.
int CGXNoOleDateTimeImp::s_nDateOrder = kGXDateOrderUnknown;
BOOL CGXNoOleDateTimeImp::s_b4DigitYear = FALSE;
char CGXNoOleDateTimeImp::s_cDateSeparator = '/';
char CGXNoOleDateTimeImp::s_cTimeSeparator = '\0';

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The length test comes first because the pointer arithmetic would otherwise start before the text
// when it is shorter than the suffix.
bool EndsWithNoCase(const std::string& text, const char* suffix)
{
    const std::size_t n = std::strlen(suffix);
    return text.size() >= n && ::strncasecmp(text.c_str() + text.size() - n, suffix, n) == 0;
}

// One component of a date: skips blanks and one separator, then reads 1..maxDigits digits.
bool ReadComponent(const char*& p, int maxDigits, int& value, int& digits)
{
    while (*p == ' ')
        ++p;
    // Only one character is skipped, so a doubled separator leaves no digit to read and the
    // component is refused. The pointer is the caller's, so the next call goes on where this one
    // stopped.
    if (*p != '\0' && !IsDigit(*p))
        ++p;
    value = 0;
    digits = 0;
    while (IsDigit(*p)) {
        // Stopping at the first digit too many also keeps the value small: at most four digits are
        // ever accumulated.
        if (++digits > maxDigits)
            return false;
        value = value * 10 + (*p++ - '0');
    }
    return digits > 0;
}

// Minutes and seconds are found by position from the first separator. In "3:05:09 PM" it is at 1,
// so the minutes are the two characters at 2, the seconds the two at 5, and the hour becomes 3 +
// 12 = 15.
bool ParseTimePart(const std::string& text, char separator, CGXDateTimeRecord& dt)
{
    const std::size_t s = separator == '\0' ? std::string::npos : text.find(separator);
    if (s == std::string::npos)
        return false;    // no minutes to read
    // An hour past the 32-bit range is no hour; before, "4294967308:00" wrapped to 12:00. An
    // hour past 24 is refused below whatever its suffix, so it is refused before 12 is added.
    CIntegerRead read;
    int hour = ReadLongText(text.c_str(), &read);
    if (read.bStopped || hour > 24)
        return false;
    const bool pm = EndsWithNoCase(text, "PM") || EndsWithNoCase(text, "P");
    const bool am = !pm && (EndsWithNoCase(text, "AM") || EndsWithNoCase(text, "A"));
    if (pm) {
        // 12 PM becomes 24 and is set back to 12, while 13 PM becomes 25 and is refused by the
        // range check below.
        hour += 12;
        if (hour == 24)
            hour = 12;
    } else if (am) {
        if (hour >= 13)
            return false;
        if (hour == 12)
            hour = 0;
    }
    // Deliberate: 24 passes, as the hour of the end of a day.
    if (hour < 0 || hour > 24)
        return false;
    const int minute = ReadLongText(text.substr(s + 1, 2).c_str());
    if (minute < 0 || minute > 59)
        return false;
    int second = 0;
    if (text.size() > s + 4) {
        second = ReadLongText(text.substr(s + 4, 2).c_str());
        if (second < 0 || second > 59)
            return false;
    }
    dt.wHour = static_cast<WORD>(hour);
    dt.wMinute = static_cast<WORD>(minute);
    dt.wSecond = static_cast<WORD>(second);
    return true;
}

bool ParseDatePart(std::string text, int order, CGXDateTimeRecord& dt)
{
    if (text.find_first_not_of("0123456789/-. ") != std::string::npos)
        return false;
    // Six bare digits get separators so that the loop below can read them: "311299" becomes
    // "31/12/99". The digit test is needed because "1/2/99" is six characters long too.
    if (text.size() == 6 && text.find_first_not_of("0123456789") == std::string::npos)
        text = text.substr(0, 2) + "/" + text.substr(2, 2) + "/" + text.substr(4, 2);
    // Each row lists which field comes first, second and third in the text; row 1 reads month,
    // day, year. The range check on the order keeps the index inside the table.
    static const int kFields[3][3] = {{0, 1, 2}, {1, 0, 2}, {2, 1, 0}};    // day, month, year
    if (order < kGXDateOrderDMY || order > kGXDateOrderYMD)
        return false;
    int day = 0;
    int month = 0;
    int year = 0;
    const char* p = text.c_str();
    for (const int field : kFields[order]) {
        int value = 0;
        int digits = 0;
        if (!ReadComponent(p, field == 2 ? 4 : 2, value, digits))
            return false;
        if (field == 0) {
            if (value < 1 || value > 31)
                return false;
            day = value;
        } else if (field == 1) {
            if (value < 1 || value > 12)
                return false;
            month = value;
        } else {
            // The number of digits typed decides, not just the value: "99" becomes 1999, while
            // "0099" stays 99.
            year = digits <= 2 && value >= 1 && value <= 99 ? value + 1900 : value;
        }
    }
    // This has to wait until the loop is done, since the year may come last and decides whether 29
    // February exists.
    if (day > DaysInMonth(year, month))
        return false;
    dt.wYear = static_cast<WORD>(year);
    dt.wMonth = static_cast<WORD>(month);
    dt.wDay = static_cast<WORD>(day);
    return true;
}

} // namespace

void CGXNoOleDateTimeImp::ReadDateOrder()
{
    char picture[128] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, picture, sizeof picture) == 0)
        picture[0] = '\0';
    std::string upper(picture);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Set before the empty test, so a failed read still ends the unknown state and is not repeated
    // at each call.
    s_nDateOrder = kGXDateOrderMDY;
    if (upper.empty())
        return;
    if (upper[0] == 'D')
        s_nDateOrder = kGXDateOrderDMY;
    else if (upper[0] == 'Y')
        s_nDateOrder = kGXDateOrderYMD;
    s_b4DigitYear = upper.find("YYYY") != std::string::npos;
    // The separator is the first character after the leading letters: "dd.MM.yyyy" gives '.', day
    // first and a four-digit year.
    std::size_t i = 0;
    while (i < upper.size() && std::isalpha(static_cast<unsigned char>(upper[i])))
        ++i;
    s_cDateSeparator = i < upper.size() ? upper[i] : '\0';
}

void CGXNoOleDateTimeImp::ReadTimeSeparator()
{
    char separator[16] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIME, separator, sizeof separator) == 0)
        separator[0] = '\0';
    // The ':' fallback means a read never leaves '\0', the mark that would cause another read.
    s_cTimeSeparator = separator[0] != '\0' ? separator[0] : ':';
}

void CGXNoOleDateTimeImp::Init()
{
    ReadDateOrder();
    ReadTimeSeparator();
}

int CGXNoOleDateTimeImp::GetDateOrder(BOOL bReRead, BOOL* pb4DigitYear, char* pcSeparator)
{
    if (s_nDateOrder == kGXDateOrderUnknown || bReRead)
        ReadDateOrder();
    if (pb4DigitYear != nullptr)
        *pb4DigitYear = s_b4DigitYear;
    if (pcSeparator != nullptr)
        *pcSeparator = s_cDateSeparator;
    return s_nDateOrder;
}

char CGXNoOleDateTimeImp::GetTimeSeparator(BOOL bReRead)
{
    if (s_cTimeSeparator == '\0' || bReRead)
        ReadTimeSeparator();
    return s_cTimeSeparator;
}

BOOL CGXNoOleDateTimeImp::Parse(CGXDateTimeRecord& dt, bool& hasDate, bool& hasTime,
                                LPCTSTR pszText, int nOrder)
{
    hasDate = false;
    hasTime = false;
    if (pszText == nullptr)
        return FALSE;
    std::string text(pszText);
    text.erase(0, text.find_first_not_of(' ') == std::string::npos
                      ? text.size()
                      : text.find_first_not_of(' '));
    if (text.empty())
        return FALSE;

    const char timeSeparator = GXGetTimeSeparator(FALSE);
    const std::size_t blank = text.find(' ');
    const std::size_t separator =
        timeSeparator == '\0' ? std::string::npos : text.find(timeSeparator);
    std::string datePart;
    std::string timePart;
    // A blank after the time separator belongs to the time, as in "10:30 PM", so the text stays
    // whole. In "31/12/99 10:30" the blank comes first and splits date from time.
    if (blank == std::string::npos || (separator != std::string::npos && blank > separator)) {
        (separator != std::string::npos ? timePart : datePart) = text;
    } else {
        datePart = text.substr(0, blank);
        timePart = text.substr(blank + 1);
        timePart.erase(0, timePart.find_first_not_of(' ') == std::string::npos
                              ? timePart.size()
                              : timePart.find_first_not_of(' '));
    }

    if (!timePart.empty()) {
        // The flag is raised before parsing, so it tells that a time part was present, not that it
        // was valid.
        hasTime = true;
        if (!ParseTimePart(timePart, timeSeparator, dt))
            return FALSE;
    }
    if (!datePart.empty()) {
        hasDate = true;
        const int order = nOrder == kGXDateOrderUnknown ? GXGetDateOrder(FALSE) : nOrder;
        if (!ParseDatePart(datePart, order, dt))
            return FALSE;
    }
    return TRUE;
}

BOOL CGXNoOleDateTimeImp::ParseDateTime(CGXDateTimeRecord& dt, LPCTSTR pszText, int nOrder)
{
    dt = CGXDateTimeRecord();
    bool hasDate = false;
    bool hasTime = false;
    return Parse(dt, hasDate, hasTime, pszText, nOrder);
}

BOOL CGXNoOleDateTimeImp::ParseDateTime(struct tm& tmOut, LPCTSTR pszText, int nOrder)
{
    tmOut = {};
    CGXDateTimeRecord dt;
    bool hasDate = false;
    bool hasTime = false;
    // The result is kept until the end because the tm is filled from the record even when parsing
    // failed.
    const BOOL ok = Parse(dt, hasDate, hasTime, pszText, nOrder);
    if (hasTime && !hasDate) {
        dt.wYear = 1970;    // a time alone falls on 1 January 1970
        dt.wMonth = 1;
        dt.wDay = 1;
    }
    tmOut.tm_hour = dt.wHour;
    tmOut.tm_min = dt.wMinute;
    tmOut.tm_sec = dt.wSecond;
    if (dt.wMonth != 0) {
        tmOut.tm_mon = dt.wMonth - 1;
        tmOut.tm_mday = dt.wDay;
        const int year = dt.wYear;
        // tm counts years from 1900, so 1999 becomes 99. A year up to 37 is placed in the 2000s: 5
        // gives 105, which is 2005.
        tmOut.tm_year = year >= 1900 ? year - 1900 : year <= 37 ? year + 100 : year;
    }
    // A negative value leaves it to the C library to work out whether daylight saving applies.
    tmOut.tm_isdst = -1;
    return ok;
}

// With day-first order, '/' and four-digit years, 31 December 1999 at 08:05 gives "31/12/1999
// 08:05:00". A record with neither a month nor a time gives an empty string.
void CGXNoOleDateTimeImp::FormatDateTime(CString& strRet, const CGXDateTimeRecord& dt)
{
    CString date;
    if (dt.wMonth != 0) {
        BOOL fourDigits = FALSE;
        char c = '/';
        const int order = GXGetDateOrder(FALSE, &fourDigits, &c);
        const int year = fourDigits ? dt.wYear : dt.wYear % 100;
        const char* form = fourDigits ? "%02d%c%02d%c%04d" : "%02d%c%02d%c%02d";
        if (order == kGXDateOrderDMY)
            date.Format(form, dt.wDay, c, dt.wMonth, c, year);
        else if (order == kGXDateOrderMDY)
            date.Format(form, dt.wMonth, c, dt.wDay, c, year);
        else if (order == kGXDateOrderYMD)
            date.Format(fourDigits ? "%04d%c%02d%c%02d" : "%02d%c%02d%c%02d", year, c,
                        dt.wMonth, c, dt.wDay);
    }
    CString time;
    if (dt.wHour != 0 || dt.wMinute != 0 || dt.wSecond != 0) {
        const char c = GXGetTimeSeparator(FALSE);
        time.Format("%02d%c%02d%c%02d", dt.wHour, c, dt.wMinute, c, dt.wSecond);
    }
    if (!date.IsEmpty() && !time.IsEmpty())
        strRet = date + " " + time;
    else if (!date.IsEmpty())
        strRet = date;
    else
        strRet = time;
}

void CGXNoOleDateTimeImp::FormatTime(CString& strRet, const CTime& time)
{
    CGXOleDateTimeImp::FormatTimeStamp(strRet, time);
}

void GXInstallNoOleDateTimeImp()
{
    CGXAppData* appData = GXGetAppData();
    // Both installers test the same slot, so whichever runs first decides the implementation for
    // the process.
    if (appData->m_pDateTimeImp != nullptr)
        return;
    auto* imp = new CGXNoOleDateTimeImp;
    appData->m_pDateTimeImp = imp;
    appData->AddToDeleteList(imp);
}
