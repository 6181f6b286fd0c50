/*
 * Delays the check box's store: toggles change m_pStyle, a copy of the cell's style, and Store
 * later hands the value to the grid. Activation refreshes the copy, ChangeValue edits and shows
 * it, and Draw and ClickStyle use it in place of the grid's style while the control is active.
 * m_bModified records whether there is anything to store.
 */
#include "grid/controls/GXCheckBoxEx.h"

#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/window/WinUserConstants.h"

const GXControlClass CGXCheckBoxEx::classCGXCheckBoxEx = {"CGXCheckBoxEx",
                                                          &CGXCheckBox::classCGXCheckBox};

CGXCheckBoxEx::~CGXCheckBoxEx() = default;

// The copy is reloaded only on the step from inactive to active; a repeated call while active must
// not throw away toggles already made.
void CGXCheckBoxEx::SetActive(BOOL bActive)
{
    // Editing starts from the cell as it is now.
    if (bActive && !m_bActive && m_bInit) {
        FreeStyle(FALSE);
        LoadStyle();
    }
    m_bActive = bActive;
}

void CGXCheckBoxEx::Init(ROWCOL nRow, ROWCOL nCol)
{
    CGXCheckBox::Init(nRow, nCol);
    LoadStyle();
    m_bModified = FALSE;
}

// The inherited mouse code asks for the style here, so its hit test and read-only check see the
// copy being edited.
const CGXStyle& CGXCheckBoxEx::ClickStyle()
{
    if (m_bActive && m_pStyle != nullptr)
        return *m_pStyle;
    return CGXCheckBox::ClickStyle();
}

void CGXCheckBoxEx::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                         const CGXStyle* pStandardStyle)
{
    // The toggled value shows before it is stored.
    const BOOL own = m_bActive && m_pStyle != nullptr && IsInitAt(nRow, nCol);
    CGXCheckBox::Draw(pDC, rect, nRow, nCol, own ? *m_pStyle : style, pStandardStyle);
}

// Needs a loaded m_pStyle, which both callers ensure, and an active control, since Draw shows the
// copy only then.
void CGXCheckBoxEx::ChangeValue(const CString& sValue)
{
    m_pStyle->SetValue(sValue);
    m_pGrid->RedrawRowCol(m_nRow, m_nCol, kGXUpdateNow);
    SetModify(TRUE);
    OnModifyCell();
}

void CGXCheckBoxEx::OnClickedButton(CGXChild* pChild)
{
    if (!m_bActive) {
        if (!OnStartEditing())
            return;
        SetActive(TRUE);
    }
    // Loaded after activation, so the first toggle starts from the cell's current value.
    CGXStyle* style = LoadStyle();
    if (IsCellReadOnly(*style))
        return;
    ChangeValue(NextValue(style->GetValue(), *style));
    // Skips CGXCheckBox's version on purpose: that one would toggle again and store at once.
    CGXControl::OnClickedButton(pChild);
}

BOOL CGXCheckBoxEx::KeyPressed(UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags)
{
    if (CGXCheckBox::KeyPressed(nMessage, nChar, nRepCnt, flags))
        return TRUE;
    if (nMessage == WM_KEYDOWN && nChar == VK_DELETE && m_bActive && m_pStyle != nullptr) {
        // A read-only cell keeps its value whichever key asks.
        if (!IsCellReadOnly(*m_pStyle))
            ChangeValue(CString());
        // The key counts as handled even when a read-only cell kept its value.
        return TRUE;
    }
    return FALSE;
}

BOOL CGXCheckBoxEx::Store()
{
    if (m_pStyle == nullptr || !GetModify())
        return TRUE;
    // The value is copied out before FreeStyle drops the style that holds it. Active and modified
    // are reset before the grid stores, so a repaint during the store uses the grid's style and
    // not the copy.
    const CString value = m_pStyle->GetValue();
    SetActive(FALSE);
    FreeStyle(FALSE);
    SetModify(FALSE);
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), value, CGXStyle::mergeOverride);
}
