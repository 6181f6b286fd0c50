#pragma once

#include "views/table/ViewSummary.h"

// The Summary of several members of a combined file: the included files, their summed
// connected load, the number of cycles and the peak combined loads, in 24 rows. No cell is
// editable here.
class CViewSummaryAggregated : public CViewSummary
{
    DECLARE_DYNCREATE(CViewSummaryAggregated)

public:
    static constexpr int kAggregatedLabelRows = 24;
    // The rows, each under its label; the rows between groups have none.
    static constexpr ROWCOL kFileNameRow = 1;
    static constexpr ROWCOL kIncludedFilesRow = 2;
    static constexpr ROWCOL kDescriptionRow = 3;
    static constexpr ROWCOL kStartRow = 4;
    static constexpr ROWCOL kEndRow = 5;
    static constexpr ROWCOL kLoadRow = 6;
    static constexpr ROWCOL kElapsedRow = 7;
    static constexpr ROWCOL kCyclesRow = 8;
    static constexpr ROWCOL kPeakLoadRow = 9;
    static constexpr ROWCOL kPeak15MinuteLoadRow = 10;
    static constexpr ROWCOL kTurnOnsRow = 12;
    static constexpr ROWCOL kPercentOnRow = 13;
    static constexpr ROWCOL kOnTimeRow = 14;
    static constexpr ROWCOL kAverageOnRow = 15;
    static constexpr ROWCOL kLongestOnRow = 16;
    static constexpr ROWCOL kShortestOnRow = 17;
    static constexpr ROWCOL kTurnOffsRow = 19;
    static constexpr ROWCOL kPercentOffRow = 20;
    static constexpr ROWCOL kOffTimeRow = 21;
    static constexpr ROWCOL kAverageOffRow = 22;
    static constexpr ROWCOL kLongestOffRow = 23;
    static constexpr ROWCOL kShortestOffRow = 24;

    CViewSummaryAggregated();
    ~CViewSummaryAggregated() override;

    void GetRowLabel(int index, CString& out) override;
    void FillSummary() override;

protected:
    void GetCoveredRows(std::vector<ROWCOL>& rows) override;
    ROWCOL GetFirstValueRow() override;
};
