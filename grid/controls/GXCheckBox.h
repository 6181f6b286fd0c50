#pragma once

#include "grid/engine/GXControl.h"

using HTHEME = struct HTHEME__*;

// A check box with an optional caption (control ids 52516 flat, 52523 3-D): a click on the
// box, a double click or Space toggles the value between the checked and the unchecked text
// (and, on a tri-state cell, the empty text shown as indeterminate) and stores it at once.
// Windowless; the box comes from an image strip or the visual style's "BUTTON" class.
class CGXCheckBox : public CGXControl
{
public:
    // Zero image ids choose the library's strips.
    CGXCheckBox(CGXGridCore* pGrid, BOOL b3dLook = FALSE, UINT nBitmapResourceId = 0,
                UINT nPrintResourceId = 0);
    ~CGXCheckBox() override;
    CGXCheckBox(const CGXCheckBox&) = delete;
    CGXCheckBox& operator=(const CGXCheckBox&) = delete;

    static const GXControlClass classCGXCheckBox;
    const GXControlClass* GetControlClass() const override { return &classCGXCheckBox; }

    // The checked and unchecked texts, "1" and "0" when empty or not set.
    static constexpr WORD kCheckedAttribute = 51019;
    static constexpr WORD kUncheckedAttribute = 51020;
    static void AddUserAttributes(CGXStylesMap* pStylesMap);

    // The strips: five 13 x 13 images each.
    static constexpr WORD kBitmap3d = 20024;
    static constexpr WORD kBitmap3dOld = 20025;
    static constexpr WORD kBitmapFlat = 20026;
    static constexpr int kBoxSize = 13;

    // Box state bits.
    static constexpr UINT kStateCurrent = 1;
    static constexpr UINT kStatePressedOrDisabled = 2;
    static constexpr UINT kStateChecked = 4;
    static constexpr UINT kStateUnchecked = 8;

    CSize CalcSize(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                   const CGXStyle* pStandardStyle, BOOL bVert) override;
    void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
              const CGXStyle* pStandardStyle) override;
    // A tri-state cell takes a text that names neither state as the empty value.
    BOOL ConvertControlTextToValue(CString& str, ROWCOL nRow, ROWCOL nCol,
                                   const CGXStyle* pOldStyle) override;
    BOOL MouseMove(UINT nFlags, CPoint point, UINT nHitState) override;
    BOOL LButtonDown(UINT nFlags, CPoint point, UINT nHitState) override;
    BOOL LButtonUp(UINT nFlags, CPoint point, UINT nHitState) override;
    BOOL LButtonDblClk(UINT nFlags, CPoint point) override;
    BOOL KeyPressed(UINT nMessage, UINT nChar, UINT nRepCnt = 1, UINT flags = 0) override;
    void OnClickedButton(CGXChild* pChild) override;
    void OnGridSysColorChange() override;
    void OnGridCancelMode() override;

    virtual UINT GetState(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style);
    virtual void DrawCheckBox(CDC* pDC, CRect rect, UINT nState, UINT nAlign,
                              LPCTSTR lpszString);
    virtual void CalcBoxRect(CRect& rectBox, CDC* pDC, const CRect& rect, LPCTSTR lpszString,
                             UINT nAlign);
    // The strips' key colours as this screen (or the printer) shows them.
    virtual COLORREF MapColor(COLORREF rgb, BOOL bPrint);
    virtual void DrawThemedCheckBox(HTHEME hTheme, CDC* pDC, const CRect& rect, UINT nState,
                                    UINT nAlign, LPCTSTR lpszString);
    // FALSE when the screen strip is in no resource.
    virtual BOOL LoadBitmaps();

    // The library-wide frame and box colours of the strips, and back to the system's.
    static void SetFrameColor(COLORREF rgb);
    static void SetBoxColor(COLORREF rgb);
    static void UseSystemColors();

    // The value a toggle gives a cell holding sValue.
    static CString NextValue(const CString& sValue, const CGXStyle& style);
    static CString CheckedText(const CGXStyle& style);
    static CString UncheckedText(const CGXStyle& style);

    BOOL IsPressed() const { return m_bPressed; }
    const CRect& GetBoxRect() const { return m_rectBox; }
    UINT GetBitmapResourceId() const { return m_nBitmapResourceId; }

protected:
    // The style the mouse and keys act on: the cell's, or the control's own copy while active.
    virtual const CGXStyle& ClickStyle();
    // The box for the bound cell on the grid's prepared client DC in the cell's font.
    CRect HitBoxRect(const CGXStyle& style);
    BOOL IsCellReadOnly(const CGXStyle& style);
    void Toggle();
    void FreeBitmaps();

    BOOL m_b3dLook;
    HGLOBAL m_hbmScreen = nullptr;
    HGLOBAL m_hbmPrint = nullptr;
    WORD m_nBitmapResourceId;
    WORD m_nPrintResourceId;
    int m_nCheckBoxSize = kBoxSize;
    BOOL m_bPressed = FALSE;
    CRect m_rectBox;
    unsigned m_nColorGeneration = 0;    // of the library-wide colours the strips were made in
};
