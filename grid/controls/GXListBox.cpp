/*
 * Carries a list cell from binding to storing. Init binds the cell and makes the list window if
 * there is none, a click or key asks OnStartEditing before SetActive turns the list on, and Store
 * writes the selected entry's text to the grid. m_bIsActive says whether the list stands in for
 * the drawn cell, and m_bModified whether Store has anything to write. WindowProc divides the keys
 * that reach the list window between the list and the grid.
 */
#include "grid/controls/GXListBox.h"

#include "grid/controls/GXChoiceList.h"
#include "grid/controls/GXEditorSupport.h"
#include "grid/controls/GXStatic.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXKeyState.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/win32/SysColors.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CGXListBox, CListBox)

BEGIN_MESSAGE_MAP(CGXListBox, CListBox)
    // A parent window that is not a grid reflects the list's notifications back to it.
    ON_CONTROL_REFLECT(LBN_SELCHANGE, OnListSelChange)
END_MESSAGE_MAP()

const GXControlClass CGXListBox::ctrlClassCGXListBox = {"CGXListBox",
                                                        &CGXControl::classCGXControl};

namespace {

constexpr LRESULT kDlgCodeWanted = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;

// Keys the list leaves to the grid: they end or move the editing, or are the grid's commands.
bool GoesToGrid(UINT nChar)
{
    // Up, Down, Home, End and the page keys give false, so the list moves its selection with them
    // unless Control is held.
    switch (nChar) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_DELETE:
        return true;
    default:
        return nChar >= VK_F1 && nChar <= VK_F24;
    }
}

} // namespace

CGXListBox::CGXListBox(CGXGridCore* pGrid, UINT nID)
    : CGXControl(pGrid), m_nListBoxID(nID),
      m_rgbHighlightText(static_cast<COLORREF>(::GetSysColor(COLOR_HIGHLIGHTTEXT)))
{
}

CGXListBox::~CGXListBox()
{
    // The window goes first because it may still be using m_pFont: WM_SETFONT does not hand the
    // font over, so it must outlive the window and be deleted here.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    delete m_pFont;
}

CRuntimeClass* CGXListBox::GetWndRuntimeClass()
{
    return RUNTIME_CLASS(CGXListBox);
}

CWnd* CGXListBox::GetWndPtr() const
{
    return const_cast<CGXListBox*>(this);
}

BOOL CGXListBox::CreateListWindow()
{
    CWnd* grid = GridWnd();
    if (grid == nullptr || grid->GetSafeHwnd() == nullptr)
        return FALSE;
    // The window starts empty-sized and without WS_VISIBLE; DrawActive places and shows it.
    // LBS_NOTIFY is what makes the list send LBN_SELCHANGE, and without LBS_SORT the entries keep
    // the order of the choice list.
    return CListBox::Create(WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY, CRect(0, 0, 0, 0), grid,
                            m_nListBoxID);
}

void CGXListBox::SetActive(BOOL bActive)
{
    const BOOL wasActive = m_bIsActive;
    // Without a list window the cell cannot become active, even when TRUE is asked for.
    m_bIsActive = bActive && GetSafeHwnd() != nullptr;
    // The style may have changed while the cell was shown: the list starts from a fresh one.
    if (!wasActive && m_bIsActive) {
        FreeStyle(FALSE);
        LoadStyle();
    }
}

void CGXListBox::Init(ROWCOL nRow, ROWCOL nCol)
{
    CGXControl::Init(nRow, nCol);
    if (GetSafeHwnd() == nullptr)
        CreateListWindow();
    LoadStyle();
    SetActive(FALSE);
    // The flag belongs to the bound cell. Left set, it would make Store write a selection into a
    // cell the user never changed, and DrawActive keep a choice from the previous cell.
    m_bModified = FALSE;
}

BOOL CGXListBox::Store()
{
    if (!m_bInit)
        return TRUE;
    // Binding the same cell again drops the change; with m_bModified cleared, the test below then
    // returns TRUE and nothing is written.
    if (IsReadOnly()) {
        Init(m_nRow, m_nCol);
        m_bModified = FALSE;
        Refresh();
    }
    // This changes only the flag. The window keeps its entries, so the selection can still be read
    // below.
    SetActive(FALSE);
    if (m_pStyle == nullptr || !m_bModified)
        return TRUE;
    CString text;
    // With no entry selected, text stays empty, and a modified cell is stored as empty.
    const int selected = GetSafeHwnd() != nullptr ? GetCurSel() : LB_ERR;
    if (selected >= 0)
        GetText(selected, text);
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), text, CGXStyle::mergeOverride);
}

CRect CGXListBox::GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem,
                              const CGXStyle* pStyle)
{
    CRect rect = CGXControl::GetCellRect(nRow, nCol, rectItem, pStyle);
    const int m = CGXStatic::TextMargin();
    rect.left += m;
    rect.right -= m / 2;
    return rect;
}

CSize CGXListBox::AddBorders(CSize size, const CGXStyle& style)
{
    // Gives back what GetCellRect takes off. With a margin of 3 that is 3 on the left and 3 / 2 =
    // 1 on the right, so 4 in all.
    const int m = CGXStatic::TextMargin();
    return m_pGrid->AddBorders(CSize(size.cx + m + m / 2, size.cy), style);
}

CSize CGXListBox::CalcSize(CDC* pDC, ROWCOL, ROWCOL, const CGXStyle& style,
                           const CGXStyle* pStandardStyle, BOOL)
{
    CFont* old = LoadFont(pDC, style, pStandardStyle);
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    const int lineHeight = tm.tmHeight + tm.tmExternalLeading;
    int width = 0;
    int height = 0;
    for (const CString& entry : GXSplitChoiceList(style.GetChoicesList())) {
        width = std::max(width, static_cast<int>(pDC->GetTextExtent(entry).cx));
        // Every line is as high as the font's, an empty entry too.
        height += lineHeight;
    }
    if (old != nullptr)
        pDC->SelectObject(old);
    // Three entries of line height 16, the widest 60 pixels, give 64 x 52 before the borders are
    // added.
    return AddBorders(CSize(width + 4, height + 4), style);
}

BOOL CGXListBox::GetCurrentText(CString& strResult)
{
    // While the list is active its selection is the current text, stored or not; otherwise the
    // base class answers.
    if (m_bInit && m_bIsActive && GetSafeHwnd() != nullptr) {
        const int selected = GetCurSel();
        if (selected >= 0)
            GetText(selected, strResult);
        else
            strResult.Empty();
        return TRUE;
    }
    return CGXControl::GetCurrentText(strResult);
}

void CGXListBox::SetCurrentText(const CString& str)
{
    if (!m_bInit || GetSafeHwnd() == nullptr)
        return;
    // The list holds another cell's entries until this cell is drawn active.
    if (!m_bIsActive || !IsWindowVisible()) {
        SetActive(TRUE);
        FillList();
    }
    if (!ValidateString(str))
        return;
    // The window text of a list is no entry: setting it selected nothing, so a pasted text
    // was lost while the cell still reported a change. The text now chooses an entry.
    if (str.IsEmpty()) {
        SetCurSel(-1);
    } else {
        // The exact search must come first: with "Redwood" listed above "Red", a prefix search for
        // "Red" would stop at "Redwood". Starting at -1 searches from the top.
        int found = FindStringExact(-1, str);
        if (found < 0)
            found = FindString(-1, str);
        if (found < 0)
            return;
        SetCurSel(found);
    }
    // SetCurSel sends no LBN_SELCHANGE, so OnListSelChange does not run and the change has to be
    // reported here.
    m_bModified = TRUE;
    OnModifyCell();
}

void CGXListBox::FillList()
{
    if (!m_bInit || GetSafeHwnd() == nullptr)
        return;
    // The style is borrowed from the grid and must go back through FreeStyle at the end; a return
    // added in between would have to free it too.
    CGXStyle* style = m_pGrid->AllocStyle();
    m_pGrid->ComposeCellStyle(m_nRow, m_nCol, *style, TRUE);
    // This also drops the selection, so an empty text or one that matches no entry leaves nothing
    // selected. Filling does not touch m_bModified.
    ResetContent();
    for (const CString& entry : GXSplitChoiceList(style->GetChoicesList()))
        AddString(entry);
    CString text;
    GetControlText(text, m_nRow, m_nCol, nullptr, *style);
    if (!text.IsEmpty())
        SelectString(-1, text);
    m_pGrid->FreeStyle(style);
}

void CGXListBox::Hide()
{
    if (GetSafeHwnd() == nullptr || !IsWindowVisible())
        return;
    // Hiding a window that has the focus moves the focus, so the guard is held until the window is
    // hidden.
    CGXFocusChangeGuard guard(m_pGrid);
    HideCaret();
    MoveWindow(0, 0, 0, 0, FALSE);
    ShowWindow(SW_HIDE);
}

// --- mouse and keys

BOOL CGXListBox::ActivateWithClick(CPoint point)
{
    if (!OnStartEditing())
        return FALSE;
    SetActive(TRUE);
    Refresh();
    // The list must lie over the cell before the click reaches it.
    if (CWnd* grid = GridWnd())
        grid->UpdateWindow();
    if (GetSafeHwnd() != nullptr) {
        // The point comes in grid coordinates and the list needs its own: a click at (130, 48)
        // with the text rectangle at (103, 40) becomes (27, 8). The messages are posted, so the
        // list handles them after this call, and the button-up ends the mouse capture the
        // button-down starts.
        const CRect text = GetCellRect(m_nRow, m_nCol);
        const LPARAM at = MAKELPARAM(point.x - text.left, point.y - text.top);
        PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessage(WM_LBUTTONUP, 0, at);
    }
    return TRUE;
}

BOOL CGXListBox::LButtonUp(UINT nFlags, CPoint point, UINT nHitState)
{
    const CGXGridParam* param = m_pGrid->GetParam();
    const WORD activate = param != nullptr ? param->m_wActivateCell : kGXActivateClickText;
    // TRUE here does not mean the list was activated: the click is accepted, but the cell stays as
    // it was.
    if ((nHitState & 0x02) != 0 || (activate & kGXActivateAnyClick) == 0)
        return TRUE;
    if (!ActivateWithClick(point))
        return FALSE;
    CGXControl::LButtonUp(nFlags, point, nHitState);
    return TRUE;
}

BOOL CGXListBox::LButtonDblClk(UINT nFlags, CPoint point)
{
    const CGXGridParam* param = m_pGrid->GetParam();
    const WORD activate = param != nullptr ? param->m_wActivateCell : kGXActivateClickText;
    if (!m_bIsActive && (activate & kGXActivateDblClk) != 0)
        return ActivateWithClick(point);
    return CGXControl::LButtonDblClk(nFlags, point);
}

BOOL CGXListBox::KeyPressed(UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags)
{
    if (nMessage != WM_KEYDOWN)
        return FALSE;
    // A modifier alone is the start of another key, not a request to edit.
    if (nChar == VK_SHIFT || nChar == VK_CONTROL || nChar == VK_MENU)
        return FALSE;
    if (!OnStartEditing())
        return FALSE;
    SetActive(TRUE);
    CGXControl::KeyPressed(nMessage, nChar, nRepCnt, flags);
    // SetActive moves no window; the list appears when the cell is next drawn. Refresh asks for
    // that when MakeCellVisible returns FALSE.
    if (!m_pGrid->MakeCellVisible(m_nRow, m_nCol))
        Refresh();
    return TRUE;
}

void CGXListBox::OnListSelChange()
{
    // In a read-only cell the highlight may move in the list, but the cell is not marked modified.
    if (!m_bInit || IsReadOnly())
        return;
    m_bModified = TRUE;
    OnModifyCell();
}

BOOL CGXListBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // For a control notification lParam holds the sender's window handle and the high word of
    // wParam the code. Anything else goes on to CListBox.
    if (GetSafeHwnd() != nullptr && reinterpret_cast<HWND>(lParam) == GetSafeHwnd() &&
        HIWORD(wParam) == LBN_SELCHANGE) {
        OnListSelChange();
        return TRUE;
    }
    return CListBox::OnCommand(wParam, lParam);
}

LRESULT CGXListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto nChar = static_cast<UINT>(wParam);
    const auto repeat = static_cast<UINT>(LOWORD(lParam));
    const auto flags = static_cast<UINT>(HIWORD(lParam));
    switch (message) {
    case WM_GETDLGCODE:
        // Added to the list's own answer so that a dialog leaves the arrows, Tab and characters to
        // this window instead of navigating with them.
        return CListBox::WindowProc(message, wParam, lParam) | kDlgCodeWanted;
    case WM_KEYDOWN:
        if (m_bInit)
            m_pGrid->MakeCellVisible(m_nRow, m_nCol);
        // These keys never reach the list, whatever ProcessKeyMessage returns. The messages in the
        // next group do reach it when the grid declines them.
        if (KeyDown(VK_CONTROL) || GoesToGrid(nChar)) {
            m_pGrid->ProcessKeyMessage(this, message, nChar, repeat, flags);
            return 0;
        }
        return CListBox::WindowProc(message, wParam, lParam);
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        if (m_pGrid->ProcessKeyMessage(this, message, nChar, repeat, flags))
            return 0;
        return CListBox::WindowProc(message, wParam, lParam);
    case WM_KILLFOCUS: {
        const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        // The list finishes its own focus handling first; wParam names the window that gains the
        // focus and may be null.
        SendKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        return result;
    }
    case WM_ERASEBKGND:
        return GXEraseEditorBackground(m_pGrid, this, CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                       m_pStyle);
    default:
        return CListBox::WindowProc(message, wParam, lParam);
    }
}
