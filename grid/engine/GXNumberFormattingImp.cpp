#include "grid/engine/GXNumberFormattingImp.h"

#include "grid/engine/GXAppData.h"
#include "platform/core/LocaleInfo.h"

#include <cstdint>

// The parsing half of the feature and its installer; the formatting half is in
// GXNumberFormattingImpFormat.cpp.

namespace {

// The conversion of a plain decimal ("-1249.875": a sign, at most 15 digits, a point) without
// the library: its digits as an integer and the power of ten are both exact doubles, so the
// one rounding of the division is the correct one. FALSE when the text is not of that form;
// the library then decides. Every value typed or set into a cell passes here.
bool PlainDecimal(const char* s, int n, double& value)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6, 1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    int i = 0;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    std::uint64_t digits = 0;
    int count = 0;
    int decimals = 0;
    bool point = false;
    for (; i < n; ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            if (++count > 15)
                return false;
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            if (point)
                ++decimals;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (count == 0)
        return false;
    const double magnitude = static_cast<double>(digits) / kPowers[decimals];
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

BOOL CGXNumberFormattingImp::ParseNumber(LPCTSTR pszValue, double& d, unsigned* pnFormat,
                                         unsigned* pnPlaces)
{
    if (pszValue == nullptr)
        return FALSE;
    const CGXAppData* appData = GXGetAppData();
    const char sep = appData->m_cDecimalSep[0];
    const char ths = appData->m_cThousandSep[0];

    const char* p = pszValue;
    while (*p == ' ')
        ++p;
    bool parentheses = false;
    bool currency = false;
    if (*p == '(') {
        parentheses = true;
        ++p;
    }
    if (*p == '$') {
        currency = true;
        ++p;
    }

    constexpr int kMaxScanned = 257;
    constexpr int kMaxThousands = 19;
    int thousands[kMaxThousands];
    int thousandCount = 0;
    int sepPos = -1;
    int expPos = -1;
    int closePos = -1;
    int endPos = -1;
    int digits = 0;
    int decimals = 0;
    // Every value typed into a cell passes here: the text to convert goes into a buffer on the
    // stack, which holds every character the scan can take and the terminating zero.
    char buffer[kMaxScanned + 1];
    int length = 0;
    int i = 0;
    for (; p[i] != '\0'; ++i) {
        if (i >= kMaxScanned)
            return FALSE;
        const char c = p[i];
        if (endPos >= 0) {
            if (c != ' ')
                return FALSE;    // trailing blanks end the number
        } else if (c == ths) {
            if (thousandCount == kMaxThousands)
                return FALSE;
            thousands[thousandCount++] = i;
        } else if (c == sep) {
            if (sepPos >= 0)
                return FALSE;
            sepPos = i;
            // Deliberate: the conversion runs in the "C" locale, so the decimal separator
            // goes into the buffer as '.'.
            buffer[length++] = '.';
        } else if (c == '+' || c == '-') {
            if (parentheses)
                return FALSE;
            buffer[length++] = c;
        } else if (c == 'E' || c == 'e') {
            if (expPos >= 0 || parentheses)
                return FALSE;
            expPos = i;
            buffer[length++] = c;
        } else if (c >= '0' && c <= '9') {
            buffer[length++] = c;
            if (expPos < 0) {
                ++digits;
                if (sepPos >= 0)
                    ++decimals;
            }
        } else if (c == ')') {
            if (!parentheses || p[i + 1] != '\0')
                return FALSE;
            closePos = i;
            buffer[length++] = c;
        } else if (c == ' ') {
            endPos = i;
        } else {
            return FALSE;
        }
    }
    if (endPos < 0)
        endPos = i;

    // Each group between thousands separators holds exactly three digits.
    if (thousandCount > 0) {
        const int reference = sepPos >= 0 ? sepPos
                              : closePos >= 0 ? closePos
                              : expPos >= 0 ? expPos
                                            : endPos;
        for (int t = 0; t < thousandCount; ++t) {
            if ((reference - thousands[t]) % 4 != 0)
                return FALSE;
        }
    }

    buffer[length] = '\0';
    if (length == 0 || (length == 1 && (buffer[0] < '0' || buffer[0] > '9')))
        return FALSE;
    const int numberLength = length - (parentheses ? 1 : 0);
    double value = 0.0;
    if (!PlainDecimal(buffer, numberLength, value)) {
        char* end = nullptr;
        value = StrToDoubleC(buffer, &end);
        if (end != buffer + numberLength)
            return FALSE;
    }
    if (parentheses && buffer[length - 1] != ')')
        return FALSE;
    if (parentheses)
        value = -value;

    if (decimals > 15)
        decimals = 15;
    if (digits > 16)
        digits = 16;
    if (pnFormat != nullptr && pnPlaces != nullptr) {
        if (expPos >= 0) {
            *pnFormat = 1;
            *pnPlaces = static_cast<unsigned>(digits > 0 ? digits - 1 : 0);
        } else {
            *pnFormat = currency ? 4 : (thousandCount > 0 || parentheses) ? 5 : 2;
            *pnPlaces = static_cast<unsigned>(decimals);
        }
    }
    d = value;
    return TRUE;
}

void GXInstallNumberFormattingImp()
{
    CGXAppData* appData = GXGetAppData();
    if (appData->m_pNumberFormattingImp != nullptr)
        return;
    auto* imp = new CGXNumberFormattingImp;
    appData->m_pNumberFormattingImp = imp;
    appData->AddToDeleteList(imp);
}
