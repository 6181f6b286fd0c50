#pragma once

#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

// The interface of the spanned-cell drawing feature (grid slot m_pDrawSpannedCellsImp), as far
// as the painting of the core calls it, in slot order; the feature itself comes with the grid
// features. i and j index the pass's rows and columns.
class CGXAbstractDrawSpannedCellsImp
{
public:
    virtual ~CGXAbstractDrawSpannedCellsImp() = default;
    // Before the cell is prepared: TRUE when it belongs to a span, which then marks it (0x0040)
    // and may give it the span's style; the core leaves such a cell alone.
    virtual BOOL PrepareSpan(CGXGridCore* pGrid, CGXGridCore::DrawStruct& ds, int i, int j) = 0;
    // Instead of the cell's own drawing: TRUE when the span drew it (or nothing is to be drawn).
    virtual BOOL DrawSpan(CGXGridCore* pGrid, CGXGridCore::DrawStruct& ds, int i, int j) = 0;
    // Before a block is painted: lets the spans in the range (with the panes the scroll
    // position and frozen counts give) settle; TRUE when one changed, `changed` its range.
    virtual BOOL EvaluateSpans(CGXGridCore* pGrid, const CGXRange& range, ROWCOL nTopRow,
                               ROWCOL nLeftCol, ROWCOL nFrozenRows, ROWCOL nFrozenCols,
                               CGXRange& changed) = 0;
};
