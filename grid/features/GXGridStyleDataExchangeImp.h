#pragma once

#include "grid/engine/GXAbstractGridStyleDataExchangeImp.h"

// Copies blocks of cells with their whole formatting and values between grids: a block is its
// row and column counts and an array of the cells' styles (NULL for a cell without a style of
// its own) in the archive's object form; a paste stores it back into a target range in one
// transaction, growing or clipping the grid as the clipboard flags allow. The clipboard's
// private format and the drop target go through it. One per grid, in its
// m_pStyleDataExchangeImp slot, owned by the grid's delete list.
class CGXGridStyleDataExchangeImp : public CGXAbstractGridStyleDataExchangeImp
{
public:
    // The largest block a copy writes and a paste takes, in rows and in columns.
    static constexpr DWORD kMaxBlockSide = 32767;

    // Each cell's style is written as soon as it is composed: after FALSE (a cancel, a
    // refused size, an archive error) the archive holds no whole block and is dropped.
    BOOL CopyStylesToArchive(CGXGridCore* pGrid, CArchive& ar, const CGXRangeList& selList,
                             BOOL bLoadBaseStyles) override;
    BOOL GetClipboardStyle(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, CGXStyle& style,
                           BOOL bLoadBaseStyles) override;
    // A block that is not one this feature writes (counts above the limit, an array of
    // another size, an element that is not a style, bytes that end early) is refused whole,
    // with the framework's invalid-format box, before anything is stored.
    BOOL PasteStylesFromArchive(CGXGridCore* pGrid, CArchive& ar, const CGXRange& range,
                                BOOL bNoSizeCheck) override;
};

// The "StyleDataExchange" maker: installs the feature once per grid.
void GXInstallStyleDataExchangeImp(CGXGridCore* pGrid);
