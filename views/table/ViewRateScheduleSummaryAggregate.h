#pragma once

#include "views/table/ViewRateScheduleSummary.h"

// Summarize by Rate Schedule for several members of a combined file: twelve rows on the file
// as a whole (included files, summed load, cycles, totals and peaks), then a block per major
// period that ends with the period's peak load and peak 15-minute demand. No schedule name
// and no "[Change]" cell.
class CViewRateScheduleSummaryAggregate : public CViewRateScheduleSummary
{
    DECLARE_DYNCREATE(CViewRateScheduleSummaryAggregate)

public:
    CViewRateScheduleSummaryAggregate();
    ~CViewRateScheduleSummaryAggregate() override;

    void FillSummary() override;
    int GetFixedRowCount() override;
    // The nine rows of a period, its two peaks and the blank row before it.
    int GetRowsPerPeriod() override;
    UINT GetFixedRowLabelId(int index) override;
    BOOL IsCoveredRow(ROWCOL nRow) override;

protected:
    // The period's own kWh at its price: the members' loads differ, and member 0's load times
    // the period's on-time priced the other members' energy at member 0's load.
    float GetPeriodCost(const CPeriodSummary& period) override;

private:
    // A peak and its note, or both cells emptied when there is none.
    void SetPeakCells(ROWCOL nRow, float peak, const COleDateTime& when);
};
