#pragma once

#include "data/Duration.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CMajorPeriod;

// ON and OFF time, energy and peaks of one major period of a rate schedule within a data
// range. Seconds and kWh add up in double, so thousands of short intervals do not drift.
class CPeriodSummary
{
public:
    CPeriodSummary(const CMajorPeriod& period, const COleDateTime& start,
                   const COleDateTime& end);
    CPeriodSummary(const CPeriodSummary&) = default;
    CPeriodSummary& operator=(const CPeriodSummary&) = default;
    virtual ~CPeriodSummary() = default;

    BOOL IsPeriod(int id) const { return id >= 0 && id == m_majorId; }
    void CountPeriod(BOOL on) { ++(on ? m_onCount : m_offCount); }
    void AddSeconds(int seconds, float load, BOOL on);
    void UpdatePeakKW(float load, const COleDateTime& time);
    void UpdatePeakDemand(float demand, const COleDateTime& time);
    BOOL GetPeakKW(float& value, COleDateTime& time) const;
    BOOL GetPeakDemand(float& value, COleDateTime& time) const;
    void SetKWhCost(float cost) { m_kWhCost = cost; }

    int GetId() const { return m_majorId; }
    const CString& GetName() const { return m_name; }
    const CDuration& GetPeriodDuration() const { return m_periodDuration; }
    int GetOnCount() const { return m_onCount; }
    CDuration GetOnDuration() const;
    float GetKWh() const { return static_cast<float>(m_kWh); }
    int GetOffCount() const { return m_offCount; }
    CDuration GetOffDuration() const;
    float GetKWhCost() const { return m_kWhCost; }

private:
    int m_majorId;
    CString m_name;
    CDuration m_periodDuration;
    int m_onCount = 0;
    double m_onSeconds = 0.0;
    double m_kWh = 0.0;
    int m_offCount = 0;
    double m_offSeconds = 0.0;
    BOOL m_peakKWFound = FALSE;
    float m_peakKW = -1.0f;
    COleDateTime m_peakKWTime;
    BOOL m_peakDemandFound = FALSE;
    float m_peakDemand = -1.0f;
    COleDateTime m_peakDemandTime;
    float m_kWhCost = 0.1f;
};

// A whole number of seconds held in double, as a duration.
CDuration DurationFromSeconds(double seconds);
