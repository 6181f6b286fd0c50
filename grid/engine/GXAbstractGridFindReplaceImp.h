#pragma once

#include "platform/core/Types.h"

class CFindReplaceDialog;
class CGXGridCore;

// The interface of the find-and-replace feature (grid slot m_pFindReplaceImp), as far as the
// core forwards to it, in slot order; the feature itself comes with the grid features.
// TODO(grid features issue): the cell search the core does not reach sits between FindText
// and FindNextMatch.
class CGXAbstractGridFindReplaceImp
{
public:
    virtual ~CGXAbstractGridFindReplaceImp() = default;
    virtual void ShowFindReplaceDialog(CGXGridCore* pGrid, BOOL bFindOnly) = 0;
    virtual void FindText(CGXGridCore* pGrid, LPCTSTR pszFind, BOOL bNext, BOOL bCase) = 0;
    virtual BOOL FindNextMatch(CGXGridCore* pGrid, ROWCOL& nRow, ROWCOL nCol,
                               BOOL bSetCell) = 0;
    virtual BOOL RepeatLastFind(CGXGridCore* pGrid, BOOL bSetCell) = 0;
    virtual void ReplaceText(CGXGridCore* pGrid, LPCTSTR pszFind, BOOL bNext, BOOL bCase,
                             LPCTSTR pszReplace) = 0;
    virtual void ReplaceAll(CGXGridCore* pGrid, LPCTSTR pszFind, LPCTSTR pszReplace,
                            BOOL bCase) = 0;
    virtual void OnFindReplace(CGXGridCore* pGrid, CFindReplaceDialog* pDialog) = 0;
};
