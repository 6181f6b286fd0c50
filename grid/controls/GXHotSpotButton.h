#pragma once

#include "grid/controls/GXButton.h"

// The button of a hot-spot cell, at the right of the active cell: a face with a small
// down-pointing glyph, clicking like any button.
class CGXHotSpotButton : public CGXButton
{
public:
    explicit CGXHotSpotButton(CGXControl* pComposite);

    // The glyph needs this height; a lower button shows only its face.
    static constexpr int kGlyphHeight = 12;

    void OnDraw(CDC* pDC, BOOL bActive) override;
};
