#pragma once

#include "platform/ui/controls/CommCtrl.h"

// One row of the table the program's trees keep beside the control: which item stands for
// which thing (a kind and a number), instead of the item's own data word. Copied by value.
class CTreeItem
{
public:
    CTreeItem() = default;
    CTreeItem(HTREEITEM hItem, int nKind, int nItemData)
        : m_hItem(hItem), m_nKind(nKind), m_nItemData(nItemData)
    {
    }
    virtual ~CTreeItem() = default;
    CTreeItem(const CTreeItem&) = default;
    CTreeItem& operator=(const CTreeItem&) = default;

    HTREEITEM GetHandle() const { return m_hItem; }
    // The rate-schedule trees: 0 a major period, 1 a minor period; the file tree: always 0.
    int GetKind() const { return m_nKind; }
    // The period's id, or the file tree's entry.
    int GetItemData() const { return m_nItemData; }

private:
    HTREEITEM m_hItem = nullptr;
    int m_nKind = -1;
    int m_nItemData = -1;
};
