/*
 * Stands in for a cell editor and lets a test steer and watch the grid. Most overrides append a
 * text to m_calls and then answer from a public member the test has set. The cell's text enters
 * m_sText in Init, can be replaced by SetCurrentText, and goes back to the grid in Store.
 */
#include "tests/support/GridTestEditControl.h"

#include "grid/engine/GXGridCore.h"

#include <string>

CGridTestEditControl* CGridTestEditControl::RegisterOn(CGXGridCore& grid)
{
    auto* control = new CGridTestEditControl(&grid);
    grid.RegisterControl(52512, control);
    return control;
}

// rfind with position 0 matches at the start only. The prefix "SetActive" counts both "SetActive
// 1" and "SetActive 0", and "Init 3,2" would also count "Init 3,20".
int CGridTestEditControl::Count(const std::string& prefix) const
{
    int n = 0;
    for (const std::string& call : m_calls)
        n += call.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

void CGridTestEditControl::Record(const char* name)
{
    m_calls.emplace_back(name);
}

void CGridTestEditControl::RecordAt(const char* name, ROWCOL nRow, ROWCOL nCol)
{
    m_calls.push_back(std::string(name) + " " + std::to_string(nRow) + "," +
                      std::to_string(nCol));
}

void CGridTestEditControl::SetActive(BOOL bActive)
{
    Record(bActive ? "SetActive 1" : "SetActive 0");
    m_bActive = bActive;
}

void CGridTestEditControl::SetModify(BOOL bModified)
{
    Record(bModified ? "SetModify 1" : "SetModify 0");
    m_bModified = bModified;
}

void CGridTestEditControl::Init(ROWCOL nRow, ROWCOL nCol)
{
    RecordAt("Init", nRow, nCol);
    CGridTestControl::Init(nRow, nCol);
    m_sText = Grid()->GetCellValue(nRow, nCol);
}

void CGridTestEditControl::Reset()
{
    Record("Reset");
    CGridTestControl::Reset();
}

BOOL CGridTestEditControl::Store()
{
    Record("Store");
    // A refused store is still in m_calls, but the cell, m_stored and the modified flag stay as
    // they were.
    if (!m_bStoreResult)
        return FALSE;
    // Text "abc" in row 3, column 2 is kept as "3,2=abc".
    m_stored.push_back(std::to_string(m_nRow) + "," + std::to_string(m_nCol) + "=" +
                       std::string(static_cast<LPCTSTR>(m_sText)));
    Grid()->SetValueRowCol(m_nRow, m_nCol, m_sText, 0);
    // Set directly, not through SetModify, so the log gets no extra "SetModify 0".
    m_bModified = FALSE;
    return TRUE;
}

BOOL CGridTestEditControl::Validate()
{
    Record("Validate");
    if (!m_bValid)
        Grid()->SetWarningText(m_sWarning);
    return m_bValid;
}

BOOL CGridTestEditControl::OnValidate()
{
    Record("OnValidate");
    return m_bOnValidate;
}

BOOL CGridTestEditControl::OnLeftCell(ROWCOL nNewRow, ROWCOL nNewCol)
{
    RecordAt("OnLeftCell", nNewRow, nNewCol);
    return m_bOnLeftCell;
}

// Not logged, so reading the text leaves no entry among the recorded calls.
BOOL CGridTestEditControl::GetCurrentText(CString& strResult)
{
    strResult = m_sText;
    return TRUE;
}

void CGridTestEditControl::SetCurrentText(const CString& str)
{
    Record("SetCurrentText");
    m_sText = str;
}

void CGridTestEditControl::Hide()
{
    Record("Hide");
}

void CGridTestEditControl::Refresh()
{
    Record("Refresh");
    CGridTestControl::Refresh();
}

BOOL CGridTestEditControl::OnStartEditing()
{
    Record("OnStartEditing");
    return m_bStartEditing;
}

BOOL CGridTestEditControl::OnCancelEditing()
{
    Record("OnCancelEditing");
    return m_bCancelEditing;
}

BOOL CGridTestEditControl::KeyPressed(UINT nMessage, UINT nChar, UINT, UINT)
{
    m_calls.push_back("KeyPressed " + std::to_string(nMessage) + "," + std::to_string(nChar));
    // The zero test keeps a character code of 0 from counting as taken when no key is set. The
    // message is logged but does not affect the answer.
    return m_nTakeKey != 0 && nChar == m_nTakeKey;
}

BOOL CGridTestEditControl::MouseMove(UINT, CPoint, UINT)
{
    // The logged cell is the control's current one, not one worked out from the point.
    RecordAt("MouseMove", m_nRow, m_nCol);
    return FALSE;
}

BOOL CGridTestEditControl::LButtonDown(UINT, CPoint, UINT)
{
    RecordAt("LButtonDown", m_nRow, m_nCol);
    return FALSE;
}

BOOL CGridTestEditControl::LButtonUp(UINT nFlags, CPoint point, UINT nHitState)
{
    RecordAt("LButtonUp", m_nRow, m_nCol);
    // Unlike the other mouse handlers, this one leaves the answer to the base class.
    return CGridTestControl::LButtonUp(nFlags, point, nHitState);
}

void CGridTestEditControl::DrawCellFrame(CDC* pDC, const CRect& rect)
{
    Record("DrawCellFrame");
    CGridTestControl::DrawCellFrame(pDC, rect);
}
