#pragma once

#include "data/MinorPeriod.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <memory>
#include <vector>

class CDuration;
class COleDateTime;

// One tariff of a rate schedule: name, graph colour, cost per kWh and the minor periods that
// say when it applies. Owns copies of its minor periods, in the order the user sees them.
class CMajorPeriod
{
public:
    CMajorPeriod();                              // defaults and a new id
    explicit CMajorPeriod(int id);               // defaults; the counter is not touched
    CMajorPeriod(const CMajorPeriod& other);
    CMajorPeriod& operator=(const CMajorPeriod& other);
    virtual ~CMajorPeriod();

    // Same name, colour, cost and minor periods in the same order; the id does not count.
    BOOL IsEqual(const CMajorPeriod& other) const;

    int GetId() const { return m_id; }
    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color) { m_color = color; }
    float GetKWhCost() const { return m_kWhCost; }
    void SetKWhCost(float cost) { m_kWhCost = cost; }

    int GetMinorPeriodCount() const { return static_cast<int>(m_minorPeriods.size()); }
    CMinorPeriod* GetMinorPeriodAt(int i) const;
    CMinorPeriod* FindMinorPeriod(int id) const;
    int FindMinorPeriodIndex(int id) const;
    // Stores a copy owned by this period at position, or at the end.
    void InsertMinorPeriod(const CMinorPeriod& period, int position);
    void AddMinorPeriod(const CMinorPeriod& period) { InsertMinorPeriod(period, -1); }
    // The index the period had, or -1 when no minor period has its id.
    int DeleteMinorPeriod(const CMinorPeriod& period);
    void RemoveAllMinorPeriods();
    // Everything but the id becomes the default period: "Default", red, 0.1 $/kWh, one minor
    // period covering the whole year.
    void AddDefaultMinorPeriod();

    // The last minor period that covers the moment decides.
    BOOL CoversTime(int month, int day, int hour, int minute, int second,
                    const CDayOfWeek& weekday, int& secondsToEnd) const;
    // The nearest opening of any window within limit seconds of from.
    BOOL FindNextWindowStart(const COleDateTime& from, int limit, int& seconds) const;
    // Seconds of [from, to) of that day that the windows cover; overlapping windows count twice.
    int GetCoveredSecondsOnDay(int month, int day, const CDayOfWeek& weekday, int from,
                               int to) const;
    // Seconds of [start, end) that the windows cover.
    void GetCoveredSeconds(CDuration& duration, const COleDateTime& start,
                           const COleDateTime& end) const;

private:
    void CopyFrom(const CMajorPeriod& other);

    CString m_name;
    int m_id;
    COLORREF m_color = 0;
    float m_kWhCost = 0.1f;
    std::vector<std::unique_ptr<CMinorPeriod>> m_minorPeriods;
};
