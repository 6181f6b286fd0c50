// The current cell: which cell it is, entering and leaving it, saving its edit, and the
// presses the mouse tracking hands to it.

#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/UiServices.h"

void CGXGridCore::SetWarningText(LPCTSTR pszWarning)
{
    m_sWarningText = pszWarning != nullptr ? pszWarning : "";
}

BOOL CGXGridCore::GetCurrentCell(ROWCOL& nRow, ROWCOL& nCol, BOOL bIgnorePrint)
{
    nRow = m_nCurrentRow;
    nCol = m_nCurrentCol;
    // The counts may have shrunk below the cell since it became current.
    if (m_bCurrentCellValid && (nRow > GetRowCount() || nCol > GetColCount()))
        m_bCurrentCellValid = FALSE;
    return m_bCurrentCellValid && (!m_bPrint || bIgnorePrint);
}

void CGXGridCore::StoreCurrentCell(BOOL bValid, ROWCOL nRow, ROWCOL nCol)
{
    m_bCurrentCellValid = FALSE;
    if (!bValid)
        return;
    m_pCurrentCellControl = GetCellControl(nRow, nCol);
    m_bCurrentCellValid = TRUE;
    // While the current cell reads (0, 0) the cell's style goes to the per-cell cache.
    m_nCurrentRow = m_nCurrentCol = 0;
    if (m_pStyleEdit != nullptr)
        m_pStyleEdit->Free();
    GetComposedStyle(nRow, nCol);
    m_nCurrentRow = nRow;
    m_nCurrentCol = nCol;
    if (m_pParam != nullptr) {
        m_pParam->m_nCurrentRow = nRow;
        m_pParam->m_nCurrentCol = nCol;
    }
}

void CGXGridCore::TransferCurrentCell(BOOL bStore)
{
    // Not GetCurrentCell: a cell whose row just went must still let its edit go.
    if (!m_bCurrentCellValid)
        return;
    const ROWCOL row = m_nCurrentRow;
    const ROWCOL col = m_nCurrentCol;
    CGXControl* control = m_pCurrentCellControl != nullptr ? m_pCurrentCellControl
                                                           : GetCellControl(row, col);
    if (bStore && ValidateCurrentCell(FALSE, row, col, row, col) && control->GetModify())
        control->Store();
    control->Reset();
}

void CGXGridCore::RefreshCurrentCellControl()
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col))
        GetCellControl(row, col)->Hide();
}

BOOL CGXGridCore::ValidateCurrentCell(BOOL bEnter, ROWCOL nRow, ROWCOL nCol, ROWCOL nOldRow,
                                      ROWCOL nOldCol)
{
    if (!bEnter) {
        CGXControl* control = GetCellControl(nOldRow, nOldCol);
        SetWarningText(nullptr);
        return !control->GetModify() || control->Validate();
    }
    if (nRow > GetRowCount() || nCol > GetColCount())
        return FALSE;
    const CGXStyle& style = GetComposedStyle(nRow, nCol);
    return !style.GetIncludeEnabled() || style.GetEnabled();
}

void CGXGridCore::NotifyCurrentCellChanged(ROWCOL nRow, ROWCOL nCol)
{
    // The application's current-cell listener has no operations the engine calls.
    if (nRow != m_nLastNotifiedRow || nCol != m_nLastNotifiedCol)
        OnCurrentCellChanged(nRow, nCol);
    m_nLastNotifiedRow = nRow;
    m_nLastNotifiedCol = nCol;
}

CGXControl* CGXGridCore::GetCurrentCellControl()
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    return GetCurrentCell(row, col) ? GetCellControl(row, col) : nullptr;
}

BOOL CGXGridCore::IsCurrentCellActive()
{
    CGXControl* control = GetCurrentCellControl();
    return !m_bPrint && control != nullptr && control->IsActive();
}

// INTERIM: enters the cell without the leave step, the frame or the hints, so that the
// keyboard and the mouse can be built against it.
BOOL CGXGridCore::SetCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT flags)
{
    CGXRange covered;
    if (GetCoveredRange(nRow, nCol, covered) != nullptr) {
        nRow = covered.top;
        nCol = covered.left;
    }
    ROWCOL oldRow = 0;
    ROWCOL oldCol = 0;
    const BOOL hadOld = GetCurrentCell(oldRow, oldCol, FALSE);
    if (hadOld)
        TransferCurrentCell(TRUE);
    if (nRow > GetRowCount() || nCol > GetColCount() ||
        !ValidateCurrentCell(TRUE, nRow, nCol, oldRow, oldCol))
        return FALSE;
    StoreCurrentCell(TRUE, nRow, nCol);
    GetCellControl(nRow, nCol)->Init(nRow, nCol);
    if (hadOld)
        RedrawRowCol(oldRow, oldCol, flags);
    RedrawRowCol(nRow, nCol, flags);
    if (flags & 0x08)
        MakeCellVisible(nRow, nCol, flags);
    return TRUE;
}

// INTERIM: as a grid whose cell is never left.
BOOL CGXGridCore::SaveCurrentCell(BOOL, UINT, BOOL) { return TRUE; }

// INTERIM: shows the text without the focus and typeahead handling.
void CGXGridCore::DisplayWarningText()
{
    if (m_sWarningText.IsEmpty())
        return;
    const CString text = m_sWarningText;
    m_sWarningText.Empty();
    AfxMessageBox(text, 0);
}

// INTERIM: a press makes the pressed cell current.
BOOL CGXGridCore::OnCellLButtonHit(ROWCOL nRow, ROWCOL nCol, ROWCOL, ROWCOL, CPoint, UINT,
                                   WORD nHitState)
{
    if ((nHitState & 0x04) && !(nHitState & 0x100))
        return SetCurrentCell(nRow, nCol, 4);
    return TRUE;
}

BOOL CGXGridCore::OnCellMButtonHit(ROWCOL nRow, ROWCOL nCol, ROWCOL nPointerRow,
                                   ROWCOL nPointerCol, CPoint point, UINT nFlags, WORD nHitState)
{
    return OnCellLButtonHit(nRow, nCol, nPointerRow, nPointerCol, point, nFlags, nHitState);
}

BOOL CGXGridCore::OnCellRButtonHit(ROWCOL nRow, ROWCOL nCol, ROWCOL nPointerRow,
                                   ROWCOL nPointerCol, CPoint point, UINT nFlags, WORD nHitState)
{
    return OnCellLButtonHit(nRow, nCol, nPointerRow, nPointerCol, point, nFlags, nHitState);
}
