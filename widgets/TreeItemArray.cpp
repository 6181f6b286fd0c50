/*
 * Looks rows up by a linear search from the newest back: if one handle was added with number 1 and
 * then with 2, Find gives 2.
 */
#include "widgets/TreeItemArray.h"

BOOL CTreeItemArray::Find(HTREEITEM hItem, CTreeItem& item) const
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        if (it->GetHandle() == hItem) {
            item = *it;
            return TRUE;
        }
    }
    return FALSE;
}

HTREEITEM CTreeItemArray::FindHandle(int nKind, int nItemData) const
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        if (it->GetKind() == nKind && it->GetItemData() == nItemData)
            return it->GetHandle();
    }
    return nullptr;
}
