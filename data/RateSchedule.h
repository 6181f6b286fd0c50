#pragma once

#include "data/MajorPeriod.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <memory>
#include <vector>

struct RateScheduleCheckResult;

// A named list of major periods that says which tariff applies at every moment of a year.
// Owns copies of its major periods, in the order the user sees them.
class CRateSchedule
{
public:
    CRateSchedule();                             // no major periods
    CRateSchedule(const CRateSchedule& other);   // the path is not copied
    CRateSchedule& operator=(const CRateSchedule& other);
    virtual ~CRateSchedule();

    // Same name and equal major periods in the same order; is-default, path and ids do not count.
    BOOL IsEqual(const CRateSchedule& other) const;
    bool operator!=(const CRateSchedule& other) const { return !IsEqual(other); }

    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    const CString& GetPath() const { return m_path; }
    void SetPath(const CString& path) { m_path = path; }
    BOOL IsDefault() const { return m_isDefault; }
    void ClearDefault() { m_isDefault = FALSE; }

    int GetMajorPeriodCount() const { return static_cast<int>(m_majorPeriods.size()); }
    CMajorPeriod* GetMajorPeriodAt(int i) const;
    int FindMajorPeriodIndex(int id) const;
    CMajorPeriod* FindMajorPeriod(int id) const;
    CMinorPeriod* FindMinorPeriod(int id) const;
    // Kind 0 looks up a major id, kind 1 a minor id; both indexes are -1 when nothing matches.
    void FindTreeItemPeriods(int kind, int id, int& majorIndex, int& minorIndex) const;

    void InsertMajorPeriod(const CMajorPeriod& period, int position);
    void AddMajorPeriod(const CMajorPeriod& period) { InsertMajorPeriod(period, -1); }
    int DeleteMajorPeriod(const CMajorPeriod& period);
    void RemoveAllMajorPeriods();
    BOOL ReplaceMajorPeriod(const CMajorPeriod& period);
    BOOL ReplaceMinorPeriod(const CMinorPeriod& period);

    // Whether another major period already has the period's colour or name; message then says
    // which (the name wins when both clash with the same period).
    BOOL IsNameUsed(const CMajorPeriod& period, CString& message) const;

    // One major period "Default" covering every minute of the year.
    void SetDefault();

    // Fills the result with the first minute of the leap year that no period or two periods
    // cover, for weekdays and weekends; returns its ok field. Defined with the check.
    BOOL CheckCoverage(RateScheduleCheckResult& result) const;

    static BOOL IsValidDayType(int dayType) { return dayType >= 0 && dayType <= 2; }

private:
    BOOL m_isDefault = TRUE;
    CString m_name;
    CString m_path;
    std::vector<std::unique_ptr<CMajorPeriod>> m_majorPeriods;
};
