#pragma once

#include "platform/ui/window/WinDialog.h"
#include "platform/ui/framework/Wnd.h"

// A combo box ("COMBOBOX" window) on a native combo box: drop-down or drop-down list, with item
// data. A drop-down's edit field is an "Edit" child window (id 1001) that a class may subclass;
// the dropped list is a "ComboLBox" pop-up window whose WM_CTLCOLORLISTBOX reaches the combo's
// parent as the list shows. Owner-drawn combos (CBS_OWNERDRAWFIXED/VARIABLE, with or without
// CBS_HASSTRINGS) have their list items measured and drawn by the parent (WM_MEASUREITEM,
// WM_DRAWITEM) or by the class through reflection. The height given to Create, MoveWindow or SetWindowPos is the field
// plus the dropped list; the window keeps the field's height (CB_SETITEMHEIGHT -1 plus the
// borders) and the list opens with the rest (CB_GETDROPPEDCONTROLRECT). Sends CBN_SELCHANGE,
// CBN_DROPDOWN, CBN_CLOSEUP (the selection already set), CBN_EDITCHANGE/EDITUPDATE,
// CBN_SETFOCUS and CBN_KILLFOCUS.
class CComboBox : public CWnd
{
    DECLARE_DYNAMIC(CComboBox)

public:
    CComboBox() = default;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    DWORD GetEditSel() const;
    BOOL LimitText(int nMaxChars);
    BOOL SetEditSel(int nStartChar, int nEndChar);
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void* GetItemDataPtr(int nIndex) const;
    int SetItemDataPtr(int nIndex, void* pData);
    int GetLBText(int nIndex, LPSTR lpszText) const;
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetItemHeight(int nIndex) const;
    void GetDroppedControlRect(LPRECT lprect) const;
    BOOL GetDroppedState() const;
    void ShowDropDown(BOOL bShowIt = TRUE);
    // The edit field (id 1001, none in a drop-down list) and the dropped list ("ComboLBox").
    BOOL GetComboBoxInfo(PCOMBOBOXINFO pcbi) const;
    int AddString(LPCSTR lpszString);
    int DeleteString(UINT nIndex);
    int InsertString(int nIndex, LPCSTR lpszString);
    void ResetContent();
    int FindString(int nStartAfter, LPCSTR lpszString) const;
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCSTR lpszString);
    void Clear();
    void Copy();
    void Cut();
    void Paste();

    // Owner-drawn combo boxes draw, measure and (sorted, without strings) order their items
    // here, reflected from the parent.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    // Made by its own Create; the plain window's overloads stay out of reach.
    using CWnd::Create;
};
