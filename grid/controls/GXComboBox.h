#pragma once

#include "grid/controls/GXChoiceList.h"
#include "grid/controls/GXEditControl.h"

#include <cstdint>
#include <vector>

class CFont;
class CGXComboBoxButton;
class CGXGridCombo;
class CListBox;

// The messages the open list sends to its combo's window.
constexpr UINT GXM_LISTBOX_CHOSEN = 0x7AD;       // take the choice and close
constexpr UINT GXM_LISTBOX_CLOSE = 0x7B8;        // close; lParam non-zero keeps editing
constexpr UINT GXM_LISTBOX_CHANGED = 0x7C3;      // take the selection, stay open
constexpr UINT GXM_LISTBOX_KILLFOCUS = 0x7C4;    // posted: the list lost the focus

// The grid's drop-down combo cell (ids 52517, 52525, 52526, 52527, 52531, 52532): an edit
// cell with a drop button at its right edge. The button or Alt+Down drops the style's
// choice list down in a pop-up under the cell (above it when the screen ends). The option
// flags decide what the cell holds: any text, only a list entry's text, or an entry's index
// (zero- or one-based), shown as the index or as the entry's text.
class CGXComboBox : public CGXEditControl
{
    DECLARE_DYNAMIC(CGXComboBox)

public:
    // Option flags.
    static constexpr uint32_t kTextFromList = 0x01;     // the text must be a list entry
    static constexpr uint32_t kPlain = 0x02;
    static constexpr uint32_t kZeroBasedIndex = 0x04;   // a choice stores its index
    static constexpr uint32_t kOneBasedIndex = 0x08;    // a choice stores index + 1
    static constexpr uint32_t kDisplayEntry = 0x10;     // the index shows as the entry's text
    // The room the button takes at the right of the text.
    static constexpr int kButtonRoom = 15;

    CGXComboBox(CGXGridCore* pGrid, UINT nEditID, UINT nListBoxID, uint32_t nFlags);
    ~CGXComboBox() override;

    static const GXControlClass ctrlClassCGXComboBox;
    const GXControlClass* GetControlClass() const override { return &ctrlClassCGXComboBox; }
    CRuntimeClass* GetWndRuntimeClass() override;

    void Init(ROWCOL nRow, ROWCOL nCol) override;
    void Reset() override;
    void SetActive(BOOL bActive) override;
    CRect GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem = nullptr,
                      const CGXStyle* pStyle = nullptr) override;
    CSize AddBorders(CSize size, const CGXStyle& style) override;
    // The static size, at least one line high and as wide as the widest entry and the button.
    CSize CalcSize(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                   const CGXStyle* pStandardStyle, BOOL bVert) override;
    BOOL CanFloatCell(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                      BOOL bFloatOrFlood) override;
    void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
              const CGXStyle* pStandardStyle) override;
    // The edited text, turned into what the flags store: the entry's text, or its index.
    BOOL GetValue(CString& strResult) override;
    // Under kDisplayEntry the stored index shows as its entry (nothing for a number outside
    // the list); FALSE for an empty value.
    BOOL GetControlText(CString& strResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszRawValue,
                        const CGXStyle& style) override;
    BOOL ConvertControlTextToValue(CString& str, ROWCOL nRow, ROWCOL nCol,
                                   const CGXStyle* pOldStyle) override;
    BOOL OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;
    BOOL OnChar(UINT nChar, UINT nRepCnt, UINT flags) override;
    BOOL OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT flags) override;
    void ReplaceSel(LPCTSTR pszReplaceText) override;
    void OnClickedButton(CGXChild* pChild) override;
    void OnGridScroll(const MSG& msg) override;
    void OnInitChildren(ROWCOL nRow, ROWCOL nCol, const CRect& rect) override;
    BOOL ValidateString(const CString& sEdit) override;

    // The pop-up, for classes that drop down something else.
    virtual CGXGridCombo* CreateDropDownWnd(CWnd* pParent, const CRect& rect);
    virtual CListBox* CreateListBox(CGXGridCombo* pDropDownWnd, UINT nID);
    virtual void ShowDropDown(BOOL bShow);
    virtual BOOL IsDroppedDown() { return m_pDropDownWnd != nullptr; }
    // The open drop-down window, NULL while the list is closed.
    virtual CGXGridCombo* GetListBox() { return m_pDropDownWnd; }
    virtual void OnListBoxSelection(CListBox* pListBox);
    virtual void FillListBox(CListBox* pListBox);
    virtual void GetDropDownRect(CRect& rect, const CRect& rectCell);
    virtual void DestroyDropDownWnd(CGXGridCombo* pDropDownWnd);

    CGXComboBoxButton* GetDropDownButton() const { return m_pDropDownButton; }
    uint32_t GetComboFlags() const { return m_nComboFlags; }
    UINT GetListBoxId() const { return m_nListBoxID; }
    int GetTextHeight() const { return m_nTextHeight; }

    BOOL m_bUseChoiceList = TRUE;
    BOOL m_bReserveButtonOnlyWhenCurrent = FALSE;
    BOOL m_bShowButtonInAllCells = FALSE;
    DWORD m_dwListBoxStyle = 0;       // 0: WS_VSCROLL | LBS_NOTIFY, set at the first drop
    BOOL m_bDisplayAsStatic = FALSE;
    BOOL m_bFitButtonToFont = TRUE;
    int m_nButtonMargin = 1;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The list's messages.
    void OnListBoxChosen();
    void OnListBoxClose(BOOL bKeepEditing);
    void OnListBoxChanged();
    void OnListBoxKillFocus();

    // The choice list's lookup under the flags: the entry's text, or its index as text
    // (one-based under kOneBasedIndex); empty when nothing matches. FALSE when the flags or
    // the style ask for no lookup, and the text stays as it is.
    BOOL LookUpChoice(CString& sText, const CGXStyle& style);
    // Whether the choice-list rules apply to a style.
    BOOL UsesChoices(const CGXStyle& style) const;
    // Gives the keyboard to the editor, or to the grid while the editor is hidden.
    void FocusEditor();

    uint32_t m_nComboFlags;
    CGXComboBoxButton* m_pDropDownButton;    // owned through the child list
    UINT m_nListBoxID;
    CGXGridCombo* m_pDropDownWnd = nullptr;
    CFont* m_pListFont = nullptr;
    int m_nTextHeight = 0;                   // the cell font's tmHeight, measured once
    // Opening scrolls the selected entry to the list's top; off, the list shows it from its
    // first entry on, scrolled only as far as it needs.
    BOOL m_bSelectionToTop = TRUE;
};
