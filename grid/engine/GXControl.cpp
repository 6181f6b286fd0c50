/*
 * Base behaviour of the controls that draw and edit grid cells. One object can serve many cells:
 * for drawing it is handed row, column and style, while for editing Init binds it to one cell
 * until Reset. The bound control works on its own copy of the cell's style, made by LoadStyle on
 * demand and dropped by FreeStyle. Text given to SetControlText is converted, checked against the
 * read-only lock and cut to the maximum length before the grid stores it. Child buttons, clipboard
 * work, choice lists and UTF-8 input are handled here too.
 */
#include "grid/engine/GXControl.h"

#include "grid/engine/GXAbstractGridFindReplaceImp.h"
#include "grid/engine/GXAbstractGridMarkEditHeaderImp.h"
#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXPen.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "platform/core/SharedFile.h"
#include "platform/core/Exception.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WinUser.h"

#include <cstdlib>
#include <cstring>

const GXControlClass CGXControl::classCGXControl = {"CGXControl", nullptr};

CGXControl::CGXControl(CGXGridCore* pGrid) : m_pGrid(pGrid) {}

// The control owns its style copy, its children and its cell tip.
CGXControl::~CGXControl()
{
    delete m_pStyle;
    if (m_pChildList != nullptr) {
        while (!m_pChildList->IsEmpty())
            delete static_cast<CGXChild*>(m_pChildList->RemoveHead());
        delete m_pChildList;
    }
    delete m_pCellTip;
}

BOOL CGXControl::IsKindOfControl(const GXControlClass* pClass) const
{
    // A record of another module with the same name is the same class.
    for (const GXControlClass* c = GetControlClass(); c != nullptr; c = c->m_pBaseClass)
        if (c == pClass || std::strcmp(c->m_lpszClassName, pClass->m_lpszClassName) == 0)
            return TRUE;
    return FALSE;
}

BOOL CGXControl::IsWndKindOf(const CRuntimeClass* pClass) const
{
    const CWnd* wnd = GetWndPtr();
    return wnd != nullptr && wnd->IsKindOf(pClass);
}

void CGXControl::AddGridRect(const RECT& rect)
{
    m_pGrid->m_skippedRects.emplace_back(rect);
}

// Tells the grid that the focus goes to a window other than its own, with the message Windows
// itself would send. Nothing is sent while m_bLockKillFocus is set.
void CGXControl::SendKillFocus(CWnd* pNewWnd)
{
    CWnd* grid = GridWnd();
    if (pNewWnd == nullptr || grid == nullptr || m_pGrid->m_bLockKillFocus)
        return;
    const HWND hNew = pNewWnd->GetSafeHwnd();
    if (pNewWnd == grid || hNew == grid->GetSafeHwnd())
        return;
    grid->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(hNew));
}

BOOL CGXControl::GetMarkHeaderState(ROWCOL nRow, ROWCOL nCol, const CGXStyle& /*style*/)
{
    CGXAbstractGridMarkEditHeaderImp* mark = m_pGrid->m_pMarkEditHeaderImp;
    return mark != nullptr && mark->IsHeaderMarked(m_pGrid, this, nRow, nCol);
}

CWnd* CGXControl::GridWnd() const
{
    return m_pGrid->GridWnd();
}

// Copies the composed style of the bound cell on first use and keeps it until FreeStyle. The copy
// belongs to the control, so SetValue can change it without touching the grid's data. Needs m_nRow
// and m_nCol to be set before.
CGXStyle* CGXControl::LoadStyle()
{
    if (m_pStyle == nullptr)
        m_pStyle = m_pGrid->GetComposedStyle(m_nRow, m_nCol).Clone();
    return m_pStyle;
}

void CGXControl::FreeStyle(BOOL bAlsoGrid)
{
    delete m_pStyle;
    m_pStyle = nullptr;
    if (bAlsoGrid && m_pGrid->m_pStyleEdit != nullptr)
        m_pGrid->m_pStyleEdit->Free();
}

// Takes ownership of the tip. Attaching the same tip again must not delete it, hence the
// comparison.
void CGXControl::AttachCellTip(CGXCellTipBase* pCellTip)
{
    if (m_pCellTip != pCellTip)
        delete m_pCellTip;
    m_pCellTip = pCellTip;
}

// Binds the control to a cell as its editor, inactive and unmodified at first. Position and
// m_bInit come first because OnStartEditing and LoadStyle depend on them.
void CGXControl::Init(ROWCOL nRow, ROWCOL nCol)
{
    m_nRow = nRow;
    m_nCol = nCol;
    m_bInit = TRUE;
    SetActive(FALSE);
    SetModify(FALSE);
    FreeStyle(FALSE);
    SetCapturedChild(nullptr);
    // The qualified name takes the rectangle of this class even when a derived control has a
    // GetCellRect of its own.
    OnInitChildren(nRow, nCol, CGXControl::GetCellRect(nRow, nCol));
    m_pGrid->NotifyCurrentCellChanged(nRow, nCol);
    // Activation mode bit 4: every bound control starts editing.
    const CGXGridParam* param = m_pGrid->GetParam();
    if (param != nullptr && (param->m_wActivateCell & kGXActivateInit) != 0 && OnStartEditing())
        SetActive(TRUE);
}

// Gives the part of the cell left for content: the given rectangle, or the cell's own without its
// span, less the borders. A null style is replaced by the composed one.
CRect CGXControl::GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem, const CGXStyle* pStyle)
{
    if (pStyle == nullptr)
        pStyle = &m_pGrid->GetComposedStyle(nRow, nCol);
    const CRect cell = rectItem != nullptr ? CRect(*rectItem)
                                           : m_pGrid->CalcCellRectNoSpan(nRow, nCol);
    CRect rect;
    m_pGrid->SubtractBorders(rect, cell, *pStyle);
    const CGXGridParam* param = m_pGrid->GetParam();
    const CGXProperties* properties = m_pGrid->GetParamProperties();
    if (param == nullptr || param->m_nGridLineStyle != 0 || properties == nullptr)
        return rect;
    // The line after the last frozen column or row lies inside the cell when cells own their
    // left and top lines: the text keeps clear of it.
    if (properties->GetDisplayVertLines() && nCol > m_pGrid->GetHeaderCols() &&
        nCol == m_pGrid->GetFrozenCols() && !pStyle->HasBorder(CGXStyle::sideRight))
        --rect.right;
    // With 1 header row and 3 frozen rows just row 3 loses a pixel; with no frozen rows beyond the
    // header none does.
    if (properties->GetDisplayHorzLines() && nRow > m_pGrid->GetHeaderRows() &&
        nRow == m_pGrid->GetFrozenRows() && !pStyle->HasBorder(CGXStyle::sideBottom))
        --rect.bottom;
    return rect;
}

// Draws the children and nothing else, neither text nor background. The children are told the cell
// and its rectangle first, because the same objects serve whichever cell is drawn.
void CGXControl::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                      const CGXStyle* /*pStandardStyle*/)
{
    OnInitChildren(nRow, nCol, CGXControl::GetCellRect(nRow, nCol, &rect, &style));
    const int count = GetCount();
    if (count == 0)
        return;
    // The grid has the focus also while it sits in the cell's editor, a child of the grid:
    // asking for the grid window alone hid the buttons as soon as editing began.
    CWnd* wnd = GridWnd();
    const HWND grid = wnd != nullptr ? wnd->GetSafeHwnd() : nullptr;
    const HWND focus = ::GetFocus();
    const BOOL active = m_pGrid->IsCurrentCell(nRow, nCol) && !m_pGrid->IsPrinting() &&
                        grid != nullptr && focus != nullptr &&
                        (focus == grid || ::IsChild(grid, focus));
    for (int i = 0; i < count; ++i)
        GetChild(i)->Draw(pDC, active, style);
}

// Fills the cell and then puts the 3D frame over it. Without bErase the fill needs m_nDrawNesting
// above 0, m_bDrawCellBackground set and m_bNoFillBeyondLastCell not set.
void CGXControl::DrawBackground(CDC* pDC, const CRect& rect, const CGXStyle& style, BOOL bErase)
{
    const CGXGridParam* param = m_pGrid->GetParam();
    const BOOL noFill = param != nullptr && param->m_bNoFillBeyondLastCell;
    if (bErase || (!noFill && m_pGrid->m_nDrawNesting > 0 && m_pGrid->m_bDrawCellBackground)) {
        CGXBrush brush = style.GetInterior();
        const BOOL blackWhite = m_pGrid->IsPrintingBlackWhite();
        if (brush.GetStyle() == BS_HOLLOW) {
            GridFillRect(pDC, &rect, blackWhite ? RGB(255, 255, 255) : brush.GetBkColor());
        } else {
            if (blackWhite) {
                // A solid fill prints white, while a hatch or pattern keeps its shape as black on
                // white.
                if (brush.GetStyle() == BS_SOLID)
                    brush.SetColor(RGB(255, 255, 255)).SetBkColor(RGB(0, 0, 0));
                else
                    brush.SetColor(RGB(0, 0, 0)).SetBkColor(RGB(255, 255, 255));
            }
            m_pGrid->DrawBrushRect(pDC, rect, brush);
        }
    }
    Draw3dFrame(pDC, rect, style);
}

// Kinds 1 and 2 draw the same ring with highlight and black swapped; other kinds draw nothing, nor
// does black-and-white printing.
void CGXControl::Draw3dFrame(CDC* pDC, const CRect& rect, const CGXStyle& style)
{
    if (m_pGrid->IsPrintingBlackWhite() || !style.GetIncludeDraw3dFrame())
        return;
    const DWORD kind = style.GetDraw3dFrame();
    if (kind != 1 && kind != 2)
        return;
    CRect inside;
    // For a text rectangle of 10, 10, 50, 30 the ring runs from 9, 9 to 50, 30, as right and
    // bottom lie just outside a CRect.
    m_pGrid->SubtractBorders(inside, rect, style);
    const COLORREF highlight = GXGetAppData()->GetSysColorCached(COLOR_BTNHIGHLIGHT);
    const COLORREF black = RGB(0, 0, 0);
    // The frame takes the pixel ring just outside the text rectangle.
    GetDrawingAndFormatting()->Draw3dFrame(pDC, inside.left - 1, inside.top - 1, inside.right,
                                           inside.bottom, 1, kind == 1 ? highlight : black,
                                           kind == 1 ? black : highlight);
}

CSize CGXControl::CalcSize(CDC*, ROWCOL, ROWCOL, const CGXStyle&, const CGXStyle*, BOOL)
{
    return CSize(0, 0);
}

CSize CGXControl::AddBorders(CSize size, const CGXStyle& style)
{
    return m_pGrid->AddBorders(size, style);
}

BOOL CGXControl::CanMergeCell(ROWCOL, ROWCOL, const CGXStyle& style, int)
{
    return style.GetIncludeValue() && !style.GetValue().IsEmpty();
}

void CGXControl::GetSortKey(ROWCOL, ROWCOL, int, const CGXStyle& style, CString& sKey)
{
    sKey = style.GetValue();
}

BOOL CGXControl::FindText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos,
                          BOOL bSetCell)
{
    CGXAbstractGridFindReplaceImp* imp = m_pGrid->m_pFindReplaceImp;
    return imp != nullptr ? imp->FindInCell(this, find, nRow, nCol, bCurrentPos, bSetCell)
                          : FALSE;
}

BOOL CGXControl::ReplaceText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol)
{
    CGXAbstractGridFindReplaceImp* imp = m_pGrid->m_pFindReplaceImp;
    return imp != nullptr ? imp->ReplaceInCell(this, find, nRow, nCol) : FALSE;
}

CFont* CGXControl::LoadFont(CDC* pDC, const CGXStyle& style, const CGXStyle* pStandardStyle)
{
    return m_pGrid->LoadFont(pDC, style, pStandardStyle);
}

// Ends the binding to the cell without storing: callers that want to keep an edit must store it
// before. The float update comes first, as it depends on the flags cleared below.
void CGXControl::Reset()
{
    // An edited cell may float over its neighbours differently now.
    if (m_bInit && (GetModify() || IsActive()))
        m_pGrid->DeferFloatCellsUpdate(CGXRange(m_nRow, m_nCol), static_cast<ROWCOL>(-1));
    Hide();
    SetModify(FALSE);
    SetActive(FALSE);
    FreeStyle(TRUE);
    m_bInit = FALSE;
}

void CGXControl::OnGridScroll(const MSG& msg)
{
    if ((msg.message != WM_VSCROLL && msg.message != WM_HSCROLL) || !IsActive())
        return;
    // A span across the frozen edge would be torn apart by the move: stop editing it.
    CGXRange span(m_nRow, m_nCol);
    m_pGrid->GetCellSpanRange(m_nRow, m_nCol, span);
    const ROWCOL frozenRows = m_pGrid->GetFrozenRows();
    const ROWCOL frozenCols = m_pGrid->GetFrozenCols();
    // With 2 frozen columns a span of columns 2 to 4 crosses the edge, one of 3 to 4 does not.
    const bool acrossCols = span.left <= frozenCols && span.right > frozenCols;
    const bool acrossRows = span.top <= frozenRows && span.bottom > frozenRows;
    if (!acrossCols && !acrossRows)
        return;
    if (GetModify())
        Store();
    SetActive(FALSE);
    Refresh();
}

// Hides the control and invalidates the cell so that the grid paints it anew; an unbound control
// has no cell to repaint.
void CGXControl::Refresh()
{
    if (!m_bInit)
        return;
    if (GetModify() || IsActive())
        m_pGrid->DeferFloatCellsUpdate(CGXRange(m_nRow, m_nCol), static_cast<ROWCOL>(-1));
    Hide();
    CWnd* wnd = GridWnd();
    if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr)
        return;
    // An active control edits the cell alone; an inactive one shows the whole span.
    const CRect rect = IsActive() ? m_pGrid->CalcCellRectNoSpan(m_nRow, m_nCol)
                                  : m_pGrid->CalcSpanRectFromCell(m_nRow, m_nCol);
    wnd->InvalidateRect(&rect, TRUE);
}

// Checks an edited text against the cell's minimum and maximum, then with ValidateString, and last
// with the grid. The first failure ends the checks. Without an edit the grid's check alone
// decides.
BOOL CGXControl::Validate()
{
    if (IsActive() && GetModify()) {
        CString text;
        GetCurrentText(text);
        if (!text.IsEmpty()) {
            const CGXStyle& style = m_pGrid->GetComposedStyle(m_nRow, m_nCol);
            const CString minimum = style.GetUserAttribute(kMinimumAttribute).GetValue();
            const CString maximum = style.GetUserAttribute(kMaximumAttribute).GetValue();
            // Texts read as the C library's atof reads them: the leading number, else 0.0.
            const double value = std::atof(text);
            // Both limits are inclusive and an empty one is no limit. With a minimum of 5, "5"
            // passes, "4.9" fails and so does "abc", which reads as 0.
            if ((!minimum.IsEmpty() && value < std::atof(minimum)) ||
                (!maximum.IsEmpty() && value > std::atof(maximum))) {
                // Left with the grid for whoever reports the failure; nothing is shown here.
                m_pGrid->SetWarningText(
                    style.GetUserAttribute(kValidateMessageAttribute).GetValue());
                return FALSE;
            }
        }
        return ValidateString(text) && m_pGrid->OnCheckCellValue(m_nRow, m_nCol);
    }
    return m_pGrid->OnCheckCellValue(m_nRow, m_nCol);
}

// Asks the grid for leave to edit and, unless scrolling into view is switched off, brings the cell
// into sight. Does not call SetActive: that is the caller's part, as in Init.
BOOL CGXControl::OnStartEditing()
{
    if (!m_bInit || !m_pGrid->OnStartEditing(m_nRow, m_nCol))
        return FALSE;
    if (!m_pGrid->GetSkipScrollInView())
        m_pGrid->MakeCellVisible(m_nRow, m_nCol, kGXUpdateNow, TRUE);
    return TRUE;
}

BOOL CGXControl::OnModifyCell()
{
    return GetModify() ? m_pGrid->OnModifyCell(m_nRow, m_nCol) : FALSE;
}

BOOL CGXControl::OnCancelEditing()
{
    return m_pGrid->OnCancelEditing(m_nRow, m_nCol);
}

void CGXControl::OnEndEditing()
{
    m_pGrid->OnEndEditing(m_nRow, m_nCol);
}

BOOL CGXControl::OnValidate()
{
    return m_pGrid->OnValidateCell(m_nRow, m_nCol);
}

BOOL CGXControl::OnLeftCell(ROWCOL nNewRow, ROWCOL nNewCol)
{
    return m_pGrid->OnLeftCell(m_nRow, m_nCol, nNewRow, nNewCol);
}

BOOL CGXControl::OnDeleteCell()
{
    return m_pGrid->OnDeleteCell(m_nRow, m_nCol);
}

// Gives the raw value from the control's copy of the style. On FALSE, for an unbound control or a
// style without a value, strResult keeps what it held.
BOOL CGXControl::GetValue(CString& strResult)
{
    if (!m_bInit)
        return FALSE;
    const CGXStyle* style = LoadStyle();
    if (!style->GetIncludeValue())
        return FALSE;
    strResult = style->GetValue();
    return TRUE;
}

void CGXControl::SetValue(LPCTSTR pszRawValue)
{
    if (m_bInit)
        LoadStyle()->SetValue(pszRawValue);
}

// A loaded style with a value answers first, with its raw value. Otherwise a bound control loads
// its style and asks GetControlText; an unbound one gives empty text and FALSE.
BOOL CGXControl::GetCurrentText(CString& strResult)
{
    if (m_pStyle != nullptr && m_pStyle->GetIncludeValue()) {
        strResult = m_pStyle->GetValue();
        return TRUE;
    }
    if (m_bInit)
        return GetControlText(strResult, m_nRow, m_nCol, nullptr, *LoadStyle());
    strResult.Empty();
    return FALSE;
}

void CGXControl::SetCurrentText(const CString& str)
{
    if (m_bInit)
        m_pGrid->SetCellTextViaControl(m_nRow, m_nCol, str, 2, LoadStyle());
}

// Turns a raw value into the text to show. A null pszRawValue stands for the style's own value,
// and if the style has none the result is FALSE and strResult stays untouched.
BOOL CGXControl::GetControlText(CString& strResult, ROWCOL /*nRow*/, ROWCOL /*nCol*/,
                                LPCTSTR pszRawValue, const CGXStyle& style)
{
    if (pszRawValue == nullptr) {
        if (!style.GetIncludeValue())
            return FALSE;
        pszRawValue = style.GetValue();
    }
    if (style.GetIncludeFormat() && style.GetFormat() != 0)
        GetDrawingAndFormatting()->FormatValue(strResult, style, pszRawValue,
                                               style.GetValueType());
    else
        strResult = pszRawValue;
    return TRUE;
}

// Stores text from the control as the cell's value. The text is converted first, so the length
// limit applies to the converted value; FALSE means that the conversion refused it, the cell is
// locked or the grid did not store it.
BOOL CGXControl::SetControlText(ROWCOL nRow, ROWCOL nCol, const CString& str, UINT nFlags,
                                const CGXStyle* pOldStyle)
{
    // Stays null when the caller brings the old style. A style from AllocStyle has to go back
    // through FreeStyle, hence no return in between.
    CGXStyle* composed = nullptr;
    if (pOldStyle == nullptr) {
        composed = m_pGrid->AllocStyle();
        m_pGrid->ComposeCellStyle(nRow, nCol, *composed, TRUE);
        pOldStyle = composed;
    }
    CString text = str;
    BOOL result = FALSE;
    if (ConvertControlTextToValue(text, nRow, nCol, pOldStyle)) {
        const CGXGridParam* param = m_pGrid->GetParam();
        const bool locked = param != nullptr && param->m_bLockReadOnly &&
                            (m_pGrid->IsReadOnly() || pOldStyle->GetReadOnly());
        if (!locked) {
            // A maximum of 5 stores "abcdefg" as "abcde"; 0 or less means no limit.
            if (pOldStyle->GetIncludeMaxLength() && pOldStyle->GetMaxLength() > 0 &&
                text.GetLength() > pOldStyle->GetMaxLength())
                text = text.Left(pOldStyle->GetMaxLength());
            result = m_pGrid->SetValueRange(CGXRange(nRow, nCol), text, CGXStyle::mergeOverride,
                                            0, nFlags);
        }
    }
    m_pGrid->FreeStyle(composed);
    return result;
}

// Accepts the text as it is. An override may rewrite str in place or return FALSE, and then
// SetControlText stores nothing.
BOOL CGXControl::ConvertControlTextToValue(CString& /*str*/, ROWCOL /*nRow*/, ROWCOL /*nCol*/,
                                           const CGXStyle* /*pOldStyle*/)
{
    return TRUE;
}

BOOL CGXControl::StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode,
                            int nType, const CGXStyle* pOldStyle)
{
    const CGXGridParam* param = m_pGrid->GetParam();
    if (param != nullptr && param->m_bLockReadOnly &&
        (m_pGrid->IsReadOnly() || (pOldStyle != nullptr && pOldStyle->GetReadOnly())))
        return FALSE;
    const BOOL stored = m_pGrid->StoreCellStyle(nRow, nCol, pStyle, mode, nType);
    if (!stored || !m_pGrid->IsCurrentCell(nRow, nCol))
        return stored;
    // Not bound to this cell yet, or the mode deletes: start over from the stored state.
    if (!IsInitAt(nRow, nCol) || mode == CGXStyle::mergeDelete) {
        Init(nRow, nCol);
        return stored;
    }
    // The control stays bound to the current cell: show the stored style in place.
    FreeStyle(TRUE);
    m_nRow = nRow;
    m_nCol = nCol;
    LoadStyle();
    // Kept here and put back at the end, so an edit in progress stays modified when a style is
    // stored; mergeCopy clears the flag instead.
    const BOOL modified = GetModify();
    if (pStyle != nullptr && pStyle->GetIncludeControl()) {
        // Another control takes the cell: the grid looks it up afresh.
        m_pGrid->m_pCurrentCellControl = nullptr;
        if (m_pGrid->m_pStyleEdit != nullptr)
            m_pGrid->m_pStyleEdit->Free();
    } else if (pStyle != nullptr && pStyle->GetIncludeValue()) {
        SetValue(pStyle->GetValue());
    }
    Refresh();
    SetModify(mode == CGXStyle::mergeCopy ? FALSE : modified);
    return stored;
}

// Copies the value being edited into style, but just for the current cell while the control is
// bound; otherwise the style stays as it was.
void CGXControl::StoreValueToStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!m_bInit || !m_pGrid->GetCurrentCell(row, col) || row != nRow || col != nCol)
        return;
    CString value;
    if (GetValue(value))
        style.SetValue(value);
}

namespace {

// Calls item(index, begin, length) for every item of a choice list: items end at CR, LF or
// CR LF; a final separator starts no further item.
template <class F>
void ForEachChoice(LPCTSTR list, F&& item)
{
    // "A\r\nB\n" gives A as item 0 and B as item 1; "A\n\nB" has an empty item 1 between them. The
    // callback returns false to stop.
    int index = 0;
    const char* begin = list;
    for (const char* p = list;; ++p) {
        if (*p == '\0') {
            if (p != begin)
                item(index, begin, static_cast<int>(p - begin));
            return;
        }
        if (*p == '\r' || *p == '\n') {
            if (!item(index++, begin, static_cast<int>(p - begin)))
                return;
            // Moves onto the LF of a CR LF pair, so that it does not end an empty item of its own.
            if (*p == '\r' && p[1] == '\n')
                ++p;
            begin = p + 1;
        }
    }
}

} // namespace

// Items count from 0. Past the last item, or with a null list or negative index, strItem is empty
// and the result FALSE, which tells this apart from an empty item that was found.
BOOL CGXControl::GetChoiceListItem(CString& strItem, LPCTSTR pszChoiceList, int nIndex)
{
    strItem.Empty();
    if (pszChoiceList == nullptr || nIndex < 0)
        return FALSE;
    BOOL found = FALSE;
    ForEachChoice(pszChoiceList, [&](int index, const char* begin, int length) {
        if (index != nIndex)
            return true;
        strItem = CString(begin, length);
        found = TRUE;
        return false;
    });
    return found;
}

// Finds an item regardless of case and gives its index, with the item's own spelling in sMatch. A
// full match wins over an earlier prefix match: in a list of "Apple pie" and "Apple" the value
// "apple" gives 1, while "app" gives 0. With bExact a prefix does not count.
int CGXControl::FindStringInChoiceList(CString& sMatch, LPCTSTR pszValue, LPCTSTR pszChoiceList,
                                       BOOL bExact)
{
    sMatch.Empty();
    if (pszValue == nullptr || *pszValue == '\0' || pszChoiceList == nullptr)
        return -1;
    const CString value(pszValue);
    int exact = -1;
    int prefix = -1;
    CString prefixItem;
    ForEachChoice(pszChoiceList, [&](int index, const char* begin, int length) {
        const CString item(begin, length);
        if (item.CompareNoCase(value) == 0) {
            exact = index;
            sMatch = item;
            return false;
        }
        if (!bExact && prefix < 0 && item.GetLength() >= value.GetLength() &&
            item.Left(value.GetLength()).CompareNoCase(value) == 0) {
            prefix = index;
            prefixItem = item;
        }
        return true;
    });
    if (exact >= 0)
        return exact;
    if (prefix >= 0)
        sMatch = prefixItem;
    return prefix;
}

BOOL CGXControl::IsReadOnly()
{
    const CGXStyle* style = LoadStyle();
    const CGXGridParam* param = m_pGrid->GetParam();
    if (param == nullptr || !param->m_bLockReadOnly)
        return FALSE;
    return m_pGrid->IsReadOnly() || (style->GetIncludeReadOnly() && style->GetReadOnly());
}

// Tells whether Paste would have text to insert: the control must be editing, the cell not
// read-only and the clipboard hold text. The style's read-only flag counts here whatever
// m_bLockReadOnly says.
BOOL CGXControl::CanPaste()
{
    const CGXGridParam* param = m_pGrid->GetParam();
    // Grid styles on the clipboard are pasted as styles, not as text into the cell.
    if (param != nullptr && param->m_bPasteStyles &&
        IsClipboardFormatAvailable(GXGetAppData()->m_uiClipboardFormat))
        return FALSE;
    if (!m_bInit || !IsActive())
        return FALSE;
    const CGXStyle* style = LoadStyle();
    if (style->GetIncludeReadOnly() && style->GetReadOnly())
        return FALSE;
    return IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_OEMTEXT);
}

BOOL CGXControl::NeedShowCellTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style)
{
    return m_pCellTip != nullptr ? m_pCellTip->NeedShowCellTip(nRow, nCol, style) : FALSE;
}

DWORD CGXControl::GetCellTipId(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style)
{
    return m_pCellTip != nullptr ? m_pCellTip->GetCellTipId(nRow, nCol, style) : 0x7FFFFFFF;
}

void CGXControl::InitializeCellTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                                   CWnd* pTipWnd)
{
    if (m_pCellTip != nullptr)
        m_pCellTip->InitializeCellTip(nRow, nCol, style, pTipWnd);
}

BOOL CGXChild::HasCapture()
{
    return m_pComposite->GetCapturedChild() == this;
}

void CGXChild::Draw(CDC* pDC, BOOL bActive, const CGXStyle& /*style*/)
{
    OnDraw(pDC, bActive);
}

void CGXChild::Refresh()
{
    CWnd* wnd = m_pComposite->GridWnd();
    if (wnd != nullptr && wnd->GetSafeHwnd() != nullptr)
        wnd->InvalidateRect(&m_rect, TRUE);
}

// Hands the child to the control, whose destructor deletes it. The list is made with the first
// child, so controls without children carry none.
void CGXControl::AddChild(CGXChild* pChild)
{
    if (m_pChildList == nullptr)
        m_pChildList = new CPtrList(10);
    m_pChildList->AddTail(pChild);
}

// Takes the child out without deleting it: from here on it is the caller's to delete.
void CGXControl::RemoveChild(CGXChild* pChild)
{
    if (m_pChildList == nullptr)
        return;
    if (POSITION pos = m_pChildList->Find(pChild))
        m_pChildList->RemoveAt(pos);
}

// Gives null as long as no child was added; once there is a list, an index outside it throws the
// invalid argument exception.
CGXChild* CGXControl::GetChild(int nIndex) const
{
    if (m_pChildList == nullptr)
        return nullptr;
    const POSITION pos = m_pChildList->FindIndex(nIndex);
    if (pos == nullptr)
        AfxThrowInvalidArgException();
    return static_cast<CGXChild*>(m_pChildList->GetAt(pos));
}

int CGXControl::GetCount() const
{
    return m_pChildList != nullptr ? static_cast<int>(m_pChildList->GetCount()) : 0;
}

void AssignChar(CString& str, UINT nChar)
{
    const char c[2] = {static_cast<char>(nChar), '\0'};
    str = c;
}

// Collects a UTF-8 character from single bytes over several calls. pbLeadByte, despite its type,
// counts the bytes waiting in pLead; both must be kept between calls, with room in pLead for the
// longest sequence. TRUE means that the byte belongs to a multi-byte character, and sChar stays
// empty until its last byte arrives.
BOOL GetMultiByteChar(UINT nChar, CString& sChar, BOOL* pbLeadByte, BYTE* pLead)
{
    const auto byte = static_cast<BYTE>(nChar);
    const int pending = *pbLeadByte;    // bytes kept in pLead
    if (pending > 0) {
        if ((byte & 0xC0) == 0x80) {
            pLead[pending] = byte;
            // For E2 82 AC the second byte leaves 2 waiting, as 2 is less than 3; the third makes
            // 3 and the character is complete.
            if (pending + 1 < Utf8SequenceLength(pLead[0])) {
                *pbLeadByte = pending + 1;
                sChar.Empty();
                return TRUE;
            }
            *pbLeadByte = 0;
            sChar = CString(reinterpret_cast<const char*>(pLead), pending + 1);
            return TRUE;
        }
        *pbLeadByte = 0;    // the byte cannot continue: the pending bytes are dropped
    }
    // Also reached with a byte that broke off a sequence, which is then judged afresh.
    if (Utf8SequenceLength(byte) > 1) {
        pLead[0] = byte;
        *pbLeadByte = 1;
        sChar.Empty();
        return TRUE;
    }
    AssignChar(sChar, nChar);
    return FALSE;
}

namespace {

// m_bInit alone is not enough: the grid's current cell may have moved on while the control is
// still bound to the old one.
bool IsBoundToCurrentCell(CGXControl& control)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    return control.m_bInit && control.Grid()->GetCurrentCell(row, col) &&
           row == control.m_nRow && col == control.m_nCol;
}

} // namespace

// No selection is kept here, so the whole text stands for it; ReplaceSel likewise replaces the
// whole text.
BOOL CGXControl::GetSelectedText(CString& strResult)
{
    return GetCurrentText(strResult);
}

void CGXControl::ReplaceSel(LPCTSTR pszReplaceText)
{
    if (IsBoundToCurrentCell(*this))
        m_pGrid->SetCellTextViaControl(m_nRow, m_nCol, pszReplaceText, 2, LoadStyle());
}

BOOL CGXControl::CanCut()
{
    if (!m_bInit)
        return FALSE;
    const CGXStyle* style = LoadStyle();
    return !(style->GetIncludeReadOnly() && style->GetReadOnly());
}

BOOL CGXControl::Copy()
{
    if (!IsActive())
        return IsBoundToCurrentCell(*this) && m_pGrid->CopySingleRange(CGXRange(m_nRow, m_nCol));

    CString text;
    GetSelectedText(text);
    if (text.IsEmpty())
        return FALSE;
    CSharedFile file(GMEM_DDESHARE | GMEM_MOVEABLE | GMEM_ZEROINIT, 4096);
    file.Write(text.GetString(), static_cast<UINT>(text.GetLength()));
    const char terminator = '\0';
    file.Write(&terminator, 1);
    // From here on the memory block belongs to this method, so the failing paths below have to
    // free it.
    HGLOBAL block = file.Detach();
    CWnd* gridWnd = GridWnd();
    if (block == nullptr || !OpenClipboard(gridWnd != nullptr ? gridWnd->GetSafeHwnd() : nullptr)) {
        if (block != nullptr)
            GlobalFree(block);
        return FALSE;
    }
    // Deliberate: the clipboard is not emptied first, so other formats stay beside the text.
    const BOOL set = SetClipboardData(CF_TEXT, block) != nullptr;
    // Once SetClipboardData succeeds the system owns the block, so it is freed on failure alone.
    if (!set)
        GlobalFree(block);
    CloseClipboard();
    return set;
}

BOOL CGXControl::Cut()
{
    if (IsActive()) {
        Copy();
        ReplaceSel("");
        return TRUE;
    }
    return IsBoundToCurrentCell(*this) && m_pGrid->CutRangeOnly(CGXRange(m_nRow, m_nCol));
}

// Inserts clipboard text into the active editor, under the same conditions as CanPaste. TRUE means
// that text was found, even if ValidateReplaceSel then turned it down.
BOOL CGXControl::Paste()
{
    const CGXGridParam* param = m_pGrid->GetParam();
    if (param != nullptr && param->m_bPasteStyles &&
        IsClipboardFormatAvailable(GXGetAppData()->m_uiClipboardFormat))
        return FALSE;
    if (!m_bInit || !IsActive())
        return FALSE;
    const CGXStyle* style = LoadStyle();
    if (style->GetIncludeReadOnly() && style->GetReadOnly())
        return FALSE;

    // Another window may hold the clipboard open already (a paste of several cells).
    bool opened = false;
    if (GetOpenClipboardWindow() == nullptr) {
        CWnd* gridWnd = GridWnd();
        if (!OpenClipboard(gridWnd != nullptr ? gridWnd->GetSafeHwnd() : nullptr))
            return FALSE;
        opened = true;
    }
    HANDLE data = GetClipboardData(CF_TEXT);
    if (data == nullptr)
        data = GetClipboardData(CF_OEMTEXT);
    BOOL found = FALSE;
    if (data != nullptr) {
        if (const auto* bytes = static_cast<const char*>(GlobalLock(data))) {
            // The block may lack its terminator: read no further than its size.
            const SIZE_T size = GlobalSize(data);
            SIZE_T length = 0;
            while (length < size && bytes[length] != '\0')
                ++length;
            const CString text(bytes, static_cast<int>(length));
            GlobalUnlock(data);
            found = TRUE;
            if (ValidateReplaceSel(text))
                ReplaceSel(text);
        }
    }
    // Closed just when it was opened above; otherwise that is left to whoever opened it.
    if (opened)
        CloseClipboard();
    return found;
}

void CGXControl::RegisterControlUserAttributes(CGXStylesMap& stylesMap)
{
    CGXStyle message;
    message.SetWrapText(TRUE);
    stylesMap.AddUserAttributeInfo(kValidateMessageAttribute, &message);
    CGXStyle bound;
    bound.SetControl(kGXControlSpinEdit).SetWrapText(FALSE);
    stylesMap.AddUserAttributeInfo(kMaximumAttribute, &bound);
    stylesMap.AddUserAttributeInfo(kMinimumAttribute, &bound);
    CGXStyle checkBox;
    checkBox.SetControl(kGXControlCheckBox3d).SetVerticalAlignment(DT_VCENTER);
    stylesMap.AddUserAttributeInfo(kCheckBoxAttribute, &checkBox);
}

void CGXControl::OnClickedButton(CGXChild*)
{
    m_pGrid->OnClickedButton(m_nRow, m_nCol);
}

void CGXControl::OnGridWinIniChange(LPCTSTR lpszSection)
{
    for (int i = 0; i < GetCount(); ++i)
        GetChild(i)->OnGridWinIniChange(lpszSection);
}

void CGXControl::OnGridSysColorChange()
{
    for (int i = 0; i < GetCount(); ++i)
        GetChild(i)->OnGridSysColorChange();
}

void CGXControl::OnGridCancelMode()
{
    for (int i = 0; i < GetCount(); ++i)
        GetChild(i)->OnGridCancelMode();
}

void CGXControl::DrawCellFrame(CDC* pDC, const CRect& rect)
{
    const CGXGridParam* param = m_pGrid->GetParam();
    if (param == nullptr || param->m_bSelectionFollowsCurrentCell ||
        (param->m_wActivateCell == kGXActivateInit && GetWndPtr() != nullptr))
        return;
    const WORD mode = param->m_wHideCurrentCell;
    if (mode != kGXFrameAlways && !(mode == kGXFrameWhileActive && m_pGrid->m_bActiveFrame))
        return;
    const CGXProperties* properties = m_pGrid->GetParamProperties();
    if (properties == nullptr)
        return;
    const CString& frameStyle =
        properties->GetUserProperty(CGXProperties::kFrameStyleProperty).GetValue();
    const CString* marks = properties->m_sMarkText;
    // Without the mark texts all compare equal to an empty style: the solid frame comes first.
    if (frameStyle == marks[2] || frameStyle == marks[3]) {
        const CGXPen pen(PS_SOLID, frameStyle == marks[2] ? 1 : 2, RGB(0, 0, 0));
        for (const int side : {CGXStyle::sideTop, CGXStyle::sideBottom, CGXStyle::sideLeft,
                               CGXStyle::sideRight})
            m_pGrid->DrawBorder(pen, rect, side, pDC, nullptr);
        return;
    }
    if (frameStyle == marks[4])
        return;
    const int w = frameStyle == marks[1] ? 2 : 1;
    // The side strips stop short of the top and bottom ones, so no corner pixel is inverted twice,
    // which would restore it. In a 10 by 10 cell with w at 1 the sides run from 1 to 9.
    const CRect strips[] = {CRect(rect.left, rect.top, rect.right, rect.top + w),
                            CRect(rect.left, rect.bottom - w, rect.right, rect.bottom),
                            CRect(rect.left, rect.top + w, rect.left + w, rect.bottom - w),
                            CRect(rect.right - w, rect.top + w, rect.right, rect.bottom - w)};
    for (const CRect& strip : strips)
        pDC->InvertRect(&strip);
}
