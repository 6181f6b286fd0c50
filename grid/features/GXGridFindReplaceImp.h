#pragma once

#include "grid/engine/GXAbstractGridFindReplaceImp.h"

// Finds and replaces text in the cells of one column with the common find and replace dialog:
// from the current cell down or up, never wrapping round, comparing each cell's display text.
// One per grid in its m_pFindReplaceImp slot, owned by the grid's delete list; all grids share
// the process-wide GX_FR_STATE and one dialog.
class CGXGridFindReplaceImp : public CGXAbstractGridFindReplaceImp
{
public:
    void ShowFindReplaceDialog(CGXGridCore* pGrid, BOOL bFindOnly) override;
    void FindText(CGXGridCore* pGrid, LPCTSTR pszFind, BOOL bNext, BOOL bCase) override;
    BOOL FindInCell(CGXControl* pControl, GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol,
                    BOOL bCurrentPos, BOOL bSetCell) override;
    BOOL FindNextMatch(CGXGridCore* pGrid, ROWCOL& nRow, ROWCOL nCol, BOOL bSetCell) override;
    BOOL RepeatLastFind(CGXGridCore* pGrid, BOOL bSetCell) override;
    void ReplaceText(CGXGridCore* pGrid, LPCTSTR pszFind, BOOL bNext, BOOL bCase,
                     LPCTSTR pszReplace) override;
    void ReplaceAll(CGXGridCore* pGrid, LPCTSTR pszFind, LPCTSTR pszReplace,
                    BOOL bCase) override;
    void OnFindReplace(CGXGridCore* pGrid, CFindReplaceDialog* pDialog) override;
    BOOL ReplaceInCell(CGXControl* pControl, GX_FR_STATE& find, ROWCOL nRow,
                       ROWCOL nCol) override;

private:
    CGXGridCore* m_pGrid = nullptr;    // the grid this feature last opened the dialog for
};

// The "FindReplace" maker.
void GXInstallFindReplaceImp(CGXGridCore* pGrid);
