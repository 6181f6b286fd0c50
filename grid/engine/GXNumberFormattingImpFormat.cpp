#include "grid/engine/GXNumberFormattingImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/Exception.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/OleDateTime.h"

#include <cmath>
#include <cstdint>

// The formatting half of the feature: format codes to display text.

namespace {

constexpr unsigned kNumberValueType = 1;

// Percentages from here on would not fit the fixed-point text.
constexpr double kPercentLimit = 1.7976931348623156e306;

// The C form's '.' becomes the application data's decimal separator.
CString WithDecimalSeparator(CString text)
{
    const char sep = GXGetAppData()->m_cDecimalSep[0];
    if (sep != '.' && sep != '\0') {
        const int at = text.Find('.');
        if (at >= 0)
            text.SetAt(at, sep);
    }
    return text;
}

// |d| in fixed form with the thousands separator after every third integer digit from the
// decimal separator.
CString GroupedMagnitude(double d, unsigned places)
{
    const CGXAppData* appData = GXGetAppData();
    const CString fixed = WithDecimalSeparator(FormatDoubleC('f', static_cast<int>(places),
                                                             std::fabs(d)));
    int n = fixed.Find(appData->m_cDecimalSep[0]);
    if (n < 0)
        n = fixed.GetLength();
    CString out;
    for (int i = 0; i < fixed.GetLength(); ++i) {
        out += fixed[i];
        if (n > 3) {
            --n;
            if (n % 3 == 0)
                out += appData->m_cThousandSep[0];
        }
    }
    return out;
}

CString Fraction(double d, unsigned places)
{
    const double magnitude = std::fabs(d);
    const int digits = places >= 1 && places <= 6 ? static_cast<int>(places) : 3;
    auto denominator = static_cast<std::int64_t>(std::pow(10.0, digits + 2));
    double whole = std::floor(magnitude);
    // Rounded, not cut: a cut turned 1.001 into 1 99/100000 because the binary fraction lies
    // a hair below 0.001.
    auto numerator = static_cast<std::int64_t>(std::llround((magnitude - whole) *
                                                            static_cast<double>(denominator)));
    if (numerator >= denominator) {
        whole += 1.0;
        numerator = 0;
    }
    static const int kPrimes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
    for (const int prime : kPrimes) {
        if (prime > std::sqrt(static_cast<double>(numerator)))
            break;
        while (numerator % prime == 0 && denominator % prime == 0) {
            numerator /= prime;
            denominator /= prime;
        }
    }
    CString text(d < 0 ? '-' : ' ');
    // The whole part as a whole number of any size: an int conversion wrapped past 2^31.
    if (whole >= 1.0)
        text += FormatDoubleC('f', 0, whole);
    text.AppendFormat(" %lld/%lld", static_cast<long long>(numerator),
                      static_cast<long long>(denominator));
    return text;
}

CString DateText(double d, const char* format)
{
    return COleDateTime(d).Format(format);
}

} // namespace

CString CGXNumberFormattingImp::FormatNumber(unsigned format, unsigned places, double d,
                                             const CString& value)
{
    const int p = static_cast<int>(places);
    CString text;
    switch (format) {
    case 1: return WithDecimalSeparator(FormatDoubleC('e', p, d));
    case 2: return WithDecimalSeparator(FormatDoubleC('f', p, d));
    case 3: return WithDecimalSeparator(FormatDoubleC('g', p, d));
    case 4:
        text.Format(d < 0 ? "($%s)" : "$%s ", GroupedMagnitude(d, places).GetString());
        return text;
    case 5:
        text.Format(d < 0 ? "(%s)" : "%s ", GroupedMagnitude(d, places).GetString());
        return text;
    case 6: {
        // |d| clamped to the 32 bits shown; not a number shows 0x0.
        const double magnitude = std::isnan(d) ? 0.0 : std::fmin(std::fabs(d), 4294967295.0);
        text.Format("0x%X", static_cast<unsigned>(magnitude));
        return text;
    }
    case 7:
        if (!(d >= 0 && d < 2))    // not a number shows "?" too
            return CString("?");
        return CString(d >= 1 ? "1" : "0");
    case 8: return DateText(d, "%d-%b-%y");
    case 9: return DateText(d, "%d-%b");
    case 10: return DateText(d, "%b-%y");
    case 11:
        // The date alone, also for the day 1899-12-30, which the plain locale form would show
        // as the time 12:00:00 AM.
        return COleDateTime(std::trunc(d)).Format(VAR_DATEVALUEONLY, LOCALE_USER_DEFAULT);
    case 12: return CString();
    case 13:
        return COleDateTime(std::fmod(d, 1.0)).Format(VAR_TIMEVALUEONLY, LOCALE_USER_DEFAULT);
    case 14:
        if (d >= kPercentLimit)
            return CString(" Percent! ");
        return WithDecimalSeparator(FormatDoubleC('f', p, d * 100)) + "%";
    case 16: return DateText(d, "%d.%m.%Y");
    case 17: return DateText(d, "%Y-%m-%d");
    case 18: return COleDateTime(d).Format(0u, LOCALE_USER_DEFAULT);
    case 23:
        text.Format(d < 0 ? "(%s)" : " %s ", GroupedMagnitude(d, places).GetString());
        return text;
    case 24:
        if (!std::isfinite(d))
            return value;
        return Fraction(d, places);
    case 25: return DateText(d, "%I:%M %p");
    case 26: return DateText(d, "%I:%M:%S %p");
    case 27: return DateText(d, "%H:%M");
    case 28: {
        char localized[256];
        if (GetNumberFormatA(LOCALE_USER_DEFAULT, 0, FormatDoubleC('g', 14, d), nullptr,
                             localized, sizeof localized) == 0)
            return FormatNumber(5, places, d, value);
        text = localized;
        if (!text.IsEmpty() && text[text.GetLength() - 1] >= '0' &&
            text[text.GetLength() - 1] <= '9')
            text += ' ';
        return text;
    }
    case 29:
    case 30:
    case 31: return CString(" Format? ");
    default: return value;    // 0, 15, 19..22: the value text
    }
}

CString& CGXNumberFormattingImp::FormatValue(CString& strRet, const CGXStyle& style,
                                             LPCTSTR pszValue, unsigned nValueType,
                                             int /*nFormat*/, int /*nPlaces*/)
{
    CString value;
    unsigned valueType = nValueType;
    if (pszValue != nullptr) {
        value = pszValue;
    } else {
        if (style.GetIncludeValue())
            value = style.GetValue();
        valueType = style.GetValueType();
    }
    if (!style.GetIncludeFormat()) {
        strRet = value;
        return strRet;
    }
    const unsigned format = style.GetFormat();
    if (format == 12) {
        strRet.Empty();
        return strRet;
    }
    if (valueType != kNumberValueType) {
        strRet = value;
        return strRet;
    }
    // Stored numbers are in the C form whatever the separators, so the text converts as it
    // stands.
    const double d = AtofC(value);
    try {
        strRet = FormatNumber(format, style.GetPlaces(), d, value);
    } catch (CException* e) {
        // The value stays readable as it was stored.
        e->Delete();
        strRet = value;
    }
    return strRet;
}
