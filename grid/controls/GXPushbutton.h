#pragma once

#include "grid/engine/GXControl.h"

class CGXButton;

// A push button filling the cell (control id 52514), captioned with the style's choice list.
// It stores nothing: a click goes to the grid's click notification for the application.
class CGXPushbutton : public CGXControl
{
public:
    explicit CGXPushbutton(CGXGridCore* pGrid);
    // Takes ownership of a button the caller made for this control.
    CGXPushbutton(CGXGridCore* pGrid, CGXButton* pButton);
    ~CGXPushbutton() override;

    static const GXControlClass classCGXPushbutton;
    const GXControlClass* GetControlClass() const override { return &classCGXPushbutton; }

    void Init(ROWCOL nRow, ROWCOL nCol) override;
    CSize CalcSize(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                   const CGXStyle* pStandardStyle, BOOL bVert) override;
    // The button's focus frame marks the current cell instead.
    void DrawCellFrame(CDC* pDC, const CRect& rect) override;
    void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
              const CGXStyle* pStandardStyle) override;
    void OnInitChildren(ROWCOL nRow, ROWCOL nCol, const CRect& rect) override;

    CGXButton* GetButton() const { return m_pButton; }

protected:
    CGXButton* m_pButton;
};
