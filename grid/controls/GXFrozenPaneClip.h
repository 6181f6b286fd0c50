#pragma once

#include "grid/engine/GXGridCore.h"
#include "platform/ui/gdi/Rect.h"

class CDC;
class CWnd;

// An editor window laid over the active cell at rcEditor (grid window coordinates) stands
// partly over the frozen rows or columns when the cell is scrolled beneath them (below the
// frozen rows but above the top row, or likewise for columns). Then only the part inside the
// clip box of pDC and the grid rectangle may paint: the editor's own paint is dropped, that
// part asked for again and the caret hidden, so the frozen cells stay whole. Answers whether
// the cell lay under them.
BOOL GXClipEditorToVisiblePart(CGXGridCore* pGrid, CDC* pDC, CWnd* pEditor, ROWCOL nRow,
                               ROWCOL nCol, const CRect& rcEditor);
