/*
 * Accumulates running time, energy and peaks for one tariff. The constructor copies the tariff's
 * id, name and cost and works out its covered time once, so later changes to the major period do
 * not show here.
 */
#include "data/PeriodSummary.h"

#include "data/MajorPeriod.h"

#include <cmath>

// Rounds to the nearest second and adds in chunks that fit a UINT: 2,500,000,000 goes in as
// 1,000,000,000 twice and then 500,000,000. Zero or less adds nothing.
CDuration DurationFromSeconds(double seconds)
{
    CDuration duration;
    double left = std::floor(seconds + 0.5);
    constexpr double kChunk = 1000000000.0;
    while (left > 0.0) {
        const double part = left < kChunk ? left : kChunk;
        duration.AddSeconds(static_cast<UINT>(part));
        left -= part;
    }
    return duration;
}

CPeriodSummary::CPeriodSummary(const CMajorPeriod& period, const COleDateTime& start,
                               const COleDateTime& end)
    : m_majorId(period.GetId()), m_name(period.GetName()), m_kWhCost(period.GetKWhCost())
{
    period.GetCoveredSeconds(m_periodDuration, start, end);
}

void CPeriodSummary::AddSeconds(int seconds, float load, BOOL on)
{
    if (on) {
        m_onSeconds += seconds;
        // 900 seconds at a load of 4 add 0.25 x 4 = 1 kWh.
        m_kWh += seconds / 3600.0 * load;
    } else {
        m_offSeconds += seconds;
    }
}

void CPeriodSummary::UpdatePeakKW(float load, const COleDateTime& time)
{
    // Strictly greater, so the first of equal peaks keeps its time; starting from -1 lets a load
    // of 0 count.
    if (load > m_peakKW) {
        m_peakKW = load;
        m_peakKWTime = time;
        m_peakKWFound = TRUE;
    }
}

void CPeriodSummary::UpdatePeakDemand(float demand, const COleDateTime& time)
{
    if (demand > m_peakDemand) {
        m_peakDemand = demand;
        m_peakDemandTime = time;
        m_peakDemandFound = TRUE;
    }
}

BOOL CPeriodSummary::GetPeakKW(float& value, COleDateTime& time) const
{
    if (m_peakKWFound) {
        value = m_peakKW;
        time = m_peakKWTime;
    }
    return m_peakKWFound;
}

BOOL CPeriodSummary::GetPeakDemand(float& value, COleDateTime& time) const
{
    if (m_peakDemandFound) {
        value = m_peakDemand;
        time = m_peakDemandTime;
    }
    return m_peakDemandFound;
}

CDuration CPeriodSummary::GetOnDuration() const
{
    return DurationFromSeconds(m_onSeconds);
}

CDuration CPeriodSummary::GetOffDuration() const
{
    return DurationFromSeconds(m_offSeconds);
}
