/*
 * Keeps a list of cell areas still to be worked out and hands their columns out row by row.
 * AddRange notes an area, merging it with pending entries where it can. EvalRows drops finished
 * entries, cuts the rest at the queried columns through SplitRanges, then marks the queried rows
 * and returns their column spans. A finished entry stays in the array with m_bDone set until
 * RemoveDoneRanges deletes it or AddRange refills it. The array holds plain pointers that the pool
 * owns.
 */
#include "grid/features/GXDelayedRangePool.h"

#include "grid/features/GXDelayedRange.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"

#include <algorithm>
#include <memory>
#include <vector>

IMPLEMENT_SERIAL(CGXDelayedRangePool, CObject, 0)

CGXDelayedRangePool::~CGXDelayedRangePool()
{
    RemoveAll();
}

CGXDelayedRange* CGXDelayedRangePool::GetAt(INT_PTR nIndex) const
{
    return static_cast<CGXDelayedRange*>(m_Ranges.GetAt(nIndex));
}

void CGXDelayedRangePool::RemoveAll()
{
    for (INT_PTR k = 0; k < m_Ranges.GetSize(); ++k)
        delete m_Ranges.GetAt(k);
    m_Ranges.RemoveAll();
}

void CGXDelayedRangePool::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(m_Ranges.GetSize()));
        for (INT_PTR k = 0; k < m_Ranges.GetSize(); ++k)
            ar.WriteObject(m_Ranges.GetAt(k));
        return;
    }
    RemoveAll();
    const DWORD_PTR count = ar.ReadCount();
    for (DWORD_PTR k = 0; k < count; ++k) {
        std::unique_ptr<CObject> range(ar.ReadObjectToOwn(RUNTIME_CLASS(CGXDelayedRange)));
        // A null object is skipped, because methods such as AddRange use entries without a null
        // test.
        if (range != nullptr)
            m_Ranges.Add(range.release());
    }
}

CGXDelayedRangePool& CGXDelayedRangePool::operator=(const CGXDelayedRangePool& src)
{
    if (this == &src)
        return *this;
    RemoveDoneRanges();
    for (INT_PTR k = 0; k < src.GetCount(); ++k) {
        auto copy = std::make_unique<CGXDelayedRange>();
        *copy = *src.GetAt(k);
        // The smart pointer lets go only after Add has returned, so the copy is still freed if
        // growing the array throws.
        m_Ranges.Add(copy.get());
        copy.release();
    }
    return *this;
}

BOOL CGXDelayedRangePool::AddRange(const CGXRange& range)
{
    CGXDelayedRange* reuse = nullptr;
    for (INT_PTR k = 0; k < m_Ranges.GetSize(); ++k) {
        CGXDelayedRange* d = GetAt(k);
        CGXRange& r = d->m_range;
        if (d->m_bDone) {
            reuse = d;
            continue;
        }
        // A pending entry wholly inside the new area adds nothing to it, so it is marked done and
        // may itself be refilled with the new area below.
        if (range.top <= r.top && r.bottom <= range.bottom && range.left <= r.left &&
            r.right <= range.right) {
            d->Reset();
            d->m_bDone = TRUE;
            if (reuse == nullptr)
                reuse = d;
            continue;
        }
        // An entry with rows already handed out neither grows nor absorbs the new area, since
        // those rows would not be given again. Otherwise pending columns 2 to 4 and new columns 5
        // to 6 over the same rows become 2 to 6, and nothing is added.
        if (!d->HasEvaluatedRows()) {
            // A pending area that the new one continues grows over it.
            if (r.right != 0xFFFFFFFF && range.left == r.right + 1)
                r.right = std::max(r.right, range.right);
            if (r.bottom != 0xFFFFFFFF && range.top == r.bottom + 1)
                r.bottom = std::max(r.bottom, range.bottom);
            if (r.top <= range.top && range.bottom <= r.bottom && r.left <= range.left &&
                range.right <= r.right)
                return TRUE;
        }
    }
    try {
        if (reuse == nullptr) {
            auto fresh = std::make_unique<CGXDelayedRange>();
            m_Ranges.InsertAt(0, fresh.get());
            reuse = fresh.release();
        }
    } catch (CMemoryException* e) {
        e->Delete();
        if (m_Ranges.IsEmpty())
            return FALSE;
        reuse = GetAt(0);    // a larger pending area is better than a lost one
        CGXRange united;
        united.SetUnion(reuse->m_range, range);
        reuse->m_range = united;
        reuse->Reset();
        return TRUE;
    }
    reuse->m_range = range;
    reuse->Reset();
    return TRUE;
}

void CGXDelayedRangePool::SetMaxRow(ROWCOL nRow)
{
    for (INT_PTR k = 0; k < m_Ranges.GetSize(); ++k) {
        CGXRange& r = GetAt(k)->m_range;
        r.bottom = std::min(r.bottom, nRow);
        // The top is capped too, so that a range wholly below the limit doesn't turn upside down:
        // rows 8 to 12 with nRow 5 become 5 to 5.
        r.top = std::min(r.top, nRow);
    }
}

void CGXDelayedRangePool::SetMaxCol(ROWCOL nCol)
{
    for (INT_PTR k = 0; k < m_Ranges.GetSize(); ++k) {
        CGXRange& r = GetAt(k)->m_range;
        r.right = std::min(r.right, nCol);
        r.left = std::min(r.left, nCol);
    }
}

void CGXDelayedRangePool::SplitRanges(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight)
{
    // The count is taken before parts are appended. They lie outside nLeft to nRight and need no
    // second look.
    const INT_PTR count = m_Ranges.GetSize();
    for (INT_PTR k = 0; k < count; ++k) {
        CGXDelayedRange* d = GetAt(k);
        CGXRange& r = d->m_range;
        if (d->m_bDone || r.bottom < nTop || r.top > nBottom || r.right < nLeft ||
            r.left > nRight)
            continue;
        auto cutOff = [&](ROWCOL from, ROWCOL to) {
            auto part = std::make_unique<CGXDelayedRange>();
            *part = *d;
            part->m_range.left = from;
            part->m_range.right = to;
            m_Ranges.Add(part.get());
            part.release();
        };
        if (r.left < nLeft) {
            // The part is stored before the entry shrinks, so a failed allocation loses no
            // columns. Columns 2 to 9 cut at 4 to 6 leave 4 to 6 here and add 2 to 3 and 7 to 9.
            cutOff(r.left, nLeft - 1);
            r.left = nLeft;
        }
        if (r.right > nRight) {
            cutOff(nRight + 1, r.right);
            r.right = nRight;
        }
    }
}

BOOL CGXDelayedRangePool::EvalRows(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight,
                                   CDWordArray& adwFirst, CDWordArray& adwLast)
{
    adwFirst.RemoveAll();
    adwLast.RemoveAll();
    if (nTop > nBottom || nLeft > nRight)
        return FALSE;
    BOOL marked = FALSE;
    try {
        // Deliberate: a range finished by one query stays, done, until the next, so that
        // adding an area can reuse it.
        RemoveDoneRanges();
        const INT_PTR rows = static_cast<INT_PTR>(nBottom - nTop) + 1;
        adwFirst.SetSize(rows);
        adwLast.SetSize(rows);
        for (INT_PTR k = 0; k < rows; ++k) {
            // These start values are neutral for the min and max below, and the first one also
            // says that the row has nothing pending.
            adwFirst[k] = 0xFFFFFFFF;
            adwLast[k] = 0;
        }
        SplitRanges(nTop, nLeft, nBottom, nRight);
        for (INT_PTR k = 0; k < m_Ranges.GetSize(); ++k) {
            CGXDelayedRange* d = GetAt(k);
            const CGXRange& r = d->m_range;
            if (d->m_bDone || r.bottom < nTop || r.top > nBottom || r.right < nLeft ||
                r.left > nRight)
                continue;
            const ROWCOL from = std::max(r.top, nTop);
            const ROWCOL to = std::min(r.bottom, nBottom);
            const ROWCOL left = r.left;
            const ROWCOL right = r.right;
            // Only rows not handed out before: a query overlapping an earlier one must not
            // make its rows be evaluated again.
            std::vector<ROWCOL> fresh;
            // Collected before the marking below, after which these rows would count as evaluated.
            for (ROWCOL row = from; row <= to; ++row)
                if (!d->IsRowEvaluated(row))
                    fresh.push_back(row);
            if (!d->MarkRowsEvaluated(from, to))
                continue;
            marked = TRUE;
            for (const ROWCOL row : fresh) {
                const INT_PTR i = static_cast<INT_PTR>(row - nTop);
                // Several entries can touch one row, so its span widens to enclose them: columns 2
                // to 3 and 7 to 8 give 2 to 8, gap included.
                adwFirst[i] = std::min<DWORD>(adwFirst[i], left);
                adwLast[i] = std::max<DWORD>(adwLast[i], right);
            }
        }
    } catch (CMemoryException* e) {
        e->Delete();
        return FALSE;
    }
    return marked;
}

void CGXDelayedRangePool::RemoveDoneRanges()
{
    // Backwards, because RemoveAt moves the later entries down and a forward walk would skip one.
    for (INT_PTR k = m_Ranges.GetSize() - 1; k >= 0; --k) {
        if (GetAt(k)->m_bDone) {
            delete m_Ranges.GetAt(k);
            m_Ranges.RemoveAt(k);
        }
    }
}
