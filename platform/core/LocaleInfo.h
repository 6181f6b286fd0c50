#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

// Locale identifiers and information items of the Windows national-language API, and the one
// service through which the program reads locale formats. platform/core only declares the
// service; platform/win32 implements and installs it (CLocaleInformation), and tests may put
// their own in its place. Nothing here looks at the process locale (setlocale, LANG).

using LCID = DWORD;
using LCTYPE = DWORD;
using LANGID = WORD;

constexpr LANGID LANG_USER_DEFAULT = 0x0400;
constexpr LANGID LANG_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

// Flag of a request: take the locale's own values, not the user's overrides.
constexpr DWORD LOCALE_NOUSEROVERRIDE = 0x80000000;

// Information items (LCTYPE values).
constexpr LCTYPE LOCALE_SDECIMAL = 0x000E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x000F;
constexpr LCTYPE LOCALE_SGROUPING = 0x0010;
constexpr LCTYPE LOCALE_IDIGITS = 0x0011;
constexpr LCTYPE LOCALE_ILZERO = 0x0012;
constexpr LCTYPE LOCALE_SCURRENCY = 0x0014;
constexpr LCTYPE LOCALE_SMONDECIMALSEP = 0x0016;
constexpr LCTYPE LOCALE_SMONTHOUSANDSEP = 0x0017;
constexpr LCTYPE LOCALE_SMONGROUPING = 0x0018;
constexpr LCTYPE LOCALE_ICURRDIGITS = 0x0019;
constexpr LCTYPE LOCALE_ICURRENCY = 0x001B;
constexpr LCTYPE LOCALE_INEGCURR = 0x001C;
constexpr LCTYPE LOCALE_SDATE = 0x001D;
constexpr LCTYPE LOCALE_STIME = 0x001E;
constexpr LCTYPE LOCALE_SSHORTDATE = 0x001F;
constexpr LCTYPE LOCALE_SLONGDATE = 0x0020;
constexpr LCTYPE LOCALE_IDATE = 0x0021;
constexpr LCTYPE LOCALE_ITIME = 0x0023;
constexpr LCTYPE LOCALE_S1159 = 0x0028;
constexpr LCTYPE LOCALE_S2359 = 0x0029;
constexpr LCTYPE LOCALE_SDAYNAME1 = 0x002A;          // Monday; ..7 Sunday follow
constexpr LCTYPE LOCALE_SABBREVDAYNAME1 = 0x0031;    // Mon; ..7 Sun follow
constexpr LCTYPE LOCALE_SMONTHNAME1 = 0x0038;        // January; ..12 follow
constexpr LCTYPE LOCALE_SABBREVMONTHNAME1 = 0x0044;  // Jan; ..12 follow
constexpr LCTYPE LOCALE_SPOSITIVESIGN = 0x0050;
constexpr LCTYPE LOCALE_SNEGATIVESIGN = 0x0051;
constexpr LCTYPE LOCALE_STIMEFORMAT = 0x1003;
constexpr LCTYPE LOCALE_IFIRSTDAYOFWEEK = 0x100C;
constexpr LCTYPE LOCALE_INEGNUMBER = 0x1010;

// Flags of CompareString: compare without case distinction; treat hyphens and apostrophes as
// the symbols they are (string sort) rather than nearly ignoring them (word sort, the default).
constexpr DWORD NORM_IGNORECASE = 0x00000001;
constexpr DWORD SORT_STRINGSORT = 0x00001000;

// Flags of LCMapString: map to lower or to upper case.
constexpr DWORD LCMAP_LOWERCASE = 0x00000100;
constexpr DWORD LCMAP_UPPERCASE = 0x00000200;

// Results of CompareString (0 is its failure).
constexpr int CSTR_LESS_THAN = 1;
constexpr int CSTR_EQUAL = 2;
constexpr int CSTR_GREATER_THAN = 3;

// A number format for GetNumberFormat in place of the locale's own.
struct NUMBERFMTA
{
    UINT NumDigits;        // decimal places
    UINT LeadingZero;      // 1: "0.5", 0: ".5"
    UINT Grouping;         // digits per group: 0 or 3 (or 32 for the Indian 3;2 form)
    LPSTR lpDecimalSep;
    LPSTR lpThousandSep;
    UINT NegativeOrder;    // 0 "(1.1)", 1 "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -"
};
using NUMBERFMT = NUMBERFMTA;

// The locale-information service: the values of information items and the number formatting
// of GetNumberFormat, for one or more locales.
class ILocaleInfo
{
public:
    virtual ~ILocaleInfo() = default;

    // The text of one item of a locale (GetLocaleInfoA has taken LOCALE_NOUSEROVERRIDE off
    // lcType: this service knows no user overrides); FALSE for an unknown locale or item.
    virtual BOOL GetInfo(LCID lcid, LCTYPE lcType, CString& value) = 0;

    // The digits of value (an optional '-', digits and at most one '.') written in the
    // locale's number form, or in `format` when it is given; FALSE for any other input.
    virtual BOOL FormatNumber(LCID lcid, DWORD dwFlags, LPCSTR value, const NUMBERFMTA* format,
                              CString& text) = 0;

    // Orders two UTF-8 texts by the locale's collation under CompareString's flags (only
    // NORM_IGNORECASE and SORT_STRINGSORT reach it): order < 0, 0 or > 0. FALSE for an
    // unknown locale; a service that knows no collation keeps this answer.
    virtual BOOL CompareText(LCID lcid, DWORD dwCmpFlags, const CString& left,
                             const CString& right, int& order);

    // A UTF-8 text in the locale's upper or lower case under LCMapString's flags (only
    // LCMAP_UPPERCASE or LCMAP_LOWERCASE reach it); the result may differ in length ("ß" is
    // "SS"). FALSE for an unknown locale; a service that knows no case mapping keeps this answer.
    virtual BOOL MapText(LCID lcid, DWORD dwMapFlags, const CString& source, CString& result);
};

// The service in use; nullptr until platform/win32 (or a test) installs one.
ILocaleInfo* GetLocaleInfoService();

// Installs `service` for the whole process (nullptr: none) and returns the one it replaces.
ILocaleInfo* SetLocaleInfoService(ILocaleInfo* service);

// Installs a service for the life of a scope, then puts back the previous one.
class CLocaleInfoScope
{
public:
    explicit CLocaleInfoScope(ILocaleInfo* service) : m_previous(SetLocaleInfoService(service)) {}
    ~CLocaleInfoScope() { SetLocaleInfoService(m_previous); }
    CLocaleInfoScope(const CLocaleInfoScope&) = delete;
    CLocaleInfoScope& operator=(const CLocaleInfoScope&) = delete;

private:
    ILocaleInfo* m_previous;
};

// The Windows calls, through the service. Both return the characters written including the
// terminating NUL, or with cchData 0 the size needed; 0 when the service has no answer, no
// service is installed, or the buffer is too small.
int GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData);
int GetNumberFormatA(LCID Locale, DWORD dwFlags, LPCSTR lpValue, const NUMBERFMTA* lpFormat,
                     LPSTR lpNumberStr, int cchNumber);
inline int GetLocaleInfo(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData)
{
    return GetLocaleInfoA(Locale, LCType, lpLCData, cchData);
}
inline int GetNumberFormat(LCID Locale, DWORD dwFlags, LPCSTR lpValue, const NUMBERFMTA* lpFormat,
                           LPSTR lpNumberStr, int cchNumber)
{
    return GetNumberFormatA(Locale, dwFlags, lpValue, lpFormat, lpNumberStr, cchNumber);
}

// Compares cchCount1 bytes of lpString1 with cchCount2 of lpString2 (a negative count: up to
// the NUL) through the service: CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN. 0 with
// ERROR_INVALID_PARAMETER for a NULL string or no answer, with ERROR_INVALID_FLAGS for a flag
// other than NORM_IGNORECASE and SORT_STRINGSORT.
int CompareStringA(LCID Locale, DWORD dwCmpFlags, LPCSTR lpString1, int cchCount1,
                   LPCSTR lpString2, int cchCount2);
inline int CompareString(LCID Locale, DWORD dwCmpFlags, LPCSTR lpString1, int cchCount1,
                         LPCSTR lpString2, int cchCount2)
{
    return CompareStringA(Locale, dwCmpFlags, lpString1, cchCount1, lpString2, cchCount2);
}

// Maps cchSrc bytes of lpSrcStr (a negative count: up to the NUL, which is then written too)
// to the locale's upper or lower case through the service: the bytes written, or with cchDest
// 0 the size needed. 0 with ERROR_INVALID_PARAMETER for a NULL string or no answer, with
// ERROR_INVALID_FLAGS for anything but exactly one of LCMAP_UPPERCASE and LCMAP_LOWERCASE,
// with ERROR_INSUFFICIENT_BUFFER when the result does not fit.
int LCMapStringA(LCID Locale, DWORD dwMapFlags, LPCSTR lpSrcStr, int cchSrc, LPSTR lpDestStr,
                 int cchDest);
inline int LCMapString(LCID Locale, DWORD dwMapFlags, LPCSTR lpSrcStr, int cchSrc,
                       LPSTR lpDestStr, int cchDest)
{
    return LCMapStringA(Locale, dwMapFlags, lpSrcStr, cchSrc, lpDestStr, cchDest);
}

// A calendar date and time as the date and time calls take it.
struct SYSTEMTIME
{
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

// Flags of GetTimeFormat.
constexpr DWORD TIME_NOMINUTESORSECONDS = 0x00000001;
constexpr DWORD TIME_NOSECONDS = 0x00000002;
constexpr DWORD TIME_NOTIMEMARKER = 0x00000004;
constexpr DWORD TIME_FORCE24HOURFORMAT = 0x00000008;

// A date or a time in a picture (d M y g, or h H m s t with quoted text), or with a null
// picture in the locale's short date or time format (with LOCALE_NOUSEROVERRIDE in dwFlags:
// the same, this service knowing no user overrides). A null lpDate or lpTime takes the
// current local date or time. TIME_NOSECONDS drops the seconds and the separator before
// them; TIME_NOTIMEMARKER drops the AM/PM field and one blank next to it;
// TIME_FORCE24HOURFORMAT shows h as H. Results as GetLocaleInfoA; 0 with
// ERROR_INVALID_PARAMETER for an invalid date or time or a picture the locale cannot give.
int GetDateFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCSTR lpFormat,
                   LPSTR lpDateStr, int cchDate);
int GetTimeFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCSTR lpFormat,
                   LPSTR lpTimeStr, int cchTime);
inline int GetDateFormat(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCSTR lpFormat,
                         LPSTR lpDateStr, int cchDate)
{
    return GetDateFormatA(Locale, dwFlags, lpDate, lpFormat, lpDateStr, cchDate);
}
inline int GetTimeFormat(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCSTR lpFormat,
                         LPSTR lpTimeStr, int cchTime)
{
    return GetTimeFormatA(Locale, dwFlags, lpTime, lpFormat, lpTimeStr, cchTime);
}

// The item's text as a CString; empty when the service has no answer.
CString GetLocaleInfoText(LCID lcid, LCTYPE lcType);

// Number conversions of the C runtime in its "C" locale, whatever locale the process or the
// thread has selected: '.' is the decimal point and no digits are grouped.
//
// strtod and atof: the same prefixes, results and end positions as the runtime's own.
double StrToDoubleC(const char* text, char** end);
double AtofC(const char* text);
// printf's %.<precision><conversion> of a double, conversion 'e', 'f' or 'g'.
CString FormatDoubleC(char conversion, int precision, double value);
