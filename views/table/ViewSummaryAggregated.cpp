#include "views/table/ViewSummaryAggregated.h"

#include "data/LoggerDataDoc.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXStyle.h"
#include "resources/resource.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CViewSummaryAggregated, CViewSummary)

namespace {

// Row labels, row r showing index r - 1; IDS_GRAPH_NO_NAME leaves a row without one.
constexpr UINT kLabels[CViewSummaryAggregated::kAggregatedLabelRows] = {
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
    if (index < 0 || index >= kAggregatedLabelRows || kLabels[index] == IDS_GRAPH_NO_NAME)
        return;
    out = LoadString(kLabels[index]) + ":";
}

void CViewSummaryAggregated::GetCoveredRows(std::vector<ROWCOL>& rows)
{
    // The names and the two dates span the value and unit columns.
    rows = {1, 2, 3, 4, 5};
}

ROWCOL CViewSummaryAggregated::GetFirstValueRow()
{
    return 4;
}

void CViewSummaryAggregated::FillSummary()
{
    CLoggerDataDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    CFillScope scope(*this);
    ComputeSummary();
    SetTableStatic(FALSE);

    const CString hrs = LoadString(IDS_TBL_HOURS);
    const CString kW = LoadString(IDS_TBL_KW);
    const CString percent = LoadString(IDS_TBL_PERCENT_SIGN);
    const CString notUsed = LoadString(IDS_TBL_LOAD_NOT_USED);
    const BOOL loadNotUsed = doc->IsLoadNotUsed();
    CString text;

    SetTextCell(1, kValueCol, m_strFileName);
    SetTextCell(2, kValueCol, m_strIncludedFiles);
    SetTextCell(3, kValueCol, m_strDescription);

    COleDateTime start;
    COleDateTime end;
    doc->GetStartTime(start);
    doc->GetEndTime(end);
    m_dateTimeFormatter.FormatDateTime(start, text, TRUE);
    SetTextCell(4, kValueCol, text);
    m_dateTimeFormatter.FormatDateTime(end, text, TRUE);
    SetTextCell(5, kValueCol, text);

    if (loadNotUsed) {
        SetTextCell(6, kValueCol, notUsed);
        SetTextCell(6, kUnitCol, "");
    } else {
        SetFloatCell(6, kValueCol, m_fConnectedLoad, 1);
        SetTextCell(6, kUnitCol, kW);
    }

    SetFloatCell(7, kValueCol, m_fTotalHours);
    SetTextCell(7, kUnitCol, hrs);
    SetIntCell(8, kValueCol, std::min(m_nTurnOns, m_nTurnOffs));

    if (loadNotUsed) {
        for (ROWCOL row : {ROWCOL{9}, ROWCOL{10}}) {
            SetTextCell(row, kValueCol, notUsed);
            SetTextCell(row, kUnitCol, "");
        }
    } else {
        COleDateTime when;
        const float peak = doc->GetPeakCombinedKW(when);
        SetFloatCell(9, kValueCol, peak);
        CString time;
        m_dateTimeFormatter.FormatDateTime(when, time, FALSE);
        text.Format("%s   (%s)", kW.GetString(), time.GetString());
        SetTextCell(9, kUnitCol, text);

        const float peak15 = GetPeak15MinuteLoad(when);
        if (peak15 >= 0) {
            SetFloatCell(10, kValueCol, peak15);
            m_dateTimeFormatter.FormatDateTime(when, time, FALSE);
            text.Format("%s   (%s)", kW.GetString(), time.GetString());
            SetTextCell(10, kUnitCol, text);
        } else {
            // No 15-minute interval: nothing to name.
            SetTextCell(10, kValueCol, "");
            SetTextCell(10, kUnitCol, "");
        }
    }

    SetIntCell(12, kValueCol, m_nTurnOns);
    SetFloatCell(13, kValueCol, m_fPercentOn, 1);
    SetTextCell(13, kUnitCol, percent);
    FillOnTimeRows(14, FALSE);

    SetIntCell(19, kValueCol, m_nTurnOffs);
    SetFloatCell(20, kValueCol, m_fPercentOff, 1);
    SetTextCell(20, kUnitCol, percent);
    FillOffTimeRows(21, m_fAverageOffTime);

    SetTableStatic(TRUE);
}
