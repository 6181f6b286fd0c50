/*
 * Models one rate period as a name, colour, cost and an owned list of minor periods, and measures
 * time against their windows. Minor periods are stored as private copies stamped with this
 * period's id, and edits and lookups find them by their own id. Coverage questions are put to the
 * minor periods in turn and their answers combined. For a span of dates, the time is cut into
 * calendar days, each day's overlap with the windows is summed, and the sums are gathered in a
 * duration.
 */
#include "data/MajorPeriod.h"

#include "data/DayLength.h"
#include "data/Duration.h"
#include "data/RatePeriodIds.h"
#include "platform/core/OleDateTime.h"
#include "resources/resource.h"

#include <algorithm>

namespace {
constexpr COLORREF kDefaultColor = 255;          // pure red

// Seconds since midnight: 01:02:03 gives 3723.
int TimeOfDay(const COleDateTime& t)
{
    return t.GetHour() * 3600 + t.GetMinute() * 60 + t.GetSecond();
}

// The same calendar day at noon, so that adding whole days never lands on a neighbour.
COleDateTime Noon(const COleDateTime& t)
{
    COleDateTime noon;
    noon.SetDateTime(t.GetYear(), t.GetMonth(), t.GetDay(), 12, 0, 0);
    return noon;
}

bool SameDate(const COleDateTime& a, const COleDateTime& b)
{
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}
}

CMajorPeriod::CMajorPeriod() : m_id(NextMajorPeriodId()) {}

CMajorPeriod::CMajorPeriod(int id) : m_id(id) {}

// A copy keeps the source's id instead of drawing a new one.
CMajorPeriod::CMajorPeriod(const CMajorPeriod& other) : m_id(other.m_id)
{
    CopyFrom(other);
}

CMajorPeriod& CMajorPeriod::operator=(const CMajorPeriod& other)
{
    // CopyFrom clears this list before reading the other's, so self-assignment would lose every
    // minor period.
    if (this != &other)
        CopyFrom(other);
    return *this;
}

CMajorPeriod::~CMajorPeriod() = default;

void CMajorPeriod::CopyFrom(const CMajorPeriod& other)
{
    m_id = other.m_id;
    m_name = other.m_name;
    m_color = other.m_color;
    m_kWhCost = other.m_kWhCost;
    m_minorPeriods.clear();
    for (const auto& minor : other.m_minorPeriods)
        AddMinorPeriod(*minor);
}

BOOL CMajorPeriod::IsEqual(const CMajorPeriod& other) const
{
    if (this == &other)
        return TRUE;
    // Ids are left out, and minor periods are compared by position, so the same ones in another
    // order are unequal.
    if (m_name != other.m_name || m_color != other.m_color || m_kWhCost != other.m_kWhCost
        || m_minorPeriods.size() != other.m_minorPeriods.size())
        return FALSE;
    for (size_t i = 0; i < m_minorPeriods.size(); ++i) {
        if (!m_minorPeriods[i]->Compare(*other.m_minorPeriods[i]))
            return FALSE;
    }
    return TRUE;
}

// The list keeps ownership: the pointer dies when its minor period is deleted or the list is
// cleared.
CMinorPeriod* CMajorPeriod::GetMinorPeriodAt(int i) const
{
    if (i < 0 || i >= GetMinorPeriodCount())
        return nullptr;
    return m_minorPeriods[static_cast<size_t>(i)].get();
}

CMinorPeriod* CMajorPeriod::FindMinorPeriod(int id) const
{
    // An unknown id gives index -1, which GetMinorPeriodAt turns into null.
    return GetMinorPeriodAt(FindMinorPeriodIndex(id));
}

int CMajorPeriod::FindMinorPeriodIndex(int id) const
{
    for (int i = GetMinorPeriodCount() - 1; i >= 0; --i) {
        if (m_minorPeriods[static_cast<size_t>(i)]->GetId() == id)
            return i;
    }
    return -1;
}

void CMajorPeriod::InsertMinorPeriod(const CMinorPeriod& period, int position)
{
    auto copy = std::make_unique<CMinorPeriod>(period);
    copy->SetOwnerId(m_id);
    // With three periods, position 1 inserts before the second, while -1 or 3 appends.
    if (position < 0 || position >= GetMinorPeriodCount())
        m_minorPeriods.push_back(std::move(copy));
    else
        m_minorPeriods.insert(m_minorPeriods.begin() + position, std::move(copy));
}

// Matches by id, not content, and returns the index the period had, or -1 when nothing was
// removed.
int CMajorPeriod::DeleteMinorPeriod(const CMinorPeriod& period)
{
    const int index = FindMinorPeriodIndex(period.GetId());
    if (index >= 0)
        m_minorPeriods.erase(m_minorPeriods.begin() + index);
    return index;
}

void CMajorPeriod::RemoveAllMinorPeriods()
{
    m_minorPeriods.clear();
}

void CMajorPeriod::AddDefaultMinorPeriod()
{
    m_name.LoadString(IDS_RS_DEFAULT_PERIOD);
    m_color = kDefaultColor;
    m_kWhCost = 0.1f;
    RemoveAllMinorPeriods();
    AddMinorPeriod(CMinorPeriod());
}

BOOL CMajorPeriod::CoversTime(int month, int day, int hour, int minute, int second,
                              const CDayOfWeek& weekday, int& secondsToEnd) const
{
    // The last listed window that covers the moment wins and supplies secondsToEnd.
    for (int i = GetMinorPeriodCount() - 1; i >= 0; --i) {
        if (m_minorPeriods[static_cast<size_t>(i)]->CoversTime(month, day, hour, minute, second,
                                                               weekday, secondsToEnd))
            return TRUE;
    }
    return FALSE;
}

BOOL CMajorPeriod::FindNextWindowStart(const COleDateTime& from, int limit, int& seconds) const
{
    BOOL found = FALSE;
    for (int i = GetMinorPeriodCount() - 1; i >= 0; --i) {
        int distance = 0;
        // The found test comes first because seconds may hold anything until a first hit; without
        // a hit it stays untouched.
        if (m_minorPeriods[static_cast<size_t>(i)]->FindNextStart(from, limit, distance)
            && (!found || distance < seconds)) {
            seconds = distance;
            found = TRUE;
        }
    }
    return found;
}

int CMajorPeriod::GetCoveredSecondsOnDay(int month, int day, const CDayOfWeek& weekday, int from,
                                         int to) const
{
    int covered = 0;
    for (const auto& minor : m_minorPeriods) {
        int windowStart = 0;
        int windowEnd = 0;
        if (!minor->GetWindowEnd(month, day, weekday, windowStart, windowEnd))
            continue;
        // For 28800 to 36000 against a window of 32400 to 43200, this is 36000 - 32400 = 3600;
        // disjoint ranges give zero or less and are skipped.
        const int term = std::min(to, windowEnd) - std::max(from, windowStart);
        if (term > 0)
            covered += term;
    }
    return covered;
}

void CMajorPeriod::GetCoveredSeconds(CDuration& duration, const COleDateTime& start,
                                     const COleDateTime& end) const
{
    // Cleared before the checks, so an invalid, empty or reversed span leaves no old value behind.
    duration.Clear();
    if (start.GetStatus() != COleDateTime::valid || end.GetStatus() != COleDateTime::valid
        || end <= start)
        return;
    auto addDay = [&](const COleDateTime& date, int from, int to) {
        duration.AddSeconds(static_cast<UINT>(GetCoveredSecondsOnDay(
            date.GetMonth(), date.GetDay(), CDayOfWeek(date), from, to)));
    };
    // Needed before the split below, which would step past the end date and miss its stopping
    // point.
    if (SameDate(start, end)) {
        addDay(start, TimeOfDay(start), TimeOfDay(end));
        return;
    }
    COleDateTime day = Noon(start);
    // Monday 22:00 to Wednesday 06:00 becomes Monday from 79200, all of Tuesday, then Wednesday up
    // to 21600. A start at midnight is left to the whole-day loop.
    if (TimeOfDay(start) != 0) {
        addDay(day, TimeOfDay(start), kSecondsPerDay);
        day += COleDateTimeSpan(1, 0, 0, 0);
    }
    while (!SameDate(day, end)) {
        addDay(day, 0, kSecondsPerDay);
        day += COleDateTimeSpan(1, 0, 0, 0);
    }
    if (TimeOfDay(end) != 0)
        addDay(day, 0, TimeOfDay(end));
}
