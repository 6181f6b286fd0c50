#pragma once

#include "grid/controls/GXEditControl.h"

// The scrolling edit cell (control id 52521): an edit cell whose word-wrapping editor always
// has a vertical scroll bar, the text keeping clear of it.
class CGXVScrollEdit : public CGXEditControl
{
    DECLARE_DYNAMIC(CGXVScrollEdit)

public:
    CGXVScrollEdit(CGXGridCore* pGrid, UINT nID);
    ~CGXVScrollEdit() override;

    static const GXControlClass ctrlClassCGXVScrollEdit;
    const GXControlClass* GetControlClass() const override { return &ctrlClassCGXVScrollEdit; }
    CRuntimeClass* GetWndRuntimeClass() override;

    DWORD CalcEditRect(CRect& rect, int& dyHeight) override;
    // With a style and the scroll bar on, the scroll bar's width (SM_CXVSCROLL) less on the
    // right.
    CRect GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem = nullptr,
                      const CGXStyle* pStyle = nullptr) override;
    BOOL CanFloatCell(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                      BOOL bFloatOrFlood) override;
};
