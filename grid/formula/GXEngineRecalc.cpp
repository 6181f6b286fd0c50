/*
 * Recomputes a sheet's formula cells after changes, inputs first where no cycle prevents it.
 * AddChangedRange collects what changed; RecalcSheet then runs RecalcPass, which marks as dirty
 * the formulas that touch a recorded range, raises the sheet's generation and evaluates. Marking
 * covers direct references only: indirect dependents are recomputed because an input carries a
 * newer nStamp than they do. When a cycle was met, further passes follow, and the recorded ranges
 * are dropped at the end.
 */
#include "grid/formula/GXEngineRecalc.h"

#include "grid/formula/GXChangedRangeIndex.h"
#include "grid/formula/GXEngineCells.h"
#include "grid/formula/GXEngineState.h"
#include "grid/formula/GXFormulaEval.h"
#include "platform/core/Exception.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <vector>

void AddChangedRange(int hSheet, const GX_ENGINE_RANGE& range)
try {
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    if (sheet->pChangedIndex == nullptr)
        sheet->pChangedIndex = new CGXChangedRangeIndex;
    // The record is allocated before the index learns the range, so a failed allocation cannot
    // leave the index with a range that the list lacks.
    auto* record = static_cast<GX_CHANGED_RANGE*>(EngineAlloc(sizeof(GX_CHANGED_RANGE)));
    try {
        if (!sheet->pChangedIndex->Add(range)) {
            EngineFree(record);
            return;
        }
    } catch (...) {
        EngineFree(record);
        throw;
    }
    record->range = range;
    record->pNext = sheet->pChangedRanges;
    sheet->pChangedRanges = record;
} catch (const std::bad_alloc&) {
    AfxThrowMemoryException();
}

void ClearChangedRanges(int hSheet)
{
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    while (sheet->pChangedRanges != nullptr) {
        GX_CHANGED_RANGE* next = sheet->pChangedRanges->pNext;
        EngineFree(sheet->pChangedRanges);
        sheet->pChangedRanges = next;
    }
    // List and index are dropped together: DependsOnChangedRange dereferences the index whenever
    // the list is not empty.
    delete sheet->pChangedIndex;
    sheet->pChangedIndex = nullptr;
}

int CountChangedRanges(int hSheet)
{
    int n = 0;
    for (GX_CHANGED_RANGE* r = GetEngineSheet(hSheet)->pChangedRanges; r != nullptr; r = r->pNext)
        ++n;
    return n;
}

BOOL DependsOnChangedRange(int hSheet, const GX_ENGINE_CELL* cell)
{
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    // No recorded change means that everything counts as changed, so a recalculation with an empty
    // list marks every entered formula cell.
    if (sheet->pChangedRanges == nullptr)
        return TRUE;
    const CGXChangedRangeIndex& index = *sheet->pChangedIndex;
    if (index.ContainsCell(cell->nRow, cell->nCol))
        return TRUE;
    const GX_COMPILED_FORMULA* f = cell->pFormula;
    if (f == nullptr)
        return FALSE;
    // All nodes are tested, including those of the constraint and those flagged GX_NODE_NOT_INPUT,
    // which the input walk in NextInput leaves out.
    for (int i = 0; i < f->nNodes; ++i) {
        const GX_NODE& n = f->pNodes[i];
        switch (NodeKind(n)) {
        case GX_NODE_CELL:
            if (index.ContainsCell(RangeRow1(n.u.range), RangeCol1(n.u.range)))
                return TRUE;
            break;
        case GX_NODE_RANGE:
            if (index.Meets(n.u.range))
                return TRUE;
            break;
        case GX_NODE_NAMED_CELL:
            if (index.ContainsCell(RangeRow1(n.u.pName->range), RangeCol1(n.u.pName->range)))
                return TRUE;
            break;
        case GX_NODE_NAMED_RANGE:
            if (index.Meets(n.u.pName->range))
                return TRUE;
            break;
        default:
            break;
        }
    }
    return FALSE;
}

namespace {

// One cell of the input walk.
struct WalkFrame
{
    GX_ENGINE_CELL* cell;
    int nNode;                      // next node to look at
    bool inRange;
    GX_RANGE_ITERATOR it;
    bool needs;
    bool stopped;
    GX_ENGINE_CELL* pending;        // input being computed below this frame
    std::vector<bool> skip;         // nodes of the constraint expression
};

// Marks the expression rooted at index; mark must have one element per node. Links below 0 mean no
// operand, and a node already marked is not entered again.
void MarkSubtree(const GX_NODE* nodes, int index, std::vector<bool>& mark)
{
    std::vector<int> todo{index};
    while (!todo.empty()) {
        const int i = todo.back();
        todo.pop_back();
        if (i < 0 || mark[static_cast<std::size_t>(i)])
            continue;
        mark[static_cast<std::size_t>(i)] = true;
        const GX_NODE& n = nodes[i];
        if (NodeKind(n) == GX_NODE_RELATIVE) {
            todo.push_back(n.u.rel.nColExpr);
            todo.push_back(n.u.rel.nRowExpr);
        } else if (NodeKind(n) == GX_NODE_OPERATOR || NodeKind(n) == GX_NODE_EXTENSION
                   || NodeKind(n) == GX_NODE_FUNCTION || NodeKind(n) == GX_NODE_ARG) {
            todo.push_back(n.nLink1);
            todo.push_back(n.nLink2);
        }
    }
}

void StartFrame(std::vector<WalkFrame>& stack, GX_ENGINE_CELL* cell)
{
    // GX_CELL_COMPUTED is set on entry, not when the value is ready, so that a cell is walked once
    // per pass and a cycle stops at a cell already on the stack instead of descending forever.
    cell->dwFlags |= GX_CELL_COMPUTED | GX_CELL_EVALUATING;
    WalkFrame f{};
    f.cell = cell;
    f.needs = (cell->dwFlags & GX_CELL_DIRTY) != 0;
    const GX_COMPILED_FORMULA* formula = cell->pFormula;
    if (formula != nullptr && formula->nConstraint >= 0) {
        f.skip.assign(static_cast<std::size_t>(formula->nNodes), false);
        MarkSubtree(formula->pNodes, formula->nConstraint, f.skip);
    }
    stack.push_back(std::move(f));
}

// The next input of the frame's cell (a formula cell), or nullptr when there is none.
GX_ENGINE_CELL* NextInput(int hSheet, WalkFrame& f)
{
    const GX_COMPILED_FORMULA* formula = f.cell->pFormula;
    for (;;) {
        // An unfinished range is resumed before the next node is looked at; nNode, inRange and it
        // keep the position between calls.
        if (f.inRange) {
            GX_ENGINE_CELL* c = NextCellInRange(f.it);
            if (c != nullptr) {
                if (c->pFormula != nullptr)
                    return c;
                continue;
            }
            f.inRange = false;
        }
        if (formula == nullptr || f.nNode >= formula->nNodes)
            return nullptr;
        const int i = f.nNode++;
        const GX_NODE& n = formula->pNodes[i];
        if ((n.dwFlags & GX_NODE_NOT_INPUT) != 0 || (!f.skip.empty() && f.skip[static_cast<std::size_t>(i)]))
            continue;
        const GX_ENGINE_RANGE* range = nullptr;
        bool single = false;
        switch (NodeKind(n)) {
        case GX_NODE_CELL: range = &n.u.range; single = true; break;
        case GX_NODE_NAMED_CELL: range = &n.u.pName->range; single = true; break;
        case GX_NODE_RANGE: range = &n.u.range; break;
        case GX_NODE_NAMED_RANGE: range = &n.u.pName->range; break;
        default: break;
        }
        if (range == nullptr)
            continue;
        if (single) {
            GX_ENGINE_CELL* c = FindEngineCell(hSheet, RangeRow1(*range), RangeCol1(*range));
            if (c != nullptr && c->pFormula != nullptr)
                return c;
            continue;
        }
        BeginRangeIteration(hSheet, *range, GX_LIST_FORMULA, f.it);
        f.inRange = true;
    }
}

void AfterInput(GX_ENGINE_SHEET* sheet, WalkFrame& f, const GX_ENGINE_CELL* input)
{
    if (input->dwFlags & GX_CELL_CYCLE)
        sheet->bCycleMet = TRUE;
    // A cell without GX_CELL_ENTERED is given up: no more inputs are walked, it is not computed,
    // and a dirty flag stays set.
    if ((f.cell->dwFlags & GX_CELL_ENTERED) == 0) {
        f.stopped = true;
        return;
    }
    // An input computed in a later generation makes this cell stale. If A1 was recomputed at stamp
    // 7, a B1 of stamp 6 that reads it is computed too, though it was never marked dirty; had A1
    // kept stamp 5, it alone would not make B1 stale.
    if (input->nStamp > f.cell->nStamp)
        f.needs = true;
}

} // namespace

void EvaluateEngineCell(int hSheet, GX_ENGINE_CELL* cell)
try {
    if (cell->dwFlags & GX_CELL_COMPUTED)
        return;
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    std::vector<WalkFrame> stack;
    StartFrame(stack, cell);
    try {
        while (!stack.empty()) {
            WalkFrame& f = stack.back();
            if (f.pending != nullptr) {
                GX_ENGINE_CELL* input = f.pending;
                f.pending = nullptr;
                AfterInput(sheet, f, input);
            }
            GX_ENGINE_CELL* input = f.stopped ? nullptr : NextInput(hSheet, f);
            if (input != nullptr) {
                // An input still under evaluation closes a cycle. If A1 reads B1 and B1 reads A1,
                // a walk from A1 flags B1 here and does not enter A1 again; AfterInput sets
                // bCycleMet once the walk is back at A1.
                if (input->dwFlags & GX_CELL_EVALUATING)
                    f.cell->dwFlags |= GX_CELL_CYCLE;
                if ((input->dwFlags & GX_CELL_COMPUTED) == 0) {
                    f.pending = input;
                    StartFrame(stack, input);       // f may move: not used after this
                    continue;
                }
                AfterInput(sheet, f, input);
                continue;
            }
            GX_ENGINE_CELL* done = f.cell;
            const bool compute = f.needs && !f.stopped;
            if (compute) {
                // The dirty flag goes only after the computation, so a cell whose computation
                // throws is still dirty.
                ComputeEngineCell(hSheet, done);
                done->dwFlags &= ~GX_CELL_DIRTY;
                done->nStamp = sheet->nGeneration;
            }
            done->dwFlags &= ~GX_CELL_EVALUATING;
            stack.pop_back();
        }
    } catch (...) {
        // An enclosing evaluation is being ended: nothing on the walk is being evaluated now.
        for (WalkFrame& f : stack)
            f.cell->dwFlags &= ~GX_CELL_EVALUATING;
        throw;
    }
} catch (const std::bad_alloc&) {
    AfxThrowMemoryException();
}

int CountConstraintViolations(int hSheet, GX_CELL_LIST* list)
{
    int count = 0;
    GX_LIST_ITERATOR it;
    BeginListIteration(list, it);
    while (GX_ENGINE_CELL* c = NextListCell(it)) {
        if ((c->dwFlags & GX_CELL_ENTERED) == 0 || ValueKind(c) == GX_VALUE_ERROR)
            continue;
        if (!CheckCellConstraint(hSheet, c))
            ++count;
    }
    return count;
}

// Returns the number of constraint violations, but also 0 when checking is off or the message slot
// is taken, as nothing is counted then.
int RecalcPass(int hSheet)
{
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    bool changed = false;
    GX_LIST_ITERATOR it;
    BeginListIteration(&sheet->lists[1], it);
    while (GX_ENGINE_CELL* c = NextListCell(it)) {
        if ((c->dwFlags & GX_CELL_ENTERED) == 0)
            continue;
        // All entered cells lose these marks before the first one is evaluated, since evaluation
        // runs ahead along inputs and skips cells that still carry GX_CELL_COMPUTED.
        c->dwFlags &= ~(GX_CELL_COMPUTED | GX_CELL_EVALUATING | GX_CELL_CYCLE);
        if (DependsOnChangedRange(hSheet, c)) {
            c->dwFlags |= GX_CELL_DIRTY;
            changed = true;
        }
    }
    const int locked = LockEngineLists(hSheet, GX_LIST_ALL);
    try {
        if (changed) {
            // A new generation makes this pass's stamps newer than those of earlier passes. Under
            // a recalculation method other than 1 the cells are only marked here and stay dirty.
            ++sheet->nGeneration;
            if (sheet->nRecalcMethod == 1) {
                BeginListIteration(&sheet->lists[1], it);
                while (GX_ENGINE_CELL* c = NextListCell(it))
                    if ((c->dwFlags & GX_CELL_ENTERED) && (c->dwFlags & GX_CELL_COMPUTED) == 0)
                        EvaluateEngineCell(hSheet, c);
            }
        }
    } catch (...) {
        UnlockEngineLists(hSheet, locked);
        throw;
    }
    UnlockEngineLists(hSheet, locked);
    if (sheet->nConstraintCheck && sheet->bMessageSlotFree) {
        const int count = CountConstraintViolations(hSheet, &sheet->lists[0])
                        + CountConstraintViolations(hSheet, &sheet->lists[1]);
        if (count == 0)
            return 0;
        if (count == 1)
            std::snprintf(sheet->szMessage, sizeof sheet->szMessage, "There is 1 constraint violation!");
        else
            std::snprintf(sheet->szMessage, sizeof sheet->szMessage,
                          "There are %d constraint violations!", count);
        sheet->bMessageSlotFree = FALSE;
        return count;
    }
    return 0;
}

BOOL RecalcSheet(int hSheet)
{
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    // Manual mode drops the recorded changes without computing; if the list is still empty at the
    // next recalculation, every entered formula counts as changed.
    if (sheet->nManualRecalc) {
        ClearChangedRanges(hSheet);
        return FALSE;
    }
    sheet->bCycleMet = FALSE;
    RecalcPass(hSheet);
    if (sheet->bCycleMet) {
        for (int i = 0; i < sheet->nIterationLimit; ++i) {
            const int violations = RecalcPass(hSheet);
            if (sheet->nConstraintCheck && violations == 0)
                break;
        }
    }
    // The ranges are dropped only after the last pass, because each pass marks its dirty cells
    // from them.
    ClearChangedRanges(hSheet);
    return TRUE;
}

// Lifts manual mode for one RecalcSheet call and then puts the setting back. What gets marked
// still depends on the recorded ranges; with none recorded, that is every entered formula cell.
BOOL RecalcSheetAll(int hSheet)
{
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    const std::int32_t manual = sheet->nManualRecalc;
    sheet->nManualRecalc = 0;
    const BOOL result = RecalcSheet(hSheet);
    sheet->nManualRecalc = manual;
    return result;
}
