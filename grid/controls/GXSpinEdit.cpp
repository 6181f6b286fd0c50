/*
 * Lets a cell's whole number be changed with two arrow buttons at its right edge as well as by
 * typing. Pressing the mouse reloads the limits, start value and wrap setting from the cell's
 * style, and a click on an arrow then reads the window's text, computes the new number and writes
 * it back as a modification. The limits live in members that the stepping code reads, so they must
 * be loaded before a click is handled. The text area gives up a strip on the right for the arrows,
 * and measuring adds the same strip back.
 */
#include "grid/controls/GXSpinEdit.h"

#include "grid/controls/GXDownArrowButton.h"
#include "grid/controls/GXUpArrowButton.h"
#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "platform/core/IntegerText.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <limits>

IMPLEMENT_DYNAMIC(CGXSpinEdit, CGXEditControl)

const GXControlClass CGXSpinEdit::ctrlClassCGXSpinEdit = {
    "CGXSpinEdit", &CGXEditControl::ctrlClassCGXEditControl};

namespace {

// Without a limit in the style, stepping stops at these ends of the type, which avoids signed
// overflow.
constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();
constexpr int32_t kHighest = std::numeric_limits<int32_t>::max();

// The leading whole number of a text, held within int32_t; a text that does not start with
// one reads as 0.
int32_t ReadNumber(const char* pszText)
{
    return ReadLongText(pszText);
}

// A limit of the style: TRUE and its number when the attribute's text is not empty.
BOOL ReadLimit(const CGXStyle& style, WORD nID, int32_t& nValue)
{
    // When the text is empty, nValue keeps what it held before, so callers must go by the returned
    // flag.
    const CString text = style.GetUserAttribute(nID).GetValue();
    if (text.IsEmpty())
        return FALSE;
    nValue = ReadNumber(text);
    return TRUE;
}

} // namespace

CGXSpinEdit::CGXSpinEdit(CGXGridCore* pGrid, UINT nID)
    : CGXEditControl(pGrid, nID),
      m_pUpArrow(new CGXUpArrowButton(this)),
      m_pDownArrow(new CGXDownArrowButton(this))
{
    AddChild(m_pUpArrow);
    AddChild(m_pDownArrow);
}

CGXSpinEdit::~CGXSpinEdit() = default;

CRuntimeClass* CGXSpinEdit::GetWndRuntimeClass()
{
    return RUNTIME_CLASS(CGXSpinEdit);
}

void CGXSpinEdit::AddUserAttributes(CGXStylesMap* pStylesMap)
{
    // Chooses the controls for editing the attributes themselves: a spin control for the three
    // numbers and a check box for wrapping.
    CGXStyle number;
    number.SetControl(kGXControlSpinEdit).SetWrapText(FALSE);
    pStylesMap->AddUserAttributeInfo(kMinimumAttribute, &number);
    pStylesMap->AddUserAttributeInfo(kMaximumAttribute, &number);
    pStylesMap->AddUserAttributeInfo(kStartAttribute, &number);
    CGXStyle checkBox;
    checkBox.SetControl(kGXControlCheckBox3d).SetVerticalAlignment(DT_VCENTER);
    pStylesMap->AddUserAttributeInfo(kWrapAttribute, &checkBox);
}

void CGXSpinEdit::Init(ROWCOL nRow, ROWCOL nCol)
{
    CGXEditControl::Init(nRow, nCol);
    if (CWnd* grid = GridWnd(); grid != nullptr && grid->GetSafeHwnd() != nullptr) {
        // Both arrow areas are marked for repainting when the control moves to a cell.
        const CRect up = m_pUpArrow->GetRect();
        const CRect down = m_pDownArrow->GetRect();
        grid->InvalidateRect(&up);
        grid->InvalidateRect(&down);
    }
    LoadStyle();
}

CRect CGXSpinEdit::GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem,
                               const CGXStyle* pStyle)
{
    CRect rect = CGXStatic::GetCellRect(nRow, nCol, rectItem, pStyle);
    // Keeps the text clear of the arrows. AddBorders adds the same kArrowRoom, so the two must
    // change together or measured cells come out too narrow.
    rect.right -= kArrowRoom;
    return rect;
}

CSize CGXSpinEdit::AddBorders(CSize size, const CGXStyle& style)
{
    return CGXStatic::AddBorders(CSize(size.cx + kArrowRoom, size.cy), style);
}

BOOL CGXSpinEdit::CanFloatCell(ROWCOL, ROWCOL, const CGXStyle&, BOOL)
{
    return FALSE;
}

void CGXSpinEdit::OnInitChildren(ROWCOL, ROWCOL, const CRect& rect)
{
    // For a cell from 0 to 100 across and 0 to 22 down, the column spans 85 to 99 and 1 to 21, and
    // the arrows meet at 11. The intersection keeps the column inside a cell narrower than 15
    // pixels.
    CRect column(rect.right - 15, rect.top + 1, rect.right - 1, rect.bottom - 1);
    column.IntersectRect(&column, &rect);
    const int middle = column.top + column.Height() / 2;
    m_pUpArrow->SetRect(CRect(column.left, column.top, column.right, middle));
    m_pDownArrow->SetRect(CRect(column.left, middle, column.right, column.bottom));
}

void CGXSpinEdit::LoadLimits()
{
    const CGXStyle* style = LoadStyle();
    if (style == nullptr)
        return;
    int32_t wrap = 0;
    // Wrapping is on only for a number other than 0; an empty attribute or "0" turns it off.
    m_bWrap = ReadLimit(*style, kWrapAttribute, wrap) && wrap != 0;
    m_bMinBound = ReadLimit(*style, kMinimumAttribute, m_nMinBound);
    m_bMaxBound = ReadLimit(*style, kMaximumAttribute, m_nMaxBound);
    m_bStartValue = ReadLimit(*style, kStartAttribute, m_nStartValue);
}

BOOL CGXSpinEdit::LButtonDown(UINT nFlags, CPoint point, UINT nHitState)
{
    // Must come before the base class, whose handling of the press can lead to a click on an
    // arrow.
    LoadLimits();
    return CGXEditControl::LButtonDown(nFlags, point, nHitState);
}

BOOL CGXSpinEdit::LButtonUp(UINT nFlags, CPoint point, UINT nHitState)
{
    return CGXEditControl::LButtonUp(nFlags, point, nHitState);
}

// Wrapping needs both limits. From 1 to 10 with wrapping, up from 10 gives 1 and down from 1 gives
// 10; without wrapping the value stays put.
int32_t CGXSpinEdit::Step(int32_t nValue, BOOL bUp) const
{
    if (bUp) {
        if (m_bMaxBound && nValue >= m_nMaxBound) {
            if (m_bWrap && m_bMinBound)
                nValue = m_nMinBound;
        } else if (nValue < kHighest) {
            ++nValue;
        }
    } else {
        if (m_bMinBound && nValue <= m_nMinBound) {
            if (m_bWrap && m_bMaxBound)
                nValue = m_nMaxBound;
        } else if (nValue > kLowest) {
            --nValue;
        }
    }
    // A typed number may lie outside the limits: with a minimum of 5, up from 0 gives 1, which is
    // then raised to 5.
    return Clamp(nValue);
}

int32_t CGXSpinEdit::Clamp(int32_t nValue) const
{
    if (m_bMinBound)
        nValue = std::max(nValue, m_nMinBound);
    // The maximum is applied last, so it wins if the minimum is larger.
    if (m_bMaxBound)
        nValue = std::min(nValue, m_nMaxBound);
    return nValue;
}

void CGXSpinEdit::OnClickedButton(CGXChild* pChild)
{
    // Remembered before SetActive changes it, because the choice between UpdateEditStyle and
    // Refresh below depends on the earlier state.
    const BOOL wasActive = IsActive();
    if (!wasActive && !OnStartEditing())
        return;
    SetActive(TRUE);
    if (!IsReadOnly() && GetSafeHwnd() != nullptr) {
        CString text;
        GetWindowText(text);
        // The first click in an empty cell shows the start value itself, held within the limits,
        // and does not step from it.
        const int32_t value = text.IsEmpty() && m_bStartValue
                                  ? Clamp(m_nStartValue)
                                  : Step(ReadNumber(text), pChild == m_pUpArrow);
        // The longest number, -2147483648, takes 11 characters and the terminator, so 16 bytes are
        // enough.
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%" PRId32, value);
        SetWindowText(buffer);
        SetModify(TRUE);
        OnModifyCell();
        // With the whole number selected, typing replaces it.
        CEdit::SetSel(0, -1);
    }
    if (wasActive)
        UpdateEditStyle();
    else
        Refresh();
    CGXEditControl::OnClickedButton(pChild);
}
