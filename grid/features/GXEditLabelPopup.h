#pragma once

#include "platform/ui/framework/Edit.h"

// What the rename edit tells the tab window: take the typed name (Enter).
constexpr UINT kGXTabAcceptRename = 0x0799;

// The in-place edit over a sheet tab that renames the sheet: Enter asks its parent (the tab
// window) to take the text, Esc or losing the focus to cancel; it keeps every key for itself
// and swallows the release of Enter and Esc. The tab window owns it while it is open.
class CGXEditLabelPopup : public CEdit
{
    DECLARE_DYNAMIC(CGXEditLabelPopup)

public:
    static constexpr UINT kEditId = 23001;

    CGXEditLabelPopup() = default;

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg UINT OnGetDlgCode();

    DECLARE_MESSAGE_MAP()
};
