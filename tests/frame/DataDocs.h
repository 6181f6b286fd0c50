#pragma once

#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "data/TimestampTOU.h"
#include "platform/core/String.h"

#include <memory>
#include <ostream>
#include <vector>

// Documents for the data-file dialogs and the tree, built in memory.

constexpr BYTE kWasOff = 0x01;
constexpr BYTE kTurnedOff = 0x00;
constexpr BYTE kTurnedOn = 0x80;
constexpr BYTE kWasOn = 0x81;

// 13 May 2015 00:00:00 in the loggers' fixed zone (UTC-5): 1431475200 (midnight UTC) + 5 h.
constexpr LONG kMay13 = 1431493200;
constexpr LONG kHour = 3600;
constexpr LONG kMinute = 60;

struct Rec
{
    LONG time;
    BYTE state;
};

// For the case tables that hold records (gtest would print the bytes, padding included).
inline void PrintTo(const Rec& r, std::ostream* os)
{
    *os << "{ " << r.time << ", 0x" << std::hex << int{r.state} << std::dec << " }";
}

inline CLoggerData* MakeData(const char* serial, const std::vector<Rec>& recs, float kW = -1.0f)
{
    auto* data = new CLoggerData;
    data->SetSerialNumber(serial);
    data->SetConnectedLoadKW(kW);
    for (const Rec& r : recs) {
        CTimestampTOU record;
        record.SetFromRecord(r.time, r.state);
        data->GetRecords().Add(record);
    }
    data->RecomputeSummary();
    return data;
}

// n records from 13 May 2015 10:00, one a minute, alternating ON and OFF.
inline std::vector<Rec> Minutes(int n, LONG from = kMay13 + 10 * kHour)
{
    std::vector<Rec> recs;
    for (int i = 0; i < n; ++i)
        recs.push_back({from + i * kMinute, i == 0 ? kWasOff : (i % 2 ? kTurnedOn : kTurnedOff)});
    return recs;
}

// n records from 13 May 2015 00:00, one an hour, alternating ON and OFF: days of data, as
// much as the graphs need to draw.
inline std::vector<Rec> Hours(int n)
{
    std::vector<Rec> recs = Minutes(n, kMay13);
    for (int i = 0; i < n; ++i)
        recs[i].time = kMay13 + i * kHour;
    return recs;
}

// A document that nothing deletes behind the test's back.
inline std::unique_ptr<CLoggerDataDoc> MakeDoc()
{
    auto doc = std::make_unique<CLoggerDataDoc>();
    doc->m_bAutoDelete = FALSE;
    return doc;
}

// A single-logger document of one member named file.
inline std::unique_ptr<CLoggerDataDoc> SingleDoc(const char* file, CLoggerData* data)
{
    auto doc = MakeDoc();
    doc->AddMember(data, file);
    return doc;
}

// A combined document of the members given, in that order.
inline std::unique_ptr<CLoggerDataDoc> CombinedDoc(
    const std::vector<std::pair<const char*, CLoggerData*>>& members)
{
    auto doc = MakeDoc();
    doc->SetCombined();
    for (const auto& [file, data] : members)
        doc->AddMember(data, file);
    return doc;
}
