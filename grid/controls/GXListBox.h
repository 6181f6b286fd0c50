#pragma once

#include "grid/engine/GXControl.h"
#include "platform/ui/framework/ListBox.h"

class CFont;

// The list cell (control id 52522): every cell shows its choice list one entry a line, the
// entry equal to the value inverted; the active current cell gets a real "LISTBOX" child of
// the grid window, made on the first Init, laid over the cell, filled with the same entries
// and given the focus, and the selected entry's text is what the cell stores. One object is
// both parts, as the edit cell is: the factory hands out the control, GetWndPtr the list.
class CGXListBox : public CListBox, public CGXControl
{
    DECLARE_DYNAMIC(CGXListBox)

public:
    CGXListBox(CGXGridCore* pGrid, UINT nID);
    ~CGXListBox() override;

    static const GXControlClass ctrlClassCGXListBox;
    const GXControlClass* GetControlClass() const override { return &ctrlClassCGXListBox; }
    CRuntimeClass* GetWndRuntimeClass() override;
    CWnd* GetWndPtr() const override;

    void SetActive(BOOL bActive) override;
    BOOL IsActive() override { return m_bIsActive; }
    void SetModify(BOOL bModified) override { m_bModified = bModified; }
    BOOL GetModify() override { return m_bModified; }
    void Init(ROWCOL nRow, ROWCOL nCol) override;
    BOOL Store() override;
    // The base rectangle less the text margin m on the left and m / 2 on the right.
    CRect GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem = nullptr,
                      const CGXStyle* pStyle = nullptr) override;
    CSize AddBorders(CSize size, const CGXStyle& style) override;
    // The widest entry and all the lines, each with 4 pixels to spare, in the cell font.
    CSize CalcSize(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                   const CGXStyle* pStandardStyle, BOOL bVert) override;
    void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
              const CGXStyle* pStandardStyle) override;
    BOOL GetCurrentText(CString& strResult) override;
    // Selects the entry equal to the text, else the first one beginning with it; a text that
    // begins no entry changes nothing. An empty text clears the selection.
    void SetCurrentText(const CString& str) override;
    void Hide() override;
    BOOL LButtonUp(UINT nFlags, CPoint point, UINT nHitState) override;
    BOOL LButtonDblClk(UINT nFlags, CPoint point) override;
    BOOL KeyPressed(UINT nMessage, UINT nChar, UINT nRepCnt = 1, UINT flags = 0) override;
    // One override serves both parts: the grid hands the list's notifications to the control.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The window part's operations.
    // Empties the list, adds every choice-list entry of the bound cell and selects the first
    // entry beginning with the cell's text (the list's own search, which ignores case).
    virtual void FillList();
    virtual BOOL CreateListWindow();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // LBN_SELCHANGE: the user chose another entry.
    void OnListSelChange();
    // The list window over the active cell: placed, filled and focused.
    void DrawActive(CDC* pDC, const CRect& rect, ROWCOL nRow, ROWCOL nCol,
                    const CGXStyle& style, const CGXStyle* pStandardStyle);
    // The list drawn into any other cell.
    void DrawInactive(CDC* pDC, const CRect& rect, ROWCOL nRow, ROWCOL nCol,
                      const CGXStyle& style, const CGXStyle* pStandardStyle);
    // Activates the bound cell and clicks the list where the grid was clicked.
    BOOL ActivateWithClick(CPoint point);

    UINT m_nListBoxID;
    BOOL m_bIsActive = FALSE;
    BOOL m_bModified = FALSE;
    CFont* m_pFont = nullptr;
    COLORREF m_rgbHighlightText;
    COLORREF m_rgbBackColor = RGB(255, 255, 255);

private:
    DECLARE_MESSAGE_MAP()
};
