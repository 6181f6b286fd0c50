/*
 * Answers locale questions for United States English from two sources: a table of text items held
 * by each instance, and Qt for comparison and case mapping. The constructor fills the table and
 * SetInfo changes it. FormatNumber reads its defaults from the table at every call, so a changed
 * item shows in the next number, while CompareText and MapText never look at it. A request for a
 * locale outside the accepted set fails with ERROR_INVALID_PARAMETER and leaves the caller's
 * output as it was.
 */
#include "platform/win32/LocaleInformation.h"

#include "platform/core/StringQt.h"
#include "platform/core/IntegerText.h"
#include "platform/core/LastError.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <memory>
#include <string>

#ifndef ERROR_INSUFFICIENT_BUFFER
#define ERROR_INSUFFICIENT_BUFFER 122
#endif

namespace {

constexpr LCID kNeutral = 0x0000;
constexpr LCID kEnglishUnitedStates = 0x0409;

// Monday comes first because LOCALE_SDAYNAME1 is Monday; LOCALE_IFIRSTDAYOFWEEK counts the same
// way from 0, so its "6" is Sunday.
const char* const kDayNames[7] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                  "Friday", "Saturday", "Sunday"};
const char* const kDayAbbreviations[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kMonthNames[12] = {"January", "February", "March", "April", "May", "June",
                                     "July", "August", "September", "October", "November",
                                     "December"};
const char* const kMonthAbbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Adds one to a string of decimal digits; true when it carries out of the first digit.
bool IncrementDigits(std::string& digits)
{
    // Works from the last digit: "199" becomes "200" and returns false, "99" becomes "00" and
    // returns true, leaving the caller to put the 1 in front.
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    // An empty string also ends here, so with no decimals kept the carry passes straight on to the
    // integer digits.
    return true;
}

// Integer digits with the thousands separator: grouping 0 none, 32 the 3;2 form, else groups of
// `grouping` digits.
std::string GroupDigits(const std::string& digits, UINT grouping, const char* separator)
{
    // A null separator means no grouping, which is why FormatNumber need not refuse a null
    // lpThousandSep.
    if (grouping == 0 || separator == nullptr)
        return digits;
    const std::size_t first = grouping == 32 ? 3 : grouping;
    const std::size_t rest = grouping == 32 ? 2 : grouping;
    std::string out;
    std::size_t end = digits.size();
    std::size_t group = first;
    std::string tail;
    // Groups are cut from the right. The strict comparison keeps a separator from leading the
    // number: "123" stays whole, "1234567" by 3 gives "1,234,567", and by 32 gives "12,34,567".
    while (end > group) {
        tail = separator + digits.substr(end - group, group) + tail;
        end -= group;
        group = rest;
    }
    out = digits.substr(0, end) + tail;
    return out;
}

UINT NumberItem(const std::map<LCTYPE, CString>& items, LCTYPE item)
{
    const auto it = items.find(item);
    // A value past the 32-bit range stops at its limit, where the range checks refuse it; cut
    // to 32 bits, "4294967298" digits would have passed as 2.
    return it == items.end() ? 0u : static_cast<UINT>(ReadLongText(it->second.GetString()));
}

// A collator per thread and case mode: QCollator is not safe to share across threads, and
// opening one for every comparison would dominate a sort.
QCollator& Collator(bool ignoreCase)
{
    thread_local std::unique_ptr<QCollator> collators[2];
    std::unique_ptr<QCollator>& c = collators[ignoreCase ? 1 : 0];
    // Set up once per thread and mode; callers get a reference to the thread's own collator and
    // must not pass it to another thread.
    if (!c) {
        c = std::make_unique<QCollator>(QLocale(QLocale::English, QLocale::UnitedStates));
        c->setCaseSensitivity(ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
        // Digits sort as characters, so "10" comes before "9".
        c->setNumericMode(false);
        // Punctuation has to count here, or the second comparison in CompareText could not
        // separate "co-op" from "coop".
        c->setIgnorePunctuation(false);
    }
    return *c;
}

// Takes the text by value and edits that copy, leaving the caller's string whole for the second
// comparison. Only the ASCII characters go; a typographic apostrophe stays.
QString WithoutHyphensAndApostrophes(QString text)
{
    text.remove(QLatin1Char('-'));
    text.remove(QLatin1Char('\''));
    return text;
}

} // namespace

CLocaleInformation::CLocaleInformation()
{
    m_items = {
        {LOCALE_SDECIMAL, "."},         {LOCALE_STHOUSAND, ","},
        {LOCALE_SGROUPING, "3;0"},      {LOCALE_IDIGITS, "2"},
        {LOCALE_ILZERO, "1"},           {LOCALE_INEGNUMBER, "1"},
        {LOCALE_SCURRENCY, "$"},        {LOCALE_SMONDECIMALSEP, "."},
        {LOCALE_SMONTHOUSANDSEP, ","},  {LOCALE_SMONGROUPING, "3;0"},
        {LOCALE_ICURRDIGITS, "2"},      {LOCALE_ICURRENCY, "0"},
        {LOCALE_INEGCURR, "0"},         {LOCALE_SDATE, "/"},
        {LOCALE_STIME, ":"},            {LOCALE_SSHORTDATE, "M/d/yyyy"},
        {LOCALE_SLONGDATE, "dddd, MMMM d, yyyy"},
        {LOCALE_IDATE, "0"},            {LOCALE_ITIME, "0"},
        {LOCALE_S1159, "AM"},           {LOCALE_S2359, "PM"},
        {LOCALE_STIMEFORMAT, "h:mm:ss tt"},
        {LOCALE_IFIRSTDAYOFWEEK, "6"},  {LOCALE_SPOSITIVESIGN, ""},
        {LOCALE_SNEGATIVESIGN, "-"},
    };
    // Relies on the day item numbers being consecutive, as the month numbers are in the next loop.
    for (LCTYPE i = 0; i < 7; ++i) {
        m_items[LOCALE_SDAYNAME1 + i] = kDayNames[i];
        m_items[LOCALE_SABBREVDAYNAME1 + i] = kDayAbbreviations[i];
    }
    for (LCTYPE i = 0; i < 12; ++i) {
        m_items[LOCALE_SMONTHNAME1 + i] = kMonthNames[i];
        m_items[LOCALE_SABBREVMONTHNAME1 + i] = kMonthAbbreviations[i];
    }
}

bool CLocaleInformation::KnownLocale(LCID lcid)
{
    return lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT || lcid == kNeutral ||
           lcid == kEnglishUnitedStates;
}

BOOL CLocaleInformation::GetInfo(LCID lcid, LCTYPE lcType, CString& value)
{
    // Uses find, not the index operator, so asking for an unknown item fails instead of adding an
    // empty one.
    const auto it = m_items.find(lcType);
    if (!KnownLocale(lcid) || it == m_items.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    value = it->second;
    return TRUE;
}

BOOL CLocaleInformation::CompareText(LCID lcid, DWORD dwCmpFlags, const CString& left,
                                     const CString& right, int& order)
{
    if (!KnownLocale(lcid)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const QCollator& collator = Collator((dwCmpFlags & NORM_IGNORECASE) != 0);
    const QString a = ToQString(left);
    const QString b = ToQString(right);
    // With SORT_STRINGSORT this zero stands, and the full comparison below decides alone.
    order = 0;
    if ((dwCmpFlags & SORT_STRINGSORT) == 0)
        order = collator.compare(WithoutHyphensAndApostrophes(a), WithoutHyphensAndApostrophes(b));
    // Breaks a tie of the word sort, so texts that differ only in hyphens or apostrophes stay
    // neighbours but still get a fixed order.
    if (order == 0)
        order = collator.compare(a, b);
    return TRUE;
}

BOOL CLocaleInformation::MapText(LCID lcid, DWORD dwMapFlags, const CString& source,
                                 CString& result)
{
    if (!KnownLocale(lcid)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const QString text = ToQString(source);
    // LCMAP_UPPERCASE wins; without it the text is lowered, whatever other flags are set.
    result = FromQString((dwMapFlags & LCMAP_UPPERCASE) != 0 ? locale.toUpper(text)
                                                               : locale.toLower(text));
    return TRUE;
}

void CLocaleInformation::SetInfo(LCTYPE lcType, const char* value)
{
    m_items[lcType] = value;
}

BOOL CLocaleInformation::FormatNumber(LCID lcid, DWORD /*dwFlags*/, LPCSTR value,
                                      const NUMBERFMTA* format, CString& text)
{
    if (!KnownLocale(lcid) || value == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The input form: an optional '-', digits, at most one '.', more digits; nothing else
    // (no blanks, exponent or grouping).
    const char* p = value;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    std::string whole;
    std::string fraction;
    bool point = false;
    for (; *p != '\0'; ++p) {
        if (*p >= '0' && *p <= '9') {
            (point ? fraction : whole) += *p;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    // Refuses "", "-" and ".", while "5." and ".5" pass.
    if (whole.empty() && fraction.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }

    // These copies must live to the end of the call, since the default format below points into
    // their characters.
    const CString decimalSep = m_items[LOCALE_SDECIMAL];
    const CString thousandSep = m_items[LOCALE_STHOUSAND];
    NUMBERFMTA form{};
    if (format != nullptr) {
        form = *format;
    } else {
        form.NumDigits = NumberItem(m_items, LOCALE_IDIGITS);
        form.LeadingZero = NumberItem(m_items, LOCALE_ILZERO);
        form.Grouping = NumberItem(m_items, LOCALE_SGROUPING);    // "3;0" reads as 3
        form.lpDecimalSep = const_cast<LPSTR>(decimalSep.GetString());
        form.lpThousandSep = const_cast<LPSTR>(thousandSep.GetString());
        form.NegativeOrder = NumberItem(m_items, LOCALE_INEGNUMBER);
    }
    // Checked after both branches, so items changed through SetInfo meet the same limits as a
    // caller's format.
    if (form.NumDigits > 9 || form.NegativeOrder > 4 || form.lpDecimalSep == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }

    // Round the decimal digits themselves, half away from zero.
    const std::size_t places = form.NumDigits;
    // Must be read before the resize below cuts this digit off. The sign is held apart, so
    // rounding up the digits moves a negative value away from zero too.
    const bool roundUp = fraction.size() > places && fraction[places] >= '5';
    fraction.resize(places, '0');
    // "9.996" to two places: "99" turns to "00" and carries, "9" turns to "0" and carries, giving
    // "10.00".
    if (roundUp && IncrementDigits(fraction))
        whole = IncrementDigits(whole) ? "1" + whole : whole;
    if (whole.empty())
        whole = "0";
    // Leading zeros go before grouping, or "0001234" would come out as "0,001,234".
    const std::size_t firstDigit = whole.find_first_not_of('0');
    whole = firstDigit == std::string::npos ? "0" : whole.substr(firstDigit);
    // Judged after rounding: "-0.004" to two places is "0.00" without a sign.
    const bool zero = whole == "0" && fraction.find_first_not_of('0') == std::string::npos;

    // With LeadingZero 0, "0.5" to one place gives ".5".
    std::string number = whole == "0" && form.LeadingZero == 0
                             ? std::string()
                             : GroupDigits(whole, form.Grouping, form.lpThousandSep);
    if (places > 0)
        number += form.lpDecimalSep + fraction;

    std::string result = number;
    if (negative && !zero) {
        switch (form.NegativeOrder) {
        case 0: result = "(" + number + ")"; break;
        case 1: result = "-" + number; break;
        case 2: result = "- " + number; break;
        case 3: result = number + "-"; break;
        default: result = number + " -"; break;
        }
    }
    text = CString(result);
    return TRUE;
}

void InstallLocaleInformation()
{
    // Static, so the pointer handed to the service stays valid after this function returns.
    static CLocaleInformation instance;
    if (GetLocaleInfoService() == nullptr)
        SetLocaleInfoService(&instance);
}
