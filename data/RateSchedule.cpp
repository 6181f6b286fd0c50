/*
 * Keeps an ordered list of owned tariffs, looks them and their minor periods up by id, and turns
 * one day into lists of owners per interval. Insertions store copies, so edits to the caller's
 * object reach the schedule through the Replace methods. Pointers returned by the lookups belong
 * to the schedule and die when the period is deleted or the list is cleared, which assignment and
 * SetDefault also do.
 */
#include "data/RateSchedule.h"

#include "platform/core/OleDateTime.h"
#include "resources/resource.h"

#include <algorithm>
#include <vector>

CRateSchedule::CRateSchedule()
{
    m_name.LoadString(IDS_RS_DEFAULT_NAME);
}

CRateSchedule::CRateSchedule(const CRateSchedule& other)
{
    *this = other;
}

CRateSchedule& CRateSchedule::operator=(const CRateSchedule& other)
{
    // Without this test, clearing the list below would destroy the source's periods before they
    // are copied.
    if (this == &other)
        return *this;
    m_isDefault = other.m_isDefault;
    m_name = other.m_name;
    RemoveAllMajorPeriods();
    for (const auto& major : other.m_majorPeriods)
        AddMajorPeriod(*major);
    return *this;
}

CRateSchedule::~CRateSchedule() = default;

BOOL CRateSchedule::IsEqual(const CRateSchedule& other) const
{
    if (this == &other)
        return TRUE;
    if (m_name != other.m_name || m_majorPeriods.size() != other.m_majorPeriods.size())
        return FALSE;
    for (size_t i = 0; i < m_majorPeriods.size(); ++i) {
        if (!m_majorPeriods[i]->IsEqual(*other.m_majorPeriods[i]))
            return FALSE;
    }
    return TRUE;
}

CMajorPeriod* CRateSchedule::GetMajorPeriodAt(int i) const
{
    if (i < 0 || i >= GetMajorPeriodCount())
        return nullptr;
    return m_majorPeriods[static_cast<size_t>(i)].get();
}

int CRateSchedule::FindMajorPeriodIndex(int id) const
{
    for (int i = GetMajorPeriodCount() - 1; i >= 0; --i) {
        if (m_majorPeriods[static_cast<size_t>(i)]->GetId() == id)
            return i;
    }
    return -1;
}

CMajorPeriod* CRateSchedule::FindMajorPeriod(int id) const
{
    // An unknown id gives index -1, which GetMajorPeriodAt turns into a null pointer.
    return GetMajorPeriodAt(FindMajorPeriodIndex(id));
}

CMinorPeriod* CRateSchedule::FindMinorPeriod(int id) const
{
    for (int i = GetMajorPeriodCount() - 1; i >= 0; --i) {
        if (CMinorPeriod* minor = m_majorPeriods[static_cast<size_t>(i)]->FindMinorPeriod(id))
            return minor;
    }
    return nullptr;
}

void CRateSchedule::FindTreeItemPeriods(int kind, int id, int& majorIndex, int& minorIndex) const
{
    majorIndex = -1;
    minorIndex = -1;
    if (kind == 0) {
        majorIndex = FindMajorPeriodIndex(id);
    } else if (kind == 1) {
        for (int i = GetMajorPeriodCount() - 1; i >= 0; --i) {
            const int j = m_majorPeriods[static_cast<size_t>(i)]->FindMinorPeriodIndex(id);
            if (j >= 0) {
                majorIndex = i;
                minorIndex = j;
                return;
            }
        }
    }
}

void CRateSchedule::InsertMajorPeriod(const CMajorPeriod& period, int position)
{
    // The copy is made before the list changes. Position 0 puts it first; a negative position, or
    // one at or past the count, appends it.
    auto copy = std::make_unique<CMajorPeriod>(period);
    if (position < 0 || position >= GetMajorPeriodCount())
        m_majorPeriods.push_back(std::move(copy));
    else
        m_majorPeriods.insert(m_majorPeriods.begin() + position, std::move(copy));
}

int CRateSchedule::DeleteMajorPeriod(const CMajorPeriod& period)
{
    const int index = FindMajorPeriodIndex(period.GetId());
    if (index >= 0)
        m_majorPeriods.erase(m_majorPeriods.begin() + index);
    return index;
}

void CRateSchedule::RemoveAllMajorPeriods()
{
    m_majorPeriods.clear();
}

BOOL CRateSchedule::ReplaceMajorPeriod(const CMajorPeriod& period)
{
    CMajorPeriod* target = FindMajorPeriod(period.GetId());
    if (target == nullptr)
        return FALSE;
    *target = period;
    return TRUE;
}

BOOL CRateSchedule::ReplaceMinorPeriod(const CMinorPeriod& period)
{
    CMinorPeriod* target = FindMinorPeriod(period.GetId());
    if (target == nullptr)
        return FALSE;
    *target = period;
    return TRUE;
}

// Searches from the last period back, so the message describes the last one that clashes. The
// period with the same id is skipped, which lets an edited copy be checked against the schedule
// that still holds its original.
BOOL CRateSchedule::IsNameUsed(const CMajorPeriod& period, CString& message) const
{
    for (int i = GetMajorPeriodCount() - 1; i >= 0; --i) {
        const CMajorPeriod& other = *m_majorPeriods[static_cast<size_t>(i)];
        if (other.GetId() == period.GetId())
            continue;
        if (other.GetName() == period.GetName()) {
            message.LoadString(IDS_RS_NAME_USED);
            return TRUE;
        }
        if (other.GetColor() == period.GetColor()) {
            message.LoadString(IDS_RS_COLOR_USED);
            return TRUE;
        }
    }
    return FALSE;
}

void CRateSchedule::SetDefault()
{
    m_isDefault = TRUE;
    RemoveAllMajorPeriods();
    m_name.LoadString(IDS_RS_DEFAULT_NAME);
    CMajorPeriod major;
    major.AddDefaultMinorPeriod();
    AddMajorPeriod(major);
}

// Marks in a table which major period touches which interval, then reads the table out into the
// lists. The table keeps a major period from being added twice to an interval that two of its
// minor periods touch.
void CRateSchedule::BuildDayOwners(CArray<COwnerRSTS>& owners, const COleDateTime& day,
                                   int intervalSeconds, BOOL byColor) const
{
    if (intervalSeconds <= 0) {
        owners.RemoveAll();
        return;
    }
    // A length of 900 gives 96 intervals; one above 86400 gives none. When the length does not
    // divide the day, the remainder gets no interval of its own.
    const int k = 86400 / intervalSeconds;
    owners.SetSize(k);
    // The caller may pass an array filled earlier, so old owners are removed even when the method
    // returns early below.
    for (int i = 0; i < k; ++i)
        owners[i].Clear();
    const int n = GetMajorPeriodCount();
    if (k <= 0 || day.GetStatus() != COleDateTime::valid || n == 0)
        return;

    const int month = day.GetMonth();
    const int dayOfMonth = day.GetDay();
    const CDayOfWeek weekday(day);
    // owns[m * k + i]: major period m covers part of interval i.
    std::vector<char> owns(static_cast<std::size_t>(n) * static_cast<std::size_t>(k), 0);
    for (int m = 0; m < n; ++m) {
        const CMajorPeriod& major = *m_majorPeriods[static_cast<std::size_t>(m)];
        for (int j = 0; j < major.GetMinorPeriodCount(); ++j) {
            int a = 0;
            int b = 0;
            if (!major.GetMinorPeriodAt(j)->GetWindowEnd(month, dayOfMonth, weekday, a, b))
                continue;
            const int i1 = std::clamp(a / intervalSeconds, 0, k - 1);
            // The clamp keeps the exclusive end of a window that runs to midnight inside the
            // table: 86400 / 900 = 96 becomes 95.
            const int i2 = std::clamp(b / intervalSeconds, 0, k - 1);
            // A window ending exactly where interval i2 begins does not own it.
            const int last = i1 == i2 || b - intervalSeconds * i2 > 0 ? i2 : i2 - 1;
            // With 900-second intervals, 08:00 to 08:59 gives a = 28800 and b = 32400, so i1 = 32
            // and i2 = 36; nothing of 36 is covered, and 32 to 35 are marked.
            for (int i = i1; i <= std::max(i1, last); ++i)
                owns[static_cast<std::size_t>(m) * static_cast<std::size_t>(k)
                     + static_cast<std::size_t>(i)] = 1;
        }
    }
    for (int i = k - 1; i >= 0; --i) {
        // Counting down makes owner 0 of an interval the covering period that stands last in the
        // schedule.
        for (int m = n - 1; m >= 0; --m) {
            if (owns[static_cast<std::size_t>(m) * static_cast<std::size_t>(k)
                     + static_cast<std::size_t>(i)])
                owners[i].AddOwner(byColor
                                       ? static_cast<int>(
                                             m_majorPeriods[static_cast<std::size_t>(m)]
                                                 ->GetColor())
                                       : m);
        }
    }
}
