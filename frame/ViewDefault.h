#pragma once

#include "platform/ui/framework/View.h"

// The document template's view: fills the right pane of a new child frame, drawing nothing,
// until the frame's first analysis view replaces it.
class CViewDefault : public CView
{
    DECLARE_DYNCREATE(CViewDefault)

public:
    void OnDraw(CDC* pDC) override;
};
