#pragma once

#include "views/graph/GraphAttributes.h"
#include "views/graph/ViewGraph.h"

#include "data/TimeSeries.h"

#include <cstdint>
#include <vector>

// The time series as a curve: the ON share (or, with a connected load, the weighted share) of
// each bucket, a week or a month at a time, scrolled across the whole data range. The
// rate-schedule graph derives from it (kind 4) and colours the points by rate period.
class CViewTimeSeriesGraph : public CViewGraph
{
    DECLARE_DYNCREATE(CViewTimeSeriesGraph)

public:
    struct CLegendEntry
    {
        CString name;
        DWORD color = 0;
    };
    static constexpr int kLegendEntries = 9;

    CViewTimeSeriesGraph();
    ~CViewTimeSeriesGraph() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void UpdateTitle() override;
    void GetDateRange(COleDateTime& first, COleDateTime& last) override;

    // The series' bucket code (1..10) for the view's (0..9); other codes give 15 minutes.
    virtual int GetIntervalCode();
    virtual int GetPointPeriodCount(int bucket);
    virtual DWORD GetPointColor(int bucket, int period);
    virtual int GetPointExtra();
    virtual int GetLegendMargin();
    virtual void EditRateSchedule(int entry);

    BOOL Recalculate();
    int ComputeWindowSize(int zoom, BOOL& fits);
    BOOL SetZoom(int zoom, UINT& messageId) override;
    // FALSE when the arrays could not be had; they are reused while the bucket count stays.
    BOOL BuildPlotArrays();
    void RefreshGraph(int type);
    void BuildGraph(int type);
    void UpdateScrollBar();
    int AlignStart(int index, int direction);
    void ClampStart(int count);
    void OnGraphClick() override;
    void SetPopupMenuItems() override;

    const CTimeSeries& GetSeries() const { return m_series; }
    int GetFirstBucket() const { return m_nFirstBucket; }
    int GetBucketsShown() const { return m_nBucketsShown; }
    int GetLeadIn() const { return m_nLeadIn; }
    BOOL IsDataTruncated() const { return m_bTruncated; }
    const std::vector<float>& GetPlotValues(int subset) const
    {
        return subset == 0 ? m_plot0 : m_plot1;
    }
    const std::vector<std::int32_t>& GetPointColors() const { return m_pointColors; }
    DWORD GetGraphColor() const { return m_attributes.values.graphColor; }

protected:
    void OnGraphMenuItem(int item) override;
    BOOL OnGraphMenuOpening() override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnSelectColor();
    afx_msg LRESULT OnParametersChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBucketSizeChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnZoomChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    int m_nKind = 1;
    BOOL m_bBuilt = FALSE;
    CLegendEntry m_legend[kLegendEntries];
    CTimeSeries m_series;
    int m_nFirstBucket = 0;
    int m_nDaysShown = 7;
    int m_nBucketsShown = 0;
    CGraphViewAttributes m_attributes{1, 0};
    BOOL m_bDayAlignment = FALSE;
    int m_nLeadIn = 0;
    BOOL m_bTruncated = FALSE;
    std::vector<float> m_plot0;
    std::vector<float> m_plot1;
    std::vector<std::int32_t> m_pointColors;
    CString m_strXAxisTitle;
    CString m_strLeftAxisTitle;
    CString m_strRightAxisTitle;
    int m_nLegendCount = 0;
    int m_nLegendColumns = 1;
    int m_nLegendRows = 0;

private:
    void SetLegend();
    // "Date", or "Date - <day>" when the first and last shown buckets start on that day.
    void ComposeXAxisTitle();

    // What one build hands the component, kept so that a scroll step allocates nothing.
    std::vector<double> m_xValues;
    std::vector<float> m_shownValues;
    std::vector<std::int32_t> m_shownColors;
};
