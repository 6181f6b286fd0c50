#pragma once

#include "grid/controls/GXArrowButton.h"

// The up arrow of a spin cell: a repeating button with a triangle pointing up.
class CGXUpArrowButton : public CGXArrowButton
{
public:
    explicit CGXUpArrowButton(CGXControl* pComposite);

    void OnDraw(CDC* pDC, BOOL bActive) override;
};
