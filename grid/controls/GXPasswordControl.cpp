#include "grid/controls/GXPasswordControl.h"

#include "grid/engine/GXKeyState.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CGXPasswordControl, CGXEditControl)

const GXControlClass CGXPasswordControl::ctrlClassCGXPasswordControl = {
    "CGXPasswordControl", &CGXEditControl::ctrlClassCGXEditControl};

namespace {

constexpr UINT kCtrlC = 3;
constexpr UINT kCtrlX = 24;

} // namespace

CGXPasswordControl::CGXPasswordControl(CGXGridCore* pGrid, UINT nID) : CGXEditControl(pGrid, nID)
{
    // Becoming current repaints the cell whole: the editor over it shows the masked text.
    m_bRefreshOnSetCurrentCell = TRUE;
}

CGXPasswordControl::~CGXPasswordControl() = default;

CRuntimeClass* CGXPasswordControl::GetWndRuntimeClass()
{
    return RUNTIME_CLASS(CGXPasswordControl);
}

DWORD CGXPasswordControl::CalcEditRect(CRect& rect, int& dyHeight)
{
    return (CGXEditControl::CalcEditRect(rect, dyHeight) & ~static_cast<DWORD>(ES_MULTILINE)) |
           ES_PASSWORD;
}

BOOL CGXPasswordControl::CanFloatCell(ROWCOL, ROWCOL, const CGXStyle&, BOOL)
{
    return FALSE;
}

void CGXPasswordControl::SetValue(LPCTSTR pszRawValue)
{
    if (GetSafeHwnd() == nullptr)
        return;
    SetPasswordChar(m_chPassword);
    m_bHide = FALSE;
    CGXEditControl::SetValue(pszRawValue);
    m_bHide = TRUE;
}

BOOL CGXPasswordControl::GetControlText(CString& strResult, ROWCOL nRow, ROWCOL nCol,
                                        LPCTSTR pszRawValue, const CGXStyle& style)
{
    const BOOL result =
        CGXEditControl::GetControlText(strResult, nRow, nCol, pszRawValue, style);
    if (!m_bHide)
        return result;
    // One mark per character, however many bytes it takes.
    int characters = 0;
    for (int i = 0; i < strResult.GetLength();) {
        i += std::max(1, Utf8SequenceLength(static_cast<BYTE>(strResult[i])));
        ++characters;
    }
    strResult = CString(m_chPassword, characters);
    return result;
}

BOOL CGXPasswordControl::Copy()
{
    return TRUE;
}

BOOL CGXPasswordControl::Cut()
{
    return TRUE;
}

BOOL CGXPasswordControl::ProcessChar(UINT nChar, UINT nRepCnt, UINT flags)
{
    // The edit cell empties the clipboard before it copies or cuts; here nothing would take
    // the place of what the user had on it.
    if (KeyDown(VK_CONTROL) && (nChar == kCtrlC || nChar == kCtrlX)) {
        m_strTextToInsert.Empty();
        return FALSE;
    }
    return CGXEditControl::ProcessChar(nChar, nRepCnt, flags);
}

void CGXPasswordControl::OnEditKeyDown(UINT nChar, UINT nRepCnt, UINT flags)
{
    // Shift+Delete cuts in the edit cell, after emptying the clipboard.
    if (nChar == VK_DELETE && m_bIsActive && KeyDown(VK_SHIFT) && !KeyDown(VK_CONTROL)) {
        int start = 0;
        int end = 0;
        CEdit::GetSel(start, end);
        if (start != end) {
            Cut();
            return;
        }
    }
    CGXEditControl::OnEditKeyDown(nChar, nRepCnt, flags);
}

void CGXPasswordControl::OnEditLButtonDown(UINT nFlags, CPoint point)
{
    DefaultEdit(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
}
