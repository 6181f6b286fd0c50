#pragma once

#include "grid/formula/GXEngineTypes.h"
#include "platform/core/Object.h"

// The engine's undo record of one change: cell records the change removed or overwrote, those
// the recalculation after it overwrote, the range to recalculate when it is applied and a
// deleted range name. Made by the formula sheet, handed to the grid's undo commands, which
// own it. The cell records stay in their engine sheet's lists, outside its cell table.
class CGXUndoEngineCellsInfo : public CObject
{
    DECLARE_DYNCREATE(CGXUndoEngineCellsInfo)
public:
    CGXUndoEngineCellsInfo() = default;
    ~CGXUndoEngineCellsInfo() override;
    CGXUndoEngineCellsInfo(const CGXUndoEngineCellsInfo&) = delete;
    CGXUndoEngineCellsInfo& operator=(const CGXUndoEngineCellsInfo&) = delete;

    GX_ENGINE_CELL* m_pCells = nullptr;         // chained through pNext
    GX_ENGINE_CELL* m_pRecalcCells = nullptr;
    GX_ENGINE_RANGE m_range;
    GX_RANGE_NAME* m_pRangeName = nullptr;
    // The sheet whose lists hold the records; a record that outlives its sheet frees nothing.
    int m_hSheet = 0;
    DWORD m_nSheetResets = 0;
};

// Whether the records of a sheet, taken when it had been reset that many times, still live.
BOOL EngineCellsAlive(int hSheet, DWORD nResets);
// Frees a chain of cell records kept outside the cell table.
void FreeEngineCellChain(GX_ENGINE_CELL*& chain);
// Appends chain b at the front of a (b's records first).
void PrependEngineCellChain(GX_ENGINE_CELL*& a, GX_ENGINE_CELL* b);
