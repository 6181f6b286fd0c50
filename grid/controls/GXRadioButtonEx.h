#pragma once

#include "grid/engine/GXControl.h"

#include <memory>
#include <vector>

class CGXRadioButtonImages;

class CGXStylesMap;

// The radio-button group with layouts (control ids 20137 plain, 20136 3-D): one per line or
// side by side (51057 "1"), text right (52568 "1") or left of each button. The choice is kept
// in the cached style while the cell is current and stored when the cell is left.
class CGXRadioButtonEx : public CGXControl
{
public:
    CGXRadioButtonEx(CGXGridCore* pGrid, BOOL bDraw3d);
    ~CGXRadioButtonEx() override;

    static const GXControlClass classCGXRadioButtonEx;
    const GXControlClass* GetControlClass() const override { return &classCGXRadioButtonEx; }

    void SetActive(BOOL bActive) override;
    BOOL IsActive() override { return m_bActive; }
    void SetModify(BOOL bModified) override { m_bModified = bModified; }
    BOOL GetModify() override { return m_bModified; }
    void Init(ROWCOL nRow, ROWCOL nCol) override;
    BOOL Store() override;
    CSize CalcSize(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                   const CGXStyle* pStandardStyle, BOOL bVert) override;
    void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
              const CGXStyle* pStandardStyle) override;
    BOOL LButtonDown(UINT nFlags, CPoint point, UINT nHitState) override;
    BOOL LButtonUp(UINT nFlags, CPoint point, UINT nHitState) override;
    BOOL KeyPressed(UINT nMessage, UINT nChar, UINT nRepCnt = 1, UINT flags = 0) override;
    BOOL RedirectCoveredCellClick() override { return TRUE; }

    static void AddUserAttributes(CGXStylesMap* pStylesMap);

    // One item's place: the button's line rectangle (the circle sits 3 in from its left) and
    // the text's rectangle.
    struct CItemPlace
    {
        CRect button;
        CRect text;
    };
    // The places of the items in rect for the style's layout, with the DC's selected font.
    static std::vector<CItemPlace> Layout(CDC* pDC, const CRect& rect,
                                          const std::vector<CString>& items,
                                          const CGXStyle& style);

    static constexpr WORD kOrientationAttribute = 51057;
    static constexpr WORD kTextSideAttribute = 52568;

    BOOL m_bActive = FALSE;
    BOOL m_bModified = FALSE;
    int m_nItems = 0;
    BOOL m_bDraw3d = FALSE;

private:
    // Writes a new choice into the cached style and shows it.
    void Choose(const CString& value);

    std::unique_ptr<CGXRadioButtonImages> m_pImages;
};
