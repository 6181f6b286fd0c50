#pragma once

#include "grid/formula/GXEngineTypes.h"

// Sheets and the cell table.
int CreateEngineSheet();
void DestroyEngineSheet(int hSheet);
// Raises CInvalidArgException for a handle outside the table or of a destroyed sheet.
GX_ENGINE_SHEET* GetEngineSheet(int hSheet);
// The reset's engine work: no cells, no names, no changes; settings, counter and message stay.
void ResetEngineSheetCells(int hSheet);

int LockEngineLists(int hSheet, int listBits);
void UnlockEngineLists(int hSheet, int lockedBits);

// Keeps all of a sheet's lists locked for a scope, also when an allocation fails.
class CEngineListLock
{
public:
    explicit CEngineListLock(int hSheet)
        : m_hSheet(hSheet), m_locked(LockEngineLists(hSheet, GX_LIST_ALL)) {}
    ~CEngineListLock() { UnlockEngineLists(m_hSheet, m_locked); }
    CEngineListLock(const CEngineListLock&) = delete;
    CEngineListLock& operator=(const CEngineListLock&) = delete;

private:
    int m_hSheet;
    int m_locked;
};

GX_ENGINE_CELL* FindEngineCell(int hSheet, int row, int col);
void InsertEngineCell(int hSheet, GX_ENGINE_CELL* cell);
void UnlinkEngineCell(int hSheet, GX_ENGINE_CELL* cell);
void DeleteEngineCell(int hSheet, GX_ENGINE_CELL* cell);
GX_ENGINE_CELL* AllocEngineCell(GX_CELL_LIST* list);
void FreeEngineCell(GX_ENGINE_CELL* cell);
GX_CELL_LIST* EngineCellList(const GX_ENGINE_CELL* cell);
// Frees what a cell's value holds (a separate text) and clears the value.
void FreeEngineCellValue(GX_ENGINE_CELL* cell);
// Replaces the cell at the record's position (style kept by the newcomer when it has none) and
// enters the record.
void ReplaceEngineCell(int hSheet, GX_ENGINE_CELL* cell);

BOOL SetEngineCellNumber(int hSheet, int row, int col, double number);
BOOL SetEngineCellText(int hSheet, int row, int col, const char* text);
BOOL SetEngineCellFormula(int hSheet, int row, int col, const char* text,
                          const struct GX_EVAL_VALUE* initialValue);
void SetEngineCellValue(GX_ENGINE_CELL* cell, const GX_EVAL_VALUE* value);
// Text of a cell holding text (either kind), or nullptr; buffer holds at least 9 bytes.
const char* EngineCellText(const GX_ENGINE_CELL* cell, char (&shortBuffer)[9]);

GX_ENGINE_CELL* CloneEngineCell(GX_CELL_LIST* list, const GX_ENGINE_CELL* cell);
GX_ENGINE_CELL* CloneEngineCellWithStyle(GX_CELL_LIST* list, const GX_ENGINE_CELL* cell);
GX_ENGINE_CELL* MoveEngineCellRecord(GX_CELL_LIST* list, GX_ENGINE_CELL* cell);

// Iteration keeps its position in the caller's iterator, so iterations nest.
struct GX_RANGE_ITERATOR
{
    GX_ENGINE_SHEET* pSheet = nullptr;
    GX_ENGINE_RANGE range;
    int nListBits = 0;
    BOOL bByPosition = FALSE;
    int nRow = 0;
    int nCol = 0;
    int nList = 0;
    GX_CELL_BLOCK* pBlock = nullptr;
    int nSlot = 0;
};

void BeginRangeIteration(int hSheet, const GX_ENGINE_RANGE& range, int listBits,
                         GX_RANGE_ITERATOR& it);
GX_ENGINE_CELL* NextCellInRange(GX_RANGE_ITERATOR& it);

struct GX_LIST_ITERATOR
{
    GX_CELL_BLOCK* pBlock = nullptr;
    int nSlot = 0;
};
void BeginListIteration(GX_CELL_LIST* list, GX_LIST_ITERATOR& it);
GX_ENGINE_CELL* NextListCell(GX_LIST_ITERATOR& it);

BOOL ClipToUsedRange(int hSheet, GX_ENGINE_RANGE& range);
BOOL IsValidEngineRange(const GX_ENGINE_RANGE& range);
BOOL RangesIntersect(const GX_ENGINE_RANGE& a, const GX_ENGINE_RANGE& b);
BOOL RangesEqual(const GX_ENGINE_RANGE& a, const GX_ENGINE_RANGE& b);
BOOL RangeContains(const GX_ENGINE_RANGE& range, int row, int col);
BOOL NormalizeRange(GX_ENGINE_RANGE& range);
BOOL ParseCellReference(const char* text, GX_ENGINE_RANGE& range);
// These three return the engine's shared text buffer.
const char* FormatCellReference(const GX_ENGINE_RANGE& range);
const char* ColumnLetters(int col);
const char* FormatCellName(int row, int col);
// The column of the letters, or -1 (no letters, other characters, beyond 4095).
int ParseColumnLetters(const char* text);
