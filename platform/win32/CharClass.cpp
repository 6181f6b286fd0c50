/*
 * Classifies and case-maps UTF-16 text with QChar's Unicode data. The two buffer functions share
 * MapBuffer, which rewrites the text in place and takes the case mapping as a parameter.
 */
#include "platform/win32/CharClass.h"

#include <QChar>

namespace {

template <class Map>
DWORD MapBuffer(WCHAR* text, DWORD length, Map map)
{
    if (text == nullptr)
        return 0;
    for (DWORD i = 0; i < length; ++i) {
        const char16_t unit = text[i];
        // The bound is tested before the next unit is read; a high surrogate in the last position
        // therefore counts as a lone one.
        if (QChar::isHighSurrogate(unit) && i + 1 < length &&
            QChar::isLowSurrogate(text[i + 1])) {
            const char32_t mapped = map(QChar::surrogateToUcs4(unit, text[i + 1]));
            // A simple mapping never leaves the supplementary planes; still, only a pair that
            // stays a pair is written back.
            if (QChar::requiresSurrogates(mapped)) {
                text[i] = QChar::highSurrogate(mapped);
                text[i + 1] = QChar::lowSurrogate(mapped);
            }
            // Steps over the low half, so that with the loop's own increment a pair advances by
            // two.
            ++i;
            continue;
        }
        if (QChar::isSurrogate(unit))
            continue;
        const char32_t mapped = map(char32_t{unit});
        // A result that needs two units would not fit in this one, so the original stays.
        if (!QChar::requiresSurrogates(mapped))
            text[i] = static_cast<WCHAR>(mapped);
    }
    return length;
}

} // namespace

BOOL IsCharAlphaW(WCHAR ch)
{
    return QChar::isLetter(char32_t{ch}) ? TRUE : FALSE;
}

BOOL IsCharAlphaNumericW(WCHAR ch)
{
    const char32_t c = ch;
    return QChar::isLetter(c) || QChar::category(c) == QChar::Number_DecimalDigit ? TRUE : FALSE;
}

DWORD CharUpperBuffW(WCHAR* lpsz, DWORD cchLength)
{
    return MapBuffer(lpsz, cchLength, [](char32_t c) { return QChar::toUpper(c); });
}

DWORD CharLowerBuffW(WCHAR* lpsz, DWORD cchLength)
{
    return MapBuffer(lpsz, cchLength, [](char32_t c) { return QChar::toLower(c); });
}
