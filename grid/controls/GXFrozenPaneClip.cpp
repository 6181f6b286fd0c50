/*
 * Limits an editor's repaint to the part not covered by frozen cells.
 */
#include "grid/controls/GXFrozenPaneClip.h"

#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Wnd.h"

BOOL GXClipEditorToVisiblePart(CGXGridCore* pGrid, CDC* pDC, CWnd* pEditor, ROWCOL nRow,
                               ROWCOL nCol, const CRect& rcEditor)
{
    // With 2 frozen rows and top row 10, rows 3 to 9 lie underneath; rows 2 and 10 do not.
    const BOOL underRows = nRow > pGrid->GetFrozenRows() && nRow < pGrid->GetTopRow();
    const BOOL underCols = nCol > pGrid->GetFrozenCols() && nCol < pGrid->GetLeftCol();
    if (!underRows && !underCols)
        return FALSE;
    CRect gridRect;
    pGrid->GetGridRect(&gridRect);
    // A DC without a clip box of its own is clipped by the grid alone.
    CRect clip;
    if (pDC->GetClipBox(&clip) == ERROR)
        clip = gridRect;
    CRect visible;
    visible.IntersectRect(&clip, &gridRect);
    visible.IntersectRect(&visible, &rcEditor);
    visible.OffsetRect(-rcEditor.left, -rcEditor.top);
    // Must come before InvalidateRect: validating afterwards would drop the part just asked for.
    pEditor->ValidateRect(nullptr);
    if (!visible.IsRectEmpty())
        pEditor->InvalidateRect(&visible, TRUE);
    pEditor->HideCaret();
    return TRUE;
}
