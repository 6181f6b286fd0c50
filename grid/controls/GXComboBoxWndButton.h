#pragma once

#include "grid/controls/GXButton.h"

// The drop-down button of a combo cell that edits in a Windows combo box: drawn like the
// other combo's button; its OnDraw draws the same with an empty style.
class CGXComboBoxWndButton : public CGXButton
{
public:
    explicit CGXComboBoxWndButton(CGXControl* pComposite);

    void Draw(CDC* pDC, BOOL bActive, const CGXStyle& style) override;
    void OnDraw(CDC* pDC, BOOL bActive) override;

    // Whether the owning combo shows its button on cells that are not current.
    virtual BOOL ShowsButtonOnEveryCell();
};
