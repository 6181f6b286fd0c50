#pragma once

#include "platform/ui/framework/TreeCtrl.h"
#include "platform/ui/framework/View.h"

// A view that is a tree control: the window is the native tree ("SysTreeView32"), so the
// tree's notifications reach the view by reflection (ON_NOTIFY_REFLECT) and GetTreeCtrl
// works on the view's own window. The tree paints itself; OnDraw is not used on screen.
class CTreeView : public CView
{
    DECLARE_DYNCREATE(CTreeView)

public:
    CTreeView();
    ~CTreeView() override;

    CTreeCtrl& GetTreeCtrl() const;

    void OnDraw(CDC* pDC) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    afx_msg void OnPaint();
    afx_msg void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    // Borrows the view's handle (not attached), so the tree's operations act on this window.
    mutable CTreeCtrl m_tree;
};
