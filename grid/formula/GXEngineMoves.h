#pragma once

#include "grid/formula/GXEngineTypes.h"

BOOL CopyEngineCells(int hSheet, const GX_ENGINE_RANGE& source, int destRow, int destCol);
BOOL MoveEngineCells(int hSheet, const GX_ENGINE_RANGE& source, int destRow, int destCol);
BOOL ClearEngineRange(int hSheet, const GX_ENGINE_RANGE& range);
BOOL InsertEngineRows(int hSheet, int row, int count);
BOOL InsertEngineCols(int hSheet, int col, int count);
BOOL RemoveEngineRows(int hSheet, int row, int count);
BOOL RemoveEngineCols(int hSheet, int col, int count);
BOOL MoveEngineRowsOrCols(int hSheet, BOOL bRows, int first, int last, int dest);
int MapMovedPosition(int position, int first, int last, int dest);
void MapMovedPositions(int& position1, int& position2, int first, int last, int dest);

// The engine's part of sorting rows (bRows) or columns of a range: order[i] is the old
// relative position of the row (column) that goes to relative position i. Cells move, single-
// row (single-column) references into the range follow them and their formulas become dirty.
// A whole-rows range (for rows; whole columns for columns) ignores the other dimension.
void ApplyEngineOrder(int hSheet, BOOL bRows, const GX_ENGINE_RANGE& range, BOOL bWhole,
                      const DWORD* order, int count);
// One operation per direction, for the formula sheet's row and column orders.
inline void ApplyEngineRowOrder(int hSheet, const GX_ENGINE_RANGE& range, BOOL bWholeRows,
                                const DWORD* order, int count)
{
    ApplyEngineOrder(hSheet, TRUE, range, bWholeRows, order, count);
}
inline void ApplyEngineColOrder(int hSheet, const GX_ENGINE_RANGE& range, BOOL bWholeCols,
                                const DWORD* order, int count)
{
    ApplyEngineOrder(hSheet, FALSE, range, bWholeCols, order, count);
}
