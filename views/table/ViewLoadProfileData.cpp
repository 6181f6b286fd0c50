/*
 * Shows a load profile as a table with one row per time bucket. Recalculate fills m_profile from
 * the selected members, and the grid then asks QueryCellStyle for cells, whose text is made from
 * the profile on request and not stored. A change of parameters, of a single setting or of the
 * document runs Recalculate again and repaints. The CSV export takes its text from the same
 * GetCellText, so file and screen agree.
 */
#include "views/table/ViewLoadProfileData.h"

#include "views/table/DataTableCsv.h"
#include "views/table/TableNumbers.h"
#include "views/common/BuildFromSelection.h"

#include "services/UserMessages.h"
#include "data/DayOfWeek.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "data/StatusCode.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "resources/resource.h"

#include "platform/core/StdioFile.h"
#include "platform/ui/window/WinUser.h"

namespace {

// The profile's interval code (1..10) of the view's bucket code (0..9); a setting outside
// 0..9 would give no intervals at all and means 15 minutes, as in the graphs.
int ProfileCode(int bucketCode)
{
    // Code 0 becomes 1 and 9 becomes 10. Code 2 becomes 3, the 15-minute interval, which is also
    // what -1 or 12 gives.
    return bucketCode >= 0 && bucketCode <= 9 ? bucketCode + 1 : 3;
}

// Indexed by column number less one, so the entries must stay in the order of the columns.
const DWORD kAlignment[CViewLoadProfileData::kColCount] = {DT_CENTER, DT_RIGHT, DT_RIGHT,
                                                           DT_RIGHT, DT_RIGHT};

// Hides or shows a column the data decides, recording nothing the user could undo.
void ShowColumn(CGXGridCore& grid, ROWCOL col, BOOL show)
{
    CViewGrid::CUndoPause pause(grid);
    grid.HideCols(col, col, !show);
}

} // namespace

IMPLEMENT_DYNCREATE(CViewLoadProfileData, CViewGrid)

BEGIN_MESSAGE_MAP(CViewLoadProfileData, CViewGrid)
    ON_MESSAGE(UM_PARAMETERS_CHANGED, OnParametersChanged)
    ON_MESSAGE(UM_BUCKET_SIZE, OnBucketSizeChanged)
    ON_MESSAGE(UM_LP_PERIOD, OnPeriodChanged)
    ON_MESSAGE(UM_LP_DAYS, OnDaysChanged)
END_MESSAGE_MAP()

CViewLoadProfileData::CViewLoadProfileData()
{
    m_bCanExportCSV = TRUE;
    m_nViewNameId = IDS_ANALYSIS_LP_DATA;
}

CViewLoadProfileData::~CViewLoadProfileData() = default;

ROWCOL CViewLoadProfileData::GetRowCount()
{
    // Follows the last build, so the row count can change with each Recalculate. The header row 0
    // is not counted.
    return static_cast<ROWCOL>(m_profile.GetBucketCount());
}

BOOL CViewLoadProfileData::QueryCellStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mode,
                                          int nType)
{
    const BOOL result = CViewGrid::QueryCellStyle(nRow, nCol, style, mode, nType);
    // Requests for row or column styles, the header column and anything past the data keep the
    // grid's own style. Row 0 passes on purpose and gets its header text below.
    if (nType <= kGXStoreRowColStyle || nCol < 1 || nCol > kColCount || nRow > GetRowCount())
        return result;
    CString text;
    if (nRow == 0) {
        GetHeaderText(nCol, text);
    } else {
        GetCellText(nRow, nCol, text);
        style.SetHorizontalAlignment(kAlignment[nCol - 1]);
    }
    style.SetValue(text);
    // The text is computed, so the cell must not be editable: typed input would have nowhere to
    // go.
    style.SetControl(kGXControlStatic).SetReadOnly(TRUE);
    return result;
}

void CViewLoadProfileData::GetHeaderText(ROWCOL nCol, CString& out)
{
    out.Empty();
    const BOOL multiple = m_parameters.m_fileSelection.IsMultipleSelection();
    switch (nCol) {
    case kDayCol:
        out.LoadString(IDS_TBL_DAY);
        break;
    case kStartCol:
        out.LoadString(IDS_TBL_STARTING);
        break;
    case kEndCol:
        out.LoadString(IDS_TBL_ENDING);
        break;
    case kPercentCol:
        out.LoadString(multiple ? IDS_TBL_PERCENT_LOAD : IDS_TBL_PERCENT_ON);
        break;
    case kKWCol:
        out.LoadString(IDS_TBL_KW);
        break;
    default:
        break;
    }
}

void CViewLoadProfileData::GetCellText(ROWCOL nRow, ROWCOL nCol, CString& out)
{
    out.Empty();
    // Grid rows start at 1 and buckets at 0, so row 1 shows bucket 0. A row outside the profile,
    // the header row included, leaves the text empty.
    const int i = static_cast<int>(nRow) - 1;
    if (i < 0 || i >= m_profile.GetBucketCount())
        return;
    switch (nCol) {
    case kDayCol:
        m_profile.GetBucketDayName(i, out);
        break;
    case kStartCol:
    case kEndCol: {
        COleDateTime time;
        m_profile.GetBucketStartTime(i, time);
        // The span is one second short of a bucket, so an end never equals the next row's start.
        if (nCol == kEndCol)
            time += m_intervalSpan;
        out = time.Format(0, LOCALE_USER_DEFAULT);
        break;
    }
    case kPercentCol: {
        // A slot no data fell in was not off: it says so, as the Summary says of a period
        // there was none of.
        if (!m_profile.HasBucketData(i)) {
            out.LoadString(IDS_NONE);
            break;
        }
        // Must use the same test as the header text, which names this column differently for
        // several members.
        const float percent = m_parameters.m_fileSelection.IsMultipleSelection()
                                  ? m_profile.GetBucketWeightedPercent(i)
                                  : m_profile.GetBucketPercent(i);
        out = FormatFixed(percent, 1) + "%";
        break;
    }
    // Three outcomes: empty when no connected load is known, the "none" text when the load is
    // known but the slot has no data, otherwise the figure with two decimals.
    case kKWCol:
        if (m_profile.HasConnectedLoad() && m_profile.HasBucketData(i))
            out = FormatFixed(m_profile.GetBucketKW(i), 2);
        else if (m_profile.HasConnectedLoad())
            out.LoadString(IDS_NONE);
        break;
    default:
        break;
    }
}

// Rebuilds the profile from m_parameters, which must already hold the new settings. Returns FALSE
// when no member could be used; silent keeps data errors from being told.
BOOL CViewLoadProfileData::Recalculate(BOOL silent)
{
    // Parameters can arrive before the initial update, when the column count is not yet set, so
    // the columns are left alone until then.
    if (m_bInitialised)
        ShowColumn(*this, kDayCol, IsWeekly());
    // Setup has to precede the build, which adds the members to the profile it prepares. The days
    // code goes up by one as the bucket code does: 0 becomes 1.
    m_profile.Setup(IsWeekly() ? CLoadProfile::Weekly : CLoadProfile::Daily,
                    m_parameters.m_nDaysID + 1, ProfileCode(m_parameters.m_nBucketSizeID),
                    CDayOfWeek(CDayOfWeek::Monday));
    // The initial update's silent build repeats the one the frame's parameters started: when
    // that one already handed over to the Summary, a second request would have the Summary
    // tell the user twice.
    const BOOL used = BuildFromSelection(
        [this](int, CLoggerData* data, int* errorIndex, BOOL multiple, BOOL* taken) {
            return m_profile.BuildFromData(data, errorIndex, multiple, taken);
        },
        !silent, !(silent && m_bSummaryAsked));
    // Asked only after the build, because the connected load comes with the members' data.
    if (m_bInitialised)
        ShowColumn(*this, kKWCol, m_profile.HasConnectedLoad());
    // A 15-minute bucket has 900 seconds and gives a span of 899, so a slot starting at 10:00:00
    // ends at 10:14:59.
    m_intervalSpan = COleDateTimeSpan(0, 0, 0, m_profile.GetBucketSeconds() - 1);
    // Remembered for the next silent build; a build that uses a member clears it.
    m_bSummaryAsked = !used;
    // Every cell changed: no style composed before may be shown again.
    FreeGdiCache();
    return used;
}

void CViewLoadProfileData::OnInitialUpdate()
{
    BeginWaitCursor();
    CViewGrid::OnInitialUpdate();
    GetParam()->EnableUndo(FALSE);
    SetColCount(kColCount);
    // Set before Recalculate, which adjusts the columns only in an initialised table, and after
    // SetColCount, so that those columns exist.
    m_bInitialised = TRUE;
    // Without usable data the rest is skipped, and the timer started by the base's initial update
    // ends the drawing lock.
    if (Recalculate(TRUE)) {
        HideCols(kKWCol, kKWCol, !m_profile.HasConnectedLoad());
        GetParam()->EnableUndo(TRUE);
        CompleteInitialUpdate();
    }
    EndWaitCursor();
}

LRESULT CViewLoadProfileData::OnParametersChanged(WPARAM wParam, LPARAM)
{
    const auto* parameters = reinterpret_cast<const CParametersForView*>(wParam);
    // An unchanged set is ignored, which spares a rebuild and a second telling of the same data
    // errors.
    if (parameters == nullptr ||
        (m_parameters.IsSameFileSelection(*parameters) &&
         parameters->m_nBucketSizeID == m_parameters.m_nBucketSizeID &&
         parameters->m_nDaysID == m_parameters.m_nDaysID &&
         parameters->m_nPeriodID == m_parameters.m_nPeriodID))
        return 0;
    // Copied whole, so several changed settings cost one rebuild and the sender's object is not
    // needed after this call.
    m_parameters = *parameters;
    Recalculate(FALSE);
    Invalidate();
    return 0;
}

// The setting is a reference into m_parameters and is stored before Recalculate reads it. A code
// equal to the present one does nothing.
void CViewLoadProfileData::ChangeSetting(int& setting, WPARAM value)
{
    const int code = static_cast<int>(value);
    if (code == setting)
        return;
    setting = code;
    Recalculate(FALSE);
    Invalidate();
}

LRESULT CViewLoadProfileData::OnBucketSizeChanged(WPARAM wParam, LPARAM)
{
    ChangeSetting(m_parameters.m_nBucketSizeID, wParam);
    return 0;
}

LRESULT CViewLoadProfileData::OnPeriodChanged(WPARAM wParam, LPARAM)
{
    ChangeSetting(m_parameters.m_nPeriodID, wParam);
    return 0;
}

LRESULT CViewLoadProfileData::OnDaysChanged(WPARAM wParam, LPARAM)
{
    ChangeSetting(m_parameters.m_nDaysID, wParam);
    return 0;
}

void CViewLoadProfileData::OnUpdate(CView* pSender, LPARAM, CObject*)
{
    // Before the initial update there is no table to refresh, and that update does its own build.
    // A change this view sent out itself is not answered.
    if (!m_bInitialised || pSender == this)
        return;
    Recalculate(FALSE);
    Invalidate();
}

BOOL CViewLoadProfileData::WriteCSV(CStdioFile& file, const CString& path)
{
    std::vector<int> columns;
    // The day column goes out only for a weekly profile, as on screen. The kW column is always
    // written; without a connected load its cells are empty.
    for (int col = IsWeekly() ? kDayCol : kStartCol; col <= kKWCol; ++col)
        columns.push_back(col);
    return WriteDataTableCSV(GetDocument(), this, file, path, IDS_EXPORT_LOAD_PROFILE_DATA,
                             static_cast<int>(columns.size()), static_cast<int>(GetRowCount()),
                             columns, [this](int row, int col, CString& out) {
                                 GetCellText(static_cast<ROWCOL>(row),
                                             static_cast<ROWCOL>(col), out);
                             });
}
