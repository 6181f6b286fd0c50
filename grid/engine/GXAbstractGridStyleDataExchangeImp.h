#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

class CArchive;
class CGXGridCore;
class CGXRangeList;
class CGXStyle;

// The interface of the style-exchange feature (grid slot m_pStyleDataExchangeImp), in slot
// order; the feature itself comes with the grid features.
class CGXAbstractGridStyleDataExchangeImp
{
public:
    virtual ~CGXAbstractGridStyleDataExchangeImp() = default;
    virtual BOOL CopyStylesToArchive(CGXGridCore* pGrid, CArchive& ar,
                                     const CGXRangeList& selList, BOOL bLoadBaseStyles) = 0;
    virtual BOOL GetClipboardStyle(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                   CGXStyle& style, BOOL bLoadBaseStyles) = 0;
    virtual BOOL PasteStylesFromArchive(CGXGridCore* pGrid, CArchive& ar, const CGXRange& range,
                                        BOOL bNoSizeCheck) = 0;
};
