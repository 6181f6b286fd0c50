/*
 * Writes the summary table for several members taken together, one fixed row per figure.
 * FillSummary does the work in one pass: the inherited ComputeSummary runs first, then the totals
 * and what the document adds (dates, peaks, whether a load is used) go into the value column, with
 * a unit beside them where there is one. The label table and the header's row constants describe
 * the same 24 rows and must stay in step: nothing checks that a label fits its figure.
 */
#include "views/table/ViewSummaryAggregated.h"

#include "data/LoggerDataDoc.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXStyle.h"
#include "resources/resource.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CViewSummaryAggregated, CViewSummary)

namespace {

// Row labels, row r showing index r - 1; IDS_GRAPH_NO_NAME leaves a row without one.
constexpr UINT kAggregatedLabels[CViewSummaryAggregated::kAggregatedLabelRows] = {
    IDS_TBL_DATA_FILE_NAME,  IDS_TBL_INCLUDED_FILES,   IDS_TBL_DESCRIPTION,
    IDS_TBL_DATA_STARTS,     IDS_TBL_DATA_ENDS,        IDS_TBL_CONNECTED_LOAD,
    IDS_TBL_TOTAL_ELAPSED,   IDS_TBL_CYCLES,           IDS_TBL_PEAK_LOAD,
    IDS_TBL_PEAK_15_MIN_LOAD, IDS_GRAPH_NO_NAME,       IDS_TBL_TURN_ONS,
    IDS_TBL_PERCENT_ON,      IDS_TBL_TOTAL_ON_TIME,    IDS_TBL_AVERAGE_ALL_ON,
    IDS_TBL_LONGEST_ON_TIME, IDS_TBL_SHORTEST_ON_TIME, IDS_GRAPH_NO_NAME,
    IDS_TBL_TURN_OFFS,       IDS_TBL_PERCENT_OFF,      IDS_TBL_TOTAL_OFF_TIME,
    IDS_TBL_AVERAGE_ALL_OFF, IDS_TBL_LONGEST_OFF_TIME, IDS_TBL_SHORTEST_OFF_TIME,
};

} // namespace

CViewSummaryAggregated::CViewSummaryAggregated()
{
    m_nLabelRows = kAggregatedLabelRows;
}

CViewSummaryAggregated::~CViewSummaryAggregated() = default;

void CViewSummaryAggregated::GetRowLabel(int index, CString& out)
{
    out.Empty();
    // The range test comes first, so the array is never read outside 0 to 23. Index 10 (row 11)
    // and index 17 (row 18) leave the text empty, without even the colon.
    if (index < 0 || index >= kAggregatedLabelRows || kAggregatedLabels[index] == IDS_GRAPH_NO_NAME)
        return;
    out = LoadString(kAggregatedLabels[index]) + ":";
}

// FillSummary writes no unit into these five rows; a unit added to one of them would land in a
// cell the value spans.
void CViewSummaryAggregated::GetCoveredRows(std::vector<ROWCOL>& rows)
{
    // The names and the two dates span the value and unit columns.
    rows = {kFileNameRow, kIncludedFilesRow, kDescriptionRow, kStartRow, kEndRow};
}

ROWCOL CViewSummaryAggregated::GetFirstValueRow()
{
    return kStartRow;
}

void CViewSummaryAggregated::FillSummary()
{
    CLoggerDataDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    CFillScope scope(*this);
    // Has to precede the cells: the m_ totals read below are not worked out in this method.
    ComputeSummary();
    SetTableStatic(FALSE);

    const CString hrs = LoadString(IDS_TBL_HOURS);
    const CString kW = LoadString(IDS_TBL_KW);
    const CString percent = LoadString(IDS_TBL_PERCENT_SIGN);
    const CString notUsed = LoadString(IDS_TBL_LOAD_NOT_USED);
    const BOOL loadNotUsed = doc->IsLoadNotUsed();
    CString text;

    SetTextCell(kFileNameRow, kValueCol, m_strFileName);
    SetTextCell(kIncludedFilesRow, kValueCol, m_strIncludedFiles);
    SetTextCell(kDescriptionRow, kValueCol, m_strDescription);

    COleDateTime start;
    COleDateTime end;
    doc->GetStartTime(start);
    doc->GetEndTime(end);
    m_dateTimeFormatter.FormatDateTime(start, text, TRUE);
    SetTextCell(kStartRow, kValueCol, text);
    m_dateTimeFormatter.FormatDateTime(end, text, TRUE);
    SetTextCell(kEndRow, kValueCol, text);

    if (loadNotUsed) {
        SetTextCell(kLoadRow, kValueCol, notUsed);
        // Written although it is empty, so that a kW left by an earlier fill does not stay beside
        // the new text.
        SetTextCell(kLoadRow, kUnitCol, "");
    } else {
        SetFloatCell(kLoadRow, kValueCol, m_fConnectedLoad, 1);
        SetTextCell(kLoadRow, kUnitCol, kW);
    }

    SetFloatCell(kElapsedRow, kValueCol, m_fTotalHours);
    SetTextCell(kElapsedRow, kUnitCol, hrs);
    // A full cycle takes both a turn-on and a turn-off, so the smaller count is used: 5 turn-ons
    // and 4 turn-offs make 4 cycles.
    SetIntCell(kCyclesRow, kValueCol, std::min(m_nTurnOns, m_nTurnOffs));

    if (loadNotUsed) {
        for (ROWCOL row : {kPeakLoadRow, kPeak15MinuteLoadRow}) {
            SetTextCell(row, kValueCol, notUsed);
            SetTextCell(row, kUnitCol, "");
        }
    } else {
        COleDateTime when;
        // The call also fills in the moment of the peak. The tests below go by that moment's
        // status, not by the peak's value.
        const float peak = doc->GetPeakCombinedKW(when);
        CString time;
        if (!doc->HasConnectedLoad(-2)) {
            // No load to add up: no peak to show or date.
            SetTextCell(kPeakLoadRow, kValueCol, "");
            SetTextCell(kPeakLoadRow, kUnitCol, "");
        } else if (when.GetStatus() == COleDateTime::null) {
            // A peak needs time on: with none there is no such moment.
            SetTextCell(kPeakLoadRow, kValueCol, LoadString(IDS_NONE));
            SetTextCell(kPeakLoadRow, kUnitCol, "");
        } else {
            SetFloatCell(kPeakLoadRow, kValueCol, peak);
            m_dateTimeFormatter.FormatDateTime(when, time, FALSE);
            text.Format("%s   (%s)", kW.GetString(), time.GetString());
            SetTextCell(kPeakLoadRow, kUnitCol, text);
        }

        // Reuses the same time variable, so the peak's row has to be finished first. Here the
        // value decides: 0 or less means there is no time to show.
        const float peak15 = GetPeak15MinuteLoad(when);
        if (!doc->HasConnectedLoad(-2)) {
            // As the peak: no load to add up.
            SetTextCell(kPeak15MinuteLoadRow, kValueCol, "");
            SetTextCell(kPeak15MinuteLoadRow, kUnitCol, "");
        } else if (peak15 > 0) {
            SetFloatCell(kPeak15MinuteLoadRow, kValueCol, peak15);
            m_dateTimeFormatter.FormatDateTime(when, time, FALSE);
            text.Format("%s   (%s)", kW.GetString(), time.GetString());
            SetTextCell(kPeak15MinuteLoadRow, kUnitCol, text);
        } else {
            // No member on in any quarter hour, or a range without one whole quarter hour:
            // there was no such interval.
            SetTextCell(kPeak15MinuteLoadRow, kValueCol, LoadString(IDS_NONE));
            SetTextCell(kPeak15MinuteLoadRow, kUnitCol, "");
        }
    }

    SetIntCell(kTurnOnsRow, kValueCol, m_nTurnOns);
    SetFloatCell(kPercentOnRow, kValueCol, m_fPercentOn, 1);
    SetTextCell(kPercentOnRow, kUnitCol, percent);
    FillOnTimeRows(kOnTimeRow, FALSE);

    SetIntCell(kTurnOffsRow, kValueCol, m_nTurnOffs);
    SetFloatCell(kPercentOffRow, kValueCol, m_fPercentOff, 1);
    SetTextCell(kPercentOffRow, kUnitCol, percent);
    FillOffTimeRows(kOffTimeRow, m_fAverageOffTime);

    // Pairs with SetTableStatic(FALSE) above; no return lies between the two, so a new early exit
    // would have to restore this state itself.
    SetTableStatic(TRUE);
}
