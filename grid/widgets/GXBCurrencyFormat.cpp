#include "grid/widgets/GXBCurrencyFormat.h"

#include "platform/core/IntegerText.h"
#include "platform/core/LocaleInfo.h"
#include "platform/win32/SysColors.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

constexpr char kDefaultSymbol[] = "$";
constexpr char kDefaultGrouping[] = "3;0";

struct CSignPattern
{
    const char* prefix;
    const char* suffix;
};

// The orders of LOCALE_ICURRENCY and LOCALE_INEGCURR; "%s" stands for the currency symbol.
constexpr CSignPattern kPositivePatterns[] = {
    {"%s", ""}, {"", "%s"}, {"%s ", ""}, {"", " %s"},
};
constexpr CSignPattern kNegativePatterns[] = {
    {"(%s", ")"},  {"-%s", ""},   {"%s-", ""},  {"%s", "-"},
    {"(", "%s)"},  {"-", "%s"},   {"", "-%s"},  {"", "%s-"},
    {"-", " %s"},  {"-%s ", ""},  {"", " %s-"}, {"%s ", "-"},
    {"%s -", ""},  {"", "- %s"},  {"(%s ", ")"}, {"(", " %s)"},
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One integer as scanf's "%i" reads it: blanks, a sign, then decimal, octal (leading 0) or
// hexadecimal (0x); a value past int stops at the limit. nullptr when no digit came.
const char* ReadScanfInteger(const char* p, int& value)
{
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    char* end = nullptr;
    errno = 0;
    const long long read = std::strtoll(p, &end, 0);
    if (end == p)
        return nullptr;
    value = read > INT_MAX ? INT_MAX : read < INT_MIN ? INT_MIN : static_cast<int>(read);
    return end;
}

// "%i;%i": how many of the two numbers were read.
int ReadGroupingPair(const char* text, int& first, int& second)
{
    const char* p = ReadScanfInteger(text, first);
    if (p == nullptr)
        return 0;
    if (*p != ';')
        return 1;
    return ReadScanfInteger(p + 1, second) == nullptr ? 1 : 2;
}

// A locale item's text, sized by asking first; empty when the locale cannot give it.
CString LocaleText(LCTYPE item)
{
    const int size = GetLocaleInfo(LOCALE_USER_DEFAULT, item, nullptr, 0);
    if (size <= 1)
        return CString();
    std::string buffer(static_cast<std::size_t>(size), '\0');
    if (GetLocaleInfo(LOCALE_USER_DEFAULT, item, buffer.data(), size) != size)
        return CString();
    return CString(buffer.c_str());
}

int LocaleNumber(LCTYPE item, int fallback)
{
    const CString text = LocaleText(item);
    return text.IsEmpty() ? fallback : static_cast<int>(ReadLongText(text));
}

// The one-byte separator a locale's text stands for. The format's separators are single bytes;
// a no-break space (the thousands separator of many locales) is written as a blank, and any
// other character beyond ASCII, whose first byte alone would break the text, leaves the
// fallback.
char LocaleSeparator(const CString& text, char fallback)
{
    if (text.IsEmpty())
        return fallback;
    if (static_cast<unsigned char>(text[0]) < 0x80)
        return text[0];
    const std::string& bytes = text.str();
    if (bytes.rfind("\xC2\xA0", 0) == 0 || bytes.rfind("\xE2\x80\xAF", 0) == 0)
        return ' ';
    return fallback;
}

// The sign part with the symbol in place of "%s"; a part without '%' stands as it is.
CString ExpandPattern(const char* part, const CString& symbol)
{
    CString text(part);
    if (text.Find('%') >= 0)
        text.Replace("%s", symbol);
    return text;
}

} // namespace

CGXBCurrencyFormat::CGXBCurrencyFormat(BOOL bUseLocale)
    : m_strCurrencySymbol(kDefaultSymbol), m_strGrouping(kDefaultGrouping),
      m_crLine(GetSysColor(COLOR_BTNSHADOW))
{
    if (!bUseLocale)
        return;
    m_bLeadingZero = LocaleNumber(LOCALE_ILZERO, 1);
    const CString symbol = LocaleText(LOCALE_SCURRENCY);
    if (!symbol.IsEmpty())
        m_strCurrencySymbol = symbol;
    const CString grouping = LocaleText(LOCALE_SMONGROUPING);
    if (!grouping.IsEmpty())
        m_strGrouping = grouping;
    m_cThousandsSeparator = LocaleSeparator(LocaleText(LOCALE_SMONTHOUSANDSEP), ',');
    m_cDecimalSeparator = LocaleSeparator(LocaleText(LOCALE_SMONDECIMALSEP), '.');
    m_nPositivePattern = LocaleNumber(LOCALE_ICURRENCY, 0);
    m_nNegativePattern = LocaleNumber(LOCALE_INEGCURR, 0);
    // A negative count of places has no printed form; it reads as none.
    m_nDecimalPlaces = std::max(0, LocaleNumber(LOCALE_ICURRDIGITS, 2));
}

CGXBCurrencyFormat::CGXBCurrencyFormat(const CGXBCurrencyFormat& other)
{
    Copy(other);
}

CGXBCurrencyFormat& CGXBCurrencyFormat::operator=(const CGXBCurrencyFormat& other)
{
    Copy(other);
    return *this;
}

CGXBCurrencyFormat::~CGXBCurrencyFormat() = default;

BOOL CGXBCurrencyFormat::ParseValue(LPCSTR pszText, double* pdValue, BOOL* pbNegative) const
{
    CString text(pszText);
    if (text.IsEmpty()) {
        if (pdValue != nullptr)
            *pdValue = 0.0;
        if (pbNegative != nullptr)
            *pbNegative = FALSE;
        return TRUE;
    }
    text.Trim();

    BOOL negative = FALSE;
    const bool open = text.Find('(') >= 0;
    const bool close = text.Find(')') >= 0;
    if (open != close)
        return FALSE;
    if (open)
        negative = TRUE;

    int start = -1;
    int end = -1;
    if (!FindNumberSpan(text, start, end))
        return FALSE;
    if (start == end && text[start] == m_cDecimalSeparator)
        return FALSE;

    // Symbol, blanks and letters around the number are ignored; a minus before it, or else
    // after it, is the sign.
    if (text.Left(start).Find('-') >= 0 || text.Mid(end + 1).Find('-') >= 0)
        negative = TRUE;

    const CString span = text.Mid(start, end - start + 1);
    const int decimal = FindDecimalSeparator(span);
    CString integerPart = decimal >= 0 ? span.Left(decimal) : span;
    const CString fraction = decimal >= 0 ? span.Mid(decimal + 1) : CString();
    if (m_cThousandsSeparator != '\0')
        integerPart.Remove(m_cThousandsSeparator);
    for (const CString& part : {std::cref(integerPart), std::cref(fraction)})
        for (int i = 0; i < part.GetLength(); ++i)
            if (!IsDigit(part[i]))
                return FALSE;

    const double value = StrToDoubleC(integerPart + "." + fraction, nullptr);
    // Digits past the largest double would come back as infinity, which has no display text
    // that reads back: such a text is no amount the edit can hold.
    if (!std::isfinite(value))
        return FALSE;
    if (pdValue != nullptr)
        *pdValue = value;
    if (pbNegative != nullptr)
        *pbNegative = negative;
    return TRUE;
}

void CGXBCurrencyFormat::FormatValue(double dValue, CString& strText, BOOL bNegative) const
{
    double value = std::fabs(dValue);
    const int limit = m_nDigitLimit;

    // Over the digit limit, keep the leftmost integer digits and the fraction; with
    // right-to-left entry the rightmost digits are kept below, from the printed text.
    if (value != 0.0 && std::isfinite(value) && !m_bRightToLeftEntry && limit >= 0) {
        const int magnitude = static_cast<int>(std::log10(value));
        const int excess = magnitude - (limit - 1);
        if (magnitude != 0 && excess > 0) {
            const double whole = std::floor(value);
            value = (value - whole) + std::trunc(whole / std::pow(10.0, excess));
        }
    }

    const CSignPattern* patterns = bNegative ? kNegativePatterns : kPositivePatterns;
    const int patternCount = bNegative ? 16 : 4;
    int row = bNegative ? m_nNegativePattern : m_nPositivePattern;
    // An index outside the table names no row; row 0 rather than reading past the table.
    if (row < 0 || row >= patternCount)
        row = 0;
    const CString prefix = ExpandPattern(patterns[row].prefix, m_strCurrencySymbol);
    const CString suffix = ExpandPattern(patterns[row].suffix, m_strCurrencySymbol);

    // "%.Nf" in the C locale, sized to the amount: DBL_MAX prints 309 integer digits.
    CString number = FormatDoubleC('f', std::max(0, m_nDecimalPlaces), value);

    // Without the leading zero an amount below 1 loses the "0" before its separator. Only a
    // '0' with a fraction after it goes: 0.999 rounds to "1.00", whose 1 is the amount's own
    // digit, and without decimal places the "0" is all there is to show.
    if (value < 1.0 && !m_bLeadingZero && number.GetLength() > 1 && number[0] == '0') {
        number.SetAt(0, ' ');
        number.TrimLeft(' ');
    }

    const int point = number.ReverseFind('.');
    if (point >= 0)
        number.SetAt(point, m_cDecimalSeparator != '\0' ? m_cDecimalSeparator : ' ');

    CString integerPart = point >= 0 ? number.Left(point) : number;
    const CString rest = point >= 0 ? number.Mid(point) : CString();
    int missing = 0;
    if (limit >= 0) {
        const int length = integerPart.GetLength();
        if (length > limit)
            integerPart = integerPart.Mid(length - limit);
        missing = std::max(0, limit - length);
    }
    if (missing > 0 && m_bPadBeforeGrouping)
        integerPart = CString(m_cPadChar, missing) + integerPart;
    if (m_cThousandsSeparator != '\0') {
        int groupSize = 0;
        int unused = 0;
        if (ReadGroupingPair(m_strGrouping, groupSize, unused) >= 1 && groupSize > 0)
            GroupIntegerPart(integerPart, groupSize);
    }
    if (missing > 0 && !m_bPadBeforeGrouping)
        integerPart = CString(m_cPadChar, missing) + integerPart;

    strText = prefix + integerPart + rest + suffix;
}

int CGXBCurrencyFormat::FindDecimalSeparator(LPCSTR pszText, char cSeparator) const
{
    const char separator = cSeparator != '\0' ? cSeparator : m_cDecimalSeparator;
    if (separator == '\0' || pszText == nullptr)
        return -1;
    return CString(pszText).ReverseFind(separator);
}

BOOL CGXBCurrencyFormat::FindNumberSpan(LPCSTR pszText, int& nStart, int& nEnd) const
{
    nStart = -1;
    nEnd = -1;
    const CString text(pszText);
    int last = text.GetLength() - 1;
    while (last >= 0 && !IsDigit(text[last]))
        --last;
    if (last < 0)
        return FALSE;

    bool passedThousands = false;
    bool passedDecimal = false;
    int first = last;
    for (int i = last - 1; i >= 0; --i) {
        const char c = text[i];
        if (IsDigit(c)) {
        } else if (c == m_cThousandsSeparator && c != '\0') {
            passedThousands = true;
        } else if (c == m_cDecimalSeparator && c != '\0' && !passedThousands && !passedDecimal) {
            passedDecimal = true;
        } else {
            break;
        }
        first = i;
    }
    nStart = first;
    nEnd = last;
    return TRUE;
}

void CGXBCurrencyFormat::Copy(const CGXBCurrencyFormat& other)
{
    if (&other == this)
        return;
    m_bLeadingZero = other.m_bLeadingZero;
    m_bDecimalLine = other.m_bDecimalLine;
    m_bRightToLeftEntry = other.m_bRightToLeftEntry;
    m_bPadBeforeGrouping = other.m_bPadBeforeGrouping;
    m_strCurrencySymbol = other.m_strCurrencySymbol;
    m_strGrouping = other.m_strGrouping;
    m_cThousandsSeparator = other.m_cThousandsSeparator;
    m_cDecimalSeparator = other.m_cDecimalSeparator;
    m_cPadChar = other.m_cPadChar;
    m_crBackground = other.m_crBackground;
    m_crNegative = other.m_crNegative;
    m_crPositive = other.m_crPositive;
    m_crLine = other.m_crLine;
    m_nColorFlags = other.m_nColorFlags;
    m_nPositivePattern = other.m_nPositivePattern;
    m_nNegativePattern = other.m_nNegativePattern;
    m_nDigitLimit = other.m_nDigitLimit;
    m_nDecimalPlaces = other.m_nDecimalPlaces;
}

BOOL CGXBCurrencyFormat::IsEqual(const CGXBCurrencyFormat& other) const
{
    return m_bLeadingZero == other.m_bLeadingZero && m_bDecimalLine == other.m_bDecimalLine &&
           m_bRightToLeftEntry == other.m_bRightToLeftEntry &&
           m_bPadBeforeGrouping == other.m_bPadBeforeGrouping &&
           m_strCurrencySymbol == other.m_strCurrencySymbol &&
           m_strGrouping == other.m_strGrouping &&
           m_cThousandsSeparator == other.m_cThousandsSeparator &&
           m_cDecimalSeparator == other.m_cDecimalSeparator && m_cPadChar == other.m_cPadChar &&
           m_crBackground == other.m_crBackground && m_crNegative == other.m_crNegative &&
           m_crPositive == other.m_crPositive && m_crLine == other.m_crLine &&
           m_nColorFlags == other.m_nColorFlags &&
           m_nPositivePattern == other.m_nPositivePattern &&
           m_nNegativePattern == other.m_nNegativePattern &&
           m_nDigitLimit == other.m_nDigitLimit && m_nDecimalPlaces == other.m_nDecimalPlaces;
}

BOOL CGXBCurrencyFormat::IsNotEqual(const CGXBCurrencyFormat& other) const
{
    return !IsEqual(other);
}

BOOL CGXBCurrencyFormat::SetPadChar(char cPad)
{
    if (cPad >= '1' && cPad <= '9')
        return FALSE;
    m_cPadChar = cPad;
    return TRUE;
}

BOOL CGXBCurrencyFormat::SetGrouping(LPCSTR pszGrouping)
{
    int first = 0;
    int second = 0;
    if (pszGrouping == nullptr || ReadGroupingPair(pszGrouping, first, second) != 2 ||
        first < 0 || second != 0)
        return FALSE;
    m_strGrouping = pszGrouping;
    return TRUE;
}

void CGXBCurrencyFormat::SetBackgroundColor(COLORREF color)
{
    m_crBackground = color;
    m_nColorFlags |= kBackgroundColorSet;
}

void CGXBCurrencyFormat::SetNegativeColor(COLORREF color)
{
    m_crNegative = color;
    m_nColorFlags |= kNegativeColorSet;
}

void CGXBCurrencyFormat::SetPositiveColor(COLORREF color)
{
    m_crPositive = color;
    m_nColorFlags |= kPositiveColorSet;
}

BOOL CGXBCurrencyFormat::GetBackgroundColor(COLORREF& color) const
{
    if ((m_nColorFlags & kBackgroundColorSet) == 0)
        return FALSE;
    color = m_crBackground;
    return TRUE;
}

BOOL CGXBCurrencyFormat::GetNegativeColor(COLORREF& color) const
{
    if ((m_nColorFlags & kNegativeColorSet) == 0)
        return FALSE;
    color = m_crNegative;
    return TRUE;
}

BOOL CGXBCurrencyFormat::GetPositiveColor(COLORREF& color) const
{
    if ((m_nColorFlags & kPositiveColorSet) == 0)
        return FALSE;
    color = m_crPositive;
    return TRUE;
}

void CGXBCurrencyFormat::InsertGrouping(CString& strText, int nGroupSize) const
{
    const int decimal = FindDecimalSeparator(strText);
    CString integerPart = decimal >= 0 ? strText.Left(decimal) : strText;
    GroupIntegerPart(integerPart, nGroupSize);
    strText = integerPart + (decimal >= 0 ? strText.Mid(decimal) : CString());
}

void CGXBCurrencyFormat::GroupIntegerPart(CString& strInteger, int nGroupSize) const
{
    const int length = strInteger.GetLength();
    if (nGroupSize <= 0 || (length - 1) / nGroupSize < 1)
        return;
    CString grouped;
    for (int i = 0; i < length; ++i) {
        grouped += strInteger[i];
        const int right = length - 1 - i;
        if (right > 0 && right % nGroupSize == 0)
            grouped += m_cThousandsSeparator;
    }
    strInteger = grouped;
}
