/*
 * Turns text into 32-bit integers in two stages: a scan shared by both types gathers sign,
 * magnitude and length in 64 bits, then each reader fits the result into its own range. The
 * whole-text and sequence readers build on the LONG reader and use its character count to find
 * where a number ended.
 */
#include "platform/core/IntegerText.h"

#include <cstdint>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads blanks, a sign and digits; the magnitude saturates at `limit` so that no digit string,
// however long, overflows.
struct Scan
{
    bool negative = false;
    std::uint64_t magnitude = 0;
    bool saturated = false;
    int chars = 0;
};

// Saturating leaves the magnitude at limit + 1, and a further digit lifts it over the limit again,
// so it stays there while p still passes every digit. With a 32-bit limit the product fits in 64
// bits.
Scan ScanDigits(const char* text, std::uint64_t limit)
{
    Scan scan;
    if (text == nullptr)
        return scan;
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    if (*p == '+' || *p == '-')
        scan.negative = *p++ == '-';
    const char* digits = p;
    while (*p >= '0' && *p <= '9') {
        scan.magnitude = scan.magnitude * 10 + static_cast<std::uint64_t>(*p - '0');
        if (scan.magnitude > limit) {
            scan.magnitude = limit + 1;
            scan.saturated = true;
        }
        ++p;
    }
    // Blanks or a sign without a digit count as nothing read: " -x" gives 0, not 2.
    scan.chars = p == digits ? 0 : static_cast<int>(p - text);
    return scan;
}

}  // namespace

LONG ReadLongText(const char* text, CIntegerRead* read)
{
    // "-2147483648" fits exactly and is not stopped; "2147483648" passes the scan and is clamped
    // to 2147483647 below.
    constexpr std::uint64_t kMaxMagnitude = std::uint64_t{INT32_MAX} + 1;   // of INT32_MIN
    const Scan scan = ScanDigits(text, kMaxMagnitude);
    std::int64_t value = scan.negative ? -static_cast<std::int64_t>(scan.magnitude)
                                       : static_cast<std::int64_t>(scan.magnitude);
    bool stopped = false;
    if (value > INT32_MAX) {
        value = INT32_MAX;
        stopped = true;
    } else if (value < INT32_MIN) {
        value = INT32_MIN;
        stopped = true;
    }
    if (read != nullptr)
        *read = CIntegerRead{scan.chars, stopped};
    return static_cast<LONG>(value);
}

DWORD ReadDWordText(const char* text, CIntegerRead* read)
{
    const Scan scan = ScanDigits(text, UINT32_MAX);
    // Past the range the minus sign no longer matters: "-4294967296" gives 4294967295, stopped.
    const bool stopped = scan.magnitude > UINT32_MAX;
    DWORD value = UINT32_MAX;
    if (!stopped) {
        const auto magnitude = static_cast<std::uint32_t>(scan.magnitude);
        value = scan.negative ? 0u - magnitude : magnitude;
    }
    if (read != nullptr)
        *read = CIntegerRead{scan.chars, stopped};
    return value;
}

bool ReadWholeLong(const char* text, LONG& value)
{
    CIntegerRead read;
    const LONG v = ReadLongText(text, &read);
    // Null text leaves here too, with nChars 0, before the loop would read it.
    if (read.nChars == 0 || read.bStopped)
        return false;
    for (const char* rest = text + read.nChars; *rest != '\0'; ++rest) {
        if (!IsBlank(*rest))
            return false;
    }
    value = v;
    return true;
}

int ReadLongSequence(const char* text, LONG* values, int maxCount)
{
    if (text == nullptr)
        return 0;
    int count = 0;
    while (count < maxCount) {
        CIntegerRead read;
        const LONG value = ReadLongText(text, &read);
        // Only a missing number ends the sequence; one out of range is stored at its limit and
        // reading goes on.
        if (read.nChars == 0)
            break;
        values[count++] = value;
        text += read.nChars;
    }
    return count;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
