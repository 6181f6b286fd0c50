/*
 * Draws ON time as one column per day of 96 quarter-hour cells, coloured by whether a block was ON
 * in part or in full. Recalculate fills m_series from the selected members, BuildBlocks turns it
 * into a list of ON blocks with a count per day, and FillDays colours the days in view from that
 * list. BuildGraph runs the first two steps when it creates the component, so code that needs new
 * blocks destroys the component first. Scrolling moves m_nFirstDay and repaints from the existing
 * blocks. Each block holds its own colour, so the colours must be loaded before the blocks are
 * built.
 */
#include "views/graph/ViewOnTimeGraph.h"

#include "views/common/ViewDefs.h"
#include "views/graph/GraphAttributes.h"

#include "services/ApplicationServices.h"
#include "services/RegistryHelper.h"
#include "services/UserMessages.h"
#include "widgets/DialogColor.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "data/StatusCode.h"
#include "resources/resource.h"

#include "platform/graph/Graph.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/UiServices.h"
#include "platform/win32/Registry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kQuarterHours = 96;
constexpr int kQuarterHourCode = 3;
// Every cell has this same height, ON or not: 96 cells of -0.25 add up to -24, the bottom of the
// hour axis. The colour alone tells ON from OFF.
constexpr float kCellValue = -0.25f;
// All bits set is opaque white in the layout the colours here use.
constexpr std::int32_t kNoColor = -1;
constexpr const char* kColorsValue = "Colors";

// The previous key of every on-time graph (the class's, not an instance's).
UINT g_previousOnTimeKey = 0;

// Whole days since 1899-12-30 of the date part (dates before 1900 are never data).
int CivilDay(const COleDateTime& t)
{
    return static_cast<int>(std::floor(t.m_dt));
}

COleDateTime Midnight(const COleDateTime& t)
{
    COleDateTime day;
    day.SetDate(t.GetYear(), t.GetMonth(), t.GetDay());
    return day;
}

// Hours of a time of day; an end on second 59 counts as the next minute.
double HourOf(const COleDateTime& t, bool end)
{
    // An end at 10:14:59 gives 615 / 60 = 10.25, the edge of a cell, and 23:59:59 gives 24.0
    // instead of falling back to 0. The start of a block is passed with end false and keeps its
    // own minute.
    double minutes = t.GetHour() * 60.0 + t.GetMinute();
    if (end && t.GetSecond() == 59)
        minutes += 1.0;
    return minutes / 60.0;
}

} // namespace

IMPLEMENT_DYNCREATE(CViewOnTimeGraph, CViewGraph)

BEGIN_MESSAGE_MAP(CViewOnTimeGraph, CViewGraph)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_MESSAGE(UM_PARAMETERS_CHANGED, OnParametersChanged)
    ON_MESSAGE(UM_ZOOM, OnZoomChanged)
    ON_MESSAGE(UM_GRAPH_COLOR, OnGraphColorChanged)
END_MESSAGE_MAP()

CViewOnTimeGraph::CViewOnTimeGraph()
    : m_blocks(static_cast<std::size_t>(OTG_BLOCK_MAX_COUNT) + 1),
      m_dayCounts(static_cast<std::size_t>(OTG_BLOCKS_PER_DAY_SIZE), 0)
{
    m_strSection = "OnTimeGraph";
    m_nNameId = IDS_ANALYSIS_ON_TIME_GRAPH;
    // Zoom 1 is a month of 31 columns and any other value a week of 7; SetZoom keeps the same
    // rule.
    m_nDaysShown = m_parameters.m_nZoomID == 1 ? 31 : 7;
}

CViewOnTimeGraph::~CViewOnTimeGraph()
{
    DestroyGraph();
}

// The stored value is 8 bytes: the colour for 100% first, the one for 0-99% from byte 4, each with
// its lowest byte first and an unused fourth byte. SaveColors writes the same layout, so the two
// must change together.
void CViewOnTimeGraph::LoadColors()
{
    // The graph's section also keeps the title options, so the current profile's key is
    // there before any colour was saved: the older profile is asked for the value, as the
    // helper does for single values.
    auto read = [](HKEY key, BYTE (&bytes)[8]) {
        // The lambda closes the key it is given whatever the query returns, so the key must not be
        // used after the call. A value longer than 8 bytes makes the query itself fail, and a
        // shorter one is caught by the size test.
        DWORD type = 0;
        DWORD size = sizeof bytes;
        const LSTATUS status = RegQueryValueEx(key, kColorsValue, nullptr, &type, bytes, &size);
        RegCloseKey(key);
        // A value of another size is not ours to read: the defaults stay.
        return status == ERROR_SUCCESS && type == REG_BINARY && size == sizeof bytes;
    };
    CRegistryHelper helper;
    BYTE bytes[8] = {};
    HKEY key = nullptr;
    BOOL legacy = FALSE;
    BOOL found = FALSE;
    if (helper.OpenSectionKey(HKEY_CURRENT_USER, m_strSection, &key, &legacy) == ERROR_SUCCESS)
        found = read(key, bytes);
    // The older profile is asked only if the first open did not already land there. Setting legacy
    // makes the colours found be copied to the current profile below.
    if (!found && !legacy &&
        helper.OpenLegacySectionKey(HKEY_CURRENT_USER, m_strSection, &key) == ERROR_SUCCESS) {
        legacy = TRUE;
        found = read(key, bytes);
    }
    if (!found)
        return;
    // The stored fourth byte is ignored and the top byte forced to 0xFF, so bytes 10 20 30 00
    // (hex) give 0xFF302010.
    auto colorAt = [&bytes](int at) {
        return static_cast<DWORD>(bytes[at]) | static_cast<DWORD>(bytes[at + 1]) << 8 |
               static_cast<DWORD>(bytes[at + 2]) << 16 | 0xFF000000u;
    };
    m_fullColor = colorAt(0);
    m_partialColor = colorAt(4);
    // A copy that fails is tried again at the next load; the colours are in use either way.
    if (legacy)
        SaveColors();
}

// Writes both colours from the members, not from an argument, so a new colour must be in its
// member before the call. FALSE means that nothing was stored, and the caller decides whether the
// user hears of it.
BOOL CViewOnTimeGraph::SaveColors()
{
    CRegistryHelper helper;
    CString path;
    helper.GetSectionKeyPath(path, m_strSection);
    if (path.IsEmpty())
        return FALSE;
    HKEY key = nullptr;
    DWORD disposition = 0;
    // This is the class name of the key, not the type of the value, which is written as
    // REG_BINARY. It is an array because the call takes a pointer to non-const characters.
    char keyClass[] = "REG_SZ";
    if (RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, keyClass, 0, KEY_ALL_ACCESS, nullptr, &key,
                       &disposition) != ERROR_SUCCESS)
        return FALSE;
    BYTE bytes[8];
    // The opaque top byte is left out of the stored form; LoadColors puts it back.
    const DWORD colors[2] = {m_fullColor & 0x00FFFFFF, m_partialColor & 0x00FFFFFF};
    for (int c = 0; c < 2; ++c)
        for (int b = 0; b < 4; ++b)
            bytes[c * 4 + b] = static_cast<BYTE>(colors[c] >> (8 * b));
    const LSTATUS status = RegSetValueEx(key, kColorsValue, 0, REG_BINARY, bytes, sizeof bytes);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? TRUE : FALSE;
}

// The color argument must refer to m_partialColor or m_fullColor, as PickColor passes it: the
// assignment after the dialog then changes the member that SaveColors writes. The result is TRUE
// after OK even if the same colour was chosen.
BOOL CViewOnTimeGraph::ChooseOnTimeColor(int which, DWORD& color, UINT titleId)
{
    CDialogColor dlg(titleId, color & 0x00FFFFFF, this);
    dlg.SetTitle(which == 1 ? "0-99% On" : "100% On");
    if (dlg.DoModal() != IDOK)
        return FALSE;
    color = dlg.GetColor() | 0xFF000000;
    // The colour is in use for this session even when the profile cannot keep it; the user
    // hears that it will not last.
    if (!SaveColors())
        CRegistryHelper::ReportNotSaved();
    // The message is posted, so it is handled after this method has returned, and by then the new
    // colour is in the member.
    Broadcast(UM_GRAPH_COLOR);
    return TRUE;
}

void CViewOnTimeGraph::PickColor(int which)
{
    // A reference to the member, so the dialog's choice takes effect directly; the copy below is
    // what tells a new colour from the old one.
    DWORD& color = which == 1 ? m_partialColor : m_fullColor;
    const DWORD before = color;
    if (!ChooseOnTimeColor(which, color, IDS_COLOR_ON_TIME_GRAPH) || color == before)
        return;
    // The blocks and the legend took their colours when they were built, so repainting would show
    // the old ones. Without a component BuildGraph makes both again, while m_nFirstDay keeps the
    // scrolled position.
    DestroyGraph();
    BuildGraph(1);
}

BOOL CViewOnTimeGraph::Recalculate()
{
    m_bTruncated = FALSE;
    // Quarter hours whatever the child frame's bucket size: the cells are quarter hours.
    m_series.SetBucketSize(kQuarterHourCode);
    return BuildFromSelection(
        [this](int, CLoggerData* data, int* errorIndex, BOOL multiple, BOOL* taken) {
            return m_series.BuildFromData(data, errorIndex, multiple, taken);
        },
        TRUE, TRUE, m_bTruncated);
}

// Gives the days in view, not the span of the data. With bucket 0 on 1 March, m_nFirstDay 3 and 7
// days shown, the range is 4 to 10 March; last can lie after the data when fewer days exist than
// columns.
void CViewOnTimeGraph::GetDateRange(COleDateTime& first, COleDateTime& last)
{
    m_series.GetBucketStartTime(0, first);
    first += COleDateTimeSpan(m_nFirstDay, 0, 0, 0);
    last = first + COleDateTimeSpan(m_nDaysShown - 1, 0, 0, 0);
}

void CViewOnTimeGraph::UpdateTitle()
{
    ComposeTitle(m_strTitle);
    // BuildGraph calls this method itself before m_baseDate is set and the blocks exist. The
    // m_bBuilt test keeps that call from starting a nested build too early.
    if (m_hGraph != nullptr && m_bBuilt) {
        UpdateScrollBar();
        BuildGraph(3);
    }
}

void CViewOnTimeGraph::UpdateScrollBar()
{
    // Both tests ask whether there are more days than columns: 31 for a month, 7 for a week.
    const BOOL needed = m_parameters.m_nZoomID == 1 ? m_nDayCount >= 32 : m_nDayCount > 7;
    if (!needed) {
        ShowScrollBar(SB_HORZ, FALSE);
        return;
    }
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    // Windows limits the position to nMax - nPage + 1. With 20 days and 7 shown that is 19 - 7 + 1
    // = 13, so the last position shows days 13 to 19.
    info.nMax = m_nDayCount - 1;
    info.nPage = static_cast<UINT>(m_nDaysShown);
    info.nPos = m_nFirstDay;
    SetScrollInfo(SB_HORZ, &info, TRUE);
    ShowScrollBar(SB_HORZ, TRUE);
}

BOOL CViewOnTimeGraph::SetZoom(int zoom, UINT& messageId)
{
    m_parameters.m_nZoomID = zoom;
    m_nDaysShown = zoom == 1 ? 31 : 7;
    messageId = zoom == 1 ? IDS_LESS_THAN_A_MONTH : IDS_LESS_THAN_A_WEEK;
    if (m_bInitialised && m_hGraph != nullptr) {
        m_nFirstDay = 0;
        DestroyGraph();
        // The series does not depend on the zoom, so BuildGraph is told to keep it. The blocks are
        // still built again, because the new component starts with m_bBuilt FALSE.
        m_bSkipRecalculation = TRUE;
        BuildGraph(4);
    }
    // Deliberate: a range shorter than the zoom is drawn with empty columns, never refused.
    return TRUE;
}

// The type matters only to SkipsResizeBuild: 1 is a full build, 3 a title or scroll change, 4 a
// zoom, 5 a resize. How much is done depends on the component: a new one gets data, blocks and all
// settings, an existing built one only labels, cells, title and defaults.
void CViewOnTimeGraph::BuildGraph(int type)
{
    if (SkipsResizeBuild(type))
        return;
    CRect client;
    GetClientRect(&client);
    if (m_hGraph != nullptr) {
        ::InvalidateRect(m_hGraph, nullptr, FALSE);
    } else {
        m_bBuilt = FALSE;
        CreateGraph(client);
        if (m_hGraph == nullptr)
            return;
        // With the skip flag set, Recalculate is not called at all. When no member can be used the
        // build stops here, before the title and the blocks.
        if (!m_bSkipRecalculation && !Recalculate())
            return;
        m_bSkipRecalculation = FALSE;
        UpdateTitle();
        // Day indexes count from bucket 0's day; the first shown date would shift them by
        // the days scrolled before a colour change remade the component.
        COleDateTime firstShown;
        GetDateRange(firstShown, m_lastDate);
        m_series.GetBucketStartTime(0, m_baseDate);
    }
    const HWND h = m_hGraph;
    GraphSetInt(h, 2115, kQuarterHours);
    if (!m_bBuilt) {
        // Must come before the clamp and the scroll bar, since it sets m_nDayCount. With 10 days
        // and 7 shown the first day is then at most 3; with 5 days the difference of -2 becomes 0.
        BuildBlocks();
        // A new selection can hold fewer days than the old first shown day.
        m_nFirstDay = std::max(0, std::min(m_nFirstDay, m_nDayCount - m_nDaysShown));
    }
    GraphSetInt(h, 2120, m_nDaysShown);

    if (!m_bBuilt) {
        UpdateScrollBar();
        SetPopupMenuItems();
        GraphSetInt(h, 3305, 0);
        GraphSetInt(h, 3090, 6);
        GraphSetInt(h, 3419, 0);
        // A date before any data, so that FillDays cannot take the new, empty component for one
        // already painted with the same first day.
        m_lastPainted.SetDate(100, 1, 1);
        GraphSetString(h, 3000, "Date");
        GraphSetString(h, 3005, "Hour");
        GraphSetInt(h, 3033, 1);
        GraphSetInt(h, 3050, 3);
        // Hours run downwards as negative values, from midnight at 0 to the next midnight at -24,
        // matching the negative cell value.
        const double bottom = -24.0;
        const double top = 0.0;
        GraphSetArray(h, 3055, &bottom, 0);
        GraphSetArray(h, 3060, &top, 0);
        GraphSetString(h, 3071, "|:00");
        GraphSetInt(h, 3345, 1);
        GraphSetInt(h, 3257, 1);
        struct LegendEntry
        {
            const char* text;
            DWORD color;
            int placement;
        };
        const LegendEntry legend[2] = {{"0-99% On", m_partialColor, 3},
                                       {" 100% On", m_fullColor, 5}};
        for (int n = 0; n < 2; ++n) {
            // Both legend entries set the same properties; the index given here tells them apart,
            // so it has to be set first. It goes back to 0 after the loop.
            GraphSetInt(h, 2977, n);
            GraphSetInt(h, 2951, 1);
            GraphSetInt(h, 2952, 1);
            GraphSetInt(h, 2957, 0);
            GraphSetInt(h, 2962, 1);
            GraphSetArrayRange(h, 2954, 0, 0, legend[n].text);
            GraphSetInt(h, 2964, static_cast<int>(0xFF000000u));
            GraphSetInt(h, 2963, static_cast<int>(legend[n].color));
            GraphSetInt(h, 2968, 1);
            GraphSetInt(h, 2961, legend[n].placement);
        }
        GraphSetInt(h, 2977, 0);
    }
    GraphSetInt(h, 3417, 0);
    GraphSetInt(h, 3404, 31);
    SetDayLabels();
    FillDays();
    GraphSetString(h, 2105, m_strTitle);
    ApplyDefaultGraphProperties(h, 3, m_series.HasConnectedLoad());
    const std::int32_t gridColor = static_cast<std::int32_t>(0xFFC60000u);
    GraphSetArray(h, 3217, &gridColor, 1);
    GraphSetArray(h, 3222, &gridColor, 1);
    m_bBuilt = TRUE;
}

// Sends one label per day from the first shown day to the end of the data, not just for the
// columns in view. Label 0 belongs to the leftmost column, so the labels have to be sent again
// after each scroll.
void CViewOnTimeGraph::SetDayLabels()
{
    static constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed",
                                                "Thu", "Fri", "Sat"};
    const int perDay = std::max(1, m_series.GetBucketsPerDay());
    const int count = m_series.GetBucketCount();
    auto labelOf = [this](int bucket) {
        COleDateTime date;
        m_series.GetBucketStartTime(bucket, date);
        CString shortDate;
        m_dateFormatter.FormatDate(date, shortDate);
        // The year goes with the last "/"; a short date without one ("dd.MM.yyyy") would
        // leave nothing but the day name, so it stays whole.
        const int slash = shortDate.ReverseFind('/');
        // A short date of 12/31/2024 becomes 12/31.
        if (slash >= 0)
            shortDate = shortDate.Left(slash);
        // Sunday is 1 in this numbering, hence the minus one below; an invalid date gives a value
        // outside 1 to 7, and the range test keeps it from indexing the names.
        const int weekday = date.GetDayOfWeek();
        CString label;
        label.Format("%s %s", static_cast<LPCSTR>(shortDate),
                     weekday >= 1 && weekday <= 7 ? kDayNames[weekday - 1] : "");
        return label;
    };
    int number = 0;
    int i = m_nFirstDay * perDay;
    for (; i <= count; ++i) {
        if (i % perDay != 0)
            continue;
        const CString label = labelOf(i);
        GraphSetElement(m_hGraph, 2130, number++, static_cast<LPCSTR>(label));
    }
    const CString endLabel = labelOf(count);
    // i continues from count + 1. With 96 buckets a day these 40 buckets hold at most one day
    // boundary, which closes a last day that is not full.
    for (; i <= count + 40; ++i) {
        if (i % perDay == 0)
            GraphSetElement(m_hGraph, 2130, number++, static_cast<LPCSTR>(endLabel));
    }
}

void CViewOnTimeGraph::BuildBlocks()
{
    const int count = m_series.GetBucketCount();
    m_nBlockCtr = 0;
    std::fill(m_dayCounts.begin(), m_dayCounts.end(), 0);
    COleDateTime first;
    m_series.GetBucketStartTime(0, first);
    const int baseDay = CivilDay(first);

    // r is the next bucket to look at and is moved on by GetNextOnTimeBlock; s is the day index of
    // the last block stored.
    int r = 0;
    int s = 0;
    BOOL pendingMidnight = FALSE;
    COleDateTime t = first;
    COleDateTime saved = t;
    int currentDay = t.GetDay();
    COleDateTime start;
    COleDateTime end;
    COleDateTime lastStart;
    COleDateTime lastEnd;
    BOOL dayLimit = FALSE;
    // T and the current day only decide where the loop goes, as ever; a block's day is its
    // own date counted from bucket 0's (blocks never cross midnight). Counting days from T
    // put every block after one ending at midnight a day early and a gap of years at one.
    for (;;) {
        for (;;) {
            const float x = m_series.GetNextOnTimeBlock(r, start, end);
            if (x <= 0.0f) {
                // No block was found, but the day is not over and buckets remain, so the search
                // goes on from r.
                if (t.GetDay() == currentDay && r < count)
                    continue;
                break;
            }
            if (m_nBlockCtr >= OTG_BLOCK_MAX_COUNT) {
                AfxMessageBox("Warning: m_nBlockCtr > OTG_BLOCK_MAX_COUNT");
                break;
            }
            const COleDateTime reference = pendingMidnight ? saved : t;
            pendingMidnight = FALSE;
            m_series.GetBucketStartTime(r, t);
            // The block ended exactly at midnight, so r is already on the next day. The new
            // midnight is kept in saved and t stays on the old day, which keeps the inner loop
            // running; the next block is then compared with saved.
            if (t.GetDay() != reference.GetDay() && t.GetHour() == 0 && t.GetMinute() == 0) {
                pendingMidnight = TRUE;
                saved = t;
                t = reference;
            }
            COleDateTime lastBucket;
            // r has passed the block, so r - 1 is its last bucket. For a block from 22:00 to
            // midnight on the 5th, r starts on the 6th but r - 1 starts at 23:45 on the 5th, the
            // right day.
            m_series.GetBucketStartTime(r - 1, lastBucket);
            const int day = CivilDay(lastBucket) - baseDay;
            // The index goes into m_dayCounts, so it is checked before use; dayLimit then ends the
            // outer loop as well.
            if (day >= OTG_BLOCKS_PER_DAY_SIZE) {
                AfxMessageBox("Warning: nDayIdx > OTG_BLOCKS_PER_DAY_SIZE");
                dayLimit = TRUE;
                break;
            }
            s = day;
            ++m_dayCounts[static_cast<std::size_t>(s)];
            CBlock& block = m_blocks[static_cast<std::size_t>(m_nBlockCtr)];
            block.dayIndex = s;
            block.date = Midnight(lastBucket);
            block.start = start;
            block.end = end;
            // The limit lies just under 100 so that a rounded float average still counts as fully
            // ON.
            block.color = x < 99.99f ? m_partialColor : m_fullColor;
            lastStart = start;
            lastEnd = end;
            ++m_nBlockCtr;
            if (t.GetDay() == currentDay && r < count)
                continue;
            break;
        }
        if (dayLimit)
            break;
        if (m_nBlockCtr >= OTG_BLOCK_MAX_COUNT) {
            AfxMessageBox("Warning: m_nBlockCtr > OTG_BLOCK_MAX_COUNT");
            break;
        }
        currentDay = t.GetDay();
        if (r >= count)
            break;
    }
    // The closing entry below adds one to the count of the last day. Without any block this marks
    // day 0, which does no harm because FillDays tests m_nBlockCtr first.
    ++m_dayCounts[static_cast<std::size_t>(s)];
    if (m_nBlockCtr < OTG_BLOCK_MAX_COUNT) {
        // This entry sits after the last real block and is not included in m_nBlockCtr, so the
        // searches in FillDays stop before it.
        CBlock& closing = m_blocks[static_cast<std::size_t>(m_nBlockCtr)];
        closing.dayIndex = s;
        closing.date = t;
        closing.start = lastStart;
        closing.end = lastEnd;
    }
    const int perDay = std::max(1, m_series.GetBucketsPerDay());
    // Days after the last ON block are not counted: a last block on day index 9 gives 10 days,
    // whatever follows. Without blocks the length of the data decides, so 960 buckets at 96 a day
    // give 11.
    m_nDayCount = m_nBlockCtr > 0 ? s + 1 : count / perDay + 1;
    if (dayLimit)
        m_nDayCount = OTG_BLOCKS_PER_DAY_SIZE;
    ReportTruncation(m_bTruncated);
}

void CViewOnTimeGraph::PaintColumnEmpty(int column)
{
    for (int q = 0; q < kQuarterHours; ++q) {
        GraphSetArrayRange(m_hGraph, 3258, q, column, &kNoColor);
        GraphSetArrayRange(m_hGraph, 2140, q, column, &kCellValue);
    }
}

void CViewOnTimeGraph::PaintRestEmpty(int column)
{
    // Painting ends with the last block; the columns after it still show empty days rather
    // than whatever the component held.
    for (int b = column; b < m_nDaysShown; ++b)
        PaintColumnEmpty(b);
}

void CViewOnTimeGraph::FillDays()
{
    COleDateTime first;
    COleDateTime last;
    GetDateRange(first, last);
    // Painting depends on the first day alone, so a new title or size leaves the cells as they
    // are. A change of the blocks or of the column count needs a new component, which resets
    // m_lastPainted.
    if (first == m_lastPainted)
        return;
    m_lastPainted = first;
    const double days = first.m_dt - m_baseDate.m_dt;
    // Half a second, in days, is added before the cut to whole days, so a difference of 2.9999999
    // gives 3 and not 2.
    const int dayIndex = static_cast<int>(days + (days < 0 ? -0.5 : 0.5) / 86400.0);
    if (dayIndex >= OTG_BLOCKS_PER_DAY_SIZE) {
        AfxMessageBox("Warning: nDayIdx > OTG_BLOCKS_PER_DAY_SIZE");
        return;
    }
    // Days outside the table count as empty, so the columns past its end can be asked for without
    // a check.
    auto blocksOn = [this](int day) {
        return day >= 0 && day < OTG_BLOCKS_PER_DAY_SIZE
                   ? m_dayCounts[static_cast<std::size_t>(day)]
                   : 0;
    };
    if (m_nBlockCtr == 0) {
        for (int b = 0; b < m_nDaysShown; ++b)
            PaintColumnEmpty(b);
        return;
    }
    int cursor = -1;
    const int firstDay = CivilDay(first);
    // On an empty first day the cursor goes to the first block of a later date. If there is none
    // it stays -1, and every column is just cleared.
    if (blocksOn(dayIndex) == 0) {
        for (int k = 0; k < m_nBlockCtr && cursor < 0; ++k)
            if (CivilDay(m_blocks[static_cast<std::size_t>(k)].date) > firstDay)
                cursor = k;
    } else {
        for (int k = 0; k < m_nBlockCtr && cursor < 0; ++k) {
            const COleDateTime& date = m_blocks[static_cast<std::size_t>(k)].date;
            if (date.GetDay() == first.GetDay() && date.GetMonth() == first.GetMonth())
                cursor = k;
        }
        if (cursor < 0) {
            CString text;
            text.Format("On-Time block not found for day %d", first.GetDay());
            AfxMessageBox(text);
            return;
        }
    }
    int counter = cursor >= 0 ? m_blocks[static_cast<std::size_t>(cursor)].dayIndex : dayIndex;
    for (int b = 0; b < m_nDaysShown; ++b) {
        PaintColumnEmpty(b);
        if (cursor < 0)
            continue;
        // The cursor is left alone on an empty day: it already points at the block of the next day
        // that has one.
        if (blocksOn(dayIndex + b) == 0) {
            ++counter;
            continue;
        }
        BOOL endedOnOtherDay = FALSE;
        double endHour = 0.0;
        for (int q = 0; q < kQuarterHours; ++q) {
            const double t = q * 0.25;
            // The cursor moves on once t reaches the end of its block. A block from 08:00 to 10:15
            // colours cells 32 to 40; at cell 41, t is 10.25 and the next block is taken. The test
            // for t above 0 keeps the first cell, where endHour is still 0, from skipping a block.
            if (t > 0.0 && t >= endHour) {
                if (cursor + 1 >= m_nBlockCtr) {
                    PaintRestEmpty(b + 1);
                    return;
                }
                const int previousDay = m_blocks[static_cast<std::size_t>(cursor)].dayIndex;
                ++cursor;
                if (m_blocks[static_cast<std::size_t>(cursor)].dayIndex != previousDay) {
                    // The cursor is already on the first block of a later day, so the flag stops
                    // the step after the loop from passing over it.
                    endedOnOtherDay = TRUE;
                    break;
                }
            }
            const CBlock& block = m_blocks[static_cast<std::size_t>(cursor)];
            if (block.dayIndex > counter) {
                endedOnOtherDay = TRUE;
                break;
            }
            endHour = HourOf(block.end, true);
            if (HourOf(block.start, false) <= t && t <= endHour) {
                const auto color = static_cast<std::int32_t>(block.color);
                GraphSetArrayRange(m_hGraph, 3258, q, b, &color);
            }
        }
        // A block that reaches midnight has an endHour of 24, which the last cell at 23.75 never
        // meets, so the cursor still points at it and is moved on here.
        if (!endedOnOtherDay && ++cursor >= m_nBlockCtr) {
            PaintRestEmpty(b + 1);
            return;
        }
        ++counter;
    }
}

void CViewOnTimeGraph::SetPopupMenuItems()
{
    // Deliberate: the menu says 99% for the 0-99% colour, as users know it.
    SetGraphPopupItems({"Set the graph color for 99% On", "Set the graph color for 100% On"});
}

void CViewOnTimeGraph::OnGraphMenuItem(int item)
{
    // Items 1 to 3 are the ones all graphs share, so 4 and 5 are this graph's two, in the order
    // SetPopupMenuItems gives them.
    if (item == 4)
        PickColor(1);
    else if (item == 5)
        PickColor(2);
}

void CViewOnTimeGraph::OnGraphClick()
{
    int point[2];
    const EClickArea area = GetClickArea(point);
    if (area == EClickArea::Plot)
        return;
    if (area == EClickArea::Title) {
        EditGraphTitle();
        return;
    }
    CRect client;
    GetClientRect(&client);
    // Only the bottom 18 pixels, outside the plot and the title, react. In a client area of 600 by
    // 400 that is y from 382, with x below 80 for the 0-99% colour and above 530 for the 100% one.
    if (point[1] < client.bottom - 18)
        return;
    if (point[0] < client.left + 80)
        PickColor(1);
    else if (point[0] > client.right - 70)
        PickColor(2);
}

void CViewOnTimeGraph::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    switch (nSBCode) {
    case SB_LINELEFT:
        if (m_nFirstDay <= 0)
            MessageBeep(MB_ICONEXCLAMATION);
        else
            --m_nFirstDay;
        break;
    case SB_LINERIGHT:
        if (m_nFirstDay + m_nDaysShown < m_nDayCount)
            ++m_nFirstDay;
        else
            MessageBeep(MB_ICONEXCLAMATION);
        break;
    case SB_PAGELEFT:
        m_nFirstDay = m_nFirstDay < m_nDaysShown ? 0 : m_nFirstDay - m_nDaysShown;
        break;
    case SB_PAGERIGHT:
        // Moves by a page or by the days left on the right, whichever is less. With 20 days, 7
        // shown and first day 10, 3 days are left and the position becomes 13.
        m_nFirstDay += std::min(m_nDaysShown, std::abs(m_nFirstDay + m_nDaysShown - m_nDayCount));
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // During a drag only the position and the date tip change. The return skips the repaint,
        // which then happens once, when the end of the scroll arrives in the default case.
        m_nFirstDay = static_cast<int>(nPos);
        ShowScrollDateTip(m_hGraph, TRUE);
        return;
    default:
        // The end of a thumb drag moves nothing but hides the tip and paints the new days.
        break;
    }
    ShowScrollDateTip(m_hGraph, FALSE);
    // This does the painting too: it sets the scroll bar, then BuildGraph sends the labels and
    // cells for the new first day.
    UpdateTitle();
    Invalidate();
}

BOOL CViewOnTimeGraph::PreTranslateMessage(MSG* pMsg)
{
    // At the last position, such as 13 + 7 = 20 days, atEnd is still FALSE; the step then reaches
    // OnHScroll, which beeps and does not move.
    const CKeyScroll scroll{m_nFirstDay < 1, m_nDayCount < m_nFirstDay + m_nDaysShown,
                            [this](UINT code) { OnHScroll(code, 0, nullptr); }};
    if (TranslateGraphKey(pMsg, g_previousOnTimeKey, &scroll))
        return TRUE;
    return CViewGraph::PreTranslateMessage(pMsg);
}

void CViewOnTimeGraph::OnSize(UINT nType, int cx, int cy)
{
    CViewGraph::OnSize(nType, cx, cy);
    // FitGraph gives FALSE without a component, so a size message before the first build does not
    // start one.
    if (FitGraph(cx, cy))
        BuildGraph(5);
}

void CViewOnTimeGraph::OnUpdate(CView* pSender, LPARAM lHint, CObject*)
{
    UpdateFromDocument(pSender, lHint, [this] { Rebuild(); });
}

LRESULT CViewOnTimeGraph::OnParametersChanged(WPARAM wParam, LPARAM lParam)
{
    return TakeScrollingParameters(
        wParam, lParam,
        // Deliberate: a bucket size alone changes nothing; the cells are always quarter hours.
        [this](const CParametersForView& parameters) {
            return m_parameters.IsSameFileSelection(parameters) != FALSE;
        });
}

LRESULT CViewOnTimeGraph::OnZoomChanged(WPARAM wParam, LPARAM)
{
    if (ChangeZoom(static_cast<int>(wParam)))
        Invalidate();
    return 0;
}

void CViewOnTimeGraph::OnInitialUpdate()
{
    BeginWaitCursor();
    CViewGraph::OnInitialUpdate();
    // Must come before BuildGraph, which copies the colours into the blocks and the legend.
    LoadColors();
    // A rebuild (new selection, edited record, colour broadcast) must recalculate: the old
    // component would keep the old blocks.
    DestroyGraph();
    BuildGraph(1);
    FinishInitialUpdate();
    EndWaitCursor();
}
