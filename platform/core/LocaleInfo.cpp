/*
 * Implements the Windows-style locale calls on top of one process-wide ILocaleInfo service, plus
 * number conversions that ignore the process locale. The information, number, compare and map
 * calls check their arguments, ask the service for a text or an order, and turn its answer into a
 * Windows return value. The date and time calls validate the fields, settle on a picture, edit it
 * for the time flags and have it expanded for the locale. Text results mostly leave through one
 * copy helper, so size queries and short buffers behave alike. A service has to be installed
 * before calls that depend on it can succeed.
 */
#include "platform/core/LocaleInfo.h"

#include "platform/core/LastError.h"
#include "platform/core/OleDateTime.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <locale.h>

#ifndef ERROR_INSUFFICIENT_BUFFER
#define ERROR_INSUFFICIENT_BUFFER 122
#endif

namespace {

// Borrowed, not owned: nothing here deletes it, so whoever installs a service keeps it alive until
// it is replaced. Access takes no lock.
ILocaleInfo* g_service = nullptr;

// Copies text with its NUL into the caller's buffer as the Windows calls do.
int CopyOut(const CString& text, LPSTR buffer, int size)
{
    // The NUL is part of the count, so "14:30" needs 6.
    const int needed = text.GetLength() + 1;
    // Tested before the buffer, because a size query may come with a null pointer.
    if (size == 0)
        return needed;
    // A short buffer is left untouched; no truncated text is written.
    if (buffer == nullptr || size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text.GetString(), static_cast<std::size_t>(needed));
    return needed;
}

// One "C" locale object for the whole process, made on first use; the thread-safe static
// initialisation makes it once even when several threads convert at the same time.
locale_t CLocale()
{
    // Kept until the process ends and never freed. A failed creation leaves it null for good,
    // which StrToDoubleC has to handle.
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// The index just past the quoted text that starts at i (a quote), or the picture's end.
int SkipQuoted(const CString& picture, int i)
{
    ++i;
    while (i < picture.GetLength()) {
        // A doubled quote is a literal quote inside the text and does not close it. For 'o''clock'
        // starting at 0, the pair at 2 and 3 is stepped over and the result is 10.
        if (picture[i] == '\'' && i + 1 < picture.GetLength() && picture[i + 1] == '\'') {
            i += 2;
        } else if (picture[i] == '\'') {
            return i + 1;
        } else {
            ++i;
        }
    }
    // An unclosed quote takes in the rest of the picture, so callers' loops simply end.
    return i;
}

// Calls visit(letter, begin, end) for each run of one letter outside quoted text, in order,
// until visit returns true.
template <typename Visit>
void ForEachField(const CString& picture, Visit visit)
{
    // Separators form runs too: "h:mm" gives h, then the colon, then mm. Visitors must therefore
    // test the letter they receive.
    for (int i = 0; i < picture.GetLength();) {
        const char c = picture[i];
        if (c == '\'') {
            i = SkipQuoted(picture, i);
            continue;
        }
        int end = i;
        while (end < picture.GetLength() && picture[end] == c)
            ++end;
        if (visit(c, i, end))
            return;
        i = end;
    }
}

// Drops the seconds field of a time picture with the separator between it and the field
// before it (the minutes, usually).
CString DropSeconds(const CString& picture)
{
    CString result = picture;
    // Cutting from here rather than from the seconds takes the separator along. In "h:mm:ss tt"
    // the minutes end at 4 and the seconds span 5 to 7, so Left(4) and Mid(7) join to "h:mm tt".
    int lastField = -1;    // end of the last h/H/m field seen
    ForEachField(picture, [&](char c, int begin, int end) {
        if (c == 's') {
            const int from = lastField >= 0 ? lastField : begin;
            result = picture.Left(from) + picture.Mid(end);
            // Stops at the first seconds field; a later one would stay.
            return true;
        }
        if (c == 'h' || c == 'H' || c == 'm')
            lastField = end;
        return false;
    });
    return result;
}

// Drops the AM/PM field with one blank next to it (after it, else before it).
CString DropMarker(const CString& picture)
{
    CString result = picture;
    ForEachField(picture, [&](char c, int begin, int end) {
        if (c != 't')
            return false;
        // Only one side loses its blank, so neighbours stay apart: "tt h:mm" becomes "h:mm", and
        // "h:mm tt", with nothing after the marker, gives up the blank before it.
        if (end < picture.GetLength() && picture[end] == ' ')
            ++end;
        else if (begin > 0 && picture[begin - 1] == ' ')
            --begin;
        result = picture.Left(begin) + picture.Mid(end);
        return true;
    });
    return result;
}

// h (12-hour) fields as H outside quoted text.
CString Force24Hour(const CString& picture)
{
    // Each h is replaced by one character, so the length and the index stay valid while the copy
    // is edited during the scan.
    CString out = picture;
    for (int i = 0; i < out.GetLength();) {
        if (out[i] == '\'') {
            i = SkipQuoted(out, i);
            continue;
        }
        if (out[i] == 'h')
            out.SetAt(i, 'H');
        ++i;
    }
    return out;
}

// The calendar fields of a date and time; false when either is out of range.
bool FieldsOf(const SYSTEMTIME& st, bool checkDate, bool checkTime, struct tm& fields)
{
    // Milliseconds are range-checked here although they are not passed on to the fields.
    if (checkTime && (st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
                      st.wMilliseconds > 999))
        return false;
    // The half not asked for gets a fixed valid value, 1 January 2000 or midnight. A time call
    // thus accepts a SYSTEMTIME whose date members are unset, and a date call ignores the time
    // members.
    const int year = checkDate ? st.wYear : 2000;
    const int month = checkDate ? st.wMonth : 1;
    const int day = checkDate ? st.wDay : 1;
    COleDateTime date;
    // A nonzero result means the combination is no valid date, which catches cases such as 30
    // February.
    if (date.SetDateTime(year, month, day, checkTime ? st.wHour : 0, checkTime ? st.wMinute : 0,
                         checkTime ? st.wSecond : 0) != 0)
        return false;
    return date.GetAsTm(fields);
}

SYSTEMTIME Now()
{
    // The clock is read once, so all the fields belong to the same instant, even around midnight.
    const COleDateTime now = COleDateTime::GetCurrentTime();
    // Zeroing matters: wDayOfWeek and wMilliseconds are not filled in below.
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(now.GetYear());
    st.wMonth = static_cast<WORD>(now.GetMonth());
    st.wDay = static_cast<WORD>(now.GetDay());
    st.wHour = static_cast<WORD>(now.GetHour());
    st.wMinute = static_cast<WORD>(now.GetMinute());
    st.wSecond = static_cast<WORD>(now.GetSecond());
    return st;
}

} // namespace

// The flags parameter is unnamed because its value has no effect on the result.
int GetDateFormatA(LCID Locale, DWORD, const SYSTEMTIME* lpDate, LPCSTR lpFormat,
                   LPSTR lpDateStr, int cchDate)
{
    const SYSTEMTIME date = lpDate != nullptr ? *lpDate : Now();
    const CString picture =
        lpFormat != nullptr ? CString(lpFormat) : GetLocaleInfoText(Locale, LOCALE_SSHORTDATE);
    struct tm fields{};
    // An empty picture covers both an empty lpFormat and a locale format the service could not
    // supply.
    if (cchDate < 0 || picture.IsEmpty() || !FieldsOf(date, true, false, fields)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return CopyOut(ExpandDateTimePicture(picture, fields, Locale), lpDateStr, cchDate);
}

int GetTimeFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCSTR lpFormat,
                   LPSTR lpTimeStr, int cchTime)
{
    const SYSTEMTIME time = lpTime != nullptr ? *lpTime : Now();
    CString picture =
        lpFormat != nullptr ? CString(lpFormat) : GetLocaleInfoText(Locale, LOCALE_STIMEFORMAT);
    struct tm fields{};
    if (cchTime < 0 || picture.IsEmpty() || !FieldsOf(time, false, true, fields)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The edits build on each other, and apply to a caller's picture as well as the locale's. With
    // all three flags "h:mm:ss tt" goes to "h:mm tt", then "h:mm", then "H:mm".
    if ((dwFlags & TIME_NOSECONDS) != 0)
        picture = DropSeconds(picture);
    if ((dwFlags & TIME_NOTIMEMARKER) != 0)
        picture = DropMarker(picture);
    if ((dwFlags & TIME_FORCE24HOURFORMAT) != 0)
        picture = Force24Hour(picture);
    return CopyOut(ExpandDateTimePicture(picture, fields, Locale), lpTimeStr, cchTime);
}

ILocaleInfo* GetLocaleInfoService()
{
    return g_service;
}

ILocaleInfo* SetLocaleInfoService(ILocaleInfo* service)
{
    ILocaleInfo* previous = g_service;
    g_service = service;
    return previous;
}

int GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData)
{
    CString value;
    // The override flag is masked off so that the service sees the bare item number.
    if (g_service == nullptr || cchData < 0 ||
        !g_service->GetInfo(Locale, LCType & ~LOCALE_NOUSEROVERRIDE, value)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return CopyOut(value, lpLCData, cchData);
}

int GetNumberFormatA(LCID Locale, DWORD dwFlags, LPCSTR lpValue, const NUMBERFMTA* lpFormat,
                     LPSTR lpNumberStr, int cchNumber)
{
    CString text;
    if (g_service == nullptr || lpValue == nullptr || cchNumber < 0 ||
        !g_service->FormatNumber(Locale, dwFlags, lpValue, lpFormat, text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return CopyOut(text, lpNumberStr, cchNumber);
}

// Default for services without collation; CompareStringA then reports failure, and order is left
// alone.
BOOL ILocaleInfo::CompareText(LCID, DWORD, const CString&, const CString&, int&)
{
    return FALSE;
}

int CompareStringA(LCID Locale, DWORD dwCmpFlags, LPCSTR lpString1, int cchCount1,
                   LPCSTR lpString2, int cchCount2)
{
    if (lpString1 == nullptr || lpString2 == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Any bit outside the two supported flags is refused before the service is asked.
    if ((dwCmpFlags & ~(NORM_IGNORECASE | SORT_STRINGSORT)) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    const CString left = cchCount1 < 0 ? CString(lpString1) : CString(lpString1, cchCount1);
    const CString right = cchCount2 < 0 ? CString(lpString2) : CString(lpString2, cchCount2);
    int order = 0;
    if (g_service == nullptr || !g_service->CompareText(Locale, dwCmpFlags, left, right, order)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Only the sign of order counts: -5 gives 1, 0 gives 2 and 7 gives 3, which keeps 0 free for
    // failure.
    return order < 0 ? CSTR_LESS_THAN : order > 0 ? CSTR_GREATER_THAN : CSTR_EQUAL;
}

BOOL ILocaleInfo::MapText(LCID, DWORD, const CString&, CString&)
{
    return FALSE;
}

int LCMapStringA(LCID Locale, DWORD dwMapFlags, LPCSTR lpSrcStr, int cchSrc, LPSTR lpDestStr,
                 int cchDest)
{
    if (lpSrcStr == nullptr || cchDest < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Compared for equality, not tested as bits, so both flags together or any extra flag fail.
    if (dwMapFlags != LCMAP_UPPERCASE && dwMapFlags != LCMAP_LOWERCASE) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    const CString source = cchSrc < 0 ? CString(lpSrcStr) : CString(lpSrcStr, cchSrc);
    CString mapped;
    if (g_service == nullptr || !g_service->MapText(Locale, dwMapFlags, source, mapped)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With a negative count the NUL belongs to the result: a three-byte mapping returns 4. With an
    // explicit count the code below returns 3 and writes no NUL.
    if (cchSrc < 0)
        return CopyOut(mapped, lpDestStr, cchDest);
    const int needed = mapped.GetLength();
    if (cchDest == 0)
        return needed;
    if (lpDestStr == nullptr || cchDest < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpDestStr, mapped.GetString(), static_cast<std::size_t>(needed));
    return needed;
}

CString GetLocaleInfoText(LCID lcid, LCTYPE lcType)
{
    CString value;
    // Unlike GetLocaleInfoA this sets no last error, and an item whose text is empty looks the
    // same as a failure.
    if (g_service == nullptr || !g_service->GetInfo(lcid, lcType & ~LOCALE_NOUSEROVERRIDE, value))
        return CString();
    return value;
}

double StrToDoubleC(const char* text, char** end)
{
    const locale_t c = CLocale();
    if (c == static_cast<locale_t>(nullptr)) {
        // Without a locale object the process' numeric locale is all there is; the program
        // keeps that at "C" (it resets LC_NUMERIC after start-up).
        return std::strtod(text, end);
    }
    return ::strtod_l(text, end, c);
}

double AtofC(const char* text)
{
    // A null text yields 0.0 here, before strtod could read it.
    return text == nullptr ? 0.0 : StrToDoubleC(text, nullptr);
}

CString FormatDoubleC(char conversion, int precision, double value)
{
    // Any conversion other than 'e' or 'f' is treated as 'g'.
    std::chars_format form = std::chars_format::general;
    if (conversion == 'e')
        form = std::chars_format::scientific;
    else if (conversion == 'f')
        form = std::chars_format::fixed;
    // Six digits is printf's default for a missing precision.
    if (precision < 0)
        precision = 6;
    // DBL_MAX in fixed form has 309 digits; the precision adds its own room.
    std::string buffer(static_cast<std::size_t>(precision) + 400, '\0');
    // to_chars ignores locales and writes no NUL, so the length has to come from r.ptr: 'f' with
    // precision 2 turns 3.14159 into "3.14", four characters.
    const std::to_chars_result r =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, form, precision);
    if (r.ec != std::errc())
        return CString();
    return CString(buffer.data(), static_cast<int>(r.ptr - buffer.data()));
}
