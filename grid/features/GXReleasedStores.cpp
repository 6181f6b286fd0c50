#include "grid/features/GXReleasedStores.h"

#include <algorithm>
#include <new>

bool CGXReleasedStores::Note(INT_PTR ran, INT_PTR opposite)
{
    if (!m_runs.empty()) {
        CRun& last = m_runs.back();
        if (last.nFirstRan + last.nCount == ran && last.nFirstOpposite + last.nCount == opposite) {
            ++last.nCount;
            return true;
        }
    }
    try {
        m_runs.push_back(CRun{ran, opposite, 1});
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CGXReleasedStores::IsReleased(INT_PTR opposite) const
{
    // The last run starting at or before the place holds it, if any does.
    const auto after = std::upper_bound(
        m_runs.begin(), m_runs.end(), opposite,
        [](INT_PTR place, const CRun& run) { return place < run.nFirstOpposite; });
    if (after == m_runs.begin())
        return false;
    const CRun& run = *(after - 1);
    return opposite < run.nFirstOpposite + run.nCount;
}

void CGXReleasedStores::PutBack(CObList& cmds, CObList& opposites) const
{
    // The stores made again go back oldest first, each to its place among the commands that
    // ran; the ones that stayed are at the head, in the order they ran.
    POSITION at = cmds.GetHeadPosition();
    INT_PTR index = 0;
    std::size_t run = 0;
    INT_PTR fromTail = 0;
    for (POSITION pos = opposites.GetTailPosition(); pos != nullptr && run < m_runs.size();
         ++fromTail) {
        const POSITION here = pos;
        CObject* store = opposites.GetPrev(pos);
        if (fromTail >= m_runs[run].nFirstOpposite + m_runs[run].nCount)
            ++run;
        if (run == m_runs.size() || fromTail < m_runs[run].nFirstOpposite)
            continue;
        const INT_PTR ranAt = m_runs[run].nFirstRan + (fromTail - m_runs[run].nFirstOpposite);
        for (; index < ranAt && at != nullptr; ++index)
            cmds.GetNext(at);
        opposites.RemoveAt(here);
        if (at != nullptr)
            cmds.InsertBefore(at, store);
        else
            cmds.AddTail(store);
        ++index;
    }
}
