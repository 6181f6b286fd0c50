#pragma once

#include "grid/engine/GXAbstractGridCutPasteImp.h"
#include "platform/core/Types.h"

// The Edit menu's Cut, Copy and Paste for a grid: the current cell's control while it edits,
// else the selected cells (the current cell without a selection), written to the clipboard as
// text and as styles through the exchange features. With the parameter object's direct
// switches on, a paste inside the grid copies (or, after a cut, moves) the cells themselves;
// the clipboard then also carries a marker naming the copying parameter object. One per grid,
// in its m_pCutPasteImp slot, owned by the grid's delete list.
class CGXGridCutPasteImp : public CGXAbstractGridCutPasteImp
{
public:
    // The marker's bytes: the copying process's id and its parameter object's serial number,
    // each a little-endian DWORD.
    static constexpr UINT kMarkerSize = 8;

    BOOL CanCopy(CGXGridCore* pGrid) override;
    // FALSE, and nothing written, while another window holds the clipboard open.
    BOOL Copy(CGXGridCore* pGrid) override;
    BOOL CopyRange(CGXGridCore* pGrid, const CGXRangeList& selList) override;
    BOOL CopyTextToClipboard(CGXGridCore* pGrid, const CGXRangeList& selList) override;
    BOOL CopyStylesToClipboard(CGXGridCore* pGrid, const CGXRangeList& selList,
                               BOOL bLoadBaseStyles) override;
    BOOL CanCut(CGXGridCore* pGrid) override;
    // With the direct-move switch the cells only get marked; the next paste moves them.
    // Without it they are copied and cleared at once, one undo step.
    BOOL Cut(CGXGridCore* pGrid) override;
    BOOL CutRange(CGXGridCore* pGrid, const CGXRangeList& selList, BOOL bStyleOrValue) override;
    BOOL CanPaste(CGXGridCore* pGrid) override;
    BOOL CanPasteFormat(CGXGridCore* pGrid) override;
    // Refuses a selection of several ranges with a box.
    BOOL Paste(CGXGridCore* pGrid) override;
    BOOL PasteCellsDirect(CGXGridCore* pGrid, const CGXRange& range) override;
    // The clipboard must be open. The styles format wins over the text.
    BOOL PasteClipboardData(CGXGridCore* pGrid, const CGXRange& range) override;
    BOOL ConfirmPaste(CGXGridCore* pGrid) override;

    // The clipboard format of the direct-copy marker, registered on first use.
    static UINT GetDirectCopyFormat();
    // The marker of this process for a parameter object, and whether bytes are one naming
    // it. Bytes of another size never match.
    static void MakeMarker(DWORD dwSerial, BYTE (&bytes)[kMarkerSize]);
    static BOOL IsOwnMarker(const BYTE* pBytes, SIZE_T size, DWORD dwSerial);
};

// The "CutPaste" maker: installs the feature once per grid.
void GXInstallCutPasteImp(CGXGridCore* pGrid);
