#pragma once

#include "grid/controls/GXComboBox.h"

// The check-list combo cell (id 52542): the cell shows the first line of its choice list as
// a caption and never edits text; its drop-down is a check list of the further lines, and
// closing it stores the checked entries as a bit mask (entry i is bit i; no entry checked
// stores an empty value). Only the first 32 entries have a bit: further ones show unchecked
// and are not stored.
class CGXCheckListComboBox : public CGXComboBox
{
    DECLARE_DYNAMIC(CGXCheckListComboBox)

public:
    // The entries a mask can hold.
    static constexpr int kMaxMaskEntries = 32;

    CGXCheckListComboBox(CGXGridCore* pGrid, UINT nEditID, UINT nListBoxID);

    static const GXControlClass ctrlClassCGXCheckListComboBox;
    const GXControlClass* GetControlClass() const override
    {
        return &ctrlClassCGXCheckListComboBox;
    }
    CRuntimeClass* GetWndRuntimeClass() override;

    // Never active: the cell is not edited as text.
    void SetActive(BOOL bActive) override;
    void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
              const CGXStyle* pStandardStyle) override;
    // The caption, whatever the value.
    BOOL GetControlText(CString& strResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszRawValue,
                        const CGXStyle& style) override;
    BOOL LButtonUp(UINT nFlags, CPoint point, UINT nHitState) override;
    // Only system keys: Alt+Down opens the list.
    BOOL KeyPressed(UINT nMessage, UINT nChar, UINT nRepCnt = 1, UINT flags = 0) override;

    BOOL ProcessChar(UINT nChar, UINT nRepCnt, UINT flags) override;
    BOOL CreateControl(DWORD dwStyle, const RECT& rect) override;
    CListBox* CreateListBox(CGXGridCombo* pDropDownWnd, UINT nID) override;
    void FillListBox(CListBox* pListBox) override;
    // Stores the checks as the cell's mask when they differ from the stored one.
    void OnListBoxSelection(CListBox* pListBox) override;

    int GetItemCount() const { return m_nItemCount; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Takes the checks and closes the list.
    void OnCheckListClose();

    int m_nItemCount = 0;
};
