#include "views/table/ViewSummary.h"

#include "views/table/TableNumbers.h"
#include "services/UserMessages.h"
#include "data/Bucket.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "data/RecordTime.h"
#include "data/StatusCode.h"
#include "data/TimeSeries.h"
#include "grid/controls/GXMaskControl.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXStyle.h"
#include "resources/resource.h"

#include "platform/core/TextCodec.h"
#include "platform/ui/framework/DataExchange.h"
#include "platform/ui/framework/MessageMap.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/ui/window/UiServices.h"

#include <cmath>
#include <cstdlib>
#include <vector>

IMPLEMENT_DYNCREATE(CViewSummary, CViewGrid)

BEGIN_MESSAGE_MAP(CViewSummary, CViewGrid)
    ON_MESSAGE(UM_PARAMETERS_CHANGED, OnParametersChanged)
    ON_MESSAGE(UM_DATA_INCONSISTENT, OnDataInconsistent)
END_MESSAGE_MAP()

namespace {

// Row labels, row r showing index r - 1; IDS_GRAPH_NO_NAME leaves a row without one.
constexpr UINT kLabels[CViewSummary::kLabelRows] = {
    IDS_TBL_DATA_FILE_NAME,       IDS_TBL_LOGGER_SERIAL,      IDS_TBL_DESCRIPTION,
    IDS_TBL_LOGGER_RESET,         IDS_TBL_ELAPSED_SINCE_RESET, IDS_CSV_ON_TIME_SINCE_RESET,
    IDS_TBL_PERCENT_ON_SINCE_RESET, IDS_GRAPH_NO_NAME,        IDS_TBL_CONNECTED_LOAD,
    IDS_TBL_ENERGY_COST,          IDS_GRAPH_NO_NAME,          IDS_TBL_DATA_STARTS,
    IDS_TBL_DATA_ENDS,            IDS_TBL_DATA_ELAPSED,       IDS_TBL_ANNUAL_HOURS_ON,
    IDS_GRAPH_NO_NAME,            IDS_TBL_TURN_ONS,           IDS_TBL_PERCENT_ON,
    IDS_TBL_DATA_ON_TIME,         IDS_TBL_AVERAGE_ON_TIME,    IDS_TBL_LONGEST_ON_TIME,
    IDS_TBL_SHORTEST_ON_TIME,     IDS_GRAPH_NO_NAME,          IDS_TBL_TURN_OFFS,
    IDS_TBL_PERCENT_OFF,          IDS_TBL_DATA_OFF_TIME,      IDS_TBL_AVERAGE_OFF_TIME,
    IDS_TBL_LONGEST_OFF_TIME,     IDS_TBL_SHORTEST_OFF_TIME,
};

// A process-wide guard: a fill started while any summary fills returns at once.
bool g_fillingSummary = false;

// The 15-minute interval of the time series.
constexpr int kQuarterHourBucket = 3;

// The editable cells: a masked edit without a mask, which holds free text of up to length
// characters. A mask of length "&" positions showed its free positions as blanks after the
// text, so a right-aligned load stood that many characters left of the numbers around it.
CGXStyle EditableStyle(int length, DWORD alignment)
{
    CGXStyle style;
    style.SetControl(kGXControlMaskEdit)
        .SetUserAttribute(CGXMaskControl::kMaskAttribute, "")
        .SetUserAttribute(CGXMaskControl::kPromptAttribute, " ")
        .SetMaxLength(static_cast<WORD>(length))
        .SetHorizontalAlignment(alignment)
        .SetReadOnly(FALSE);
    return style;
}

// A description as the data file keeps it: at most its field's bytes in the written form,
// never a character cut in two. The logger's own field has the same width. The grid cuts a
// pasted text to the cell's length in bytes, which can end inside a character: that part is
// dropped, where the file's codec would have kept it as a Windows-1252 letter.
CString AsTheFileKeepsIt(const CString& description)
{
    CString text = description;
    int lead = text.GetLength();
    while (lead > 0 && text.GetLength() - lead < 3 &&
           (static_cast<BYTE>(text[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead > 0 && IsUtf8LeadByte(static_cast<BYTE>(text[lead - 1])) &&
        Utf8SequenceLength(static_cast<BYTE>(text[lead - 1])) > text.GetLength() - lead + 1)
        text = text.Left(lead - 1);
    const std::vector<BYTE> bytes = FileTextEncode(text, CLoggerData::kDescriptionBytes);
    return FileTextDecode(bytes.data(), bytes.size());
}

} // namespace

CViewSummary::CFillScope::CFillScope(CViewSummary& view)
    : m_view(view), m_undoPause(view), m_bHintsWere(view.m_bHintsEnabled)
{
    ++m_view.m_nFilling;
    // The table's own writes are nothing for the document's other views either: every write
    // of a fill reached each of them as a hint, and a graph of the same file rebuilt itself
    // for each.
    m_view.EnableHints(FALSE);
}

CViewSummary::CFillScope::~CFillScope()
{
    m_view.EnableHints(m_bHintsWere);
    --m_view.m_nFilling;
}

CViewSummary::CViewSummary() : m_nLabelRows(kLabelRows)
{
    m_nViewNameId = IDS_ANALYSIS_SUMMARY;
}

CViewSummary::~CViewSummary() = default;

CString CViewSummary::LoadString(UINT id) const
{
    CString text;
    text.LoadString(id);
    return text;
}

void CViewSummary::GetRowLabel(int index, CString& out)
{
    out.Empty();
    if (index < 0 || index >= kLabelRows || kLabels[index] == IDS_GRAPH_NO_NAME)
        return;
    out = LoadString(kLabels[index]) + ":";
}

void CViewSummary::GetCoveredRows(std::vector<ROWCOL>& rows)
{
    rows = {kFileNameRow, kLoggerRow, kDescriptionRow};
    if (!m_parameters.m_fileSelection.IsMultipleSelection())
        rows.push_back(kResetRow);
    rows.push_back(kStartRow);
    rows.push_back(kEndRow);
}

ROWCOL CViewSummary::GetFirstValueRow()
{
    return m_parameters.m_fileSelection.IsMultipleSelection() ? kResetRow : kSinceResetRow;
}

int CViewSummary::GetShownMember() const
{
    int member = -1;
    if (m_parameters.m_fileSelection.GetSingleSelection(member) && member >= 0)
        return member;
    return 0;
}

int CViewSummary::GetShownIndex() const
{
    int member = -1;
    m_parameters.m_fileSelection.GetSingleSelection(member);
    return member;
}

void CViewSummary::OnInitialUpdate()
{
    BeginWaitCursor();
    CViewGrid::OnInitialUpdate();
    CGXGridParam* param = GetParam();
    param->EnableUndo(FALSE);

    SetRowCount(static_cast<ROWCOL>(m_nLabelRows));
    SetColCount(kUnitCol);

    ShowAsPage();

    for (int r = 1; r <= m_nLabelRows; ++r) {
        CString label;
        GetRowLabel(r - 1, label);
        SetValueRange(CGXRange(static_cast<ROWCOL>(r), kLabelCol), label);
    }

    std::vector<ROWCOL> covered;
    GetCoveredRows(covered);
    for (ROWCOL row : covered)
        SetCoveredCells(row, kValueCol, row, kUnitCol);

    SetStyleRange(CGXRange().SetWholeCols(kLabelCol, kLabelCol),
                  &CGXStyle().SetHorizontalAlignment(DT_RIGHT), CGXStyle::mergeOverride);
    SetStyleRange(CGXRange(GetFirstValueRow(), kValueCol, static_cast<ROWCOL>(m_nLabelRows),
                           kValueCol),
                  &CGXStyle().SetHorizontalAlignment(DT_RIGHT).SetFormat(kFixedFormat).SetPlaces(
                      kValuePlaces),
                  CGXStyle::mergeOverride);

    FillSummary();

    SetTableStatic(TRUE);
    SetColWidth(kSpacerCol, kSpacerCol, 4);
    param->EnableUndo(TRUE);
    EnableHints(TRUE);

    if (m_bDataErrorWarning) {
        if (CLoggerDataDoc* doc = GetDocument())
            doc->CheckDataErrors(GetShownMember(), LoadString(IDS_TBL_SUMMARY_USES_ALL_DATA));
        m_bDataErrorWarning = FALSE;
    }
    // The first widths are no step to undo.
    CFillScope scope(*this);
    CompleteInitialUpdate();
    EndWaitCursor();
}

void CViewSummary::SetTableStatic(BOOL readOnly)
{
    CGXStyle style;
    style.SetControl(kGXControlStatic).SetReadOnly(readOnly);
    // The table's own style: a cell with a control of its own keeps it.
    const BOOL lock = GetParam()->m_bLockReadOnly;
    GetParam()->m_bLockReadOnly = FALSE;
    SetStyleRange(CGXRange().SetWholeTable(), &style, CGXStyle::mergeOverride);
    GetParam()->m_bLockReadOnly = lock;
}

void CViewSummary::ComputeSummary()
{
    CLoggerDataDoc* doc = GetDocument();
    m_fOnHoursSinceReset = 0;
    m_nTurnOns = 0;
    m_fPercentOn = 0;
    m_fTotalOnHours = 0;
    m_fConnectedLoad = 0;
    m_fEnergy = 0;
    m_fAverageOnTime = 0;
    m_fAverageOnEnergy = 0;
    m_fLongestOnTime = 0;
    m_fLongestOnEnergy = 0;
    m_fShortestOnTime = 0;
    m_fShortestOnEnergy = 0;
    m_nTurnOffs = 0;
    m_fPercentOff = 0;
    m_fTotalOffHours = 0;
    m_fAverageOffTime = 0;
    m_fLongestOffTime = 0;
    m_fShortestOffTime = 0;
    if (doc == nullptr)
        return;
    m_fEnergyCost = doc->GetEnergyCost(-2);

    const CFileSelectionList& selection = m_parameters.m_fileSelection;
    int single = -1;
    if (selection.GetSingleSelection(single)) {
        doc->GetLoggerName(m_strLoggerName, single);
        m_strDescription = doc->GetDescription(single);
        doc->GetMemberFileName(m_strFileName, single);
    } else if (selection.HasSeveralEntries()) {
        m_strLoggerName = m_strFileName = LoadString(IDS_TBL_PARTIAL_COMBINED);
        m_strDescription = doc->GetDescription(-2);
    } else {
        doc->GetLoggerName(m_strLoggerName, -2);
        m_strDescription = doc->GetDescription(-2);
        // The file's name, as the tree and the printed header give it, not its folder too.
        doc->GetMemberFileName(m_strFileName, -2);
    }

    // The shown member's own hours: a member of a combined file has a span of its own.
    const CLoggerData* shown = doc->GetLoggerData(GetShownMember());
    m_fTotalHours = shown != nullptr ? shown->GetTotalHours() : doc->GetTotalHours();
    m_fHoursSinceReset =
        shown != nullptr ? shown->GetHoursSinceReset() : doc->GetHoursSinceReset();

    m_strIncludedFiles.Empty();
    CBucket bucket;
    BOOL anyLoad = FALSE;
    // Only a member with periods of a state has a longest and a shortest one: its shortest of 0
    // stands for none, not for a length, so the shortest is never below the longest.
    BOOL anyOn = FALSE;
    BOOL anyOff = FALSE;
    for (int i = doc->GetLoggerDataCount() - 1; i >= 0; --i) {
        if (!selection.IsSelected(i))
            continue;
        CString name;
        doc->GetMemberFileName(name, i);
        if (!m_strIncludedFiles.IsEmpty())
            m_strIncludedFiles += ", ";
        m_strIncludedFiles += name;
        const CLoggerData* data = doc->GetLoggerData(i);
        if (data == nullptr)
            continue;
        m_fOnHoursSinceReset += data->GetOnHoursSinceReset();
        m_nTurnOns += data->GetOnCount();
        const float onHours = data->GetTotalOnHours();
        m_fTotalOnHours += onHours;
        float kW = 0;
        if (data->HasConnectedLoad() && !doc->IsLoadNotUsed()) {
            kW = data->GetConnectedLoadKW();
            anyLoad = TRUE;
            m_fConnectedLoad += kW;
            m_fEnergy += onHours * kW;
            bucket.Add(onHours, data->GetTotalHours(), kW);
        } else {
            bucket.Add(onHours, data->GetTotalHours(), 1.0f);
        }
        if (data->GetOnCount() > 0) {
            const float longestOn = data->GetLongestOnHours();
            const float shortestOn = data->GetShortestOnHours();
            if (!anyOn || longestOn > m_fLongestOnTime) {
                m_fLongestOnTime = longestOn;
                m_fLongestOnEnergy = longestOn * kW;
            }
            if (!anyOn || shortestOn < m_fShortestOnTime) {
                m_fShortestOnTime = shortestOn;
                m_fShortestOnEnergy = shortestOn * kW;
            }
            anyOn = TRUE;
        }
        if (data->GetOffCount() > 0) {
            const float longestOff = data->GetLongestOffHours();
            const float shortestOff = data->GetShortestOffHours();
            if (!anyOff || longestOff > m_fLongestOffTime)
                m_fLongestOffTime = longestOff;
            if (!anyOff || shortestOff < m_fShortestOffTime)
                m_fShortestOffTime = shortestOff;
            anyOff = TRUE;
        }
        m_nTurnOffs += data->GetOffCount();
        m_fTotalOffHours += data->GetTotalOffHours();
    }

    // No period of a state: its average, longest and shortest show "none".
    if (!anyOn)
        m_fLongestOnTime = m_fShortestOnTime = -1.0f;
    if (!anyOff)
        m_fLongestOffTime = m_fShortestOffTime = -1.0f;
    m_fPercentOn = bucket.GetPercent();
    m_fPercentOff = 100.0f - m_fPercentOn;
    if (m_nTurnOns > 0) {
        m_fAverageOnTime = bucket.GetAmount() / static_cast<float>(m_nTurnOns);
        if (anyLoad)
            m_fAverageOnEnergy = bucket.GetWeightedAmount() / static_cast<float>(m_nTurnOns);
    } else {
        m_fAverageOnTime = -1.0f;
    }
    if (m_nTurnOffs > 0)
        m_fAverageOffTime =
            (bucket.GetTotal() - bucket.GetAmount()) / static_cast<float>(m_nTurnOffs);
    else
        m_fAverageOffTime = -1.0f;
    m_bComputed = TRUE;
}

void CViewSummary::SetTextCell(ROWCOL row, ROWCOL col, const CString& text)
{
    SetStyleRange(CGXRange(row, col), &CGXStyle().SetValue(text), CGXStyle::mergeOverride);
}

void CViewSummary::SetFloatCell(ROWCOL row, ROWCOL col, float value, int places)
{
    CGXStyle style;
    const int shown = places >= 0 ? places : static_cast<int>(kValuePlaces);
    style.SetValue(static_cast<float>(WithoutNegativeZero(value, shown)));
    if (places >= 0)
        style.SetFormat(kFixedFormat).SetPlaces(static_cast<unsigned>(places));
    SetStyleRange(CGXRange(row, col), &style, CGXStyle::mergeOverride);
}

void CViewSummary::SetIntCell(ROWCOL row, ROWCOL col, int value)
{
    CGXStyle style;
    style.SetValue(static_cast<LONG>(value)).SetFormat(kFixedFormat).SetPlaces(0);
    SetStyleRange(CGXRange(row, col), &style, CGXStyle::mergeOverride);
}

void CViewSummary::FillOnTimeRows(ROWCOL firstRow, BOOL withCost)
{
    SetDurationCell(firstRow, kValueCol, m_fTotalOnHours);
    SetHoursUnitCell(firstRow, m_fTotalOnHours, EnergyNote(m_fEnergy, withCost));
    SetDurationCell(firstRow + 1, kValueCol, m_fAverageOnTime);
    SetHoursUnitCell(firstRow + 1, m_fAverageOnTime, EnergyNote(m_fAverageOnEnergy, withCost));
    SetDurationCell(firstRow + 2, kValueCol, m_fLongestOnTime);
    SetHoursUnitCell(firstRow + 2, m_fLongestOnTime, EnergyNote(m_fLongestOnEnergy, withCost));
    SetShortDurationCell(firstRow + 3, kValueCol, m_fShortestOnTime);
    SetHoursUnitCell(firstRow + 3, m_fShortestOnTime,
                     EnergyNote(m_fShortestOnEnergy, withCost));
}

void CViewSummary::FillOffTimeRows(ROWCOL firstRow, float averageOffHours)
{
    SetDurationCell(firstRow, kValueCol, m_fTotalOffHours);
    SetHoursUnitCell(firstRow, m_fTotalOffHours, CString());
    SetDurationCell(firstRow + 1, kValueCol, averageOffHours);
    SetHoursUnitCell(firstRow + 1, averageOffHours, CString());
    SetDurationCell(firstRow + 2, kValueCol, m_fLongestOffTime);
    SetHoursUnitCell(firstRow + 2, m_fLongestOffTime, CString());
    SetShortDurationCell(firstRow + 3, kValueCol, m_fShortestOffTime);
    SetHoursUnitCell(firstRow + 3, m_fShortestOffTime, CString());
}

void CViewSummary::SetHoursUnitCell(ROWCOL row, float hours, const CString& note)
{
    // A time that reads "none" takes no unit: there were no such hours.
    SetTextCell(row, kUnitCol, hours >= 0 ? LoadString(IDS_TBL_HOURS) + note : CString());
}

void CViewSummary::ClearRows(ROWCOL first, ROWCOL last)
{
    for (ROWCOL row = first; row <= last; ++row) {
        SetTextCell(row, kValueCol, "");
        SetTextCell(row, kUnitCol, "");
    }
}

void CViewSummary::SetDurationCell(ROWCOL row, ROWCOL col, float hours)
{
    if (hours >= 0)
        SetFloatCell(row, col, hours);
    else
        SetTextCell(row, col, LoadString(IDS_NONE));
}

void CViewSummary::SetShortDurationCell(ROWCOL row, ROWCOL col, float hours)
{
    if (hours >= 0.01f)
        SetFloatCell(row, col, hours);
    else if (hours >= 0)
        SetTextCell(row, col, LoadString(IDS_TBL_UNDER_HUNDREDTH));
    else
        SetTextCell(row, col, LoadString(IDS_NONE));
}

CString CViewSummary::EnergyNote(float kWh, BOOL withCost) const
{
    CString note;
    if (kWh <= 0)
        return note;
    if (withCost)
        note.Format("  (%.1f %s, $%.02f)", static_cast<double>(kWh),
                    LoadString(IDS_TBL_KWH).GetString(), static_cast<double>(kWh * m_fEnergyCost));
    else
        note.Format("  (%.1f %s)", static_cast<double>(kWh), LoadString(IDS_TBL_KWH).GetString());
    return note;
}

void CViewSummary::FillSummary()
{
    if (g_fillingSummary)
        return;
    CLoggerDataDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    struct Guard
    {
        Guard() { g_fillingSummary = true; }
        ~Guard() { g_fillingSummary = false; }
    } guard;
    CFillScope scope(*this);

    // The shown member's records: with too few (or inconsistent ones) the figures of the data
    // stay blank, while what the file itself holds, its name and serial number among it, is
    // shown.
    m_bDataErrorWarning = FALSE;
    BOOL tooFew = FALSE;
    int single = -1;
    if (m_parameters.m_fileSelection.GetSingleSelection(single)) {
        if (const CLoggerData* data = doc->GetLoggerData(GetShownMember())) {
            CStatusCode status;
            int index = 0;
            data->ValidateRecords(status, index);
            if (status.IsCode(CStatusCode::kInconsistentData) ||
                status.IsCode(CStatusCode::kTooFewRecords))
                tooFew = TRUE;
            else if (status.IsError())
                m_bDataErrorWarning = TRUE;
        }
    }

    ComputeSummary();
    SetTableStatic(FALSE);

    const int shown = GetShownMember();
    const CString hrs = LoadString(IDS_TBL_HOURS);
    const CString kWhText = LoadString(IDS_TBL_KWH);
    const CString percent = LoadString(IDS_TBL_PERCENT_SIGN);
    const BOOL hasLoad = m_fConnectedLoad > 0;
    const BOOL hasCost = m_fEnergyCost > 0;
    CString text;

    SetTextCell(kFileNameRow, kValueCol, m_strFileName);
    SetTextCell(kLoggerRow, kValueCol, m_strLoggerName);

    // The whole description the file holds, not cut to a cell of 20 characters, where an edit
    // would cut what is stored.
    CGXStyle editable = EditableStyle(CLoggerData::kDescriptionBytes, DT_LEFT);
    editable.SetValue(AsTheFileKeepsIt(m_strDescription));
    SetStyleRange(CGXRange(kDescriptionRow, kValueCol), &editable, CGXStyle::mergeOverride);

    COleDateTime when;
    doc->GetResetTime(when, shown);
    m_dateTimeFormatter.FormatDateTime(when, text, TRUE);
    SetTextCell(kResetRow, kValueCol, text);

    // The time since the reset runs to the last record: without one there is no end, and a
    // reset after it gives no time either. An empty file showed -192845 hours.
    const CLoggerData* data = doc->GetLoggerData(shown);
    const BOOL hasRecords = data != nullptr && data->GetRecordCount() > 0;
    const BOOL sinceReset = hasRecords && m_fHoursSinceReset >= 0;
    if (sinceReset) {
        SetFloatCell(kSinceResetRow, kValueCol, m_fHoursSinceReset);
        SetTextCell(kSinceResetRow, kUnitCol, hrs);
    } else {
        ClearRows(kSinceResetRow, kSinceResetRow);
    }

    SetFloatCell(kOnSinceResetRow, kValueCol, m_fOnHoursSinceReset);
    text = hrs;
    if (hasLoad && hasCost)
        text += EnergyNote(m_fConnectedLoad * m_fOnHoursSinceReset, TRUE);
    SetTextCell(kOnSinceResetRow, kUnitCol, text);

    if (!sinceReset)
        text.Empty();
    else if (m_fHoursSinceReset != 0)
        text = FormatFixed(m_fOnHoursSinceReset / m_fHoursSinceReset * 100.0f, 2) + " %";
    else
        text = "0.00 %";
    SetTextCell(kPercentOnSinceResetRow, kValueCol, text);

    if (hasLoad) {
        text.Format("%.*f", m_nLoadDecimals, static_cast<double>(m_fConnectedLoad));
        editable = EditableStyle(5, DT_RIGHT);
        editable.SetValue(text);
        SetStyleRange(CGXRange(kLoadRow, kValueCol), &editable, CGXStyle::mergeOverride);
        SetTextCell(kLoadRow, kUnitCol, LoadString(IDS_TBL_KW));
    } else {
        CGXStyle plain;
        plain.SetControl(kGXControlStatic).SetValue(LoadString(IDS_TBL_NO_LOAD_DEFINED));
        SetStyleRange(CGXRange(kLoadRow, kValueCol), &plain, CGXStyle::mergeOverride);
        SetTextCell(kLoadRow, kUnitCol, " ");
    }

    if (hasCost) {
        text.Format("$ %.2f", static_cast<double>(m_fEnergyCost));
        SetTextCell(kCostRow, kValueCol, text);
        SetTextCell(kCostRow, kUnitCol, "per kWh");
    } else {
        SetTextCell(kCostRow, kValueCol, "Unknown");
        SetTextCell(kCostRow, kUnitCol, "");
    }

    // The data's span: shown, never edited; no record, no span.
    for (ROWCOL row : {kStartRow, kEndRow}) {
        text.Empty();
        if (hasRecords) {
            COleDateTime time;
            RecordTimeToDateTime(
                (row == kStartRow ? data->GetStartTime() : data->GetEndTime()).GetTime(), time);
            m_dateTimeFormatter.FormatDateTime(time, text, TRUE);
        }
        CGXStyle plain;
        plain.SetControl(kGXControlStatic).SetHorizontalAlignment(DT_LEFT).SetValue(text);
        SetStyleRange(CGXRange(row, kValueCol), &plain, CGXStyle::mergeOverride);
    }

    if (tooFew) {
        ClearRows(kElapsedRow, static_cast<ROWCOL>(m_nLabelRows));
        return;
    }

    SetFloatCell(kElapsedRow, kValueCol, m_fTotalHours);
    SetTextCell(kElapsedRow, kUnitCol, hrs);

    if (m_fTotalHours > 0 && m_fTotalOnHours >= 0) {
        const float annual = m_fTotalOnHours / m_fTotalHours * 8760.0f;
        text = FormatFixed(annual, 0);
        // Whole hours: the column's two places would add decimals the estimate lacks.
        SetStyleRange(CGXRange(kAnnualOnRow, kValueCol),
                      &CGXStyle().SetValue(text).SetFormat(kFixedFormat).SetPlaces(0),
                      CGXStyle::mergeOverride);
        CString unit = hrs;
        if (hasLoad && hasCost)
            unit.Format("%s  (%s %s, $%s)", hrs.GetString(),
                        FormatFixed(m_fConnectedLoad * annual, 1).GetString(),
                        kWhText.GetString(),
                        FormatFixed(m_fEnergyCost * m_fConnectedLoad * annual, 2).GetString());
        else if (hasLoad)
            unit.Format("%s  (%s %s)", hrs.GetString(),
                        FormatFixed(m_fConnectedLoad * annual, 1).GetString(),
                        kWhText.GetString());
        SetTextCell(kAnnualOnRow, kUnitCol, unit);
    } else {
        SetTextCell(kAnnualOnRow, kValueCol, "Unknown");
        SetTextCell(kAnnualOnRow, kUnitCol, "");
    }

    // Percentages of the data's own hours; no hours at all reads 0, not a division by zero.
    const float onOff = m_fTotalOnHours + m_fTotalOffHours;
    SetIntCell(kTurnOnsRow, kValueCol, m_nTurnOns);
    SetFloatCell(kPercentOnRow, kValueCol, onOff > 0 ? m_fTotalOnHours / onOff * 100.0f : 0.0f);
    SetTextCell(kPercentOnRow, kUnitCol, percent);
    FillOnTimeRows(kOnTimeRow, hasCost);

    SetIntCell(kTurnOffsRow, kValueCol, m_nTurnOffs);
    SetFloatCell(kPercentOffRow, kValueCol, onOff > 0 ? m_fTotalOffHours / onOff * 100.0f : 0.0f,
                 2);
    SetTextCell(kPercentOffRow, kUnitCol, percent);
    // No turn-off: no average to show.
    FillOffTimeRows(kOffTimeRow, m_nTurnOffs > 0
                                     ? m_fTotalOffHours / static_cast<float>(m_nTurnOffs)
                                     : -1.0f);
}

float CViewSummary::GetPeak15MinuteLoad(COleDateTime& when)
{
    CLoggerDataDoc* doc = GetDocument();
    if (doc == nullptr)
        return -1.0f;
    CTimeSeries series;
    series.SetBucketSize(kQuarterHourBucket);
    for (int i = doc->GetLoggerDataCount() - 1; i >= 0; --i) {
        if (!m_parameters.m_fileSelection.IsSelected(i))
            continue;
        int errorIndex = 0;
        series.BuildFromData(doc->GetLoggerData(i), &errorIndex, FALSE, nullptr);
    }
    if (series.GetBucketCount() <= 0)
        return -1.0f;
    return 4.0f * series.GetPeakBucketEnergy(when);
}

void CViewSummary::SetModifiedFlag(BOOL bModified)
{
    // Deliberate: the grid's cells are no part of the file; only an edit of the two editable
    // cells reaches the document, and it marks the document itself.
    if (!bModified || m_nFilling > 0 || !m_bInitialised)
        return;
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!GetCurrentCell(row, col) || col != kValueCol)
        return;
    if (row == kDescriptionRow || row == kLoadRow)
        ApplyEdit(row);
}

void CViewSummary::ApplyEdit(ROWCOL row)
{
    CLoggerDataDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    CString text = GetCellValue(row, kValueCol);
    // The shown member (the document's default for a single file).
    const int index = GetShownIndex();
    BOOL changed = FALSE;
    m_bApplyingEdit = TRUE;
    if (row == kDescriptionRow) {
        // Characters of more than one byte can make 40 characters longer than the file's
        // field: the document takes what a save keeps, and the cell shows that.
        text = AsTheFileKeepsIt(text);
        changed = doc->GetDescription(index) != text;
        doc->SetDescription(text, index);
    } else {
        text.Trim();
        if (!IsLoadText(text)) {
            // A pasted text that is no number: the document keeps its load, the cell shows it.
            m_bApplyingEdit = FALSE;
            FillSummary();
            return;
        }
        const int dot = text.Find('.');
        m_nLoadDecimals = dot >= 0 ? text.GetLength() - dot - 1 : 1;
        const float kW = static_cast<float>(std::atof(text));
        changed = doc->GetConnectedLoadKW(index) != kW;
        doc->SetConnectedLoadKW(kW, index);
    }
    m_bApplyingEdit = FALSE;
    // The edit is kept as edited data: closing asks through the program's own question, and
    // the title is marked as for the document's other changes. A text retyped as it was
    // changes nothing.
    if (changed) {
        doc->SetModifiedFlag(FALSE);
        doc->SetDataEdited();
    }
}

BOOL CViewSummary::IsLoadText(const CString& text)
{
    CString trimmed = text;
    trimmed.Trim();
    if (trimmed.IsEmpty())
        return TRUE;
    char* end = nullptr;
    const double value = std::strtod(trimmed, &end);
    return end != nullptr && *end == '\0' && std::isfinite(value);
}

BOOL CViewSummary::OnCheckCellValue(ROWCOL nRow, ROWCOL nCol)
{
    // Before, any text went through atof: a typing slip set the load to 0 and lost it.
    if (nRow == kLoadRow && nCol == kValueCol && m_nFilling == 0) {
        CGXControl* control = GetCurrentCellControl();
        CString text;
        if (control != nullptr && control->IsActive() && control->GetCurrentText(text) &&
            !IsLoadText(text)) {
            SetWarningText(LoadString(AFX_IDP_PARSE_REAL));
            return FALSE;
        }
    }
    return CViewGrid::OnCheckCellValue(nRow, nCol);
}

BOOL CViewSummary::Undo()
{
    const CString description = GetCellValue(kDescriptionRow, kValueCol);
    const CString load = GetCellValue(kLoadRow, kValueCol);
    BOOL done = FALSE;
    {
        CFillScope scope(*this);
        // The scope switched recording off; taking a step back records its way forward.
        GetParam()->EnableUndo(TRUE);
        done = CViewGrid::Undo();
    }
    if (done && GetCellValue(kDescriptionRow, kValueCol) != description)
        ApplyEdit(kDescriptionRow);
    if (done && GetCellValue(kLoadRow, kValueCol) != load)
        ApplyEdit(kLoadRow);
    return done;
}

BOOL CViewSummary::Redo()
{
    const CString description = GetCellValue(kDescriptionRow, kValueCol);
    const CString load = GetCellValue(kLoadRow, kValueCol);
    BOOL done = FALSE;
    {
        CFillScope scope(*this);
        GetParam()->EnableUndo(TRUE);
        done = CViewGrid::Redo();
    }
    if (done && GetCellValue(kDescriptionRow, kValueCol) != description)
        ApplyEdit(kDescriptionRow);
    if (done && GetCellValue(kLoadRow, kValueCol) != load)
        ApplyEdit(kLoadRow);
    return done;
}

void CViewSummary::OnUpdate(CView* pSender, LPARAM lHint, CObject*)
{
    if (!m_bInitialised || pSender == this)
        return;
    CLoggerDataDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    // A change made elsewhere: an older edit of this table would now be undone over it.
    if (!m_bApplyingEdit && lHint != HINT_TITLE_CHANGED && GetParam() != nullptr) {
        GetParam()->EmptyUndoList();
        GetParam()->EmptyRedoList();
    }
    if (lHint == HINT_DESCRIPTION_CHANGED || lHint == HINT_TITLE_CHANGED) {
        CFillScope scope(*this);
        SetTableStatic(FALSE);
        if (lHint == HINT_DESCRIPTION_CHANGED) {
            SetValueRange(CGXRange(kDescriptionRow, kValueCol),
                          AsTheFileKeepsIt(doc->GetDescription(GetShownIndex())));
            RedrawRowCol(kDescriptionRow, kValueCol);
        } else {
            ComputeSummary();
            SetValueRange(CGXRange(kFileNameRow, kValueCol), m_strFileName);
            RedrawRowCol(kFileNameRow, kValueCol);
        }
        SetTableStatic(TRUE);
        return;
    }
    CFillScope scope(*this);
    FillSummary();
    ResizeColumnsToFit();
    Redraw();
}

LRESULT CViewSummary::OnParametersChanged(WPARAM wParam, LPARAM)
{
    const auto* parameters = reinterpret_cast<const CParametersForView*>(wParam);
    if (parameters == nullptr || m_parameters.IsSameFileSelection(*parameters))
        return 0;
    m_parameters = *parameters;
    if (m_bInitialised) {
        CFillScope scope(*this);
        FillSummary();
        ResizeColumnsToFit();
        Redraw();
    }
    return 0;
}

LRESULT CViewSummary::OnDataInconsistent(WPARAM, LPARAM)
{
    AfxMessageBox(IDS_STATUS_INCONSISTENT_DATA, MB_OK | MB_ICONEXCLAMATION);
    return 0;
}
