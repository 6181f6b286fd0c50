#include "views/graph/ViewLoadProfileGraph.h"

#include "services/UserMessages.h"
#include "data/DayOfWeek.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "data/StatusCode.h"
#include "data/TimestampTOU.h"
#include "resources/resource.h"

#include "platform/core/Exception.h"
#include "platform/graph/Graph.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/UiServices.h"

#include <cstdint>
#include <new>

namespace {

// A daily profile of 1-day or 12-hour buckets is drawn as this many points.
constexpr int kSpreadPoints = 96;

// The graph's null: a point of a slot without data, left out of the line.
constexpr float kNoData = -9999.0f;

// The class's previous key, shared by its views. Kept as the design keeps it; the shortcuts
// look at the Ctrl key itself.
UINT g_previousLoadProfileKey = 0;

} // namespace

IMPLEMENT_DYNCREATE(CViewLoadProfileGraph, CViewGraph)

BEGIN_MESSAGE_MAP(CViewLoadProfileGraph, CViewGraph)
    ON_WM_SIZE()
    ON_COMMAND(ID_SELECT_GRAPH_COLOR, OnSelectColor)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_MESSAGE(UM_PARAMETERS_CHANGED, OnParametersChanged)
    ON_MESSAGE(UM_BUCKET_SIZE, OnBucketSizeChanged)
    ON_MESSAGE(UM_LP_PERIOD, OnLPPeriodChanged)
    ON_MESSAGE(UM_LP_DAYS, OnLPDaysChanged)
    ON_MESSAGE(UM_LP_GRAPH_COLOR, OnGraphColorChanged)
END_MESSAGE_MAP()

CViewLoadProfileGraph::CViewLoadProfileGraph()
{
    m_strSection = "LoadProfileGraph";
    m_nNameId = IDS_ANALYSIS_LP_GRAPH;
}

CViewLoadProfileGraph::~CViewLoadProfileGraph()
{
    DestroyGraph();
}

BOOL CViewLoadProfileGraph::Recalculate(BOOL reportErrors)
{
    if (reportErrors)
        m_bTruncated = FALSE;
    const int code = m_parameters.m_nBucketSizeID;
    // An unchecked setting outside 0..9 would give no buckets at all; it means 15 minutes, as
    // for the time series.
    const int seriesCode = code >= 0 && code <= 9 ? code + 1 : 3;
    m_profile.Setup(m_parameters.m_nPeriodID == 1 ? CLoadProfile::Weekly : CLoadProfile::Daily,
                    m_parameters.m_nDaysID + 1, seriesCode, CDayOfWeek(2));
    m_nDateMember = -1;
    m_nDateRecords = 0;
    return BuildFromSelection(
        [this](int member, CLoggerData* data, int* errorIndex, BOOL multiple, BOOL* taken) {
            const CStatusCode status =
                m_profile.BuildFromData(data, errorIndex, multiple, taken);
            if (*taken) {
                m_nDateMember = member;
                m_nDateRecords = m_profile.GetRecordsUsed();
            }
            return status;
        },
        reportErrors, FALSE, m_bTruncated);
}

void CViewLoadProfileGraph::BuildLPData()
{
    const int n = m_profile.GetBucketCount();
    const int points = n <= 2 ? kSpreadPoints : n;
    try {
        m_plot0.assign(static_cast<std::size_t>(points), 0.0f);
        m_plot1.assign(static_cast<std::size_t>(points), 0.0f);
    } catch (const std::bad_alloc&) {
        CMemoryException e;
        e.ReportError();
        return;
    }
    // A slot no data fell in is the graph's null, drawn as a gap, not as a load that was off.
    if (n > 2) {
        for (int k = 0; k < n; ++k) {
            const float value =
                m_profile.HasBucketData(k) ? m_profile.GetBucketWeightedPercent(k) : kNoData;
            m_plot0[static_cast<std::size_t>(k)] = value;
            m_plot1[static_cast<std::size_t>(k)] = value;
        }
    } else {
        // One or two buckets a day: 96 points rising evenly from the first value to the
        // second, the last one exactly the second; with a slot without data, none.
        const bool filled = m_profile.HasBucketData(0) && (n == 1 || m_profile.HasBucketData(1));
        const float b = m_profile.GetBucketWeightedPercent(0);
        const float c = n == 1 ? b : m_profile.GetBucketWeightedPercent(1);
        m_profile.SetBucketCount(kSpreadPoints);
        for (int l = 0; l < kSpreadPoints; ++l) {
            const float value =
                filled ? b + (c - b) * static_cast<float>(l + 1) / kSpreadPoints : kNoData;
            m_plot0[static_cast<std::size_t>(l)] = value;
            m_plot1[static_cast<std::size_t>(l)] = value;
        }
    }
    m_bBuilt = FALSE;
    BuildGraph();
}

void CViewLoadProfileGraph::BuildGraph()
{
    if (m_hGraph != nullptr) {
        ::InvalidateRect(m_hGraph, nullptr, FALSE);
    } else {
        m_bBuilt = FALSE;
        LoadGraphAttributes(m_attributes);
        CRect client;
        GetClientRect(&client);
        CreateGraph(client);
    }
    if (m_hGraph == nullptr)
        return;
    const HWND h = m_hGraph;
    const int n = m_profile.GetBucketCount();
    GraphSetInt(h, 2115, 2);
    GraphSetInt(h, 2120, n);

    if (!m_bBuilt) {
        SetPopupMenuItems();
        GraphSetInt(h, 3090, 3);
        GraphSetInt(h, 2425, 0);
        const auto black = static_cast<std::int32_t>(0xFF000000u);
        GraphSetElement(h, 2190, 1, &black);
        SetPercentScale();
        const double zero = 0.0;
        GraphSetInt(h, 3240, 3);
        double top = 100.0;
        if (m_profile.HasConnectedLoad()) {
            top = m_profile.GetConnectedLoadKW();
            GraphSetString(h, 3072, top < 1.0 ? "|.2|" : "|.0|");
            m_strRightAxisTitle = "Interval Average KW Draw";
        } else {
            m_strRightAxisTitle.LoadString(IDS_PERCENT_OF_MAX_KW);
            GraphSetString(h, 3072, "||%");
        }
        GraphSetArray(h, 3245, &zero, 1);
        GraphSetArray(h, 3250, &top, 1);
        const double nullValue = kNoData;
        GraphSetArray(h, 3268, &nullValue, 1);
        m_strLeftAxisTitle = "Percent";
        GraphSetString(h, 3005, m_strLeftAxisTitle);
        GraphSetString(h, 3255, m_strRightAxisTitle);
        GraphSetInt(h, 3006, 0);
        GraphSetInt(h, 3130, 1);
        GraphSetInt(h, 3286, 1);
        GraphSetInt(h, 3006, 1);
        GraphSetInt(h, 3225, 2);
        GraphSetInt(h, 3006, 0);
        const std::int32_t lineType = 13;
        GraphSetElement(h, 3271, 0, &lineType);
        GraphSetElement(h, 3271, 1, &lineType);
        GraphSetElement(h, 2125, 0, static_cast<LPCSTR>(m_strSubsetNames[0]));
        GraphSetElement(h, 2125, 1, static_cast<LPCSTR>(m_strSubsetNames[1]));
    }

    const auto graphColor = static_cast<std::int32_t>(m_attributes.values.graphColor);
    GraphSetElement(h, 2190, 0, &graphColor);
    GraphSetString(h, 2105, m_strTitle);

    CString labels;
    if (m_profile.GetKind() == CLoadProfile::Weekly) {
        m_strXAxisTitle = "Day of Week";
        GraphSetInt(h, 3404, 6);
        const int perDay = n / 7 > 0 ? n / 7 : 1;
        for (int i = 0; i < n; ++i) {
            const int day = i / perDay;    // 0 Monday .. 6 Sunday
            CString name;
            name.LoadString(day >= 6 ? IDS_DAY_SUN : IDS_DAY_MON + static_cast<UINT>(day));
            labels += name + "\t";
        }
    } else {
        m_strXAxisTitle = "Time of Day";
        GraphSetInt(h, 3404, 24);
        const int perHour = n / 24 > 0 ? n / 24 : 1;
        for (int i = 0; i < n; ++i) {
            CString label;
            label.Format("%2d\t", i / perHour + 1);
            labels += label;
        }
    }
    GraphSetArray(h, 2130, static_cast<LPCSTR>(labels), n);
    GraphSetString(h, 3000, m_strXAxisTitle);

    std::vector<float> values(static_cast<std::size_t>(n) * 2, 0.0f);
    for (int s = 0; s < 2; ++s) {
        const std::vector<float>& plot = s == 0 ? m_plot0 : m_plot1;
        for (int k = 0; k < n && k < static_cast<int>(plot.size()); ++k)
            values[static_cast<std::size_t>(s * n + k)] = plot[static_cast<std::size_t>(k)];
    }
    GraphSetArray(h, 2140, values.data(), n * 2);

    ApplyDefaultGraphProperties(h, 2, m_profile.HasConnectedLoad());
    m_bBuilt = TRUE;
}

void CViewLoadProfileGraph::SetPopupMenuItems()
{
    SetGraphPopupItems({"Select a Different Color for the Graph"});
}

void CViewLoadProfileGraph::UpdateTitle()
{
    ComposeTitle(m_strTitle);
    if (m_hGraph != nullptr)
        BuildGraph();
}

void CViewLoadProfileGraph::GetDateRange(COleDateTime& first, COleDateTime& last)
{
    CLoggerDataDoc* doc = GetDocument();
    if (doc == nullptr)
        return;
    // The member the profile took last (the lowest selected one) and the records it used of
    // it; member 0's records at another member's count would give wrong dates.
    const CLoggerData* data =
        m_nDateMember >= 0 ? doc->GetLoggerData(m_nDateMember) : nullptr;
    CTimestampTOU record;
    if (data == nullptr || m_nDateRecords < 1 || !data->GetRecord(0, record)) {
        doc->GetStartTime(first);
        doc->GetEndTime(last);
        return;
    }
    record.GetDateTime(first);
    if (data->GetRecord(m_nDateRecords - 1, record))
        record.GetDateTime(last);
    else
        doc->GetEndTime(last);
}

void CViewLoadProfileGraph::OnInitialUpdate()
{
    BeginWaitCursor();
    CViewGraph::OnInitialUpdate();
    Recalculate(TRUE);
    UpdateTitle();
    BuildLPData();
    ReportTruncation(m_bTruncated);
    FinishInitialUpdate();
    EndWaitCursor();
}

void CViewLoadProfileGraph::OnUpdate(CView* pSender, LPARAM lHint, CObject*)
{
    UpdateFromDocument(pSender, lHint, [this] {
        Recalculate(FALSE);
        BuildLPData();
    });
}

LRESULT CViewLoadProfileGraph::OnParametersChanged(WPARAM wParam, LPARAM)
{
    const auto* parameters = reinterpret_cast<const CParametersForView*>(wParam);
    if (parameters == nullptr)
        return 0;
    if (m_parameters.IsSameFileSelection(*parameters)) {
        if (parameters->m_nBucketSizeID == m_parameters.m_nBucketSizeID &&
            parameters->m_nDaysID == m_parameters.m_nDaysID &&
            parameters->m_nPeriodID == m_parameters.m_nPeriodID)
            return 0;
    } else {
        m_bTitleDefaultsLoaded = FALSE;    // the description is read again
    }
    m_parameters = *parameters;
    // Before the initial update, which builds and tells what the data lack, a build would
    // only send the frame back to the Summary a second time.
    if (!IsInitialised())
        return 0;
    Recalculate(FALSE);
    if (m_hGraph != nullptr)
        BuildLPData();
    UpdateTitle();
    Invalidate();
    return 0;
}

void CViewLoadProfileGraph::ChangeSetting(int& setting, int value)
{
    if (value == setting)
        return;
    setting = value;
    // A choice in the bar that the data cannot take is told in the words of the tables and
    // the time series (too short for the step, and why), not only as the Summary's general
    // note.
    Recalculate(TRUE);
    BuildLPData();
    Invalidate();
}

LRESULT CViewLoadProfileGraph::OnBucketSizeChanged(WPARAM wParam, LPARAM)
{
    ChangeSetting(m_parameters.m_nBucketSizeID, static_cast<int>(wParam));
    return 0;
}

LRESULT CViewLoadProfileGraph::OnLPPeriodChanged(WPARAM wParam, LPARAM)
{
    ChangeSetting(m_parameters.m_nPeriodID, static_cast<int>(wParam));
    return 0;
}

LRESULT CViewLoadProfileGraph::OnLPDaysChanged(WPARAM wParam, LPARAM)
{
    ChangeSetting(m_parameters.m_nDaysID, static_cast<int>(wParam));
    return 0;
}

void CViewLoadProfileGraph::OnSelectColor()
{
    SelectGraphColor(m_attributes, IDS_COLOR_LP_GRAPH, UM_LP_GRAPH_COLOR);
}

void CViewLoadProfileGraph::OnGraphMenuItem(int item)
{
    if (item != 4)
        return;
    DWORD color = m_attributes.values.graphColor;
    if (ChooseGraphColor(color) && color != m_attributes.values.graphColor) {
        m_attributes.values.graphColor = color;
        const auto element = static_cast<std::int32_t>(color);
        GraphSetElement(m_hGraph, 2190, 0, &element);
        BuildLPData();
        SaveGraphAttributes(m_attributes, m_hGraph);
    }
}

void CViewLoadProfileGraph::OnGraphClick()
{
    int point[2];
    const EClickArea area = GetClickArea(point);
    if (area == EClickArea::Plot)
        GraphPlotClick(m_hGraph, 2936);
    else if (area == EClickArea::Title)
        EditGraphTitle();
}

BOOL CViewLoadProfileGraph::PreTranslateMessage(MSG* pMsg)
{
    if (TranslateGraphKey(pMsg, g_previousLoadProfileKey, nullptr))
        return TRUE;
    return CViewGraph::PreTranslateMessage(pMsg);
}

void CViewLoadProfileGraph::OnSize(UINT nType, int cx, int cy)
{
    CViewGraph::OnSize(nType, cx, cy);
    if (FitGraph(cx, cy))
        BuildGraph();
}
