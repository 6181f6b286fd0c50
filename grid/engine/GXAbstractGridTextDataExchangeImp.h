/*
 * Declares the calls that turn a grid's selected ranges into text in a file and turn a text buffer
 * back into cell contents. It holds no state, so each call names the grid it works for.
 */
#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CFile;
class CGXGridCore;
class CGXRangeList;
class CGXStyle;

// The interface of the text-exchange feature (grid slot m_pTextDataExchangeImp), in slot
// order; the feature itself comes with the grid features.
class CGXAbstractGridTextDataExchangeImp
{
public:
    virtual ~CGXAbstractGridTextDataExchangeImp() = default;
    virtual BOOL CopyRangesToText(CGXGridCore* pGrid, CFile& file,
                                  const CGXRangeList& selList) = 0;
    virtual CString GetCellCopyText(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol) = 0;
    virtual BOOL PasteTextRange(CGXGridCore* pGrid, LPCTSTR pszText, size_t size,
                                const CGXRange& range) = 0;
    virtual BOOL PasteTextToCell(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszText,
                                 UINT flags, const CGXStyle* pOldStyle) = 0;
    // The dimensions come back through nRows and nCols, because the BOOL result has no room for
    // them.
    virtual BOOL CalcBufferDimension(CGXGridCore* pGrid, LPCTSTR pszText, size_t size,
                                     ROWCOL& nRows, ROWCOL& nCols) = 0;
};
