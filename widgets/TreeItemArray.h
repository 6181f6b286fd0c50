#pragma once

#include "widgets/TreeItem.h"
#include "platform/core/Types.h"

#include <vector>

// The table of a tree's items, in insertion order. It never touches the tree: its users empty
// it whenever they delete all items and add a row for each item they insert. Lookups search
// from the last row, so a later row for a handle wins.
class CTreeItemArray
{
public:
    CTreeItemArray() = default;
    virtual ~CTreeItemArray() = default;

    void Add(CTreeItem& item) { m_items.push_back(item); }
    void RemoveAll() { m_items.clear(); }
    // TRUE with the row copied into `item`; FALSE leaves `item` as it was.
    BOOL Find(HTREEITEM hItem, CTreeItem& item) const;
    // The handle of the row with that kind and number, or nullptr.
    HTREEITEM FindHandle(int nKind, int nItemData) const;

private:
    std::vector<CTreeItem> m_items;
};
