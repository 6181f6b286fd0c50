#pragma once

#include "platform/core/LocaleInfo.h"

#include <map>

// The program's locale-information service: the user's default locale is United States English
// (the loggers' market), whatever locale the process runs in, so that dates, times and numbers
// look the same on every machine. InstallLocaleInformation puts the process-wide instance in
// place at start-up; tests make their own instances and change single items with SetInfo.
class CLocaleInformation : public ILocaleInfo
{
public:
    CLocaleInformation();

    // Answers LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT, LOCALE_NEUTRAL (0) and en-US (0x0409).
    BOOL GetInfo(LCID lcid, LCTYPE lcType, CString& value) override;

    // Rounds half away from zero to the number of decimals, groups the integer digits and
    // places the sign by the negative order; a value that rounds to zero shows no sign.
    BOOL FormatNumber(LCID lcid, DWORD dwFlags, LPCSTR value, const NUMBERFMTA* format,
                      CString& text) override;

    // Collation of the locale (ICU through Qt), tertiary: case decides after letters and
    // accents, lower case first; NORM_IGNORECASE stops after accents. Word sort (no
    // SORT_STRINGSORT) first compares without hyphens and apostrophes.
    BOOL CompareText(LCID lcid, DWORD dwCmpFlags, const CString& left, const CString& right,
                     int& order) override;

    // Full case mapping of the locale through Qt: "é" is "É", "ß" is "SS".
    BOOL MapText(LCID lcid, DWORD dwMapFlags, const CString& source, CString& result) override;

    // Replaces one item of this instance.
    void SetInfo(LCTYPE lcType, const char* value);

private:
    static bool KnownLocale(LCID lcid);

    std::map<LCTYPE, CString> m_items;
};

// Installs the process-wide CLocaleInformation as the locale-information service unless a
// service is installed already. Called once by the application's start-up.
void InstallLocaleInformation();
