/*
 * Keeps a list of ranges that it owns and follows the grid as rows and columns are inserted,
 * removed or moved. Row and column versions of a method share one helper, which gets an Axis that
 * names the bounds and range types to use. Removing rows or columns only marks vanished ranges
 * invalid; they stay in the list, where queries pass over them, until RemoveInvalidRanges deletes
 * them. Assignment leaves them out, and saving deletes them first.
 */
#include "grid/engine/GXRangeList.h"

#include "platform/core/Archive.h"
#include "platform/core/DWordArray.h"

#include <algorithm>

IMPLEMENT_SERIAL(CGXRangeList, CPtrList, 1)

namespace {

constexpr WORD kVersion = 1;

// One axis of a range, so that rows and columns share the arithmetic.
struct Axis
{
    ROWCOL CGXRange::*first;
    ROWCOL CGXRange::*last;
    int wholeType;    // the type that spans this axis fully: whole rows for rows
    int crossType;    // the type that covers every index of this axis: whole columns for rows
};

constexpr Axis kRows{&CGXRange::top, &CGXRange::bottom, CGXRange::rtRows, CGXRange::rtCols};
constexpr Axis kCols{&CGXRange::left, &CGXRange::right, CGXRange::rtCols, CGXRange::rtRows};

BOOL AnyCellIn(const CGXRangeList& list, ROWCOL index, const Axis& axis)
{
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const CGXRange* r = list.GetNext(pos);
        if (!r->IsValid())
            continue;
        // Such a range covers every index of this axis, but its own bounds do not say so: whole
        // columns hold top and bottom 0.
        if (r->rtType == axis.crossType || r->rtType == CGXRange::rtTable)
            return TRUE;
        if (r->*axis.first <= index && index <= r->*axis.last)
            return TRUE;
    }
    return FALSE;
}

// Fills two parallel arrays, firsts and lasts, with disjoint intervals in ascending order; their
// earlier contents are lost.
BOOL Intervals(const CGXRangeList& list, ROWCOL last, CDWordArray& firsts, CDWordArray& lasts,
               BOOL wholeOnly, const Axis& axis)
{
    firsts.RemoveAll();
    lasts.RemoveAll();
    BOOL any = FALSE;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const CGXRange* r = list.GetNext(pos);
        if (!r->IsValid())
            continue;
        if (wholeOnly && r->rtType != axis.wholeType && r->rtType != CGXRange::rtTable)
            continue;
        any = TRUE;
        const DWORD a = r->*axis.first;
        // Whole columns store 0 for both row bounds, so their interval starts at 0 and its end
        // must come from the caller.
        const DWORD b = r->rtType == axis.crossType || r->rtType == CGXRange::rtTable
                            ? last
                            : r->*axis.last;
        // Merge into the sorted intervals: widen the first overlapping one, or insert before
        // the first that starts later, or append.
        INT_PTR i = 0;
        for (; i < firsts.GetSize(); ++i) {
            const DWORD f = firsts[i];
            const DWORD l = lasts[i];
            const bool overlaps = (f <= a && a <= l) || (f <= b && b <= l) ||
                                  (a <= f && f <= b) || (a <= l && l <= b);
            if (overlaps) {
                firsts[i] = std::min(f, a);
                lasts[i] = std::max(l, b);
                break;
            }
            if (f > a) {
                firsts.InsertAt(i, a);
                lasts.InsertAt(i, b);
                break;
            }
        }
        if (i == firsts.GetSize()) {
            firsts.Add(a);
            lasts.Add(b);
        }
    }
    // Join neighbours that touch or overlap after the merges.
    for (INT_PTR i = 1; i < firsts.GetSize();) {
        // Touching counts: 1 to 3 and 4 to 6 become 1 to 6. Widening can also close a gap: 2 to 5
        // added to 1 to 2 and 5 to 6 leaves 1 to 5 and 5 to 6, joined here. After a join i stays,
        // so the longer interval meets its next neighbour.
        if (firsts[i] <= lasts[i - 1] + 1) {
            lasts[i - 1] = std::max(lasts[i - 1], lasts[i]);
            firsts.RemoveAt(i);
            lasts.RemoveAt(i);
        } else {
            ++i;
        }
    }
    return any;
}

// Shifts each bound at or after from on its own. Inserting 2 rows at 4 turns rows 3 to 5 into 3 to
// 7, while inserting them at 3 moves the whole range to 5 to 7.
void Insert(CGXRangeList& list, ROWCOL from, ROWCOL count, const Axis& axis)
{
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        CGXRange* r = list.GetNext(pos);
        if (r->*axis.first >= from)
            r->*axis.first += count;
        if (r->*axis.last >= from)
            r->*axis.last += count;
    }
}

void Remove(CGXRangeList& list, ROWCOL from, ROWCOL to, ROWCOL lastIndex, const Axis& axis)
{
    const ROWCOL n = to - from + 1;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        CGXRange* r = list.GetNext(pos);
        if (!r->IsValid())
            continue;
        ROWCOL& first = r->*axis.first;
        ROWCOL& last = r->*axis.last;
        if (first >= from && last <= to) {
            r->m_bValid = FALSE;
            last = std::min(last, lastIndex);
            continue;
        }
        // A start inside the removed block falls to from, a later one drops by n. Removing 3 to 6
        // from the range 5 to 10: n is 4, first becomes max(3, 6 - 4) = 3 and last becomes 10 - 4
        // = 6.
        if (first >= from)
            first = std::max(from, std::max(first, to) - n);
        // An end inside the block falls to the index before it: removing 4 to 8 from the range 2
        // to 5 gives last 8 - 5 = 3.
        if (last >= from)
            last = std::max(last, to) - n;
        r->m_bValid = last >= first;
        last = std::min(last, lastIndex);
    }
}

void Move(CGXRangeList& list, ROWCOL from, ROWCOL to, ROWCOL dest, ROWCOL lastIndex,
          const Axis& axis)
{
    const ROWCOL n = to - from + 1;
    // dest is where the first moved index ends up; d is the same gap counted before the move.
    // Moving 2 to 3 down to 5 gives n = 2 and d = 7, so ranges starting at 4 to 6 drop by 2.
    const ROWCOL d = dest > from ? dest + n : dest;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        CGXRange* r = list.GetNext(pos);
        // A range follows the index it starts at and shifts as a whole, even when it reaches past
        // the moved block.
        ROWCOL& first = r->*axis.first;
        ROWCOL& last = r->*axis.last;
        // Unsigned arithmetic: adding dest - from wraps correctly when moving up.
        if (first >= from && first <= to && (to < d || d < from)) {
            first += dest - from;
            last += dest - from;
        } else if (first > to && first < d) {
            first -= n;
            last -= n;
        } else if (first < from && first >= d) {
            first += n;
            last += n;
        }
        last = std::min(last, lastIndex);
    }
}

}    // namespace

CGXRangeList::~CGXRangeList()
{
    DeleteAll();
}

void CGXRangeList::DeleteAll()
{
    for (POSITION pos = GetHeadPosition(); pos != nullptr;)
        delete GetNext(pos);
    RemoveAll();
}

void CGXRangeList::DeleteTail()
{
    ASSERT(!IsEmpty());
    delete static_cast<CGXRange*>(RemoveTail());
}

void CGXRangeList::DeleteAt(POSITION pos)
{
    if (pos == nullptr)
        AfxThrowInvalidArgException();
    delete GetAt(pos);
    RemoveAt(pos);
}

void CGXRangeList::RemoveInvalidRanges()
{
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        const POSITION current = pos;
        // pos already stands on the next node, so deleting the current one does not break the
        // walk.
        if (!GetNext(pos)->IsValid())
            DeleteAt(current);
    }
}

POSITION CGXRangeList::FindRangeWithCell(ROWCOL nRow, ROWCOL nCol) const
{
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        const POSITION current = pos;
        if (GetNext(pos)->ContainsCell(nRow, nCol))
            return current;
    }
    return nullptr;
}

// posExclude lets a caller ask whether some range other than the one at that position holds the
// cell.
BOOL CGXRangeList::ContainsCell(ROWCOL nRow, ROWCOL nCol, POSITION posExclude) const
{
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        const POSITION current = pos;
        const CGXRange* r = GetNext(pos);
        if (current != posExclude && r->ContainsCell(nRow, nCol))
            return TRUE;
    }
    return FALSE;
}

BOOL CGXRangeList::IsAnyCellInRow(ROWCOL nRow) const
{
    return AnyCellIn(*this, nRow, kRows);
}

BOOL CGXRangeList::IsAnyCellInCol(ROWCOL nCol) const
{
    return AnyCellIn(*this, nCol, kCols);
}

BOOL CGXRangeList::GetRowIntervals(ROWCOL nLastRow, CDWordArray& awFirst, CDWordArray& awLast,
                                   BOOL bWholeRowsOnly) const
{
    return Intervals(*this, nLastRow, awFirst, awLast, bWholeRowsOnly, kRows);
}

BOOL CGXRangeList::GetColIntervals(ROWCOL nLastCol, CDWordArray& awFirst, CDWordArray& awLast,
                                   BOOL bWholeColsOnly) const
{
    return Intervals(*this, nLastCol, awFirst, awLast, bWholeColsOnly, kCols);
}

void CGXRangeList::InsertRows(ROWCOL nRow, ROWCOL nCount)
{
    Insert(*this, nRow, nCount, kRows);
}

void CGXRangeList::InsertCols(ROWCOL nCol, ROWCOL nCount)
{
    Insert(*this, nCol, nCount, kCols);
}

void CGXRangeList::RemoveRows(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nLastRow)
{
    Remove(*this, nFromRow, nToRow, nLastRow, kRows);
}

void CGXRangeList::RemoveCols(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nLastCol)
{
    Remove(*this, nFromCol, nToCol, nLastCol, kCols);
}

void CGXRangeList::MoveRows(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow, ROWCOL nLastRow)
{
    Move(*this, nFromRow, nToRow, nDestRow, nLastRow, kRows);
}

void CGXRangeList::MoveCols(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol, ROWCOL nLastCol)
{
    Move(*this, nFromCol, nToCol, nDestCol, nLastCol, kCols);
}

CGXRangeList& CGXRangeList::operator=(const CGXRangeList& other)
{
    // Without this test DeleteAll would destroy the source before it is copied.
    if (&other == this)
        return *this;
    DeleteAll();
    for (POSITION pos = other.GetHeadPosition(); pos != nullptr;) {
        const CGXRange* r = other.GetNext(pos);
        if (r->IsValid())
            AddHead(new CGXRange(*r));
    }
    return *this;
}

void CGXRangeList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Saving changes the list: invalid ranges are deleted first, so the count written matches
        // the ranges that follow.
        RemoveInvalidRanges();
        ar << kVersion << static_cast<LONG>(GetCount());
        for (POSITION pos = GetHeadPosition(); pos != nullptr;)
            ar << *GetNext(pos);
        return;
    }
    WORD version = 0;
    ar >> version;
    if (version != kVersion)
        AfxThrowArchiveException(CArchiveException::badSchema);
    LONG count = 0;
    ar >> count;
    // Each range takes 18 bytes: a count the archive cannot hold fails before anything is
    // made. Loading appends; ranges already in the list stay.
    if (count > 0)
        AfxLoadReserve(ar, static_cast<DWORD_PTR>(count), 18);
    for (LONG i = 0; i < count; ++i) {
        // Read into a local first, so a read that throws leaks nothing.
        CGXRange range;
        ar >> range;
        AddTail(new CGXRange(range));
    }
}
