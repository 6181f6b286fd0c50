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

    CViewSummaryAggregated();
    ~CViewSummaryAggregated() override;

    void GetRowLabel(int index, CString& out) override;
    void FillSummary() override;

protected:
    void GetCoveredRows(std::vector<ROWCOL>& rows) override;
    ROWCOL GetFirstValueRow() override;
};
