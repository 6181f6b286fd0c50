/*
 * Gives a native tree view a typed interface: each operation becomes a TVM_ message, and the items
 * live in the control, not in this object. The item getters and setters fill a TVITEM whose mask
 * names the fields that count, then go through GetItem or SetItem. Insertions end in the overload
 * that takes a TVINSERTSTRUCT, and the navigation calls end in GetNextItem. The object's own state
 * here is the table of image list pointers, so that callers get back the objects they passed in.
 */
#include "platform/ui/framework/TreeCtrl.h"

#include "platform/ui/window/DialogManager.h"
#include "platform/ui/framework/ImageList.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Runs before the window is created, since the tree's window class has to exist by then.
    UiDialogs::EnsureClasses();
    return CWnd::Create(WC_TREEVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
}

namespace {
// Item handles travel as message parameters and results; these two helpers keep the casts in one
// place.
LPARAM L(HTREEITEM h) { return reinterpret_cast<LPARAM>(h); }
HTREEITEM H(LRESULT r) { return reinterpret_cast<HTREEITEM>(r); }
} // namespace

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT lpInsertStruct)
{
    return H(SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(lpInsertStruct)));
}
HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCSTR lpszItem, int nImage, int nSelectedImage,
                                UINT nState, UINT nStateMask, LPARAM lParam, HTREEITEM hParent,
                                HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCT ins{};
    ins.hParent = hParent;
    ins.hInsertAfter = hInsertAfter;
    // The control reads only the fields this mask names, so the shorter overloads can pass zeros
    // for the rest.
    ins.item.mask = nMask;
    ins.item.pszText = const_cast<LPSTR>(lpszItem);
    ins.item.iImage = nImage;
    ins.item.iSelectedImage = nSelectedImage;
    ins.item.state = nState;
    ins.item.stateMask = nStateMask;
    ins.item.lParam = lParam;
    return InsertItem(&ins);
}
HTREEITEM CTreeCtrl::InsertItem(LPCSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    // With TVIF_TEXT alone, the zero image and state arguments are ignored rather than stored as
    // image 0.
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}
HTREEITEM CTreeCtrl::InsertItem(LPCSTR lpszItem, int nImage, int nSelectedImage,
                                HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage,
                      nSelectedImage, 0, 0, 0, hParent, hInsertAfter);
}
BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) { return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, L(hItem))); }
// Deleting TVI_ROOT removes the whole tree, as the root stands for the parent of the top-level
// items.
BOOL CTreeCtrl::DeleteAllItems() { return DeleteItem(TVI_ROOT); }
BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode)
{
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, nCode, L(hItem)));
}
// Returns null when there is no item in the given relation, which is how loops over siblings or
// children end. The root, caret and first-visible queries need no starting item and pass null.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const
{
    return H(SendMessage(TVM_GETNEXTITEM, nCode, L(hItem)));
}
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
BOOL CTreeCtrl::SelectItem(HTREEITEM hItem)
{
    // TVGN_CARET moves the selection, and a null item clears it. The parent is notified as for a
    // user's choice and can refuse the change.
    return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_CARET, L(hItem)));
}
BOOL CTreeCtrl::GetItem(TVITEM* pItem) const
{
    return static_cast<BOOL>(SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}
BOOL CTreeCtrl::SetItem(TVITEM* pItem)
{
    return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}
CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    // A text longer than 1023 characters is cut to fit, with the last byte kept for the
    // terminator.
    char buffer[1024];
    TVITEM tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = hItem;
    tv.pszText = buffer;
    tv.cchTextMax = sizeof buffer;
    // Terminated beforehand, so the buffer is a valid string even if the control writes nothing
    // into it.
    buffer[0] = '\0';
    return GetItem(&tv) ? CString(buffer) : CString();
}
BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCSTR lpszItem)
{
    TVITEM tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = hItem;
    tv.pszText = const_cast<LPSTR>(lpszItem);
    return SetItem(&tv);
}
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TVITEM tv{};
    tv.mask = TVIF_PARAM;
    tv.hItem = hItem;
    // A 0 can mean a failed query as well as stored data of 0; callers that need to tell them
    // apart use GetItem.
    return GetItem(&tv) ? static_cast<DWORD_PTR>(tv.lParam) : 0;
}
BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    TVITEM tv{};
    tv.mask = TVIF_PARAM;
    tv.hItem = hItem;
    tv.lParam = static_cast<LPARAM>(dwData);
    return SetItem(&tv);
}
BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const
{
    TVITEM tv{};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tv.hItem = hItem;
    const BOOL ok = GetItem(&tv);
    // Both outputs are written even when the query fails, so the return value decides whether they
    // mean anything.
    nImage = tv.iImage;
    nSelectedImage = tv.iSelectedImage;
    return ok;
}
BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage)
{
    TVITEM tv{};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tv.hItem = hItem;
    tv.iImage = nImage;
    tv.iSelectedImage = nSelectedImage;
    return SetItem(&tv);
}
UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    TVITEM tv{};
    tv.mask = TVIF_STATE;
    tv.hItem = hItem;
    tv.stateMask = nStateMask;
    // The bits come back as the control filled them in; they are not masked again here.
    return GetItem(&tv) ? tv.state : 0;
}
BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    TVITEM tv{};
    tv.mask = TVIF_STATE;
    tv.hItem = hItem;
    tv.state = nState;
    // Only bits in the mask change: TVIS_BOLD in both arguments makes the item bold, while state 0
    // with the same mask makes it plain. Selection and expansion stay as they were.
    tv.stateMask = nStateMask;
    return SetItem(&tv);
}
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    TVITEM tv{};
    tv.mask = TVIF_CHILDREN;
    tv.hItem = hItem;
    // Reads the control's child flag instead of looking for a child, so an item whose children are
    // inserted on demand can already count as a parent.
    return GetItem(&tv) && tv.cChildren != 0;
}
UINT CTreeCtrl::GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    // The type is also the index into a table of three, so anything outside 0 to 2 is refused
    // before it is used.
    if (nImageListType < 0 || nImageListType > 2)
        return nullptr;
    CImageList* old = m_pImageList[nImageListType];
    // The pointer is borrowed: the image list has to outlive its use by the tree, and replacing it
    // does not delete the old one.
    m_pImageList[nImageListType] = pImageList;
    SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
                reinterpret_cast<LPARAM>(pImageList != nullptr ? pImageList->GetSafeHandle() : nullptr));
    return old;
}
CImageList* CTreeCtrl::GetImageList(int nImageListType) const
{
    return nImageListType >= 0 && nImageListType <= 2 ? m_pImageList[nImageListType] : nullptr;
}
CWnd* CTreeCtrl::EditLabel(HTREEITEM hItem)
{
    // The wrapper may be a temporary one, which CWinApp::OnIdle clears, so it should not be kept
    // beyond the current handler.
    return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(TVM_EDITLABEL, 0, L(hItem))));
}
CWnd* CTreeCtrl::GetEditControl() const
{
    return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(TVM_GETEDITCONTROL)));
}
BOOL CTreeCtrl::EndEditLabelNow(BOOL fCancelWithoutSave)
{
    return static_cast<BOOL>(SendMessage(TVM_ENDEDITLABELNOW, static_cast<WPARAM>(fCancelWithoutSave)));
}
BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem)
{
    return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, L(hItem)));
}
HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    TVHITTESTINFO hit{pt, 0, nullptr};
    const HTREEITEM h = H(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // The flags are set even when no item is hit, and then tell where the point lies relative to
    // the tree.
    if (pFlags != nullptr)
        *pFlags = hit.flags;
    return h;
}
BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const
{
    if (lpRect == nullptr)
        return FALSE;
    // TVM_GETITEMRECT expects the item handle in the first bytes of the rectangle it will
    // overwrite. If the call returns FALSE, as for an item that is not visible, the rectangle may
    // still hold those bytes and is no position.
    std::memcpy(lpRect, &hItem, sizeof hItem);
    return static_cast<BOOL>(
        SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(bTextOnly), reinterpret_cast<LPARAM>(lpRect)));
}
BOOL CTreeCtrl::SortChildren(HTREEITEM hItem)
{
    return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, L(hItem)));
}
