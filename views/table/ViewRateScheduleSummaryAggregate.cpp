/*
 * Shows the rate schedule summary for a combined file as a whole instead of for one member. It
 * supplies its own row counts, labels, period cost and fill, and takes the period blocks, the row
 * layout and the message handling from the base class. The fill does not call ComputeTotals: its
 * figures come from m_summary and the document, and of the base's totals it sets only the
 * connected load and the period cost sum.
 */
#include "views/table/ViewRateScheduleSummaryAggregate.h"

#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "data/PeriodSummary.h"
#include "data/RateSchedule.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXStyle.h"
#include "resources/resource.h"

#include "platform/ui/window/WinUser.h"

IMPLEMENT_DYNCREATE(CViewRateScheduleSummaryAggregate, CViewRateScheduleSummary)

namespace {

// In row order, and as long as GetFixedRowCount says; a row added to one needs the same change in
// the other and in the row numbers of FillSummary.
constexpr UINT kAggregateFixedLabels[12] = {
    IDS_TBL_DATA_FILE_NAME, IDS_TBL_INCLUDED_FILES, IDS_TBL_DESCRIPTION,
    IDS_TBL_DATA_STARTS,    IDS_TBL_DATA_ENDS,      IDS_TBL_CONNECTED_LOAD,
    IDS_TBL_TOTAL_ELAPSED,  IDS_TBL_CYCLES,         IDS_TBL_TOTAL_ON_TIME,
    IDS_TBL_TOTAL_OFF_TIME, IDS_TBL_PEAK_LOAD,      IDS_TBL_PEAK_15_MIN_LOAD,
};

} // namespace

CViewRateScheduleSummaryAggregate::CViewRateScheduleSummaryAggregate()
{
    m_nViewNameId = IDS_ANALYSIS_RS_SUMMARY;
    m_nTopRows = 5;
    // Row 7 here is the total elapsed time, which no period note belongs to.
    m_nOnTimeRow = 0;
    m_nDescriptionRow = 3;
    // Row 2 lists the included files.
    m_bChangeCell = FALSE;
}

CViewRateScheduleSummaryAggregate::~CViewRateScheduleSummaryAggregate() = default;

int CViewRateScheduleSummaryAggregate::GetFixedRowCount()
{
    return 12;
}

// More than ten, which makes FillPeriodRows add the two peak rows at offsets 10 and 11. Three
// periods therefore need 12 + 3 * 12 = 48 rows.
int CViewRateScheduleSummaryAggregate::GetRowsPerPeriod()
{
    return 12;
}

UINT CViewRateScheduleSummaryAggregate::GetFixedRowLabelId(int index)
{
    if (index < 0 || index >= 12)
        return IDS_GRAPH_NO_NAME;
    return kAggregateFixedLabels[index];
}

BOOL CViewRateScheduleSummaryAggregate::IsCoveredRow(ROWCOL nRow)
{
    return nRow == 1 || nRow == 4 || nRow == 5;
}

// Prices the energy the summary gives for the period, 40 kWh at 0.10 making 4.00, where the base
// multiplies hours by the load of a single member.
float CViewRateScheduleSummaryAggregate::GetPeriodCost(const CPeriodSummary& period)
{
    return period.GetKWh() * period.GetKWhCost();
}

// A peak of zero or less counts as none. Both cells are then emptied, so that a refill leaves no
// old value or time behind.
void CViewRateScheduleSummaryAggregate::SetPeakCells(ROWCOL nRow, float peak,
                                                     const COleDateTime& when)
{
    if (peak > 0.0f) {
        SetFloat(nRow, 3, peak);
        SetText(nRow, 4, PeakNote(when));
    } else {
        SetText(nRow, 3, "");
        SetText(nRow, 4, "");
    }
}

void CViewRateScheduleSummaryAggregate::FillSummary()
{
    CLoggerDataDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    // Fills are not the user's edits: nothing of them goes on the undo list.
    CUndoPause pause(*this);

    // Must run first: it sets the number of rows to format and supplies the totals used below.
    CalculateSummary(*doc);

    // The period notes price member 0's load; it was never set here, so no period showed a
    // cost.
    m_connectedLoad = 0.0f;
    const CLoggerData* first = doc->GetLoggerData(0);
    if (first != nullptr && !doc->IsLoadNotUsed() && first->GetConnectedLoadKW() > 0.0f)
        m_connectedLoad = first->GetConnectedLoadKW();

    SetTableStatic(FALSE);
    FormatValueColumn();

    const CString hrs = Text(IDS_TBL_HOURS);
    const CString kWh = Text(IDS_TBL_KWH);
    CString text;

    doc->GetMemberFileName(text, -2);
    SetText(1, 3, text);
    SetText(2, 3, m_summary.GetIncludedFiles());
    SetText(3, 3, doc->GetDescription(-2));

    COleDateTime when;
    if (doc->GetStartTime(when))
        m_dateTimeFormatter.FormatDateTime(when, text, TRUE);
    else
        text.Empty();
    SetText(4, 3, text);
    if (doc->GetEndTime(when))
        m_dateTimeFormatter.FormatDateTime(when, text, TRUE);
    else
        text.Empty();
    SetText(5, 3, text);

    if (doc->IsLoadNotUsed()) {
        SetText(6, 3, Text(IDS_TBL_LOAD_NOT_USED));
        SetText(6, 4, "");
    } else if (!m_summary.IsLoadDefined()) {
        // Without any member's load the summary's total is its -1 marker, not a load.
        SetText(6, 3, Text(IDS_TBL_NO_LOAD_DEFINED));
        SetText(6, 4, "");
    } else {
        // One place of its own, in place of the two FormatValueColumn has just set.
        SetFloat(6, 3, m_summary.GetLoad(), 1);
        SetText(6, 4, Text(IDS_TBL_KW));
    }

    SetFloat(7, 3, doc->GetTotalHours());
    SetText(7, 4, hrs);

    SetInt(8, 3, m_summary.GetCycles());
    SetFixed(8, 3, 0);

    SetFloat(9, 3, m_summary.GetOnDuration().GetHours());
    text = hrs;
    if (m_summary.IsLoadDefined()) {
        CString note;
        note.Format(" (%.1f %s)", static_cast<double>(m_summary.GetKWh()), kWh.GetString());
        text += note;
    }
    SetText(9, 4, text);

    SetFloat(10, 3, m_summary.GetOffDuration().GetHours());
    SetText(10, 4, hrs);

    // Both peaks return their time through the same variable, so the first must be written to its
    // cells before the second is asked for.
    float peak = m_summary.GetPeakKW(when);
    SetPeakCells(11, peak, when);
    peak = m_summary.GetPeakDemand(when);
    SetPeakCells(12, peak, when);

    // Cleared because FillPeriodRows only adds to it. The connected load set above must be in
    // place by now, as a period shows its price only with a load.
    m_periodCostTotal = 0.0f;
    FillPeriodRows(GetFixedRowCount() + 1);
    SetTableStatic(TRUE);
}
