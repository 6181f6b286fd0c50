#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CFindReplaceDialog;
class CGXControl;
class CGXGridCore;
class CGXStyle;

// The find-and-replace state: one for the process, shared by every grid. The feature keeps it
// and hands it to the cell controls, which search and replace in their cells by it.
struct GX_FR_STATE
{
    BOOL bFindOnly = FALSE;       // the open dialog finds only (FALSE: it replaces)
    CString strFind;              // the text last searched for
    CString strFindUpper;         // strFind as compared: upper case unless bCase
    CString strReplace;
    BOOL bCase = FALSE;           // match case
    BOOL bNext = TRUE;            // search down the column
    // Set by the dialog's first Replace All and never cleared: from then on every replace-all
    // runs inside one undo transaction. A replace-all called before that records no enclosing
    // transaction.
    BOOL bTransaction = FALSE;
    // The composed style of the cell a search is looking at while it calls the cell's
    // control, which then needs not compose it again; NULL at other times.
    const CGXStyle* pStyle = nullptr;

    // strFindUpper from strFind and bCase (the locale's upper case); run whenever either
    // changes.
    void PrepareSearchText();
    // A replace's search: both texts (NULL for none), case and direction, prepared.
    void SetReplaceSearch(LPCTSTR pszFind, LPCTSTR pszReplace, BOOL bMatchCase, BOOL bDown);
};

// The one state of the process (the open dialog and its owner are the core's
// GetFindReplaceState()).
GX_FR_STATE& GXGetFindReplaceState();
// Puts the state back as it starts (the library's shut-down).
void GXResetFindReplaceState();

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
