#pragma once

#include "grid/controls/GXCheckBox.h"

// The check box that edits like a text cell (control ids 20130 flat, 20131 3-D): a toggle
// changes the control's copy of the cell's style, and the value is stored only when the grid
// stores the cell, so that leaving it or cancelling decides.
class CGXCheckBoxEx : public CGXCheckBox
{
public:
    using CGXCheckBox::CGXCheckBox;
    ~CGXCheckBoxEx() override;

    static const GXControlClass classCGXCheckBoxEx;
    const GXControlClass* GetControlClass() const override { return &classCGXCheckBoxEx; }

    void SetActive(BOOL bActive) override;
    BOOL IsActive() override { return m_bActive; }
    void SetModify(BOOL bModified) override { m_bModified = bModified; }
    BOOL GetModify() override { return m_bModified; }
    void Init(ROWCOL nRow, ROWCOL nCol) override;
    BOOL Store() override;
    void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
              const CGXStyle* pStandardStyle) override;
    // Delete empties the value while the cell is being edited.
    BOOL KeyPressed(UINT nMessage, UINT nChar, UINT nRepCnt = 1, UINT flags = 0) override;
    void OnClickedButton(CGXChild* pChild) override;

protected:
    const CGXStyle& ClickStyle() override;
    // The control's copy now holds sValue: shown at once and reported as a change.
    void ChangeValue(const CString& sValue);

    BOOL m_bActive = FALSE;
    BOOL m_bModified = FALSE;
};
