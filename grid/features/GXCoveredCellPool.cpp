/*
 * Answers which covered range holds a cell by indexing a sparse table, first by row and then by
 * column, instead of searching the range list. SetSpan writes or clears the list positions and
 * Lookup reads them back. Rows and their columns grow only when a span is written, so both readers
 * treat an index past the end as not covered.
 */
#include "grid/features/GXCoveredCellPool.h"

#include "platform/core/PtrArray.h"

#include <memory>

IMPLEMENT_DYNCREATE(CGXCoveredCellPool, CObject)

namespace {

CPtrArray* RowOf(const CGXPtrArrayPtrArray& rows, ROWCOL nRow)
{
    return static_cast<INT_PTR>(nRow) < rows.GetSize()
               ? static_cast<CPtrArray*>(static_cast<CObject*>(rows.GetAt(static_cast<INT_PTR>(nRow))))
               : nullptr;
}

POSITION EntryOf(const CPtrArray* row, ROWCOL nCol)
{
    return row != nullptr && static_cast<INT_PTR>(nCol) < row->GetSize()
               ? static_cast<POSITION>(row->GetAt(static_cast<INT_PTR>(nCol)))
               : nullptr;
}

} // namespace

POSITION CGXCoveredCellPool::Lookup(ROWCOL nRow, ROWCOL nCol) const
{
    return EntryOf(RowOf(m_apRows, nRow), nCol);
}

BOOL CGXCoveredCellPool::SetSpan(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight,
                                 POSITION pos)
{
    if (nTop > nBottom || nLeft > nRight)
        return FALSE;
    BOOL handled = FALSE;
    if (pos == nullptr) {
        for (ROWCOL r = nTop; r <= nBottom; ++r) {
            CPtrArray* row = RowOf(m_apRows, r);
            const POSITION found = EntryOf(row, nLeft);
            // A null entry also stands for a missing or shorter row, so row can be dereferenced
            // below.
            if (found == nullptr)
                continue;
            // The run ends at the first different entry, not at nRight: with A A B from nLeft on,
            // both A entries go and B stays.
            for (INT_PTR c = static_cast<INT_PTR>(nLeft);
                 c < row->GetSize() && row->GetAt(c) == found; ++c)
                row->SetAt(c, nullptr);
            handled = TRUE;
        }
        return handled;
    }
    if (nTop == nBottom && nLeft == nRight)
        return FALSE;

    // Before anything is written: checking only each row's left cell while writing row by row
    // let a range that overlaps another elsewhere half enter the pool, so pool and list
    // disagreed.
    for (ROWCOL r = nTop; r <= nBottom; ++r) {
        const CPtrArray* row = RowOf(m_apRows, r);
        if (row == nullptr)
            continue;
        for (ROWCOL c = nLeft; c <= nRight; ++c) {
            const POSITION held = EntryOf(row, c);
            // Cells already held under pos pass, so a range can be entered again with a changed
            // extent.
            if (held != nullptr && held != pos)
                return FALSE;
        }
    }
    for (ROWCOL r = nTop; r <= nBottom; ++r) {
        if (static_cast<INT_PTR>(r) >= m_apRows.GetSize())
            m_apRows.SetSize(static_cast<INT_PTR>(r) + 1);
        auto* row = static_cast<CPtrArray*>(static_cast<CObject*>(m_apRows.GetAt(static_cast<INT_PTR>(r))));
        if (row == nullptr) {
            auto fresh = std::make_unique<CPtrArray>();
            // The smart pointer still owns the new row while it is being stored; it lets go only
            // once the table holds it.
            m_apRows.SetAt(static_cast<INT_PTR>(r), static_cast<CObject*>(fresh.get()));
            row = fresh.release();
        }
        if (static_cast<INT_PTR>(nRight) >= row->GetSize())
            row->SetSize(static_cast<INT_PTR>(nRight) + 1);
        for (ROWCOL c = nLeft; c <= nRight; ++c)
            row->SetAt(static_cast<INT_PTR>(c), pos);
        // Drops the tail of a wider earlier extent: if pos held columns 2..6 and now spans 2..4,
        // columns 5 and 6 are cleared.
        for (INT_PTR c = static_cast<INT_PTR>(nRight) + 1; c < row->GetSize() && row->GetAt(c) == pos;
             ++c)
            row->SetAt(c, nullptr);
        handled = TRUE;
    }
    return handled;
}
