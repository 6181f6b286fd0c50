#pragma once

#include "grid/engine/GXControl.h"

#include <memory>
#include <vector>

class CGXRadioButtonImages;

// The radio-button group cell (control ids 52515 plain, 52524 3-D): one button per non-empty
// line of the choice list, one per line, text right of the button; the value is the chosen
// index. Every choice is stored at once. Windowless; one per id and grid.
class CGXRadioButton : public CGXControl
{
public:
    CGXRadioButton(CGXGridCore* pGrid, BOOL bDraw3d);
    ~CGXRadioButton() override;

    static const GXControlClass classCGXRadioButton;
    const GXControlClass* GetControlClass() const override { return &classCGXRadioButton; }

    CSize CalcSize(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                   const CGXStyle* pStandardStyle, BOOL bVert) override;
    void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
              const CGXStyle* pStandardStyle) override;
    BOOL LButtonDown(UINT nFlags, CPoint point, UINT nHitState) override;
    BOOL LButtonUp(UINT nFlags, CPoint point, UINT nHitState) override;
    BOOL KeyPressed(UINT nMessage, UINT nChar, UINT nRepCnt = 1, UINT flags = 0) override;

    // The items of a choice list: split at CR and LF, empty pieces skipped (unlike the
    // choice-list lookups, which count them).
    static std::vector<CString> SplitItems(LPCTSTR pszChoices);
    // The larger of 12 and the selected font's text height plus external leading.
    static int LineHeight(CDC* pDC);
    // One button in the line's rectangle: themed, from the strip (3-D) or as ellipses (copied
    // from pImages where they serve, the line filled with back); FALSE when the 3-D strip is
    // missing.
    static BOOL DrawButton(CDC* pDC, const CRect& rect, BOOL bChosen, BOOL bDraw3d,
                           CGXRadioButtonImages* pImages = nullptr, COLORREF back = 0);
    // The chosen index of a value: -1 for empty or no number.
    static int ChosenIndex(const CString& value);

    // The pointer is over the cell (the grid's hit state).
    static constexpr UINT kHitOverCell = 64;
    // Button area left of an item's text.
    static constexpr int kButtonWidth = 18;

    int m_nItems = 0;       // items drawn last
    BOOL m_bDraw3d = FALSE;

private:
    std::unique_ptr<CGXRadioButtonImages> m_pImages;
};
