#pragma once

#include "grid/controls/GXButton.h"

class CBitmap;

// The drop-down button of a combo cell: a face with the drop-down arrow bitmap, on the
// current cell (and on every cell when its combo asks). Pressing it opens the combo's list
// through the control's OnClickedButton.
class CGXComboBoxButton : public CGXButton
{
public:
    explicit CGXComboBoxButton(CGXControl* pComposite);

    void Draw(CDC* pDC, BOOL bActive, const CGXStyle& style) override;

    // Whether the owning combo shows its button on cells that are not current.
    virtual BOOL ShowsButtonOnEveryCell();

    // The drawing both drop-down buttons share: nothing on an inactive cell unless bAlways;
    // themed or classic face; the arrow (its disabled look on a disabled cell shown because of
    // bAlways) centred in the rectangle less 2 pixels at the top and bottom, clipped to it and
    // moved by one pixel when pressed.
    static void DrawDropDownButton(CGXButton& button, CDC* pDC, BOOL bActive, BOOL bPressed,
                                   BOOL bAlways, const CGXStyle& style);
};
