/*
 * Counts, finds and strips the digits '0' to '9' by plain byte comparison, so the locale plays no
 * part. FindNthDigit turns a digit index into a byte position and CountDigitsBefore goes the other
 * way; the two removers edit the text in place.
 */
#include "grid/widgets/GXBCurrencyText.h"

#include <algorithm>

namespace {

bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

int CountDigits(const CString& text)
{
    return static_cast<int>(std::count_if(text.str().begin(), text.str().end(), IsDecimalDigit));
}

bool IsAllDigits(const CString& text)
{
    return std::all_of(text.str().begin(), text.str().end(), IsDecimalDigit);
}

// Skips n digits and stops at the next: in "$1,234" with n = 1, '1' is passed and '2' is found at
// position 3.
int FindNthDigit(const CString& text, int n)
{
    int seen = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (!IsDecimalDigit(text[i]))
            continue;
        if (seen >= n)
            return i;
        ++seen;
    }
    return -1;
}

int CountDigitsBefore(const CString& text, int position)
{
    const int end = std::min(position, text.GetLength());
    int count = 0;
    for (int i = 0; i < end; ++i)
        count += IsDecimalDigit(text[i]) ? 1 : 0;
    return count;
}

int LastDigitIndexBefore(const CString& text, int position)
{
    if (position < 2)
        return 0;
    // When position is 2 or more and no digit precedes it, this gives -1, not 0.
    return CountDigitsBefore(text, position) - 1;
}

int RemoveNonDigits(CString& text)
{
    const int before = text.GetLength();
    CString digits;
    for (int i = 0; i < before; ++i)
        if (IsDecimalDigit(text[i]))
            digits += text[i];
    text = digits;
    return before - text.GetLength();
}

int RemoveChar(CString& text, char c)
{
    const int before = text.GetLength();
    std::string kept;
    for (const char ch : text.str())
        if (ch != c)
            kept += ch;
    text = CString(std::move(kept));
    return before - text.GetLength();
}
