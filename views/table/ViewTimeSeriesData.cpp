/*
 * Shows a computed time series as a table that keeps no cell texts of its own. Recalculate
 * rebuilds m_series and m_intervalSpan from m_parameters, which must therefore be up to date
 * before it runs. A repaint then pulls each cell through QueryCellStyle and GetCellText, and the
 * export takes its texts from the same GetCellText. The messages and document updates handled here
 * end in Recalculate and Invalidate when there is something to rebuild.
 */
#include "views/table/ViewTimeSeriesData.h"

#include "views/table/DataTableCsv.h"
#include "views/table/TableNumbers.h"
#include "views/common/BuildFromSelection.h"
#include "views/common/ViewDefs.h"

#include "services/UserMessages.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "data/StatusCode.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXStyle.h"
#include "resources/resource.h"

#include "platform/core/StdioFile.h"
#include "platform/ui/window/WinUser.h"

#include <algorithm>

namespace {

// The series' interval code (1..10) of the view's bucket code (0..9). A setting outside
// 0..9 would lay out no interval at all; it means 15 minutes, as in the graphs.
int SeriesCode(int bucketCode)
{
    // Code 2 becomes 3 and code 9 becomes 10; -1 or 12 also gives 3, the same interval as code 2.
    return bucketCode >= 0 && bucketCode <= 9 ? bucketCode + 1 : 3;
}

struct CColumn
{
    UINT header;
    DWORD alignment;
};

// Column n reads entry n - 1, so the order has to follow the column enum: kEnergyCol is 6 and
// finds IDS_TBL_KWH at index 5.
const CColumn kTimeSeriesColumns[CViewTimeSeriesData::kColCount] = {
    {IDS_TBL_DATE, DT_CENTER},          {IDS_TBL_STARTING, DT_RIGHT},
    {IDS_TBL_ENDING, DT_RIGHT},         {IDS_TBL_PERCENT_ON, DT_RIGHT},
    {IDS_TBL_PERCENT_LOAD, DT_RIGHT},   {IDS_TBL_KWH, DT_RIGHT},
    {IDS_TBL_AVERAGE_KW, DT_RIGHT},
};

} // namespace

IMPLEMENT_DYNCREATE(CViewTimeSeriesData, CViewGrid)

BEGIN_MESSAGE_MAP(CViewTimeSeriesData, CViewGrid)
    ON_MESSAGE(UM_PARAMETERS_CHANGED, OnParametersChanged)
    ON_MESSAGE(UM_BUCKET_SIZE, OnBucketSizeChanged)
END_MESSAGE_MAP()

CViewTimeSeriesData::CViewTimeSeriesData()
{
    m_bCanExportCSV = TRUE;
    m_nViewNameId = IDS_ANALYSIS_TS_DATA;
}

CViewTimeSeriesData::~CViewTimeSeriesData() = default;

ROWCOL CViewTimeSeriesData::GetRowCount()
{
    return static_cast<ROWCOL>(m_series.GetBucketCount());
}

BOOL CViewTimeSeriesData::QueryCellStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mode,
                                         int nType)
{
    const BOOL result = CViewGrid::QueryCellStyle(nRow, nCol, style, mode, nType);
    // The base's answer stands for types up to kGXStoreRowColStyle, for column 0 and for rows past
    // the series. Row 0 goes on, because the column headers are filled here too.
    if (nType <= kGXStoreRowColStyle || nCol < 1 || nCol > kColCount || nRow > GetRowCount())
        return result;
    CString text;
    GetCellText(nRow, nCol, text);
    style.SetValue(text);
    if (nRow > 0)
        style.SetHorizontalAlignment(kTimeSeriesColumns[nCol - 1].alignment);
    style.SetControl(kGXControlStatic).SetReadOnly(TRUE);
    return result;
}

void CViewTimeSeriesData::GetCellText(ROWCOL nRow, ROWCOL nCol, CString& out)
{
    out.Empty();
    if (nCol < 1 || nCol > kColCount)
        return;
    if (nRow == 0) {
        out.LoadString(kTimeSeriesColumns[nCol - 1].header);
        return;
    }
    const int i = static_cast<int>(nRow - 1);
    if (i >= m_series.GetBucketCount())
        return;
    const BOOL load = m_series.HasConnectedLoad();
    switch (nCol) {
    case kDateCol: {
        COleDateTime start;
        m_series.GetBucketStartTime(i, start);
        m_dateTimeFormatter.FormatDate(start, out);
        break;
    }
    case kStartCol:
    case kEndCol: {
        COleDateTime time;
        m_series.GetBucketTimeOfDay(i, time);
        // The span is one second short of the interval: with 900-second intervals a start of
        // 10:00:00 gives 10:14:59, and the next interval starts at 10:15:00.
        if (nCol == kEndCol)
            time += m_intervalSpan;
        out = time.Format(0, LOCALE_USER_DEFAULT);
        break;
    }
    case kPercentCol:
        out = FormatFixed(m_series.GetBucketPercent(i), 1) + "%";
        break;
    case kLoadPercentCol:
        out = FormatFixed(m_series.GetBucketWeightedPercent(i), 1) + "%";
        break;
    case kEnergyCol:
        // Without a connected load the text stays empty instead of reading 0.00. The export relies
        // on this too, as WriteCSV does not drop the two load columns.
        if (load)
            out = FormatFixed(m_series.GetBucketEnergy(i), 2);
        break;
    case kAverageKWCol:
        if (load)
            out = FormatFixed(m_series.GetBucketAverageKW(i), 2);
        break;
    default:
        break;
    }
}

BOOL CViewTimeSeriesData::Recalculate()
{
    m_series.SetBucketSize(SeriesCode(m_parameters.m_nBucketSizeID));
    const BOOL used = BuildFromSelection(
        [this](int, CLoggerData* data, int* errorIndex, BOOL multiple, BOOL* taken) {
            return m_series.BuildFromData(data, errorIndex, multiple, taken);
        },
        TRUE);
    // On the first run the columns are not set up yet; OnInitialUpdate calls ShowColumnsForData
    // itself once SetColCount has made them.
    if (m_bInitialised)
        ShowColumnsForData();
    m_intervalSpan = COleDateTimeSpan(0, 0, 0, m_series.GetBucketSeconds() - 1);
    // Every cell changed: no style composed before may be shown again.
    FreeGdiCache();
    return used;
}

void CViewTimeSeriesData::ShowColumnsForData()
{
    // The data decides these, not the user: nothing to undo.
    CUndoPause pause(*this);
    const BOOL load = m_series.HasConnectedLoad();
    HideCols(kEnergyCol, kAverageKWCol, !load);
    HideCols(kLoadPercentCol, kLoadPercentCol, !m_parameters.m_fileSelection.IsMultipleSelection());
}

void CViewTimeSeriesData::OnInitialUpdate()
{
    BeginWaitCursor();
    CViewGrid::OnInitialUpdate();
    // When no member could be used, the grid gets no columns and CompleteInitialUpdate is not
    // called; only the wait cursor is put back.
    if (Recalculate()) {
        GetParam()->EnableUndo(FALSE);
        SetColCount(kColCount);
        ShowColumnsForData();
        GetParam()->EnableUndo(TRUE);
        CompleteInitialUpdate();
    }
    EndWaitCursor();
}

void CViewTimeSeriesData::ResizeColumnsToFit()
{
    const ROWCOL cols = GetColCount();
    if (cols < 1)
        return;
    // Row 0 is measured besides these: a series of 500 rows has its headers and first 20 rows
    // measured, one of 5 rows all of them.
    const ROWCOL rows = std::min(GetRowCount(), kFitRows);
    ResizeColWidthsToFit(CGXRange(0, 1, rows, cols), TRUE, kGXResizeNoShrink);
}

LRESULT CViewTimeSeriesData::OnParametersChanged(WPARAM wParam, LPARAM lParam)
{
    const auto* parameters = reinterpret_cast<const CParametersForView*>(wParam);
    if (parameters == nullptr ||
        (m_parameters.IsSameFileSelection(*parameters) &&
         parameters->m_nBucketSizeID == m_parameters.m_nBucketSizeID))
        return 0;
    m_parameters = *parameters;
    // With lParam 0 the parameters are only stored; the cells go on showing the old series until
    // something calls Recalculate.
    if (lParam != 0) {
        Recalculate();
        Invalidate();
    }
    return 0;
}

LRESULT CViewTimeSeriesData::OnBucketSizeChanged(WPARAM wParam, LPARAM)
{
    const int code = static_cast<int>(wParam);
    if (code == m_parameters.m_nBucketSizeID)
        return 0;
    // The same moment stays at the top of the table.
    const int top = CViewDefs::RescaleIntervalCount(static_cast<int>(GetTopRow()),
                                                    m_parameters.m_nBucketSizeID, code);
    // Replaced only after the rescaling above, which needs the old code as well as the new one.
    m_parameters.m_nBucketSizeID = code;
    Recalculate();
    // Set after Recalculate, when the row count is that of the new interval. A rescaled 0 becomes
    // 1, since row 0 is the header.
    SetTopRow(static_cast<ROWCOL>(std::max(top, 1)));
    Invalidate();
    return 0;
}

void CViewTimeSeriesData::OnUpdate(CView* pSender, LPARAM, CObject*)
{
    if (!m_bInitialised || pSender == this)
        return;
    Recalculate();
    Invalidate();
}

BOOL CViewTimeSeriesData::WriteCSV(CStdioFile& file, const CString& path)
{
    const BOOL multiple = m_parameters.m_fileSelection.IsMultipleSelection();
    std::vector<int> columns;
    for (int col = 1; col <= static_cast<int>(GetColCount()); ++col) {
        // With a single member the list is 1, 2, 3, 4, 6, 7: the load-weighted share is left out,
        // just as ShowColumnsForData hides it on screen.
        if (col != kLoadPercentCol || multiple)
            columns.push_back(col);
    }
    return WriteDataTableCSV(GetDocument(), this, file, path, IDS_EXPORT_TIME_SERIES_DATA,
                             kColCount, static_cast<int>(GetRowCount()), columns,
                             [this](int row, int col, CString& out) {
                                 GetCellText(static_cast<ROWCOL>(row),
                                             static_cast<ROWCOL>(col), out);
                             });
}
