/*
 * Pure interface for a grid's clipboard work: each operation receives the grid it acts on, so the
 * interface itself holds no state.
 */
#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

class CGXGridCore;
class CGXRangeList;

// The interface of the cut-copy-paste feature (grid slot m_pCutPasteImp), in slot order; the
// feature itself comes with the grid features.
class CGXAbstractGridCutPasteImp
{
public:
    // Virtual so that deleting through this base runs the implementation's own destructor.
    virtual ~CGXAbstractGridCutPasteImp() = default;
    // Inserting or reordering virtuals shifts the slots after them, so callers and implementations
    // must then be rebuilt together.
    virtual BOOL CanCopy(CGXGridCore* pGrid) = 0;
    virtual BOOL Copy(CGXGridCore* pGrid) = 0;
    // Takes its ranges from the caller, where Copy is given only the grid.
    virtual BOOL CopyRange(CGXGridCore* pGrid, const CGXRangeList& selList) = 0;
    virtual BOOL CopyTextToClipboard(CGXGridCore* pGrid, const CGXRangeList& selList) = 0;
    virtual BOOL CopyStylesToClipboard(CGXGridCore* pGrid, const CGXRangeList& selList,
                                       BOOL bLoadBaseStyles) = 0;
    virtual BOOL CanCut(CGXGridCore* pGrid) = 0;
    virtual BOOL Cut(CGXGridCore* pGrid) = 0;
    virtual BOOL CutRange(CGXGridCore* pGrid, const CGXRangeList& selList, BOOL bStyleOrValue) = 0;
    virtual BOOL CanPaste(CGXGridCore* pGrid) = 0;
    virtual BOOL CanPasteFormat(CGXGridCore* pGrid) = 0;
    virtual BOOL Paste(CGXGridCore* pGrid) = 0;
    virtual BOOL PasteCellsDirect(CGXGridCore* pGrid, const CGXRange& range) = 0;
    virtual BOOL PasteClipboardData(CGXGridCore* pGrid, const CGXRange& range) = 0;
    virtual BOOL ConfirmPaste(CGXGridCore* pGrid) = 0;
};
