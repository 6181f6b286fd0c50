#include "bench/grid/TableRows.h"

#include "bench/support/YearOfRecords.h"
#include "data/LoggerData.h"
#include "data/TimestampTOU.h"
#include "platform/core/Time.h"
#include "platform/core/TimeZone.h"

#include <cstdio>

namespace bench {

const std::vector<TableRow>& TableRows()
{
    static const std::vector<TableRow> rows = [] {
        const CLoggerData& data = YearOfRecords();
        const auto& records = data.GetRecords();
        std::vector<TableRow> made;
        made.reserve(static_cast<std::size_t>(records.GetCount()));
        double kWh = 0.0;
        for (int i = 0; i < records.GetCount(); ++i) {
            const CTimestampTOU& record = records.GetAt(i);
            const std::time_t when = record.GetTime().GetTime();
            const std::time_t next =
                i + 1 < records.GetCount() ? records.GetAt(i + 1).GetTime().GetTime() : when;
            const long long seconds = static_cast<long long>(next - when);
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

const char* FormatCell(const TableRow& row, int column, char* buffer)
{
    const CTime time(row.when);
    switch (column) {
    case 0:
        std::snprintf(buffer, 64, "%d/%d/%04d", time.GetMonth(TimeZone::Fixed),
                      time.GetDay(TimeZone::Fixed), time.GetYear(TimeZone::Fixed));
        break;
    case 1: {
        const int hour = time.GetHour(TimeZone::Fixed);
        std::snprintf(buffer, 64, "%d:%02d:%02d %s", hour % 12 == 0 ? 12 : hour % 12,
                      time.GetMinute(TimeZone::Fixed), time.GetSecond(TimeZone::Fixed),
                      hour < 12 ? "AM" : "PM");
        break;
    }
    case 2:
        std::snprintf(buffer, 64, "%s", row.state.GetString());
        break;
    case 3:
        std::snprintf(buffer, 64, "%lld:%02lld:%02lld", row.durationSeconds / 3600,
                      row.durationSeconds / 60 % 60, row.durationSeconds % 60);
        break;
    case 4:
        std::snprintf(buffer, 64, "%.2f", static_cast<double>(row.durationSeconds) / 60.0);
        break;
    default:
        std::snprintf(buffer, 64, "%.3f", row.cumulativeKWh);
        break;
    }
    return buffer;
}

} // namespace bench
