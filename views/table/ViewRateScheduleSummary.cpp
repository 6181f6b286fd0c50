/*
 * Fills a grid with labels in column 1, values in column 3 and units or notes in column 4. Each
 * fill first rebuilds m_summary from the registry's schedule, which also sets the number of rows,
 * then works out the shown member's totals, writes the fixed rows and last the period blocks.
 * Those blocks read the totals kept in the view's fields, so the order matters. Between fills the
 * grid is read-only, and code that writes cells must open it first and close it afterwards.
 * Messages and document updates lead back to the same fill, and virtual row counts, labels and
 * costs let a derived table reuse the period blocks.
 */
#include "views/table/ViewRateScheduleSummary.h"

#include "views/table/TableNumbers.h"
#include "services/ApplicationServices.h"
#include "services/UserMessages.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "data/PeriodSummary.h"
#include "data/RateSchedule.h"
#include "data/RateScheduleCheck.h"
#include "data/RecordTime.h"
#include "data/StatusCode.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXStyle.h"
#include "resources/resource.h"

#include "platform/ui/window/UiServices.h"
#include "platform/ui/window/WinUser.h"

#include <algorithm>
#include <iterator>

IMPLEMENT_DYNCREATE(CViewRateScheduleSummary, CViewGrid)

BEGIN_MESSAGE_MAP(CViewRateScheduleSummary, CViewGrid)
    ON_WM_LBUTTONUP()
    ON_MESSAGE(UM_PARAMETERS_CHANGED, OnParametersChanged)
    ON_MESSAGE(UM_RS_PERIOD, OnRSPeriodChanged)
    ON_MESSAGE(UM_RATE_SCHEDULE_CHANGED, OnRateScheduleChanged)
END_MESSAGE_MAP()

namespace {

// The label of each fixed row, in row order.
constexpr UINT kFixedLabels[16] = {
    IDS_TBL_DATA_FILE_NAME,         IDS_TBL_CURRENT_RATE_SCHEDULE, IDS_TBL_LOGGER_SERIAL,
    IDS_TBL_DESCRIPTION,            IDS_TBL_LOGGER_RESET,          IDS_TBL_ELAPSED_SINCE_RESET,
    IDS_CSV_ON_TIME_SINCE_RESET,    IDS_TBL_PERCENT_ON_SINCE_RESET, IDS_GRAPH_NO_NAME,
    IDS_TBL_CONNECTED_LOAD,         IDS_GRAPH_NO_NAME,             IDS_TBL_DATA_STARTS,
    IDS_TBL_DATA_ENDS,              IDS_TBL_DATA_ELAPSED,          IDS_TBL_DATA_ON_TIME,
    IDS_TBL_DATA_PERCENT_ON,
};

// The label of each row of a period block, by its place in the block; the first row is blank
// and the last two (the peaks) exist only in the combined-file table.
constexpr UINT kPeriodLabels[12] = {
    IDS_GRAPH_NO_NAME,           IDS_TBL_PERIOD_NAME,       IDS_TBL_PERIOD_DURATION,
    IDS_TBL_PERIOD_ENERGY_COST,  IDS_TBL_TURN_ONS,          IDS_TBL_PERIOD_ON_TIME,
    IDS_TBL_PERIOD_PERCENT_ON,   IDS_TBL_PERIOD_PERCENT_OF_DATA, IDS_TBL_TURN_OFFS,
    IDS_TBL_PERIOD_OFF_TIME,     IDS_TBL_PEAK_LOAD,         IDS_TBL_PEAK_15_MIN_LOAD,
};

} // namespace

CViewRateScheduleSummary::CViewRateScheduleSummary()
{
    m_nViewNameId = IDS_ANALYSIS_RS_SUMMARY;
    // The button-up of the click that opened this view must not reach its "[Change]" cell.
    g_lastFileDialogTime = RateScheduleClockSeconds();
}

CViewRateScheduleSummary::~CViewRateScheduleSummary() = default;

CString CViewRateScheduleSummary::Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// A selection that succeeds with a negative index falls back to 0 as well, so the result is never
// negative. It does not prove that the member exists, so callers still test GetLoggerData for
// null.
int CViewRateScheduleSummary::GetShownMember() const
{
    int member = -1;
    if (m_parameters.m_fileSelection.GetSingleSelection(member) && member >= 0)
        return member;
    return 0;
}

// Builds the parts that stay the same between fills (labels, covered cells, alignment) and leaves
// the values to FillSummary. Undo is off while this runs, so the setup cannot be undone by the
// user.
void CViewRateScheduleSummary::OnInitialUpdate()
{
    BeginWaitCursor();
    CViewGrid::OnInitialUpdate();
    CGXGridParam* param = GetParam();
    param->EnableUndo(FALSE);
    // Only the fixed rows exist at this point. The rows for the periods are added by
    // UpdateRowLayout during the first fill, once the summary knows how many periods there are.
    m_nTotalRows = GetFixedRowCount();
    SetRowCount(static_cast<ROWCOL>(m_nTotalRows));
    SetColCount(4);

    ShowAsPage();

    // Grid rows count from 1 and labels from 0, so row 2 takes label index 1, the current rate
    // schedule.
    for (int r = 1; r <= m_nTotalRows; ++r) {
        CString label;
        GetRowLabel(r - 1, label);
        SetValueRange(CGXRange(static_cast<ROWCOL>(r), 1), label);
    }
    for (ROWCOL r = 1; r <= static_cast<ROWCOL>(m_nTotalRows); ++r) {
        if (IsCoveredRow(r))
            SetCoveredCells(r, 3, r, 4);
    }
    CGXStyle right;
    right.SetHorizontalAlignment(DT_RIGHT);
    SetStyleRange(CGXRange().SetWholeCols(1, 1), &right, CGXStyle::mergeOverride);

    FillSummary();
    // FillSummary returns early without a document or a member's data, before it has touched the
    // lock. Closing the table here makes it read-only in those cases too.
    SetTableStatic(TRUE);
    SetColWidth(2, 2, 4);
    param->EnableUndo(TRUE);
    CompleteInitialUpdate();
    EndWaitCursor();
}

// The base class fills the style first, because the blank must replace the value it supplies. Only
// the style handed out for printing changes, so the screen goes on showing the cell.
BOOL CViewRateScheduleSummary::QueryCellStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style,
                                              int mode, int nType)
{
    const BOOL result = CViewGrid::QueryCellStyle(nRow, nCol, style, mode, nType);
    // A link on paper opens nothing, so the printed table carries none.
    if (IsPrinting() && m_bChangeCell && nRow == 2 && nCol == 4 &&
        nType > kGXStoreRowColStyle)
        style.SetValue("");
    return result;
}

// FALSE opens the table for a fill and TRUE closes it again. The merge replaces only the control,
// so values, colours and formats already in the cells stay.
void CViewRateScheduleSummary::SetTableStatic(BOOL readOnly)
{
    CGXStyle style;
    style.SetControl(kGXControlStatic);
    // The switch is the grid's: a read-only grid also refuses the table's own writes.
    SetReadOnly(FALSE);
    SetStyleRange(CGXRange().SetWholeTable(), &style, CGXStyle::mergeOverride);
    SetReadOnly(readOnly);
}

// Only the value is merged in, so the cell keeps its number format. In column 3 a text that reads
// as a number is shown through that format, and should therefore carry the same number of places.
void CViewRateScheduleSummary::SetText(ROWCOL nRow, ROWCOL nCol, const CString& text)
{
    CGXStyle style;
    style.SetValue(text);
    SetStyleRange(CGXRange(nRow, nCol), &style, CGXStyle::mergeOverride);
}

// The negative zero test needs the number of places the cell will show: -0.004 is a zero with two
// places but not with three. Without places of its own the cell is rounded as the column is, to
// kValuePlaces.
void CViewRateScheduleSummary::SetFloat(ROWCOL nRow, ROWCOL nCol, float value, int places)
{
    CGXStyle style;
    const int shown = places >= 0 ? places : static_cast<int>(kValuePlaces);
    style.SetValue(static_cast<float>(WithoutNegativeZero(value, shown)));
    if (places >= 0)
        style.SetFormat(kFixedFormat).SetPlaces(static_cast<unsigned>(places));
    SetStyleRange(CGXRange(nRow, nCol), &style, CGXStyle::mergeOverride);
}

void CViewRateScheduleSummary::SetInt(ROWCOL nRow, ROWCOL nCol, int value)
{
    CGXStyle style;
    style.SetValue(static_cast<LONG>(value));
    SetStyleRange(CGXRange(nRow, nCol), &style, CGXStyle::mergeOverride);
}

// Changes the format and leaves the value alone. Counts use it with 0 places to override the
// column's two, so that 12 turn-ons read "12" and not "12.00".
void CViewRateScheduleSummary::SetFixed(ROWCOL nRow, ROWCOL nCol, unsigned places)
{
    CGXStyle style;
    style.SetFormat(kFixedFormat).SetPlaces(places);
    SetStyleRange(CGXRange(nRow, nCol), &style, CGXStyle::mergeOverride);
}

void CViewRateScheduleSummary::SetTextColor(ROWCOL nRow, ROWCOL nCol, COLORREF color)
{
    CGXStyle style;
    style.SetTextColor(color);
    SetStyleRange(CGXRange(nRow, nCol), &style, CGXStyle::mergeOverride);
}

void CViewRateScheduleSummary::SetDurationCell(ROWCOL nRow, ROWCOL nCol, float hours)
{
    if (hours >= 0.0f)
        SetFloat(nRow, nCol, hours);
    else
        SetText(nRow, nCol, Text(IDS_NONE));
}

CString CViewRateScheduleSummary::PeakNote(const COleDateTime& when)
{
    CString time;
    m_dateTimeFormatter.FormatDateTime(when, time, FALSE);
    CString note;
    note.Format("%s   (%s)", Text(IDS_TBL_KW).GetString(), time.GetString());
    return note;
}

// Depends on m_summary, so it is right only after the summary has been calculated: three periods
// give 16 + 3 * 10 = 46 rows here. Both counts are virtual, and a derived table gets its own total
// from the same sum.
int CViewRateScheduleSummary::GetTotalRowCount()
{
    const int periods = m_summary.GetPeriodSummaryCount();
    return GetFixedRowCount() + periods * GetRowsPerPeriod();
}

int CViewRateScheduleSummary::GetFixedRowCount()
{
    return 16;
}

// Must agree with the offsets FillPeriodRows writes, 0 to 9 from the start of a block. A value
// above 10 makes it write the two peak rows as well.
int CViewRateScheduleSummary::GetRowsPerPeriod()
{
    return 10;
}

UINT CViewRateScheduleSummary::GetFixedRowLabelId(int index)
{
    if (index < 0 || index >= 16)
        return IDS_GRAPH_NO_NAME;
    return kFixedLabels[index];
}

// Past the fixed rows the label repeats with each block: index 25 gives (25 - 16) % 10 = 9, the
// off time. IDS_GRAPH_NO_NAME serves as the mark for "no label" and leaves the text empty, without
// a colon.
void CViewRateScheduleSummary::GetRowLabel(int index, CString& out)
{
    out.Empty();
    const int fixed = GetFixedRowCount();
    UINT id = IDS_GRAPH_NO_NAME;
    if (index >= 0 && index < fixed) {
        id = GetFixedRowLabelId(index);
    } else if (index >= fixed && index < m_nTotalRows && GetRowsPerPeriod() > 0) {
        const int place = (index - fixed) % GetRowsPerPeriod();
        // A derived table may ask for more rows per period than there are labels; the extra rows
        // then stay unlabelled instead of reading past the array.
        if (place < static_cast<int>(std::size(kPeriodLabels)))
            id = kPeriodLabels[place];
    }
    if (id == IDS_GRAPH_NO_NAME)
        return;
    out = Text(id) + ":";
}

// These are the file name, the description, the reset time and the start and end of the data:
// texts without a unit, which may take the unit's column too.
BOOL CViewRateScheduleSummary::IsCoveredRow(ROWCOL nRow)
{
    return nRow == 1 || nRow == 4 || nRow == 5 || nRow == 12 || nRow == 13;
}

void CViewRateScheduleSummary::CheckScheduleCoverage(CRateSchedule& schedule)
{
    if (g_rateScheduleCheckPending == 0)
        return;
    // Cleared before the check and the message box. The box runs its own message loop, and a fill
    // started meanwhile must not warn a second time.
    g_rateScheduleCheckPending = 0;
    RateScheduleCheckResult result;
    if (schedule.CheckCoverage(result))
        return;
    // One message at most: a schedule with both a gap and an overlap is reported for its gap. The
    // summary is calculated either way.
    AfxMessageBox(result.gap != 0 ? IDS_RS_GAP_IN_ANALYSIS : IDS_RS_OVERLAP_IN_ANALYSIS, MB_OK);
}

// Fits the grid to the new number of periods. Rows that stay keep their labels, because a label
// depends only on the row's place; a smaller count just cuts off the last blocks.
void CViewRateScheduleSummary::UpdateRowLayout()
{
    const int rows = GetTotalRowCount();
    if (rows == m_nTotalRows)
        return;
    const int old = m_nTotalRows;
    // Set before the labels are asked for, since GetRowLabel gives no label to an index at or
    // beyond m_nTotalRows.
    m_nTotalRows = rows;
    // A refill finds the table read-only, which would refuse the new count: the blocks of a
    // schedule with more or fewer periods would never show.
    const BOOL readOnly = IsReadOnly();
    SetReadOnly(FALSE);
    SetRowCount(static_cast<ROWCOL>(rows));
    if (rows > old) {
        // Going from two periods to three takes the count from 36 to 46 and labels rows 37 to 46.
        // The lower limit keeps this loop off the fixed rows, which OnInitialUpdate labels.
        for (int r = std::max(old, GetFixedRowCount()) + 1; r <= rows; ++r) {
            CString label;
            GetRowLabel(r - 1, label);
            SetValueRange(CGXRange(static_cast<ROWCOL>(r), 1), label);
        }
    }
    // Puts back the state found on entry rather than always locking: during the first fill the
    // grid is still open.
    SetReadOnly(readOnly);
}

// Gathers the shown member's figures in fields that FillSummary and FillPeriodRows read
// afterwards. A zero in m_connectedLoad or m_energy means that there is no load to count with, and
// later tests for "> 0" rely on it.
void CViewRateScheduleSummary::ComputeTotals()
{
    m_energy = 0.0f;
    m_onHours = 0.0f;
    m_connectedLoad = 0.0f;
    m_onHoursSinceReset = 0.0f;
    CLoggerDataDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    m_energyCost = doc->GetEnergyCost(-2);
    m_totalHours = doc->GetTotalHours();
    m_hoursSinceReset = doc->GetHoursSinceReset();
    const int member = GetShownMember();
    const CLoggerData* data = doc->GetLoggerData(member);
    if (data == nullptr)
        return;
    // The document's hours are member 0's; a combined file's other members have their own
    // reset and range, and their on-time next to member 0's hours gave wrong percentages.
    m_totalHours = data->GetTotalHours();
    m_hoursSinceReset = data->GetHoursSinceReset();
    m_onHoursSinceReset = data->GetOnHoursSinceReset();
    m_onHours = data->GetTotalOnHours();
    const float kW = data->GetConnectedLoadKW();
    // Both values stay 0 when the document does not use loads, even if the member has one.
    // Otherwise 12.5 hours on at 2 kW give 25 kWh.
    if (kW > 0.0f && !doc->IsLoadNotUsed()) {
        m_connectedLoad = kW;
        m_energy = m_onHours * kW;
    }
}

// Rewrites every value cell it is responsible for, with an empty text where there is nothing to
// show, because a refill finds the previous member's or schedule's values still in the grid.
void CViewRateScheduleSummary::FillSummary()
{
    CLoggerDataDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    // Fills are not the user's edits: nothing of them goes on the undo list.
    CUndoPause pause(*this);

    // May change the number of rows, so it has to come before the formatting, which runs down to
    // the last row.
    CalculateSummary(*doc);

    const int member = GetShownMember();
    const CLoggerData* data = doc->GetLoggerData(member);
    if (data == nullptr)
        return;
    ComputeTotals();
    // Opened only after the last test that can return early, so that no early return leaves the
    // table open to editing.
    SetTableStatic(FALSE);
    // Comes before the cells are written, because it resets all of the lower column 3 to two
    // places and right alignment. Run later, it would undo the formats that single cells set for
    // themselves.
    FormatValueColumn();

    const CString hrs = Text(IDS_TBL_HOURS);
    const CString kWh = Text(IDS_TBL_KWH);
    const CString kWText = Text(IDS_TBL_KW);
    const CString percent = Text(IDS_TBL_PERCENT_SIGN);
    CString text;

    doc->GetMemberFileName(text, member);
    SetText(1, 3, text);

    text = GetApplicationServices()->GetRateScheduleName();
    if (text.IsEmpty())
        text = Text(IDS_RATE_SCHEDULE_NONE);
    SetText(2, 3, text);
    SetTextColor(2, 3, kScheduleNameColor);
    SetText(2, 4, "[Change]");
    SetTextColor(2, 4, kChangeColor);

    SetText(3, 3, data->GetSerialNumber());
    SetText(4, 3, doc->GetDescription(member));

    COleDateTime when;
    RecordTimeToDateTime(data->GetResetTime().GetTime(), when);
    m_dateTimeFormatter.FormatDateTime(when, text, TRUE);
    SetText(5, 3, text);

    // The time since the reset runs to the last record: without one, or with a reset after
    // it, there is no such time. An empty file showed -192845 hours.
    const BOOL hasRecords = data->GetRecordCount() > 0;
    const BOOL sinceReset = hasRecords && m_hoursSinceReset >= 0.0f;
    SetText(6, 3, sinceReset ? FormatFixed(m_hoursSinceReset, 2) : CString());
    SetText(6, 4, sinceReset ? hrs : CString());

    SetFloat(7, 3, m_onHoursSinceReset);
    text = hrs;
    if (m_connectedLoad > 0.0f && m_energyCost > 0.0f) {
        CString note;
        note.Format("  (%.1f %s)", static_cast<double>(m_onHoursSinceReset * m_connectedLoad),
                    kWh.GetString());
        text += note;
    }
    // FillPeriodRows writes this unit cell again for each period that has figures, and then
    // decides on the kWh note by the period costs.
    SetText(7, 4, text);

    // Two decimals, as the cell shows them: a one-decimal text read back as a number showed
    // 21.95 % as "22.00".
    if (!sinceReset)
        text.Empty();
    else if (m_hoursSinceReset != 0.0f)
        text = FormatFixed(m_onHoursSinceReset / m_hoursSinceReset * 100.0f, 2);
    else
        text = "0.00";
    SetText(8, 3, text);
    SetText(8, 4, sinceReset ? percent : CString());

    if (m_connectedLoad > 0.0f) {
        text.Format("%.1f", static_cast<double>(m_connectedLoad));
        SetText(10, 3, text);
        SetText(10, 4, kWText);
    } else {
        SetText(10, 3, Text(IDS_TBL_NO_LOAD_DEFINED));
        SetText(10, 4, "");
    }

    // Emptied once for both time cells: without records neither branch below fills the text, so
    // rows 12 and 13 are both blank.
    text.Empty();
    if (hasRecords) {
        RecordTimeToDateTime(data->GetStartTime().GetTime(), when);
        m_dateTimeFormatter.FormatDateTime(when, text, TRUE);
    }
    SetText(12, 3, text);
    if (hasRecords) {
        RecordTimeToDateTime(data->GetEndTime().GetTime(), when);
        m_dateTimeFormatter.FormatDateTime(when, text, TRUE);
    }
    SetText(13, 3, text);

    // Records the analysis could not use give no figures: blank cells, not zeros of nothing.
    CStatusCode status;
    int errorIndex = 0;
    // Just two of the possible results blank the figures; with other codes the fill goes on. The
    // outcome is kept in a field because FillPeriodRows has to blank its own rows too.
    data->ValidateRecords(status, errorIndex);
    m_bNoFigures = status.IsCode(CStatusCode::kInconsistentData) ||
                   status.IsCode(CStatusCode::kTooFewRecords);
    // The period blocks are still visited, so the schedule's period names show above blank
    // figures. The table must be closed on this path as well.
    if (m_bNoFigures) {
        for (ROWCOL row = 14; row <= 16; ++row) {
            SetText(row, 3, "");
            SetText(row, 4, "");
        }
        m_periodCostTotal = 0.0f;
        FillPeriodRows(GetFixedRowCount() + 1);
        SetTableStatic(TRUE);
        return;
    }

    SetFloat(14, 3, m_totalHours);
    SetText(14, 4, hrs);

    SetDurationCell(15, 3, m_onHours);
    text = hrs;
    if (m_energy > 0.0f) {
        // With 25 kWh at a price of 0.12 the note reads "(25.0 kWh, $3.00)", taking "kWh" as the
        // unit text. Without a price it gives the energy alone.
        CString note;
        if (m_energyCost > 0.0f)
            note.Format("  (%.1f %s, $%.02f)", static_cast<double>(m_energy), kWh.GetString(),
                        static_cast<double>(m_energy * m_energyCost));
        else
            note.Format("  (%.1f %s)", static_cast<double>(m_energy), kWh.GetString());
        text += note;
    }
    SetText(15, 4, text);

    // Data without elapsed time shows no share rather than a division by zero.
    if (m_totalHours > 0.0f)
        text = FormatFixed(m_onHours / m_totalHours * 100.0f, 2);
    else
        text = "0.0";
    SetText(16, 3, text);
    SetText(16, 4, percent);

    // FillPeriodRows adds to this total and never clears it, so without the reset a refill would
    // start from the sum of the previous one.
    m_periodCostTotal = 0.0f;
    FillPeriodRows(GetFixedRowCount() + 1);
    SetTableStatic(TRUE);
}

// Reads the schedule afresh, so an edit made elsewhere counts from the next fill. The row layout
// comes last because it takes the number of periods from the new summary.
void CViewRateScheduleSummary::CalculateSummary(CLoggerDataDoc& doc)
{
    m_summary.Reset();
    CRateSchedule schedule;
    schedule.LoadFromRegistry();
    CheckScheduleCoverage(schedule);
    m_summary.Calculate(&schedule, &doc, &m_parameters.m_fileSelection,
                        m_parameters.m_nRSPeriodID);
    UpdateRowLayout();
}

// With m_nTopRows at 5 the number format starts in row 6; the rows above hold texts and keep their
// own alignment.
void CViewRateScheduleSummary::FormatValueColumn()
{
    const auto last = static_cast<ROWCOL>(m_nTotalRows);
    const auto top = static_cast<ROWCOL>(m_nTopRows + 1);
    if (last < top)
        return;
    CGXStyle number;
    number.SetHorizontalAlignment(DT_RIGHT).SetFormat(kFixedFormat).SetPlaces(kValuePlaces);
    SetStyleRange(CGXRange(top, 3, last, 3), &number, CGXStyle::mergeOverride);
}

// Price times load times hours on: 0.10 per kWh, 2 kW and 30 hours give 6.00. Without a load the
// cost is 0.
float CViewRateScheduleSummary::GetPeriodCost(const CPeriodSummary& period)
{
    return period.GetKWhCost() * m_connectedLoad * period.GetOnDuration().GetHours();
}

// Writes one block per period from firstRow on: with 16 fixed rows the blocks start at rows 17, 27
// and 37. Offset k in a block belongs to kPeriodLabels[k]. The caller must have opened the table,
// set m_connectedLoad and m_bNoFigures, and cleared m_periodCostTotal.
void CViewRateScheduleSummary::FillPeriodRows(int firstRow)
{
    const CString hrs = Text(IDS_TBL_HOURS);
    const CString kWh = Text(IDS_TBL_KWH);
    const CString percent = Text(IDS_TBL_PERCENT_SIGN);
    const int perPeriod = GetRowsPerPeriod();
    const float totalOnHours = m_summary.GetOnDuration().GetHours();
    auto a = static_cast<ROWCOL>(firstRow);
    // The row advances in the loop header, so a period that is skipped or left blank still takes
    // up its whole block and the later ones stay beside their labels.
    for (int i = 0; i < m_summary.GetPeriodSummaryCount(); ++i, a += perPeriod) {
        const CPeriodSummary* period = m_summary.GetPeriodSummaryAt(i);
        if (period == nullptr)
            continue;
        CString text;

        // Covered here because OnInitialUpdate covers fixed rows only and blocks can be added
        // later. The alignment is set again on each fill, as FormatValueColumn has just
        // right-aligned the column.
        SetCoveredCells(a + 1, 3, a + 1, 4);
        CGXStyle name;
        name.SetHorizontalAlignment(0).SetValue(period->GetName());
        SetStyleRange(CGXRange(a + 1, 3), &name, CGXStyle::mergeOverride);
        if (m_bNoFigures) {
            for (ROWCOL row = a + 2; row < a + static_cast<ROWCOL>(perPeriod); ++row) {
                SetText(row, 3, "");
                SetText(row, 4, "");
            }
            continue;
        }

        const float duration = period->GetPeriodDuration().GetHours();
        SetFloat(a + 2, 3, duration);
        SetText(a + 2, 4, hrs);

        const float kWhCost = period->GetKWhCost();
        if (kWhCost > 0.0f && m_connectedLoad > 0.0f) {
            text.Format("$ %.06f", static_cast<double>(kWhCost));
            SetText(a + 3, 3, text);
            SetText(a + 3, 4, "per kWh");
            // A running sum over the periods done so far; the note on the on-time row just below
            // tests it.
            m_periodCostTotal += GetPeriodCost(*period);
        } else {
            SetText(a + 3, 3, "");
            SetText(a + 3, 4, "");
        }

        // One cell outside the blocks, rewritten on each pass, so the last period's version stays.
        // By then the sum includes every priced period, and the note shows if any of them had a
        // cost.
        if (m_nOnTimeRow != 0) {
            text = hrs;
            if (m_connectedLoad > 0.0f && m_periodCostTotal > 0.0f) {
                CString note;
                note.Format("  (%.1f %s)",
                            static_cast<double>(m_connectedLoad * m_onHoursSinceReset),
                            kWh.GetString());
                text += note;
            }
            SetText(m_nOnTimeRow, 4, text);
        }

        SetInt(a + 4, 3, period->GetOnCount());
        // FormatValueColumn gave the cell two places, which a count does not have.
        SetFixed(a + 4, 3, 0);

        const float onHours = period->GetOnDuration().GetHours();
        SetFloat(a + 5, 3, onHours);
        text = hrs;
        if (m_summary.IsLoadDefined()) {
            CString note;
            if (kWhCost > 0.0f)
                note.Format(" (%.1f %s, $%.2f)", static_cast<double>(period->GetKWh()),
                            kWh.GetString(), static_cast<double>(GetPeriodCost(*period)));
            else
                note.Format(" (%.1f %s)", static_cast<double>(period->GetKWh()),
                            kWh.GetString());
            text += note;
        }
        SetText(a + 5, 4, text);

        SetFloat(a + 6, 3, m_summary.GetPercentOfPeriodOn(*period), 1);
        SetText(a + 6, 4, percent);

        // This period's share of the on-time of all periods: 5 of 20 hours give 25.0. With no
        // on-time at all it shows 0.0 instead of dividing by zero.
        SetFloat(a + 7, 3, totalOnHours > 0.0f ? onHours * 100.0f / totalOnHours : 0.0f, 1);
        SetText(a + 7, 4, percent);

        SetInt(a + 8, 3, period->GetOffCount());
        SetFixed(a + 8, 3, 0);

        SetFloat(a + 9, 3, period->GetOffDuration().GetHours());
        SetText(a + 9, 4, hrs);

        // Offsets 10 and 11 exist only in longer blocks; in a block of ten they would land in the
        // next period's rows. A period without a peak gets empty cells, so that no earlier peak
        // remains.
        if (perPeriod > 10) {
            float value = 0.0f;
            COleDateTime when;
            if (period->GetPeakKW(value, when)) {
                SetFloat(a + 10, 3, value);
                SetText(a + 10, 4, PeakNote(when));
            } else {
                SetText(a + 10, 3, "");
                SetText(a + 10, 4, "");
            }
            if (period->GetPeakDemand(value, when)) {
                SetFloat(a + 11, 3, value);
                SetText(a + 11, 4, PeakNote(when));
            } else {
                SetText(a + 11, 3, "");
                SetText(a + 11, 4, "");
            }
        }
    }
}

// Does nothing until the view is initialised, as the rows and labels are not there yet. The
// columns are fitted again because the new texts can be wider or narrower.
void CViewRateScheduleSummary::Refresh()
{
    if (!m_bInitialised)
        return;
    FillSummary();
    ResizeColumnsToFit();
    Redraw();
}

// wParam points to the sender's parameters, which are copied, so the pointer is needed only during
// the call. Only the file selection and the schedule period affect this table; a change in
// anything else causes no refill.
LRESULT CViewRateScheduleSummary::OnParametersChanged(WPARAM wParam, LPARAM)
{
    const auto* parameters = reinterpret_cast<const CParametersForView*>(wParam);
    if (parameters == nullptr)
        return 0;
    if (m_parameters.IsSameFileSelection(*parameters) &&
        m_parameters.m_nRSPeriodID == parameters->m_nRSPeriodID)
        return 0;
    m_parameters = *parameters;
    Refresh();
    return 0;
}

LRESULT CViewRateScheduleSummary::OnRSPeriodChanged(WPARAM wParam, LPARAM)
{
    const auto id = static_cast<int>(wParam);
    if (id != m_parameters.m_nRSPeriodID) {
        m_parameters.m_nRSPeriodID = id;
        Refresh();
    }
    return 0;
}

// Nothing to compare here: the message brings no schedule, and the fill reads the current one from
// the registry.
LRESULT CViewRateScheduleSummary::OnRateScheduleChanged(WPARAM, LPARAM)
{
    Refresh();
    return 0;
}

void CViewRateScheduleSummary::OnUpdate(CView* pSender, LPARAM lHint, CObject*)
{
    if (!m_bInitialised || pSender == this || lHint == HINT_TITLE_CHANGED)
        return;
    CLoggerDataDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    // A new description changes one cell and no figure, so the summary is not calculated again.
    // The lock is lifted around the write, which a read-only grid would refuse.
    if (lHint == HINT_DESCRIPTION_CHANGED) {
        int member = -1;
        m_parameters.m_fileSelection.GetSingleSelection(member);
        SetReadOnly(FALSE);
        SetValueRange(CGXRange(m_nDescriptionRow, 3), doc->GetDescription(member));
        RedrawRowCol(m_nDescriptionRow, 3);
        SetReadOnly(TRUE);
        return;
    }
    FillSummary();
    ResizeColumnsToFit();
    Redraw();
}

// An equal clock reading still counts as the old click: with 100 stored, a release at 100 is
// dropped and one at 101 is handled.
void CViewRateScheduleSummary::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The release that ends the click which made this view (or closed a schedule file
    // dialog) belongs to that click.
    if (RateScheduleClockSeconds() <= g_lastFileDialogTime) {
        // A press the grid saw itself still ends its tracking, which would otherwise keep
        // the mouse captured and go on selecting without a button held.
        if (::GetCapture() == m_hWnd)
            CGXGridView::OnLButtonUp(nFlags, point);
        return;
    }
    // The grid finishes the click first, so that the current cell asked for below is the one
    // clicked. A release with a modifier key or another button held opens nothing.
    CGXGridView::OnLButtonUp(nFlags, point);
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (m_bChangeCell && nFlags == 0 && GetCurrentCell(row, col) && row == 2 && col == 4)
        GetApplicationServices()->OpenRateSchedule();
}
