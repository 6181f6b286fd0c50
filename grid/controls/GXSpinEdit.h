#pragma once

#include "grid/controls/GXEditControl.h"

#include <cstdint>

class CGXUpArrowButton;
class CGXDownArrowButton;

// The spin cell (control id 52519): an edit cell with up and down arrows at its right that
// step a whole number, within the limits the cell's style gives and wrapping round when it
// asks to.
class CGXSpinEdit : public CGXEditControl
{
    DECLARE_DYNAMIC(CGXSpinEdit)

public:
    CGXSpinEdit(CGXGridCore* pGrid, UINT nID);
    ~CGXSpinEdit() override;

    static const GXControlClass ctrlClassCGXSpinEdit;
    const GXControlClass* GetControlClass() const override { return &ctrlClassCGXSpinEdit; }
    CRuntimeClass* GetWndRuntimeClass() override;

    // The user attributes read when the left button goes down in the cell; an empty text
    // leaves the limit unset.
    static constexpr WORD kMinimumAttribute = 51014;
    static constexpr WORD kMaximumAttribute = 51015;
    static constexpr WORD kWrapAttribute = 51016;    // a number, non-zero wraps
    static constexpr WORD kStartAttribute = 51021;   // taken by an empty cell

    // The room the arrows take from the text, at the right.
    static constexpr int kArrowRoom = 14;

    void Init(ROWCOL nRow, ROWCOL nCol) override;
    CRect GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem = nullptr,
                      const CGXStyle* pStyle = nullptr) override;
    CSize AddBorders(CSize size, const CGXStyle& style) override;
    BOOL CanFloatCell(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                      BOOL bFloatOrFlood) override;
    BOOL LButtonDown(UINT nFlags, CPoint point, UINT nHitState) override;
    BOOL LButtonUp(UINT nFlags, CPoint point, UINT nHitState) override;
    // An arrow clicked: the value steps by one and the grid hears of the click.
    void OnClickedButton(CGXChild* pChild) override;
    // The arrows share a column 14 pixels wide one pixel in from the right, top and bottom;
    // the up arrow has its upper half.
    void OnInitChildren(ROWCOL nRow, ROWCOL nCol, const CRect& rect) override;

    // The edit styles of the spin cell's user attributes, for the control factory.
    static void AddUserAttributes(CGXStylesMap* pStylesMap);

    // One step from nValue: up or down by one, wrapping or stopping at the limits that are
    // set, then held within them; never past the ends of int32_t.
    int32_t Step(int32_t nValue, BOOL bUp) const;
    // The value raised to the minimum and lowered to the maximum where they are set.
    int32_t Clamp(int32_t nValue) const;

    CGXUpArrowButton* GetUpArrow() const { return m_pUpArrow; }
    CGXDownArrowButton* GetDownArrow() const { return m_pDownArrow; }

protected:
    // Reads the limits and the start value from the current cell's style.
    void LoadLimits();

    CGXUpArrowButton* m_pUpArrow;        // owned through the child list
    CGXDownArrowButton* m_pDownArrow;    // owned through the child list
    BOOL m_bWrap = FALSE;
    int32_t m_nMinBound = 0;
    int32_t m_nMaxBound = 0;
    BOOL m_bMinBound = FALSE;
    BOOL m_bMaxBound = FALSE;
    BOOL m_bStartValue = FALSE;
    int32_t m_nStartValue = 0;
};
