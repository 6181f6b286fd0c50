/*
 * Colours each bucket of the time series by the rate period that covers it and lets the user edit
 * a period from the legend. The base class asks for the colours bucket by bucket while it fills
 * its plot arrays; they are answered from the period owners of one day, and CacheDay replaces
 * those when a bucket falls outside them. Edits are made on a copy of the schedule, then saved and
 * broadcast, and the broadcast makes the view rebuild.
 */
#include "views/graph/ViewRateScheduleGraph.h"

#include "views/graph/RateScheduleDialogs.h"

#include "services/UserMessages.h"
#include "data/MajorPeriod.h"
#include "data/MinorPeriod.h"
#include "data/RateScheduleCheck.h"
#include "resources/resource.h"

#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/UiServices.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CViewRateScheduleGraph, CViewTimeSeriesGraph)

BEGIN_MESSAGE_MAP(CViewRateScheduleGraph, CViewTimeSeriesGraph)
    ON_MESSAGE(UM_RATE_SCHEDULE_CHANGED, OnRateScheduleChanged)
END_MESSAGE_MAP()

CViewRateScheduleGraph::CViewRateScheduleGraph()
{
    m_strSection = "RateScheduleGraph";
    m_nNameId = IDS_ANALYSIS_RS_GRAPH;
    m_nKind = 4;
    m_attributes.kind = 4;
}

CViewRateScheduleGraph::~CViewRateScheduleGraph() = default;

void CViewRateScheduleGraph::OnInitialUpdate()
{
    m_schedule.LoadFromRegistry();
    // The owners were built from the schedule and buckets before this update; both may have
    // changed, and points of the cached day would keep the old periods' colours.
    m_bCacheValid = FALSE;
    // The flag is cleared before any dialog opens, so one request gives one check. A gap is dealt
    // with before an overlap, and a cancelled colour dialog leaves m_gapColor as it was.
    if (g_rateScheduleCheckPending != 0) {
        g_rateScheduleCheckPending = 0;
        RateScheduleCheckResult result;
        if (!m_schedule.CheckCoverage(result)) {
            if (result.gap != 0) {
                COLORREF color = m_gapColor;
                IRateScheduleDialogs* dialogs = GetRateScheduleDialogs();
                if (dialogs != nullptr && dialogs->RunGapColor(color, this) == IDOK)
                    m_gapColor = color;
            } else if (result.overlap != 0) {
                AfxMessageBox(IDS_RS_OVERLAP_IN_ANALYSIS);
            }
        }
    }
    CViewTimeSeriesGraph::OnInitialUpdate();

    BeginWaitCursor();
    // The base update has already built the graph without these legend values, hence the refresh
    // at the end. Five periods give 4 columns and (5 + 4 - 1) / 4 = 2 rows; no periods give 1
    // column and 0 rows.
    m_nLegendCount = m_schedule.GetMajorPeriodCount();
    m_nLegendColumns = std::max(1, std::min(m_nLegendCount, 4));
    m_nLegendRows = (m_nLegendCount + m_nLegendColumns - 1) / m_nLegendColumns;
    for (int i = 0; i < kLegendEntries && i < m_nLegendCount; ++i) {
        const CMajorPeriod* period = m_schedule.GetMajorPeriodAt(i);
        m_legend[i].name = period->GetName();
        m_legend[i].color = period->GetColor();
    }
    EndWaitCursor();
    if (m_hGraph != nullptr)
        RefreshGraph(2);
}

BOOL CViewRateScheduleGraph::IsDayCached(int bucket) const
{
    return m_bCacheValid && bucket >= m_nCacheFirst &&
           bucket - m_nCacheFirst < m_dayOwners.GetSize();
}

void CViewRateScheduleGraph::CacheDay(int bucket)
{
    COleDateTime start;
    if (!m_series.GetBucketStartTime(bucket, start)) {
        // With no owners IsDayCached stays false and the index tests in the callers fail, so they
        // fall back to a count of 0 or the gap colour.
        m_dayOwners.RemoveAll();
        m_bCacheValid = TRUE;
        return;
    }
    const int seconds = m_series.GetBucketSeconds();
    m_schedule.BuildDayOwners(m_dayOwners, start, seconds, TRUE);
    m_bCacheValid = m_dayOwners.GetSize() > 0 ? TRUE : FALSE;
    if (!m_bCacheValid)
        return;
    const int secondOfDay = start.GetHour() * 3600 + start.GetMinute() * 60 + start.GetSecond();
    // Owner 0 belongs to midnight, so the first cached bucket lies as many buckets back as the day
    // is old. With 900-second buckets, bucket 100 at 01:00 gives 100 - 4 = 96. A series that
    // starts at 06:00 gives -24 for bucket 0, which is valid: its owner index is then 24.
    m_nCacheFirst = seconds > 0 ? bucket - secondOfDay / seconds : 0;
}

int CViewRateScheduleGraph::GetPointPeriodCount(int bucket)
{
    if (!IsDayCached(bucket))
        CacheDay(bucket);
    const int k = bucket - m_nCacheFirst;
    if (!m_bCacheValid || k < 0 || k >= m_dayOwners.GetSize())
        return 0;
    return m_dayOwners[k].GetCount();
}

DWORD CViewRateScheduleGraph::GetPointColor(int bucket, int period)
{
    if (!IsDayCached(bucket))
        CacheDay(bucket);
    const int k = bucket - m_nCacheFirst;
    if (!m_bCacheValid || k < 0 || k >= m_dayOwners.GetSize())
        return m_gapColor;
    return static_cast<DWORD>(m_dayOwners[k].GetOwner(period, static_cast<int>(m_gapColor)));
}

int CViewRateScheduleGraph::GetPointExtra()
{
    return 0;
}

int CViewRateScheduleGraph::GetLegendMargin()
{
    return m_nLegendRows < 2 ? 5 : 10;
}

void CViewRateScheduleGraph::EditRateSchedule(int entry)
{
    IRateScheduleDialogs* dialogs = GetRateScheduleDialogs();
    if (dialogs == nullptr)
        return;
    // The dialogs change only this copy, so each early return leaves m_schedule untouched.
    CRateSchedule copy(m_schedule);
    CDateTimeFormatHelper formats;
    formats.LoadLocaleFormats();
    if (!dialogs->EditMajorPeriod(copy, entry, &formats, this))
        return;
    RateScheduleCheckResult result;
    // Goes round until the coverage check passes, the user accepts the faulty schedule, or the
    // changes are discarded. Answering No to the discard question shows the report again.
    while (!copy.CheckCoverage(result)) {
        int choice = 0;
        const INT_PTR closed =
            dialogs->RunCoverageReport(result.overlap != 0 ? TRUE : FALSE, copy, result, formats,
                                       choice, this);
        if (closed == IDCANCEL) {
            if (AfxMessageBox(IDS_RS_DISCARD_CHANGES, MB_YESNO | MB_ICONQUESTION) == IDYES)
                return;    // the view's schedule and the registry stay as they were
            continue;
        }
        if (choice < 0)
            break;    // accepted with its gap or overlap
        // 1 and 2 open the first or second minor period named by the check, 0 opens the whole
        // schedule. Each is edited in a further copy, so a cancelled dialog changes nothing and
        // the loop checks again.
        if (choice == 1 || choice == 2) {
            CMinorPeriod* minor =
                copy.FindMinorPeriod(choice == 1 ? result.minorId1 : result.minorId2);
            CMajorPeriod* owner =
                minor != nullptr ? copy.FindMajorPeriod(minor->GetOwnerId()) : nullptr;
            if (minor != nullptr && owner != nullptr) {
                CMinorPeriod edited(*minor);
                if (dialogs->RunMinorPeriod(*owner, edited, &formats, this) == IDOK)
                    copy.ReplaceMinorPeriod(edited);
            }
        } else if (choice == 0) {
            CRateSchedule edited(copy);
            if (dialogs->RunRateSchedule(edited, this) == IDOK)
                copy = edited;
        }
    }
    m_schedule = copy;
    m_schedule.ClearDefault();
    // Saved before the broadcast, because OnInitialUpdate reads the schedule from the registry.
    m_schedule.Save(0);
    Broadcast(UM_RATE_SCHEDULE_CHANGED);
}

LRESULT CViewRateScheduleGraph::OnRateScheduleChanged(WPARAM, LPARAM)
{
    Rebuild();
    return 0;
}
