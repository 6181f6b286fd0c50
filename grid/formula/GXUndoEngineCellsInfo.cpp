/*
 * Ties saved cell records to the life of their engine sheet, so that an undo record frees its
 * chains only while that sheet still holds them.
 */
#include "grid/formula/GXUndoEngineCellsInfo.h"

#include "grid/formula/GXEngineCells.h"
#include "grid/formula/GXEngineMemObjState.h"
#include "grid/formula/GXEngineState.h"

IMPLEMENT_DYNCREATE(CGXUndoEngineCellsInfo, CObject)

BOOL EngineCellsAlive(int hSheet, DWORD nResets)
{
    GX_ENGINE_STATE* state = PeekEngineState();
    if (state == nullptr || hSheet < 1 || hSheet > state->m_sheets.GetSize() ||
        state->m_sheets[hSheet - 1] == nullptr)
        return FALSE;
    // Handles start at 1, so handle 1 is slot 0. The count must match too, because a reset sheet
    // can keep its handle after its old records are gone.
    return static_cast<GX_ENGINE_SHEET*>(state->m_sheets[hSheet - 1])->nResetCount == nResets;
}

void FreeEngineCellChain(GX_ENGINE_CELL*& chain)
{
    while (chain != nullptr) {
        GX_ENGINE_CELL* next = chain->pNext;
        FreeEngineCell(chain);
        chain = next;
    }
}

void PrependEngineCellChain(GX_ENGINE_CELL*& a, GX_ENGINE_CELL* b)
{
    if (b == nullptr)
        return;
    // With a = 1,2 and b = 3,4 the result is 3,4,1,2.
    GX_ENGINE_CELL* last = b;
    while (last->pNext != nullptr)
        last = last->pNext;
    last->pNext = a;
    a = b;
}

CGXUndoEngineCellsInfo::~CGXUndoEngineCellsInfo()
{
    // A reset or a release of the engine already freed the records with their sheet.
    if (!EngineCellsAlive(m_hSheet, m_nSheetResets))
        return;
    FreeEngineCellChain(m_pCells);
    FreeEngineCellChain(m_pRecalcCells);
    if (m_pRangeName != nullptr) {
        EngineFree(m_pRangeName->pszName);
        EngineFree(m_pRangeName);
    }
}
