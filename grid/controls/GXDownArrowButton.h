#pragma once

#include "grid/controls/GXArrowButton.h"

// The down arrow of a spin cell: a repeating button with a triangle pointing down.
class CGXDownArrowButton : public CGXArrowButton
{
public:
    explicit CGXDownArrowButton(CGXControl* pComposite);

    void OnDraw(CDC* pDC, BOOL bActive) override;
};
