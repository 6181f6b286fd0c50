/*
 * Plots a load's bucket percentages over a window of about a week or a month that scrolls along
 * the whole series. Recalculate fills the series, BuildPlotArrays turns it into one value per
 * bucket, UpdateScrollBar aligns the window to midnight, and BuildGraph copies the shown part to
 * the graph component. RefreshGraph runs the last three in that order, and scrolling reaches it
 * through UpdateTitle. m_nFirstBucket and m_nBucketsShown define the window for all of them. A
 * derived class supplies point colours and legend data through virtual methods, and m_nKind 4
 * switches that handling on.
 */
#include "views/graph/ViewTimeSeriesGraph.h"

#include "views/common/ViewDefs.h"

#include "services/ApplicationServices.h"
#include "services/UserMessages.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "resources/resource.h"

#include "platform/core/Exception.h"
#include "platform/graph/Graph.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/UiServices.h"

#include <algorithm>
#include <new>

namespace {

// Stands for a missing point: BuildGraph hands it to the component as the null value and plots it
// for buckets beyond the end of the arrays.
constexpr float kNullValue = -9999.0f;

// The previous key of every time-series graph (the class's, not an instance's). Kept as the
// design keeps it; the shortcuts look at the Ctrl key itself.
UINT g_previousKey = 0;

} // namespace

IMPLEMENT_DYNCREATE(CViewTimeSeriesGraph, CViewGraph)

BEGIN_MESSAGE_MAP(CViewTimeSeriesGraph, CViewGraph)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_COMMAND(ID_SELECT_GRAPH_COLOR, OnSelectColor)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_MESSAGE(UM_PARAMETERS_CHANGED, OnParametersChanged)
    ON_MESSAGE(UM_BUCKET_SIZE, OnBucketSizeChanged)
    ON_MESSAGE(UM_ZOOM, OnZoomChanged)
    ON_MESSAGE(UM_TS_GRAPH_COLOR, OnGraphColorChanged)
END_MESSAGE_MAP()

CViewTimeSeriesGraph::CViewTimeSeriesGraph()
{
    m_strSection = "TimeSeriesGraph";
    m_nNameId = IDS_ANALYSIS_TS_GRAPH;
    m_nDaysShown = m_parameters.m_nZoomID == 1 ? 31 : 7;
}

CViewTimeSeriesGraph::~CViewTimeSeriesGraph()
{
    DestroyGraph();
}

// The series counts its interval codes from 1, the parameters from 0. Code 2 becomes 3, and a code
// outside 0 to 9 also becomes 3.
int CViewTimeSeriesGraph::GetIntervalCode()
{
    const int code = m_parameters.m_nBucketSizeID;
    return code >= 0 && code <= 9 ? code + 1 : 3;
}

int CViewTimeSeriesGraph::GetPointPeriodCount(int)
{
    return 1;
}

DWORD CViewTimeSeriesGraph::GetPointColor(int, int)
{
    return m_attributes.values.graphColor;
}

int CViewTimeSeriesGraph::GetPointExtra()
{
    return 0;
}

int CViewTimeSeriesGraph::GetLegendMargin()
{
    return 0;
}

void CViewTimeSeriesGraph::EditRateSchedule(int)
{
}

BOOL CViewTimeSeriesGraph::Recalculate()
{
    // Cleared first so that OnInitialUpdate does not report the truncation of an earlier build.
    // The bucket size must be set before the data is read, since the buckets are filled by it.
    m_bTruncated = FALSE;
    m_series.SetBucketSize(GetIntervalCode());
    return BuildFromSelection(
        [this](int, CLoggerData* data, int* errorIndex, BOOL multiple, BOOL* taken) {
            return m_series.BuildFromData(data, errorIndex, multiple, taken);
        },
        TRUE, FALSE, m_bTruncated);
}

// At 96 buckets a day a week wants 672 and a month 2976. A shorter series is shown whole, with
// fits set to FALSE, so the result never exceeds the bucket count.
int CViewTimeSeriesGraph::ComputeWindowSize(int zoom, BOOL& fits)
{
    const int wanted = m_series.GetBucketsPerDay() * (zoom == 0 ? 7 : 31);
    if (m_series.GetBucketCount() >= wanted) {
        fits = TRUE;
        return wanted;
    }
    fits = FALSE;
    return m_series.GetBucketCount();
}

// Returns whether the series fills the chosen window; messageId is set in either case, so the
// caller must look at the result before using it.
BOOL CViewTimeSeriesGraph::SetZoom(int zoom, UINT& messageId)
{
    m_parameters.m_nZoomID = zoom;
    BOOL fits = FALSE;
    m_nBucketsShown = ComputeWindowSize(zoom, fits);
    m_nDaysShown = zoom == 0 ? 7 : 31;
    messageId = zoom == 0 ? IDS_LESS_THAN_A_WEEK : IDS_LESS_THAN_A_MONTH;
    if (m_bInitialised && m_hGraph != nullptr) {
        // A wider window may run past the end from the old start: with 1000 buckets and 672 shown,
        // a start of 800 is pulled back to 328. The graph is then destroyed so that BuildGraph
        // creates it anew and applies the one-time settings again.
        ClampStart(m_series.GetBucketCount());
        m_nBucketsShown = std::min(m_nBucketsShown, m_series.GetBucketCount());
        GraphDestroy(m_hGraph);
        m_hGraph = nullptr;
        BuildGraph(6);
    }
    return fits;
}

BOOL CViewTimeSeriesGraph::BuildPlotArrays()
{
    const int count = m_series.GetBucketCount();
    try {
        // Same count, same arrays: a scroll step over a year of 1-minute buckets would
        // otherwise fault in 6 MB of fresh pages.
        if (static_cast<int>(m_plot0.size()) != count) {
            m_plot0.assign(static_cast<std::size_t>(count), 0.0f);
            m_plot1.assign(static_cast<std::size_t>(count), 0.0f);
            m_pointColors.assign(m_nKind == 4 ? static_cast<std::size_t>(count) : 0, 0);
        }
    } catch (const std::bad_alloc&) {
        CMemoryException e;
        e.ReportError();
        return FALSE;
    }
    // Both plots get the same values, since the component is given two data sets. With a connected
    // load the weighted percentage is used. Every element is overwritten here, so arrays kept from
    // an earlier call hold no old values.
    if (m_series.HasConnectedLoad()) {
        for (int i = 0; i < count; ++i) {
            const float value = m_series.GetBucketWeightedPercent(i);
            m_plot0[static_cast<std::size_t>(i)] = value;
            m_plot1[static_cast<std::size_t>(i)] = value;
        }
    } else {
        for (int i = 0; i < count; ++i) {
            const float value = m_series.GetBucketPercent(i);
            m_plot0[static_cast<std::size_t>(i)] = value;
            m_plot1[static_cast<std::size_t>(i)] = value;
        }
    }
    // Only the rate-schedule graph hands point colours to the component; the time series
    // would ask its one colour once per bucket for nothing.
    if (m_nKind != 4)
        return TRUE;
    for (int i = 0; i < count; ++i) {
        const int periods = GetPointPeriodCount(i);
        DWORD color = 0;
        if (periods < 2) {
            color = GetPointColor(i, 0);
        } else {
            // A bucket shared by several periods ends up with the colour of the last one.
            for (int j = 0; j < periods; ++j)
                color = GetPointColor(i, j);
        }
        m_pointColors[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(color);
    }
    return TRUE;
}

void CViewTimeSeriesGraph::UpdateScrollBar()
{
    const int count = m_series.GetBucketCount();
    if (m_nBucketsShown < count) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        info.nMin = 0;
        // Windows limits the position to nMax - nPage + 1, which here is the count less the
        // buckets shown, the same limit AlignStart uses. For 1000 buckets and 672 shown that is
        // 328.
        info.nMax = count - 1;
        info.nPage = static_cast<UINT>(m_nBucketsShown);
        info.nPos = m_nFirstBucket;
        SetScrollInfo(SB_HORZ, &info, TRUE);
        ShowScrollBar(SB_HORZ, TRUE);
    } else {
        ShowScrollBar(SB_HORZ, FALSE);
    }
    // The 0.2 keeps a span that comes out just under a whole second, such as 899.9999, from being
    // cut to 899. The lower limit of 1 prevents a division by zero below.
    const int bucketSeconds =
        std::max(1, static_cast<int>(m_series.GetBucketSpan().GetTotalSeconds() + 0.2));
    m_nLeadIn = 0;
    COleDateTime start;
    if (count > 0 && m_series.GetBucketStartTime(0, start)) {
        const int secondOfDay =
            start.GetHour() * 3600 + start.GetMinute() * 60 + start.GetSecond();
        // Counts the buckets before the first midnight: a series starting at 06:00 with 900-second
        // buckets has (86400 - 21600) / 900 = 72. A start at midnight has none.
        if (secondOfDay != 0)
            m_nLeadIn = (86400 - secondOfDay) / bucketSeconds;
    }
    // Day alignment is dropped when the series cannot hold the lead-in and a full window.
    // AlignStart reads both this flag and m_nLeadIn, so they must be set before the call.
    m_bDayAlignment = count >= m_nLeadIn + m_nBucketsShown ? TRUE : FALSE;
    m_nFirstBucket = AlignStart(m_nFirstBucket, 0);
}

// Moves a start to a midnight: back for a negative direction, on for a positive one, to the
// nearest for 0. The result is kept between 0 and the last full window, so at the ends it may not
// be a midnight.
int CViewTimeSeriesGraph::AlignStart(int index, int direction)
{
    const int maxStart = m_series.GetBucketCount() - m_nBucketsShown;
    int a = index;
    if (m_bDayAlignment) {
        const int d = std::max(1, m_series.GetBucketsPerDay());
        // f is the distance from the previous midnight. With 96 buckets a day and a lead-in of 72,
        // index 200 has f = 128 % 96 = 32, so the midnights around it are 168 and 264, and
        // direction 0 picks 168. Inside the lead-in the previous midnight lies before the series,
        // and the limit below turns it into 0.
        const int f = a < m_nLeadIn ? a + d - m_nLeadIn : (a - m_nLeadIn) % d;
        if (direction < 0)
            a = a - f;
        else if (direction > 0)
            a = a + d - f;
        else if (a < m_nLeadIn)
            a = 0;
        else
            a = f < d - f ? a - f : a + d - f;
    }
    return std::max(0, std::min(a, maxStart));
}

void CViewTimeSeriesGraph::ClampStart(int count)
{
    m_nFirstBucket = std::max(0, std::min(m_nFirstBucket, count - m_nBucketsShown));
}

void CViewTimeSeriesGraph::OnHScroll(UINT nSBCode, UINT, CScrollBar*)
{
    const int count = m_series.GetBucketCount();
    // A thumb message carries 16 bits of position; a year of 1-minute buckets needs the
    // 32-bit tracking position.
    auto trackPosition = [this]() {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(SB_HORZ, &info, SIF_TRACKPOS);
        return info.nTrackPos;
    };
    switch (nSBCode) {
    case SB_LINELEFT:
        if (m_nFirstBucket <= 0) {
            MessageBeep(MB_ICONEXCLAMATION);
            return;
        }
        // The extra bucket back makes a start that is already at midnight move to the day before:
        // from 168, index 167 has f = 95 and gives 72.
        m_nFirstBucket = AlignStart(m_nFirstBucket - 1, -1);
        break;
    case SB_LINERIGHT: {
        if (m_nFirstBucket + m_nBucketsShown < count) {
            const int n = AlignStart(m_nFirstBucket + 1, 1);
            if (n + m_nBucketsShown < count) {
                m_nFirstBucket = n;
                break;
            }
        }
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    case SB_PAGELEFT:
        m_nFirstBucket = AlignStart(m_nFirstBucket - m_nBucketsShown, -1);
        break;
    case SB_PAGERIGHT:
        m_nFirstBucket = AlignStart(m_nFirstBucket + m_nBucketsShown, 1);
        break;
    case SB_THUMBPOSITION:
        m_nFirstBucket = AlignStart(trackPosition(), 0);
        break;
    case SB_THUMBTRACK:
        m_nFirstBucket = AlignStart(trackPosition(), 0);
        // While the thumb is dragged only the date tip follows. The graph is redrawn when the
        // final position arrives, which saves a rebuild for each mouse step.
        ShowScrollDateTip(m_hGraph, TRUE);
        return;
    default:
        break;
    }
    ShowScrollDateTip(m_hGraph, FALSE);
    UpdateTitle();
}

BOOL CViewTimeSeriesGraph::PreTranslateMessage(MSG* pMsg)
{
    // The two flags tell the key handler whether the window is at the first or the last bucket.
    // Keys then scroll through OnHScroll, which ignores the null scroll bar.
    const CKeyScroll scroll{m_nFirstBucket < 1,
                            m_nFirstBucket + m_nBucketsShown >= m_series.GetBucketCount(),
                            [this](UINT code) { OnHScroll(code, 0, nullptr); }};
    if (TranslateGraphKey(pMsg, g_previousKey, &scroll))
        return TRUE;
    return CViewGraph::PreTranslateMessage(pMsg);
}

void CViewTimeSeriesGraph::UpdateTitle()
{
    ComposeTitle(m_strTitle);
    if (m_hGraph != nullptr)
        RefreshGraph(3);
}

void CViewTimeSeriesGraph::GetDateRange(COleDateTime& first, COleDateTime& last)
{
    m_series.GetBucketStartTime(m_nFirstBucket, first);
    // This is the start of the last shown bucket, not its end: a window of whole days in 15-minute
    // buckets ends at 23:45.
    m_series.GetBucketStartTime(m_nFirstBucket + m_nBucketsShown - 1, last);
}

// The scroll bar comes before the build because it may move m_nFirstBucket, from which BuildGraph
// copies its window.
void CViewTimeSeriesGraph::RefreshGraph(int type)
{
    BuildPlotArrays();
    UpdateScrollBar();
    BuildGraph(type);
}

void CViewTimeSeriesGraph::ComposeXAxisTitle()
{
    CString firstText;
    CString lastText;
    FormatShownRange(firstText, lastText);
    if (firstText == lastText)
        m_strXAxisTitle.Format("Date - %s", static_cast<LPCSTR>(firstText));
    else
        m_strXAxisTitle = "Date";
}

void CViewTimeSeriesGraph::BuildGraph(int type)
{
    if (SkipsResizeBuild(type))
        return;
    CRect client;
    GetClientRect(&client);
    LoadGraphAttributes(m_attributes);
    // An existing graph is only marked for repainting and given new data. A new one starts with
    // m_bBuilt FALSE, so the block of one-time settings below runs for it.
    if (m_hGraph != nullptr) {
        ::InvalidateRect(m_hGraph, nullptr, FALSE);
    } else {
        m_bBuilt = FALSE;
        if (!BuildPlotArrays())
            return;
        CreateGraph(client);
    }
    if (m_hGraph == nullptr)
        return;
    const HWND h = m_hGraph;
    const int shown = m_nBucketsShown;
    GraphSetInt(h, 2115, 2);
    GraphSetInt(h, 2120, shown);

    if (!m_bBuilt) {
        // The first build may come without RefreshGraph, so the window is aligned here before any
        // data is copied.
        UpdateScrollBar();
        SetPopupMenuItems();
        SetPercentScale();
        m_strLeftAxisTitle.LoadString(IDS_PERCENT_OF_MAX_KW);
        GraphSetString(h, 3005, m_strLeftAxisTitle);
        GraphSetInt(h, 3240, 3);
        GraphSetInt(h, 3345, 1);
        GraphSetInt(h, 3257, 1);
        const double nullValue = kNullValue;
        GraphSetArray(h, 3268, &nullValue, 1);
        GraphSetInt(h, 3006, 0);
        GraphSetInt(h, 3130, 0);
        GraphSetInt(h, 3286, 1);
        GraphSetInt(h, 3006, 1);
        GraphSetInt(h, 3225, 2);
        GraphSetInt(h, 3006, 0);
        GraphSetString(h, 3072, "||");
        const std::int32_t lineTypes[4] = {13, 13, 13, 13};
        GraphSetArray(h, 3271, lineTypes, 4);
    }

    const auto graphColor = static_cast<std::int32_t>(m_attributes.values.graphColor);
    GraphSetElement(h, 2190, 0, &graphColor);
    GraphSetElement(h, 2190, 1, &graphColor);

    const int code = m_parameters.m_nBucketSizeID;
    int method = 1;
    // Only kind 1 at the month zoom uses method 3, except for codes 5 and 9, which have just one
    // or two labels a day in the table below.
    if (m_nKind == 1 && m_parameters.m_nZoomID == 1) {
        method = code == 5 || code == 9 ? 1 : 3;
    } else if (m_nKind == 4 && m_parameters.m_nZoomID == 1) {
        GraphSetInt(h, 3404, m_nDaysShown);
    } else {
        GraphSetInt(h, 3404, 6);
    }
    GraphSetInt(h, 3090, method);

    // Composed by every build, not only by a refresh: a build that no refresh preceded (the
    // first one, a zoom change) left the axis without its title until the first scroll, and
    // the plot then grew 15 px shorter under the user's eyes. Here, after the scroll bar has
    // aligned the first bucket, the title also names the days actually shown.
    ComposeXAxisTitle();
    GraphSetString(h, 2105, m_strTitle);
    GraphSetString(h, 2110, " ");
    GraphSetString(h, 3000, m_strXAxisTitle);
    GraphSetInt(h, 3018, 1);

    // Deliberate: code 0 (5 minutes) gives 1440, as the 1-minute code does, not 288.
    static constexpr int kLabelsPerDay[] = {1440, 144, 96, 48, 24, 1, 1440, 720, 72, 2};
    if (code >= 0 && code <= 9)
        GraphSetInt(h, 3097, kLabelsPerDay[code]);
    GraphSetInt(h, 3016, 1);

    // The two data sets lie end to end, each with one value per shown bucket. For 672 shown
    // buckets there are 1344 points and the second set starts at index 672.
    const std::size_t points = static_cast<std::size_t>(shown) * 2;
    if (m_xValues.size() != points) {
        m_xValues.resize(points);
        m_shownValues.resize(points);
        if (m_nKind == 4)
            m_shownColors.resize(points);
    }
    // Bucket starts are evenly spaced (the loggers' zone has no daylight saving), so the x
    // values follow from the first one without a calendar conversion per point.
    COleDateTime firstStart;
    m_series.GetBucketStartTime(m_nFirstBucket, firstStart);
    // COleDateTime counts in days, so a 900-second bucket is 900 / 86400, about 0.0104.
    const double bucketDays = m_series.GetBucketSeconds() / 86400.0;
    for (int s = 0; s < 2; ++s) {
        const std::vector<float>& plot = s == 0 ? m_plot0 : m_plot1;
        for (int g = 0; g < shown; ++g) {
            const int bucket = m_nFirstBucket + g;
            const std::size_t at = static_cast<std::size_t>(s * shown + g);
            m_xValues[at] = firstStart.m_dt + g * bucketDays;
            m_shownValues[at] = bucket < static_cast<int>(plot.size())
                                    ? plot[static_cast<std::size_t>(bucket)]
                                    : kNullValue;
            if (m_nKind == 4)
                m_shownColors[at] = bucket < static_cast<int>(m_pointColors.size())
                                        ? m_pointColors[static_cast<std::size_t>(bucket)]
                                        : 0;
        }
    }
    GraphSetArray(h, 3013, m_xValues.data(), static_cast<int>(points));
    GraphSetArray(h, 2140, m_shownValues.data(), static_cast<int>(points));
    if (m_nKind == 4)
        GraphSetArray(h, 3258, m_shownColors.data(), static_cast<int>(points));

    // The right axis runs from 0 to the connected load in kW, or to 100 percent when there is
    // none. It is set on every build, because the series may have changed since the graph was
    // created.
    double top = 100.0;
    if (m_series.HasConnectedLoad()) {
        top = m_series.GetConnectedLoadKW();
        GraphSetString(h, 3072, top < 1.0 ? "|.2|" : "|.0|");
        m_strRightAxisTitle = "Interval Average KW Draw";
    } else {
        GraphSetString(h, 3072, "||%");
        m_strRightAxisTitle.LoadString(IDS_PERCENT_OF_MAX_KW);
    }
    const double zero = 0.0;
    GraphSetArray(h, 3245, &zero, 1);
    GraphSetArray(h, 3250, &top, 1);
    GraphSetString(h, 3255, m_strRightAxisTitle);

    if (m_nKind == 4)
        SetLegend();

    ApplyDefaultGraphProperties(h, m_nKind, m_series.HasConnectedLoad());
    m_bBuilt = TRUE;
}

void CViewTimeSeriesGraph::SetLegend()
{
    const HWND h = m_hGraph;
    GraphSetInt(h, 2962, 1);
    GraphSetInt(h, 2951, m_nLegendRows);
    GraphSetInt(h, 2952, m_nLegendColumns);
    GraphSetInt(h, 2968, 1);
    GraphSetInt(h, 2957, 0);
    // The last row of three first.
    static constexpr int kOrder[kLegendEntries] = {6, 7, 8, 3, 4, 5, 0, 1, 2};
    // Every entry is written each time, so one left from a longer schedule is switched off. The
    // value 3 + entry % 3 follows the column, which OnGraphClick takes as left, centre and right;
    // the two must stay in step.
    for (int number = 0; number < kLegendEntries; ++number) {
        const int entry = kOrder[number];
        GraphSetInt(h, 2977, number);
        GraphSetInt(h, 2962, 1);
        GraphSetInt(h, 2951, 1);
        GraphSetInt(h, 2952, 1);
        GraphSetInt(h, 2957, 0);
        GraphSetInt(h, 2961, 3 + entry % 3);
        if (entry < m_nLegendCount) {
            GraphSetInt(h, 2968, 1);
            GraphSetArrayRange(h, 2954, 0, 0, static_cast<LPCSTR>(m_legend[entry].name));
            GraphSetInt(h, 2964, static_cast<int>(0xFF000000u));
            GraphSetInt(h, 2963, static_cast<int>(m_legend[entry].color));
        } else {
            GraphSetInt(h, 2968, 0);
        }
    }
}

void CViewTimeSeriesGraph::SetPopupMenuItems()
{
    SetGraphPopupItems({m_nKind == 4 ? "Edit the Rate Schedule"
                                     : "Select a Different Color for the Graph"});
    GraphSetInt(m_hGraph, 2180, 1);
}

BOOL CViewTimeSeriesGraph::OnGraphMenuOpening()
{
    SetPopupMenuItems();
    return TRUE;
}

void CViewTimeSeriesGraph::OnGraphMenuItem(int item)
{
    if (item != 4)
        return;
    // The rate schedule is edited by a command of the main window, so no colour is chosen here for
    // kind 4.
    if (m_nKind == 4) {
        if (CWnd* main = AfxGetMainWnd())
            main->SendMessage(WM_COMMAND, 32869, 0);
        return;
    }
    DWORD color = m_attributes.values.graphColor;
    if (ChooseGraphColor(color) && color != m_attributes.values.graphColor) {
        m_attributes.values.graphColor = color;
        // BuildGraph loads the attributes again, so the new colour has to be saved before the
        // refresh.
        SaveGraphAttributes(m_attributes, m_hGraph);
        const auto element = static_cast<std::int32_t>(color);
        GraphSetElement(m_hGraph, 2190, 1, &element);
        RefreshGraph(4);
    }
}

void CViewTimeSeriesGraph::OnSelectColor()
{
    SelectGraphColor(m_attributes, IDS_COLOR_TS_GRAPH, UM_TS_GRAPH_COLOR);
}

void CViewTimeSeriesGraph::OnGraphClick()
{
    int point[2];
    switch (GetClickArea(point)) {
    case EClickArea::Plot:
        GraphPlotClick(m_hGraph, 2936);
        return;
    case EClickArea::Title:
        EditGraphTitle();
        return;
    case EClickArea::Other:
        break;
    }
    CRect client;
    GetClientRect(&client);
    const int centre = client.Width() / 2;
    // The component places the entries three to a row and leaves out empty rows, whatever
    // the rows and columns it was given: four periods take two rows, not one.
    const int rows = (std::min(m_nLegendCount, kLegendEntries) + 2) / 3;
    if (m_nKind != 4 || rows <= 0)
        return;
    // Each legend row takes 18 pixels at the bottom of the client area. With a bottom of 400 and
    // two rows the band starts at 364, and a click at y = 385 falls in row 1, whose entries are 3
    // to 5.
    const int bandTop = client.bottom - rows * 18;
    if (point[1] < bandTop)
        return;
    const int row = (point[1] - bandTop) / 18;
    for (int column = 0; column < 3; ++column) {
        const int entry = row * 3 + column;
        if (entry >= kLegendEntries || entry >= m_nLegendCount)
            break;
        // The hit area is an estimate of 10 pixels per character. An 8-letter name in the middle
        // column of a 600-pixel client is hit from 260 to 340.
        const int width = m_legend[entry].name.GetLength() * 10;
        int left = client.left;
        if (column == 1)
            left = centre - width / 2;
        else if (column == 2)
            left = client.right - width;
        if (point[0] >= left && point[0] <= left + width) {
            EditRateSchedule(entry);
            return;
        }
    }
}

void CViewTimeSeriesGraph::OnSize(UINT nType, int cx, int cy)
{
    CViewGraph::OnSize(nType, cx, cy);
    if (FitGraph(cx, cy))
        RefreshGraph(5);
}

void CViewTimeSeriesGraph::OnUpdate(CView* pSender, LPARAM lHint, CObject*)
{
    UpdateFromDocument(pSender, lHint, [this] { Rebuild(); });
}

LRESULT CViewTimeSeriesGraph::OnParametersChanged(WPARAM wParam, LPARAM lParam)
{
    return TakeScrollingParameters(
        wParam, lParam,
        [this](const CParametersForView& parameters) {
            // The series depends on the file selection and the bucket size, so the test is true
            // only when both are unchanged. A different zoom alone does not make it false.
            return m_parameters.IsSameFileSelection(parameters) &&
                   parameters.m_nBucketSizeID == m_parameters.m_nBucketSizeID;
        });
}

LRESULT CViewTimeSeriesGraph::OnBucketSizeChanged(WPARAM wParam, LPARAM)
{
    const int code = static_cast<int>(wParam);
    if (code == m_parameters.m_nBucketSizeID)
        return 0;
    // The start is rescaled while m_parameters still holds the old code, since the conversion
    // needs both.
    m_nFirstBucket =
        CViewDefs::RescaleIntervalCount(m_nFirstBucket, m_parameters.m_nBucketSizeID, code);
    m_parameters.m_nBucketSizeID = code;
    Rebuild();
    Invalidate();
    return 0;
}

LRESULT CViewTimeSeriesGraph::OnZoomChanged(WPARAM wParam, LPARAM)
{
    ChangeZoom(static_cast<int>(wParam));
    return 0;
}

void CViewTimeSeriesGraph::OnInitialUpdate()
{
    BeginWaitCursor();
    CViewGraph::OnInitialUpdate();
    // The window size depends on the bucket count, so it follows the calculation. UpdateTitle only
    // composes the title while there is no graph, and BuildGraph then creates it. If the
    // calculation fails nothing is built, but the closing steps still run.
    if (Recalculate()) {
        BOOL fits = FALSE;
        m_nBucketsShown = ComputeWindowSize(m_parameters.m_nZoomID, fits);
        UpdateTitle();
        BuildGraph(1);
        ReportTruncation(m_bTruncated);
    }
    FinishInitialUpdate();
    EndWaitCursor();
}
