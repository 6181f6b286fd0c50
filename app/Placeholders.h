#pragma once

// Stand-ins of the data document's child frame and default view in the one document template,
// until those classes exist. TODO(frame and views): CChildFrame and CViewDefault take their
// places.

#include "platform/ui/framework/MDIChildWnd.h"
#include "platform/ui/framework/View.h"

class CPlaceholderChildFrame : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CPlaceholderChildFrame)
};

class CPlaceholderView : public CView
{
    DECLARE_DYNCREATE(CPlaceholderView)

public:
    void OnDraw(CDC* pDC) override;
};
