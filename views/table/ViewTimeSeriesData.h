#pragma once

#include "views/table/ViewGrid.h"

#include "data/TimeSeries.h"
#include "platform/core/OleDateTime.h"

// The Time Series Data Points table: one row per interval of the chosen size over the selected
// data, with its date, start and end, the ON share and, with a connected load, energy and
// average power. The rows are virtual: every cell is read from the series when it is drawn.
class CViewTimeSeriesData : public CViewGrid
{
    DECLARE_DYNCREATE(CViewTimeSeriesData)

public:
    enum { kDateCol = 1, kStartCol, kEndCol, kPercentCol, kLoadPercentCol, kEnergyCol,
           kAverageKWCol, kColCount = kAverageKWCol };
    // Rows measured when the columns are fitted: long series would take too long in full.
    static constexpr ROWCOL kFitRows = 20;

    CViewTimeSeriesData();
    ~CViewTimeSeriesData() override;

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void ResizeColumnsToFit() override;
    BOOL WriteCSV(CStdioFile& file, const CString& path) override;
    BOOL QueryCellStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mode, int nType) override;
    ROWCOL GetRowCount() override;

    // Rebuilds the series from the selected members; FALSE (and back to the Summary) when no
    // member could be used.
    BOOL Recalculate();
    // The text a cell shows: row 0 the column's header, row r interval r - 1.
    void GetCellText(ROWCOL nRow, ROWCOL nCol, CString& out);

    const CTimeSeries& GetSeries() const { return m_series; }

protected:
    afx_msg LRESULT OnParametersChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBucketSizeChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // The load columns with a connected load, the load-weighted share with several members.
    void ShowColumnsForData();

    CTimeSeries m_series;
    // Added to an interval's start to give its last second.
    COleDateTimeSpan m_intervalSpan;
};
