#pragma once

#include "grid/formula/GXEngineTypes.h"

void AddChangedRange(int hSheet, const GX_ENGINE_RANGE& range);
void ClearChangedRanges(int hSheet);
int CountChangedRanges(int hSheet);
BOOL DependsOnChangedRange(int hSheet, const GX_ENGINE_CELL* cell);
// Computes a formula cell for the current pass, its inputs first. The walk over inputs keeps
// its own stack on the heap, so a long chain of references cannot exhaust the thread's stack.
void EvaluateEngineCell(int hSheet, GX_ENGINE_CELL* cell);
int RecalcPass(int hSheet);
BOOL RecalcSheet(int hSheet);
BOOL RecalcSheetAll(int hSheet);
int CountConstraintViolations(int hSheet, GX_CELL_LIST* list);
