#pragma once

#include "views/graph/ViewTimeSeriesGraph.h"

#include "data/OwnerRSTS.h"
#include "data/RateSchedule.h"
#include "platform/core/Array.h"

// The time series with each point coloured by the rate period that covers it, a legend of the
// periods under the plot, and editing of a period from its legend entry. Keeps its own copy
// of the current schedule and the period owners of one day of buckets.
class CViewRateScheduleGraph : public CViewTimeSeriesGraph
{
    DECLARE_DYNCREATE(CViewRateScheduleGraph)

public:
    CViewRateScheduleGraph();
    ~CViewRateScheduleGraph() override;

    void OnInitialUpdate() override;
    int GetPointPeriodCount(int bucket) override;
    DWORD GetPointColor(int bucket, int period) override;
    int GetPointExtra() override;
    int GetLegendMargin() override;
    void EditRateSchedule(int entry) override;

    BOOL IsDayCached(int bucket) const;
    void CacheDay(int bucket);

    const CRateSchedule& GetRateSchedule() const { return m_schedule; }
    DWORD GetGapColor() const { return m_gapColor; }
    int GetLegendCount() const { return m_nLegendCount; }
    int GetLegendColumns() const { return m_nLegendColumns; }
    int GetLegendRows() const { return m_nLegendRows; }

protected:
    afx_msg LRESULT OnRateScheduleChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CRateSchedule m_schedule;
    BOOL m_bCacheValid = FALSE;
    DWORD m_gapColor = 0;
    int m_nCacheFirst = 0;
    CArray<COwnerRSTS> m_dayOwners;
};
