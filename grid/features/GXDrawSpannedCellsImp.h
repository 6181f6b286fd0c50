#pragma once

#include "grid/engine/GXAbstractDrawSpannedCellsImp.h"

// Paints covered, merged and floated spans as one cell each: before a block is painted the
// spans in it are settled, its cells are marked as parts of their span (kGXPaintSpanned,
// kGXPaintCovered, kGXPaintSpanRest for all but the first cell in the block) sharing the
// style of the span's top-left cell, and the first cell paints the whole span once per pane,
// as if it were whole, clipped to the part the pane shows. Grid lines inside a span are not
// drawn: only the edge cells on the side that owns the line keep their line bits. One per
// grid, in its m_pDrawSpannedCellsImp slot, owned by the grid's delete list.
class CGXDrawSpannedCellsImp : public CGXAbstractDrawSpannedCellsImp
{
public:
    BOOL PrepareSpan(CGXGridCore* pGrid, CGXGridCore::DrawStruct& ds, int i, int j) override;
    BOOL DrawSpan(CGXGridCore* pGrid, CGXGridCore::DrawStruct& ds, int i, int j) override;
    BOOL EvaluateSpans(CGXGridCore* pGrid, const CGXRange& range, ROWCOL nTopRow,
                       ROWCOL nLeftCol, ROWCOL nFrozenRows, ROWCOL nFrozenCols,
                       CGXRange& changed) override;
};

// The "DrawSpannedCells" maker: installs the feature when the grid has none.
void GXInstallDrawSpannedCellsImp(CGXGridCore* pGrid);
