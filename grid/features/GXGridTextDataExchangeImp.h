#pragma once

#include "grid/engine/GXAbstractGridTextDataExchangeImp.h"

// Turns cells into plain text and text back into cells: one line per row, the core's copy
// separator between cells, each cell's display text through its control; a paste hands each
// piece of text to its cell's control in one transaction. The clipboard copy and paste, the
// drop target and the record browser go through it. One per grid, in its
// m_pTextDataExchangeImp slot, owned by the grid's delete list.
class CGXGridTextDataExchangeImp : public CGXAbstractGridTextDataExchangeImp
{
public:
    // Writes the text and one terminating zero (the clipboard's text convention) to the file.
    // FALSE when cancelled or when every cell's text was empty.
    BOOL CopyRangesToText(CGXGridCore* pGrid, CFile& file, const CGXRangeList& selList) override;
    CString GetCellCopyText(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol) override;
    // Reads at most size bytes, up to the first zero.
    BOOL PasteTextRange(CGXGridCore* pGrid, LPCTSTR pszText, size_t size,
                        const CGXRange& range) override;
    BOOL PasteTextToCell(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszText,
                         UINT flags, const CGXStyle* pOldStyle) override;
    BOOL CalcBufferDimension(CGXGridCore* pGrid, LPCTSTR pszText, size_t size, ROWCOL& nRows,
                             ROWCOL& nCols) override;
};

// The "TextDataExchange" maker: installs the feature once per grid.
void GXInstallTextDataExchangeImp(CGXGridCore* pGrid);
