#pragma once

#include "platform/ui/framework/ListBox.h"

// The notification a check list box sends its parent (WM_COMMAND) when the user changed an
// item's check.
#define CLBN_CHKCHANGE 40

// A list box whose items carry a check box each: checked, unchecked or (with a three-state
// style) indeterminate, and each can be disabled. With the auto styles (BS_AUTOCHECKBOX, the
// default, or BS_AUTO3STATE) a click on an item's box or Space on the selected item changes the
// check and sends CLBN_CHKCHANGE; with BS_CHECKBOX or BS_3STATE only code changes it. Works on
// a list box it created or one it subclassed (DDX_Control, SubclassDlgItem).
class CCheckListBox : public CListBox
{
    DECLARE_DYNAMIC(CCheckListBox)

public:
    CCheckListBox() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;

    void SetCheckStyle(UINT nStyle);
    UINT GetCheckStyle();
    void SetCheck(int nIndex, int nCheck);
    int GetCheck(int nIndex);
    void Enable(int nIndex, BOOL bEnabled = TRUE);
    BOOL IsEnabled(int nIndex);

    // The boxes and texts are drawn natively: an owner-drawn style asks nothing of the parent.
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

protected:
    void PreSubclassWindow() override;
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

private:
    void AttachChecks();
    void UserChanged(int nIndex);
    friend struct CCheckListAccess;

    UINT m_nStyle = BS_AUTOCHECKBOX;
    int m_nSetting = 0;    // > 0 while the class changes a check itself
};
