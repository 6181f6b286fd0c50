/*
 * Keeps two indexes of cell spans, one array per row and one per column, in which each entry names
 * the first cell of its span. SetSpan writes both, and Lookup reads one line of each to rebuild a
 * cell's range. Because entries hold positions, an insertion, removal or move has to renumber the
 * arrays that run across the change as well as shift whole lines in the other index. Row and
 * column operations share the same helpers with the two indexes exchanged.
 */
#include "grid/features/GXSpanCellPool.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"

#include <algorithm>
#include <vector>

IMPLEMENT_SERIAL(CGXSpanCellPool, CObject, 0)

namespace {

constexpr DWORD kNone = CGXSpanCellPool::kNoSpan;

// Row and column numbers are unsigned, so anything from 0x80000000 up counts as negative here.
BOOL IsNegative(ROWCOL n)
{
    return static_cast<LONG>(n) < 0;
}

DWORD EntryAt(const CDWordArray* line, ROWCOL n)
{
    return line != nullptr && static_cast<INT_PTR>(n) < line->GetSize()
               ? line->GetAt(static_cast<INT_PTR>(n))
               : kNone;
}

// The extent of the span holding entry n of a line: first = its value, last = the last entry
// from n on that still holds it. FALSE when n is in none.
BOOL SpanInLine(const CDWordArray* line, ROWCOL n, ROWCOL& first, ROWCOL& last)
{
    const DWORD v = EntryAt(line, n);
    if (v == kNone)
        return FALSE;
    // Only the end is searched for, as the value itself gives the start. With 2 in entries 2 to 5,
    // asking for entry 4 gives first 2 and last 5.
    ROWCOL end = n;
    while (EntryAt(line, end + 1) == v)
        ++end;
    first = v;
    last = end;
    return TRUE;
}

void SetLine(CDWordArray& line, ROWCOL from, ROWCOL to)
{
    if (static_cast<INT_PTR>(to) >= line.GetSize()) {
        const INT_PTR old = line.GetSize();
        line.SetSize(static_cast<INT_PTR>(to) + 1);
        // New entries must be set to kNone, since a 0 would read as a span starting at entry 0.
        for (INT_PTR k = old; k < line.GetSize(); ++k)
            line[k] = kNone;
    }
    const DWORD before = line[static_cast<INT_PTR>(from)];
    for (ROWCOL k = from; k <= to; ++k)
        line[static_cast<INT_PTR>(k)] = from;
    // The rest of a span that was longer before.
    if (before == kNone)
        return;
    // If 2 to 5 was a span and 2 to 3 is now entered, entries 4 and 5 still hold 2 and would
    // stretch the new span, so they are cleared.
    for (INT_PTR k = static_cast<INT_PTR>(to) + 1; k < line.GetSize() && line[k] == before; ++k)
        line[k] = kNone;
}

BOOL ClearLine(CDWordArray* line, ROWCOL from)
{
    const DWORD v = EntryAt(line, from);
    if (v == kNone)
        return FALSE;
    // The stored value decides how far to clear, not the caller's end, so a span longer than the
    // caller thinks goes completely when from is its first entry.
    for (INT_PTR k = static_cast<INT_PTR>(from); k < line->GetSize() && line->GetAt(k) == v;
         ++k)
        line->SetAt(k, kNone);
    return TRUE;
}

// After entries moved within a line: each run of equal entries is a span again starting at
// its own first entry; a run of one entry is none.
void Renumber(CDWordArray& line)
{
    const INT_PTR size = line.GetSize();
    for (INT_PTR k = 0; k < size;) {
        const DWORD v = line[k];
        // Only entries not yet rewritten are compared, so new starts cannot be mistaken for old
        // ones. Inserting one entry at 4 into the span 2 to 5 leaves 2 in entries 2, 3, 5 and 6;
        // they become the spans 2 to 3 and 5 to 6, the second now holding 5.
        INT_PTR end = k + 1;
        while (end < size && v != kNone && line[end] == v)
            ++end;
        if (v != kNone) {
            const DWORD start = end - k >= 2 ? static_cast<DWORD>(k) : kNone;
            for (INT_PTR m = k; m < end; ++m)
                line[m] = start;
        }
        k = end;
    }
}

// Elements f..l of an array moved so that f lands on d (indexes after the removal); the
// array is padded with `fill` where it is too short to hold them.
template <class ARRAY, class ELEMENT>
void MoveElements(ARRAY& array, ROWCOL f, ROWCOL l, ROWCOL d, ELEMENT fill)
{
    const INT_PTR count = static_cast<INT_PTR>(l) - static_cast<INT_PTR>(f) + 1;
    // The array must reach both the old and the new place. Moving 2 to 3 so that 2 lands on 5
    // needs max(3, 6) + 1 = 7 elements.
    const INT_PTR need = std::max(static_cast<INT_PTR>(l), static_cast<INT_PTR>(d) + count - 1) + 1;
    if (array.GetSize() <= static_cast<INT_PTR>(f) && array.GetSize() <= static_cast<INT_PTR>(d))
        return;    // nothing held there: every moved and shifted element is empty
    const INT_PTR old = array.GetSize();
    if (old < need) {
        array.SetSize(need);
        for (INT_PTR k = old; k < need; ++k)
            array[k] = fill;
    }
    // The elements are copied out first because RemoveAt closes the gap, after which d is the
    // right index for the insertion.
    std::vector<ELEMENT> moved;
    for (INT_PTR k = 0; k < count; ++k)
        moved.push_back(array[static_cast<INT_PTR>(f) + k]);
    array.RemoveAt(static_cast<INT_PTR>(f), count);
    array.InsertAt(static_cast<INT_PTR>(d), fill, count);
    for (INT_PTR k = 0; k < count; ++k)
        array[static_cast<INT_PTR>(d) + k] = moved[static_cast<size_t>(k)];
}

// The structural changes of one direction: `lines` holds an array per row (column) with its
// entries by column (row) unaffected; `cross` holds arrays whose entries are by row (column).
void InsertLines(CGXDWordArrayPtrArray& lines, CGXDWordArrayPtrArray& cross, ROWCOL n,
                 ROWCOL count)
{
    // Past the end of the array there is nothing to shift, as a missing line already means no
    // spans.
    if (static_cast<INT_PTR>(n) < lines.GetSize())
        lines.InsertAt(static_cast<INT_PTR>(n), nullptr, static_cast<INT_PTR>(count));
    for (INT_PTR k = 0; k < cross.GetSize(); ++k) {
        CDWordArray* line = cross.GetLine(k);
        if (line == nullptr || static_cast<INT_PTR>(n) >= line->GetSize())
            continue;
        line->InsertAt(static_cast<INT_PTR>(n), kNone, static_cast<INT_PTR>(count));
        Renumber(*line);
    }
}

void RemoveLines(CGXDWordArrayPtrArray& lines, CGXDWordArrayPtrArray& cross, ROWCOL from,
                 ROWCOL to)
{
    // Each line is deleted and its slot emptied before the slots themselves are removed.
    for (ROWCOL k = from; k <= to && static_cast<INT_PTR>(k) < lines.GetSize(); ++k) {
        delete lines.GetLine(static_cast<INT_PTR>(k));
        lines.SetAt(static_cast<INT_PTR>(k), nullptr);
    }
    // The count is cut to what the array holds: removing 3 to 9 from five lines takes min(7, 2) =
    // 2.
    if (static_cast<INT_PTR>(from) < lines.GetSize())
        lines.RemoveAt(static_cast<INT_PTR>(from),
                       std::min<INT_PTR>(static_cast<INT_PTR>(to - from) + 1,
                                         lines.GetSize() - static_cast<INT_PTR>(from)));
    for (INT_PTR k = 0; k < cross.GetSize(); ++k) {
        CDWordArray* line = cross.GetLine(k);
        if (line == nullptr || static_cast<INT_PTR>(from) >= line->GetSize())
            continue;
        line->RemoveAt(static_cast<INT_PTR>(from),
                       std::min<INT_PTR>(static_cast<INT_PTR>(to - from) + 1,
                                         line->GetSize() - static_cast<INT_PTR>(from)));
        Renumber(*line);
    }
}

void MoveLines(CGXDWordArrayPtrArray& lines, CGXDWordArrayPtrArray& cross, ROWCOL from,
               ROWCOL to, ROWCOL dest)
{
    if (from == dest)
        return;
    // Whole lines change places here without renumbering, as their entries count in the other
    // direction; the cross lines below need it.
    MoveElements(lines, from, to, dest, static_cast<void*>(nullptr));
    for (INT_PTR k = 0; k < cross.GetSize(); ++k) {
        if (CDWordArray* line = cross.GetLine(k)) {
            MoveElements(*line, from, to, dest, kNone);
            Renumber(*line);
        }
    }
}

} // namespace

void CGXSpanCellPool::Serialize(CArchive& ar)
{
    m_RowIndex.Serialize(ar);
    m_ColIndex.Serialize(ar);
}

BOOL CGXSpanCellPool::Lookup(ROWCOL nRow, ROWCOL nCol, CGXRange& range) const
{
    if (IsNegative(nRow) || IsNegative(nCol))
        return FALSE;
    BOOL found = FALSE;
    ROWCOL first = 0, last = 0;
    // A direction without a span leaves its two sides of the range as the caller set them.
    if (SpanInLine(m_RowIndex.GetLine(static_cast<INT_PTR>(nRow)), nCol, first, last)) {
        range.left = first;
        range.right = last;
        found = TRUE;
    }
    if (SpanInLine(m_ColIndex.GetLine(static_cast<INT_PTR>(nCol)), nRow, first, last)) {
        range.top = first;
        range.bottom = last;
        found = TRUE;
    }
    return found;
}

BOOL CGXSpanCellPool::SetSpan(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight,
                              BOOL bSet)
{
    // With both ends below 0x80000000, the loops to nBottom and nRight cannot wrap round. The
    // starts need no check of their own, being no greater than the ends.
    if (IsNegative(nBottom) || IsNegative(nRight) || nTop > nBottom || nLeft > nRight)
        return FALSE;
    BOOL handled = FALSE;
    try {
        // A removal tries both indexes whatever the shape. Entering rows 1 to 2, columns 3 to 5
        // writes 3 into both row lines and 1 into the three column lines; a single cell enters
        // nothing and returns FALSE.
        if (!bSet || nLeft != nRight) {
            for (ROWCOL r = nTop; r <= nBottom; ++r) {
                if (bSet) {
                    SetLine(*m_RowIndex.GetOrCreateLine(static_cast<INT_PTR>(r)), nLeft, nRight);
                    handled = TRUE;
                } else if (ClearLine(m_RowIndex.GetLine(static_cast<INT_PTR>(r)), nLeft)) {
                    handled = TRUE;
                }
            }
        }
        if (!bSet || nTop != nBottom) {
            for (ROWCOL c = nLeft; c <= nRight; ++c) {
                if (bSet) {
                    SetLine(*m_ColIndex.GetOrCreateLine(static_cast<INT_PTR>(c)), nTop, nBottom);
                    handled = TRUE;
                } else if (ClearLine(m_ColIndex.GetLine(static_cast<INT_PTR>(c)), nTop)) {
                    handled = TRUE;
                }
            }
        }
    } catch (CMemoryException* e) {
        e->Delete();
        return FALSE;
    }
    return handled;
}

void CGXSpanCellPool::InsertRows(ROWCOL nRow, ROWCOL nCount)
{
    InsertLines(m_RowIndex, m_ColIndex, nRow, nCount);
}

void CGXSpanCellPool::RemoveRows(ROWCOL nFromRow, ROWCOL nToRow)
{
    if (nFromRow <= nToRow)
        RemoveLines(m_RowIndex, m_ColIndex, nFromRow, nToRow);
}

void CGXSpanCellPool::MoveRows(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow)
{
    if (nFromRow <= nToRow)
        MoveLines(m_RowIndex, m_ColIndex, nFromRow, nToRow, nDestRow);
}

void CGXSpanCellPool::InsertCols(ROWCOL nCol, ROWCOL nCount)
{
    InsertLines(m_ColIndex, m_RowIndex, nCol, nCount);
}

void CGXSpanCellPool::RemoveCols(ROWCOL nFromCol, ROWCOL nToCol)
{
    if (nFromCol <= nToCol)
        RemoveLines(m_ColIndex, m_RowIndex, nFromCol, nToCol);
}

void CGXSpanCellPool::MoveCols(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol)
{
    if (nFromCol <= nToCol)
        MoveLines(m_ColIndex, m_RowIndex, nFromCol, nToCol, nDestCol);
}

CGXSpanCellPool& CGXSpanCellPool::operator=(const CGXSpanCellPool& src)
{
    if (this != &src) {
        m_RowIndex = src.m_RowIndex;
        m_ColIndex = src.m_ColIndex;
    }
    return *this;
}
