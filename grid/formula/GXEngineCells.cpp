/*
 * Stores the cells of the formula engine's sheets and converts between cell references and text. A
 * cell record lives in a slot of a 32-cell block on one of the sheet's three lists, and once
 * entered it is also linked into a hash chain by position. The setters reserve memory, build a
 * complete new record and then swap it for the old one, so a failure leaves the sheet's contents
 * as they were. Row and column counts follow each entry and removal and keep the used range tight.
 * Locking a list postpones moving and freeing its blocks, so that a walk can go on while cells
 * change.
 */
#include "grid/formula/GXEngineCells.h"

#include "grid/engine/GXStyle.h"
#include "grid/formula/GXEngineRecalc.h"
#include "grid/formula/GXEngineNames.h"
#include "grid/formula/GXEngineState.h"
#include "grid/formula/GXFormulaEval.h"
#include "grid/formula/GXFormulaParser.h"
#include "grid/formula/GXFormulaScanner.h"
#include "platform/core/Exception.h"
#include "platform/core/TextCodec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr DWORD kFullMask = 0xFFFFFFFFu;

unsigned BucketOf(int row, int col, DWORD size)
{
    // The product may wrap, which is well defined for DWORD. A cell's bucket depends on the table
    // size, so a chain has to be looked up with the size of the table it is in.
    const DWORD key = static_cast<DWORD>(col) * 8388607u + static_cast<DWORD>(row);
    return key % size;
}

// Returns the chain head by reference so that callers can relink it. The reference is good until
// GrowBuckets replaces the table.
GX_ENGINE_CELL*& Chain(GX_ENGINE_SHEET* sheet, int row, int col)
{
    if (sheet->pGrownBuckets != nullptr)
        return sheet->pGrownBuckets[BucketOf(row, col, sheet->nGrownBuckets)];
    return sheet->buckets[BucketOf(row, col, GX_ENGINE_BUCKETS)];
}

// Chains stay short: past eight cells a chain on average the table grows fourfold.
void GrowBuckets(GX_ENGINE_SHEET* sheet)
{
    static const DWORD primes[] = {131071u, 524287u, 2097143u, 8388593u, 33554393u};
    const DWORD current = sheet->pGrownBuckets != nullptr ? sheet->nGrownBuckets
                                                          : static_cast<DWORD>(GX_ENGINE_BUCKETS);
    // With 131071 buckets the table is left alone up to 1048568 entered cells; one more moves it
    // to 524287 buckets.
    if (static_cast<DWORD>(sheet->nEntered) <= 8u * current)
        return;
    DWORD size = 0;
    for (DWORD p : primes)
        if (p > current) {
            size = p;
            break;
        }
    // Past the largest prime the table keeps its size and the chains just get longer.
    if (size == 0)
        return;
    // Allocated before any cell moves, so a failure leaves the old chains intact. Nothing clears
    // the table here: the code relies on EngineAlloc returning zeroed memory, as it also does for
    // new sheets, blocks and counts.
    auto** table = static_cast<GX_ENGINE_CELL**>(EngineAlloc(sizeof(GX_ENGINE_CELL*) * size));
    GX_ENGINE_CELL** old = sheet->pGrownBuckets != nullptr ? sheet->pGrownBuckets : sheet->buckets;
    for (DWORD b = 0; b < current; ++b) {
        while (GX_ENGINE_CELL* c = old[b]) {
            // Advancing the old head before relinking empties each old chain, so the sheet's
            // built-in buckets end up null when they are the source.
            old[b] = c->pNext;
            GX_ENGINE_CELL*& head = table[BucketOf(c->nRow, c->nCol, size)];
            c->pNext = head;
            head = c;
        }
    }
    // Null on the first growth, when the cells came from the built-in buckets, which are part of
    // the sheet record.
    EngineFree(sheet->pGrownBuckets);
    sheet->pGrownBuckets = table;
    sheet->nGrownBuckets = size;
}

// Finds the block from the cell's address alone: a cell in slot 5 is five records past cells[0],
// and cells[0] is a fixed offset into the block. This holds only while the slot bits in dwFlags
// are kept, so any code that writes the flags must preserve them.
GX_CELL_BLOCK* BlockOf(const GX_ENGINE_CELL* cell)
{
    const DWORD slot = (cell->dwFlags & GX_CELL_SLOT_MASK) >> GX_CELL_SLOT_SHIFT;
    const GX_ENGINE_CELL* first = cell - slot;
    return reinterpret_cast<GX_CELL_BLOCK*>(
        const_cast<char*>(reinterpret_cast<const char*>(first) - offsetof(GX_CELL_BLOCK, cells)));
}

// Leaves the block allocated and its pList set; the caller either frees it or pushes it back onto
// the same list.
void UnlinkBlock(GX_CELL_LIST* list, GX_CELL_BLOCK* b)
{
    if (b->pPrev != nullptr)
        b->pPrev->pNext = b->pNext;
    else
        list->pFirst = b->pNext;
    if (b->pNext != nullptr)
        b->pNext->pPrev = b->pPrev;
    else
        list->pLast = b->pPrev;
    b->pNext = b->pPrev = nullptr;
}

// The front is for blocks with a free slot. AllocEngineCell on an unlocked list looks at the first
// block and no further.
void PushBlockFront(GX_CELL_LIST* list, GX_CELL_BLOCK* b)
{
    b->pPrev = nullptr;
    b->pNext = list->pFirst;
    if (list->pFirst != nullptr)
        list->pFirst->pPrev = b;
    else
        list->pLast = b;
    list->pFirst = b;
}

// The back is for full blocks, out of the way of AllocEngineCell.
void PushBlockBack(GX_CELL_LIST* list, GX_CELL_BLOCK* b)
{
    b->pNext = nullptr;
    b->pPrev = list->pLast;
    if (list->pLast != nullptr)
        list->pLast->pNext = b;
    else
        list->pFirst = b;
    list->pLast = b;
}

GX_CELL_BLOCK* NewBlockFront(GX_CELL_LIST* list)
{
    auto* b = static_cast<GX_CELL_BLOCK*>(EngineAlloc(sizeof(GX_CELL_BLOCK)));
    // The back pointer is how a cell finds its list, through BlockOf.
    b->pList = list;
    PushBlockFront(list, b);
    return b;
}

// The first allocation is exact, later ones leave room: 10 entries grow to 14, 800 to 900 and
// 10000 to 11024, unless more is needed at once.
int GrowLength(int current, int needed)
{
    if (current == 0)
        return needed;
    int step = current < 32 ? 4 : (current < 8200 ? current / 8 : 1024);
    return std::max(current + step, needed);
}

void GrowCounts(int*& counts, int& length, int needed)
{
    if (length >= needed)
        return;
    const int newLength = GrowLength(length, needed);
    // The old array stays in place until the new one exists, so a failed allocation changes
    // nothing. The entries past the old length must start at zero, since they count cells.
    int* grown = static_cast<int*>(EngineAlloc(sizeof(int) * static_cast<std::size_t>(newLength)));
    if (counts != nullptr) {
        std::memcpy(grown, counts, sizeof(int) * static_cast<std::size_t>(length));
        EngineFree(counts);
    }
    counts = grown;
    length = newLength;
}

// Rows count from 1 and columns from 0, so row r uses entry r - 1 while column c needs c + 1
// entries. After the reservation made by the setters, these two calls find enough room and
// allocate nothing.
void NoteEntered(GX_ENGINE_SHEET* sheet, int row, int col)
{
    GrowCounts(sheet->pRowCounts, sheet->nRowCounts, row);
    GrowCounts(sheet->pColCounts, sheet->nColCounts, col + 1);
    ++sheet->pRowCounts[row - 1];
    ++sheet->pColCounts[col];
    GX_ENGINE_RANGE& used = sheet->usedRange;
    if (!sheet->bUsedRangeValid) {
        used = MakeEngineRange(row, col, row, col);
        sheet->bUsedRangeValid = TRUE;
        return;
    }
    if (row < RangeRow1(used)) SetRangeRow1(used, row);
    if (row > RangeRow2(used)) SetRangeRow2(used, row);
    if (col < RangeCol1(used)) SetRangeCol1(used, col);
    if (col > RangeCol2(used)) SetRangeCol2(used, col);
}

// Shrinks the used range when the removed cell was the last one in an edge row or column. The
// counts are lowered even when no used range is valid, to stay in step with the entered cells.
void NoteRemoved(GX_ENGINE_SHEET* sheet, int row, int col)
{
    ASSERT(row <= sheet->nRowCounts && col < sheet->nColCounts);
    --sheet->pRowCounts[row - 1];
    --sheet->pColCounts[col];
    if (!sheet->bUsedRangeValid)
        return;
    GX_ENGINE_RANGE& used = sheet->usedRange;
    int r1 = RangeRow1(used), r2 = RangeRow2(used), c1 = RangeCol1(used), c2 = RangeCol2(used);
    // With used rows 2 to 9, removing the last cell of row 9 while rows 7 and 8 are empty brings
    // the lower edge up to row 6. An emptied row inside the range moves no edge.
    if (sheet->pRowCounts[row - 1] == 0) {
        if (row == r1) {
            while (r1 <= r2 && sheet->pRowCounts[r1 - 1] == 0)
                ++r1;
        }
        if (r1 <= r2 && row == r2) {
            while (r2 >= r1 && sheet->pRowCounts[r2 - 1] == 0)
                --r2;
        }
        // No row in the used range has a cell left, so the sheet is empty and the next entry
        // starts a new range.
        if (r1 > r2) {
            sheet->bUsedRangeValid = FALSE;
            return;
        }
    }
    if (sheet->pColCounts[col] == 0) {
        if (col == c1) {
            while (c1 <= c2 && sheet->pColCounts[c1] == 0)
                ++c1;
        }
        if (c1 <= c2 && col == c2) {
            while (c2 >= c1 && sheet->pColCounts[c2] == 0)
                --c2;
        }
        if (c1 > c2) {
            sheet->bUsedRangeValid = FALSE;
            return;
        }
    }
    used = MakeEngineRange(r1, c1, r2, c2);
}

BOOL IsValidPosition(int row, int col)
{
    return row >= 1 && row <= GX_ENGINE_MAX_ROW && col >= 0 && col <= GX_ENGINE_MAX_COL;
}

// Takes the old cell's own style and deletes it.
CGXStyle* TakeOldCell(int hSheet, int row, int col)
{
    GX_ENGINE_CELL* old = FindEngineCell(hSheet, row, col);
    if (old == nullptr)
        return nullptr;
    CGXStyle* style = old->pStyle;
    // Cleared before the deletion, because FreeEngineCell deletes whatever style the cell still
    // holds. The caller now owns the style.
    old->pStyle = nullptr;
    DeleteEngineCell(hSheet, old);
    return style;
}

// Walks the blocks rather than the chains, so records that were allocated but not entered are
// released too. The cells are not unlinked one by one; the tables and counts are reset as a whole
// afterwards.
void FreeAllCells(GX_ENGINE_SHEET* sheet)
{
    for (GX_CELL_LIST& list : sheet->lists) {
        GX_CELL_BLOCK* b = list.pFirst;
        while (b != nullptr) {
            GX_CELL_BLOCK* next = b->pNext;
            for (int slot = 0; slot < 32; ++slot) {
                if ((b->dwMask & (1u << slot)) == 0)
                    continue;
                GX_ENGINE_CELL* cell = &b->cells[slot];
                delete cell->pStyle;
                if (cell->pFormula != nullptr)
                    FreeCompiledFormula(cell->pFormula);
                if (ValueKind(cell) == GX_VALUE_TEXT)
                    EngineFree(cell->value.pszText);
            }
            EngineFree(b);
            b = next;
        }
        // Resets the lock and cleanup flags along with the block pointers.
        list = GX_CELL_LIST{};
    }
    // The heads still point into the freed blocks, so they have to be cleared before the sheet is
    // used again.
    std::fill(std::begin(sheet->buckets), std::end(sheet->buckets), nullptr);
    EngineFree(sheet->pGrownBuckets);
    sheet->pGrownBuckets = nullptr;
    sheet->nGrownBuckets = 0;
    sheet->nEntered = 0;
    sheet->pUndoList = nullptr;
    EngineFree(sheet->pRowCounts);
    EngineFree(sheet->pColCounts);
    sheet->pRowCounts = sheet->pColCounts = nullptr;
    sheet->nRowCounts = sheet->nColCounts = 0;
    sheet->bUsedRangeValid = FALSE;
    sheet->usedRange = GX_ENGINE_RANGE{};
}

} // namespace

GX_ENGINE_RANGE MakeEngineCell(int row, int col, DWORD absFlags)
{
    GX_ENGINE_RANGE r;
    SetRangeRow1(r, row);
    SetRangeRow2(r, row);
    SetRangeCol1(r, col);
    SetRangeCol2(r, col);
    // Of absFlags just the first corner's two bits are taken; the lines below copy them to the
    // second corner, so both corners of a single cell agree.
    r.w2 |= GX_RANGE_SINGLE | (absFlags & (GX_RANGE_ROW1_ABS | GX_RANGE_COL1_ABS));
    if (absFlags & GX_RANGE_ROW1_ABS) r.w2 |= GX_RANGE_ROW2_ABS;
    if (absFlags & GX_RANGE_COL1_ABS) r.w2 |= GX_RANGE_COL2_ABS;
    return r;
}

// Takes the corners as given, in any order, and does not set GX_RANGE_SINGLE even when they are
// equal. Callers that need ordered corners use NormalizeRange.
GX_ENGINE_RANGE MakeEngineRange(int row1, int col1, int row2, int col2)
{
    GX_ENGINE_RANGE r;
    SetRangeRow1(r, row1);
    SetRangeRow2(r, row2);
    SetRangeCol1(r, col1);
    SetRangeCol2(r, col2);
    return r;
}

int CreateEngineSheet()
{
    GX_ENGINE_STATE* state = GetEngineState();
    void* memory = EngineAlloc(sizeof(GX_ENGINE_SHEET));
    auto* sheet = static_cast<GX_ENGINE_SHEET*>(memory);
    INT_PTR i = 0;
    // Reuses the first slot freed by DestroyEngineSheet. A handle is the index plus one, so 0 is
    // not a valid handle, and the handle of a destroyed sheet can later belong to a new one.
    for (; i < state->m_sheets.GetSize(); ++i)
        if (state->m_sheets[i] == nullptr)
            break;
    if (i < state->m_sheets.GetSize())
        state->m_sheets[i] = sheet;
    else
        i = state->m_sheets.Add(sheet);
    return static_cast<int>(i + 1);
}

// Throws on a handle that is out of range or whose sheet was destroyed, so callers need no null
// check.
GX_ENGINE_SHEET* GetEngineSheet(int hSheet)
{
    GX_ENGINE_STATE* state = GetEngineState();
    if (hSheet < 1 || hSheet > state->m_sheets.GetSize() || state->m_sheets[hSheet - 1] == nullptr)
        AfxThrowInvalidArgException();
    return static_cast<GX_ENGINE_SHEET*>(state->m_sheets[hSheet - 1]);
}

// Empties the sheet of cells, changed ranges and names but keeps its record, so the handle stays
// valid.
void ResetEngineSheetCells(int hSheet)
{
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    ClearChangedRanges(hSheet);
    FreeAllCells(sheet);
    ++sheet->nResetCount;
    FreeRangeNames(hSheet);
    if (sheet->pLastDeletedName != nullptr) {
        EngineFree(sheet->pLastDeletedName->pszName);
        EngineFree(sheet->pLastDeletedName);
        sheet->pLastDeletedName = nullptr;
    }
}

void DestroyEngineSheet(int hSheet)
{
    // After the release there is nothing to destroy, and nothing should be made again.
    GX_ENGINE_STATE* state = PeekEngineState();
    if (state == nullptr || hSheet < 1 || hSheet > state->m_sheets.GetSize() || state->m_sheets[hSheet - 1] == nullptr)
        return;
    GX_ENGINE_SHEET* sheet = static_cast<GX_ENGINE_SHEET*>(state->m_sheets[hSheet - 1]);
    ResetEngineSheetCells(hSheet);
    EngineFree(sheet);
    // The slot is kept and set to null. Removing it would shift the index, and so the handle, of
    // every later sheet.
    state->m_sheets[hSheet - 1] = nullptr;
}

// Bit i stands for lists[i]. The result holds just the lists this call locked, which makes nested
// locks work: with list 0 already locked, a request for bits 3 returns 2, and passing 2 to
// UnlockEngineLists leaves the outer lock in place. A locked list still accepts new cells and
// releases old ones; its existing blocks merely stay where they are.
int LockEngineLists(int hSheet, int listBits)
{
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    int locked = 0;
    for (int i = 0; i < 3; ++i) {
        if ((listBits & (1 << i)) != 0 && !sheet->lists[i].bLocked) {
            sheet->lists[i].bLocked = TRUE;
            locked |= 1 << i;
        }
    }
    return locked;
}

// Does the block work that was put off during the lock: empty blocks are freed and partly filled
// ones go to the front. That restores the order AllocEngineCell depends on, with free slots ahead
// of full blocks.
void UnlockEngineLists(int hSheet, int lockedBits)
{
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    for (int i = 0; i < 3; ++i) {
        if ((lockedBits & (1 << i)) == 0)
            continue;
        GX_CELL_LIST* list = &sheet->lists[i];
        list->bLocked = FALSE;
        if (!list->bCleanup)
            continue;
        list->bCleanup = FALSE;
        GX_CELL_BLOCK* b = list->pFirst;
        while (b != nullptr) {
            // Read first, because the block may be freed or moved to the front below.
            GX_CELL_BLOCK* next = b->pNext;
            b->bCleanup = FALSE;
            if (b->dwMask == 0) {
                UnlinkBlock(list, b);
                EngineFree(b);
            } else if (b->dwMask != kFullMask && b != list->pFirst) {
                UnlinkBlock(list, b);
                PushBlockFront(list, b);
            }
            b = next;
        }
    }
}

// An invalid position gives null, but an invalid sheet handle throws.
GX_ENGINE_CELL* FindEngineCell(int hSheet, int row, int col)
{
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    if (!IsValidPosition(row, col))
        return nullptr;
    for (GX_ENGINE_CELL* c = Chain(sheet, row, col); c != nullptr; c = c->pNext)
        if (c->nRow == row && c->nCol == col)
            return c;
    return nullptr;
}

// Does not look for a cell already at this position: the caller must have removed it, or the chain
// would hold two. ReplaceEngineCell and ReplaceWith take care of that.
void InsertEngineCell(int hSheet, GX_ENGINE_CELL* cell)
{
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    ASSERT(IsValidPosition(cell->nRow, cell->nCol));
    ASSERT((cell->dwFlags & GX_CELL_ENTERED) == 0);
    // Grow the counts first: a memory failure must leave the table as it was.
    GrowCounts(sheet->pRowCounts, sheet->nRowCounts, cell->nRow);
    GrowCounts(sheet->pColCounts, sheet->nColCounts, cell->nCol + 1);
    GrowBuckets(sheet);
    // Looked up after GrowBuckets, which may have replaced the table.
    GX_ENGINE_CELL*& head = Chain(sheet, cell->nRow, cell->nCol);
    cell->pNext = head;
    head = cell;
    cell->dwFlags |= GX_CELL_ENTERED;
    ++sheet->nEntered;
    NoteEntered(sheet, cell->nRow, cell->nCol);
}

// Takes the cell out of its chain and the counts without freeing it. A cell that is not in the
// chain changes nothing, so a record that was not entered can be passed too.
void UnlinkEngineCell(int hSheet, GX_ENGINE_CELL* cell)
{
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    if (!IsValidPosition(cell->nRow, cell->nCol))
        return;
    // Walks the links rather than the cells, so that removing the head and removing a later cell
    // are the same assignment.
    GX_ENGINE_CELL** link = &Chain(sheet, cell->nRow, cell->nCol);
    while (*link != nullptr && *link != cell)
        link = &(*link)->pNext;
    if (*link == nullptr)
        return;
    *link = cell->pNext;
    cell->pNext = nullptr;
    cell->dwFlags &= ~GX_CELL_ENTERED;
    --sheet->nEntered;
    NoteRemoved(sheet, cell->nRow, cell->nCol);
}

void DeleteEngineCell(int hSheet, GX_ENGINE_CELL* cell)
{
    if (cell == nullptr)
        return;
    UnlinkEngineCell(hSheet, cell);
    FreeEngineCell(cell);
}

GX_CELL_LIST* EngineCellList(const GX_ENGINE_CELL* cell)
{
    return BlockOf(cell)->pList;
}

// Returns a zeroed record that carries nothing but its slot number and is not yet entered. The
// caller must add flags with |= to keep that number.
GX_ENGINE_CELL* AllocEngineCell(GX_CELL_LIST* list)
{
    GX_CELL_BLOCK* b = nullptr;
    if (!list->bLocked) {
        // Blocks with room are kept in front, so if the first one is full they all are.
        b = list->pFirst;
        if (b == nullptr || b->dwMask == kFullMask)
            b = NewBlockFront(list);
    } else {
        // A locked list may be out of order, so it is searched. Blocks marked bCleanup lost a
        // formula cell during the lock; skipping them keeps that slot from being reused before the
        // unlock.
        for (b = list->pFirst; b != nullptr; b = b->pNext)
            if (b->dwMask != kFullMask && !b->bCleanup)
                break;
        if (b == nullptr)
            b = NewBlockFront(list);
    }
    // The lowest clear bit: a mask of binary 0111 gives slot 3. The block has a free slot here, so
    // the result is below 32.
    const int slot = std::countr_zero(~b->dwMask);
    b->dwMask |= 1u << slot;
    if (b->dwMask == kFullMask && b != list->pLast) {
        // Moving the block now would upset a walk that is standing on it, so the unlock is told to
        // clean up instead.
        if (list->bLocked) {
            list->bCleanup = TRUE;
        } else {
            UnlinkBlock(list, b);
            PushBlockBack(list, b);
        }
    }
    GX_ENGINE_CELL* cell = &b->cells[slot];
    std::memset(static_cast<void*>(cell), 0, sizeof(*cell));
    cell->dwFlags = static_cast<DWORD>(slot) << GX_CELL_SLOT_SHIFT;
    ++list->nCount;
    return cell;
}

// Of the value kinds, long text alone owns separate memory. Short text lies in the record, and an
// error's context pointer is dropped without being freed.
void FreeEngineCellValue(GX_ENGINE_CELL* cell)
{
    if (ValueKind(cell) == GX_VALUE_TEXT)
        EngineFree(cell->value.pszText);
    std::memset(&cell->value, 0, sizeof(cell->value));
    SetValueKind(cell, GX_VALUE_EMPTY);
}

// Releases the record and all it owns, but does not unlink it from the hash chain. An entered cell
// has to go through DeleteEngineCell, or its chain would keep a pointer to a freed slot.
void FreeEngineCell(GX_ENGINE_CELL* cell)
{
    GX_CELL_BLOCK* b = BlockOf(cell);
    GX_CELL_LIST* list = b->pList;
    const int slot = static_cast<int>((cell->dwFlags & GX_CELL_SLOT_MASK) >> GX_CELL_SLOT_SHIFT);
    ASSERT((b->dwMask & (1u << slot)) != 0);
    // Tested before pFormula is cleared below. The mark makes AllocEngineCell pass over this block
    // until the unlock.
    if (list->bLocked && cell->pFormula != nullptr)
        b->bCleanup = TRUE;
    delete cell->pStyle;
    cell->pStyle = nullptr;
    if (cell->pFormula != nullptr)
        FreeCompiledFormula(cell->pFormula);
    cell->pFormula = nullptr;
    FreeEngineCellValue(cell);
    b->dwMask &= ~(1u << slot);
    --list->nCount;
    // A block that has gained a free slot belongs in front, and an empty one is freed. Under a
    // lock both wait for UnlockEngineLists, so a walk's block pointer stays valid.
    if (b->dwMask != 0) {
        if (b != list->pFirst) {
            if (list->bLocked) {
                list->bCleanup = TRUE;
            } else {
                UnlinkBlock(list, b);
                PushBlockFront(list, b);
            }
        }
    } else if (list->bLocked) {
        list->bCleanup = TRUE;
    } else {
        UnlinkBlock(list, b);
        EngineFree(b);
    }
}

// Enters a finished record in place of whatever is at its position. Passing the cell that is
// already there changes nothing. The old cell's style is deleted with it, while ReplaceWith hands
// it on.
void ReplaceEngineCell(int hSheet, GX_ENGINE_CELL* cell)
{
    GX_ENGINE_CELL* old = FindEngineCell(hSheet, cell->nRow, cell->nCol);
    if (old != nullptr && old != cell)
        DeleteEngineCell(hSheet, old);
    if ((cell->dwFlags & GX_CELL_ENTERED) == 0)
        InsertEngineCell(hSheet, cell);
}

namespace {

// Stores text into the cell: in place up to 8 bytes, else as a separate copy.
void StoreCellText(GX_ENGINE_CELL* cell, const char* text, std::size_t length)
{
    if (length <= 8) {
        // The length is not stored, so the unused bytes must be zero: "abc" ends at its own zero,
        // and a text of exactly 8 bytes ends at the ninth byte that EngineCellText adds.
        std::memset(cell->value.szText, 0, sizeof(cell->value.szText));
        std::memcpy(cell->value.szText, text, length);
        SetValueKind(cell, GX_VALUE_SHORTTEXT);
    } else {
        // The kind is set after the copy exists. If the copy throws, a fresh cell is still marked
        // empty and can be freed without touching the pointer.
        cell->value.pszText = EngineStrDupN(text, length);
        SetValueKind(cell, GX_VALUE_TEXT);
    }
}

// Gives the number of bytes to keep, at most GX_ENGINE_MAX_TEXT.
std::size_t CutLength(const char* text, std::size_t length)
{
    if (length <= static_cast<std::size_t>(GX_ENGINE_MAX_TEXT))
        return length;
    // Step back over continuation bytes so that the cut never splits a character.
    std::size_t cut = GX_ENGINE_MAX_TEXT;
    std::size_t start = cut;
    while (start > 0 && (static_cast<BYTE>(text[start]) & 0xC0u) == 0x80u)
        --start;
    // text[cut] is the first byte dropped. If a three-byte character starts one byte before the
    // limit, start + 3 is past the cut, so the cut moves back to its start. Where no valid
    // sequence crosses the limit, the cut stays at the limit.
    const std::size_t seq = Utf8ValidSequenceLength(reinterpret_cast<const BYTE*>(text + start),
                                                    length - start);
    if (seq > 1 && start + seq > cut)
        cut = start;
    return cut;
}

} // namespace

namespace {

// Everything that entering a cell at (row, col) may allocate, done before anything changes:
// the stores below then replace the old cell without a failure half-way.
void ReserveEngineCell(GX_ENGINE_SHEET* sheet, int row, int col)
{
    GrowCounts(sheet->pRowCounts, sheet->nRowCounts, row);
    GrowCounts(sheet->pColCounts, sheet->nColCounts, col + 1);
    // Counts the new cell in advance, so that GrowBuckets decides as if it were entered. The later
    // call from InsertEngineCell sees no higher count and has nothing left to allocate. The count
    // is put back on both paths.
    ++sheet->nEntered;
    try {
        GrowBuckets(sheet);
    } catch (...) {
        --sheet->nEntered;
        throw;
    }
    --sheet->nEntered;
}

// Gives the old cell's own style to the new record, deletes the old cell and enters the new.
void ReplaceWith(int hSheet, GX_ENGINE_CELL* cell, int row, int col)
{
    cell->nRow = row;
    cell->nCol = col;
    // The old cell goes before the new one is entered, so the position does not hold two cells.
    // The new record must be complete by now, and its pStyle still null, since it is overwritten
    // here.
    cell->pStyle = TakeOldCell(hSheet, row, col);
    InsertEngineCell(hSheet, cell);
}

} // namespace

// Refuses an invalid position, a NaN or an infinity and leaves the old cell as it is. A number
// replaces the whole record, including any formula, but the cell keeps its style.
BOOL SetEngineCellNumber(int hSheet, int row, int col, double number)
{
    if (!IsValidPosition(row, col) || !std::isfinite(number))
        return FALSE;
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    ReserveEngineCell(sheet, row, col);
    GX_ENGINE_CELL* cell = AllocEngineCell(&sheet->lists[0]);
    cell->dwFlags |= GX_CELL_NUMBER;
    SetValueKind(cell, GX_VALUE_NUMBER);
    cell->value.dNumber = number;
    ReplaceWith(hSheet, cell, row, col);
    return TRUE;
}

BOOL SetEngineCellText(int hSheet, int row, int col, const char* text)
{
    if (!IsValidPosition(row, col))
        return FALSE;
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    CString unescaped;
    // A null text is stored as an empty one, which still makes a text cell.
    UnescapeStringLiteral(unescaped, text == nullptr ? "" : text);
    ReserveEngineCell(sheet, row, col);
    GX_ENGINE_CELL* cell = AllocEngineCell(&sheet->lists[0]);
    try {
        StoreCellText(cell, unescaped.GetString(), static_cast<std::size_t>(unescaped.GetLength()));
    } catch (...) {
        // The record is not entered yet, so it is freed directly rather than through
        // DeleteEngineCell.
        FreeEngineCell(cell);
        throw;
    }
    cell->dwFlags |= GX_CELL_TEXT;
    ReplaceWith(hSheet, cell, row, col);
    return TRUE;
}

namespace {

// Separates formulas whose value can depend on something outside them from constant ones: an
// expression with a cell, range, name or function node counts as a formula, one of just numbers
// and operators does not.
BOOL HasReferenceOrCall(const GX_COMPILED_FORMULA& f)
{
    for (int i = 0; i < f.nNodes; ++i) {
        switch (NodeKind(f.pNodes[i])) {
        case GX_NODE_CELL: case GX_NODE_RANGE: case GX_NODE_NAMED_CELL:
        case GX_NODE_NAMED_RANGE: case GX_NODE_FUNCTION:
            return TRUE;
        default:
            break;
        }
    }
    return FALSE;
}

} // namespace

BOOL SetEngineCellFormula(int hSheet, int row, int col, const char* text,
                          const GX_EVAL_VALUE* initialValue)
{
    if (!IsValidPosition(row, col))
        return FALSE;
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    GX_COMPILED_FORMULA compiled;
    // Compiled before anything is touched: text that does not compile leaves the old cell in
    // place.
    if (!CompileExpression(hSheet, text == nullptr ? "" : text, &compiled))
        return FALSE;
    const GX_NODE& root = compiled.pNodes[compiled.nRoot];
    // A plain number becomes an ordinary number cell with no formula record. The hex flag, a
    // constraint, an extension or a comment would be lost that way, so any of them keeps the
    // compiled form.
    const bool numberLiteral = NodeKind(root) == GX_NODE_NUMBER && (root.dwFlags & GX_NODE_HEX) == 0
        && compiled.nConstraint < 0 && compiled.nExtension < 0 && compiled.pszComment == nullptr;
    const BOOL isFormula = HasReferenceOrCall(compiled);
    GX_COMPILED_FORMULA* record = nullptr;
    GX_ENGINE_CELL* cell = nullptr;
    try {
        ReserveEngineCell(sheet, row, col);
        if (!numberLiteral)
            record = static_cast<GX_COMPILED_FORMULA*>(EngineAlloc(sizeof(GX_COMPILED_FORMULA)));
        // List 1 takes the formulas; number literals and constant formulas go to list 0 with the
        // other constants.
        cell = AllocEngineCell(&sheet->lists[numberLiteral || !isFormula ? 0 : 1]);
    } catch (...) {
        EngineFree(record);
        FreeCompiledFormulaContents(&compiled);
        throw;
    }
    if (numberLiteral) {
        cell->dwFlags |= GX_CELL_NUMBER;
        SetValueKind(cell, GX_VALUE_NUMBER);
        cell->value.dNumber = root.u.dNumber;
        // The number has been copied out, and nothing else of the compiled form is kept.
        FreeCompiledFormulaContents(&compiled);
    } else {
        *record = compiled;
        // The record took over the compiled parts by plain copy, so the local must not free them.
        // From here they are released with the cell, by FreeEngineCell.
        cell->pFormula = record;
        cell->dwFlags |= isFormula ? GX_CELL_FORMULA : GX_CELL_CONSTFORMULA;
        cell->nStamp = sheet->nGeneration;
        if (isFormula && initialValue != nullptr) {
            try {
                SetEngineCellValue(cell, initialValue);
            } catch (...) {
                FreeEngineCell(cell);
                throw;
            }
            // Set after the value is stored, so the cell is not marked as computed without one.
            cell->dwFlags |= GX_CELL_COMPUTED | GX_CELL_UPDATE;
        }
    }
    ReplaceWith(hSheet, cell, row, col);
    // A constant formula refers to nothing else, so its value is worked out at once. An initial
    // value passed for it is ignored.
    if (CellKind(cell) == GX_CELL_CONSTFORMULA)
        ComputeEngineCell(hSheet, cell);
    return TRUE;
}

void SetEngineCellValue(GX_ENGINE_CELL* cell, const GX_EVAL_VALUE* value)
{
    if (value->nKind == GX_EVAL_TEXT) {
        // The copy comes first: when it cannot be made the cell keeps its value.
        const char* text = value->u.pszText == nullptr ? "" : value->u.pszText;
        const std::size_t length = CutLength(text, std::strlen(text));
        // Text of up to 8 bytes needs no copy, and StoreCellText then allocates nothing, so
        // nothing can fail once the old value is gone.
        char* copy = length > 8 ? EngineStrDupN(text, length) : nullptr;
        FreeEngineCellValue(cell);
        if (copy != nullptr) {
            cell->value.pszText = copy;
            SetValueKind(cell, GX_VALUE_TEXT);
        } else {
            StoreCellText(cell, text, length);
        }
        return;
    }
    FreeEngineCellValue(cell);
    switch (value->nKind) {
    case GX_EVAL_NUMBER:
        cell->value.dNumber = value->u.dNumber;
        SetValueKind(cell, GX_VALUE_NUMBER);
        break;
    case GX_EVAL_NA:
        SetValueKind(cell, GX_VALUE_NA);
        break;
    case GX_EVAL_ERROR:
        cell->value.error.nCode = value->u.error.nCode;
        // The context string is not duplicated, so it has to outlive the cell's error value.
        cell->value.error.pszContext = value->u.error.pszContext;
        SetValueKind(cell, GX_VALUE_ERROR);
        break;
    // Any other kind leaves the cell empty, as FreeEngineCellValue set it.
    default:
        break;
    }
}

// Returns null when the cell holds no text. Long text is the cell's own memory and lasts until its
// value changes; short text is written to the caller's buffer and lasts as long as that does.
const char* EngineCellText(const GX_ENGINE_CELL* cell, char (&shortBuffer)[9])
{
    if (ValueKind(cell) == GX_VALUE_TEXT)
        return cell->value.pszText;
    if (ValueKind(cell) == GX_VALUE_SHORTTEXT) {
        std::memcpy(shortBuffer, cell->value.szText, 8);
        shortBuffer[8] = '\0';
        return shortBuffer;
    }
    return nullptr;
}

// Copies the formula and the long text but not the style: the clone comes back with the source's
// pStyle pointer. The caller must give one of the two another style or none, or it would be
// deleted twice.
GX_ENGINE_CELL* CloneEngineCell(GX_CELL_LIST* list, const GX_ENGINE_CELL* cell)
{
    GX_COMPILED_FORMULA* formula =
        cell->pFormula != nullptr ? CopyCompiledFormula(cell->pFormula) : nullptr;
    char* text = nullptr;
    GX_ENGINE_CELL* clone = nullptr;
    // All that can fail is done before the record is copied, so the clean-up has no half-filled
    // clone to deal with.
    try {
        if (ValueKind(cell) == GX_VALUE_TEXT)
            text = EngineStrDup(cell->value.pszText);
        clone = AllocEngineCell(list);
    } catch (...) {
        if (formula != nullptr)
            FreeCompiledFormula(formula);
        EngineFree(text);
        throw;
    }
    // The copy below overwrites the flags with the source's slot number, and BlockOf would then
    // find the wrong block. The entered flag is dropped too, because the clone is in no chain.
    const DWORD slotBits = clone->dwFlags & GX_CELL_SLOT_MASK;
    *clone = *cell;
    clone->pNext = nullptr;
    clone->dwFlags = (cell->dwFlags & ~(GX_CELL_SLOT_MASK | GX_CELL_ENTERED)) | slotBits;
    clone->pFormula = formula;
    if (text != nullptr)
        clone->value.pszText = text;
    return clone;
}

GX_ENGINE_CELL* CloneEngineCellWithStyle(GX_CELL_LIST* list, const GX_ENGINE_CELL* cell)
{
    // Copied first, so that a failure in either step leaves no clone holding the source's style.
    CGXStyle* style = cell->pStyle != nullptr ? new CGXStyle(*cell->pStyle) : nullptr;
    GX_ENGINE_CELL* clone = nullptr;
    try {
        clone = CloneEngineCell(list, cell);
    } catch (...) {
        delete style;
        throw;
    }
    clone->pStyle = style;
    return clone;
}

// Moves a record to another list by cloning and freeing. The cell must be unlinked beforehand, as
// FreeEngineCell does not do it, and the result still has to be entered.
GX_ENGINE_CELL* MoveEngineCellRecord(GX_CELL_LIST* list, GX_ENGINE_CELL* cell)
{
    GX_ENGINE_CELL* clone = CloneEngineCell(list, cell);
    // The clone holds this pointer now; left in place, the style would be deleted with the old
    // record.
    cell->pStyle = nullptr;
    FreeEngineCell(cell);
    return clone;
}

// Picks the cheaper of two walks: 3 rows by 4 columns is 12 lookups, which beats scanning lists of
// 500 cells, while a range larger than the lists is served by scanning them. Expects the corners
// in order, as NormalizeRange leaves them.
void BeginRangeIteration(int hSheet, const GX_ENGINE_RANGE& range, int listBits,
                         GX_RANGE_ITERATOR& it)
{
    it = GX_RANGE_ITERATOR{};
    it.pSheet = GetEngineSheet(hSheet);
    it.range = range;
    it.nListBits = listBits;
    LONGLONG cells = 0;
    for (int i = 0; i < 3; ++i)
        if (listBits & (1 << i))
            cells += it.pSheet->lists[i].nCount;
    const LONGLONG area = static_cast<LONGLONG>(RangeRow2(range) - RangeRow1(range) + 1)
                        * static_cast<LONGLONG>(RangeCol2(range) - RangeCol1(range) + 1);
    it.bByPosition = IsValidEngineRange(range) && area < cells;
    if (it.bByPosition) {
        it.nRow = RangeRow1(range);
        it.nCol = RangeCol1(range);
    } else {
        // One before the first list, since NextCellInRange steps forward before it looks.
        it.nList = -1;
    }
}

// Gives the next entered cell of the range on the chosen lists, or null at the end and on later
// calls. The order depends on the walk chosen: down each column in turn, or as the records happen
// to lie in their blocks.
GX_ENGINE_CELL* NextCellInRange(GX_RANGE_ITERATOR& it)
{
    if (it.pSheet == nullptr)
        return nullptr;
    if (it.bByPosition) {
        const int r2 = RangeRow2(it.range), c2 = RangeCol2(it.range);
        while (it.nCol <= c2) {
            const int row = it.nRow, col = it.nCol;
            // Steps on before the lookup, so that a return leaves the iterator at the next
            // position.
            if (++it.nRow > r2) {
                it.nRow = RangeRow1(it.range);
                ++it.nCol;
            }
            for (GX_ENGINE_CELL* c = Chain(it.pSheet, row, col); c; c = c->pNext) {
                if (c->nRow != row || c->nCol != col)
                    continue;
                // pList points into the sheet's own array, so the difference is the list's index.
                // A cell on an unwanted list ends this lookup, as a position has one cell.
                const int index = static_cast<int>(BlockOf(c)->pList - it.pSheet->lists);
                if (it.nListBits & (1 << index))
                    return c;
                break;
            }
        }
        it.pSheet = nullptr;
        return nullptr;
    }
    for (;;) {
        if (it.pBlock == nullptr) {
            do {
                ++it.nList;
            } while (it.nList < 3 && (it.nListBits & (1 << it.nList)) == 0);
            if (it.nList >= 3) {
                it.pSheet = nullptr;
                return nullptr;
            }
            it.pBlock = it.pSheet->lists[it.nList].pFirst;
            it.nSlot = 0;
            continue;
        }
        while (it.nSlot < 32) {
            GX_ENGINE_CELL* c = &it.pBlock->cells[it.nSlot];
            const bool used = (it.pBlock->dwMask & (1u << it.nSlot)) != 0;
            ++it.nSlot;
            // The lists can also hold records that are in no chain; these are passed over.
            if (used && (c->dwFlags & GX_CELL_ENTERED) && RangeContains(it.range, c->nRow, c->nCol))
                return c;
        }
        // Reads the current block again after the caller has handled its cells. If cells may be
        // freed or added meanwhile, the lists should be locked, or the block could be gone or
        // moved.
        it.pBlock = it.pBlock->pNext;
        it.nSlot = 0;
    }
}

void BeginListIteration(GX_CELL_LIST* list, GX_LIST_ITERATOR& it)
{
    it.pBlock = list->pFirst;
    it.nSlot = 0;
}

// Gives the records in use on the list whether they are entered or not, unlike NextCellInRange.
GX_ENGINE_CELL* NextListCell(GX_LIST_ITERATOR& it)
{
    while (it.pBlock != nullptr) {
        while (it.nSlot < 32) {
            const int slot = it.nSlot++;
            if (it.pBlock->dwMask & (1u << slot))
                return &it.pBlock->cells[slot];
        }
        it.pBlock = it.pBlock->pNext;
        it.nSlot = 0;
    }
    return nullptr;
}

// Rows 1 to 1000, columns 0 to 5, against used rows 3 to 20, columns 2 to 9, become rows 3 to 20,
// columns 2 to 5. When nothing overlaps, the range is left unchanged and the result is FALSE.
BOOL ClipToUsedRange(int hSheet, GX_ENGINE_RANGE& range)
{
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    if (!sheet->bUsedRangeValid || !RangesIntersect(range, sheet->usedRange))
        return FALSE;
    const GX_ENGINE_RANGE& u = sheet->usedRange;
    SetRangeRow1(range, std::max(RangeRow1(range), RangeRow1(u)));
    SetRangeRow2(range, std::min(RangeRow2(range), RangeRow2(u)));
    SetRangeCol1(range, std::max(RangeCol1(range), RangeCol1(u)));
    SetRangeCol2(range, std::min(RangeCol2(range), RangeCol2(u)));
    return TRUE;
}

// Checks each corner by itself; corners in reverse order still pass.
BOOL IsValidEngineRange(const GX_ENGINE_RANGE& r)
{
    return IsValidPosition(RangeRow1(r), RangeCol1(r)) && IsValidPosition(RangeRow2(r), RangeCol2(r));
}

BOOL RangesIntersect(const GX_ENGINE_RANGE& a, const GX_ENGINE_RANGE& b)
{
    // The bounds are inclusive: rows 1 to 3 and rows 3 to 5 meet in row 3.
    return RangeRow1(a) <= RangeRow2(b) && RangeRow1(b) <= RangeRow2(a)
        && RangeCol1(a) <= RangeCol2(b) && RangeCol1(b) <= RangeCol2(a);
}

// Compares positions alone, so A1 and $A$1 are equal here.
BOOL RangesEqual(const GX_ENGINE_RANGE& a, const GX_ENGINE_RANGE& b)
{
    return RangeRow1(a) == RangeRow1(b) && RangeRow2(a) == RangeRow2(b)
        && RangeCol1(a) == RangeCol1(b) && RangeCol2(a) == RangeCol2(b);
}

BOOL RangeContains(const GX_ENGINE_RANGE& r, int row, int col)
{
    return row >= RangeRow1(r) && row <= RangeRow2(r) && col >= RangeCol1(r) && col <= RangeCol2(r);
}

BOOL NormalizeRange(GX_ENGINE_RANGE& r)
{
    if (r.w2 & GX_RANGE_SINGLE) {
        // A single cell is defined by its first corner, so the second corner and its absolute
        // flags are rebuilt from it.
        SetRangeRow2(r, RangeRow1(r));
        SetRangeCol2(r, RangeCol1(r));
        r.w2 &= ~(GX_RANGE_ROW2_ABS | GX_RANGE_COL2_ABS);
        if (r.w2 & GX_RANGE_ROW1_ABS) r.w2 |= GX_RANGE_ROW2_ABS;
        if (r.w2 & GX_RANGE_COL1_ABS) r.w2 |= GX_RANGE_COL2_ABS;
        return IsValidEngineRange(r);
    }
    if (!IsValidEngineRange(r))
        return FALSE;
    // The absolute flag travels with its row: B$5..C2 becomes B2..C$5. Rows and columns are
    // swapped independently, so C2..B5 becomes B2..C5.
    if (RangeRow2(r) < RangeRow1(r)) {
        const int r1 = RangeRow1(r), r2 = RangeRow2(r);
        SetRangeRow1(r, r2);
        SetRangeRow2(r, r1);
        const DWORD a1 = r.w2 & GX_RANGE_ROW1_ABS, a2 = r.w2 & GX_RANGE_ROW2_ABS;
        r.w2 &= ~(GX_RANGE_ROW1_ABS | GX_RANGE_ROW2_ABS);
        if (a1) r.w2 |= GX_RANGE_ROW2_ABS;
        if (a2) r.w2 |= GX_RANGE_ROW1_ABS;
    }
    if (RangeCol2(r) < RangeCol1(r)) {
        const int c1 = RangeCol1(r), c2 = RangeCol2(r);
        SetRangeCol1(r, c2);
        SetRangeCol2(r, c1);
        const DWORD a1 = r.w2 & GX_RANGE_COL1_ABS, a2 = r.w2 & GX_RANGE_COL2_ABS;
        r.w2 &= ~(GX_RANGE_COL1_ABS | GX_RANGE_COL2_ABS);
        if (a1) r.w2 |= GX_RANGE_COL2_ABS;
        if (a2) r.w2 |= GX_RANGE_COL1_ABS;
    }
    return TRUE;
}

namespace {

bool IsAsciiLetter(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

// One corner: "$"? letters "$"? digits. Advances p; FALSE on anything else.
BOOL ParseCorner(const char*& p, int& row, int& col, BOOL& rowAbs, BOOL& colAbs)
{
    colAbs = *p == '$';
    if (colAbs)
        ++p;
    if (!IsAsciiLetter(*p))
        return FALSE;
    long long column = 0;
    while (IsAsciiLetter(*p)) {
        const int letter = (*p >= 'a' ? *p - 'a' : *p - 'A') + 1;
        // Letters count from A = 1 in base 26: AB is 1 * 26 + 2 = 28, column 27. Once past the
        // limit the value stops growing, so a long run of letters cannot overflow and is still
        // refused below.
        if (column <= GX_ENGINE_MAX_COL + 1)
            column = column * 26 + letter;
        ++p;
    }
    if (column - 1 > GX_ENGINE_MAX_COL)
        return FALSE;
    rowAbs = *p == '$';
    if (rowAbs)
        ++p;
    if (*p < '0' || *p > '9')
        return FALSE;
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
        // Stops growing past the limit, as for the letters. Leading zeros are accepted, so A007 is
        // row 7, while A0 is refused below.
        if (value <= GX_ENGINE_MAX_ROW)
            value = value * 10 + (*p - '0');
        ++p;
    }
    if (value < 1 || value > GX_ENGINE_MAX_ROW)
        return FALSE;
    row = static_cast<int>(value);
    col = static_cast<int>(column - 1);
    return TRUE;
}

} // namespace

// Accepts the whole text or nothing: a cell such as $B3, or two corners joined by "..", ":.", "."
// or ":". The range is written on success alone.
BOOL ParseCellReference(const char* text, GX_ENGINE_RANGE& range)
{
    if (text == nullptr)
        return FALSE;
    const char* p = text;
    int row1, col1;
    BOOL rowAbs1, colAbs1;
    if (!ParseCorner(p, row1, col1, rowAbs1, colAbs1))
        return FALSE;
    DWORD abs = (rowAbs1 ? GX_RANGE_ROW1_ABS : 0) | (colAbs1 ? GX_RANGE_COL1_ABS : 0);
    if (*p == '\0') {
        range = MakeEngineCell(row1, col1, abs);
        return TRUE;
    }
    // The two-character forms are tried first; otherwise the second dot would be left for
    // ParseCorner, which refuses it.
    if (p[0] == '.' && p[1] == '.')
        p += 2;
    else if (p[0] == ':' && p[1] == '.')
        p += 2;
    else if (p[0] == '.' || p[0] == ':')
        p += 1;
    else
        return FALSE;
    int row2, col2;
    BOOL rowAbs2, colAbs2;
    if (!ParseCorner(p, row2, col2, rowAbs2, colAbs2) || *p != '\0')
        return FALSE;
    GX_ENGINE_RANGE r = MakeEngineRange(row1, col1, row2, col2);
    r.w2 |= abs | (rowAbs2 ? GX_RANGE_ROW2_ABS : 0) | (colAbs2 ? GX_RANGE_COL2_ABS : 0);
    // Puts B5..A2 in order as A2..B5. It cannot fail, because ParseCorner has already checked both
    // corners against the limits.
    NormalizeRange(r);
    range = r;
    return TRUE;
}

namespace {

// Letters of a column into out (at least 4 bytes); FALSE beyond 4095.
BOOL LettersOf(int col, char* out)
{
    if (col < 0 || col > GX_ENGINE_MAX_COL) {
        out[0] = '\0';
        return FALSE;
    }
    char reversed[4];
    int n = 0;
    int value = col + 1;
    while (value > 0) {
        // There is no zero digit, so one is taken off before each division: column 27 starts as
        // 28, gives 27 % 26 = 1 for B, then 0 for A, and reads AB. The last column, 4095, is FAN,
        // so three letters and the end fit.
        --value;
        reversed[n++] = static_cast<char>('A' + value % 26);
        value /= 26;
    }
    for (int i = 0; i < n; ++i)
        out[i] = reversed[n - 1 - i];
    out[n] = '\0';
    return TRUE;
}

int AppendCorner(char* out, std::size_t size, int row, int col, BOOL rowAbs, BOOL colAbs)
{
    char letters[4];
    LettersOf(col, letters);
    // Returns what snprintf does: the full length even when the text was cut, or a negative number
    // on failure. FormatCellReference checks for both.
    return std::snprintf(out, size, "%s%s%s%d", colAbs ? "$" : "", letters, rowAbs ? "$" : "", row);
}

} // namespace

// The result lies in the engine state's one text buffer, which FormatCellName and
// FormatCellReference also use. Copy it before calling any of the three again. An invalid column
// gives an empty string.
const char* ColumnLetters(int col)
{
    char* buffer = GetEngineState()->m_szText;
    LettersOf(col, buffer);
    return buffer;
}

const char* FormatCellName(int row, int col)
{
    char* buffer = GetEngineState()->m_szText;
    AppendCorner(buffer, sizeof(GetEngineState()->m_szText), row, col, FALSE, FALSE);
    return buffer;
}

const char* FormatCellReference(const GX_ENGINE_RANGE& r)
{
    char* buffer = GetEngineState()->m_szText;
    const std::size_t size = sizeof(GetEngineState()->m_szText);
    int n = AppendCorner(buffer, size, RangeRow1(r), RangeCol1(r), (r.w2 & GX_RANGE_ROW1_ABS) != 0,
                         (r.w2 & GX_RANGE_COL1_ABS) != 0);
    // A range is written with "..", whichever separator it was typed with, and the check leaves
    // out the second corner when the first filled the buffer. A range of two equal corners still
    // prints both, as in A1..A1.
    if ((r.w2 & GX_RANGE_SINGLE) == 0 && n > 0 && static_cast<std::size_t>(n) + 2 < size) {
        buffer[n++] = '.';
        buffer[n++] = '.';
        AppendCorner(buffer + n, size - static_cast<std::size_t>(n), RangeRow2(r), RangeCol2(r),
                     (r.w2 & GX_RANGE_ROW2_ABS) != 0, (r.w2 & GX_RANGE_COL2_ABS) != 0);
    }
    return buffer;
}

// Takes bare letters in either case and returns the column from 0, so "ab" gives 27. Null, an
// empty text, any other character or a column past the limit gives -1.
int ParseColumnLetters(const char* text)
{
    if (text == nullptr || !IsAsciiLetter(*text))
        return -1;
    long long column = 0;
    for (; *text != '\0'; ++text) {
        if (!IsAsciiLetter(*text))
            return -1;
        if (column <= GX_ENGINE_MAX_COL + 1)
            column = column * 26 + ((*text >= 'a' ? *text - 'a' : *text - 'A') + 1);
    }
    return column - 1 > GX_ENGINE_MAX_COL ? -1 : static_cast<int>(column - 1);
}
