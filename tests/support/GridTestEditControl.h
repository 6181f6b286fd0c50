#pragma once

#include "tests/support/GridTestControl.h"

#include <string>
#include <vector>

// An editing cell control whose state the test sets: active, modified, its text and the answer
// of Validate (with the warning text it sets when it refuses) and of Store. It records the
// calls the grid makes on it, in order, as "Init 3,2", "Store", "LButtonDown 3,2" and so on.
class CGridTestEditControl : public CGridTestControl
{
public:
    explicit CGridTestEditControl(CGXGridCore* pGrid) : CGridTestControl(pGrid) {}

    // Registers a new edit control for 52512 (the standard style's id) and returns it; the grid
    // owns it.
    static CGridTestEditControl* RegisterOn(CGXGridCore& grid);

    void SetActive(BOOL bActive) override;
    BOOL IsActive() override { return m_bActive; }
    void SetModify(BOOL bModified) override;
    BOOL GetModify() override { return m_bModified; }
    void Init(ROWCOL nRow, ROWCOL nCol) override;
    void Reset() override;
    BOOL Store() override;
    BOOL Validate() override;
    BOOL OnValidate() override;
    BOOL OnLeftCell(ROWCOL nNewRow, ROWCOL nNewCol) override;
    BOOL GetCurrentText(CString& strResult) override;
    void SetCurrentText(const CString& str) override;
    void Hide() override;
    void Refresh() override;
    BOOL OnStartEditing() override;
    BOOL OnCancelEditing() override;
    BOOL IsReadOnly() override { return m_bReadOnly; }
    BOOL KeyPressed(UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags) override;
    BOOL MouseMove(UINT nFlags, CPoint point, UINT nHitState) override;
    BOOL LButtonDown(UINT nFlags, CPoint point, UINT nHitState) override;
    BOOL LButtonUp(UINT nFlags, CPoint point, UINT nHitState) override;
    void DrawCellFrame(CDC* pDC, const CRect& rect) override;

    // The calls since the last Clear.
    std::vector<std::string> m_calls;
    void Clear() { m_calls.clear(); }
    // How often a call whose text starts with prefix was made.
    int Count(const std::string& prefix) const;

    BOOL m_bActive = FALSE;
    BOOL m_bModified = FALSE;
    BOOL m_bReadOnly = FALSE;
    CString m_sText;
    // Validate's answer; when FALSE it sets m_sWarning as the grid's warning text.
    BOOL m_bValid = TRUE;
    CString m_sWarning = "Invalid value";
    BOOL m_bOnValidate = TRUE;
    BOOL m_bStoreResult = TRUE;
    BOOL m_bOnLeftCell = TRUE;
    BOOL m_bStartEditing = TRUE;
    BOOL m_bCancelEditing = TRUE;
    // KeyPressed takes these WM_KEYDOWN / WM_CHAR keys (0: none).
    UINT m_nTakeKey = 0;
    // What a Store wrote, as "row,col=text".
    std::vector<std::string> m_stored;

private:
    void Record(const char* name);
    void RecordAt(const char* name, ROWCOL nRow, ROWCOL nCol);
};
