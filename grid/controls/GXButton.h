#pragma once

#include "grid/engine/GXControl.h"

// A push button inside a cell: pressed while the left button (or Space) is held on it, a click
// to its control when released on it. The base of the arrows, the hot-spot and the drop-down
// buttons; a control owns it through its child list.
class CGXButton : public CGXChild
{
public:
    explicit CGXButton(CGXControl* pComposite);
    ~CGXButton() override;

    // A face colour as a number (a COLORREF) in the cell's style: the button takes it and
    // shows its caption in the grey text colour on a disabled cell.
    static constexpr WORD kFaceColorAttribute = 52569;

    void Draw(CDC* pDC, BOOL bActive, const CGXStyle& style) override;
    void OnDraw(CDC* pDC, BOOL bActive) override;
    BOOL MouseMove(UINT nFlags, CPoint point) override;
    BOOL LButtonDown(UINT nFlags, CPoint point) override;
    BOOL LButtonUp(UINT nFlags, CPoint point) override;
    BOOL OnKeyDown(UINT nChar, UINT nRepCnt, UINT flags) override;
    BOOL OnKeyUp(UINT nChar, UINT nRepCnt, UINT flags) override;
    void OnGridCancelMode() override;

    BOOL IsPressed() const { return m_bPressed; }

    // Draws a part of a visual-style class over the rectangle, and the theme's edge of that
    // kind (EDGE_RAISED, EDGE_SUNKEN) over it unless 0; FALSE when nothing was drawn and the
    // classic look has to serve. Only on a window's DC.
    static BOOL DrawThemePart(CDC* pDC, LPCTSTR pszClass, int nPart, int nState,
                              const CRect& rect, UINT nEdge = 0);
    BOOL IsTracking() const { return m_bTracking; }

protected:
    // The pressed look: on the current cell of the focused grid, captured and pressed.
    BOOL IsPressedLook(BOOL bActive);
    // Sets the pressed state, redrawing the button when it changes.
    void SetPressed(BOOL bPressed);
    // The face and its edge (raised, sunken when pressed) in the classic look.
    void DrawFace(CDC* pDC, COLORREF face, BOOL bPressed);
    // The caption, centred and word-wrapped, inset 1 at the left and top and 2 at the right and
    // bottom; moved by one pixel when pressed; framed when the captured button's cell is active.
    void DrawCaption(CDC* pDC, BOOL bActive, BOOL bPressed);
    BOOL m_bPressed = FALSE;
    BOOL m_bTracking = FALSE;    // the left button went down on it and is still down
    BOOL m_bRefreshOnChange = TRUE;
};
