#pragma once

#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/DC.h"

// The plain look's two buttons, not chosen and chosen, drawn once on a background colour and
// copied from then on: drawing the ellipses costs several times what the rest of a radio cell
// does, and every cell draws one button per item. Owned by a radio-button control; serves
// screen drawing in pixels only, so that printing and scaled DCs still draw the ellipses.
class CGXRadioButtonImages
{
public:
    CGXRadioButtonImages();
    ~CGXRadioButtonImages();
    CGXRadioButtonImages(const CGXRadioButtonImages&) = delete;
    CGXRadioButtonImages& operator=(const CGXRadioButtonImages&) = delete;

    // Copies the button into the 12 x 12 box at (x, y), whose pixels the caller filled with
    // back; FALSE (nothing drawn) for a DC the images do not serve or when they cannot be made.
    BOOL Draw(CDC* pDC, int x, int y, BOOL bChosen, COLORREF back);

    // The plain button in the 12 x 12 box: a white circle with a black outline, and a black
    // dot 2 pixels in on every side when chosen.
    static void DrawPlain(CDC* pDC, const CRect& box, BOOL bChosen);

    static constexpr int kSize = 12;

private:
    BOOL Make(CDC* pDC, COLORREF back);
    void Free();

    CDC m_dc;
    CBitmap m_bitmap;             // both images side by side, the chosen one right
    CBitmap* m_pOldBitmap = nullptr;
    COLORREF m_back = 0;
    bool m_made = false;
};
