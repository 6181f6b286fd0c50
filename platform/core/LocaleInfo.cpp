#include "platform/core/LocaleInfo.h"

#include "platform/core/LastError.h"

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

ILocaleInfo* g_service = nullptr;

// Copies text with its NUL into the caller's buffer as the Windows calls do.
int CopyOut(const CString& text, LPSTR buffer, int size)
{
    const int needed = text.GetLength() + 1;
    if (size == 0)
        return needed;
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
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

} // namespace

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
    return order < 0 ? CSTR_LESS_THAN : order > 0 ? CSTR_GREATER_THAN : CSTR_EQUAL;
}

CString GetLocaleInfoText(LCID lcid, LCTYPE lcType)
{
    CString value;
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
    return text == nullptr ? 0.0 : StrToDoubleC(text, nullptr);
}

CString FormatDoubleC(char conversion, int precision, double value)
{
    std::chars_format form = std::chars_format::general;
    if (conversion == 'e')
        form = std::chars_format::scientific;
    else if (conversion == 'f')
        form = std::chars_format::fixed;
    if (precision < 0)
        precision = 6;
    // DBL_MAX in fixed form has 309 digits; the precision adds its own room.
    std::string buffer(static_cast<std::size_t>(precision) + 400, '\0');
    const std::to_chars_result r =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, form, precision);
    if (r.ec != std::errc())
        return CString();
    return CString(buffer.data(), static_cast<int>(r.ptr - buffer.data()));
}
