/*
 * Rearranges the cells of a sheet: copying, moving, clearing, inserting and removing rows or
 * columns, and reordering lines. The operations collect cell pointers into vectors under a list
 * lock, unlink the records, change positions and formula references, and hand the records to
 * PlaceCells, which enters them again. Collecting comes first so that the lists are not changed
 * under a running iteration. Inserting and removing are built on MoveEngineCells and
 * ClearEngineRange. Cells that lose their place are freed or, while bUndoRecording is set, kept on
 * the sheet's undo list.
 */
#include "grid/formula/GXEngineMoves.h"

#include "grid/formula/GXEngineCells.h"
#include "grid/formula/GXEngineRecalc.h"
#include "grid/formula/GXEngineState.h"
#include "platform/core/Exception.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// Rows count from 1 and columns from 0. The LONGLONG parameters let callers test a sum before
// narrowing it to int.
bool InSheet(LONGLONG row, LONGLONG col)
{
    return row >= 1 && row <= GX_ENGINE_MAX_ROW && col >= 0 && col <= GX_ENGINE_MAX_COL;
}

// Clips the shifted range to the sheet. A destination that starts below the last row comes out
// with its first row after its last, so users of the result test it with IsValidEngineRange before
// iterating or comparing.
GX_ENGINE_RANGE DestinationRange(const GX_ENGINE_RANGE& src, LONGLONG dRow, LONGLONG dCol)
{
    const LONGLONG r1 = RangeRow1(src) + dRow, c1 = RangeCol1(src) + dCol;
    const LONGLONG r2 = std::min<LONGLONG>(RangeRow2(src) + dRow, GX_ENGINE_MAX_ROW);
    const LONGLONG c2 = std::min<LONGLONG>(RangeCol2(src) + dCol, GX_ENGINE_MAX_COL);
    return MakeEngineRange(static_cast<int>(std::max<LONGLONG>(r1, 1)),
                           static_cast<int>(std::max<LONGLONG>(c1, 0)), static_cast<int>(r2),
                           static_cast<int>(c2));
}

// Takes a snapshot, so callers may unlink, free or add cells while they walk the result. An
// invalid range gives an empty vector.
std::vector<GX_ENGINE_CELL*> CellsIn(int hSheet, const GX_ENGINE_RANGE& range, int lists)
{
    std::vector<GX_ENGINE_CELL*> cells;
    if (!IsValidEngineRange(range))
        return cells;
    GX_RANGE_ITERATOR it;
    BeginRangeIteration(hSheet, range, lists, it);
    while (GX_ENGINE_CELL* c = NextCellInRange(it))
        cells.push_back(c);
    return cells;
}

// A reference that left the sheet becomes the error literal; its extension link stays.
void MakeErrorLiteral(GX_NODE& n)
{
    n.dwFlags = (n.dwFlags & ~GX_NODE_KIND_MASK) | GX_NODE_OPERATOR;
    n.u = {};
    n.u.nOperator = GX_OP_ERROR;
    n.nLink2 = -1;
}

bool IsReference(const GX_NODE& n)
{
    return NodeKind(n) == GX_NODE_CELL || NodeKind(n) == GX_NODE_RANGE;
}

// Moves the chosen corners of a reference without any bounds check. Callers must run
// NormalizeRange afterwards and turn a refusal into the error literal. With honourAbsolute set,
// coordinates flagged absolute stay where they are; a single-cell reference has no second corner
// to move.
void Shift(GX_ENGINE_RANGE& r, bool first, bool second, LONGLONG dRow, LONGLONG dCol,
           bool honourAbsolute)
{
    if (first) {
        if (!honourAbsolute || (r.w2 & GX_RANGE_ROW1_ABS) == 0) SetRangeRow1(r, RangeRow1(r) + dRow);
        if (!honourAbsolute || (r.w2 & GX_RANGE_COL1_ABS) == 0) SetRangeCol1(r, RangeCol1(r) + dCol);
    }
    if (second && (r.w2 & GX_RANGE_SINGLE) == 0) {
        if (!honourAbsolute || (r.w2 & GX_RANGE_ROW2_ABS) == 0) SetRangeRow2(r, RangeRow2(r) + dRow);
        if (!honourAbsolute || (r.w2 & GX_RANGE_COL2_ABS) == 0) SetRangeCol2(r, RangeCol2(r) + dCol);
    }
}

// The undo list runs through the cell's own pNext, so the cell must already be unlinked from the
// sheet. The newest entry comes first.
void PushUndo(GX_ENGINE_SHEET* sheet, GX_ENGINE_CELL* cell)
{
    cell->pNext = sheet->pUndoList;
    sheet->pUndoList = cell;
}

// Cleared or overwritten formulas of the form "number, reference, ..." list that reference.
void NoteLeadingReference(int hSheet, const GX_ENGINE_CELL* cell)
{
    const GX_COMPILED_FORMULA* f = cell->pFormula;
    if (f != nullptr && f->nNodes >= 2 && NodeKind(f->pNodes[0]) == GX_NODE_NUMBER
        && NodeKind(f->pNodes[1]) == GX_NODE_CELL)
        AddChangedRange(hSheet, f->pNodes[1].u.range);
}

// Takes over the records, which must not be entered at this point. One that lies off the sheet is
// freed here, which is why callers mark such cells with row 0 and column -1. The vector is emptied
// so that no caller keeps a pointer to a freed or replaced record.
void PlaceCells(int hSheet, std::vector<GX_ENGINE_CELL*>& cells)
{
    for (GX_ENGINE_CELL* c : cells) {
        if (InSheet(c->nRow, c->nCol)) {
            c->dwFlags |= GX_CELL_UPDATE;
            ReplaceEngineCell(hSheet, c);
        } else {
            FreeEngineCell(c);
        }
    }
    cells.clear();
}

// Moves each corner of a name on its own, so a name only partly inside the source stretches or
// shrinks. With a source from row 5 to the end and dRow 2, a name over rows 3 to 8 becomes 3 to
// 10. Corners pushed off the sheet are clamped to its edge, whereas formula references become
// error literals.
void ShiftNames(GX_ENGINE_SHEET* sheet, const GX_ENGINE_RANGE& src, LONGLONG dRow, LONGLONG dCol)
{
    for (GX_RANGE_NAME* e = sheet->pNames; e != nullptr; e = e->pNext) {
        GX_ENGINE_RANGE& r = e->range;
        const bool single = (r.w2 & GX_RANGE_SINGLE) != 0;
        auto clampRow = [](LONGLONG v) { return std::clamp<LONGLONG>(v, 1, GX_ENGINE_MAX_ROW); };
        auto clampCol = [](LONGLONG v) { return std::clamp<LONGLONG>(v, 0, GX_ENGINE_MAX_COL); };
        // Both corners are tested and read before either is written, because r refers to the
        // name's stored range.
        const bool first = RangeContains(src, RangeRow1(r), RangeCol1(r));
        const bool second = RangeContains(src, RangeRow2(r), RangeCol2(r));
        const int r1 = RangeRow1(r), c1 = RangeCol1(r), r2 = RangeRow2(r), c2 = RangeCol2(r);
        if (first) {
            SetRangeRow1(r, clampRow(r1 + dRow));
            SetRangeCol1(r, clampCol(c1 + dCol));
        }
        if (second && !single) {
            SetRangeRow2(r, clampRow(r2 + dRow));
            SetRangeCol2(r, clampCol(c2 + dCol));
        }
        NormalizeRange(r);
    }
}

} // namespace

// Clones the source before touching the destination, so overlapping ranges copy the original
// contents and a failure while cloning leaves the entered cells as they were.
BOOL CopyEngineCells(int hSheet, const GX_ENGINE_RANGE& source, int destRow, int destCol)
try {
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    CEngineListLock lock(hSheet);
    GX_ENGINE_RANGE src = source;
    if (!ClipToUsedRange(hSheet, src))
        return TRUE;
    // The offsets come from the unclipped source, because clipping can move the first corner. A
    // source starting at row 2 copied to row 10 gives dRow 8 even if its first used row is 4.
    const LONGLONG dRow = static_cast<LONGLONG>(destRow) - RangeRow1(source);
    const LONGLONG dCol = static_cast<LONGLONG>(destCol) - RangeCol1(source);
    std::vector<GX_ENGINE_CELL*> clones;
    try {
        for (GX_ENGINE_CELL* c : CellsIn(hSheet, src, GX_LIST_ALL)) {
            GX_ENGINE_CELL* clone = CloneEngineCellWithStyle(EngineCellList(c), c);
            clones.push_back(clone);
            const LONGLONG row = c->nRow + dRow, col = c->nCol + dCol;
            // Row 0 and column -1 both fail InSheet, so PlaceCells will free this clone instead of
            // entering it.
            clone->nRow = InSheet(row, col) ? static_cast<int>(row) : 0;
            clone->nCol = InSheet(row, col) ? static_cast<int>(col) : -1;
            if (clone->pFormula != nullptr) {
                for (int i = 0; i < clone->pFormula->nNodes; ++i) {
                    GX_NODE& n = clone->pFormula->pNodes[i];
                    if (!IsReference(n))
                        continue;
                    // Both corners shift whether or not they point into the source. For a copy two
                    // rows down, a relative row 3 becomes 5 and an absolute row 3 stays 3.
                    Shift(n.u.range, true, true, dRow, dCol, true);
                    if (!NormalizeRange(n.u.range))
                        MakeErrorLiteral(n);
                }
            }
        }
    } catch (...) {
        // The clones are not entered yet, so this vector is their only owner.
        for (GX_ENGINE_CELL* c : clones)
            FreeEngineCell(c);
        throw;
    }
    // Uses the full source size, so destination cells opposite empty source cells are removed as
    // well.
    for (GX_ENGINE_CELL* c : CellsIn(hSheet, DestinationRange(source, dRow, dCol), GX_LIST_ALL)) {
        UnlinkEngineCell(hSheet, c);
        if (sheet->bUndoRecording)
            PushUndo(sheet, c);
        else
            FreeEngineCell(c);
    }
    PlaceCells(hSheet, clones);
    return TRUE;
} catch (const std::bad_alloc&) {
    // The vectors raise std::bad_alloc, while callers expect the memory exception that EngineAlloc
    // raises. The locals, including the list lock, are already destroyed when this handler runs.
    AfxThrowMemoryException();
}

// Moves the records themselves rather than clones. References that point into the source follow it
// from wherever their formula stands. Where source and destination overlap, a cell counts as
// moving, not as overwritten, because the source is tested first.
BOOL MoveEngineCells(int hSheet, const GX_ENGINE_RANGE& source, int destRow, int destCol)
try {
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    const LONGLONG dRow = static_cast<LONGLONG>(destRow) - RangeRow1(source);
    const LONGLONG dCol = static_cast<LONGLONG>(destCol) - RangeCol1(source);
    const GX_ENGINE_RANGE dest = DestinationRange(source, dRow, dCol);
    ShiftNames(sheet, source, dRow, dCol);
    CEngineListLock lock(hSheet);
    std::vector<GX_ENGINE_CELL*> moving, overwritten, saved;
    auto inSource = [&](int row, int col) { return RangeContains(source, row, col) != FALSE; };
    auto inDest = [&](int row, int col) {
        return IsValidEngineRange(dest) && RangeContains(dest, row, col) != FALSE;
    };

    // Value-list cells: walk the list when it is small against the ranges.
    const LONGLONG area = static_cast<LONGLONG>(RangeRow2(source) - RangeRow1(source) + 1)
                        * (RangeCol2(source) - RangeCol1(source) + 1);
    std::vector<GX_ENGINE_CELL*> values;
    // Looking up two ranges costs about twice the area, so a shorter list is cheaper to walk.
    // Moving a single cell in a sheet with 1000 values uses the range lookup; inserting a row near
    // the top normally walks the list.
    if (sheet->lists[0].nCount < 2 * area) {
        GX_LIST_ITERATOR it;
        BeginListIteration(&sheet->lists[0], it);
        while (GX_ENGINE_CELL* c = NextListCell(it))
            if (c->dwFlags & GX_CELL_ENTERED)
                values.push_back(c);
    } else {
        values = CellsIn(hSheet, source, GX_LIST_VALUE);
        // Cells in the overlap were already gathered from the source and must not be listed twice.
        for (GX_ENGINE_CELL* c : CellsIn(hSheet, dest, GX_LIST_VALUE))
            if (!inSource(c->nRow, c->nCol))
                values.push_back(c);
    }
    for (GX_ENGINE_CELL* c : values) {
        if (inSource(c->nRow, c->nCol)) {
            UnlinkEngineCell(hSheet, c);
            c->dwFlags |= GX_CELL_UPDATE;
            moving.push_back(c);
        } else if (inDest(c->nRow, c->nCol)) {
            UnlinkEngineCell(hSheet, c);
            c->dwFlags |= GX_CELL_UPDATE;
            overwritten.push_back(c);
        }
    }

    // The whole formula list is needed, since a formula outside both ranges can still refer to the
    // source. The snapshot also keeps this walk apart from the clones that the loop below adds to
    // the same list.
    std::vector<GX_ENGINE_CELL*> formulas;
    GX_LIST_ITERATOR it;
    BeginListIteration(&sheet->lists[1], it);
    while (GX_ENGINE_CELL* c = NextListCell(it))
        if (c->dwFlags & GX_CELL_ENTERED)
            formulas.push_back(c);
    for (GX_ENGINE_CELL* c : formulas) {
        const bool cellInSource = inSource(c->nRow, c->nCol);
        // Such a formula is about to be overwritten, so adjusting its references would be wasted
        // work.
        const bool destOnly = !cellInSource && inDest(c->nRow, c->nCol);
        if (destOnly)
            NoteLeadingReference(hSheet, c);
        if (!destOnly && c->pFormula != nullptr) {
            bool changed = false, pointsIntoDest = false;
            GX_ENGINE_CELL* before = nullptr;
            for (int i = 0; i < c->pFormula->nNodes; ++i) {
                GX_NODE& n = c->pFormula->pNodes[i];
                if (!IsReference(n))
                    continue;
                // A copy, not a reference, so the tests use the corners as they were before the
                // shift.
                const GX_ENGINE_RANGE r = n.u.range;
                const bool first = inSource(RangeRow1(r), RangeCol1(r));
                const bool second = inSource(RangeRow2(r), RangeCol2(r));
                // A reference into the destination keeps its position unless it also points into
                // the source, but the formula still becomes dirty because the cells it reads are
                // replaced.
                const bool touchesDest = inDest(RangeRow1(r), RangeCol1(r))
                                      || inDest(RangeRow2(r), RangeCol2(r));
                if (!first && !second && !touchesDest)
                    continue;
                // At most one clone is taken per formula, however many of its references touch the
                // destination.
                if (touchesDest && sheet->bUndoRecording && before == nullptr && !pointsIntoDest) {
                    pointsIntoDest = true;
                    before = CloneEngineCellWithStyle(&sheet->lists[1], c);
                    saved.push_back(before);
                }
                changed = true;
                if (!first && !second)
                    continue;
                // Only corners inside the source move, and absolute flags are ignored because the
                // cells referred to have really moved. Removing row 5 moves the rows from 6 on by
                // -1, so a reference to rows 3 to 8 becomes 3 to 7.
                Shift(n.u.range, first, second, dRow, dCol, false);
                if (!NormalizeRange(n.u.range))
                    MakeErrorLiteral(n);
            }
            if (changed)
                c->dwFlags |= GX_CELL_DIRTY;
        }
        if (cellInSource) {
            UnlinkEngineCell(hSheet, c);
            c->dwFlags |= GX_CELL_UPDATE;
            moving.push_back(c);
        } else if (destOnly) {
            UnlinkEngineCell(hSheet, c);
            overwritten.push_back(c);
        }
    }
    // These go in before the overwritten cells, which therefore stand ahead of them in the undo
    // list.
    for (GX_ENGINE_CELL* c : saved)
        PushUndo(sheet, c);
    for (GX_ENGINE_CELL* c : overwritten) {
        if (sheet->bUndoRecording)
            PushUndo(sheet, c);
        else
            FreeEngineCell(c);
    }
    // The values and formulas of both ranges are unlinked by now, so a moving cell does not meet
    // one that is still waiting to move.
    for (GX_ENGINE_CELL* c : moving) {
        const LONGLONG row = c->nRow + dRow, col = c->nCol + dCol;
        c->nRow = InSheet(row, col) ? static_cast<int>(row) : 0;
        c->nCol = InSheet(row, col) ? static_cast<int>(col) : -1;
    }
    PlaceCells(hSheet, moving);
    return TRUE;
} catch (const std::bad_alloc&) {
    AfxThrowMemoryException();
}

// Returns FALSE when the range holds nothing of the used area; in that case no change is recorded.
BOOL ClearEngineRange(int hSheet, const GX_ENGINE_RANGE& range)
try {
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    GX_ENGINE_RANGE r = range;
    if (!ClipToUsedRange(hSheet, r))
        return FALSE;
    CEngineListLock lock(hSheet);
    std::vector<GX_ENGINE_CELL*> cleared = CellsIn(hSheet, r, GX_LIST_VALUE | GX_LIST_FORMULA);
    for (GX_ENGINE_CELL* c : cleared) {
        UnlinkEngineCell(hSheet, c);
        // Reads the compiled formula, so it has to run before the cell can be freed below.
        NoteLeadingReference(hSheet, c);
    }
    for (GX_ENGINE_CELL* c : cleared) {
        if (sheet->bUndoRecording)
            PushUndo(sheet, c);
        else
            FreeEngineCell(c);
    }
    // r is the clipped range, so only the used part is reported as changed.
    AddChangedRange(hSheet, r);
    return TRUE;
} catch (const std::bad_alloc&) {
    AfxThrowMemoryException();
}

// Moves everything from the given row to the end of the sheet. With row 5 and count 2, row 5 goes
// to row 7 and the cells of the last two rows fall off and are freed. The destination is capped at
// one past the last row, which already pushes the whole source out, and the LONGLONG sum keeps a
// huge count from overflowing.
BOOL InsertEngineRows(int hSheet, int row, int count)
{
    return MoveEngineCells(hSheet, MakeEngineRange(row, 0, GX_ENGINE_MAX_ROW, GX_ENGINE_MAX_COL),
                           static_cast<int>(std::min<LONGLONG>(static_cast<LONGLONG>(row) + count,
                                                               GX_ENGINE_MAX_ROW + 1LL)), 0);
}

// The column counterpart; destination row 1 equals the source's first row, so dRow is 0.
BOOL InsertEngineCols(int hSheet, int col, int count)
{
    return MoveEngineCells(hSheet, MakeEngineRange(1, col, GX_ENGINE_MAX_ROW, GX_ENGINE_MAX_COL), 1,
                           static_cast<int>(std::min<LONGLONG>(static_cast<LONGLONG>(col) + count,
                                                               GX_ENGINE_MAX_COL + 1LL)));
}

BOOL RemoveEngineRows(int hSheet, int row, int count)
{
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    const BOOL recording = sheet->bUndoRecording;
    const LONGLONG next = static_cast<LONGLONG>(row) + count;
    // With recording off, ClearEngineRange frees the removed cells instead of putting them on the
    // undo list.
    sheet->bUndoRecording = FALSE;
    ClearEngineRange(hSheet, MakeEngineRange(row, 0, static_cast<int>(std::min<LONGLONG>(next - 1, GX_ENGINE_MAX_ROW)),
                                             GX_ENGINE_MAX_COL));
    sheet->bUndoRecording = TRUE;
    // With row 5 and count 2, rows 5 and 6 have been cleared and row 7 onwards moves up to row 5.
    // If the removal reaches the last row, nothing is left to move.
    if (next <= GX_ENGINE_MAX_ROW)
        MoveEngineCells(hSheet, MakeEngineRange(static_cast<int>(next), 0, GX_ENGINE_MAX_ROW, GX_ENGINE_MAX_COL),
                        row, 0);
    sheet->bUndoRecording = recording;
    return TRUE;
}

BOOL RemoveEngineCols(int hSheet, int col, int count)
{
    const LONGLONG next = static_cast<LONGLONG>(col) + count;
    // Column 2 with count 3 clears columns 2 to 4, then column 5 onwards moves to 2. Here the
    // clear follows the sheet's own bUndoRecording setting.
    ClearEngineRange(hSheet, MakeEngineRange(1, col, GX_ENGINE_MAX_ROW,
                                             static_cast<int>(std::min<LONGLONG>(next - 1, GX_ENGINE_MAX_COL))));
    if (next <= GX_ENGINE_MAX_COL)
        MoveEngineCells(hSheet, MakeEngineRange(1, static_cast<int>(next), GX_ENGINE_MAX_ROW, GX_ENGINE_MAX_COL),
                        1, col);
    return TRUE;
}

// Maps one position when the band first..last moves to start at dest; the lines it passes slide
// the other way by the band's size. Moving 3..4 to 6 gives 3 to 6, 4 to 7, 5 to 3, 6 to 4 and 7 to
// 5. The position must lie in the span covered by the old and new band, since others would be
// shifted too.
int MapMovedPosition(int position, int first, int last, int dest)
{
    const int size = last - first + 1;
    if (position >= first && position <= last)
        return position + (dest - first);
    return dest < first ? position + size : position - size;
}

// Maps a range by its first position alone and shifts both ends equally, so its length is kept.
// With 3..4 moving to 6, the range 5..9 becomes 3..7. Unlike MapMovedPosition, it leaves a first
// position outside the affected span unchanged.
void MapMovedPositions(int& position1, int& position2, int first, int last, int dest)
{
    const int size = last - first + 1;
    int shift = 0;
    if (position1 >= first && position1 <= last)
        shift = dest - first;
    else if (dest < first && position1 >= dest && position1 < first)
        shift = size;
    else if (dest > first && position1 > first && position1 < dest + size)
        shift = -size;
    position1 += shift;
    position2 += shift;
}

// Exchanges a band of lines with the lines between it and its destination, so cells are permuted
// within one span and none is overwritten.
BOOL MoveEngineRowsOrCols(int hSheet, BOOL bRows, int first, int last, int dest)
try {
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    const int lastDest = dest + last - first;
    // The span covers the old and the new band: moving 3..4 to 6 affects 3..7, and so does moving
    // 6..7 to 3.
    const int lo = std::min(first, dest), hi = std::max(last, lastDest);
    auto inSpan = [&](int row, int col) { return bRows ? (row >= lo && row <= hi) : (col >= lo && col <= hi); };
    auto remap = [&](GX_ENGINE_RANGE& r) {
        int p1 = bRows ? RangeRow1(r) : RangeCol1(r);
        int p2 = bRows ? RangeRow2(r) : RangeCol2(r);
        MapMovedPositions(p1, p2, first, last, dest);
        if (bRows) {
            SetRangeRow1(r, p1);
            SetRangeRow2(r, p2);
        } else {
            SetRangeCol1(r, p1);
            SetRangeCol2(r, p2);
        }
        return NormalizeRange(r);
    };
    // Done before the used-range test below, because a name can cover lines without cells and must
    // still follow the move.
    for (GX_RANGE_NAME* e = sheet->pNames; e != nullptr; e = e->pNext)
        if (inSpan(RangeRow1(e->range), RangeCol1(e->range)))
            remap(e->range);
    GX_ENGINE_RANGE span = bRows ? MakeEngineRange(lo, 0, hi, GX_ENGINE_MAX_COL)
                                 : MakeEngineRange(1, lo, GX_ENGINE_MAX_ROW, hi);
    if (!ClipToUsedRange(hSheet, span))
        return TRUE;
    CEngineListLock lock(hSheet);
    std::vector<GX_ENGINE_CELL*> collected = CellsIn(hSheet, span, GX_LIST_VALUE);
    for (GX_ENGINE_CELL* c : collected)
        UnlinkEngineCell(hSheet, c);
    std::vector<GX_ENGINE_CELL*> formulas;
    GX_LIST_ITERATOR it;
    BeginListIteration(&sheet->lists[1], it);
    while (GX_ENGINE_CELL* c = NextListCell(it))
        if (c->dwFlags & GX_CELL_ENTERED)
            formulas.push_back(c);
    for (GX_ENGINE_CELL* c : formulas) {
        for (int i = 0; c->pFormula != nullptr && i < c->pFormula->nNodes; ++i) {
            GX_NODE& n = c->pFormula->pNodes[i];
            if (!IsReference(n))
                continue;
            const GX_ENGINE_RANGE& r = n.u.range;
            if (!inSpan(RangeRow1(r), RangeCol1(r)) && !inSpan(RangeRow2(r), RangeCol2(r)))
                continue;
            if (!remap(n.u.range))
                MakeErrorLiteral(n);
        }
        // References were mapped for formulas anywhere on the sheet, but only those standing in
        // the span change position.
        if (RangeContains(span, c->nRow, c->nCol)) {
            UnlinkEngineCell(hSheet, c);
            collected.push_back(c);
        }
    }
    // Within the span the mapping is one to one, so no two collected records end up on the same
    // position.
    for (GX_ENGINE_CELL* c : collected) {
        if (bRows)
            c->nRow = MapMovedPosition(c->nRow, first, last, dest);
        else
            c->nCol = MapMovedPosition(c->nCol, first, last, dest);
    }
    PlaceCells(hSheet, collected);
    return TRUE;
} catch (const std::bad_alloc&) {
    AfxThrowMemoryException();
}

// Reorders lines, where order[i] is the old offset of the line that goes to offset i. Without
// bWhole only cells within the range's other axis move along.
void ApplyEngineOrder(int hSheet, BOOL bRows, const GX_ENGINE_RANGE& range, BOOL bWhole,
                      const DWORD* order, int count)
try {
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    const int top = bRows ? RangeRow1(range) : RangeCol1(range);
    const int bottom = bRows ? RangeRow2(range) : RangeCol2(range);
    const int span = bottom - top + 1;
    if (span <= 0)
        return;
    // Positions the order does not mention go to the first.
    std::vector<int> inverse(static_cast<std::size_t>(span), 0);
    // Inverts the order into old offset to new offset. The order {2, 0, 1} gives inverse {1, 2,
    // 0}, so with top 5 row 7 goes to 5, row 5 to 6 and row 6 to 7. Entries beyond the span are
    // ignored, and for a repeated entry the last one counts.
    for (int i = 0; i < count && i < span; ++i)
        if (order[i] < static_cast<DWORD>(span))
            inverse[order[i]] = i;
    auto along = [&](int row, int col) { return bRows ? row : col; };
    auto across = [&](int row, int col) { return bRows ? col : row; };
    const int acrossLo = bRows ? RangeCol1(range) : RangeRow1(range);
    const int acrossHi = bRows ? RangeCol2(range) : RangeRow2(range);
    auto inRange = [&](int row, int col) {
        const int a = along(row, col), b = across(row, col);
        return a >= top && a <= bottom && (bWhole || (b >= acrossLo && b <= acrossHi));
    };
    CEngineListLock lock(hSheet);
    std::vector<GX_ENGINE_CELL*> moved;
    for (int list = 0; list < 2; ++list) {
        GX_LIST_ITERATOR it;
        BeginListIteration(&sheet->lists[list], it);
        while (GX_ENGINE_CELL* c = NextListCell(it))
            if ((c->dwFlags & GX_CELL_ENTERED) && inRange(c->nRow, c->nCol))
                moved.push_back(c);
    }
    for (GX_ENGINE_CELL* c : moved) {
        // Unlinked while it still carries its old position, which the next lines overwrite.
        UnlinkEngineCell(hSheet, c);
        int& position = bRows ? c->nRow : c->nCol;
        position = top + inverse[static_cast<std::size_t>(position - top)];
    }
    GX_LIST_ITERATOR it;
    BeginListIteration(&sheet->lists[1], it);
    // Unlike the walk above, this one does not test GX_CELL_ENTERED, because the moved formulas
    // are unlinked at this point and need their references mapped too.
    while (GX_ENGINE_CELL* c = NextListCell(it)) {
        if (c->pFormula == nullptr)
            continue;
        bool changed = false;
        for (int i = 0; i < c->pFormula->nNodes; ++i) {
            GX_NODE& n = c->pFormula->pNodes[i];
            if (!IsReference(n))
                continue;
            GX_ENGINE_RANGE& r = n.u.range;
            const int a1 = bRows ? RangeRow1(r) : RangeCol1(r);
            const int a2 = bRows ? RangeRow2(r) : RangeCol2(r);
            const int b1 = bRows ? RangeCol1(r) : RangeRow1(r);
            const int b2 = bRows ? RangeCol2(r) : RangeRow2(r);
            // A reference spanning several lines has no single place to follow after a reorder, so
            // it keeps its coordinates.
            if (a1 != a2 || a1 < top || a1 > bottom)
                continue;
            // Cells outside the range's other axis did not move, so a reference reaching beyond it
            // stays too.
            if (!bWhole && (b1 < acrossLo || b2 > acrossHi))
                continue;
            const int mapped = top + inverse[static_cast<std::size_t>(a1 - top)];
            if (bRows) {
                SetRangeRow1(r, mapped);
                SetRangeRow2(r, mapped);
            } else {
                SetRangeCol1(r, mapped);
                SetRangeCol2(r, mapped);
            }
            changed = true;
        }
        if (changed)
            c->dwFlags |= GX_CELL_DIRTY;
    }
    PlaceCells(hSheet, moved);
} catch (const std::bad_alloc&) {
    AfxThrowMemoryException();
}
