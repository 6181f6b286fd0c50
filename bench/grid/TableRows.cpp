/*
 * Turns a year of logged transitions into table rows and writes the text of any cell on request.
 * The rows are computed once, in record order, because each duration needs the following record
 * and the energy is a running total. The formatting keeps no state: it reads one row and writes
 * into the caller's buffer, so the grid and the Qt models can share it.
 */
#include "bench/grid/TableRows.h"

#include "bench/support/YearOfRecords.h"
#include "data/LoggerData.h"
#include "data/TimestampTOU.h"
#include "platform/core/Time.h"
#include "platform/core/TimeZone.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace bench {

const std::vector<TableRow>& TableRows()
{
    // Built by the first call and kept until the program ends, so references to it stay valid. The
    // first call bears the whole cost.
    static const std::vector<TableRow> rows = [] {
        const CLoggerData& data = YearOfRecords();
        const auto& records = data.GetRecords();
        std::vector<TableRow> made;
        made.reserve(static_cast<std::size_t>(records.GetCount()));
        double kWh = 0.0;
        for (int i = 0; i < records.GetCount(); ++i) {
            const CTimestampTOU& record = records.GetAt(i);
            const std::time_t when = record.GetTime().GetTime();
            // The last record has no successor and gets its own time, so its duration is 0 and it
            // adds no energy.
            const std::time_t next =
                i + 1 < records.GetCount() ? records.GetAt(i + 1).GetTime().GetTime() : when;
            const long long seconds = static_cast<long long>(next - when);
            // Power times hours: a load of 2 kW that is on for 1800 seconds adds 2 * 1800 / 3600 =
            // 1 kWh. The sum is raised before the row is made, so a row's total includes its own
            // interval.
            if (record.IsOn())
                kWh += data.GetConnectedLoadKW() * static_cast<double>(seconds) / 3600.0;
            CString state;
            record.GetStateText(state);
            made.push_back({when, state, seconds, kWh});
        }
        return made;
    }();
    return rows;
}

namespace {

// Writes value with at least minDigits digits (zeros in front), as printf's "%0Nd" does for a
// value that is not negative; returns the end.
char* PutUnsigned(char* out, unsigned value, int minDigits)
{
    // Digits are gathered from the lowest up and then written in reverse: 7 with two digits is
    // stored as 7, 0 and comes out as 07. The loop runs at least once, so 0 gives a digit too.
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (; n < minDigits; ++n)
        digits[n] = '0';
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

// printf's "%.Nf"; NULL when the text does not fit.
char* PutFixed(char* out, char* end, double value, int places)
{
    // to_chars writes no terminating zero; FormatCell adds it.
    const std::to_chars_result result =
        std::to_chars(out, end, value, std::chars_format::fixed, places);
    return result.ec == std::errc{} ? result.ptr : nullptr;
}

} // namespace

// Both views ask for every cell's text, so the texts are written by hand rather than through
// snprintf, which cost more than the rest of a grid cell's work; the texts are printf's.
const char* FormatCell(const TableRow& row, int column, char* buffer)
{
    // The last of the 64 bytes is kept for the terminating zero.
    char* const end = buffer + 63;
    char* out = buffer;
    std::tm fields{};
    const bool timeColumn = column == 0 || column == 1;
    // Only the first two columns pay for splitting the time into fields. If that fails the fields
    // are all zero, and the row shows 1/0/1900 and 12:00:00 AM.
    if (timeColumn && CTime(row.when).GetLocalTm(&fields, TimeZone::Fixed) == nullptr)
        fields = std::tm{};
    switch (column) {
    case 0:
        out = PutUnsigned(out, static_cast<unsigned>(fields.tm_mon + 1), 1);
        *out++ = '/';
        out = PutUnsigned(out, static_cast<unsigned>(fields.tm_mday), 1);
        *out++ = '/';
        out = PutUnsigned(out, static_cast<unsigned>(fields.tm_year + 1900), 4);
        break;
    case 1: {
        const int hour = fields.tm_hour;
        // Hours 0 and 12 are both written as 12, and 13 becomes 1; the AM or PM below comes from
        // the full hour.
        out = PutUnsigned(out, static_cast<unsigned>(hour % 12 == 0 ? 12 : hour % 12), 1);
        *out++ = ':';
        out = PutUnsigned(out, static_cast<unsigned>(fields.tm_min), 2);
        *out++ = ':';
        out = PutUnsigned(out, static_cast<unsigned>(fields.tm_sec), 2);
        *out++ = ' ';
        *out++ = hour < 12 ? 'A' : 'P';
        *out++ = 'M';
        break;
    }
    case 2: {
        // A longer state text is cut to the 63 bytes that fit before the terminating zero.
        const int length = std::min(row.state.GetLength(), 63);
        std::memcpy(out, row.state.GetString(), static_cast<std::size_t>(length));
        out += length;
        break;
    }
    case 3:
        // PutUnsigned takes no negative value and nothing beyond 32 bits, so such durations go
        // through snprintf.
        if (row.durationSeconds < 0 || row.durationSeconds / 3600 > 0xFFFFFFFFLL) {
            std::snprintf(buffer, 64, "%lld:%02lld:%02lld", row.durationSeconds / 3600,
                          row.durationSeconds / 60 % 60, row.durationSeconds % 60);
            return buffer;
        }
        // 3725 seconds become 1:02:05: 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5.
        out = PutUnsigned(out, static_cast<unsigned>(row.durationSeconds / 3600), 1);
        *out++ = ':';
        out = PutUnsigned(out, static_cast<unsigned>(row.durationSeconds / 60 % 60), 2);
        *out++ = ':';
        out = PutUnsigned(out, static_cast<unsigned>(row.durationSeconds % 60), 2);
        break;
    case 4:
        out = PutFixed(out, end, static_cast<double>(row.durationSeconds) / 60.0, 2);
        break;
    default:
        out = PutFixed(out, end, row.cumulativeKWh, 3);
        break;
    }
    // Only PutFixed returns null. snprintf then writes the number again, cut to the buffer and
    // terminated.
    if (out == nullptr) {
        std::snprintf(buffer, 64, column == 4 ? "%.2f" : "%.3f",
                      column == 4 ? static_cast<double>(row.durationSeconds) / 60.0
                                  : row.cumulativeKWh);
        return buffer;
    }
    *out = '\0';
    return buffer;
}

} // namespace bench
