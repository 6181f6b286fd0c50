#pragma once

#include "views/graph/ViewGraph.h"

#include "data/TimeSeries.h"
#include "platform/core/OleDateTime.h"

#include <vector>

// When the load ran, day by day: one column per day of 96 quarter-hour cells, coloured for
// partly ON and fully ON quarter hours in the user's two colours (kept in the registry). The
// view owns the block table behind the cells, built from a 15-minute series of its own.
class CViewOnTimeGraph : public CViewGraph
{
    DECLARE_DYNCREATE(CViewOnTimeGraph)

public:
    static constexpr int OTG_BLOCK_MAX_COUNT = 14880;
    static constexpr int OTG_BLOCKS_PER_DAY_SIZE = 5000;
    static constexpr DWORD kDefaultFullColor = 0xFF8282FF;
    static constexpr DWORD kDefaultPartialColor = 0xFF0000FF;

    // One ON stretch of a day: a partly ON quarter hour or a run of full ones.
    struct CBlock
    {
        int dayIndex = 0;
        DWORD color = 0;
        COleDateTime date;     // midnight of the day the block ran in
        COleDateTime start;    // time of day of its first bucket
        COleDateTime end;      // time of day of its last second
    };

    CViewOnTimeGraph();
    ~CViewOnTimeGraph() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void UpdateTitle() override;
    void GetDateRange(COleDateTime& first, COleDateTime& last) override;

    void LoadColors();
    // FALSE when the profile's key or value could not be written.
    BOOL SaveColors();
    BOOL ChooseOnTimeColor(int which, DWORD& color, UINT titleId);
    BOOL Recalculate();
    void BuildGraph(int type);
    void UpdateScrollBar();
    BOOL SetZoom(int zoom, UINT& messageId) override;
    void OnGraphClick() override;
    void SetPopupMenuItems() override;
    void BuildBlocks();
    void FillDays();

    const CTimeSeries& GetSeries() const { return m_series; }
    int GetBlockCount() const { return m_nBlockCtr; }
    const CBlock& GetBlock(int i) const { return m_blocks[static_cast<std::size_t>(i)]; }
    int GetDayBlockCount(int day) const { return m_dayCounts[static_cast<std::size_t>(day)]; }
    int GetDayCount() const { return m_nDayCount; }
    int GetFirstShownDay() const { return m_nFirstDay; }
    int GetDaysShown() const { return m_nDaysShown; }
    DWORD GetFullColor() const { return m_fullColor; }
    DWORD GetPartialColor() const { return m_partialColor; }

protected:
    void OnGraphMenuItem(int item) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg LRESULT OnParametersChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnZoomChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // A colour pick from the pop-up or the legend: a changed colour makes the component anew.
    void PickColor(int which);
    void SetDayLabels();
    void PaintColumnEmpty(int column);
    void PaintRestEmpty(int column);

    BOOL m_bBuilt = FALSE;
    int m_nBlockCtr = 0;
    // One entry beyond the limit holds the closing entry after the last block.
    std::vector<CBlock> m_blocks;
    std::vector<int> m_dayCounts;
    CTimeSeries m_series;
    int m_nFirstDay = 0;
    int m_nDaysShown = 7;
    int m_nDayCount = 0;
    COleDateTime m_lastPainted;
    COleDateTime m_baseDate;
    COleDateTime m_lastDate;
    DWORD m_fullColor = kDefaultFullColor;
    DWORD m_partialColor = kDefaultPartialColor;
    BOOL m_bSkipRecalculation = FALSE;
    BOOL m_bTruncated = FALSE;
};
