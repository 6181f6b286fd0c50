/*
 * Tracks which rows of a range are done by merging each newly marked span into a sorted list of
 * disjoint intervals. The starts and ends lie in two parallel arrays, so every change has to touch
 * both at the same index. Once a single interval covers the range, a flag replaces the list.
 */
#include "grid/features/GXDelayedRange.h"

#include "platform/core/Archive.h"

#include <algorithm>

IMPLEMENT_SERIAL(CGXDelayedRange, CObject, 0)

void CGXDelayedRange::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_range;
    else
        ar >> m_range;
    m_adwStart.Serialize(ar);
    m_adwEnd.Serialize(ar);
    // Each start needs its end, as the loops index both arrays by the size of the first.
    if (ar.IsLoading() && m_adwStart.GetSize() != m_adwEnd.GetSize())
        AfxThrowArchiveException(CArchiveException::generic);
}

CGXDelayedRange& CGXDelayedRange::operator=(const CGXDelayedRange& src)
{
    if (this != &src) {
        m_bDone = src.m_bDone;
        m_range = src.m_range;
        m_adwStart.Copy(src.m_adwStart);
        m_adwEnd.Copy(src.m_adwEnd);
    }
    return *this;
}

BOOL CGXDelayedRange::MarkRowsEvaluated(ROWCOL nFrom, ROWCOL nTo)
{
    if (nFrom > nTo)
        return FALSE;
    // Already inside one interval: nothing new.
    for (INT_PTR k = 0; k < m_adwStart.GetSize(); ++k)
        if (m_adwStart[k] <= nFrom && nTo <= m_adwEnd[k])
            return FALSE;
    // Join every interval that overlaps or touches [from, to] (adjacent rows included).
    DWORD from = nFrom;
    DWORD to = nTo;
    INT_PTR at = 0;
    for (INT_PTR k = 0; k < m_adwStart.GetSize();) {
        const DWORD s = m_adwStart[k];
        const DWORD e = m_adwEnd[k];
        // Adjacent spans join too: 2..4 and 5..7 become 2..7. The tests against 0xFFFFFFFF keep
        // the + 1 from wrapping to 0.
        const bool touches = (to == 0xFFFFFFFF || s <= to + 1) && (e == 0xFFFFFFFF || e + 1 >= from);
        if (touches) {
            from = std::min(from, s);
            to = std::max(to, e);
            m_adwStart.RemoveAt(k);
            m_adwEnd.RemoveAt(k);
            // The removal moved the next interval into slot k, so k stays.
            continue;
        }
        // Leaves at just past the last interval that ends before the new one, which keeps the
        // starts ascending: marking 5..6 between 1..2 and 9..9 inserts at 1.
        if (e < from)
            at = k + 1;
        ++k;
    }
    m_adwStart.InsertAt(at, from);
    m_adwEnd.InsertAt(at, to);
    if (m_adwStart.GetSize() == 1 && from <= m_range.top && to >= m_range.bottom) {
        m_adwStart.RemoveAll();
        m_adwEnd.RemoveAll();
        m_bDone = TRUE;
    }
    return TRUE;
}

BOOL CGXDelayedRange::IsRowEvaluated(ROWCOL nRow) const
{
    // Tested first because the intervals are empty once the range is done.
    if (m_bDone)
        return TRUE;
    for (INT_PTR k = 0; k < m_adwStart.GetSize(); ++k)
        if (m_adwStart[k] <= nRow && nRow <= m_adwEnd[k])
            return TRUE;
    return FALSE;
}

void CGXDelayedRange::Reset()
{
    m_adwStart.RemoveAll();
    m_adwEnd.RemoveAll();
    m_bDone = FALSE;
}
