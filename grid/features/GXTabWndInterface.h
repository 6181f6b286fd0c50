#pragma once

#include "grid/engine/GXTabNameListener.h"

class CGXTabWnd;

// How a grid reads and sets the name of the tab that shows it: through the tab window that is
// its nearest parent. One per process, made by the first tab window and owned by the
// application data (its tab-name listener).
class CGXTabWndInterface : public CGXTabNameListener
{
public:
    // With bSet the window's tab takes the name (the sheet is not told); else the name is
    // the tab's, empty when the window has no tab.
    virtual void GetOrSetSheetName(CWnd* pWnd, CString& strName, BOOL bSet);
    CString GetTabName(CWnd* pWnd, int nTab) override;

    // The engine's side: a name the grid holds (bNamed) goes to its tab; an unnamed grid
    // leaves the tab as it is.
    void SetSheetName(CWnd* pGridWnd, LPCTSTR pszName, BOOL bNamed) override;
    void GetSheetName(CString& strName, CWnd* pGridWnd, BOOL bActivate) override;

    // The tab window that is the nearest parent of the window, or NULL.
    static CGXTabWnd* FindTabWnd(CWnd* pWnd);
};
