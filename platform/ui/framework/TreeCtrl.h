#pragma once

#include "platform/ui/controls/CommCtrl.h"
#include "platform/ui/framework/Wnd.h"

class CImageList;

// A tree view ("SysTreeView32" window) on a native tree: items with text, data, images and
// children, label editing. The user's actions notify the parent through WM_NOTIFY:
// TVN_SELCHANGING (a non-zero answer keeps the old selection) and TVN_SELCHANGED,
// TVN_ITEMEXPANDING (a non-zero answer refuses) and TVN_ITEMEXPANDED, TVN_BEGINLABELEDIT and
// TVN_ENDLABELEDIT (TRUE keeps the new text; pszText NULL when cancelled), NM_CLICK, NM_DBLCLK (zero: the item toggles),
// NM_RCLICK, TVN_KEYDOWN. TVM_EXPAND and TVM_SELECTITEM by code notify as the design's
// platform does: selection yes, expansion no.
class CTreeCtrl : public CWnd
{
    DECLARE_DYNAMIC(CTreeCtrl)

public:
    CTreeCtrl() = default;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    HTREEITEM InsertItem(LPTVINSERTSTRUCT lpInsertStruct);
    HTREEITEM InsertItem(UINT nMask, LPCSTR lpszItem, int nImage, int nSelectedImage,
                         UINT nState, UINT nStateMask, LPARAM lParam, HTREEITEM hParent,
                         HTREEITEM hInsertAfter);
    HTREEITEM InsertItem(LPCSTR lpszItem, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(LPCSTR lpszItem, int nImage, int nSelectedImage,
                         HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems();
    BOOL Expand(HTREEITEM hItem, UINT nCode);
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
    HTREEITEM GetChildItem(HTREEITEM hItem) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetParentItem(HTREEITEM hItem) const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetSelectedItem() const;
    HTREEITEM GetFirstVisibleItem() const;
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const;
    BOOL SelectItem(HTREEITEM hItem);
    BOOL GetItem(TVITEM* pItem) const;
    BOOL SetItem(TVITEM* pItem);
    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCSTR lpszItem);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
    BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
    BOOL ItemHasChildren(HTREEITEM hItem) const;
    UINT GetCount() const;
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    CImageList* GetImageList(int nImageListType) const;
    // Label editing: the edit window ("Edit" class, a CEdit can wrap or subclass it) while an
    // edit runs, else null. EndEditLabelNow(TRUE) cancels.
    CWnd* EditLabel(HTREEITEM hItem);
    CWnd* GetEditControl() const;
    BOOL EndEditLabelNow(BOOL fCancelWithoutSave);
    BOOL EnsureVisible(HTREEITEM hItem);
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
    BOOL SortChildren(HTREEITEM hItem);

private:
    CImageList* m_pImageList[3] = {nullptr, nullptr, nullptr};

    // Made by its own Create; the plain window's overloads stay out of reach.
    using CWnd::Create;
};
