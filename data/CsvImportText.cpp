/*
 * Turns pieces of a CSV line into labels, numbers and record times, and builds the import's error
 * texts. The functions keep no state between calls, and the views they return point into the
 * caller's line, so they last only as long as its bytes. Results come back through reference
 * parameters, with a bool telling whether a number or time was valid.
 */
#include "data/CsvImportText.h"

#include "data/RecordTime.h"
#include "platform/core/TimeZone.h"
#include "resources/resource.h"

#include <charconv>
#include <iterator>

namespace {

// Must stay in the order of CsvHeaderLabel, because the index of the match is cast to it. The
// first match wins, so a label that begins another one has to come after it.
constexpr UINT kLabelIds[] = {
    IDS_CSV_SERIAL_NUMBER, IDS_CSV_DESCRIPTION,           IDS_CSV_CONNECTED_LOAD,
    IDS_CSV_ENERGY_COST,   IDS_CSV_LOGGER_RESET,          IDS_CSV_TOTAL_TIME_SINCE_RESET,
    IDS_CSV_ON_TIME_SINCE_RESET,
};

// Compares bytes directly, since isspace depends on the locale and is undefined for negative char
// values.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string_view CsvCutTrailingCommas(std::string_view line)
{
    while (!line.empty() && line.back() == ',')
        line.remove_suffix(1);
    return line;
}

bool CsvStartsWithDigit(std::string_view line)
{
    return !line.empty() && IsDigit(line.front());
}

CsvHeaderLabel MatchCsvHeaderLabel(std::string_view line, std::string_view& rest)
{
    for (std::size_t i = 0; i < std::size(kLabelIds); ++i) {
        CString label;
        // A label that cannot be loaded is passed over; an empty text would match every line.
        if (!label.LoadString(kLabelIds[i]))
            continue;
        const std::string_view text(label.GetString(), static_cast<std::size_t>(label.GetLength()));
        if (line.substr(0, text.size()) == text) {
            rest = line.substr(text.size());
            return static_cast<CsvHeaderLabel>(i);
        }
    }
    rest = {};
    return CsvHeaderLabel::none;
}

bool IsCsvRecordLine(std::string_view line)
{
    return line.size() > 2 && line.substr(0, 2) != ",,";
}

// Works on a copy of pos, so a failure leaves both pos and value untouched. From " -42,7" it reads
// -42 and leaves pos on the comma.
bool ScanCsvInt(std::string_view text, std::size_t& pos, int& value)
{
    std::size_t at = pos;
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    const std::size_t digitsStart = at;
    int number = 0;
    while (at < text.size() && IsDigit(text[at])) {
        // Nine digits reach 999999999 at most, which fits an int, so the sum cannot overflow.
        // Leading zeros count as digits.
        if (at - digitsStart == 9)
            return false;    // no value that large is valid anywhere in the file
        number = number * 10 + (text[at] - '0');
        ++at;
    }
    if (at == digitsStart)
        return false;
    value = negative ? -number : number;
    pos = at;
    return true;
}

double ScanCsvDouble(std::string_view text)
{
    // from_chars, unlike strtod, never follows the process locale; it takes no blanks or
    // plus sign, so those are stepped over first.
    std::size_t at = 0;
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    if (at < text.size() && text[at] == '+')
        ++at;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    (void)end;
    // A number outside the range of double also gives 0.
    return error == std::errc() ? value : 0.0;
}

bool CsvFixedZoneTime(int year, int month, int day, int hour, int minute, int second,
                      LONGLONG& time)
{
    // The month is tested first so that DaysInMonth is never asked about a month outside 1 to 12.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    time = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second +
           kFixedZoneOffsetSeconds;
    return true;
}

bool CsvRecordTime(int year, int month, int day, int hour, int minute, int second, LONG& time)
{
    // Computed in 64 bits and checked before the cast, so a time too large for a record is
    // refused, not cut short.
    LONGLONG t = 0;
    if (!CsvFixedZoneTime(year, month, day, hour, minute, second, t) ||
        !IsRepresentableRecordTime(t))
        return false;
    time = static_cast<LONG>(t);
    return true;
}

CString CsvReadErrorMessage(const CString& path)
{
    CString reading;
    reading.LoadString(IDS_CSV_ERROR_READING);
    CString text;
    text.Format(IDS_CSV_READ_ERROR, reading.GetString(), path.GetString());
    return text;
}

// The format behind id must take an int and then a string, in that order.
CString CsvLineMessage(UINT id, int lineNumber, const CString& path)
{
    CString text;
    text.Format(id, lineNumber, path.GetString());
    return text;
}
