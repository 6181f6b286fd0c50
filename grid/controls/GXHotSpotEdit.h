#pragma once

#include "grid/controls/GXEditControl.h"

class CGXHotSpotButton;

// The hot-spot cell (control id 52518): an edit cell with a small button at its top-right
// corner whose click the grid hears (CGXGridCore::OnClickedButton).
class CGXHotSpotEdit : public CGXEditControl
{
    DECLARE_DYNAMIC(CGXHotSpotEdit)

public:
    CGXHotSpotEdit(CGXGridCore* pGrid, UINT nID);
    ~CGXHotSpotEdit() override;

    static const GXControlClass ctrlClassCGXHotSpotEdit;
    const GXControlClass* GetControlClass() const override { return &ctrlClassCGXHotSpotEdit; }
    CRuntimeClass* GetWndRuntimeClass() override;

    // The room the button takes from the text, at the right.
    static constexpr int kButtonRoom = 13;

    void Init(ROWCOL nRow, ROWCOL nCol) override;
    CRect GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem = nullptr,
                      const CGXStyle* pStyle = nullptr) override;
    CSize AddBorders(CSize size, const CGXStyle& style) override;
    BOOL CanFloatCell(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                      BOOL bFloatOrFlood) override;
    // The button: 13 x 13 one pixel in from the right edge, clipped to the cell, and one
    // pixel down unless the cell is hardly higher than the button.
    void OnInitChildren(ROWCOL nRow, ROWCOL nCol, const CRect& rect) override;

    CGXHotSpotButton* GetButton() const { return m_pButton; }

protected:
    CGXHotSpotButton* m_pButton;    // owned through the child list
};
