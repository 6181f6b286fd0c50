/*
 * Lets a cell store the text of one column of a choice row while it shows another column of the
 * same row. The choices are lines with TAB-separated columns, and a title line, if there is one,
 * is skipped by searches. FindRow serves both directions, through a cache shared by number or else
 * by a search: SetValue and GetControlText go from value to display text, GetValue and
 * ConvertControlTextToValue go back. Typed characters are completed once the base has handled
 * them. StoreStyle drops caches whose rows may have changed and resets the control if it stands on
 * that cell.
 */
#include "grid/controls/GXTabbedComboBox.h"

#include "grid/controls/GXChoiceList.h"
#include "grid/controls/GXGridCombo.h"
#include "grid/controls/GXTabbedComboLBox.h"
#include "grid/controls/GXTabbedLBoxHeader.h"
#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXDIBPool.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "platform/core/MapStringToString.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CGXTabbedComboBox, CGXComboBox)

const GXControlClass CGXTabbedComboBox::ctrlClassCGXTabbedComboBox = {
    "CGXTabbedComboBox", &CGXComboBox::ctrlClassCGXComboBox};

namespace {

// Backspace and the other control characters are kept from completion, which would otherwise put
// back at once what Backspace had just removed.
BOOL IsPrintable(UINT nChar)
{
    return nChar >= 32 && nChar != 127;
}

// Whether a column text begins with the text, without regard to case.
BOOL BeginsWithNoCase(const CString& sColumn, const CString& sText)
{
    return sColumn.GetLength() >= sText.GetLength() &&
           sColumn.Left(sText.GetLength()).CompareNoCase(sText) == 0;
}

} // namespace

CGXTabbedComboBox::CGXTabbedComboBox(CGXGridCore* pGrid, UINT nEditID, UINT nListBoxID)
    : CGXComboBox(pGrid, nEditID, nListBoxID, kPlain), m_pHeader(new CGXTabbedLBoxHeader)
{
    m_bFitButtonToFont = FALSE;
    m_bSelectionToTop = FALSE;
}

CGXTabbedComboBox::~CGXTabbedComboBox()
{
    // An open pop-up goes with the base; a hidden one is ours to delete.
    if (m_pDropDownWnd == nullptr)
        delete m_pKeptDropDown;
    m_pKeptDropDown = nullptr;
    // Only forgotten here; the pop-up is the one object of the two that this destructor deletes.
    m_pKeptList = nullptr;
    delete m_pHeader;
    m_pHeader = nullptr;
}

CRuntimeClass* CGXTabbedComboBox::GetWndRuntimeClass()
{
    return RUNTIME_CLASS(CGXTabbedComboBox);
}

void CGXTabbedComboBox::AddUserAttributes(CGXStylesMap* pStylesMap)
{
    if (pStylesMap == nullptr)
        return;
    pStylesMap->AddUserAttributeInfo(kValueColumnAttribute);
    pStylesMap->AddUserAttributeInfo(kDisplayColumnAttribute);
    CGXStyle checkBox;
    checkBox.SetControl(kGXControlCheckBox3d)
        .SetHorizontalAlignment(DT_CENTER)
        .SetVerticalAlignment(DT_VCENTER);
    pStylesMap->AddUserAttributeInfo(kShowAllColumnsAttribute, &checkBox);
    pStylesMap->AddUserAttributeInfo(kHasTitleLineAttribute, &checkBox);
    pStylesMap->AddUserAttributeInfo(kSortColumnAttribute);
    pStylesMap->AddUserAttributeInfo(kLookupCacheAttribute);
}

// --- rows and columns

CString CGXTabbedComboBox::GetColumnText(const CString& sRow, int nColumn)
{
    if (nColumn < 0)
        return CString();
    // In "7\tBern\tCH" column 1 starts at 2 and ends before the TAB at 6, giving "Bern". Column 3
    // finds no further TAB and gives an empty text, the same as a column that is present but
    // blank.
    int start = 0;
    for (int i = 0; i < nColumn; ++i) {
        const int tab = sRow.Find('\t', start);
        if (tab < 0)
            return CString();
        start = tab + 1;
    }
    const int end = sRow.Find('\t', start);
    CString text = end < 0 ? sRow.Mid(start) : sRow.Mid(start, end - start);
    if (text.GetLength() > kMaxColumnText) {
        // Cut at a whole character.
        int length = kMaxColumnText;
        // Bytes of the form 10xxxxxx continue a UTF-8 character. While the first byte to be
        // dropped is one of them, the cut moves back, so the result may be a few bytes shorter
        // than the limit.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
        text = text.Left(length);
    }
    return text;
}

// The index returned leaves out the title line: with a title and the rows A and B, B is 1. An
// exact search minds case, a search for a beginning does not, and an empty text is a beginning of
// the first row. When nothing matches, sRow comes back empty.
int CGXTabbedComboBox::FindInColumn(const CString& sText, int nColumn, LPCTSTR pszChoiceList,
                                    BOOL bTitleLine, CString& sRow, BOOL bExact)
{
    const std::vector<CString> lines = GXSplitChoiceList(pszChoiceList);
    const size_t first = bTitleLine ? 1 : 0;
    for (size_t i = first; i < lines.size(); ++i) {
        const CString column = GetColumnText(lines[i], nColumn);
        if (bExact ? column == sText : BeginsWithNoCase(column, sText)) {
            sRow = lines[i];
            return static_cast<int>(i - first);
        }
    }
    sRow.Empty();
    return -1;
}

CString CGXTabbedComboBox::SortByColumn(LPCTSTR pszChoiceList, int nColumn, BOOL bTitleLine)
{
    std::vector<CString> lines = GXSplitChoiceList(pszChoiceList);
    // The title line stays in front whatever its text; sorting starts after it.
    const auto first = lines.begin() + (bTitleLine && !lines.empty() ? 1 : 0);
    std::stable_sort(first, lines.end(), [nColumn](const CString& a, const CString& b) {
        // Column 0 compares whole rows, so rows with the same first column are ordered by what
        // follows. For other columns only that column's text counts, and the stable sort keeps
        // equal rows in their given order.
        const CString keyA = nColumn == 0 ? a : GetColumnText(a, nColumn);
        const CString keyB = nColumn == 0 ? b : GetColumnText(b, nColumn);
        return keyA.CompareNoCase(keyB) < 0;
    });
    CString sorted;
    for (const CString& line : lines) {
        sorted += line;
        sorted += "\r\n";
    }
    return sorted;
}

// Callers have to go by the result and not by hDIB, which may be set even when the block could not
// be attached.
BOOL CGXTabbedComboBox::GetPoolBitmap(const CString& sText, HGLOBAL& hDIB, CSize& size)
{
    hDIB = nullptr;
    size = CSize(0, 0);
    // Only a bitmap reference asks the pool.
    if (sText.GetLength() < 5 || sText.Left(5).CompareNoCase("#BMP(") != 0)
        return FALSE;
    hDIB = GetDIBPool()->GetDIB(sText);
    if (hDIB == nullptr)
        return FALSE;
    CGXDIB dib;
    if (!dib.Attach(hDIB))
        return FALSE;
    size = CSize(dib.m_nWidth, dib.m_nHeight);
    // The block was attached just to read its measures. It is let go before dib is destroyed,
    // because it belongs to the pool.
    dib.Detach();
    return TRUE;
}

int CGXTabbedComboBox::TallestBitmap(const CString& sRow)
{
    // A bitmap reference begins with "#", so a row without one is spared the walk through its
    // columns.
    if (sRow.Find("#") < 0)
        return 0;
    int tallest = 0;
    HGLOBAL dib = nullptr;
    CSize size;
    for (int c = 0; c < kMaxColumns; ++c)
        if (GetPoolBitmap(GetColumnText(sRow, c), dib, size))
            tallest = std::max(tallest, static_cast<int>(size.cy));
    return tallest;
}

CString CGXTabbedComboBox::ItemRow(const CString& sItem) const
{
    if (m_nDisplayColumn <= 0)
        return sItem;
    // With a display column above 0 a list item carries one more text in front of its row:
    // "Bern\t7\tBern" stands for the row "7\tBern". An item without a TAB holds no row.
    const int tab = sItem.Find('\t');
    return tab < 0 ? CString() : sItem.Mid(tab + 1);
}

CGXTabbedComboBox::CColumns CGXTabbedComboBox::ReadColumns(const CGXStyle& style)
{
    CColumns columns;
    columns.nValue = static_cast<int>(style.GetUserAttribute(kValueColumnAttribute).GetLongValue());
    columns.nDisplay =
        static_cast<int>(style.GetUserAttribute(kDisplayColumnAttribute).GetLongValue());
    columns.bTitleLine = style.GetUserAttribute(kHasTitleLineAttribute).GetLongValue() != 0;
    columns.nCacheId =
        static_cast<int>(style.GetUserAttribute(kLookupCacheAttribute).GetLongValue());
    return columns;
}

// Returns null when the style gives no cache number or the grid has no parameter object; callers
// then search the choices themselves. Display texts and values have separate maps under the same
// number.
CMapStringToString* CGXTabbedComboBox::LookupCache(const CGXStyle& style, BOOL bDisplay)
{
    const CColumns columns = ReadColumns(style);
    CGXGridParam* param = m_pGrid->GetParam();
    if (columns.nCacheId < 1 || param == nullptr)
        return nullptr;
    CMapStringToString* map = param->GetLookupCache(
        columns.nCacheId, bDisplay ? CGXGridParam::lookupDisplay : CGXGridParam::lookupValue);
    // An empty map is filled on first use from the choices of whichever cell asks. Cells that
    // share a number therefore have to share the same rows and column settings, or they get each
    // other's answers.
    if (map != nullptr && map->GetCount() == 0 && UsesChoices(style)) {
        const int column = bDisplay ? columns.nDisplay : columns.nValue;
        const std::vector<CString> lines = GXSplitChoiceList(style.GetChoicesList());
        CString existing;
        for (size_t i = columns.bTitleLine ? 1 : 0; i < lines.size(); ++i) {
            const CString key = GetColumnText(lines[i], column);
            // The first row with a text answers for it, as a search would.
            if (!map->Lookup(key, existing))
                map->SetAt(key, lines[i]);
        }
    }
    return map;
}

BOOL CGXTabbedComboBox::FindRow(const CString& sText, BOOL bDisplay, const CGXStyle& style,
                                CString& sRow)
{
    sRow.Empty();
    if (!UsesChoices(style))
        return FALSE;
    // Where there is a cache its answer is final; a miss is not followed by a search of the
    // choices.
    if (CMapStringToString* map = LookupCache(style, bDisplay))
        return map->Lookup(sText, sRow);
    const CColumns columns = ReadColumns(style);
    return FindInColumn(sText, bDisplay ? columns.nDisplay : columns.nValue,
                        style.GetChoicesList(), columns.bTitleLine, sRow, TRUE) >= 0;
}

// --- values and texts

void CGXTabbedComboBox::Init(ROWCOL nRow, ROWCOL nCol)
{
    CGXComboBox::Init(nRow, nCol);
    CGXStyle* style = LoadStyle();
    const CColumns columns = ReadColumns(*style);
    m_nValueColumn = columns.nValue;
    m_nDisplayColumn = columns.nDisplay;
    // Without the attribute all columns are shown; only a stored 0 turns this off.
    m_bShowAllColumns = !style->HasUserAttribute(kShowAllColumnsAttribute) ||
                        style->GetUserAttribute(kShowAllColumnsAttribute).GetLongValue() != 0;
    m_bHasTitleLine = columns.bTitleLine;
    m_nSortColumn =
        style->HasUserAttribute(kSortColumnAttribute)
            ? static_cast<int>(style->GetUserAttribute(kSortColumnAttribute).GetLongValue())
            : -1;
    m_strColumnWidths = style->GetUserAttribute(kColumnWidthsAttribute).GetValue();
    // The list was filled for the cell loaded before, so its rows no longer count as filled.
    m_bListFilled = FALSE;
    // Loading a cell is not an edit; Validate and StoreStyle both go by this flag.
    SetModify(FALSE);
}

// Turns the text shown back into the stored value: with the row "7\tBern", value column 0 and
// display column 1, "Bern" gives "7". An empty editor is a valid empty value. For a text that
// belongs to no row the result is FALSE, and strResult holds that text unchanged.
BOOL CGXTabbedComboBox::GetValue(CString& strResult)
{
    CString shown;
    if (!CGXEditControl::GetValue(shown))
        return FALSE;
    if (shown.IsEmpty()) {
        strResult.Empty();
        return TRUE;
    }
    const CGXStyle* style = LoadStyle();
    CString row;
    if (!FindRow(shown, TRUE, *style, row)) {
        strResult = shown;
        return FALSE;
    }
    strResult = GetColumnText(row, ReadColumns(*style).nValue);
    return TRUE;
}

void CGXTabbedComboBox::SetValue(LPCTSTR pszRawValue)
{
    // Before Init there is no cell whose rows could be searched, so the base takes the value as it
    // is.
    if (!m_bInit) {
        CGXComboBox::SetValue(pszRawValue);
        return;
    }
    const CGXStyle* style = LoadStyle();
    const CString value = pszRawValue != nullptr ? CString(pszRawValue) : CString();
    CString row;
    const BOOL found = !value.IsEmpty() && FindRow(value, FALSE, *style, row);
    const CColumns columns = ReadColumns(*style);
    // The editor shows the value through GetControlText: the row's display text.
    CGXEditControl::SetValue(found ? pszRawValue : "");
    if (GetSafeHwnd() != nullptr)
        CEdit::SetSel(0, -1);
    // A list that is already filled follows the new value. Its items are compared by their value
    // column after ItemRow has removed any text in front, and -1 clears the selection when no row
    // matches.
    if (m_bListFilled && m_pKeptList != nullptr && m_pKeptList->GetSafeHwnd() != nullptr) {
        int selected = -1;
        for (int i = 0; found && i < m_pKeptList->GetCount(); ++i) {
            CString item;
            m_pKeptList->GetText(i, item);
            if (GetColumnText(ItemRow(item), columns.nValue) == value) {
                selected = i;
                break;
            }
        }
        m_pKeptList->SetCurSel(selected);
    }
}

BOOL CGXTabbedComboBox::GetControlText(CString& strResult, ROWCOL nRow, ROWCOL nCol,
                                       LPCTSTR pszRawValue, const CGXStyle& style)
{
    // A null raw value means the style's own value, which is how Draw calls this.
    const CString value = pszRawValue != nullptr ? CString(pszRawValue) : style.GetValue();
    CString row;
    if (value.IsEmpty() || !FindRow(value, FALSE, style, row)) {
        strResult.Empty();
        return FALSE;
    }
    return CGXEditControl::GetControlText(strResult, nRow, nCol,
                                          GetColumnText(row, ReadColumns(style).nDisplay), style);
}

// The counterpart of GetControlText for a cell that need not be the current one. When no row has
// the text, str is left as it came and the result is FALSE.
BOOL CGXTabbedComboBox::ConvertControlTextToValue(CString& str, ROWCOL nRow, ROWCOL nCol,
                                                  const CGXStyle* pOldStyle)
{
    if (str.IsEmpty())
        return TRUE;
    CGXStyle* composed = nullptr;
    if (pOldStyle == nullptr) {
        composed = m_pGrid->AllocStyle();
        m_pGrid->ComposeCellStyle(nRow, nCol, *composed, TRUE);
        pOldStyle = composed;
    }
    CString row;
    const BOOL found = FindRow(str, TRUE, *pOldStyle, row);
    if (found)
        str = GetColumnText(row, ReadColumns(*pOldStyle).nValue);
    // pOldStyle may point to this style, so it is released only after the last read through it.
    m_pGrid->FreeStyle(composed);
    return found;
}

BOOL CGXTabbedComboBox::Validate()
{
    // Only an edited text is checked against the rows; a stored value that the user has not
    // touched does not hold the cell here.
    if (m_bIsActive && GetModify()) {
        CString value;
        if (!GetValue(value))
            return FALSE;
    }
    return CGXComboBox::Validate();
}

// Accepts a text that begins some row's display text, so that an entry still being typed passes:
// "Be" is good while there is a row "Bern". An empty text passes too, but without any choices
// nothing else does.
BOOL CGXTabbedComboBox::ValidateString(const CString& sEdit)
{
    if (sEdit.IsEmpty() || !m_bUseChoiceList || !m_bInit)
        return TRUE;
    const CGXStyle* style = LoadStyle();
    if (!UsesChoices(*style))
        return FALSE;
    CMapStringToString* map = LookupCache(*style, TRUE);
    CString row;
    if (map != nullptr && map->Lookup(sEdit, row))
        return TRUE;
    const CColumns columns = ReadColumns(*style);
    if (FindInColumn(sEdit, columns.nDisplay, style->GetChoicesList(), columns.bTitleLine, row,
                     FALSE) < 0)
        return FALSE;
    // A beginning becomes a further key of its row, so that the value is found for it.
    if (map != nullptr)
        map->SetAt(sEdit, row);
    return TRUE;
}

BOOL CGXTabbedComboBox::StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode,
                                   int nType, const CGXStyle* pOldStyle)
{
    if (!CGXComboBox::StoreStyle(nRow, nCol, pStyle, mode, nType, pOldStyle))
        return FALSE;
    if (pStyle == nullptr)
        return TRUE;
    BOOL rowsChanged = pStyle->GetIncludeChoicesList();
    // This walks through the ids as numbers, so each id from the value column to the sort column
    // counts as a change of the rows.
    for (WORD id = kValueColumnAttribute; id <= kSortColumnAttribute && !rowsChanged; ++id)
        rowsChanged = pStyle->HasUserAttribute(id);
    rowsChanged = rowsChanged || pStyle->HasUserAttribute(kLookupCacheAttribute);
    if (rowsChanged) {
        // The caches are shared by every cell of their number: a change of the rows of any
        // cell, current or not, leaves them stale.
        int cacheId = 0;
        // A cache number in the style being stored goes before that of the old style. With neither
        // the number stays 0 and no cache is dropped.
        if (pStyle->HasUserAttribute(kLookupCacheAttribute))
            cacheId = static_cast<int>(
                pStyle->GetUserAttribute(kLookupCacheAttribute).GetLongValue());
        else if (pOldStyle != nullptr)
            cacheId = static_cast<int>(
                pOldStyle->GetUserAttribute(kLookupCacheAttribute).GetLongValue());
        if ((cacheId > 0 || cacheId == -1) && m_pGrid->GetParam() != nullptr)
            m_pGrid->GetParam()->DropLookupCaches(cacheId);
    }
    if (!IsInitAt(nRow, nCol))
        return TRUE;
    // A new value alone does not reset an editor with unsaved typing, which would be lost. A
    // change of the rows or of the control type resets it all the same.
    if (rowsChanged || (pStyle->GetIncludeValue() && !GetModify()) ||
        pStyle->GetIncludeControl())
        Reset();
    return TRUE;
}

// --- drawing and size

void CGXTabbedComboBox::MeasureItemHeight()
{
    CWnd* grid = GridWnd();
    if (!m_bInit || grid == nullptr || grid->GetSafeHwnd() == nullptr)
        return;
    if (CDC* dc = grid->GetDC()) {
        CFont* old = LoadFont(dc, *LoadStyle());
        TEXTMETRIC tm{};
        dc->GetTextMetrics(&tm);
        // A height of 0 would leave the rows without room, so the previous height is kept.
        if (tm.tmHeight > 0)
            m_nItemHeight = tm.tmHeight;
        if (old != nullptr)
            dc->SelectObject(old);
        grid->ReleaseDC(dc);
    }
}

CSize CGXTabbedComboBox::CalcSize(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                                  const CGXStyle* pStandardStyle, BOOL bVert)
{
    if (pDC == nullptr)
        return CGXComboBox::CalcSize(pDC, nRow, nCol, style, pStandardStyle, bVert);
    CFont* old = LoadFont(pDC, style, pStandardStyle);
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    // One line of text is the least height, even without choices: a font height of 16 and no
    // external leading give 17.
    CSize needed(0, tm.tmHeight + tm.tmExternalLeading + 1);
    if (UsesChoices(style)) {
        const CColumns columns = ReadColumns(style);
        const std::vector<CString> lines = GXSplitChoiceList(style.GetChoicesList());
        HGLOBAL dib = nullptr;
        CSize bitmap;
        // All rows are measured, not just the one shown, so that the cell has room for whichever
        // is chosen. A bitmap of 40 x 30 raises a size of 25 x 17 to 40 x 30, while a text can
        // only widen it.
        for (size_t i = columns.bTitleLine ? 1 : 0; i < lines.size(); ++i) {
            const CString text = GetColumnText(lines[i], columns.nDisplay);
            if (GetPoolBitmap(text, dib, bitmap)) {
                needed.cx = std::max(needed.cx, bitmap.cx);
                needed.cy = std::max(needed.cy, bitmap.cy);
            } else {
                needed.cx = std::max(needed.cx, pDC->GetTextExtent(text).cx);
            }
        }
    }
    if (old != nullptr)
        pDC->SelectObject(old);
    return AddBorders(needed, style);
}

void CGXTabbedComboBox::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol,
                             const CGXStyle& style, const CGXStyle* pStandardStyle)
{
    if (IsInitAt(nRow, nCol) && !m_pGrid->IsPrinting()) {
        // The open list takes the cell's colours.
        m_rgbListBack = style.GetInterior().GetColor();
        m_rgbListText = style.GetTextColorValue();
        if (m_bIsActive)
            MeasureItemHeight();
    }
    // The active cell on screen is left to the base with its editor. Other cells, and this one too
    // when printing, may show a bitmap in place of the text.
    if (!(IsInitAt(nRow, nCol) && m_bIsActive && !m_pGrid->IsPrinting())) {
        // A display text that names a pool bitmap shows the bitmap.
        CString shown;
        GetControlText(shown, nRow, nCol, nullptr, style);
        HGLOBAL dib = nullptr;
        CSize size;
        if (GetPoolBitmap(shown, dib, size)) {
            DrawBackground(pDC, rect, style);
            const CRect inner = GetCellRect(nRow, nCol, &rect, &style);
            StretchDIBToDC(pDC, dib, inner, 0,
                           style.GetHorizontalAlignment() | style.GetVerticalAlignment());
            CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
            return;
        }
    }
    CGXComboBox::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
}

// --- typing

void CGXTabbedComboBox::AutoCompleteText()
{
    if (!m_bAutoComplete || !m_bUseChoiceList || !m_bIsActive || !m_bInit ||
        GetSafeHwnd() == nullptr || IsReadOnly())
        return;
    CString text;
    GetWindowText(text);
    int start = 0;
    int end = 0;
    // If "Bern" is shown with "ern" selected from 1 to 4, only "B" was typed; the rest came from
    // an earlier completion and must not narrow the search. A selection that ends before the end
    // of the text is not taken for a completion.
    CEdit::GetSel(start, end);
    // What was typed: the text before a selection that runs to the end.
    const CString typed = start < end && end >= text.GetLength() ? text.Left(start) : text;
    if (typed.IsEmpty())
        return;
    const CGXStyle* style = LoadStyle();
    if (!UsesChoices(*style))
        return;
    const CColumns columns = ReadColumns(*style);
    CString row;
    BOOL found = FALSE;
    if (CMapStringToString* map = LookupCache(*style, TRUE)) {
        found = map->Lookup(typed, row);
        // A beginning is not yet a key of the cache. ValidateString looks for its row and adds the
        // key, so the second lookup succeeds.
        if (!found && ValidateString(typed))
            found = map->Lookup(typed, row);
    } else {
        // The exact search comes first: for "Bern" with the rows "Bernau" and "Bern", a search by
        // beginning alone would stop at "Bernau".
        found = FindInColumn(typed, columns.nDisplay, style->GetChoicesList(), columns.bTitleLine,
                             row, TRUE) >= 0 ||
                FindInColumn(typed, columns.nDisplay, style->GetChoicesList(), columns.bTitleLine,
                             row, FALSE) >= 0;
    }
    if (!found)
        return;
    const CString display = GetColumnText(row, columns.nDisplay);
    if (display != text) {
        SetWindowText(display);
        // The completed text counts as the user's edit, so that Validate checks it against the
        // rows.
        SetModify(TRUE);
    }
    // The caret stays behind what was typed and the remainder is selected, ready to be replaced by
    // the next character.
    CEdit::SetSel(std::min(typed.GetLength(), display.GetLength()), -1);
}

BOOL CGXTabbedComboBox::KeyPressed(UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags)
{
    // The base goes first, so that the new character is already in the window text when completion
    // reads it.
    const BOOL handled = CGXComboBox::KeyPressed(nMessage, nChar, nRepCnt, flags);
    if (nMessage == WM_CHAR && IsPrintable(nChar) && !IsReadOnly())
        AutoCompleteText();
    return handled;
}

void CGXTabbedComboBox::OnEditChar(UINT nChar, UINT nRepCnt, UINT flags)
{
    // The same order as in KeyPressed, for characters that reach the control by this call.
    CGXComboBox::OnEditChar(nChar, nRepCnt, flags);
    if (IsPrintable(nChar) && !IsReadOnly())
        AutoCompleteText();
}
