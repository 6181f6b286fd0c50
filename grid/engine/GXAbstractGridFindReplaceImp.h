#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

class CFindReplaceDialog;
class CGXControl;
class CGXGridCore;
struct GX_FR_STATE;    // the process-wide find state, defined with the feature

// The interface of the find-and-replace feature (grid slot m_pFindReplaceImp), as far as the
// core and the cell controls forward to it, in slot order; the feature itself comes with the
// grid features.
class CGXAbstractGridFindReplaceImp
{
public:
    virtual ~CGXAbstractGridFindReplaceImp() = default;
    virtual void ShowFindReplaceDialog(CGXGridCore* pGrid, BOOL bFindOnly) = 0;
    virtual void FindText(CGXGridCore* pGrid, LPCTSTR pszFind, BOOL bNext, BOOL bCase) = 0;
    // Searches one cell's text for its control; TRUE when found.
    virtual BOOL FindInCell(CGXControl* pControl, GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol,
                            BOOL bCurrentPos, BOOL bSetCell) = 0;
    virtual BOOL FindNextMatch(CGXGridCore* pGrid, ROWCOL& nRow, ROWCOL nCol,
                               BOOL bSetCell) = 0;
    virtual BOOL RepeatLastFind(CGXGridCore* pGrid, BOOL bSetCell) = 0;
    virtual void ReplaceText(CGXGridCore* pGrid, LPCTSTR pszFind, BOOL bNext, BOOL bCase,
                             LPCTSTR pszReplace) = 0;
    virtual void ReplaceAll(CGXGridCore* pGrid, LPCTSTR pszFind, LPCTSTR pszReplace,
                            BOOL bCase) = 0;
    virtual void OnFindReplace(CGXGridCore* pGrid, CFindReplaceDialog* pDialog) = 0;
    // Replaces every match in one cell's text for its control; TRUE when anything was replaced.
    virtual BOOL ReplaceInCell(CGXControl* pControl, GX_FR_STATE& find, ROWCOL nRow,
                               ROWCOL nCol) = 0;
};
