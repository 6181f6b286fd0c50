#pragma once

#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CWnd;

// What the tab window listens to (kept in the application data, owned there): the names of
// the sheets its grids show. A grid tells it its name when it is set up and asks for it when
// its tab is activated.
class CGXTabNameListener : public CObject
{
public:
    ~CGXTabNameListener() override = default;
    virtual void SetSheetName(CWnd* pGridWnd, LPCTSTR pszName, BOOL bNamed) = 0;
    virtual void GetSheetName(CString& strName, CWnd* pGridWnd, BOOL bActivate) = 0;
    // The name of the tab at an index of the grid's tab window; empty without one.
    virtual CString GetTabName(CWnd* /*pGridWnd*/, int /*nTab*/) { return CString(); }
};
